#include "upkeep/screens/VerifyForm.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/files/FileOps.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "shell/CompanyContext.h"
#include "shell/screens/CurrentCompany.h"
#include "shell/screens/QvMenu.h"
#include "upkeep/DatabaseVerification.h"

namespace qv::upkeep {

namespace {

using qv::files::FileOps;
using qv::files::ProgramFolder;
using qv::forms::makeControl;
using qv::forms::MousePointer;
using qv::forms::setMousePointer;

std::shared_ptr<qv::db::Database> openBooks() {
  return qv::db::Database::open(qv::shell::CompanyContext::current().booksPath().toStdString());
}

QString limited(const QStringList& lines, int most) {
  QStringList shown = lines.mid(0, most);
  if (lines.size() > most)
    shown << QStringLiteral("... and ") + QString::number(lines.size() - most) +
                 QStringLiteral(" more");
  return shown.join(QLatin1Char('\r'));
}

}  // namespace

VerifyForm::VerifyForm() {
  setWindowState(Qt::WindowMaximized);
  companyLabel_ = makeControl<QLabel>(this, QStringLiteral("Label1"));
  explanationLabel_ = makeControl<QLabel>(this, QStringLiteral("Label2"));
  explanationLabel_->setWordWrap(true);
  progressLabel_ = makeControl<QLabel>(this, QStringLiteral("Label4"));
  QFont f = progressLabel_->font();
  f.setPointSizeF(14.25);
  progressLabel_->setFont(f);
  stepLabel_ = makeControl<QLabel>(this, QStringLiteral("Label3"));
  f.setPointSize(24);
  stepLabel_->setFont(f);
  stepLabel_->setAlignment(Qt::AlignCenter);
  stepLabel_->setAutoFillBackground(true);
  stepLabel_->setStyleSheet(QStringLiteral("QLabel { background-color: red; }"));
  stepLabel_->hide();
  verifyButton_ =
      makeControl<QPushButton>(this, QStringLiteral("cVerify"), QStringLiteral("&Verify"));
  exitButton_ = makeControl<QPushButton>(this, QStringLiteral("cExit"), QStringLiteral("E&xit"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(verifyButton_);
  buttons->addWidget(exitButton_);
  buttons->addStretch();
  auto* page = new QVBoxLayout(this);
  page->addWidget(companyLabel_);
  page->addWidget(explanationLabel_);
  page->addWidget(progressLabel_);
  page->addWidget(stepLabel_);
  page->addStretch();
  page->addLayout(buttons);
  connect(verifyButton_, &QPushButton::clicked, this, [this] { verify(); });
  connect(exitButton_, &QPushButton::clicked, this, [this] { leave(); });
}

void VerifyForm::load() {
  company_ = qv::shell::CurrentCompanyOrEnd().company();
  companyLabel_->setText(QStringLiteral("The Current Company is ") + company_);
  explanationLabel_->setText(DatabaseVerification::explanation());
  setWindowTitle(company_ + QStringLiteral(" - ") + QStringLiteral("Verify Database"));
  setMousePointer(MousePointer::Default);
}

void VerifyForm::verify() {
  const bool vendorsOnly =
      qv::forms::msgBox(QStringLiteral("Verify Only Vendors?"), qv::forms::Buttons::YesNo,
                        qv::forms::Icon::None,
                        QStringLiteral("Choose No To Do The Entire DataBase"),
                        qv::forms::DefaultButton::First) == qv::forms::Answer::Yes;
  setMousePointer(MousePointer::ArrowHourglass);
  stepLabel_->setText(vendorsOnly ? QStringLiteral("Verifying Vendors")
                                  : QStringLiteral("Verifying Transactions"));
  stepLabel_->show();
  qv::forms::repaintNow(stepLabel_);
  auto books = openBooks();
  // Each step shows as it starts, with the transaction it has reached beneath it.
  const auto progress = [this](const QString& step, const QString& detail) {
    stepLabel_->setText(step);
    stepLabel_->show();
    qv::forms::repaintNow(stepLabel_);
    progressLabel_->setText(detail);
    progressLabel_->setVisible(!detail.isEmpty());
    if (!detail.isEmpty()) qv::forms::repaintNow(progressLabel_);
  };
  DatabaseVerification::Run run;
  try {
    run = DatabaseVerification::run(
        *books, vendorsOnly,
        [](const QStringList& repairs) {
          setMousePointer(MousePointer::Default);
          return qv::forms::msgBox(QStringLiteral("The verification found these repairs to make:") +
                                       QLatin1Char('\r') + limited(repairs, 30) +
                                       QLatin1Char('\r') +
                                       QStringLiteral("Do you want to make them?"),
                                   qv::forms::Buttons::YesNo, qv::forms::Icon::Question,
                                   QStringLiteral("Verify Database"),
                                   qv::forms::DefaultButton::Second) == qv::forms::Answer::Yes;
        },
        progress);
  } catch (...) {
    // The failure is told by the handler's guard; the screen is back at rest for another try.
    progressLabel_->hide();
    stepLabel_->hide();
    setMousePointer(MousePointer::Default);
    throw;
  }
  progressLabel_->hide();
  stepLabel_->hide();
  setMousePointer(MousePointer::Default);
  if (run.repairs.isEmpty())
    qv::forms::msgBox(QStringLiteral("The books of ") + company_ +
                      QStringLiteral(" need no repair."));
  else if (!run.kept)
    qv::forms::msgBox(QStringLiteral("Nothing was changed."));
  leave();
}

void VerifyForm::leave() {
  qv::forms::Screens::get<qv::shell::QvMenu>().showForm();
  unloadForm();
}

void VerifyForm::exitByWindowBox() { leave(); }

CheckDBorCR::CheckDBorCR() {
  setWindowTitle(QStringLiteral("Check Debits and Credits"));
  setWindowState(Qt::WindowMaximized);
  const auto captions = qv::forms::makeControlArray<QLabel>(
      this, QStringLiteral("Label1"),
      {QStringLiteral("Select a Company to Inspect"), QStringLiteral("Transactions in Balance"),
       QStringLiteral("Transactions Out of Balance"),
       QStringLiteral("Transactions With a Bad Account")});
  captions[0]->setFrameShape(QFrame::Box);
  captions[0]->setAlignment(Qt::AlignCenter);
  companyList_ = makeControl<qv::forms::ListBox>(this, QStringLiteral("List1"));
  companyList_->setSorted(true);
  balancedList_ = makeControl<qv::forms::ListBox>(this, QStringLiteral("List2"));
  unbalancedList_ = makeControl<qv::forms::ListBox>(this, QStringLiteral("List3"));
  badAccountList_ = makeControl<qv::forms::ListBox>(this, QStringLiteral("List4"));
  progressLabel_ = makeControl<QLabel>(this, QStringLiteral("Label2"));
  progressLabel_->setFrameShape(QFrame::Box);
  QFont f = progressLabel_->font();
  f.setPointSizeF(14.25);
  progressLabel_->setFont(f);
  progressLabel_->hide();
  inspectButton_ = makeControl<QPushButton>(this, QStringLiteral("cInspect"),
                                            QStringLiteral("&Inspect Transactions"));
  exitButton_ = makeControl<QPushButton>(this, QStringLiteral("cExit"), QStringLiteral("E&xit"));
  auto* grid = new QGridLayout;
  grid->addWidget(captions[0], 0, 0);
  grid->addWidget(companyList_, 1, 0);
  grid->addWidget(captions[1], 0, 1);
  grid->addWidget(balancedList_, 1, 1);
  grid->addWidget(captions[2], 2, 0);
  grid->addWidget(unbalancedList_, 3, 0);
  grid->addWidget(captions[3], 2, 1);
  grid->addWidget(badAccountList_, 3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(inspectButton_);
  buttons->addWidget(exitButton_);
  buttons->addStretch();
  auto* page = new QVBoxLayout(this);
  page->addLayout(grid, 1);
  page->addWidget(progressLabel_);
  page->addLayout(buttons);
  connect(inspectButton_, &QPushButton::clicked, this, [this] { inspect(); });
  connect(exitButton_, &QPushButton::clicked, this, [this] { leave(); });
}

void CheckDBorCR::load() {
  companyList_->Clear();
  for (const QString& folder : ProgramFolder::companyFolders()) companyList_->AddItem(folder);
  setMousePointer(MousePointer::Default);
}

void CheckDBorCR::inspect() {
  if (companyList_->ListIndex() < 0) {
    qv::forms::msgBox(QStringLiteral("You must select a Company to Inspect"));
    return;
  }
  const QString company = companyList_->Text();
  const QString books = FileOps::resolvePath(
      ProgramFolder::companyFilePath(company, QStringLiteral("CompanyDefault.MDB")));
  if (!ProgramFolder::isSafeCompanyName(company) || !QFileInfo(books).isFile()) {
    qv::forms::msgBox(QStringLiteral("The folder ") + company +
                      QStringLiteral(" holds no books (CompanyDefault.MDB) to inspect."));
    return;
  }
  setMousePointer(MousePointer::ArrowHourglass);
  for (auto* list : {balancedList_, unbalancedList_, badAccountList_}) list->Clear();
  progressLabel_->setText(QStringLiteral(" "));
  progressLabel_->show();
  qv::forms::repaintNow(progressLabel_);
  auto db = qv::db::Database::open(books.toStdString());
  QElapsedTimer sinceShown;
  sinceShown.start();
  const auto result =
      DebitCreditCheck::run(*db, [this, &sinceShown](long long number, long long highest) {
        // The transaction reached is shown as often as an eye can follow it (not every
        // five hundredth number: the numbers may have gaps), and the last one always.
        if (number != highest && sinceShown.elapsed() < 40) return;
        progressLabel_->setText(
            QStringLiteral(" Inspecting Number ") + DebitCreditCheck::plainNumber(double(number)) +
            QStringLiteral(" of ") + DebitCreditCheck::plainNumber(double(highest)));
        qv::forms::repaintNow(progressLabel_);
        sinceShown.restart();
      });
  for (const QString& l : result.balanced) balancedList_->AddItem(l);
  for (const QString& l : result.unbalanced) unbalancedList_->AddItem(l);
  for (const QString& l : result.badAccounts) badAccountList_->AddItem(l);
  setMousePointer(MousePointer::Default);
  progressLabel_->hide();
}

void CheckDBorCR::leave() {
  inspectButton_->setEnabled(false);
  exitButton_->setEnabled(false);
  setMousePointer(MousePointer::ArrowHourglass);
  qv::forms::Screens::get<qv::shell::QvMenu>().showForm();
  unloadForm();
}

void CheckDBorCR::exitByWindowBox() { leave(); }

}  // namespace qv::upkeep
