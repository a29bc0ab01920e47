/*
 * Checks the repairs of a company's books, and the check of debits against credits, on a copy of
 * the sample books. The tests plant their rows with SQL through one open connection, run the code
 * under test on that same connection, and then read rows back or look through the lists of text it
 * returns. The verification hands its list of repairs to a callback, whose answer decides whether
 * they are kept, so the tests steer the outcome by what the callback returns. Planted transactions
 * are numbered from 9001 up and are found again by those numbers.
 */
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shell/VendorKeyRepair.h"
#include "support/TempDir.h"
#include "upkeep/DatabaseVerification.h"

namespace qv::test {
namespace {

using qv::upkeep::DatabaseVerification;
using qv::upkeep::DebitCreditCheck;

// GoogleTest builds a new fixture for each test, so each one starts from a fresh copy of the
// sample and no damage carries over.
class VerificationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = dir.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "CompanyDefault.MDB");
    books = qv::db::Database::open(path);
  }
  // Gives the first column of the first row as text, so expectations compare with "1" and not 1.
  // No row gives "(none)" and a Null gives "(null)", which keeps both apart from an empty string.
  std::string one(const std::string& sql) {
    auto rs = books->openRecordset(sql);
    if (rs->EOF()) return "(none)";
    // The column is looked up by the name the recordset reports, because an expression such as
    // count(*) is given no name in the SQL.
    const auto v = rs->field(rs->fieldName(0));
    return v.isNull() ? "(null)" : v.toString();
  }
  // Plants vendor damage and transaction damage together: the vendors-only test needs both, to see
  // one repaired and the other left. Tests look for these exact keys and numbers, so a change here
  // has to be followed there.
  void damage() {
    books->execute(
        "Insert Into VendorDescription (vIndex, VName, vType) Values ('Bob''s Feed', 'Bob''s "
        "Feed', ' ')");
    // A template line of the vendor above. It must outlive that vendor's row, which the repair
    // deletes.
    books->execute(
        "Insert Into VendorDetails ([Index], Line, Entity, Account) Values ('Bob''s Feed', 1, "
        "'Farm', 'Feed')");
    books->execute("Insert Into VendorDescription (vIndex, VName, vType) Values ('x', ' ', ' ')");
    // The key differs from name and type only in its letters' case: 'Valley Feed' and 'POS' should
    // give 'Valley Feed@POS'.
    books->execute(
        "Insert Into VendorDescription (vIndex, VName, vType) Values ('valley feed@pos', 'Valley "
        "Feed', 'POS')");
    // A header without lines; the insert after it is the opposite, a line without a header.
    books->execute(
        "Insert Into Details ([Transaction], Type, Entity, Account) Values (9001, 'Purchases', "
        "'Farm', 'Feed')");
    books->execute(
        "Insert Into Records ([Transaction], Line, Entity, Account) Values (9002, 1, 'Farm', "
        "'Feed')");
    // This damages a row of the sample itself, that of its lowest transaction number. The spaces
    // and small letters check that the word is recognised in other forms than 'BLANK'.
    books->execute(
        "Update Records Set Enterprise = ' blank ' where [Transaction] = (Select "
        "min([Transaction]) from Records)");
    books->execute("Insert Into Entities (Entity) Values ('   ')");
  }

  // Members are destroyed in reverse order, so books lets go of the database before dir is
  // destroyed.
  TempDir dir;
  std::string path;
  std::shared_ptr<qv::db::Database> books;
};

// Each step is told as it starts, and the transaction the headers and the lines have reached.
TEST_F(VerificationTest, EachStepIsToldAsItStarts) {
  damage();
  QStringList told;
  // The third argument declines the repairs, so the damage is still there for the second run
  // below; the fourth is told the progress.
  DatabaseVerification::run(
      *books, false, [](const QStringList&) { return false; },
      [&told](const QString& step, const QString& detail) {
        // A step without detail is noted by its name alone, one with detail as "step: detail",
        // which is the form the expectations below look for.
        told << (detail.isEmpty() ? step : step + QStringLiteral(": ") + detail);
      });
  // An ASSERT, because the lines below index up to told[3] and a shorter list would be read past
  // its end.
  ASSERT_GE(told.size(), 5);
  EXPECT_EQ(told.first(), "Verifying Vendors");
  EXPECT_EQ(told[1], "Verifying Transactions");
  EXPECT_TRUE(told[2].startsWith("Verifying Transactions: Details ")) << told[2].toStdString();
  EXPECT_TRUE(told[3].startsWith("Verifying Transactions: Records ")) << told[3].toStdString();
  EXPECT_EQ(told.last(), "Verifying Banking Transactions");
  // The second callback appends to the same list, so the first run's steps have to go before the
  // exact comparison.
  told.clear();
  DatabaseVerification::run(
      *books, true, [](const QStringList&) { return false; },
      [&told](const QString& step, const QString&) { told << step; });
  EXPECT_EQ(told, QStringList{"Verifying Vendors"});
}

