#include <gtest/gtest.h>

#include <QListWidget>

#include "books/screens/BooksScreens.h"
#include "books/screens/BusinessYear.h"
#include "books/screens/ChangeCompany.h"
#include "books/screens/QvPrinterSetUp.h"
#include "ledger/screens/BankDeposits.h"
#include "ledger/screens/CheckRegister.h"
#include "ledger/screens/Reconciliation.h"
#include "ledger/screens/Transactions.h"
#include "platform/db/DbError.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "reports/screens/QvBudget.h"
#include "reports/screens/ReportForm.h"
#include "reports/screens/TrialBalance.h"
#include "shell/CompanyContext.h"
#include "shell/screens/CurrentCompany.h"
#include "support/shell/ShellProgramFolder.h"

namespace {

using qv::forms::Screens;
using qv::shell::CompanyContext;

class CompanyContextTest : public qv::test::ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    install(Layout::Working);
    dir_.copyFromProgram("QvBudget.MDB");
    makeCompany("Acme");
    qv::books::registerBooksScreens();
  }
  void TearDown() override {
    Screens::reset();
    qv::test::restoreMenuOpeners();
    ShellProgramFolder::TearDown();
  }

  // Loads a screen; a load that fails is given as the failure's number (0 when it loaded).
  template <class T>
  int load() {
    try {
      Screens::get<T>();
      return 0;
    } catch (const qv::db::DbError& e) {
      return e.number();
    }
  }
};

TEST_F(CompanyContextTest, StartUpReadsTheCompanyOnceForEveryScreen) {
  ASSERT_TRUE(runStartUp().has_value()) << messages().join("|").toStdString();
  ASSERT_EQ(CompanyContext::readsSinceStart(), 1);
  CompanyContext& context = CompanyContext::current();
  EXPECT_EQ(context.company(), QStringLiteral("Sample Farm"));
  const QString folder = QString::fromStdString(dir_.path().string());
  EXPECT_EQ(context.booksPath(), folder + "/Sample Farm/CompanyDefault.MDB");
  EXPECT_EQ(context.settingsPath(), folder + "/Sample Farm/CompanyDefault2.MDB");
  // The printer settings were loaded into it by the start-up.
  EXPECT_FALSE(context.Printers.CheckPrinterTable.empty());

  EXPECT_EQ(load<qv::ledger::Transactions>(), 0);
  EXPECT_EQ(load<qv::ledger::BankDeposits>(), 0);
  EXPECT_EQ(load<qv::ledger::CheckRegister>(), 0);
  EXPECT_EQ(load<qv::ledger::Reconciliation>(), 0);
  EXPECT_EQ(load<qv::reports::ReportForm>(), 0);
  EXPECT_EQ(load<qv::reports::TrialBalance>(), 0);
  EXPECT_EQ(load<qv::reports::QvBudget>(), 0);
  EXPECT_EQ(load<qv::books::BusinessYear>(), 0);
  EXPECT_EQ(load<qv::books::QvPrinterSetUp>(), 0);
  EXPECT_EQ(CompanyContext::readsSinceStart(), 1);
  EXPECT_FALSE(ended());
  // The transaction screen's load put the books' last number into the context.
  EXPECT_GT(context.LastTransactionNumber, 0);
  // The business year is the company's.
  ASSERT_TRUE(context.businessYearBegin().has_value());
  ASSERT_TRUE(context.businessYearEnd().has_value());
  EXPECT_LT(*context.businessYearBegin(), *context.businessYearEnd());
}

TEST_F(CompanyContextTest, ANameLeadingOutOfTheProgramFolderIsRefusedByEveryScreen) {
  setLastPath(std::string("../Elsewhere"));
  CompanyContext& context = CompanyContext::current();
  EXPECT_TRUE(context.hasCompany());
  EXPECT_FALSE(context.folderIsSafe());
  EXPECT_THROW(context.booksPath(), qv::db::DbError);
  // The trial balance too, which once opened whatever path the name made.
  EXPECT_EQ(load<qv::reports::TrialBalance>(), qv::db::err::InvalidPath);
  EXPECT_EQ(load<qv::reports::ReportForm>(), qv::db::err::InvalidPath);
  EXPECT_EQ(load<qv::reports::QvBudget>(), qv::db::err::InvalidPath);
  EXPECT_EQ(load<qv::books::BusinessYear>(), qv::db::err::InvalidPath);
  EXPECT_EQ(CompanyContext::readsSinceStart(), 1);
}

TEST_F(CompanyContextTest, NoRecordedCompanyIsToldAndEndsTheProgram) {
  setLastPath(std::nullopt);
  EXPECT_FALSE(CompanyContext::current().hasCompany());
  EXPECT_THROW(qv::shell::CurrentCompanyOrEnd(QStringLiteral("you can run reports")),
               qv::forms::ProgramEnded);
  EXPECT_TRUE(ended());
  EXPECT_EQ(messages(), QStringList{QStringLiteral("You will have to set up a company before\r"
                                                   "you can run reports")});
}

TEST_F(CompanyContextTest, AChangeOfCompanyMovesTheContextWithIt) {
  ASSERT_TRUE(runStartUp().has_value());
  CompanyContext& context = CompanyContext::current();
  context.PayrollMode = true;
  context.H2AMode = true;
  ASSERT_TRUE(context.businessYearBegin().has_value());
  // Acme's business year differs from the sample's.
  {
    auto settings = open("Acme/CompanyDefault2.MDB");
    settings->execute("Update BusinessYear Set BeginDate = '2031-01-01', EndDate = '2031-12-31'");
  }

  auto& change = Screens::get<qv::books::ChangeCompany>();
  const auto found = change.companyList->findItems("Acme", Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  change.companyList->setCurrentItem(found.first());
  qv::test::processDeletes();

  EXPECT_EQ(&CompanyContext::current(), &context);
  EXPECT_EQ(context.company(), QStringLiteral("Acme"));
  EXPECT_TRUE(context.booksPath().endsWith(QStringLiteral("/Acme/CompanyDefault.MDB")));
  ASSERT_TRUE(context.businessYearBegin().has_value());
  EXPECT_EQ(context.businessYearBegin()->year, 2031);
  // The modes are the run's, not the company's.
  EXPECT_TRUE(context.PayrollMode);
  EXPECT_TRUE(context.H2AMode);
  // The menu shown again made the context at its start-up: two reads in all, one per company.
  EXPECT_EQ(CompanyContext::readsSinceStart(), 2);
}

}  // namespace
