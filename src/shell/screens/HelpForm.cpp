#include "shell/screens/HelpForm.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/files/FileOps.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"

namespace qv::shell {

namespace {

using qv::forms::makeControl;

const QString CR2 = QStringLiteral("\r\r");

struct Topic {
  const char* button;
  const char* title;
  const char* body;
};

constexpr Topic kTopics[] = {
    {"&New Set", "New Set",
     "The first step in setting up is to add a new company.  A Company is really a unique set "
     "of books, and a seperate tax filing.  If you file a 1040 as an individual, the Company "
     "represents that 1040, and includes all the supporting schedules, like F or C.  If you have "
     "a corporation, it is another Company in this system and has its own set of books.  When "
     "you set up a New Set of books, a folder is created which has all the data for that set of "
     "books.  The folder name is the Company Name.  When a Company is created, it only has a few "
     "main Accounts.  The rest of the account structure must be added."},
    {"&Add Accounts", "Add Accounts",
     "The next step is Adding Accounts.  Adding Accounts is really like telling the system what "
     "supporting tax schedules need to be included with this set of books and is the Entity part "
     "of the account number.  An Entity is identified because there are instances where more "
     "than one of the same schedule is filed.  An example would be where the husband sells a "
     "product and files a schedule C while they wife runs a beauty shop and also files a "
     "schedule C.  The Entity makes it possible to keep the two seperate.  When an Entity is set "
     "up, you will input the Name of the Entity, the operator name, the operator tax ID and the "
     "type of Entity.  All accounts that may be needed for this Entity are added to the set of "
     "books."},
    {"Account &Visibility", "Account Visibility",
     "When you add accounts, all possible accounts are added to the system.  Few users need "
     "every account.  Account Visibility gives you the chance to hide accounts you do not plan "
     "to use.  This will keep them from appearing in your lists when you are making entries.  "
     "You can use this proceedure to show or hide accounts at any time, even if you already have "
     "entries.  You are really controlling which accounts appear, disappear, or reappear in your "
     "lists."},
    {"&Enterprises", "Enterprises",
     "Enterprises are like little management units within your accounting system.  They are "
     "used to group incomes and expenses to find profitability of different divisions of a "
     "business.  As an example, a hardware store sells many kinds of items.  To see which kinds "
     "of items make the most profit for the store, enterprises such as Plumbing, Electrical, "
     "Sporting Goods, and Housewares could be established.  Expenses such as insurance, "
     "electricity, and so forth could be spread to different enterprises.  An income statement "
     "by enterprise can be created to show which enterprises are profitable.  In farming, "
     "enterprises could be Corn, Soybeans, or Wheat.  The same idea applies.  The only Asset or "
     "Liability Accounts seperated by Enterprise are inventory items.  Examples are Business "
     "Inventories, Crop Inventories, Feeder Livestock, or Produce.  They are inventories that "
     "are sold.  They are not capital items like machinery."},
    {"&Groups", "Groups",
     "The last part of an account number is the group.  You can think of a group as a "
     "sub-account.  Lets take the account Business Machinery for example.  Business Machinery "
     "is the total value of all business machinery for an Entity.  By using groups such as "
     "Forklift, or Trailer, we can identify the sub-accounts that make up business machinery.  "
     "In similar fashion, the Cash Entity and Cash Account include all Cash for a Company.  "
     "Groups such as 'First National Checking' or 'Federal Checking' or 'Petty Cash' identify "
     "individual accounts.  Groups can be added as needed when entering beginning balances, or "
     "when adding transactions."},
    {"&Beginning Balances 1", "Beginning Balances",
     "Beginning Balances are the starting Asset and liability balances.  As you operate the "
     "system, these account balances are adjusted so an up to date net worth statement can be "
     "produced.  For depreciable assets like business mchinery, it is suggested that you use "
     "your depreciation schedule from your accountant.  Enter the purchase price and the "
     "accumulated depreciation.  The Market Value is also entered.  With this, both a true "
     "value and a market value net worth statement can be created.  The yearly depreciation is "
     "simple to enter.  The value in this is that when a depreciable item is sold or traded, "
     "the system will automatically take care of the adjustments to zero the items, and "
     "calculate the basis of the new item.  You still are able to enter Market Values so both "
     "types of net worth statements can be created.  Once entered, the numbers can be forgotten "
     "as the system will take care of itself.  It is suggested that items be listed "
     "seperately.  "},
    {"Beginning Balances &2", "Beginning Balances",
     "For example, if buy two wagons, list them as seperate items.  If you later sell or trade "
     "only one of them, the transaction is much easier.  Another example of seperation is to "
     "list the combine, the corn head, and the grain head as seperate items.  It is much easier "
     "if you later trade a head. but keep the combine.  Remember that units are important.  The "
     "system defaults to one unit when you make entries.  If you make a down payment and use "
     "the one unit in that entry, make sure the units are zero when you enter the balance.  "
     "Units are cumlative.  If you use one unit in each entry, the system thinks there are 2 "
     "units."},
};

// The one topic whose page ends with its body.
constexpr int kTopicWithoutTrailingBreak = 5;

QLabel* borderedLabel(QWidget* parent, const QString& name) {
  auto* label = makeControl<QLabel>(parent, name);
  label->setFrameStyle(QFrame::Box | QFrame::Plain);
  label->setWordWrap(true);
  label->setMargin(8);
  QFont font = label->font();
  font.setPointSize(12);
  label->setFont(font);
  return label;
}

}  // namespace

QString HelpForm::headerText() {
  return QStringLiteral(
             "The most important part of any accounting system is its account number system.  In "
             "this system, the account number is the combination of a Company, an Entity, an "
             "Account, an Enterprise, and a Group.") +
         CR2;
}

QStringList HelpForm::topicTexts() {
  QStringList texts;
  for (int i = 0; i < static_cast<int>(std::size(kTopics)); ++i) {
    QString text =
        QString::fromLatin1(kTopics[i].title) + CR2 + QString::fromLatin1(kTopics[i].body);
    if (i != kTopicWithoutTrailingBreak) text += CR2;
    texts << text;
  }
  return texts;
}

QString HelpForm::shownText(const QString& text) {
  QString shown = text;
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

HelpForm::HelpForm() {
  setObjectName(QStringLiteral("HelpForm"));
  qv::forms::setCaption(this, QStringLiteral("Help"));
  setWindowState(Qt::WindowMaximized);

  headerLabel = borderedLabel(this, QStringLiteral("Label1"));
  topicLabel = borderedLabel(this, QStringLiteral("Label2"));
  topicLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  topicLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

  exitingLabel = makeControl<QLabel>(this, QStringLiteral("Label3"), QStringLiteral("Exiting"));
  exitingLabel->setFrameStyle(QFrame::Box | QFrame::Plain);
  exitingLabel->setAlignment(Qt::AlignCenter);
  exitingLabel->setAutoFillBackground(true);
  exitingLabel->setStyleSheet(QStringLiteral("background-color: #FF0000;"));
  QFont exitingFont = exitingLabel->font();
  exitingFont.setPointSize(24);
  exitingFont.setBold(true);
  exitingLabel->setFont(exitingFont);
  exitingLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  exitingLabel->hide();

  QStringList captions;
  for (const Topic& topic : kTopics) captions << QString::fromLatin1(topic.button);
  topicButtons =
      qv::forms::makeControlArray<QPushButton>(this, QStringLiteral("Command1"), captions);
  qv::forms::onArrayClick(topicButtons, this, [this](int index) { Command1_Click(index); });

  guideButton =
      makeControl<QPushButton>(this, QStringLiteral("Command2"), QStringLiteral("&User's Guide"));
  connect(guideButton, &QPushButton::clicked, this, [this] { Command2_Click(); });
  exitButton = makeControl<QPushButton>(this, QStringLiteral("cExit"), QStringLiteral("E&xit"));
  connect(exitButton, &QPushButton::clicked, this, [this] { cExit_Click(); });

  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : topicButtons) buttons->addWidget(button);
  buttons->addStretch();
  buttons->addWidget(guideButton);
  buttons->addWidget(exitButton);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(headerLabel);
  layout->addWidget(topicLabel, 1);
  layout->addWidget(exitingLabel, 1);
  layout->addLayout(buttons);
}

void HelpForm::load() {
  topics_ = topicTexts();
  headerLabel->setText(shownText(headerText()));
  topicButtons[0]->click();
}

void HelpForm::Command1_Click(int index) {
  if (index < 0 || index >= topics_.size()) return;
  topicLabel->setText(shownText(topics_[index]));
}

void HelpForm::Command2_Click() {
  // The guide is opened by the desktop's own viewer for its file type; no program is started
  // by name.
  const QString guide =
      qv::files::FileOps::resolvePath(qv::files::ProgramFolder::filePath(GuideFileName));
  if (!QFileInfo(guide).isFile()) {
    qv::forms::msgBox(QStringLiteral("The user's guide was not found.") + QLatin1Char('\r') +
                      QDir::toNativeSeparators(guide));
    return;
  }
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(guide).absoluteFilePath()))) {
    qv::forms::msgBox(QStringLiteral("The user's guide could not be opened.") + QLatin1Char('\r') +
                      QDir::toNativeSeparators(guide));
  }
}

void HelpForm::cExit_Click() {
  headerLabel->hide();
  topicLabel->hide();
  exitingLabel->show();
  qv::forms::repaintNow(exitingLabel);
  // The menu was only hidden: it comes back as it was, without its start-up.
  if (back_) back_();
  unloadForm();
}

void HelpForm::exitByWindowBox() { cExit_Click(); }

}  // namespace qv::shell