TEST_F(VerificationTest, RepairsAreListedAndKeptOnlyWhenAgreed) {
  damage();
  QStringList shown;
  // The repairs are shown and then refused. One vendor row and one transaction row are read
  // afterwards, to see that neither kind of repair stayed in the books.
  auto declined = DatabaseVerification::run(*books, false, [&](const QStringList& r) {
    shown = r;
    return false;
  });
  EXPECT_FALSE(declined.kept);
  EXPECT_FALSE(shown.isEmpty());
  EXPECT_EQ(one("Select count(*) from VendorDescription where VName = 'Bob''s Feed'"), "1");
  EXPECT_EQ(one("Select count(*) from Details where [Transaction] = 9001"), "1");

  // Works on the same damage, not planted again: this run finds something to repair only because
  // the refused one left the books as they were.
  auto kept = DatabaseVerification::run(*books, false, [](const QStringList&) { return true; });
  EXPECT_TRUE(kept.kept);
  const QString all = kept.repairs.join("\n");
  EXPECT_TRUE(all.contains("Transaction 9001 (Purchases) has no lines")) << all.toStdString();
  EXPECT_TRUE(all.contains("Lines of transaction 9002 have no header"));
  // A name with an apostrophe is no vendor name: the row goes, as the start-up's repair has
  // it; its template lines stay where they were.
  EXPECT_EQ(one("Select count(*) from VendorDescription where VName like 'Bob%'"), "0");
  EXPECT_TRUE(
      all.contains("Vendor Bob's Feed (key Bob's Feed) with an apostrophe in its name "
                   "deleted"))
      << all.toStdString();
  EXPECT_EQ(one("Select count(*) from VendorDetails where [Index] = 'Bob''s Feed'"), "1");
  EXPECT_EQ(one("Select count(*) from VendorDescription where VName = ' '"), "0");
  // The key is rebuilt from the name and the type, joined by @.
  EXPECT_EQ(one("Select vIndex from VendorDescription where VName = 'Valley Feed'"),
            "Valley Feed@POS");
  EXPECT_EQ(one("Select count(*) from Records where [Transaction] = 9002"), "0");
  EXPECT_EQ(one("Select count(*) from Records where Enterprise = ' blank '"), "0");
  EXPECT_EQ(one("Select count(*) from Entities where Trim(Entity) = ''"), "0");

  // A second run finds nothing and asks nothing.
  bool asked = false;
  // The assignment notes that the question was asked and also answers yes. With no repairs left
  // the callback must not be called at all, so asked stays false.
  auto again =
      DatabaseVerification::run(*books, false, [&](const QStringList&) { return asked = true; });
  EXPECT_FALSE(asked);
  EXPECT_TRUE(again.repairs.isEmpty()) << again.repairs.join("\n").toStdString();
}

