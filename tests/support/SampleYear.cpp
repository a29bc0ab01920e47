#include "support/SampleYear.h"

#include "platform/db/Database.h"

namespace qv::test {

void RemoveSampleYear(qv::db::Database& books) {
  qv::db::TransactionGuard guard(books);
  for (const char* table : {"Details", "Records", "DepositMain", "DepositSecondary",
                            "CapitalRecords", "BegBalStuff", "AssetStuff"})
    books.execute(std::string("Delete * from [") + table + "]");
  books.execute(
      "Delete * from Enterprises where Entity = 'Farm' and Enterprise in ('Corn', 'Soybeans', "
      "'Dairy')");
  books.execute(
      "Delete * from [Group] where (Entity = 'Farm' and Account = 'Business Mach & Equip' and "
      "[Group] = 'Tractor') or (Entity = 'Farm' and Account = 'Raised Crops Inventory' and "
      "[Group] = 'Corn Bin') or (Entity = 'Liabilities' and Account = 'Principle Payable - LT' "
      "and [Group] = 'Farm Credit Loan') or (Entity = 'Liabilities' and Account = 'Simple "
      "Accounts Payable - ST' and [Group] = 'Co-op Charge')");
  books.execute(
      "Update DateRanges Set BeginningDate = #1/1/2001#, EndingDate = #12/31/2001#, MyYear = "
      "'1999'");
  guard.commit();
}

}  // namespace qv::test
