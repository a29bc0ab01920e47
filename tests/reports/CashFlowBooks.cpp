#include "reports/CashFlowBooks.h"

#include "platform/db/Recordset.h"

namespace qv::reports::testing {

using qv::db::Value;

TestBooks::TestBooks() {
  path_ = dir_.copyFromProgram("CompanyDefault.MDB");
  books_ = qv::db::Database::open(path_);
  auto& db = *books_;
  const char* accounts[][4] = {{"Farm", "Grain Sales", "Income", "CR"},
                               {"Farm", "Seed", "Expense", "DB"},
                               {"Farm", "Fuel", "Expense", "DB"},
                               {"Farm", "Cap Pur Breeding Livestock", "Expense", "DB"},
                               {"Assets", "Tractor", "Asset", "DB"},
                               {"Liabilities", "Bank Loan", "Liability", "CR"},
                               {"Liabilities", "Visa", "Liability", "CR"}};
  for (const auto& a : accounts)
    db.execute(
        "Insert Into Accounts (Entity, Account, Class, Type, Indicator, [Tax Schedule], Visible, "
        "Secondary, Inv, Capital) Values (?, ?, 'Taxable', ?, ?, '   F', True, False, False, "
        "False)",
        {a[0], a[1], a[2], a[3]});
  if (!db.openRecordset("Select * from Accounts where Entity = 'Partnership' and Account = "
                        "'Shares'")
           ->RecordCount())
    db.execute(
        "Insert Into Accounts (Entity, Account, Class, Type, Indicator, Visible, Secondary, Inv, "
        "Capital) Values ('Partnership', 'Shares', 'Non-Taxable', 'NetWorth', 'CR', False, False, "
        "False, False)");
}

int TestBooks::header(const char* type, const char* date, const char* name, const char* entity,
                      const char* account, const char* group, double adjustment) {
  const int number = next_++;
  books_->execute(
      "Insert Into Details ([Transaction], [Type], [Date], Name, Entity, Account, Enterprise, "
      "[Group], Adjustment, AmountAdjustment) Values (?, ?, ?, ?, ?, ?, ' ', ?, ?, 0)",
      {number, type, date, name, entity, account, group, adjustment});
  return number;
}

void TestBooks::line(int transaction, const char* entity, const char* account,
                     double amountAdjustment, bool shown, const char* date, const char* enterprise,
                     const char* group) {
  Value when = date ? Value(date)
                    : books_
                          ->openRecordset("Select [Date] from Details where [Transaction] = ?",
                                          {transaction})
                          ->field("Date");
  books_->execute(
      "Insert Into Records ([Transaction], Line, Entity, Account, Enterprise, [Group], "
      "AmountAdjustment, Adjustment, ShowMe, [Date]) Values (?, ?, ?, ?, ?, ?, ?, 0, ?, ?)",
      {transaction, lineNo_++, entity, account, enterprise, group, amountAdjustment, shown, when});
}

double TestBooks::number(const std::string& sql) {
  auto rs = books_->openRecordset(sql);
  return rs->EOF() ? 0 : rs->field(0).toDouble();
}

}  // namespace qv::reports::testing