TEST_F(VerificationTest, DepositRepairs) {
  // A deposit whose record is lost, and the items of a deleted deposit.
  books->execute(
      "Insert Into Details ([Transaction], Type, [Date], [Group], Reference, Line) Values (9100, "
      "'Banking', #3/1/2025#, 'Checking', 'Dep', 0)");
  // The three lines cover the ways an amount can count: cash paid in, money from undistributed
  // cash, and cash taken back as a negative amount.
  for (const char* line : {"1, 'Cash', 50", "2, 'Undistributed Cash', 200", "3, 'Cash', -20"})
    books->execute(
        std::string("Insert Into Records ([Transaction], Line, [Group], Amount) Values (9100, ") +
        line + ")");
  books->execute(
      "Insert Into Details ([Transaction], Type, Line, Deposited) Values (9200, 'Receipts', 0, "
      "False)");
  books->execute("Insert Into Records ([Transaction], Line, Deposited) Values (9200, 1, False)");
  // Deposit 9300 gets an item and a DepositMain record but no header in Details, which is what
  // makes it a deleted one. Its item points to receipt 9200.
  books->execute(
      "Insert Into DepositSecondary ([Transaction], Line, TransactionChanged, LineChanged) Values "
      "(9300, 1, 9200, 0)");
  books->execute("Insert Into DepositMain ([Transaction]) Values (9300)");
  auto run = DatabaseVerification::run(*books, false, [](const QStringList&) { return true; });
  // Cash lines are split by sign: 50 is deposited, and -20 is shown as 20 received. The 200 counts
  // only in the total, 50 + 200 - 20 = 230.
  EXPECT_EQ(one("Select CashDeposited from DepositMain where [Transaction] = 9100"), "50");
  EXPECT_EQ(one("Select CashReceived from DepositMain where [Transaction] = 9100"), "20");
  EXPECT_EQ(one("Select TotalDeposit from DepositMain where [Transaction] = 9100"), "230");
  // The deposit 9300 was deleted: its record goes and its receipt is not marked deposited.
  EXPECT_EQ(one("Select count(*) from DepositMain where [Transaction] = 9300"), "0");
  // The stored False reads back as "0" through one().
  EXPECT_EQ(one("Select Deposited from Details where [Transaction] = 9200"), "0");
}

TEST_F(VerificationTest, VendorsOnlyLeavesTransactions) {
  damage();
  DatabaseVerification::run(*books, true, [](const QStringList&) { return true; });
  // The header without lines would be removed by a full run, so its survival shows that the
  // transactions were not touched.
  EXPECT_EQ(one("Select count(*) from Details where [Transaction] = 9001"), "1");
  EXPECT_EQ(one("Select count(*) from VendorDescription where VName like 'Bob%'"), "0");
}

// The verification and the start-up repair the vendor file by one rule: the same damaged file
// comes out of both the same, row for row.
TEST_F(VerificationTest, VendorsAreRepairedAsTheStartUpRepairsThem) {
  // The values are vIndex, VName and vType. Besides the kinds in damage() there is a Null key
  // beside a second row of the same name, of which one row may remain, and a key that does not
  // match its name: 'Old' must become 'Jones', with no @ part because the type is empty.
  const char* const vendors[] = {
      "('O''Neil Hauling', 'O''Neil Hauling', ' ')", "('x', ' ', ' ')",
      "('valley feed@pos', 'Valley Feed', 'POS')",   "(NULL, 'Smith Seed', NULL)",
      "('Smith Seed', 'Smith Seed', ' ')",           "('Old', 'Jones', '')",
  };
  for (const char* v : vendors)
    books->execute(std::string("Insert Into VendorDescription (vIndex, VName, vType) Values ") + v);
  // The same damaged file twice, one for each repair.
  const std::filesystem::path other = std::filesystem::path(path).parent_path() / "Other.MDB";
  // Copied after the damage is planted and before either repair, so that both start from the same
  // rows.
  std::filesystem::copy_file(path, other);
  // Turns each vendor row into one string of its three columns. The rows are sorted because the
  // query names no order and the two files may return theirs differently.
  auto rows = [](qv::db::Database& db) {
    std::vector<std::string> out;
    auto rs = db.openRecordset("Select VName, vType, vIndex from VendorDescription");
    for (; !rs->EOF(); rs->MoveNext())
      out.push_back(rs->field("VName").toString() + "|" + rs->field("vType").toString() + "|" +
                    rs->field("vIndex").toString());
    std::sort(out.begin(), out.end());
    return out;
  };
  DatabaseVerification::run(*books, true, [](const QStringList&) { return true; });
  // This repair takes the path of a file, not an open database, so the copy is opened only
  // afterwards, to read the result.
  qv::shell::VendorKeyRepair::run(QString::fromStdString(other.string()));
  auto copy = qv::db::Database::open(other.string());
  EXPECT_EQ(rows(*books), rows(*copy));
  // Equal rows alone would also come from two repairs that did nothing, so three results are
  // checked by themselves.
  EXPECT_EQ(one("Select count(*) from VendorDescription where VName like 'O%Neil%'"), "0");
  EXPECT_EQ(one("Select count(*) from VendorDescription where VName = 'Smith Seed'"), "1");
  EXPECT_EQ(one("Select vIndex from VendorDescription where VName = 'Jones'"), "Jones");
}

