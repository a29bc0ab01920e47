// One check number per check of a bank account, whoever writes the checks: a paycheck and a
// purchase of the same bank account share one run of numbers, and two programs saving them at
// once never give a number twice. A proposal another save took meanwhile is stored as the next
// free number and the user is told; a number the user typed that another check carries is
// asked about, one no check carries is stored as typed.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <random>
#include <thread>

#include "ledger/CheckNumbers.h"
#include "ledger/PostTransaction.h"
#include "payroll/SampleFarmPayrollTest.h"
#include "payroll/paychecks/PaycheckController.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/files/ProgramFolder.h"
#include "shell/CompanyContext.h"
#include "support/JoField.h"
#include "support/TempDir.h"

namespace {

using qv::payroll::PaycheckController;

const QString Checking = QStringLiteral("Checking");

class CheckNumberTaken : public qv::test::SampleFarmPayrollTest {
 protected:
  void SetUp() override {
    SampleFarmPayrollTest::SetUp();
    qv::test::addJoField(*payroll());
  }

  std::shared_ptr<qv::db::Database> db(const std::string& relative) const {
    return qv::db::Database::open(dir_.file(relative));
  }
  std::string books() const { return dir_.file("Sample Farm/CompanyDefault.MDB"); }

  // Another program's purchase on Checking under the number, written through its own
  // connection.
  void otherProgramWrites(const char* reference) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(books().c_str(), &other), SQLITE_OK);
    const std::string sql =
        "INSERT INTO Details ([Transaction], Type, [Date], Reference, Name, Amount, Entity, "
        "Account, Enterprise, [Group], Adjustment) SELECT Max([Transaction]) + 1, 'Purchases', "
        "'2026-03-04', '" +
        std::string(reference) +
        "', 'Elsewhere', 10, 'Cash', 'Cash', ' ', 'Checking', -10 FROM Details";
    EXPECT_EQ(sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(other);
    sqlite3_close(other);
  }

  // A new purchase of 10.00 on Checking under the number proposed, paid to `name`, and its
  // posting context, the company's payroll file beside the books.
  qv::ledger::Posting checkPurchase(const QString& name,
                                    const qv::ledger::CheckNumberProposal& proposed) const {
    qv::ledger::Posting purchase;
    purchase.Tab = qv::ledger::Tab::Purchases;
    purchase.Date = QStringLiteral("3/5/2026");
    purchase.Amount = QStringLiteral("10.00");
    purchase.Reference = QString::number(proposed.Number);
    purchase.ProposedCheckNumber = proposed;
    purchase.Name = name;
    purchase.Entity = purchase.Account = QStringLiteral("Cash");
    purchase.Enterprise = QStringLiteral(" ");
    purchase.Group = Checking;
    purchase.Lines = {qv::ledger::PostingLine(
        QStringLiteral("Assets"), QStringLiteral("Inventory Adjustments"), QStringLiteral(" "),
        QStringLiteral(" "), qv::basic::Money::whole(10), QStringLiteral("DB"))};
    return purchase;
  }
  qv::ledger::PostingContext purchaseContext(qv::db::Database& books,
                                             const QString& payrollFile) const {
    qv::ledger::PostingContext context;
    context.LastTransactionNumber = qv::ledger::ReadLastTransactionNumber(books);
    context.PayrollFile = payrollFile;
    return context;
  }

  // A new paycheck of Jo Field from Checking, to be posted, as the paycheck screen starts it.
  static bool startPaycheck(PaycheckController& p) {
    p.add();
    p.setAccountType(QStringLiteral("Cash"));
    p.setPayFromGroup(Checking);
    p.setPostTransaction(true);
    return p.chooseEmployee(3) && p.setCheckDate("03, 13, 2026") &&
           p.setPeriodEndDate("03, 13, 2026");
  }
  // The references of the checks of Checking, newest first.
  std::vector<std::string> references(const std::string& type) {
    std::vector<std::string> refs;
    auto rs = db("Sample Farm/CompanyDefault.MDB")
                  ->openRecordset(
                      "SELECT Trim(Reference) AS R FROM Details WHERE [Group] = 'Checking' AND "
                      "Type = ? ORDER BY [Transaction] DESC",
                      {qv::db::Value(type)});
    for (; !rs->EOF(); rs->MoveNext()) refs.push_back(rs->field("R").toString());
    return refs;
  }
};

TEST_F(CheckNumberTaken, APaycheckWhoseProposalWasTakenIsStoredUnderTheNextFreeNumberAndTold) {
  PaycheckController p(recorder());
  ASSERT_TRUE(p.startUp());
  ASSERT_TRUE(startPaycheck(p));
  // The sample books' last check of Checking is 1011.
  ASSERT_EQ(p.checkNumber(), QStringLiteral("1012"));
  otherProgramWrites("1012");
  told_.clear();
  const auto saved = p.update();
  ASSERT_TRUE(saved.Stored) << told_.join('|').toStdString();
  EXPECT_EQ(told_, QStringList{qv::ledger::CheckNumberTakenMessage(Checking, "1012", "1013")});
  EXPECT_EQ(references("Payroll"), std::vector<std::string>{"1013"});
  auto stored =
      db("Sample Farm/CompanyPayroll.MDB")->openRecordset("Select Reference From PayRecord");
  EXPECT_EQ(stored->field("Reference").toDouble(), 1013);
  // The next paycheck goes on from the number stored.
  EXPECT_EQ(p.checkNumber(), QStringLiteral("1014"));
}

