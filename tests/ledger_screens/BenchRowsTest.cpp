// The benchmarks fill their books with raw SQLite, for speed: this holds their rows to what the
// program's own save writes for the same purchase, column by column.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

#include "../../bench/BenchBooks.h"
#include "ledger/screens/LedgerScreens.h"
#include "ledger/screens/Transactions.h"
#include "ledger_screens/EmptyLedgerTest.h"
#include "platform/forms/Screens.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::ledger {
namespace {

// Three line accounts of the farm chart: debit accounts only, and with a credit account among
// them (a purchase line lowers it).
using LineAccounts = std::vector<std::string>;
const LineAccounts kDebitLines = {"Chemicals", "Custom Hire", "Depreciation"};
const LineAccounts kMixedLines = {"Chemicals", "Ag Program Payments", "Feed Purchased"};

using Row = std::map<std::string, std::string>;

// Every column of the rows the statement gives, as its stored type and text.
std::vector<Row> rowsOf(const std::string& file, const std::string& sql) {
  // Read through SQLite itself, so no conversion in the program's database layer can hide a
  // difference in storage: the integer 100 becomes "1:100", the text 100 becomes "3:100".
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  // EXPECT, since a fatal assertion needs a function that returns void. A failed prepare leaves
  // the statement null, and the loop then gives no rows.
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sql;
  std::vector<Row> rows;
  while (sqlite3_step(s) == SQLITE_ROW) {
    Row row;
    for (int c = 0; c < sqlite3_column_count(s); ++c) {
      // The type is asked for before the text, because reading the text may convert the value and
      // leave its type undefined.
      const int type = sqlite3_column_type(s, c);
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
      // SQLite returns a null pointer for NULL, from which no string can be built. NULL therefore
      // becomes "5:", still distinct from an empty text, "3:".
      row[sqlite3_column_name(s, c)] =
          std::to_string(type) + ":" + (type == SQLITE_NULL ? "" : std::string(text));
    }
    rows.push_back(row);
  }
  // The statement has to be finalized first; sqlite3_close refuses a connection that still has one
  // open.
  sqlite3_finalize(s);
  sqlite3_close(db);
  return rows;
}

class BenchRows : public EmptyLedgerTest, public ::testing::WithParamInterface<LineAccounts> {
 protected:
  std::string booksFile() const { return file("Sample Farm/CompanyDefault.MDB"); }
  std::vector<Row> details() const {
    return rowsOf(booksFile(), "SELECT * FROM Details ORDER BY \"Transaction\"");
  }
  // The records of one purchase share its transaction number, so Line is needed as a second key to
  // give them a fixed order for comparing by index.
  std::vector<Row> records() const {
    return rowsOf(booksFile(), "SELECT * FROM Records ORDER BY \"Transaction\", Line");
  }
};

TEST_P(BenchRows, TheBenchesWriteAPurchaseAsTheSaveDoes) {
  const LineAccounts& lineAccounts = GetParam();
  // The purchase the benches write first, entered as a user enters it.
  Posting p;
  p.Tab = Tab::Purchases;
  // Month and day are cut from an ISO date by position: 2026-01-02 would give 01/02/2026. The year
  // is written out, so the bench's first date has to fall in 2026 as well.
  p.Date = QString::fromStdString(qv::bench::isoDate(1)).mid(5, 2) + QStringLiteral("/") +
           QString::fromStdString(qv::bench::isoDate(1)).mid(8, 2) + QStringLiteral("/2026");
  // Equals the sum of the lines below, three of 100 each; a list with another number of accounts
  // would need another amount here.
  p.Amount = QStringLiteral("300.00");
  p.Reference = QStringLiteral("1001");
  p.Name = QStringLiteral("Farm Supply Co");
  p.Entity = QStringLiteral("Cash");
  p.Account = QStringLiteral("Cash");
  p.Enterprise = QStringLiteral(" ");
  p.Group = QStringLiteral("Checking");
  for (const std::string& account : lineAccounts) {
    DistributionLine line;
    line.Entity = QStringLiteral("Farm");
    line.Account = QString::fromStdString(account);
    line.Enterprise = QStringLiteral(" ");
    line.Group = QStringLiteral(" ");
    line.Amount = QStringLiteral("100");
    p.Lines.push_back(line);
  }
  const PostingResult r = qv::forms::Screens::get<Transactions>().post(p);
  // The messages shown are added to the failure, so a refused posting tells its reason.
  ASSERT_TRUE(r.Done) << messages().join(QStringLiteral("; ")).toStdString();
  ASSERT_EQ(r.Transaction, 1);
  // Both tables are copied into memory before the bench code runs, since it works on the same
  // file.
  const std::vector<Row> savedDetails = details();
  const std::vector<Row> savedRecords = records();
  qv::forms::Screens::reset();

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(booksFile().c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  qv::bench::insertPurchases(
      db, 1, 3, [](int) { return std::string("Checking"); },
      [&](int, int l) { return lineAccounts[static_cast<std::size_t>(l - 1)]; });
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  const std::vector<Row> benchDetails = details();
  const std::vector<Row> benchRecords = records();

  // Fatal on purpose: the loops below use the saved rows' index on the bench rows and would run
  // past the end of a shorter list.
  ASSERT_EQ(benchDetails.size(), savedDetails.size());
  ASSERT_EQ(benchRecords.size(), savedRecords.size());
  for (size_t i = 0; i < savedDetails.size(); ++i)
    for (const auto& [column, value] : savedDetails[i])
      EXPECT_EQ(benchDetails[i].at(column), value) << "Details." << column;
  for (size_t i = 0; i < savedRecords.size(); ++i)
    for (const auto& [column, value] : savedRecords[i])
      EXPECT_EQ(benchRecords[i].at(column), value) << "Records." << column << " line " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(LineAccounts, BenchRows, ::testing::Values(kDebitLines, kMixedLines),
                         [](const ::testing::TestParamInfo<LineAccounts>& info) {
                           // Names go by position, and every index after 0 gets the second name. A
                           // third list needs a name of its own, as GoogleTest rejects duplicates.
                           return info.index == 0 ? std::string("DebitAccounts")
                                                  : std::string("WithACreditAccount");
                         });

}  // namespace
}  // namespace qv::ledger