TEST_F(VerificationTest, DebitsAndCredits) {
  // The sample as it stands must list nothing wrong; otherwise the exact sizes expected further
  // down would count its rows along with the planted ones.
  const auto clean = DebitCreditCheck::run(*books);
  EXPECT_TRUE(clean.unbalanced.isEmpty()) << clean.unbalanced.join("\n").toStdString();
  EXPECT_TRUE(clean.badAccounts.isEmpty()) << clean.badAccounts.join("\n").toStdString();
  EXPECT_FALSE(clean.balanced.isEmpty());

  // Transaction 9500 is wrong in two ways at once: 100 credited against 99.99 debited, and a line
  // on an account that does not exist. It must therefore appear in both lists.
  books->execute(
      "Insert Into Details ([Transaction], Type, [Date], Entity, Account, DRorCR, Adjustment, "
      "AmountAdjustment) Values (9500, 'Purchases', #4/1/2025#, 'Cash', 'Cash', 'CR', 0, -100)");
  books->execute(
      "Insert Into Records ([Transaction], Line, Entity, Account, DBorCR, Adjustment, "
      "AmountAdjustment) Values (9500, 1, 'Farm', 'No Such Account', 'DB', 0, 99.99)");
  // Transaction 9501 has zero amounts and blank names in its header; its two lines, 5 debit and 5
  // credit, balance each other.
  books->execute(
      "Insert Into Details ([Transaction], Type, Entity, Account, Adjustment, AmountAdjustment) "
      "Values (9501, 'DB/CR', ' ', ' ', 0, 0)");
  books->execute(
      "Insert Into Records ([Transaction], Line, Entity, Account, DBorCR, Adjustment, "
      "AmountAdjustment) Values (9501, 1, 'Cash', 'Cash', 'DB', 0, 5)");
  books->execute(
      "Insert Into Records ([Transaction], Line, Entity, Account, DBorCR, Adjustment, "
      "AmountAdjustment) Values (9501, 2, 'Cash', 'Cash', 'CR', 0, -5)");
  const auto r = DebitCreditCheck::run(*books);
  // An ASSERT, since the next lines read the first entry.
  ASSERT_EQ(r.unbalanced.size(), 1);
  EXPECT_TRUE(r.unbalanced[0].startsWith("Transaction   9500   Purchases   "))
      << r.unbalanced[0].toStdString();
  // The credit is stored as -100 and shown as 100: the side is told by the letter, not by a sign.
  EXPECT_TRUE(r.unbalanced[0].endsWith("   D  99.99   C  100")) << r.unbalanced[0].toStdString();
  // A journal entry's header names no account: no bad account for it.
  EXPECT_EQ(r.badAccounts, QStringList{"Transaction   9500 in Purchases"});
  // A number that is not negative gets a space where the minus would stand.
  EXPECT_EQ(DebitCreditCheck::plainNumber(-7), "-7");
  EXPECT_EQ(DebitCreditCheck::plainNumber(7), " 7");
}

