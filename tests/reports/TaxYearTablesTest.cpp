/*
 * Tests how CopyTaxYear brings one year's schedule names and form rows from the defaults database
 * into the books, how Accounts2 follows from them and the chart, and the order TaxYearList gives.
 * The fixture plants small extra years in the defaults, and the tests read the resulting tables
 * back from the books.
 */
#include "StatementBooks.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "reports/TaxYearTables.h"

namespace qv::reports::test {
namespace {

using qv::db::Value;

class TaxYearTablesTest : public StatementBooks {
 protected:
  // The two form rows share year, code and description and differ only in Line, "  16" before "
  // 99", which lets a test see which of them is used.
  void addYear(const char* year) {
    defaults().execute("INSERT INTO TaxScheduleYears ([Year]) VALUES (?)", {Value(year)});
    defaults().execute(
        "INSERT INTO [Tax Schedule Names] (ScheduleName, FormNumber, [Order], [Year]) VALUES "
        "('Schedule F', '   F', '   1', ?)",
        {Value(year)});
    defaults().execute(
        "INSERT INTO [Tax Forms] ([Year], FormNumber, Description, Line) VALUES (?, '   F', 'Feed "
        "Purchased', '  16')",
        {Value(year)});
    defaults().execute(
        "INSERT INTO [Tax Forms] ([Year], FormNumber, Description, Line) VALUES (?, '   F', 'Feed "
        "Purchased', '  99')",
        {Value(year)});
  }
  std::string accounts2(const char* account, const char* field) {
    auto rs = books().openRecordset("Select * from Accounts2 where Account = ?", {Value(account)});
    return rs->EOF() ? "<none>" : rs->field(field).toString();
  }
};

TEST_F(TaxYearTablesTest, CopyReplacesTheTablesWithTheYearsRows) {
  addYear("2090");
  // Gives the second copy rows to replace; if it only added its own, the counts of 1 and 2 below
  // would be exceeded.
  CopyTaxYear(books(), defaults(), "1999");
  CopyTaxYear(books(), defaults(), "2090");
  EXPECT_EQ(count("Select * from TaxScheduleNames"), 1);
  EXPECT_EQ(count("Select * from TaxForms"), 2);
  // The doubled form row must not double the account in Accounts2.
  EXPECT_EQ(count("Select * from Accounts2"), count("Select * from Accounts"));
  // The first row found for a name and code gives the line.
  EXPECT_EQ(accounts2("Feed Purchased", "TaxLine"), "  16");
  EXPECT_EQ(accounts2("Feed Purchased", "ScheduleName"), "Schedule F");
  EXPECT_EQ(accounts2("Feed Purchased", "Order"), "   1");
}

TEST_F(TaxYearTablesTest, AnAccountWithoutATaxFormRowGetsNoTaxLine) {
  CopyTaxYear(books(), defaults(), "1999");
  // Stored order: Feed Purchased (a line) comes right before an account the forms lack.
  addAccount("Farm", "Hand Tools Bought", "Expense", "DB", "   F");
  // The account is added after the copy, so Accounts2 is rebuilt by itself from the 1999 rows
  // already in the books.
  RebuildAccounts2(books());
  EXPECT_EQ(accounts2("Feed Purchased", "TaxLine"), "  18");
  // One blank, and not the "  18" of the account before it.
  EXPECT_EQ(accounts2("Hand Tools Bought", "TaxLine"), " ");
  // The schedule name goes by the code alone, so it is found even without a form row.
  EXPECT_EQ(accounts2("Hand Tools Bought", "ScheduleName"),
            "Schedule F - Profit or Loss From Farming");
  EXPECT_EQ(accounts2("Cash", "TaxLine"), " 601");
  // Accounts2 in the chart's stored order.
  auto a = books().openRecordset("Accounts");
  auto b = books().openRecordset("Accounts2");
  for (; !a->EOF(); a->MoveNext(), b->MoveNext()) {
    ASSERT_FALSE(b->EOF());
    EXPECT_EQ(a->field("Account").toString(), b->field("Account").toString());
    EXPECT_EQ(a->field("Tax Schedule").toString(), b->field("TaxSchedule").toString());
  }
}

TEST_F(TaxYearTablesTest, AFailedRebuildLeavesTheTablesAsTheyWere) {
  CopyTaxYear(books(), defaults(), "1999");
  addYear("2090");
  const long forms = count("Select * from TaxForms");
  const long names = count("Select * from TaxScheduleNames");
  // Makes the copy throw. The counts taken beforehand must still hold, so nothing of 2090 may stay
  // behind.
  books().deleteTable("Accounts2");
  EXPECT_THROW(CopyTaxYear(books(), defaults(), "2090"), qv::db::DbError);
  EXPECT_EQ(count("Select * from TaxForms"), forms);
  EXPECT_EQ(count("Select * from TaxScheduleNames"), names);
}

TEST_F(TaxYearTablesTest, YearListInStoredOrder) {
  addYear("2090");
  addYear("2080");
  const QStringList years = TaxYearList(defaults());
  ASSERT_GE(years.size(), 3);
  // 2090 was added before 2080, so a sorted list would fail here. Only the last two are compared,
  // as the defaults bring years of their own.
  EXPECT_EQ(years.mid(years.size() - 2), (QStringList{"2090", "2080"}));
}

}  // namespace
}  // namespace qv::reports::test
