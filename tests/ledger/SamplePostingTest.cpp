/*
 * Rebuilds a year of bookkeeping entries in one copy of a sample database and compares it, row by
 * row, with a second copy that is only read. The second copy supplies both the input for each
 * posting and the rows expected from it. The first has the year's entries deleted and then
 * receives the postings in ascending number, because each posting is told that the last number
 * used is one below its own, and because a deposit picks from items that earlier postings left
 * undeposited. The stored type of an entry decides which helper rebuilds its input.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "ledger/BankDeposit.h"
#include "ledger/CapitalPosting.h"
#include "ledger/JournalEntry.h"
#include "ledger/PostTransaction.h"
#include "platform/basic/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/SampleYear.h"
#include "support/TempDir.h"

namespace qv::ledger {
namespace {

using qv::db::Database;
using qv::db::Value;
using qv::test::RowsAsText;

QString textOf(const Value& v) { return QString::fromStdString(v.toString()); }
QString money(double v) { return QString::fromStdString(qv::basic::Format(v, "#0.00")); }
// Keeps the first ten characters, so a time after the day is dropped, and swaps dashes for
// slashes: "2026-03-04 00:00:00" is read as "2026/03/04". The result is dereferenced at once, so
// the value must hold a readable date.
qv::basic::Date dateOf(const Value& v) {
  return *ReadEntryDate(QString::fromStdString(v.toString()).left(10).replace(u'-', u'/'));
}
// "yyyy-mm-dd" as the entry boxes take it, "m/d/yyyy".
QString entryDate(const Value& v) {
  // The parts are cut by position, so the text must start with a four-digit year and two-digit
  // month and day. toInt drops the leading zeros: "2026-03-04" gives "3/4/2026".
  const QString iso = QString::fromStdString(v.toString());
  return QString::number(iso.mid(5, 2).toInt()) + u'/' + QString::number(iso.mid(8, 2).toInt()) +
         u'/' + iso.left(4);
}

// The columns two row texts differ in: "name: posted / shipped".
std::string differences(const std::string& got, const std::string& want) {
  // A cell counts only when "; " follows it: "A=1; B=2; " gives two cells, and a tail without the
  // separator is dropped.
  auto split = [](const std::string& row) {
    std::vector<std::string> cells;
    for (std::size_t at = 0, next; (next = row.find("; ", at)) != std::string::npos; at = next + 2)
      cells.push_back(row.substr(at, next - at));
    return cells;
  };
  const auto a = split(got), b = split(want);
  // The first cell opens the text whether it differs or not, to tell which row is meant.
  // "Transaction=7; Amount=5; " against "Transaction=7; Amount=6; " gives "Transaction=7: Amount=5
  // / 6; ".
  std::string out = a.empty() ? std::string() : a[0] + ": ";
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) out += a[i] + " / " + b[i].substr(b[i].find('=') + 1) + "; ";
  return out;
}

// The year of Sample Farm is posted again, entry by entry in number order, through the rules
// the program's screens use: the transaction screen's posting (receipts, checks, the charge, the
// inventory adjustment and the depreciation, entered in the grid alone against a header of
// 0.00), the deposit, the journal and the capital posting.
// Each entry must come out as shipped, every row and column, marks included.
class SamplePostingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both files start as copies of the same books, so they share their table layouts and
    // openings. copyShipped attaches this one by its file name, so "A.MDB" has to match there.
    shipped_ = Database::open(dir_.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "A.MDB"));
    posted_ = Database::open(dir_.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "B.MDB"));
  }

  // The entries of the year from the first, in number order, and the books as they stood
  // before it: the openings entered before the year alone.
  std::vector<long> entries() {
    // Read from the untouched copy, so the list does not depend on what takeOut removes from the
    // other. The order given here is the order of posting.
    std::vector<long> numbers;
    for (auto rs = shipped_->openRecordset(
             "Select [Transaction] from Details where [Transaction] >= ? order by [Transaction]",
             {Value(FirstOfTheYear)});
         !rs->EOF(); rs->MoveNext())
      numbers.push_back(static_cast<long>(rs->field(0).toInt()));
    return numbers;
  }
  // Clears the same five tables that the test compares at the end; a table added to one list
  // belongs in the other. The deletes for all the numbers are committed together.
  void takeOut(const std::vector<long>& numbers) {
    qv::db::TransactionGuard guard(*posted_);
    for (long t : numbers)
      for (const char* table :
           {"Details", "Records", "DepositMain", "DepositSecondary", "CapitalRecords"})
        posted_->execute(std::string("Delete * from ") + table + " where [Transaction] = ?",
                         {Value(t)});
    guard.commit();
  }
  // An entry this test does not post (an opening entered during the year) comes in as shipped,
  // in its place among the others.
  void copyShipped(long t) {
    sqlite3* db = posted_->handle();
    const std::string from = "'" + (dir_.path() / "A.MDB").string() + "'";
    auto run = [&](const std::string& sql) {
      char* error = nullptr;
      // A fatal assertion leaves only the function it stands in, here the lambda, so a failed
      // statement is reported with its SQL and the statements after it are still tried.
      ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
          << sql << ": " << (error ? error : "");
    };
    // With the other file attached, rows can be copied inside SQLite. SELECT * matches columns by
    // position, which holds because both files come from the same database.
    run("ATTACH DATABASE " + from + " AS shipped");
    for (const char* table : {"Details", "Records", "CapitalRecords"})
      run(std::string("INSERT INTO ") + table + " SELECT * FROM shipped." + table +
          " WHERE \"Transaction\" = " + std::to_string(t));
    // SQLite refuses to attach a second database under a name in use, so the name has to be given
    // back before the next call.
    run("DETACH DATABASE shipped");
  }
  // Entries 1 to 4 are never taken out and stand in both copies as the books the first posting
  // builds on.
  static constexpr long FirstOfTheYear = 5;

  void postTransaction(long t, Tab tab) {
    // Header and lines are read back from the shipped rows and turned into the text the screen's
    // boxes would hold, then posted into the other copy.
    auto h = shipped_->openRecordset("Select * from Details where [Transaction] = ?", {Value(t)});
    Posting p;
    p.Tab = tab;
    p.Transaction = t;
    p.Date = entryDate(h->field("Date"));
    p.Amount = money(h->field("Amount").toDouble());
    p.Reference = textOf(h->field("Reference"));
    p.Name = textOf(h->field("Name"));
    p.Address1 = textOf(h->field("Address1"));
    p.Address2 = textOf(h->field("Address2"));
    p.CSZ = textOf(h->field("CSZ"));
    p.Note = textOf(h->field("Note"));
    p.CheckMemo = textOf(h->field("CheckMemo"));
    p.Entity = textOf(h->field("Entity"));
    p.Account = textOf(h->field("Account"));
    p.Enterprise = textOf(h->field("Enterprise"));
    p.Group = textOf(h->field("Group"));
    // Lines with ShowMe off are not fed in. The posting itself has to write them, or the final
    // comparison of Records finds rows missing.
    for (auto l = shipped_->openRecordset(
             "Select * from Records where [Transaction] = ? and ShowMe = True order by Line",
             {Value(t)});
         !l->EOF(); l->MoveNext()) {
      DistributionLine line = PostingLine(
          textOf(l->field("Entity")), textOf(l->field("Account")), textOf(l->field("Enterprise")),
          textOf(l->field("Group")), l->field("Amount").toMoney(), textOf(l->field("DBorCR")), tab);
      // The adjustment tabs take each line as the grid holds it, its sign its side.
      if (tab == Tab::InventoryAdjustments || tab == Tab::Depreciation)
        line.Amount = money(l->field("Amount").toDouble());
      // Taken from the amount text after the adjustment tabs have replaced it, so units and weight
      // follow the sign the line really carries: 10 units beside "-50.00" go in as "-10.00".
      const double sign = line.Amount.startsWith(u'-') ? -1.0 : 1.0;
      line.Units = money(sign * l->field("Units").toDouble());
      line.Weights = money(sign * l->field("Weight").toDouble());
      p.Lines.push_back(line);
    }
    PostingContext context;
    // For entry 12 the posting is told that 11 was the last number, which makes 12 the next one.
    context.LastTransactionNumber = t - 1;
    const PostingResult r = PostTransaction(*posted_, p, context);
    // On failure this leaves the helper but not the test's loop, so the entries after it are still
    // posted and reported.
    ASSERT_TRUE(r.Done) << t << " " << r.Message.toStdString();
    EXPECT_EQ(r.Transaction, t);
  }

  // The items are drawn from posted_, not from the shipped rows, so the receipts and checks they
  // belong to must have been posted already. DepositSecondary only tells which of them to choose,
  // by transaction and line. They keep the order of the undeposited list, and the final comparison
  // by Line shows whether that order is right.
  void postDeposit(long t) {
    auto m =
        shipped_->openRecordset("Select * from DepositMain where [Transaction] = ?", {Value(t)});
    ASSERT_FALSE(m->EOF()) << t;
    DepositRequest d;
    d.Date = dateOf(m->field("Date"));
    d.Reference = textOf(m->field("Reference"));
    // The bank account of a deposit is stored in the Group column.
    d.Account = textOf(m->field("Group"));
    d.CashDeposited = QString::fromStdString(m->field("CashDeposited").toMoney().toString());
    d.CashReceived = QString::fromStdString(m->field("CashReceived").toMoney().toString());
    d.LastTransactionNumber = t - 1;
    // The items as the deposit screen lists them, those of the deposit chosen.
    for (const DepositItem& item : UndepositedItems(*posted_))
      for (auto s = shipped_->openRecordset(
               "Select * from DepositSecondary where [Transaction] = ? order by Line", {Value(t)});
           !s->EOF(); s->MoveNext())
        if (s->field("TransactionChanged").toInt() == item.Transaction &&
            s->field("LineChanged").toInt() == item.Line)
          d.Items.push_back(item);
    const DepositResult r = SaveDeposit(*posted_, d);
    ASSERT_EQ(r.Outcome, DepositOutcome::Saved) << t;
    EXPECT_EQ(r.Transaction, t);
  }

  // Unlike postTransaction this feeds in every stored line, whatever its ShowMe mark.
  void postJournal(long t) {
    auto h = shipped_->openRecordset("Select * from Details where [Transaction] = ?", {Value(t)});
    JournalEntry entry;
    entry.Transaction = t;
    entry.Date = dateOf(h->field("Date"));
    entry.Name = textOf(h->field("Name"));
    // Lines fill the grid from the top and the rows left over stay blank. The entry may not have
    // more lines than the grid has rows.
    entry.Rows = EmptyJournalRows();
    std::size_t row = 0;
    for (auto l = shipped_->openRecordset(
             "Select * from Records where [Transaction] = ? order by Line", {Value(t)});
         !l->EOF(); l->MoveNext(), ++row) {
      // The side is told by an X in one of the last two columns, so the amounts go in as stored,
      // without a sign added.
      const bool debit = textOf(l->field("DBorCR")) == QLatin1String("DB");
      entry.Rows[row] = {textOf(l->field("Entity")),
                         textOf(l->field("Account")),
                         textOf(l->field("Enterprise")),
                         textOf(l->field("Group")),
                         money(l->field("Units").toDouble()),
                         money(l->field("Weight").toDouble()),
                         money(l->field("Amount").toDouble()),
                         debit ? QStringLiteral("X") : QStringLiteral(" "),
                         debit ? QStringLiteral(" ") : QStringLiteral("X")};
    }
    const JournalSaveResult r = SaveJournalEntry(*posted_, entry, true);
    ASSERT_EQ(r.Outcome, JournalSaveOutcome::Saved) << t << " " << r.Message.toStdString();
    EXPECT_EQ(r.Transaction, t);
  }

  // A capital purchase or sale as the capital screen posts it: the pages it was entered on
  // (the stored lines), the header boxes, through the capital posting.
  void postCapital(long t, CapitalKind kind) {
    // The pages come from the shipped copy, since the entry is no longer in the other one.
    const CapitalLoad load = LoadCapitalPages(*shipped_, t);
    ASSERT_TRUE(load.Pages) << t << " " << load.Refusal.toStdString();
    auto h = shipped_->openRecordset("Select * from Details where [Transaction] = ?", {Value(t)});
    CapitalHeaderBoxes boxes;
    boxes.Date = entryDate(h->field("Date"));
    boxes.Reference = textOf(h->field("Reference"));
    boxes.Name = textOf(h->field("Name"));
    boxes.Address1 = textOf(h->field("Address1"));
    boxes.Address2 = textOf(h->field("Address2"));
    boxes.CSZ = textOf(h->field("CSZ"));
    // The header amount goes into one cash box and "0.00" into the other: a purchase of 500 has
    // "500.00" paid and "0.00" received, a sale the reverse.
    const QString cash = money(h->field("Amount").toDouble());
    (kind == CapitalKind::Purchase ? boxes.CashPaid : boxes.CashReceived) = cash;
    (kind == CapitalKind::Purchase ? boxes.CashReceived : boxes.CashPaid) = QStringLiteral("0.00");
    boxes.CashGroup = textOf(h->field("Group"));
    boxes.Note = textOf(h->field("Note"));
    const CapitalPostingPlan plan = PlanCapitalPosting(*load.Pages, kind, boxes);
    Posting p = CapitalPlanPosting(plan, false, 0);
    p.Transaction = t;
    PostingContext context;
    context.CapitalMode = true;
    context.LastTransactionNumber = t - 1;
    // Kept outside the callback because CapitalPostingDone carries only the outcome and the
    // number; the message for a failure is read from here afterwards.
    PostingResult posted;
    const CapitalPostingDone done = PostCapitalTransaction(*posted_, plan.Stored, [&] {
      posted = PostTransaction(*posted_, p, context);
      return CapitalPostingDone{posted.Done, posted.Transaction};
    });
    ASSERT_TRUE(done.Done) << t << " " << posted.Message.toStdString();
    EXPECT_EQ(done.Transaction, t);
  }

  // Members are destroyed in reverse order, so the databases declared below are let go before the
  // directory that holds their files.
  qv::test::TempDir dir_;
  std::shared_ptr<Database> shipped_, posted_;
};

TEST_F(SamplePostingTest, EveryEntryOfTheYearIsWhatItsRuleWrites) {
  const std::vector<long> numbers = entries();
  // Guards against a query that finds too little, which would leave the loop with nothing to post
  // and the comparison with nothing to prove.
  ASSERT_EQ(numbers.size(), 27u);
  takeOut(numbers);
  for (long t : numbers) {
    // A type without a branch below is copied as shipped and so compares equal without a rule
    // having been tried. A new kind of entry needs a branch of its own.
    const std::string type =
        shipped_->openRecordset("Select Type from Details where [Transaction] = ?", {Value(t)})
            ->field(0)
            .toString();
    // Adds number and type to failures raised inside the helpers, which all report from the same
    // few lines.
    SCOPED_TRACE(std::to_string(t) + " " + type);
    if (type == "Receipts")
      postTransaction(t, Tab::Receipts);
    else if (type == "Purchases")
      postTransaction(t, Tab::Purchases);
    else if (type == "Charge It")
      postTransaction(t, Tab::ChargeIt);
    else if (type == "Inv")
      postTransaction(t, Tab::InventoryAdjustments);
    else if (type == "Depreciation")
      postTransaction(t, Tab::Depreciation);
    else if (type == "Banking")
      postDeposit(t);
    else if (type == "DBorCR")
      postJournal(t);
    else if (type == "CapitalP")
      postCapital(t, CapitalKind::Purchase);
    else if (type == "CapitalS")
      postCapital(t, CapitalKind::Sale);
    else
      copyShipped(t);
  }
  // Every row of the year, the marks the deposits left on what they took included.
  const std::vector<Value> none;
  // Rows are compared by position, so each query sorts by the keys of its table to bring both
  // copies into the same order.
  for (const char* sql :
       {"Select * from Details order by [Transaction]",
        "Select * from Records order by [Transaction], Line",
        "Select * from DepositMain order by [Transaction]",
        "Select * from DepositSecondary order by [Transaction], Line",
        "Select * from CapitalRecords order by [Transaction], GridRow, GridLine, GridColumn"}) {
    const auto want = RowsAsText(*shipped_, sql, none);
    const auto got = RowsAsText(*posted_, sql, none);
    // Does not stop the test, so when the counts differ the rows both sides have are still
    // compared and the first one out of step shows up.
    EXPECT_EQ(got.size(), want.size()) << sql;
    for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i)
      EXPECT_EQ(got[i], want[i]) << sql << "\n" << differences(got[i], want[i]);
  }
}

}  // namespace
}  // namespace qv::ledger
