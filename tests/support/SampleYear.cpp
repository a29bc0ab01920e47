#include "support/SampleYear.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::test {

void RemoveSampleYear(qv::db::Database& books) {
  qv::db::TransactionGuard guard(books);
  for (const char* table : {"Details", "Records", "DepositMain", "DepositSecondary",
                            "CapitalRecords", "BegBalStuff", "AssetStuff"})
    books.execute(std::string("Delete * from [") + table + "]");
  books.execute(
      "Delete * from Enterprises where Entity = 'Farm' and Enterprise in ('Corn', 'Soybeans', "
      "'Dairy')");
  const char* const groups[][3] = {{"Farm", "Business Mach & Equip", "Tractor"},
                                   {"Farm", "Raised Crops Inventory", "Corn Bin"},
                                   {"Liabilities", "Principle Payable - LT", "Farm Credit Loan"},
                                   {"Liabilities", "Simple Accounts Payable - ST", "Co-op Charge"},
                                   {"Farm", "Business Vehicles", "Pickup"},
                                   {"Farm", "Cap Sales Vehicles", "Pickup"},
                                   {"Farm", "Cap Pur Machinery & Equip", "Combine"},
                                   {"Farm", "Business Mach & Equip", "Combine"},
                                   {"Farm", "Cap Pur Machinery & Equip", "Tractor"},
                                   {"Liabilities", "Principle Payable - LT", "Equipment Loan"},
                                   {"Liabilities", "Principle Payable - ST", "Operating Loan"}};
  for (const auto& g : groups)
    books.execute("Delete * from [Group] where Entity = ? and Account = ? and [Group] = ?",
                  {g[0], g[1], g[2]});
  books.execute(
      "Update DateRanges Set BeginningDate = #1/1/2001#, EndingDate = #12/31/2001#, MyYear = "
      "'1999'");
  guard.commit();
}

std::vector<std::string> RowsAsText(qv::db::Database& db, const std::string& sql,
                                    const std::vector<qv::db::Value>& params) {
  std::vector<std::string> rows;
  auto rs = db.openRecordset(sql, params);
  for (; !rs->EOF(); rs->MoveNext()) {
    std::string row;
    for (int i = 0; i < rs->fieldCount(); ++i) {
      const qv::db::Value v = rs->field(i);
      row += rs->fieldName(i) + "=" + (v.isNull() ? std::string("<Null>") : v.toString()) + "; ";
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace qv::test
