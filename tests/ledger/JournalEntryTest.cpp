#include <gtest/gtest.h>

#include "LedgerBooks.h"
#include "ledger/JournalEntry.h"
#include "ledger/JournalGroup.h"
#include "platform/db/Recordset.h"
#include "support/FaultLoop.h"

namespace qv::ledger::test {
namespace {

using qv::db::Value;

JournalRow row(const char* entity, const char* account, const char* amount, const char* side,
               const char* units = " ", const char* weight = " ") {
  JournalRow r;
  r.fill(QStringLiteral(" "));
  r[journal::Entity] = QString::fromUtf8(entity);
  r[journal::Account] = QString::fromUtf8(account);
  r[journal::Units] = QString::fromUtf8(units);
  r[journal::Weight] = QString::fromUtf8(weight);
  r[journal::Amount] = QString::fromUtf8(amount);
  if (std::string(side) == "D") r[journal::Debit] = QStringLiteral("X");
  if (std::string(side) == "C") r[journal::Credit] = QStringLiteral("X");
  return r;
}

class JournalTest : public LedgerBooks {
 protected:
  JournalEntry entry(std::vector<std::pair<int, JournalRow>> lines, long number = 0) {
    JournalEntry e;
    e.Transaction = number ? number : NextJournalNumber(books());
    e.Date = qv::basic::Date{2026, 3, 4};
    e.Name = QStringLiteral("Year-end");
    e.Rows = EmptyJournalRows();
    for (auto& [gridRow, r] : lines) e.Rows[static_cast<std::size_t>(gridRow - 1)] = r;
    return e;
  }
  void addDetails(long number) {
    books().execute("INSERT INTO Details ([Transaction], Type, Amount) VALUES (?, 'Receipts', 5)",
                    {Value(number)});
  }
};

TEST(JournalTotals, SidesAndTheBalanceGate) {
  struct Case {
    std::vector<JournalRow> rows;
    double debits, credits;
    bool balanced;
  } cases[] = {
      {{row("Farm", "Feed", "100.00", "D"), row("Farm", "Grain Sales", "100.00", "C")},
       100,
       100,
       true},
      // An amount on a line without a side: equal totals, yet out of balance.
      {{row("Farm", "Feed", "100.00", "D"), row("Farm", "Grain Sales", "100.00", "C"),
        row("Farm", "Feed", "5.00", "")},
       100,
       100,
       false},
      {{row("Farm", "Feed", "100.00", "D"), row("Farm", "Grain Sales", "99.99", "C")},
       100,
       99.99,
       false},
      // Amounts that do not add to the last bit still balance to the cent.
      {{row("Farm", "Feed", "0.10", "D"), row("Farm", "Feed", "0.20", "D"),
        row("Farm", "Grain Sales", "0.30", "C")},
       0.3,
       0.3,
       true},
      // Figures past what an amount holds are refused and count 0; they never overflow.
      {{row("Farm", "Feed", "1e300", "D"), row("Farm", "Grain Sales", "1e300", "C")}, 0, 0, true},
      // The cents are exact however they are split over the lines.
      {{row("Farm", "Feed", "60.00", "D"), row("Farm", "Feed", "39.99", "D"),
        row("Farm", "Grain Sales", "100.00", "C")},
       99.99,
       100,
       false},
      {{row("Farm", "Feed", "1,840.21", "D"), row("Farm", "Grain Sales", "1840.20", "C")},
       1840.21,
       1840.2,
       false},
      // A line naming no account counts; a text that is no number counts 0.
      {{row(" ", " ", "7.00", "D"), row("Farm", "Feed", "abc", "C")}, 7, 0, false},
  };
  for (const Case& c : cases) {
    const auto t = JournalTotals(c.rows);
    EXPECT_EQ(t.Debits, qv::basic::Money::ofDouble(c.debits));
    EXPECT_EQ(t.Credits, qv::basic::Money::ofDouble(c.credits));
    EXPECT_EQ(t.Balanced, c.balanced);
  }
}

TEST_F(JournalTest, EntityAndAccountLists) {
  QStringList entities = JournalEntityList(books());
  EXPECT_EQ(entities.first(), QStringLiteral(" Blank"));
  EXPECT_TRUE(entities.contains(QStringLiteral("Farm")));
  EXPECT_FALSE(entities.contains(QStringLiteral("Cash")));
  EXPECT_FALSE(entities.contains(QStringLiteral("Liabilities")));
  const QStringList accounts = JournalAccountList(books(), QStringLiteral("Farm"));
  EXPECT_EQ(accounts.mid(0, 3),
            (QStringList{QStringLiteral(" Blank"), QStringLiteral("*******Assets*******"),
                         QStringLiteral("Cap Pur Breeding Livestock")}));
  EXPECT_TRUE(accounts.contains(QStringLiteral("*******Expense*******")));
  EXPECT_TRUE(accounts.contains(QStringLiteral("*******Income*******")));
  EXPECT_EQ(JournalAccountList(books(), QStringLiteral("Nobody")),
            QStringList{QStringLiteral(" Blank")});
}

TEST_F(JournalTest, SignRuleAndHeaderRow) {
  // Feed is a DB account, Grain Sales a CR account.
  const JournalEntry e = entry({{1, row("Farm", "Feed", "100.00", "D", "5.00")},
                                {2, row("Farm", "Grain Sales", "60.00", "D", "2.00")},
                                {3, row("Farm", "Feed", "160.00", "C", "3.00")}});
  const JournalSaveResult r = SaveJournalEntry(books(), e, true);
  ASSERT_EQ(r.Outcome, JournalSaveOutcome::Saved);
  EXPECT_EQ(r.Transaction, 1);
  struct Expect {
    int line;
    const char* side;
    const char* type;
    double amount, adjustment, unitAdjustment;
  } expected[] = {
      {1, "DB", "DB", 100, 100, 5}, {2, "DB", "CR", 60, -60, -2}, {3, "CR", "DB", 160, -160, -3}};
  for (const Expect& x : expected) {
    auto rs = books().openRecordset("SELECT * FROM Records WHERE [Transaction] = 1 AND Line = ?",
                                    {Value(x.line)});
    ASSERT_FALSE(rs->EOF()) << x.line;
    EXPECT_EQ(rs->field("DBorCR").toString(), x.side);
    EXPECT_EQ(rs->field("AccountType").toString(), x.type);
    EXPECT_DOUBLE_EQ(rs->field("Amount").toDouble(), x.amount);
    EXPECT_DOUBLE_EQ(rs->field("AmountAdjustment").toDouble(), x.adjustment);
    EXPECT_DOUBLE_EQ(rs->field("UnitAdjustment").toDouble(), x.unitAdjustment);
    EXPECT_TRUE(rs->field("Reconciled").toBool());
    EXPECT_TRUE(rs->field("Deposited").toBool());
    EXPECT_TRUE(rs->field("ShowMe").toBool());
    EXPECT_FALSE(rs->field("Balance").toBool());
    EXPECT_EQ(rs->field("Date").toString(), "2026-03-04");
  }
  auto h = books().openRecordset("SELECT * FROM Details WHERE [Transaction] = 1");
  ASSERT_FALSE(h->EOF());
  EXPECT_EQ(h->field("Type").toString(), "DBorCR");
  EXPECT_EQ(h->field("Entity").toString(), "Cash");
  EXPECT_EQ(h->field("Account").toString(), "Cash");
  EXPECT_EQ(h->field("Enterprise").toString(), " ");
  EXPECT_EQ(h->field("Group").toString(), " ");
  EXPECT_EQ(h->field("Indicator").toString(), "DB");
  EXPECT_DOUBLE_EQ(h->field("Amount").toDouble(), 0);
  EXPECT_DOUBLE_EQ(h->field("Adjustment").toDouble(), 0);
  EXPECT_TRUE(h->field("Reconciled").toBool());
  EXPECT_TRUE(h->field("Deposited").toBool());
  EXPECT_EQ(h->field("Name").toString(), "Year-end");
}

TEST_F(JournalTest, LinesAreRenumberedWithoutGapsAndComeBackOnTheirRows) {
  const JournalEntry e = entry({{1, row("Farm", "Feed", "10.00", "D")},
                                {3, row("Farm", "Feed", "5.00", "D")},
                                {7, row("Farm", "Grain Sales", "15.00", "C")}});
  ASSERT_EQ(SaveJournalEntry(books(), e, true).LinesWritten, 3);
  EXPECT_EQ(count("SELECT * FROM Records WHERE [Transaction] = 1 AND Line IN (1, 2, 3)"), 3);
  const auto loaded = LoadJournalEntry(books(), 1);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Rows[0][journal::Amount], QStringLiteral("10.00"));
  EXPECT_EQ(loaded->Rows[1][journal::Amount], QStringLiteral("5.00"));
  EXPECT_EQ(loaded->Rows[2][journal::Credit], QStringLiteral("X"));
  EXPECT_EQ(loaded->Rows[2][journal::Debit], QStringLiteral(" "));
  EXPECT_EQ(loaded->Rows[3][journal::Entity], QStringLiteral(" "));
}

TEST_F(JournalTest, RefusalsWriteNothing) {
  struct Case {
    std::vector<std::pair<int, JournalRow>> lines;
    JournalSaveOutcome outcome;
    const char* message;
  } cases[] = {
      {{{1, row("Farm", "Feed", "10.00", "D")}, {2, row("Farm", "Grain Sales", "9.00", "C")}},
       JournalSaveOutcome::NotInBalance,
       "Debits and Credits Must Balance"},
      {{{1, row("Farm", "Feed", "0", "D", "5")}, {2, row("Farm", "Grain Sales", "0", "C", "5")}},
       JournalSaveOutcome::NoDebitsOrCredits,
       "You can not save a transaction with no Debits or Credits"},
      // Balanced on screen, but the credit names no account: the stored entry would not be.
      {{{1, row("Farm", "Feed", "10.00", "D")}, {2, row("Farm", " ", "10.00", "C")}},
       JournalSaveOutcome::LineRefused,
       "Line 2 has an amount but no entity or account."},
      {{{1, row("Farm", "Feed", "10.00", "D")}, {2, row("Farm", "Gone Account", "10.00", "C")}},
       JournalSaveOutcome::LineRefused,
       "The account Gone Account of entity Farm is not in the chart of accounts."},
      // A units-only line with no side has no normal side to be stored against.
      {{{1, row("Farm", "Feed", "10.00", "D")},
        {2, row("Farm", "Grain Sales", "10.00", "C")},
        {3, row("Farm", "Feed", "0.00", "", "4.00")}},
       JournalSaveOutcome::LineRefused,
       "Line 3 must be marked as a Debit or a Credit."},
  };
  for (const Case& c : cases) {
    const JournalSaveResult r = SaveJournalEntry(books(), entry(c.lines), true);
    EXPECT_EQ(r.Outcome, c.outcome) << c.message;
    EXPECT_TRUE(r.Message.startsWith(QString::fromUtf8(c.message))) << r.Message.toStdString();
    EXPECT_EQ(count("SELECT * FROM Details"), 0);
    EXPECT_EQ(count("SELECT * FROM Records"), 0);
  }
}

TEST_F(JournalTest, NumberingNeverReusesATakenNumber) {
  addDetails(41);
  EXPECT_EQ(NextJournalNumber(books()), 42);
  JournalEntry e =
      entry({{1, row("Farm", "Feed", "1.00", "D")}, {2, row("Farm", "Grain Sales", "1.00", "C")}});
  ASSERT_EQ(e.Transaction, 42);
  // Another screen saves transaction 42 while the entry is typed.
  addDetails(42);
  const JournalSaveResult r = SaveJournalEntry(books(), e, true);
  EXPECT_EQ(r.Transaction, 43);
  EXPECT_EQ(value("SELECT Type FROM Details WHERE [Transaction] = 42").toString(), "Receipts");
  // An edit keeps its number and replaces its rows.
  e.Transaction = 43;
  e.Rows[0][journal::Amount] = QStringLiteral("2.00");
  e.Rows[1][journal::Amount] = QStringLiteral("2.00");
  EXPECT_EQ(SaveJournalEntry(books(), e, false).Transaction, 43);
  EXPECT_EQ(count("SELECT * FROM Records WHERE [Transaction] = 43"), 2);
  EXPECT_DOUBLE_EQ(
      value("SELECT Amount FROM Records WHERE [Transaction] = 43 AND Line = 1").toDouble(), 2.0);
  DeleteJournalEntry(books(), 43);
  EXPECT_EQ(count("SELECT * FROM Details WHERE [Transaction] = 43"), 0);
  EXPECT_EQ(count("SELECT * FROM Records WHERE [Transaction] = 43"), 0);
  EXPECT_EQ(count("SELECT * FROM Details"), 2);
}

TEST_F(JournalTest, LineCheckBlanksWhatTheEntityDoesNotHave) {
  books().execute(
      "INSERT INTO [Group] (Entity, Account, [Group], Unit) VALUES ('Farm', 'Feed', "
      "'Corn', 'Bu')");
  JournalRow r = row("Farm", "Feed", "1", "D");
  r[journal::Enterprise] = QStringLiteral("Nowhere");
  r[journal::Group] = QStringLiteral("Corn");
  JournalLineCheck(books(), r);
  EXPECT_EQ(r[journal::Account], QStringLiteral("Feed"));
  EXPECT_EQ(r[journal::Enterprise], QStringLiteral(" "));
  EXPECT_EQ(r[journal::Group], QStringLiteral("Corn"));
  r[journal::Entity] = QStringLiteral(" ");
  JournalLineCheck(books(), r);
  EXPECT_EQ(r[journal::Account], QStringLiteral(" "));
  EXPECT_EQ(r[journal::Group], QStringLiteral(" "));
}

class JournalGroupTest : public LedgerBooks {
 protected:
  QString add(const char* group, const char* unit) {
    return NewJournalGroup(
        books(), QStringLiteral("Farm"), QStringLiteral("Grain Sales"), QString::fromUtf8(group),
        [unit](const QString&, const QString&) { return QString::fromUtf8(unit); }, prompts.fn());
  }
  PromptRecorder prompts;
};

TEST_F(JournalGroupTest, NewGroupIsAddedForTheLinesAccountOnly) {
  EXPECT_EQ(add("Corn", "Bu"), QStringLiteral("Corn"));
  EXPECT_EQ(count("SELECT * FROM [Group] WHERE [Group] = 'Corn'"), 1);
  EXPECT_EQ(value("SELECT Unit FROM [Group] WHERE Entity = 'Farm' AND Account = 'Grain Sales' AND "
                  "[Group] = 'Corn'")
                .toString(),
            "Bu");
  EXPECT_EQ(add("Wheat", ""), QStringLiteral("Wheat"));
  EXPECT_EQ(value("SELECT Unit FROM [Group] WHERE [Group] = 'Wheat'").toString(), " ");
  // The same spelling: nothing is asked or written.
  EXPECT_EQ(add("Corn", "Tons"), QStringLiteral("Corn"));
  EXPECT_TRUE(prompts.shown.empty());
  EXPECT_EQ(count("SELECT * FROM [Group] WHERE [Group] = 'Corn'"), 1);
}

TEST_F(JournalGroupTest, RespellingAsksAndChangesEveryRowTogether) {
  add("Corn", "Bu");
  books().execute(
      "INSERT INTO Details ([Transaction], Entity, Account, [Group]) VALUES (5, "
      "'Farm', 'Grain Sales', 'Corn')");
  books().execute(
      "INSERT INTO Records ([Transaction], Line, Entity, Account, [Group]) VALUES (5, "
      "1, 'Farm', 'Grain Sales', 'Corn')");
  books().execute(
      "INSERT INTO Records ([Transaction], Line, Entity, Account, [Group]) VALUES (5, "
      "2, 'Farm', 'Feed', 'Corn')");
  prompts.answers = {qv::forms::Answer::No};
  EXPECT_EQ(add("corn", ""), QStringLiteral("Corn"));
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(prompts.shown[0].title,
            QStringLiteral("Do you want to change the spelling of this group?"));
  EXPECT_EQ(prompts.shown[0].defaultButton, qv::forms::DefaultButton::Second);
  prompts.answers = {qv::forms::Answer::Yes};
  EXPECT_EQ(add("corn", ""), QStringLiteral("corn"));
  auto exact = [&](const char* sql) {
    return QString::fromStdString(value(sql).toString()) == QStringLiteral("corn");
  };
  EXPECT_TRUE(exact("SELECT [Group] FROM [Group] WHERE Account = 'Grain Sales'"));
  EXPECT_TRUE(exact("SELECT [Group] FROM Details WHERE [Transaction] = 5"));
  EXPECT_TRUE(exact("SELECT [Group] FROM Records WHERE Line = 1"));
  // Another account's group of the same name keeps its spelling.
  EXPECT_EQ(value("SELECT [Group] FROM Records WHERE Line = 2").toString(), "Corn");
}

TEST_F(JournalGroupTest, LettersBeyondAsciiMatchTheirOtherCase) {
  add("Café", "Bu");
  prompts.answers = {qv::forms::Answer::Yes};
  EXPECT_EQ(add("CAFÉ", ""), QStringLiteral("CAFÉ"));
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(count("SELECT * FROM [Group] WHERE Account = 'Grain Sales'"), 1);
}

TEST_F(JournalTest, AnEntryItsEditAndItsDeleteLandWholeOrNotAtAll) {
  const JournalEntry e = entry({{1, row("Farm", "Feed", "100.00", "D", "5.00")},
                                {2, row("Farm", "Grain Sales", "100.00", "C", "2.00")}});
  long number = 0;
  EXPECT_GT(qv::test::runFaultLoop({&books()},
                                   [&] {
                                     const JournalSaveResult r = SaveJournalEntry(books(), e, true);
                                     ASSERT_EQ(r.Outcome, JournalSaveOutcome::Saved);
                                     number = r.Transaction;
                                   }),
            3);
  ASSERT_GT(number, 0);
  JournalEntry edited = entry({{1, row("Farm", "Feed", "40.00", "D", "1.00")},
                               {2, row("Farm", "Grain Sales", "40.00", "C", "1.00")}});
  edited.Transaction = number;
  EXPECT_GT(qv::test::runFaultLoop({&books()},
                                   [&] {
                                     ASSERT_EQ(SaveJournalEntry(books(), edited, false).Outcome,
                                               JournalSaveOutcome::Saved);
                                   }),
            3);
  EXPECT_GT(qv::test::runFaultLoop({&books()}, [&] { DeleteJournalEntry(books(), number); }), 1);
  EXPECT_FALSE(LoadJournalEntry(books(), number).has_value());
}

}  // namespace
}  // namespace qv::ledger::test
