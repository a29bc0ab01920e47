// The save of a transaction: its refusals, the rows it writes on every tab, the companion lines
// it adds, the deposit marks an edit keeps, and a save that fails midway keeping nothing.

#include <gtest/gtest.h>

#include <stdexcept>

#include "LedgerBooks.h"
#include "ledger/LedgerBalance.h"
#include "ledger/TransactionSave.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

namespace qv::ledger::test {
namespace {

using qv::basic::Date;
using qv::db::Value;
using qv::forms::Answer;

class TransactionSave : public LedgerBooks {
 protected:
  SaveRequest request(Tab tab, long number, const char* amount, DistributionLines lines,
                      const char* group = "Checking") {
    SaveRequest r;
    r.Tab = tab;
    r.Mode = SaveMode::Add;
    r.Header.Transaction = number;
    r.Header.Type = TransactionTypeForTab(tab, false, false);
    r.Header.Date = Date{2024, 3, 4};
    r.Header.Reference = QStringLiteral("1001");
    r.Header.Name = QStringLiteral("Co-op");
    r.Header.Amount = QString::fromLatin1(amount);
    r.Header.Entity = QStringLiteral("Cash");
    r.Header.Account = QStringLiteral("Cash");
    r.Header.Enterprise = QStringLiteral(" ");
    r.Header.Group = QString::fromLatin1(group);
    if (tab == Tab::CreditOnAccount || tab == Tab::ChargeIt) {
      r.Header.Entity = QStringLiteral("Liabilities");
      r.Header.Account = QStringLiteral("Principle Payable - ST");
      r.Header.Group = QString::fromLatin1(group);
    }
    r.Lines = std::move(lines);
    r.Lines.push_back(DistributionLine{});  // the grid's empty row below the lines
    r.BusinessYearBegin = Date{2024, 1, 1};
    r.BusinessYearEnd = Date{2024, 12, 31};
    r.Prompt = prompts.fn();
    return r;
  }

  long records(long transaction) {
    return count("SELECT * FROM Records WHERE [Transaction] = ?", {Value(transaction)});
  }
  long headers(long transaction) {
    return count("SELECT * FROM Details WHERE [Transaction] = ?", {Value(transaction)});
  }
  qv::db::Value detail(const char* field, long transaction) {
    return value(std::string("SELECT [") + field + "] FROM Details WHERE [Transaction] = ?",
                 {Value(transaction)});
  }
  qv::db::Value record(const char* field, long transaction, int line) {
    return value(
        std::string("SELECT [") + field + "] FROM Records WHERE [Transaction] = ? AND Line = ?",
        {Value(transaction), Value(line)});
  }

