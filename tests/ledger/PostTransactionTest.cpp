// Posting a transaction through the one rule every poster calls: the rows of each kind, the
// refusals with their messages, the number it takes, the locks of an edit and the delete.

#include "ledger/PostTransaction.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "LedgerBooks.h"
#include "ledger/CheckNumbers.h"
#include "ledger/PostingReads.h"
#include "ledger/TransactionDelete.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Recordset.h"
#include "shell/Module1.h"
#include "shell/TypedAmount.h"
#include "support/FaultLoop.h"

namespace qv::ledger::test {
namespace {

using qv::db::Value;
using qv::forms::Answer;

class PostTransactionTest : public LedgerBooks {
 protected:
  void SetUp() override {
    LedgerBooks::SetUp();
    addAccount("Liabilities", "Federal Withholding", "Liability", "CR");
    addAccount("Liabilities", "Visa", "Liability", "CR");
    context.Prompt = prompts.fn();
  }
  Posting purchase(const char* amount = "100", DistributionLines lines = {}) {
    Posting p;
    p.Tab = Tab::Purchases;
    p.Date = QStringLiteral("3/4/2024");
    p.Reference = QStringLiteral("1001");
    p.Name = QStringLiteral("Co-op");
    p.Amount = QString::fromLatin1(amount);
    p.Entity = QStringLiteral("Cash");
    p.Account = QStringLiteral("Cash");
    p.Enterprise = QStringLiteral(" ");
    p.Group = QStringLiteral("Checking");
    p.Lines = lines.empty() ? DistributionLines{gridLine("Farm", "Feed", amount)} : lines;
    return p;
  }
  PostingResult post(const Posting& p) {
    PostingResult r = PostTransaction(books(), p, context);
    if (r.Done && p.Mode == PostingMode::Add) context.LastTransactionNumber = r.Transaction;
    return r;
  }
  std::string header(long transaction, const char* field) {
    return value(std::string("SELECT ") + field + " FROM Details WHERE [Transaction] = ?",
                 {Value(transaction)})
        .toString();
  }
  std::string line(long transaction, int number, const char* field) {
    return value(std::string("SELECT ") + field +
                     " FROM Records WHERE [Transaction] = ? AND Line = ?",
                 {Value(transaction), Value(number)})
        .toString();
  }

