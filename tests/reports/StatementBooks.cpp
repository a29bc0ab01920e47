/*
 * Builds the fixture's small set of books in fresh copies of the template databases and turns
 * short posting calls into the rows the report queries read. A posting becomes one Details row for
 * its header and one Records row per line, tied by the transaction number. The sign of each effect
 * comes from the account's Indicator in Accounts, so an account has to be added before anything is
 * posted to it if its indicator is not DB. The query helpers at the end read the same books back
 * for the tests.
 */
#include "StatementBooks.h"

#include <cmath>

#include "platform/db/Recordset.h"

namespace qv::reports::test {

using qv::db::Value;

qv::basic::Date day(int year, int month, int dayOfMonth) {
  return qv::basic::Date{year, month, dayOfMonth};
}

// Derived fixtures call this before they post, since it opens the three databases that the other
// helpers use.
void StatementBooks::SetUp() {
  books_ = qv::db::Database::open(dir_.copyFromProgram("CompanyDefault.MDB"));
  settings_ = qv::db::Database::open(dir_.copyFromProgram("CompanyDefault2.MDB"));
  defaults_ = qv::db::Database::open(dir_.copyFromProgram("1QvDefault.MDB"));
  books_->execute(
      "INSERT INTO Entities (Entity, Owner, FederalID, TypeofBusiness) VALUES "
      "('Farm', 'Owner', '000000000', 'Default Farm')");
  addAccount("Farm", "Feed Purchased", "Expense", "DB", "   F");
  addAccount("Farm", "Sales Crops and Grain", "Income      ", "CR", "   F");
  // The class is passed here because the default is Taxable, which the two accounts above keep.
  addAccount("Farm", "Raised Crops Inventory", "Asset", "DB", "AstF", "Non-Taxable");
  addAccount("Farm", "Retained Earnings", "NetWorth", "CR", "Netw", "Non-Taxable");
  books_->execute(
      "INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES ('Cash', 'Cash', 'Checking', "
      "' ')");
}

void StatementBooks::addAccount(const std::string& entity, const std::string& account,
                                const std::string& type, const std::string& indicator,
                                const std::string& schedule, const std::string& cls) {
  books_->execute(
      "INSERT INTO Accounts (Entity, Account, Class, Type, Indicator, [Tax Schedule], Visible) "
      "VALUES (?, ?, ?, ?, ?, ?, True)",
      {Value(entity), Value(account), Value(cls), Value(type), Value(indicator), Value(schedule)});
}

namespace {

std::string indicatorOf(qv::db::Database& books, const PostLine& l) {
  auto rs = books.openRecordset("Select Indicator from Accounts where Entity = ? and Account = ?",
                                {Value(l.entity), Value(l.account)});
  // An account with no row in Accounts counts as a debit account, which lets a test post to a name
  // missing from the chart.
  return rs->EOF() ? "DB" : rs->field("Indicator").toString();
}

// The amount is positive when the side matches the account's indicator: 50 on CR against a DB
// account gives -50. Any side other than DB or CR gives 0, so a journal header moves no balance
// itself.
double signedAmount(const std::string& side, const std::string& indicator, double amount) {
  if (side != "DB" && side != "CR") return 0;
  return side == indicator ? amount : -amount;
}

}  // namespace

void StatementBooks::post(long transaction, const std::string& type, const qv::basic::Date& date,
                          const PostLine& header, const std::vector<PostLine>& lines,
                          const std::string& name, const std::string& reference) {
  const std::string indicator = indicatorOf(*books_, header);
  books_->execute(
      "INSERT INTO Details ([Transaction], Type, [Date], Reference, Name, Amount, Entity, Account, "
      "Enterprise, [Group], Indicator, DRorCR, Adjustment, AmountAdjustment, UnitAdjustment, "
      "WeightAdjustment, Line, Deposited, Comment) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
      "0, 0, 0, 0, True, ?)",
      {Value(transaction), Value(type), Value(date.isoText()), Value(reference), Value(name),
       Value(header.amount), Value(header.entity), Value(header.account), Value(header.enterprise),
       Value(header.group), Value(indicator), Value(header.side.empty() ? " " : header.side),
       Value(signedAmount(header.side, indicator, header.amount)), Value(header.comment)});
  int n = 0;
  for (const PostLine& l : lines) {
    const std::string lineIndicator = indicatorOf(*books_, l);
    // Lines have no zero case as the header does: any side that differs from the indicator, even
    // an empty one, is negative.
    const double sign = l.side == lineIndicator ? 1 : -1;
    // Lines are numbered from 1 in the order given. Units take the same sign as the amount.
    books_->execute(
        "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], Units, "
        "Amount, AccountType, DBorCR, UnitAdjustment, AmountAdjustment, Adjustment, ShowMe, "
        "Deposited, [Date], Comment) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, True, True, "
        "?, ?)",
        {Value(transaction), Value(++n), Value(l.entity), Value(l.account), Value(l.enterprise),
         Value(l.group), Value(l.units), Value(l.amount), Value(lineIndicator), Value(l.side),
         Value(sign * l.units), Value(sign * l.amount), Value(date.isoText()), Value(l.comment)});
  }
}

void StatementBooks::purchase(long transaction, const qv::basic::Date& date, double amount,
                              const std::string& account, const std::string& name) {
  // The reference is 1000 plus the transaction number, so purchase 3 carries 1003.
  post(transaction, "Purchases", date, {"Cash", "Cash", "CR", amount, " ", "Checking"},
       {{"Farm", account, "DB", amount}}, name, std::to_string(1000 + transaction));
}

void StatementBooks::receipt(long transaction, const qv::basic::Date& date, double amount,
                             const std::string& account, const std::string& name) {
  // The reference is R and the number, as in R7, so it differs from any purchase's. The cash group
  // also differs from a purchase's, which keeps two cash rows in the detailed net worth.
  post(transaction, "Receipts", date, {"Cash", "Cash", "DB", amount, " ", "Undistributed Cash"},
       {{"Farm", account, "CR", amount}}, name,
       std::string("R").append(std::to_string(transaction)));
}

long StatementBooks::count(const std::string& sql, const std::vector<Value>& params) {
  auto rs = books_->openRecordset(sql, params);
  long n = 0;
  // Rows are counted by walking them, so any select works as it stands.
  for (; !rs->EOF(); rs->MoveNext()) ++n;
  return n;
}

double StatementBooks::number(const std::string& sql, const std::vector<Value>& params) {
  auto rs = books_->openRecordset(sql, params);
  // Only the first column of the first row is read; no rows gives 0, the same as a true zero.
  return rs->EOF() ? 0 : rs->field(0).toDouble();
}

}  // namespace qv::reports::test