// The check is exact: the stored figures are summed as they stand, and one cent out is out of
// balance, however the cents are split over the lines; less than a cent apart is balanced, and
// the stored signs do not matter.
TEST_F(VerificationTest, OneCentOutIsOutHoweverTheCentsAreSplit) {
  struct Case {
    const char* header;              // the header's AmountAdjustment (credit)
    std::vector<const char*> lines;  // the lines' AmountAdjustment (debit)
    bool balanced;
  };
  // The rows are numbered by position from 9600, and the checks at the end name 9600, 9611, 9612
  // and 9617, so a new row belongs at the end. The limit is a full cent: 100.015 against 100.005
  // is exactly 0.01 apart and out, while 40.0099 + 60 is 0.0099 over and balanced. Signs are
  // dropped line by line: 10.01, 10.00 and -80 make 100.01.
  const std::vector<Case> cases = {
      {"-100", {"60", "39.99"}, false},
      {"-1840.20", {"1840.21"}, false},
      {"-100", {"99.99"}, false},
      {"-100", {"60", "40"}, true},
      {"-0.3", {"0.1", "0.2"}, true},
      {"-100", {"33.33", "33.33", "33.33"}, false},
      {"-100", {"33.33", "33.33", "33.34"}, true},
      {"-100.01", {"10.01", "10.00", "-80"}, true},
      {"-100", {"0.01", "0.01", "0.01", "0.01", "99.95"}, false},
      {"-1234567.89", {"1000000", "234567.88", "0.01"}, true},
      {"-1234567.89", {"1000000", "234567.88"}, false},
      // Figures stored with a fraction of a cent: no line is rounded before the sum.
      {"-100", {"33.335", "33.335", "33.33"}, true},
      {"-100", {"60", "40.005"}, true},
      {"-100", {"60", "39.9901"}, true},
      {"-100", {"60", "40.0099"}, true},
      {"-100", {"60", "40.01"}, false},
      {"-100.005", {"100.015"}, false},
      // Every digit a figure holds counts: 60 and 39.99004 are 0.00996 from 100.
      {"-100", {"60", "39.99004"}, true},
      {"-100", {"60", "39.98996"}, false},
      {"-100", {"60", "39.990000001"}, true},
      {"-100", {"60", "40.00999999"}, true},
      {"-1000000000", {"999999999.99001"}, true},
      {"-1000000000", {"999999999.99"}, false},
  };
  long number = 9600;
  for (const Case& c : cases) {
    // The amounts are pasted in as text, so that the digits reach the SQL as written above and are
    // not changed first by a C++ floating-point number.
    books->execute(
        "Insert Into Details ([Transaction], Type, [Date], Entity, Account, DRorCR, "
        "Adjustment, AmountAdjustment) Values (" +
        std::to_string(number) + ", 'Purchases', #4/1/2025#, 'Cash', 'Cash', 'CR', 0, " + c.header +
        ")");
    int line = 0;
    for (const char* amount : c.lines)
      books->execute(
          "Insert Into Records ([Transaction], Line, Entity, Account, DBorCR, "
          "Adjustment, AmountAdjustment) Values (" +
          std::to_string(number) + ", " + std::to_string(++line) + ", 'Farm', 'Feed', 'DB', 0, " +
          amount + ")");
    ++number;
  }
  // One run covers all the cases, so each has to be found again by its number.
  const auto r = DebitCreditCheck::run(*books);
  number = 9600;
  for (const Case& c : cases) {
    // The spaces after the number end it, so that it cannot match the start of a longer one.
    const QString prefix = QStringLiteral("Transaction   %1   ").arg(number++);
    auto listed = [&](const QStringList& list) {
      return std::any_of(list.begin(), list.end(),
                         [&](const QString& l) { return l.startsWith(prefix); });
    };
    // Both lists are checked: a transaction missing from both, or standing in both, fails as well.
    EXPECT_EQ(listed(r.balanced), c.balanced) << c.header;
    EXPECT_EQ(listed(r.unbalanced), !c.balanced) << c.header;
  }
  // The totals are shown in plain number form as before.
  EXPECT_TRUE(std::any_of(r.unbalanced.begin(), r.unbalanced.end(), [](const QString& l) {
    return l.startsWith("Transaction   9600   ") && l.endsWith("   D  99.99   C  100");
  }));
  // The sums as stored: 33.335 + 33.335 + 33.33 is 100, not 100.01; 60 + 40.005 is 100.005.
  EXPECT_TRUE(std::any_of(r.balanced.begin(), r.balanced.end(), [](const QString& l) {
    return l.startsWith("Transaction   9611   ") && l.endsWith("   D  100   C  100");
  }));
  EXPECT_TRUE(std::any_of(r.balanced.begin(), r.balanced.end(), [](const QString& l) {
    return l.startsWith("Transaction   9612   ") && l.endsWith("   D  100.005   C  100");
  }));
  EXPECT_TRUE(std::any_of(r.balanced.begin(), r.balanced.end(), [](const QString& l) {
    return l.startsWith("Transaction   9617   ") && l.endsWith("   D  99.99004   C  100");
  }));
}

}  // namespace
}  // namespace qv::test
