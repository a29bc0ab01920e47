#include "books/screens/ConvertMarket.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "books/ConvertToMarket.h"
#include "platform/db/Database.h"
#include "platform/forms/Controls.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "reports/screens/CFlowScreens.h"
#include "shell/screens/QvMenu.h"

namespace qv::books {

namespace {

using qv::forms::makeControl;

const QChar CR(u'\r');
const QString kLabel1 = QStringLiteral("The Current Company Is");

}  // namespace

QString ConvertMarket::explanationText() {
  return QStringLiteral(
      "Use this proceedure to convert a Company to Market Values.  The following changes take "
      "place:  All Capital Purchases will be done on a purchase screen, not Cap Pus/Sales.  You "
      "will be able to adjust the value of Depreciable Assets on the Inventory Adjustments "
      "Screen in transactions.  The regular Net Worth Reports will reflect these values.  The "
      "only exception will be items purchased for resale.  Those values must be preserved so "
      "they can be expensed when sold.  They will be changed in the Market Value Net Worth "
      "Statements.  If you do not need or want Cost Less Depreciation, the benefit of this "
      "conversion is that Capital Purchases and Sales are done on the normal Purchase and "
      "Receipt Screens.  Any existing Capital Sales or Purchases will be converted to Purchases "
      "and Receipts.  Simple Capital Purchases and Simple Capital Sales will only be used to "
      "record a Capital Sale of Capital Purchase that you do not want reflected on the Net Worth "
      "Statement.  This process can not be reversed.");
}

QString ConvertMarket::sampleCompanyMessage() {
  return QStringLiteral("You are not allowed to convert Sample Farm") + CR +
         QStringLiteral("Click Exit");
}

QString ConvertMarket::backupQuestion() {
  return QStringLiteral("A backup before this proceedure is recommended.") + CR +
         QStringLiteral("Do you want to do a backup first ?");
}

QString ConvertMarket::convertQuestion() {
  return QStringLiteral("Do you want to convert this company ?") + CR +
         QStringLiteral("This can not be reversed");
}

ConvertMarket::ConvertMarket() {
  setWindowState(Qt::WindowMaximized);
  setWindowTitle(QStringLiteral("Use this proceedure to convert  a company to Market Value Only"));
  auto* layout = new QVBoxLayout(this);
  companyLabel = makeControl<QLabel>(this, QStringLiteral("Label1"), kLabel1);
  QFont big = companyLabel->font();
  big.setPointSize(14);
  big.setBold(true);
  companyLabel->setFont(big);
  companyLabel->setAlignment(Qt::AlignCenter);
  explanationLabel = makeControl<QLabel>(this, QStringLiteral("Label2"), explanationText());
  explanationLabel->setWordWrap(true);
  QFont text = explanationLabel->font();
  text.setPointSize(text.pointSize() + 2);
  explanationLabel->setFont(text);
  layout->addWidget(companyLabel);
  layout->addWidget(explanationLabel, 1);
  auto* buttons = new QHBoxLayout;
  convertButton =
      makeControl<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("&Convert"));
  exitButton = makeControl<QPushButton>(this, QStringLiteral("Command2"), QStringLiteral("E&xit"));
  buttons->addStretch();
  buttons->addWidget(convertButton);
  buttons->addWidget(exitButton);
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(convertButton, &QPushButton::clicked, this, &ConvertMarket::Command1_Click);
  connect(exitButton, &QPushButton::clicked, this, &ConvertMarket::Command2_Click);
}

ConvertMarket::~ConvertMarket() = default;

void ConvertMarket::load() {
  company_ = qv::reports::currentCompanyOrEnd(QStringLiteral("you can enter any transactions"));
  booksPath_ = qv::reports::booksPathOf(company_);
  companyLabel->setText(kLabel1 + QStringLiteral(" ") + company_);
  if (IsSampleCompany(company_)) {
    convertButton->setEnabled(false);
    qv::forms::msgBox(sampleCompanyMessage());
  }
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

void ConvertMarket::Command1_Click() {
  using qv::forms::Answer;
  using qv::forms::Buttons;
  using qv::forms::DefaultButton;
  using qv::forms::Icon;
  const QString title = QString::fromLatin1(QuestionTitle);
  if (qv::forms::msgBox(backupQuestion(), Buttons::YesNo, Icon::Critical, title,
                        DefaultButton::Second) == Answer::Yes)
    return;
  if (qv::forms::msgBox(convertQuestion(), Buttons::YesNo, Icon::Critical, title,
                        DefaultButton::Second) != Answer::Yes)
    return;
  auto books = qv::db::Database::open(booksPath_.toStdString());
  ConvertToMarketValue(*books);
  Command2_Click();
}

void ConvertMarket::Command2_Click() {
  qv::forms::setMousePointer(qv::forms::MousePointer::ArrowHourglass);
  convertButton->setEnabled(false);
  exitButton->setEnabled(false);
  qv::forms::Screens::get<qv::shell::QvMenu>().showForm();
  unloadForm();
}

}  // namespace qv::books