  PromptRecorder prompts;
  PostingContext context;
};

// A program's figure shaped as a box shapes typed text reads as the formatting gives it, also
// where the text is returned without going through the formatting.
TEST(TypedFigures, EachTextReadsAsTheFormattingGivesIt) {
  // A figure beyond what an amount holds stays as it stands, for the posting to refuse, also
  // where the program wrote it with an exponent ("1E+15").
  auto tooLarge = [](const QString& t) {
    bool ok = false;
    const double v = t.trimmed().toDouble(&ok);
    return ok && !qv::basic::Money::fromDouble(v);
  };
  auto formatted = [&](const QString& t) {
    bool ok = false;
    t.trimmed().toDouble(&ok);
    if (ok && tooLarge(t)) return t;
    return ok ? QString::fromStdString(qv::basic::Format(qv::basic::Val(t.toStdString()), "#0.00"))
              : QStringLiteral("0.00");
  };
  auto header = [&](const QString& t) {
    if (tooLarge(t)) return t;
    return QString::fromStdString(qv::basic::Format(qv::shell::CentsOf(t), "#0.00 "));
  };
  std::vector<QString> texts;
  for (const char* t : {"0",
                        "5",
                        "-5",
                        "80",
                        "1234.5",
                        "123.45",
                        "-0.05",
                        "0.1",
                        "0.01",
                        "-0.5",
                        "10.10",
                        "999999999999.99",
                        "-999999999999.99",
                        "100000000000",
                        "1000000000000",
                        "1234567890123.45",
                        "1.005",
                        "2.675",
                        "0.125",
                        "12.345",
                        "-12.3",
                        "-0",
                        "-0.00",
                        "0.00",
                        "-0.0",
                        "007",
                        "00.5",
                        "1e3",
                        "1E+15",
                        " 5",
                        "5 ",
                        "abc",
                        "5.",
                        "+5",
                        ".5",
                        "-.5",
                        "1,5",
                        "--5",
                        "5-",
                        "0x10",
                        "12.3.4",
                        "\u0665"})
    texts.push_back(QString::fromUtf8(t));
  // The texts the program writes its figures in (CStr), over cents and over odd fractions.
  for (long long cents = -200000; cents <= 200000; cents += 37)
    texts.push_back(QString::fromStdString(qv::basic::CStr(static_cast<double>(cents) / 100)));
  for (double v : {0.1 + 0.2, 1.0 / 3, 2.0 / 3, 1e-7, 123456.785, 0.045, 1e11 + 0.01, -1e12 + 0.5})
    texts.push_back(QString::fromStdString(qv::basic::CStr(v)));
  for (const QString& t : texts) {
    SCOPED_TRACE(t.toStdString());
    EXPECT_EQ(TypedCellNumber(t), formatted(t));
    EXPECT_EQ(TypedHeaderAmount(t), header(t));
  }
}

TEST_F(PostTransactionTest, EachKindPostsItsTypeMarksAndSides) {
  struct Case {
    Tab tab;
    bool payroll, capital;
    const char* entity;
    const char* account;
    const char* type;
    const char* lineSide;
    bool reconciled, deposited;
  } cases[] = {
      {Tab::Receipts, false, false, "Farm", "Grain Sales", "Receipts", "CR", true, false},
      {Tab::Purchases, false, false, "Farm", "Feed", "Purchases", "DB", false, true},
      {Tab::CreditOnAccount, false, false, "Farm", "Feed", "Credit On Account", "CR", true, true},
      {Tab::ChargeIt, false, false, "Farm", "Feed", "Charge It", "DB", true, true},
      {Tab::InventoryAdjustments, false, false, "Farm", "Feed", "Inv", "DB", true, true},
      {Tab::Depreciation, false, false, "Farm", "Feed", "Depreciation", "DB", true, true},
      {Tab::Barter, false, false, "Farm", "Feed", "Barter", "DB", true, true},
      {Tab::Purchases, true, false, "Farm", "Feed", "Payroll", "DB", false, true},
      {Tab::Receipts, false, true, "Farm", "Grain Sales", "CapitalS", "CR", true, false},
      {Tab::Purchases, false, true, "Farm", "Feed", "CapitalP", "DB", false, true},
  };
  long expected = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    context.PayrollMode = c.payroll;
    context.CapitalMode = c.capital;
    Posting p = purchase("40", {gridLine(c.entity, c.account, "40")});
    p.Tab = c.tab;
    const PostingResult r = post(p);
    ASSERT_TRUE(r.Done) << r.Message.toStdString();
    EXPECT_EQ(r.Transaction, ++expected);
    EXPECT_TRUE(r.Message.isEmpty());
    EXPECT_EQ(header(r.Transaction, "Type"), c.type);
    EXPECT_EQ(
        value("SELECT Reconciled FROM Details WHERE [Transaction] = ?", {r.Transaction}).toBool(),
        c.reconciled);
    EXPECT_EQ(
        value("SELECT Deposited FROM Details WHERE [Transaction] = ?", {r.Transaction}).toBool(),
        c.deposited);
    EXPECT_EQ(line(r.Transaction, 1, "DBorCR"), c.lineSide);
    EXPECT_EQ(line(r.Transaction, 1, "Amount"), "40");
    EXPECT_EQ(count("SELECT * FROM Records WHERE [Transaction] = ?", {r.Transaction}), 1);
  }
  EXPECT_TRUE(prompts.shown.empty());
}

// A program's line names its side: one on the side opposite to the kind's posts negated, as a
// user types it, and the check is the lines' sum.
TEST_F(PostTransactionTest, AProgramsLinesPostOnTheSideTheyName) {
  Posting p = purchase("1250.00");
  p.Lines = {PostingLine("Farm", "Feed", " ", " ", qv::basic::Money::whole(1500), SideDB),
             PostingLine("Liabilities", "Federal Withholding", " ", " ",
                         qv::basic::Money::whole(250), SideCR)};
  const PostingResult r = post(p);
  ASSERT_TRUE(r.Done) << r.Message.toStdString();
  EXPECT_EQ(line(r.Transaction, 1, "DBorCR"), "DB");
  EXPECT_DOUBLE_EQ(value("SELECT AmountAdjustment FROM Records WHERE Line = 1").toDouble(), 1500);
  EXPECT_EQ(line(r.Transaction, 2, "DBorCR"), "CR");
  EXPECT_DOUBLE_EQ(value("SELECT Amount FROM Records WHERE Line = 2").toDouble(), -250);
  EXPECT_DOUBLE_EQ(value("SELECT AmountAdjustment FROM Records WHERE Line = 2").toDouble(), 250);
  EXPECT_DOUBLE_EQ(value("SELECT Adjustment FROM Details").toDouble(), -1250);
}

TEST_F(PostTransactionTest, RefusalsAreToldReturnedAndWriteNothing) {
  struct Case {
    const char* what;
    Posting posting;
    QString message;
  };
  Posting noNumber = purchase("abc");
  Posting zero = purchase("0", {gridLine("Farm", "Feed", "0")});
  Posting badDate = purchase();
  badDate.Date = QStringLiteral("13/45/2024");
  Posting unbalanced = purchase("100", {gridLine("Farm", "Feed", "90")});
  Posting noGroup = purchase();
  noGroup.Group = QStringLiteral(" ");
  Posting unknown = purchase("100", {gridLine("Farm", "Seed", "100")});
  Posting missing = purchase();
  missing.Mode = PostingMode::Edit;
  missing.Transaction = 7;
  const char* const huge = "99999999999999999999";
  Posting hugeAmount = purchase(huge);
  Posting hugeLine =
      purchase("100", {gridLine("Farm", "Feed", "100"), gridLine("Farm", "Feed", huge)});
  Posting hugeTyped = purchase(huge);
  hugeTyped.Typed = true;
  // The screen's cells keep what their rule refuses as typed: the posting names the cell.
  auto typed = [](Posting p) {
    p.Typed = true;
    return p;
  };
  Posting lettersAmount =
      typed(purchase("100", {gridLine("Farm", "Feed", "100"), gridLine("Farm", "Feed", "12abc")}));
  Posting lettersUnits = typed(purchase("100", {gridLine("Farm", "Feed", "100", "abc")}));
  Posting lettersWeights = typed(purchase("100", {gridLine("Farm", "Feed", "100", "", "NaN")}));
  Posting lettersPercent = typed(purchase());
  lettersPercent.Lines[0].Percent = QStringLiteral("x");
  const QString tooLarge = QStringLiteral(
      "The number you entered is too large to be kept to the cent.\rNothing was posted.");
  const Case cases[] = {
      {"no number", noNumber,
       QStringLiteral("The amount \"abc\" is not a number.\rNothing was posted.")},
      {"nothing", zero,
       QStringLiteral("The amount is 0.00 and no line carries units, weight or an amount.\r"
                      "Nothing was posted.")},
      {"date", badDate, QStringLiteral("You entered an invalid date.")},
      {"balance", unbalanced, QStringLiteral("You must be in balance before you save.")},
      {"group", noGroup,
       QStringLiteral("You must select a Cash Account for the purchase before you can update.")},
      {"account", unknown,
       UnknownLineAccount(QStringLiteral("Farm"), QStringLiteral("Seed")).message()},
      {"missing", missing,
       QStringLiteral("Transaction 7 is not in the books.\rNothing was posted.")},
      {"too large", hugeAmount, QStringLiteral("Amount: ") + tooLarge},
      {"too large a line", hugeLine, QStringLiteral("Line 2 Amount: ") + tooLarge},
      {"too large, typed", hugeTyped, QStringLiteral("Amount: ") + tooLarge},
      {"letters in a line's amount", lettersAmount,
       QStringLiteral("Line 2 Amount: \"12abc\" is not an amount.\rNothing was posted.")},
      {"letters in a line's units", lettersUnits,
       QStringLiteral("Line 1 Units: \"abc\" is not an amount.\rNothing was posted.")},
      {"letters in a line's weights", lettersWeights,
       QStringLiteral("Line 1 Weights: \"NaN\" is not an amount.\rNothing was posted.")},
      {"letters in a line's percent", lettersPercent,
       QStringLiteral("Line 1 % or Flat: \"x\" is not an amount.\rNothing was posted.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prompts.shown.clear();
    const PostingResult r = post(c.posting);
    EXPECT_FALSE(r.Done);
    EXPECT_EQ(r.Transaction, 0);
    EXPECT_EQ(r.Message, c.message);
    ASSERT_EQ(prompts.texts().size(), 1u);
    EXPECT_EQ(prompts.texts()[0], c.message);
    EXPECT_EQ(count("SELECT * FROM Details"), 0);
    EXPECT_EQ(count("SELECT * FROM Records"), 0);
  }
  // With no prompter the message is only returned.
  context.Prompt = {};
  EXPECT_EQ(post(noNumber).Message, cases[0].message);
  // A date outside the business year is refused when nobody can say Yes.
  context.BusinessYearBegin = qv::basic::Date{2025, 1, 1};
  const PostingResult outside = post(purchase());
  EXPECT_FALSE(outside.Done);
  EXPECT_FALSE(outside.Message.isEmpty());
  EXPECT_EQ(count("SELECT * FROM Details"), 0);
}

TEST_F(PostTransactionTest, ANumberTakenIsNeverReused) {
  EXPECT_EQ(post(purchase()).Transaction, 1);
  EXPECT_EQ(post(purchase()).Transaction, 2);
  // The counter was left behind (another window posted): the next free number is taken.
  context.LastTransactionNumber = 0;
  EXPECT_EQ(post(purchase()).Transaction, 3);
  // A number proposed and free is taken as it is.
  Posting proposed = purchase();
  proposed.Transaction = 10;
  EXPECT_EQ(post(proposed).Transaction, 10);
  proposed.Transaction = 2;
  EXPECT_EQ(post(proposed).Transaction, 11);
  EXPECT_EQ(count("SELECT * FROM Details"), 5);
}

// Two programs on one bank account. This program's user types check number 1013 from the
// checkbook over the proposal 1012; meanwhile the other program, a process of its own, gives its
// proposals 1012 and 1013 to checks of its own. The typed number is looked at inside the save's
// transaction: the user is asked before anything is stored; No (the default) stores nothing and
// gives the next free number, which the next save takes as a proposal; Yes stores the number
// as typed.
TEST_F(PostTransactionTest, ATypedCheckNumberAnotherProgramGaveMeanwhileIsAskedAbout) {
  Posting last = purchase();
  last.Reference = QStringLiteral("1011");
  ASSERT_TRUE(post(last).Done);
  Posting typed = purchase("40");
  typed.ProposedCheckNumber =
      CheckNumberProposal{CheckRun(books(), BankAccount(QStringLiteral("Checking"))).proposal()};
  ASSERT_EQ(typed.ProposedCheckNumber->Number, 1012);
  typed.Reference = QStringLiteral("1013");
  typed.AskOfTakenCheckNumber = true;

  const pid_t other = fork();
  if (other == 0) {
    int failed = 0;
    {
      auto db = qv::db::Database::open(path_);
      for (int i = 0; i < 2; ++i) {
        Posting p = purchase("10");
        p.Name = QStringLiteral("Other");
        const CheckNumberProposal proposed{
            CheckRun(*db, BankAccount(QStringLiteral("Checking"))).proposal()};
        p.Reference = QString::number(proposed.Number);
        p.ProposedCheckNumber = proposed;
        PostingContext c;
        c.LastTransactionNumber = ReadLastTransactionNumber(*db);
        if (!PostTransaction(*db, p, c).Done) ++failed;
      }
    }
    _exit(failed);
  }
  int status = 0;
  ASSERT_EQ(waitpid(other, &status, 0), other);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ASSERT_EQ(count("SELECT * FROM Details WHERE Name = 'Other' AND Reference IN ('1012', '1013')"),
            2);

  const long before = count("SELECT * FROM Details");
  PostingResult refused = post(typed);
  EXPECT_FALSE(refused.Done);
  EXPECT_EQ(refused.Save.Outcome, SaveOutcome::CheckNumberTaken);
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(prompts.shown[0].text,
            "Another check of Checking already carries number 1013.\r"
            "Store this check with the same number?");
  EXPECT_EQ(prompts.shown[0].buttons, qv::forms::Buttons::YesNo);
  EXPECT_EQ(prompts.shown[0].defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_EQ(count("SELECT * FROM Details"), before);  // nothing stored
  ASSERT_TRUE(refused.Save.NextCheckNumber);
  EXPECT_EQ(refused.Save.NextCheckNumber->Number, 1014);

  // The number given in its place is a proposal: left as it is, it is stored.
  Posting again = typed;
  again.Reference = QStringLiteral("1014");
  again.ProposedCheckNumber = refused.Save.NextCheckNumber;
  prompts.shown.clear();
  const PostingResult stored = post(again);
  ASSERT_TRUE(stored.Done);
  EXPECT_TRUE(prompts.texts().empty());
  EXPECT_EQ(header(stored.Transaction, "Reference"), "1014");

  // Answered Yes, the typed number is stored as typed.
  prompts.answers.push_back(Answer::Yes);
  const PostingResult kept = post(typed);
  ASSERT_TRUE(kept.Done);
  EXPECT_EQ(prompts.texts().size(), 1u);
  EXPECT_EQ(header(kept.Transaction, "Reference"), "1013");
}

// Only a number the user typed, another check of the account carries and the save would give
// again is asked about: a free number, a text that is no number, the edited check's own number,
// another account's check, a deposit slip and a program's posting are stored as they stand.
TEST_F(PostTransactionTest, ATypedCheckNumberIsAskedAboutOnlyWhenAnotherCheckCarriesIt) {
  Posting existing = purchase();
  existing.Reference = QStringLiteral("1011");
  const long check = post(existing).Transaction;
  Posting savings = purchase();
  savings.Group = QStringLiteral("Savings");
  savings.Reference = QStringLiteral("2000");
  ASSERT_TRUE(post(savings).Done);
  books().execute(
      "INSERT INTO Details ([Transaction], Type, [Date], Reference, Entity, Account, Enterprise, "
      "[Group]) VALUES (50, 'Banking', #3/4/2024#, '3000', 'Cash', 'Cash', ' ', 'Checking')");
  context.LastTransactionNumber = 50;
  const struct {
    const char* reference;
    bool ask;
    bool asked;
  } cases[] = {
      {"1500", true, false},  {"Void", true, false}, {"1011 seed", true, false},
      {"2000", true, false},  {"3000", true, false}, {" 1011 ", true, true},
      {"1011", false, false},  // a program's posting
  };
  for (const auto& c : cases) {
    prompts.shown.clear();
    Posting p = purchase();
    p.Reference = QString::fromLatin1(c.reference);
    p.AskOfTakenCheckNumber = c.ask;
    const PostingResult r = post(p);
    EXPECT_EQ(prompts.shown.size(), c.asked ? 1u : 0u) << c.reference;
    EXPECT_EQ(r.Done, !c.asked) << c.reference;
  }
  // An edit asks only when its number changes to another check's.
  Posting edit = purchase();
  edit.Mode = PostingMode::Edit;
  edit.Transaction = check;
  edit.Reference = QStringLiteral("1011");
  edit.AskOfTakenCheckNumber = true;
  prompts.shown.clear();
  EXPECT_TRUE(post(edit).Done);  // its own number, though checks 1011 were stored since
  EXPECT_TRUE(prompts.texts().empty());
  edit.Reference = QStringLiteral("1500");
  const PostingResult moved = post(edit);
  EXPECT_FALSE(moved.Done);
  EXPECT_EQ(prompts.texts(), std::vector<QString>{CheckNumberTypedQuestion(
                                 QStringLiteral("Checking"), QStringLiteral("1500"))});
  ASSERT_TRUE(moved.Save.NextCheckNumber);
  // One past the last check (the program's 1011), passed over the numbers in use.
  EXPECT_EQ(moved.Save.NextCheckNumber->Number, 1012);
  EXPECT_EQ(header(check, "Reference"), "1011");
}

// A check printed on Charge It is a check of the liability charged: its typed number is asked
// about when another check of that account and group carries it (not one of the bank, nor of
// another group), and a proposal another check took meanwhile is stored as the next free number.
// A charge that prints no check keeps its reference as it stands.
TEST_F(PostTransactionTest, AChargeItCheckIsNumberedOnTheLiabilityCharged) {
  auto charge = [&](const char* reference, const char* group = "Card") {
    Posting p = purchase();
    p.Tab = Tab::ChargeIt;
    p.Entity = QStringLiteral("Liabilities");
    p.Account = QStringLiteral("Visa");
    p.Group = QString::fromLatin1(group);
    p.Reference = QString::fromLatin1(reference);
    p.PrintCheck = true;
    p.AskOfTakenCheckNumber = true;
    return p;
  };
  ASSERT_TRUE(post(charge("501")).Done);
  Posting bank = purchase();
  bank.Reference = QStringLiteral("502");
  ASSERT_TRUE(post(bank).Done);
  ASSERT_TRUE(post(charge("503", "Other Card")).Done);
  const CheckRun card(books(), {"Liabilities", "Visa", "Card"});
  EXPECT_EQ(card.proposal(), 502);  // the bank's 502 and the other card's 503 are not its own
  prompts.shown.clear();
  EXPECT_FALSE(post(charge("501")).Done);  // asked, no answer: No
  EXPECT_EQ(prompts.texts(), std::vector<QString>{CheckNumberTypedQuestion(QStringLiteral("Card"),
                                                                           QStringLiteral("501"))});
  prompts.shown.clear();
  ASSERT_TRUE(post(charge("503")).Done);  // the other card's number: free on this one
  EXPECT_TRUE(prompts.texts().empty());
  Posting stale = charge("503");
  stale.ProposedCheckNumber = CheckNumberProposal{503};
  const PostingResult taken = post(stale);
  ASSERT_TRUE(taken.Done);
  EXPECT_EQ(header(taken.Transaction, "Reference"), "504");
  EXPECT_EQ(taken.Save.CheckNumberNotice,
            CheckNumberTakenMessage(QStringLiteral("Card"), "503", "504"));
  Posting noCheck = charge("501");
  noCheck.PrintCheck = false;
  noCheck.AskOfTakenCheckNumber = false;
  prompts.shown.clear();
  ASSERT_TRUE(post(noCheck).Done);
  EXPECT_TRUE(prompts.texts().empty());
}

// Numbers 4 to 9 are free but behind the newest transaction: a program whose counter stands
// there (another program posted 10 and 11 since) numbers its next one after the newest, so that
// every transaction saved after another program's check-number proposal is numbered above what
// that proposal saw. So does a number a caller proposes there.
TEST_F(PostTransactionTest, AFreeNumberBehindTheNewestTransactionIsNotGiven) {
  for (int i = 0; i < 3; ++i) post(purchase());
  Posting elsewhere = purchase();
  elsewhere.Transaction = 10;
  ASSERT_EQ(post(elsewhere).Transaction, 10);
  context.LastTransactionNumber = 3;
  const long newest = value("SELECT Max([Transaction]) FROM Details").toInt();
  const PostingResult next = post(purchase());
  EXPECT_EQ(next.Transaction, 11);
  EXPECT_GT(next.Transaction, newest);
  Posting behind = purchase();
  behind.Transaction = 5;
  EXPECT_EQ(post(behind).Transaction, 12);
  EXPECT_EQ(count("SELECT * FROM Details WHERE [Transaction] < 10"), 3);
}

TEST_F(PostTransactionTest, AnEditKeepsItsNumberAndWhatTheProgramDoesNotGive) {
  Posting p = purchase();
  p.CheckMemo = QStringLiteral("feed for May");
  ASSERT_TRUE(post(p).Done);
  Posting edit = purchase("60");
  edit.Mode = PostingMode::Edit;
  edit.Transaction = 1;
  const PostingResult r = post(edit);
  ASSERT_TRUE(r.Done);
  EXPECT_EQ(r.Transaction, 1);
  EXPECT_EQ(count("SELECT * FROM Details"), 1);
  EXPECT_EQ(header(1, "Amount"), "60");
  EXPECT_EQ(header(1, "CheckMemo"), "feed for May");
  EXPECT_EQ(line(1, 1, "Amount"), "60");
}

TEST_F(PostTransactionTest, TheLocksOfADepositedOrReconciledTransactionHold) {
  Posting receipt = purchase("100", {gridLine("Farm", "Grain Sales", "100")});
  receipt.Tab = Tab::Receipts;
  receipt.Group = QStringLiteral("Undistributed Cash");
  ASSERT_TRUE(post(receipt).Done);
  books().execute(
      "INSERT INTO DepositMain ([Transaction], [Date], [Group], Reference) VALUES "
      "(9, #3/5/2024#, 'Checking', 'Dep 12')");
  books().execute(
      "INSERT INTO DepositSecondary ([Transaction], Line, TransactionChanged, LineChanged) "
      "VALUES (9, 1, 1, 0)");
  Posting edit = receipt;
  edit.Mode = PostingMode::Edit;
  edit.Transaction = 1;
  edit.Amount = QStringLiteral("120");
  edit.Lines = {gridLine("Farm", "Grain Sales", "120")};
  const PostingResult changed = post(edit);
  EXPECT_FALSE(changed.Done);
  EXPECT_TRUE(changed.Message.startsWith(
      QStringLiteral("This receipt has been deposited in banking transaction")));
  EXPECT_TRUE(changed.Message.endsWith(QStringLiteral("Nothing was posted.")));
  EXPECT_EQ(header(1, "Amount"), "100");
  // The same amount with another name goes through.
  edit = receipt;
  edit.Mode = PostingMode::Edit;
  edit.Transaction = 1;
  edit.Name = QStringLiteral("Elevator");
  ASSERT_TRUE(post(edit).Done);
  EXPECT_EQ(header(1, "Name"), "Elevator");
  EXPECT_EQ(value("SELECT Name FROM DepositSecondary").toString(), "Elevator");

  // A reconciled check keeps its bank group.
  ASSERT_TRUE(post(purchase()).Done);
  books().execute(
      "UPDATE Details SET Reconciled = True, RecDate = #3/31/2024# WHERE [Transaction] = 2");
  Posting moved = purchase();
  moved.Mode = PostingMode::Edit;
  moved.Transaction = 2;
  moved.Group = QStringLiteral("Savings");
  EXPECT_FALSE(post(moved).Done);
  EXPECT_EQ(header(2, "Group"), "Checking");
  moved.Group = QStringLiteral("Checking");
  moved.Amount = QStringLiteral("90");
  moved.Lines = {gridLine("Farm", "Feed", "90")};
  EXPECT_TRUE(post(moved).Done);
}

TEST_F(PostTransactionTest, CompanionLinesArePostedWithTheirTrigger) {
  const PostingResult r = post(purchase(
      "900", {gridLine("Farm", "Cap Pur Breeding Livestock", "900", "10", "9000", " ", "Cows")}));
  ASSERT_TRUE(r.Done);
  EXPECT_EQ(count("SELECT * FROM Records WHERE [Transaction] = 1"), 3);
  EXPECT_EQ(count("SELECT * FROM Records WHERE [Transaction] = 1 AND ShowMe = False"), 2);
  EXPECT_EQ(r.Save.Records.size(), 3u);
}

// A caller that stores more with the posting commits once: rolled back, nothing is left.
TEST_F(PostTransactionTest, InsideTheCallersTransactionItCommitsWithIt) {
  {
    qv::db::TransactionGuard guard(books());
    ASSERT_TRUE(post(purchase()).Done);
    EXPECT_TRUE(books().inTransaction());
  }
  EXPECT_EQ(count("SELECT * FROM Details"), 0);
  EXPECT_EQ(count("SELECT * FROM Records"), 0);
}

// A run that keeps the rules and normal sides for its postings writes and refuses exactly as
// postings that read them each time.
TEST_F(PostTransactionTest, ARunKeepingWhatItReadsPostsAsPostingsThatReadAgain) {
  auto rows = [&] {
    std::string out;
    for (const char* table : {"Details", "Records"}) {
      auto rs =
          books().openRecordset(std::string("SELECT * FROM ") + table + " ORDER BY [Transaction]" +
                                (std::string(table) == "Records" ? ", Line" : ""));
      for (; !rs->EOF(); rs->MoveNext()) {
        for (int i = 0; i < rs->fieldCount(); ++i) out += rs->field(i).toString() + "|";
        out += "\n";
      }
    }
    return out;
  };
  auto run = [&](PostingReads* reads) {
    context.Reads = reads;
    context.LastTransactionNumber = 0;
    std::vector<bool> done;
    for (int i = 0; i < 3; ++i) {
      done.push_back(post(purchase("900", {gridLine("Farm", "Cap Pur Breeding Livestock", "900",
                                                    "10", "9000", " ", "Cows")}))
                         .Done);
      done.push_back(post(purchase("40", {gridLine("Farm", "No Such Account", "40")})).Done);
      done.push_back(post(purchase("25")).Done);
    }
    context.Reads = nullptr;
    return std::make_pair(done, rows());
  };
  std::pair<std::vector<bool>, std::string> kept, readAgain;
  {
    qv::db::TransactionGuard guard(books());
    PostingReads reads;
    kept = run(&reads);
  }
  {
    qv::db::TransactionGuard guard(books());
    readAgain = run(nullptr);
  }
  EXPECT_EQ(kept.first,
            (std::vector<bool>{true, false, true, true, false, true, true, false, true}));
  EXPECT_EQ(kept.first, readAgain.first);
  EXPECT_EQ(kept.second, readAgain.second);
  EXPECT_EQ(std::count(kept.second.begin(), kept.second.end(), '\n'), 6 + 12);
}

TEST_F(PostTransactionTest, PostingAndEditingInTheFaultLoop) {
  ASSERT_TRUE(post(purchase()).Done);
  const long last = context.LastTransactionNumber;
  PostingResult r;
  EXPECT_GT(
      qv::test::runFaultLoop({&books()},
                             [&] {
                               r = PostTransaction(
                                   books(),
                                   purchase("900", {gridLine("Farm", "Cap Pur Breeding Livestock",
                                                             "900", "10", "9000", " ", "Cows")}),
                                   context);
                               ASSERT_TRUE(r.Done);
                             }),
      5);
  EXPECT_EQ(r.Transaction, last + 1);
  Posting edit = purchase("50");
  edit.Mode = PostingMode::Edit;
  edit.Transaction = r.Transaction;
  EXPECT_GT(qv::test::runFaultLoop(
                {&books()}, [&] { ASSERT_TRUE(PostTransaction(books(), edit, context).Done); }),
            5);
  EXPECT_EQ(count("SELECT * FROM Records WHERE [Transaction] = ?", {r.Transaction}), 1);
  EXPECT_GT(
      qv::test::runFaultLoop(
          {&books()},
          [&] {
            prompts.answers = {Answer::Yes};
            ASSERT_TRUE(
                DeletePostedTransaction(books(), r.Transaction, Tab::Purchases, context).Done);
          }),
      2);
  EXPECT_EQ(count("SELECT * FROM Details"), 1);
}

TEST_F(PostTransactionTest, ADeleteAsksAndHoldsItsGuards) {
  ASSERT_TRUE(post(purchase()).Done);
  ASSERT_TRUE(post(purchase()).Done);
  // No is the default answer.
  EXPECT_FALSE(DeletePostedTransaction(books(), 2, Tab::Purchases, context).Done);
  ASSERT_EQ(prompts.texts().size(), 1u);
  EXPECT_EQ(prompts.texts()[0], DeleteQuestion);
  EXPECT_EQ(prompts.shown[0].defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_EQ(count("SELECT * FROM Details"), 2);
  // Payroll mode asks nothing; the last number goes back with the last transaction.
  context.PayrollMode = true;
  const PostingResult deleted = DeletePostedTransaction(books(), 2, Tab::Purchases, context);
  EXPECT_TRUE(deleted.Done);
  EXPECT_EQ(deleted.LastTransactionNumber, 1);
  EXPECT_EQ(prompts.texts().size(), 1u);
  EXPECT_FALSE(DeletePostedTransaction(books(), 99, Tab::Purchases, context).Done);
  // A reconciled check is refused with the guard's message.
  books().execute(
      "UPDATE Details SET Reconciled = True, RecDate = #3/31/2024# WHERE [Transaction] = 1");
  const PostingResult refused = DeletePostedTransaction(books(), 1, Tab::Purchases, context);
  EXPECT_FALSE(refused.Done);
  EXPECT_EQ(refused.Message, *DeleteGuardMessage(books(), 1, Tab::Purchases));
  EXPECT_EQ(count("SELECT * FROM Details"), 1);
}

}  // namespace
}  // namespace qv::ledger::test