  PromptRecorder prompts;
};

TEST_F(TransactionSave, ReceiptIntoCashWithTwoIncomeLines) {
  SaveRequest r = request(Tab::Receipts, 1, "250.00",
                          {gridLine("Farm", "Grain Sales", "100"),
                           gridLine("Farm", "Grain Sales", "150", "", "", " ", "Wheat")},
                          "Undistributed Cash");
  const SaveResult s = SaveTransaction(books(), r);
  ASSERT_EQ(s.Outcome, SaveOutcome::Saved);
  EXPECT_EQ(detail("DRorCR", 1).toString(), "DB");
  EXPECT_EQ(detail("Indicator", 1).toString(), "DB");
  EXPECT_EQ(detail("Adjustment", 1).toDouble(), 250);
  ASSERT_EQ(records(1), 2);  // the empty grid row is not stored
  EXPECT_EQ(record("DBorCR", 1, 1).toString(), "CR");
  EXPECT_EQ(record("AmountAdjustment", 1, 1).toDouble(), 100);
  EXPECT_EQ(record("AmountAdjustment", 1, 2).toDouble(), 150);
  EXPECT_EQ(LedgerGroupBalance(books(), QStringLiteral("Cash"), QStringLiteral("Cash"),
                               QStringLiteral(" "), QStringLiteral("Undistributed Cash")),
            QStringLiteral("250.00"));
  EXPECT_EQ(LedgerGroupBalance(books(), QStringLiteral("Farm"), QStringLiteral("Grain Sales"),
                               QStringLiteral(" "), QStringLiteral("Wheat")),
            QStringLiteral("150.00"));
  EXPECT_TRUE(prompts.shown.empty());
}

// Every tab: the header's sides and marks and the side of its line.
TEST_F(TransactionSave, HeaderAndLineOfEveryTab) {
  const struct {
    Tab tab;
    const char* amount;
    const char* entity;
    const char* account;
    const char* lineAmount;
    const char* indicator;  // "" = Null (not set on the tab)
    const char* drOrCr;
    double adjustment;
    bool reconciled, deposited;
    const char* lineSide;
    double lineAdjustment;
  } cases[] = {
      {Tab::Receipts, "100.00", "Farm", "Grain Sales", "100", "DB", "DB", 100, true, false, "CR",
       100},
      {Tab::Receipts, "-100.00", "Farm", "Grain Sales", "-100", "DB", "CR", -100, true, false, "DB",
       -100},
      {Tab::Purchases, "100.00", "Farm", "Feed", "100", "DB", "CR", -100, false, true, "DB", 100},
      {Tab::Purchases, "-100.00", "Farm", "Feed", "-100", "DB", "DB", 100, false, true, "CR", -100},
      {Tab::CreditOnAccount, "80.00", "Farm", "Feed", "80", "CR", "DB", -80, true, true, "CR", -80},
      {Tab::ChargeIt, "80.00", "Farm", "Feed", "80", "CR", "CR", 80, true, true, "DB", 80},
      {Tab::InventoryAdjustments, "0.00", "Farm", "Market Livestock", "0", "", "", 0, true, true,
       "DB", 0},
      {Tab::Depreciation, "0.00", "Farm", "Feed", "0", "", "", 0, true, true, "DB", 0},
      {Tab::Barter, "0.00", "Farm", "Feed", "0", "", "", 0, true, true, "DB", 0},
  };
  long number = 0;
  for (const auto& c : cases) {
    ++number;
    SCOPED_TRACE(testing::Message() << "tab " << tabIndex(c.tab) << " amount " << c.amount);
    DistributionLines lines{gridLine(c.entity, c.account, c.lineAmount, "2")};
    if (c.tab >= Tab::InventoryAdjustments) {
      // The header carries nothing: the lines carry the whole transaction.
      lines = {gridLine(c.entity, c.account, "40", "2"),
               gridLine("Assets", "Inventory Adjustments", "-40")};
    }
    SaveRequest r = request(c.tab, number, c.amount, lines);
    const SaveResult s = SaveTransaction(books(), r);
    ASSERT_EQ(s.Outcome, SaveOutcome::Saved);
    EXPECT_EQ(detail("Indicator", number).toString(), c.indicator);
    EXPECT_EQ(detail("DRorCR", number).toString(), c.drOrCr);
    EXPECT_EQ(detail("Adjustment", number).toDouble(), c.adjustment);
    EXPECT_EQ(detail("Reconciled", number).toBool(), c.reconciled);
    EXPECT_EQ(detail("Deposited", number).toBool(), c.deposited);
    EXPECT_EQ(detail("Type", number).toString(),
              TransactionTypeForTab(c.tab, false, false).toStdString());
    EXPECT_EQ(detail("RecDate", number).isNull(), c.tab != Tab::Barter);
    if (c.tab < Tab::InventoryAdjustments) {
      EXPECT_EQ(record("DBorCR", number, 1).toString(), c.lineSide);
      EXPECT_EQ(record("AmountAdjustment", number, 1).toDouble(), c.lineAdjustment);
    } else {
      EXPECT_EQ(record("DBorCR", number, 1).toString(), "DB");
      EXPECT_EQ(record("DBorCR", number, 2).toString(), "CR");
      EXPECT_EQ(record("UnitAdjustment", number, 1).toDouble(), 2);
    }
  }
  EXPECT_EQ(detail("RecDate", 9).toString(), "2024-03-04");
}

TEST_F(TransactionSave, InventoryAdjustmentOfALiability) {
  SaveRequest r = request(Tab::InventoryAdjustments, 1, "0.00",
                          {gridLine("Liabilities", "Principle Payable - ST", "100"),
                           gridLine("Farm", "Market Livestock", "-100")});
  ASSERT_EQ(SaveTransaction(books(), r).Outcome, SaveOutcome::Saved);
  EXPECT_EQ(record("DBorCR", 1, 1).toString(), "CR");
  EXPECT_EQ(record("AmountAdjustment", 1, 1).toDouble(), 100);
  EXPECT_EQ(record("DBorCR", 1, 2).toString(), "CR");  // "DB" flipped by the negative amount
  EXPECT_EQ(record("AmountAdjustment", 1, 2).toDouble(), -100);
}

TEST_F(TransactionSave, RefusalsWriteNothing) {
  const struct {
    Tab tab;
    const char* group;
    const char* amount;
    const char* line;
    SaveOutcome outcome;
    const char* message;
  } cases[] = {
      {Tab::Purchases, " ", "10.00", "10", SaveOutcome::NoGroup,
       "You must select a Cash Account for the purchase before you can update."},
      {Tab::ChargeIt, "", "10.00", "10", SaveOutcome::NoGroup,
       "You must select a Liability Account for the purchase before you can update."},
      {Tab::CreditOnAccount, "", "10.00", "10", SaveOutcome::NoGroup,
       "You must select a Liability Account for the purchase before you can update."},
      {Tab::Purchases, "Checking", "100.00", "90", SaveOutcome::NotInBalance,
       "You must be in balance before you save."},
  };
  for (const auto& c : cases) {
    prompts.shown.clear();
    SaveRequest r = request(c.tab, 1, c.amount, {gridLine("Farm", "Feed", c.line)}, c.group);
    const SaveResult s = SaveTransaction(books(), r);
    EXPECT_EQ(s.Outcome, c.outcome);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, QString::fromLatin1(c.message));
    EXPECT_EQ(prompts.shown[0].buttons, qv::forms::Buttons::Ok);
    EXPECT_EQ(headers(1), 0);
    EXPECT_EQ(records(1), 0);
  }
  // Receipts need no group.
  SaveRequest r = request(Tab::Receipts, 1, "10.00", {gridLine("Farm", "Grain Sales", "10")}, "");
  EXPECT_EQ(SaveTransaction(books(), r).Outcome, SaveOutcome::Saved);
}

TEST_F(TransactionSave, NotInBalanceShowsToBalanceAndDropsEmptyLines) {
  SaveRequest r = request(
      Tab::Purchases, 1, "100.00",
      {gridLine("Farm", "Feed", "60"), gridLine("Farm", "", "5"), gridLine("Farm", "Feed", "30")});
  const SaveResult s = SaveTransaction(books(), r);
  EXPECT_EQ(s.Outcome, SaveOutcome::NotInBalance);
  EXPECT_EQ(s.ToBalance, QStringLiteral("10.00"));
  ASSERT_EQ(s.Lines.size(), 2u);
  EXPECT_EQ(s.Lines[1].Amount, QStringLiteral("30"));
}

TEST_F(TransactionSave, BusinessYearQuestions) {
  const struct {
    Date date;
    bool payroll, capital;
    std::vector<Answer> answers;
    SaveOutcome outcome;
    const char* question;  // "" = none asked
  } cases[] = {
      {Date{2024, 1, 1}, false, false, {}, SaveOutcome::Saved, ""},
      {Date{2024, 12, 31}, false, false, {}, SaveOutcome::Saved, ""},
      {Date{2025, 1, 1},
       false,
       false,
       {Answer::No},
       SaveOutcome::OutsideBusinessYear,
       "The Date you have entered is after 12, 31, 2024\rDo you want to save this transaction ?"},
      {Date{2023, 12, 31},
       false,
       false,
       {Answer::No},
       SaveOutcome::OutsideBusinessYear,
       "The Date you have entered is before 01, 01, 2024\rDo you want to save this transaction ?"},
      {Date{2023, 12, 31},
       false,
       false,
       {Answer::Yes},
       SaveOutcome::Saved,
       "The Date you have entered is before 01, 01, 2024\rDo you want to save this transaction ?"},
      {Date{2025, 1, 1}, true, false, {}, SaveOutcome::Saved, ""},
      {Date{2025, 1, 1}, false, true, {}, SaveOutcome::Saved, ""},
  };
  long number = 0;
  for (const auto& c : cases) {
    ++number;
    prompts.shown.clear();
    prompts.answers.assign(c.answers.begin(), c.answers.end());
    SaveRequest r = request(Tab::Purchases, number, "10.00", {gridLine("Farm", "Feed", "10")});
    r.Header.Date = c.date;
    r.PayrollMode = c.payroll;
    r.CapitalMode = c.capital;
    EXPECT_EQ(SaveTransaction(books(), r).Outcome, c.outcome) << number;
    EXPECT_EQ(headers(number), c.outcome == SaveOutcome::Saved ? 1 : 0);
    if (*c.question) {
      ASSERT_EQ(prompts.shown.size(), 1u);
      EXPECT_EQ(prompts.shown[0].text, QString::fromLatin1(c.question));
      EXPECT_EQ(prompts.shown[0].title, QStringLiteral("Date is outside current business year!"));
      EXPECT_EQ(prompts.shown[0].defaultButton, qv::forms::DefaultButton::Second);
      EXPECT_EQ(prompts.shown[0].buttons, qv::forms::Buttons::YesNo);
      EXPECT_EQ(prompts.shown[0].icon, qv::forms::Icon::Critical);
    } else {
      EXPECT_TRUE(prompts.shown.empty()) << number;
    }
  }
}

TEST_F(TransactionSave, CompanionLinesAreStoredHiddenAndRebuiltOnEveryEdit) {
  SaveRequest r =
      request(Tab::Purchases, 1, "1000.00",
              {gridLine("Farm", "Cap Pur Breeding Livestock", "1000", "10", "9000", " ", "Cows"),
               gridLine("Farm", "Feed", "0", "1")});
  r.Lines[1].Amount = QStringLiteral("0");
  const SaveResult s = SaveTransaction(books(), r);
  ASSERT_EQ(s.Outcome, SaveOutcome::Saved);
  EXPECT_EQ(s.FirstCompanionRow, 3);
  ASSERT_EQ(records(1), 4);
  const struct {
    int line;
    const char* account;
    bool shown;
    double amountAdj;
  } expected[] = {{1, "Cap Pur Breeding Livestock", true, 1000},
                  {2, "Feed", true, 0},
                  {3, "Purchased Breeding Livestock", false, 1000},
                  {4, "Asset Adjustments", false, -1000}};
  for (const auto& e : expected) {
    EXPECT_EQ(record("Account", 1, e.line).toString(), e.account);
    EXPECT_EQ(record("ShowMe", 1, e.line).toBool(), e.shown);
    EXPECT_EQ(record("AmountAdjustment", 1, e.line).toDouble(), e.amountAdj);
    EXPECT_EQ(record("Group", 1, e.line).toString(), e.line == 2 ? " " : "Cows");
  }
  EXPECT_EQ(record("Comment", 1, 3).toString(), " ");
  EXPECT_EQ(record("Percent", 1, 4).toDouble(), 0);
  EXPECT_FALSE(record("Balance", 1, 4).toBool());

  // The edit loads only the shown lines and saves them again: four lines, not six.
  SaveRequest edit =
      request(Tab::Purchases, 1, "1000.00",
              {gridLine("Farm", "Cap Pur Breeding Livestock", "1000", "10", "9000", " ", "Cows"),
               gridLine("Farm", "Feed", "0", "1")});
  edit.Mode = SaveMode::Edit;
  ASSERT_EQ(SaveTransaction(books(), edit).Outcome, SaveOutcome::Saved);
  EXPECT_EQ(records(1), 4);
  EXPECT_EQ(value("SELECT Max(Line) FROM Records WHERE [Transaction] = 1").toInt(), 4);
  EXPECT_EQ(LedgerGroupBalance(books(), QStringLiteral("Farm"),
                               QStringLiteral("Purchased Breeding Livestock"), QStringLiteral(" "),
                               QStringLiteral("Cows")),
            QStringLiteral("1000.00"));
}

TEST_F(TransactionSave, AFailureMidwayKeepsNothingOfAnAdd) {
  // The second line's comment is longer than its field: the row cannot be written.
  SaveRequest r = request(Tab::Purchases, 1, "1000.00",
                          {gridLine("Farm", "Cap Pur Breeding Livestock", "900", "10"),
                           gridLine("Farm", "Feed", "100")});
  r.Lines[1].Comment = QStringLiteral("longer than ten");
  bool printed = false;
  r.PrintCheck = [&](const TransactionHeader&, const DistributionLines&) { printed = true; };
  try {
    SaveTransaction(books(), r);
    FAIL() << "the save should fail";
  } catch (const qv::db::DbError& e) {
    EXPECT_EQ(e.number(), qv::db::err::FieldTooSmall);
  }
  EXPECT_FALSE(printed);  // no check for a transaction that was not saved
  EXPECT_EQ(headers(1), 0);
  EXPECT_EQ(records(1), 0);
  EXPECT_EQ(count("SELECT * FROM Records"), 0);
  EXPECT_FALSE(books().inTransaction());
}

TEST_F(TransactionSave, AFailureMidwayKeepsTheEditedTransactionAsItWas) {
  SaveRequest r = request(Tab::Purchases, 1, "100.00",
                          {gridLine("Farm", "Feed", "60"), gridLine("Farm", "Feed", "40")});
  ASSERT_EQ(SaveTransaction(books(), r).Outcome, SaveOutcome::Saved);
  SaveRequest edit = request(Tab::Purchases, 1, "300.00",
                             {gridLine("Farm", "Feed", "100"), gridLine("Farm", "Feed", "200")});
  edit.Mode = SaveMode::Edit;
  edit.Header.CSZ = QStringLiteral("Springfield");
  edit.Header.Name = QString(51, QLatin1Char('N'));  // longer than the payee field
  EXPECT_THROW(SaveTransaction(books(), edit), qv::db::DbError);
  EXPECT_EQ(records(1), 2);
  EXPECT_EQ(record("Amount", 1, 1).toDouble(), 60);
  EXPECT_EQ(record("Amount", 1, 2).toDouble(), 40);
  EXPECT_EQ(detail("Amount", 1).toDouble(), 100);
  EXPECT_EQ(detail("Name", 1).toString(), "Co-op");
}

TEST_F(TransactionSave, AFailedCheckPrintKeepsNothing) {
  SaveRequest r = request(Tab::Purchases, 1, "100.00",
                          {gridLine("Farm", "Cap Pur Breeding Livestock", "100", "1")});
  DistributionLines printedLines;
  r.PrintCheck = [&](const TransactionHeader& h, const DistributionLines& lines) {
    EXPECT_EQ(h.Side.DRorCR, QStringLiteral("CR"));
    printedLines = lines;
    throw std::runtime_error("printer out of paper");
  };
  EXPECT_THROW(SaveTransaction(books(), r), std::runtime_error);
  ASSERT_EQ(printedLines.size(), 3u);  // the stub lists the companion lines too
  EXPECT_EQ(printedLines[1].Account, QStringLiteral("Purchased Breeding Livestock"));
  EXPECT_EQ(headers(1), 0);
  EXPECT_EQ(records(1), 0);
}

TEST_F(TransactionSave, ChecksPrintOnPurchasesAndChargeItOnly) {
  int printed = 0;
  const Tab tabsUsed[] = {Tab::Receipts, Tab::Purchases, Tab::CreditOnAccount, Tab::ChargeIt};
  long number = 0;
  for (Tab tab : tabsUsed) {
    SaveRequest r = request(tab, ++number, "10.00", {gridLine("Farm", "Feed", "10")});
    r.PrintCheck = [&](const TransactionHeader&, const DistributionLines&) { ++printed; };
    ASSERT_EQ(SaveTransaction(books(), r).Outcome, SaveOutcome::Saved);
  }
  EXPECT_EQ(printed, 2);
}

TEST_F(TransactionSave, AnAddOnPurchasesGivesTheCheckNumber) {
  SaveRequest r = request(Tab::Purchases, 1, "10.00", {gridLine("Farm", "Feed", "10")});
  r.Header.Reference = QStringLiteral("2045 rent");
  const SaveResult s = SaveTransaction(books(), r);
  ASSERT_TRUE(s.LastCheckNumber.has_value());
  EXPECT_EQ(*s.LastCheckNumber, 2045);
}

TEST_F(TransactionSave, ALineOnAnAccountMissingFromTheChartIsRefused) {
  SaveRequest r = request(Tab::Purchases, 1, "10.00", {gridLine("Farm", " ", "10")});
  const SaveResult s = SaveTransaction(books(), r);
  EXPECT_EQ(s.Outcome, SaveOutcome::UnknownAccount);
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(prompts.shown[0].text,
            QStringLiteral("The account   of entity Farm is not in the chart of accounts.\r"
                           "Nothing was saved."));
  EXPECT_EQ(headers(1), 0);
  // A rule whose offset account the chart lacks: refused after the rollback.
  addRule("Farm", "Feed", "Market Livestock", 1, false, false, " ", "Nowhere", "Nowhere");
  prompts.shown.clear();
  SaveRequest ruled = request(Tab::Purchases, 2, "10.00", {gridLine("Farm", "Feed", "10")});
  EXPECT_EQ(SaveTransaction(books(), ruled).Outcome, SaveOutcome::UnknownAccount);
  EXPECT_EQ(headers(2), 0);
  EXPECT_EQ(count("SELECT * FROM Records"), 0);
}

TEST_F(TransactionSave, AnAllEmptyGridSavesAHeaderWithoutLines) {
  SaveRequest r = request(Tab::Receipts, 1, "0.00", {gridLine("", "", "")});
  const SaveResult s = SaveTransaction(books(), r);
  ASSERT_EQ(s.Outcome, SaveOutcome::Saved);
  EXPECT_EQ(s.Lines.size(), 1u);  // the grid keeps one line row
  EXPECT_EQ(headers(1), 1);
  EXPECT_EQ(records(1), 0);
}

TEST_F(TransactionSave, AnEmptyEnterpriseOrGroupIsStoredAsOneBlank) {
  // A line added below the first reaches the writer with empty cells; a header may too.
  SaveRequest r = request(Tab::Receipts, 1, "250.00",
                          {gridLine("Farm", "Grain Sales", "100"),
                           gridLine("Farm", "Grain Sales", "150", "", "", "", ""),
                           gridLine("Farm", "Grain Sales", "0", "2", "", "  ", "  ")},
                          "");
  r.Header.Enterprise = QString();
  ASSERT_EQ(SaveTransaction(books(), r).Outcome, SaveOutcome::Saved);
  EXPECT_EQ(detail("Enterprise", 1), Value(" "));
  EXPECT_EQ(detail("Group", 1), Value(" "));
  for (int line = 1; line <= 3; ++line) {
    EXPECT_EQ(record("Enterprise", 1, line), Value(" ")) << line;
    EXPECT_EQ(record("Group", 1, line), Value(" ")) << line;
  }
  // One key: the two lines sum together.
  EXPECT_EQ(LedgerGroupBalance(books(), QStringLiteral("Farm"), QStringLiteral("Grain Sales"),
                               QStringLiteral(" "), QStringLiteral(" ")),
            QStringLiteral("250.00"));
  // An edit writes the same form.
  SaveRequest edit = r;
  edit.Mode = SaveMode::Edit;
  edit.Header.Group = QStringLiteral("");
  ASSERT_EQ(SaveTransaction(books(), edit).Outcome, SaveOutcome::Saved);
  EXPECT_EQ(detail("Group", 1), Value(" "));
  EXPECT_EQ(count("SELECT * FROM Records WHERE Enterprise = '' OR [Group] = ''"), 0);
}

TEST_F(TransactionSave, AddressLinesMoveUp) {
  const struct {
    const char *a1, *a2, *csz;
    const char *e1, *e2, *ecsz;
  } cases[] = {
      {"", "12 Main St", "Springfield", "12 Main St", "Springfield", " "},
      {" ", " ", "Town", "Town", " ", " "},
      {"Box 1", "", "Town", "Box 1", "Town", " "},
      {"Box 1", "Lane 2", "Town", "Box 1", "Lane 2", "Town"},
      {"", "", "", " ", " ", " "},
      {"", "", "A city line of thirty-five chars", "A city line of thirty-five cha", " ", " "},
  };
  for (const auto& c : cases) {
    TransactionHeader h;
    h.Address1 = QString::fromLatin1(c.a1);
    h.Address2 = QString::fromLatin1(c.a2);
    h.CSZ = QString::fromLatin1(c.csz);
    CleanAddressLines(h);
    EXPECT_EQ(h.Address1, QString::fromLatin1(c.e1));
    EXPECT_EQ(h.Address2, QString::fromLatin1(c.e2));
    EXPECT_EQ(h.CSZ, QString::fromLatin1(c.ecsz));
  }
}

// A check whose cash line went into a deposit: the edit keeps the line's mark and the deposit
// item follows the line to its new number.
TEST_F(TransactionSave, EditOfADepositedCheckKeepsItsDepositMarks) {
  SaveRequest r = request(Tab::Purchases, 5, "100.00",
                          {gridLine("Farm", "Feed", "150"),
                           gridLine("Cash", "Cash", "-50", "", "", " ", "Undistributed Cash")});
  ASSERT_EQ(SaveTransaction(books(), r).Outcome, SaveOutcome::Saved);
  EXPECT_FALSE(record("Deposited", 5, 2).toBool());
  // The bank deposit takes the cash line.
  books().execute("UPDATE Records SET Deposited = True WHERE [Transaction] = 5 AND Line = 2");
  books().execute(
      "INSERT INTO DepositMain ([Transaction], [Date], [Group], Reference) VALUES "
      "(9, #3/5/2024#, 'Checking', 'Dep 12')");
  books().execute(
      "INSERT INTO DepositSecondary ([Transaction], Line, Name, TransactionChanged, "
      "LineChanged) VALUES (9, 1, 'Co-op', 5, 2)");

  SaveRequest edit = request(Tab::Purchases, 5, "100.00",
                             {gridLine("Farm", "Feed", "120"), gridLine("Farm", "Feed", "30"),
                              gridLine("Cash", "Cash", "-50", "", "", " ", "Undistributed Cash")});
  edit.Mode = SaveMode::Edit;
  edit.Edit = ReadEditFlags(books(), 5, Tab::Purchases);
  ASSERT_TRUE(edit.Edit.EditDeposited);
  edit.Header.Name = QStringLiteral("Farm Supply");
  ASSERT_EQ(SaveTransaction(books(), edit).Outcome, SaveOutcome::Saved);
  ASSERT_EQ(records(5), 3);
  EXPECT_EQ(record("Entity", 5, 3).toString(), "Cash");
  EXPECT_TRUE(record("Deposited", 5, 3).toBool());
  EXPECT_TRUE(record("Deposited", 5, 1).toBool());
  EXPECT_EQ(value("SELECT LineChanged FROM DepositSecondary WHERE TransactionChanged = 5").toInt(),
            3);
  EXPECT_EQ(value("SELECT Name FROM DepositSecondary WHERE TransactionChanged = 5").toString(),
            "Farm Supply");
  EXPECT_TRUE(detail("Deposited", 5).toBool());
  EXPECT_FALSE(detail("Reconciled", 5).toBool());

  // The same edit without the deposit flag writes the cash line as new.
  SaveRequest plain = edit;
  plain.Edit = EditFlags{};
  ASSERT_EQ(SaveTransaction(books(), plain).Outcome, SaveOutcome::Saved);
  EXPECT_FALSE(record("Deposited", 5, 3).toBool());
}

TEST_F(TransactionSave, EditOfADepositedReceiptRenamesItsDepositItems) {
  SaveRequest r = request(Tab::Receipts, 3, "80.00", {gridLine("Farm", "Grain Sales", "80")},
                          "Undistributed Cash");
  ASSERT_EQ(SaveTransaction(books(), r).Outcome, SaveOutcome::Saved);
  books().execute("UPDATE Details SET Deposited = True WHERE [Transaction] = 3");
  books().execute(
      "INSERT INTO DepositSecondary ([Transaction], Line, Name, TransactionChanged, "
      "LineChanged) VALUES (9, 1, 'Co-op', 3, 0)");
  SaveRequest edit = r;
  edit.Mode = SaveMode::Edit;
  edit.Edit = ReadEditFlags(books(), 3, Tab::Receipts);
  edit.Header.Name = QStringLiteral("Elevator's Co");
  ASSERT_EQ(SaveTransaction(books(), edit).Outcome, SaveOutcome::Saved);
  EXPECT_EQ(value("SELECT Name FROM DepositSecondary WHERE TransactionChanged = 3").toString(),
            "Elevator's Co");
  EXPECT_EQ(value("SELECT LineChanged FROM DepositSecondary WHERE TransactionChanged = 3").toInt(),
            0);
  EXPECT_TRUE(detail("Deposited", 3).toBool());  // an edit keeps the receipt's mark
  EXPECT_TRUE(detail("Reconciled", 3).toBool());
}

TEST_F(TransactionSave, EditOfAReconciledCheckRemindsOfTheReconciliation) {
  SaveRequest r = request(Tab::Purchases, 4, "10.00", {gridLine("Farm", "Feed", "10")});
  ASSERT_EQ(SaveTransaction(books(), r).Outcome, SaveOutcome::Saved);
  books().execute(
      "UPDATE Details SET Reconciled = True, RecDate = #3/31/2024# WHERE [Transaction] = 4");
  SaveRequest edit = r;
  edit.Mode = SaveMode::Edit;
  edit.Header.Amount = QStringLiteral("12.00");
  edit.Lines = {gridLine("Farm", "Feed", "12")};
  ASSERT_EQ(SaveTransaction(books(), edit).Outcome, SaveOutcome::Saved);
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(prompts.shown[0].text,
            QStringLiteral("This transaction has been reconciled for account Checking\ron "
                           "03/31/2024 Make sure the reconciliation is still correct"));
  EXPECT_TRUE(detail("Reconciled", 4).toBool());
  EXPECT_EQ(detail("RecDate", 4).toString(), "2024-03-31");
  EXPECT_EQ(detail("Adjustment", 4).toDouble(), -12);
}

TEST_F(TransactionSave, EditOfAMissingHeaderKeepsNothing) {
  SaveRequest edit = request(Tab::Purchases, 8, "10.00", {gridLine("Farm", "Feed", "10")});
  edit.Mode = SaveMode::Edit;
  EXPECT_THROW(SaveTransaction(books(), edit), qv::db::DbError);
  EXPECT_EQ(records(8), 0);
}

TEST_F(TransactionSave, LastTransactionNumberOfTheBooks) {
  EXPECT_EQ(ReadLastTransactionNumber(books()), 0);
  for (long n : {3L, 12L, 7L}) {
    SaveRequest r = request(Tab::Purchases, n, "1.00", {gridLine("Farm", "Feed", "1")});
    ASSERT_EQ(SaveTransaction(books(), r).Outcome, SaveOutcome::Saved);
  }
  EXPECT_EQ(ReadLastTransactionNumber(books()), 12);
  SaveRequest again = request(Tab::Purchases, 12, "1.00", {gridLine("Farm", "Feed", "1")});
  EXPECT_THROW(SaveTransaction(books(), again), qv::db::DbError);  // one header per number
  EXPECT_EQ(records(12), 1);
}

}  // namespace
}  // namespace qv::ledger::test
