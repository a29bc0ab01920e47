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
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "shell/CompanyContext.h"
#include "shell/CompanyFolders.h"
#include "shell/ProgramState.h"
#include "shell/RunTimeError.h"
#include "shell/screens/CurrentCompany.h"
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

  List1 = makeControl<QListWidget>(this, QStringLiteral("List1"));
  List1->setSelectionMode(QAbstractItemView::SingleSelection);
  cExit = makeControl<QPushButton>(this, QStringLiteral("cExit"), QStringLiteral("E&xit"));
  cExit->setMinimumHeight(32);
  Label1 = makeControl<QLabel>(
      this, QStringLiteral("Label1"),
      QStringLiteral("To change to a different Company, click on that Company in the list at the "
                     "left.  To leave without changing Companies, click Exit."));
  Label1->setWordWrap(true);
  Label2 = makeControl<QLabel>(this, QStringLiteral("Label2"), QStringLiteral("Exiting"));
  Label2->setAlignment(Qt::AlignCenter);
  Label2->setFrameStyle(QFrame::Box | QFrame::Plain);
  Label2->setAutoFillBackground(true);
  Label2->setStyleSheet(QStringLiteral("background-color: #FF0000;"));
  QFont exitingFont = Label2->font();
  exitingFont.setPointSize(24);
  Label2->setFont(exitingFont);
  Label2->hide();

  auto* side = new QVBoxLayout;
  side->addWidget(Label1);
  side->addWidget(Label2);
  side->addStretch();
  side->addWidget(cExit);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(List1, 1);
  layout->addLayout(side, 1);

  // Every change of the selection is a choice, by click, arrow key or code.
  connect(List1, &QListWidget::itemSelectionChanged, this, [this] { List1_Click(); });
  connect(cExit, &QPushButton::clicked, this, [this] { cExit_Click(); });
}

ChangeCompany::~ChangeCompany() = default;

void ChangeCompany::load() {
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);

  lastDb_ =
      qv::db::Database::open(qv::files::FileOps::resolvePath(
                                 qv::files::ProgramFolder::filePath(QStringLiteral("QvLast.MDB")))
                                 .toStdString());
  // Kept open for the choice, which records the new company there.
  Data3 = lastDb_->openRecordset("Select * from [Last Path]");
  Data3->MoveFirst();
  auto& context = qv::shell::CompanyContext::current();
  const QString company = context.company();
  state().CompanyWork = company;
  state().CompanyCaption = company + QStringLiteral(" - ");
  qv::shell::CurrentCompanyOrEnd();
  state().CompanyWork = qv::files::ProgramFolder::companyFilePath(
      company, QString::fromLatin1(CompanyRegister::BooksTemplate));

  qv::forms::setCaption(this, captionFor(company));
  CompanyFolderList(List1);
}

void ChangeCompany::onUnload() {
  if (Data3) Data3->Close();
  Data3.reset();
  lastDb_.reset();
}

void ChangeCompany::List1_Click() {
  if (leaving_ || !Data3) return;
  const QList<QListWidgetItem*> selected = List1->selectedItems();
  if (selected.isEmpty()) return;
  const QString company = selected.front()->text();
  CompanyRegister::writeLastPath(*Data3, company);
  qv::shell::CompanyContext::renewAs(company);
  qv::forms::setCaption(this, captionFor(company));
  cExit_Click();
}

void ChangeCompany::cExit_Click() {
  if (leaving_) return;
  leaving_ = true;
  cExit->setEnabled(false);
  List1->setEnabled(false);
  Label2->show();
  qv::forms::repaintNow(Label2);
  // The menu was unloaded when this screen opened: showing it loads it for the company now
  // recorded.
  if (qv::shell::CompanyContext::current().PayrollMode && payrollMenuReturn())
    payrollMenuReturn()();
  else
    qv::forms::Screens::get<qv::shell::QvMenu>().showForm();
  unloadForm();
}

void ChangeCompany::exitByWindowBox() { cExit_Click(); }

}  // namespace qv::books