// Another program gave a check a number past the proposal meanwhile: kept below it, the
// paycheck would leave the account's newest check short of its last number, and the next
// proposals would climb into the other program's numbers. It goes on after that check.
TEST_F(CheckNumberTaken, APaycheckWhoseProposalAnotherCheckPassedGoesOnAfterItAndIsTold) {
  PaycheckController p(recorder());
  ASSERT_TRUE(p.startUp());
  ASSERT_TRUE(startPaycheck(p));
  ASSERT_EQ(p.checkNumber(), QStringLiteral("1012"));
  otherProgramWrites("1020");
  told_.clear();
  ASSERT_TRUE(p.update().Stored) << told_.join('|').toStdString();
  EXPECT_EQ(told_, QStringList{qv::ledger::CheckNumberPassedMessage(Checking, "1012", "1021")});
  EXPECT_EQ(references("Payroll"), std::vector<std::string>{"1021"});
  EXPECT_EQ(p.checkNumber(), QStringLiteral("1022"));
}

// A number the user typed that another check carries (here the sample's last check) is asked
// about before anything is stored: No (the default) stores nothing and brings the entry back
// with the next free number, Yes stores it as typed. A typed number no check carries, and the
// batch posting's numbers, are stored as they stand.
TEST_F(CheckNumberTaken, ATypedNumberAnotherCheckCarriesIsAskedAboutAndTheBatchsStandAsTheyAre) {
  PaycheckController p(recorder());
  ASSERT_TRUE(p.startUp());
  ASSERT_TRUE(startPaycheck(p));
  const auto before = references("Payroll");
  const QString proposed = p.checkNumber();
  p.setCheckNumber(QStringLiteral("1011"));  // typed: a number the sample's last check carries
  told_.clear();
  answer_ = qv::forms::Answer::No;
  EXPECT_FALSE(p.update().Stored);
  EXPECT_EQ(told_, QStringList{qv::ledger::CheckNumberTypedQuestion(Checking, "1011")});
  EXPECT_EQ(p.checkNumber(), proposed);      // the next free number after the account's last check
  EXPECT_EQ(references("Payroll"), before);  // nothing stored
  told_.clear();
  answer_ = qv::forms::Answer::Yes;
  p.setCheckNumber(QStringLiteral("1011"));
  ASSERT_TRUE(p.update().Stored) << told_.join('|').toStdString();
  EXPECT_EQ(told_.size(), 1);
  // A typed number no check carries: no question.
  ASSERT_TRUE(startPaycheck(p));
  p.setCheckNumber(QStringLiteral("5000"));
  told_.clear();
  ASSERT_TRUE(p.update().Stored) << told_.join('|').toStdString();
  EXPECT_TRUE(told_.isEmpty()) << told_.join('|').toStdString();
  // The batch posting gives its numbers as typed, the proposal among them.
  ASSERT_TRUE(startPaycheck(p));
  const QString next = p.checkNumber();
  otherProgramWrites(next.trimmed().toLatin1().constData());
  p.setTypedCheckNumber(next);
  ASSERT_TRUE(p.update().Stored) << told_.join('|').toStdString();
  EXPECT_TRUE(told_.isEmpty()) << told_.join('|').toStdString();
  auto expected = before;
  expected.insert(expected.begin(), "1011");
  expected.insert(expected.begin(), "5000");
  expected.insert(expected.begin(), next.trimmed().toStdString());
  EXPECT_EQ(references("Payroll"), expected);
}

// A typed number another check carries, given again by Yes: the box then offers the next free
// number, not one past the typed one (1010 is the capital purchase's check, 1011 the loan
// payment's).
TEST_F(CheckNumberTaken, AfterATypedNumberKeptByYesTheBoxOffersAFreeNumber) {
  PaycheckController p(recorder());
  ASSERT_TRUE(p.startUp());
  ASSERT_TRUE(startPaycheck(p));
  p.setCheckNumber(QStringLiteral("1009"));  // a purchase's check
  answer_ = qv::forms::Answer::Yes;
  told_.clear();
  ASSERT_TRUE(p.update().Stored) << told_.join('|').toStdString();
  EXPECT_EQ(told_, QStringList{qv::ledger::CheckNumberTypedQuestion(Checking, "1009")});
  EXPECT_EQ(p.checkNumber(), QStringLiteral("1012"));
  // And the next paycheck takes it with no word.
  ASSERT_TRUE(startPaycheck(p));
  told_.clear();
  ASSERT_TRUE(p.update().Stored) << told_.join('|').toStdString();
  EXPECT_TRUE(told_.isEmpty()) << told_.join('|').toStdString();
  EXPECT_EQ(references("Payroll"), (std::vector<std::string>{"1012", "1009"}));
}

