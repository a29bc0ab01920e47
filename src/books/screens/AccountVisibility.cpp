#include "books/screens/AccountVisibility.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "books/AccountShowHide.h"
#include "books/EntityChart.h"
#include "books/screens/SetupControls.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "shell/CompanyFolders.h"
#include "shell/screens/QvMenu.h"

namespace qv::books {

using qv::db::Value;
using qv::forms::makeControl;

namespace {

const QChar CR(u'\r');

}  // namespace

AccountVisibility::AccountVisibility() {
  setObjectName(QStringLiteral("AccountVisibility"));
  setWindowTitle(QStringLiteral("Checkmarks mean the account will appear in your list."));

  companyList = makeListBox(this, QStringLiteral("List1"), true);
  entityList = makeListBox(this, QStringLiteral("List2"), false);
  accountLines = makeShowHideList(this, QStringLiteral("List3"));
  accountLines->setSelectionMode(QAbstractItemView::MultiSelection);
  accountLines->setVisible(false);

  instructionLabel = makeControl<QLabel>(this, QStringLiteral("Label4"));
  instructionLabel->setWordWrap(true);
  // The instructions keep a readable width beside the lists.
  instructionLabel->setMinimumWidth(40 * instructionLabel->fontMetrics().averageCharWidth());
  exitingLabel = makeExitingBanner(this, QStringLiteral("Label5"));
  exitButton = makeControl<QPushButton>(this, QStringLiteral("cExit"), QStringLiteral("&Exit"));

  auto* lists = new QGridLayout;
  lists->addWidget(
      makeControl<QLabel>(this, QStringLiteral("Label1"), QStringLiteral("Select Company")), 0, 0);
  lists->addWidget(
      makeControl<QLabel>(this, QStringLiteral("Label2"), QStringLiteral("Select Entity")), 0, 1);
  lists->addWidget(makeControl<QLabel>(this, QStringLiteral("Label3"), QStringLiteral("Accounts")),
                   0, 2);
  lists->addWidget(
      makeControl<QLabel>(this, QStringLiteral("Label6"), QStringLiteral("Instructions")), 0, 3);
  lists->addWidget(companyList, 1, 0);
  lists->addWidget(entityList, 1, 1);
  lists->addWidget(accountLines, 1, 2);
  lists->addWidget(instructionLabel, 1, 3);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(exitingLabel);
  layout->addLayout(lists, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(exitButton);
  layout->addLayout(buttons);

  connect(companyList, &qv::forms::ListBox::Click, this,
          [this] { runGuarded([this] { List1_Click(); }); });
  connect(entityList, &qv::forms::ListBox::Click, this,
          [this] { runGuarded([this] { List2_Click(); }); });
  connect(accountLines, &QListWidget::itemClicked, this,
          [this] { runGuarded([this] { List3_Click(); }); });
  connect(exitButton, &QPushButton::clicked, this, [this] { cExit_Click(); });
}

AccountVisibility::~AccountVisibility() = default;

QString AccountVisibility::instructionsText() {
  return QStringLiteral("1.  Click a Company") + CR + QStringLiteral("2.  Click an Entity") + CR +
         QStringLiteral("3.  Click Accounts") + CR + CR +
         QStringLiteral(
             "Accounts are toggled between show and hide.  You do not actually delete the "
             "account.  You hide it so it does not appear in your lists when doing "
             "transactions.  You can come back to this screen at any time and change your "
             "selections.  All changes are automatically saved and the changes will be shown "
             "when you do transactions");
}

void AccountVisibility::load() {
  fillList(companyList, qv::shell::CompanyFolders::withBooks());
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
  setLabelText(instructionLabel, instructionsText());
}

void AccountVisibility::onUnload() { choice_.books.reset(); }

void AccountVisibility::List1_Click() {
  if (companyList->ListIndex() < 0) return;
  choice_.chooseCompany(companyList, entityList, accountLines, false);
}

void AccountVisibility::List2_Click() {
  if (choice_.chooseEntity(entityList, accountLines)) rebuildAccountList();
}

void AccountVisibility::rebuildAccountList() {
  std::vector<ShowHideRow> rows;
  for (const AccountShown& a : ReadAccountVisibility(*choice_.books, choice_.entity))
    rows.emplace_back(showHideLine(a.Visible, a.Account), a.Account);
  fillLines(accountLines, std::move(rows), false);
}

void AccountVisibility::List3_Click() {
  choice_.switchClickedLine(accountLines, [this](const QString& name, bool shows) {
    SetAccountVisible(*choice_.books, choice_.entity, name, shows);
  });
}

void AccountVisibility::cExit_Click() {
  exitingLabel->setVisible(true);
  qv::forms::repaintNow(exitingLabel);
  qv::forms::Screens::get<qv::shell::QvMenu>().showForm();
  unloadForm();
}

void AccountVisibility::exitByWindowBox() { cExit_Click(); }

}  // namespace qv::books
