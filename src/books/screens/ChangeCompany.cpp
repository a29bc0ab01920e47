#include "books/screens/ChangeCompany.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "books/CompanyRegister.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/files/FileOps.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "shell/CompanyContext.h"
#include "shell/CompanyFolders.h"
#include "shell/CompanyOpening.h"
#include "shell/ProgramState.h"
#include "shell/RunTimeError.h"
#include "shell/screens/CurrentCompany.h"
#include "shell/screens/ErrorEquals.h"
#include "shell/screens/QvMenu.h"
#include "shell/screens/StandardReport.h"

namespace qv::books {

namespace {

using qv::forms::makeControl;
using qv::shell::state;

std::function<void()>& payrollMenuReturn() {
  static std::function<void()> showPayrollMenu;
  return showPayrollMenu;
}

}  // namespace

void CompanyFolderList(QListWidget* list) {
  list->clear();
  state().CompanyWork = qv::files::ProgramFolder::path() + QLatin1Char('/');
  // Only folders holding their books are companies to work in.
  list->addItems(qv::shell::CompanyFolders::withBooks());
}

QString ChangeCompany::captionFor(const QString& company) {
  return QStringLiteral("The current company is ") + company;
}

void ChangeCompany::setPayrollMenuReturn(std::function<void()> showPayrollMenu) {
  payrollMenuReturn() = std::move(showPayrollMenu);
}

ChangeCompany::ChangeCompany() {
  setObjectName(QStringLiteral("ChangeCompany"));
  setWindowState(Qt::WindowMaximized);

  companyList = makeControl<qv::forms::ListBox>(this, QStringLiteral("List1"));
  exitButton = makeControl<QPushButton>(this, QStringLiteral("cExit"), QStringLiteral("E&xit"));
  exitButton->setMinimumHeight(32);
  instructionLabel = makeControl<QLabel>(
      this, QStringLiteral("Label1"),
      QStringLiteral("To change to a different Company, click on that Company in the list at the "
                     "left.  To leave without changing Companies, click Exit."));
  instructionLabel->setWordWrap(true);
  exitingLabel = makeControl<QLabel>(this, QStringLiteral("Label2"), QStringLiteral("Exiting"));
  exitingLabel->setAlignment(Qt::AlignCenter);
  exitingLabel->setFrameStyle(QFrame::Box | QFrame::Plain);
  exitingLabel->setAutoFillBackground(true);
  exitingLabel->setStyleSheet(QStringLiteral("background-color: #FF0000;"));
  QFont exitingFont = exitingLabel->font();
  exitingFont.setPointSize(24);
  exitingLabel->setFont(exitingFont);
  exitingLabel->hide();

  auto* side = new QVBoxLayout;
  side->addWidget(instructionLabel);
  side->addWidget(exitingLabel);
  side->addStretch();
  side->addWidget(exitButton);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(companyList, 1);
  layout->addLayout(side, 1);

  // A click, or Enter or space on the company the keys marked, is the choice; the keys that
  // browse the list change nothing.
  connect(companyList, &qv::forms::ListBox::Click, this, [this] { List1_Click(); });
  connect(exitButton, &QPushButton::clicked, this, [this] { cExit_Click(); });
}

ChangeCompany::~ChangeCompany() = default;

void ChangeCompany::load() {
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);

  lastDb_ =
      qv::db::Database::open(qv::files::FileOps::resolvePath(
                                 qv::files::ProgramFolder::filePath(QStringLiteral("QvLast.MDB")))
                                 .toStdString());
  // Kept open for the choice, which records the new company there.
  currentCompanyRecords = lastDb_->openRecordset("Select * from [Last Path]");
  currentCompanyRecords->MoveFirst();
  auto& context = qv::shell::CompanyContext::current();
  const QString company = context.company();
  state().CompanyWork = company;
  state().CompanyCaption = company + QStringLiteral(" - ");
  qv::shell::CurrentCompanyOrEnd();
  state().CompanyWork = qv::files::ProgramFolder::companyFilePath(
      company, QString::fromLatin1(CompanyRegister::BooksTemplate));

  qv::forms::setCaption(this, captionFor(company));
  CompanyFolderList(companyList);
}

void ChangeCompany::onUnload() {
  if (currentCompanyRecords) currentCompanyRecords->Close();
  currentCompanyRecords.reset();
  lastDb_.reset();
}

void ChangeCompany::List1_Click() {
  if (leaving_ || !currentCompanyRecords) return;
  if (companyList->ListIndex() < 0) return;
  const QString company = companyList->Text();
  // A choice the file did not take is not left chosen: the user can click the company again.
  if (!qv::shell::savedOrTold(
          [&] {
            try {
              CompanyRegister::writeLastPath(*currentCompanyRecords, company);
            } catch (...) {
              if (currentCompanyRecords->editMode() != qv::db::Recordset::EditMode::None)
                currentCompanyRecords->CancelUpdate();
              throw;
            }
          },
          QStringLiteral("The company was not changed."))) {
    companyList->setListIndex(-1);
    return;
  }
  qv::shell::CompanyContext::renewAs(company);
  qv::forms::setCaption(this, captionFor(company));
  cExit_Click();
}

void ChangeCompany::cExit_Click() {
  if (leaving_) return;
  leaving_ = true;
  exitButton->setEnabled(false);
  companyList->setEnabled(false);
  exitingLabel->show();
  qv::forms::repaintNow(exitingLabel);
  // The menu was unloaded when this screen opened: showing it loads it for the company now
  // recorded.
  if (qv::shell::CompanyContext::current().PayrollMode && payrollMenuReturn()) {
    // The payroll menu runs no start-up: the company chosen is looked at and checked here, as
    // the main menu's start-up does when it opens a company.
    const QString company = qv::shell::CompanyContext::current().company();
    if (qv::shell::CompanyOpening::opensNow(company))
      for (const QString& problem : qv::shell::CompanyOpening::look(company, true).problems)
        qv::forms::msgBox(problem);
    payrollMenuReturn()();
  } else
    qv::forms::Screens::get<qv::shell::QvMenu>().showForm();
  unloadForm();
}

void ChangeCompany::exitByWindowBox() { cExit_Click(); }

}  // namespace qv::books