// Two programs at once, each saving purchases and paychecks on Checking in a loop, each from
// the number proposed before its save: no number is given to two checks. The paychecks are
// posted (each a transaction of the books too) or stored alone, as a paycheck printed later is.
class TwoProgramsAtOnce : public CheckNumberTaken, public ::testing::WithParamInterface<bool> {
 protected:
  static constexpr int kRounds = 20;
  // The checks of one program; the number of saves that failed.
  int saveChecks(const char* who, unsigned seed, bool postPaychecks) {
    std::mt19937 pause(seed);
    auto aMoment = [&] { std::this_thread::sleep_for(std::chrono::microseconds(pause() % 3000)); };
    int failed = 0;
    PaycheckController paychecks([](auto&&...) { return qv::forms::Answer::Ok; });
    if (!paychecks.startUp()) return kRounds * 2;
    for (int round = 0; round < kRounds; ++round) {
      {
        auto books = qv::db::Database::open(this->books());
        // The Purchases tab proposes the number as an Add starts; the user takes a moment.
        const QString payrollFile =
            QString::fromStdString(dir_.file("Sample Farm/CompanyPayroll.MDB"));
        const auto paychecks = qv::ledger::OpenPaychecks(payrollFile);
        const qv::ledger::CheckNumberProposal proposed{
            qv::ledger::CheckRun(*books, qv::ledger::BankAccount(Checking), paychecks.get())
                .proposal()};
        aMoment();
        const qv::ledger::Posting purchase = checkPurchase(QString::fromLatin1(who), proposed);
        const qv::ledger::PostingContext context = purchaseContext(*books, payrollFile);
        if (!qv::ledger::PostTransaction(*books, purchase, context).Done) ++failed;
      }
      if (!startPaycheck(paychecks)) {
        ++failed;
        continue;
      }
      paychecks.setPostTransaction(postPaychecks);
      aMoment();
      if (!paychecks.update().Stored) ++failed;
    }
    return failed;
  }
};

TEST_P(TwoProgramsAtOnce, SavingChecksOnOneBankAccountNeverGiveANumberTwice) {
  const bool posted = GetParam();
  // Older checks carry numbers past the newest (1011): the proposals meet numbers in use.
  db("Sample Farm/CompanyDefault.MDB")
      ->execute("UPDATE Details SET Reference = '1012' WHERE [Transaction] = 8");
  db("Sample Farm/CompanyDefault.MDB")
      ->execute("UPDATE Details SET Reference = '1013' WHERE [Transaction] = 9");
  auto count = [this](const char* file, const char* sql) {
    return db(file)->openRecordset(sql)->field("N").toInt();
  };
  const long long details =
      count("Sample Farm/CompanyDefault.MDB", "SELECT Count(*) AS N FROM Details");
  const long long shipped =
      count("Sample Farm/CompanyPayroll.MDB", "SELECT Max(rowid) AS N FROM PayRecord");
  const pid_t other = fork();
  if (other == 0) _exit(saveChecks("Other", 7, posted) == 0 ? 0 : 1);
  EXPECT_EQ(saveChecks("This", 11, posted), 0);
  int status = 0;
  ASSERT_EQ(waitpid(other, &status, 0), other);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  EXPECT_EQ(count("Sample Farm/CompanyDefault.MDB", "SELECT Count(*) AS N FROM Details"),
            details + (posted ? 4 : 2) * kRounds);
  // The numbers given by the two programs: their purchases' and their paychecks' (a posted
  // paycheck's transaction is the paycheck itself).
  std::map<long long, int> given;
  auto books = db("Sample Farm/CompanyDefault.MDB");
  for (auto rs = books->openRecordset(
           "SELECT Reference FROM Details WHERE [Group] = 'Checking' AND Type = 'Purchases' AND "
           "Name In ('This', 'Other')");
       !rs->EOF(); rs->MoveNext())
    ++given[rs->field("Reference").toInt()];
  auto payroll = db("Sample Farm/CompanyPayroll.MDB");
  for (auto rs = payroll->openRecordset("SELECT Reference FROM PayRecord WHERE rowid > ?",
                                        {qv::db::Value(shipped)});
       !rs->EOF(); rs->MoveNext())
    ++given[rs->field("Reference").toInt()];
  EXPECT_EQ(given.size(), 4u * kRounds);
  for (const auto& [number, times] : given)
    if (times > 1) ADD_FAILURE() << "check number " << number << " given " << times << " times";
}

INSTANTIATE_TEST_SUITE_P(Paychecks, TwoProgramsAtOnce, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Posted" : "StoredAlone"; });

}  // namespace
