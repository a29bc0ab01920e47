/*
 * Checks which date a screen proposes for a new entry, given the business year. The first suite
 * runs the pure choice on dates alone; the second reads the last date used from the Details table
 * of real files and then checks the two steps together. The order of choice is the screen's own
 * date, the last date used in the year, today, and finally an end of the year itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/db/Database.h"
#include "shell/NewEntryDate.h"
#include "support/TempDir.h"

namespace {

using qv::basic::Date;
using qv::shell::NewEntryDate;

// Both ends belong to the year.
const NewEntryDate::Year Year2026{Date{2026, 1, 1}, Date{2026, 12, 31}};

// Each screen's own date, the last date used inside the year and today, against the business
// year of 2026.
struct ProposalCase {
  const char* what;
  Date own;
  // Empty when no row of the table falls inside the year.
  std::optional<Date> lastUsed;
  Date today;
  // Either end may be missing, and with both missing there is no year to hold the date to.
  NewEntryDate::Year year;
  Date expected;
};

class Proposal : public ::testing::TestWithParam<ProposalCase> {};

// Each step is taken only when the one before it fails. An own date of 12/31/2025 with nothing
// used and today at 1/5/2027 leaves the year's first day, 1/1/2026.
TEST_P(Proposal, IsTheFirstDateTheYearHolds) {
  const ProposalCase& c = GetParam();
  EXPECT_EQ(NewEntryDate::propose(c.own, c.lastUsed, c.year, c.today), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Proposal,
    ::testing::Values(
        ProposalCase{"the own date inside the year", Date{2026, 3, 4}, Date{2026, 5, 1},
                     Date{2026, 6, 1}, Year2026, Date{2026, 3, 4}},
        ProposalCase{"the year's first and last days are inside", Date{2026, 12, 31}, std::nullopt,
                     Date{2027, 1, 5}, Year2026, Date{2026, 12, 31}},
        ProposalCase{"opening balances before the year: the last date used in it",
                     Date{2025, 12, 31}, Date{2026, 2, 14}, Date{2027, 1, 5}, Year2026,
                     Date{2026, 2, 14}},
        ProposalCase{"nothing used in the year: today, which it holds", Date{2025, 12, 31},
                     std::nullopt, Date{2026, 7, 9}, Year2026, Date{2026, 7, 9}},
        ProposalCase{"nothing used and today outside: the year's first day", Date{2025, 12, 31},
                     std::nullopt, Date{2027, 1, 5}, Year2026, Date{2026, 1, 1}},
        ProposalCase{"an invoice of today after the year: the last date used", Date{2027, 1, 5},
                     Date{2026, 11, 30}, Date{2027, 1, 5}, Year2026, Date{2026, 11, 30}},
        ProposalCase{"a date used with a time is proposed as its day", Date{2025, 1, 1},
                     Date{2026, 4, 2, 10, 30, 0}, Date{2027, 1, 5}, Year2026, Date{2026, 4, 2}},
        ProposalCase{"no business year: the own date", Date{2019, 5, 5}, std::nullopt,
                     Date{2026, 1, 1}, NewEntryDate::Year{}, Date{2019, 5, 5}},
        ProposalCase{"a year without its first day ends at its last", Date{2027, 2, 2},
                     std::nullopt, Date{2027, 2, 2},
                     NewEntryDate::Year{std::nullopt, Date{2026, 12, 31}}, Date{2026, 12, 31}}));

// The last date used is read from the rows themselves: a book's headers or an invoice file's
// documents, both their Details.
struct EntryFile {
  const char* file;
  // Differs between the two files, so the insert is built from it.
  const char* numberField;  // each row its own number
};

class LastUsed : public ::testing::TestWithParam<EntryFile> {
 protected:
  // Works on a copy of the program's file and empties Details, so that the rows added by the test
  // are the only ones that count.
  void SetUp() override {
    db_ = qv::db::Database::open(dir_.copyFromProgram(GetParam().file));
    db_->execute("Delete * From Details");
  }
  // The field name goes into the SQL in brackets, because a name cannot be a parameter; the values
  // are passed as parameters.
  void add(const std::string& date) {
    db_->execute(
        std::string("Insert Into Details ([") + GetParam().numberField + "], [Date]) Values (?, ?)",
        {qv::db::Value(++number_), qv::db::Value(date)});
  }
  long number_ = 0;
  // Declared before db_, so the test lets go of the database before the directory object is
  // destroyed.
  qv::test::TempDir dir_;
  std::shared_ptr<qv::db::Database> db_;
};

TEST_P(LastUsed, IsTheNewestRowInsideTheYear) {
  EXPECT_EQ(NewEntryDate::lastUsedIn(*db_, "Details", Year2026), std::nullopt);
  // One row on each side of the year: neither may be taken, though the second is the newest in the
  // table.
  add("2025-12-31");  // an opening balance's purchase date
  add("2027-01-02");
  EXPECT_EQ(NewEntryDate::lastUsedIn(*db_, "Details", Year2026), std::nullopt);
  // The later date is added first, so the result must follow the dates and not the order of the
  // rows.
  add("2026-03-15");
  add("2026-01-01");
  EXPECT_EQ(NewEntryDate::lastUsedIn(*db_, "Details", Year2026), (Date{2026, 3, 15}));
  // Later than the midnight that Year2026 ends on, yet still on its last day, so it counts as
  // inside. The lookup keeps the time of 9:15, while the proposal below drops it and gives the day
  // alone.
  add("2026-12-31 09:15:00");
  EXPECT_EQ(NewEntryDate::lastUsedIn(*db_, "Details", Year2026), (Date{2026, 12, 31, 9, 15, 0}));
  // The newest row (2027) is outside: the proposal is the last date used inside.
  EXPECT_EQ(NewEntryDate::forTable(*db_, "Details", Date{2027, 1, 2}, Year2026, Date{2027, 1, 5}),
            (Date{2026, 12, 31}));
  // Inside, the own date stands and the rows are not asked.
  EXPECT_EQ(NewEntryDate::forTable(*db_, "Details", Date{2026, 2, 2}, Year2026, Date{2027, 1, 5}),
            (Date{2026, 2, 2}));
}

INSTANTIATE_TEST_SUITE_P(Files, LastUsed,
                         ::testing::Values(EntryFile{"CompanyDefault.MDB", "Transaction"},
                                           EntryFile{"SimpleInvoice.MDB", "Document"}));

}  // namespace
