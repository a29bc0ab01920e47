/*
 * Lists the installed tax tables beside the shipped versions and installs a version the user
 * picks. load() finds the two databases and fills both lists; a click or Enter in the right-hand
 * list passes its row to AT_Click(), which installs that version and rereads the left-hand list.
 * No version records are kept beside the lists: the text of a row is turned back into a version,
 * so versionLines() and versionOf() have to agree on how a line is laid out. Leaving goes back to
 * the payroll menu.
 */
#include "payroll/setup/screens/QvTaxTableMaintenance.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "payroll/setup/PayrollFiles.h"
#include "payroll/setup/TaxTableStore.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "platform/forms/Controls.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "shell/ProgramState.h"
#include "shell/screens/ErrorEquals.h"

namespace qv::payroll {

using qv::forms::makeControl;

QvTaxTableMaintenance::QvTaxTableMaintenance() {
  setObjectName(QStringLiteral("QvTaxTableMaintenance"));
  setWindowState(Qt::WindowMaximized);
  setWindowTitle(QStringLiteral("Tax Table Updates"));

  installedLabel =
      makeControl<QLabel>(this, QStringLiteral("Label1"), QStringLiteral("Installed Tables"));
  installedList = makeControl<QListWidget>(this, QStringLiteral("ET"));
  installedHelp = makeControl<QLabel>(this, QStringLiteral("Label3"));
  availableLabel =
      makeControl<QLabel>(this, QStringLiteral("Label2"), QStringLiteral("Available Tables"));
  availableList = makeControl<QListWidget>(this, QStringLiteral("AT"));
  availableHelp = makeControl<QLabel>(this, QStringLiteral("Label4"));
  exitButton = makeControl<QPushButton>(this, QStringLiteral("cExit"), QStringLiteral("E&xit"));
  // The casts give the braced list one element type; the three pointers are of different classes,
  // and the loop could not deduce it without them.
  for (QWidget* w : {static_cast<QWidget*>(installedLabel), static_cast<QWidget*>(installedList),
                     static_cast<QWidget*>(installedHelp)})
    w->setStyleSheet(QStringLiteral("background-color: #FFC0FF;"));
  for (QWidget* w : {static_cast<QWidget*>(availableLabel), static_cast<QWidget*>(availableList),
                     static_cast<QWidget*>(availableHelp)})
    w->setStyleSheet(QStringLiteral("background-color: #C0C0FF;"));
  for (QLabel* help : {installedHelp, availableHelp}) {
    help->setWordWrap(true);
    help->setFrameStyle(QFrame::Box | QFrame::Plain);
  }
  // A fixed-width font, so that text padded with spaces lines up from row to row.
  QFont mono(QStringLiteral("Liberation Mono"));
  installedList->setFont(mono);
  availableList->setFont(mono);

  auto* grid = new QGridLayout(this);
  grid->addWidget(installedLabel, 0, 0);
  grid->addWidget(availableLabel, 0, 1);
  grid->addWidget(installedList, 1, 0);
  grid->addWidget(availableList, 1, 1);
  grid->addWidget(installedHelp, 2, 0);
  grid->addWidget(availableHelp, 2, 1);
  grid->addWidget(exitButton, 3, 1, Qt::AlignRight);
  grid->setRowStretch(1, 1);

  // Only a click or Enter installs; moving the selection with the keyboard does not.
  connect(availableList, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { AT_Click(availableList->row(item)); });
  // Returning false leaves the arrows and other keys to the list; returning true consumes Enter,
  // so the list does not act on it too. With no current row, currentRow() is -1, which AT_Click()
  // ignores.
  qv::forms::watchEvents(availableList, [this](QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    AT_Click(availableList->currentRow());
    return true;
  });
  connect(exitButton, &QPushButton::clicked, this, [this] { cExit_Click(); });
}

void QvTaxTableMaintenance::load() {
  taxDb_ = PayrollFiles::taxDatabase();
  updatesDb_ = PayrollFiles::taxUpdates();
  // addItems() appends, so this counts on the lists being empty, as the constructor leaves them.
  availableList->addItems(TaxTableStore::versionLines(updatesDb_));
  installedList->addItems(TaxTableStore::versionLines(taxDb_));
  installedHelp->setText(QStringLiteral(
      "This is a list of the tax tables you have installed for the Payroll System.  If you want "
      "to make your own changes to these tax tables, click Exit.  Then choose Setup Tax Tables "
      "from the Payroll Menu.  HINT: In Tax Table Setup, delete the state tables you will not "
      "use to make your list shorter.  If you need them later, you can add them here."));
  availableHelp->setText(QStringLiteral(
      "To update an existing Tax Table to any version of available tables, Click the table in "
      "the above list.  This gives you the option of reverting to a previous version of a table "
      "if you need to work in a previous year.  Remember to change the table to the current "
      "version before processing current year checks, or the wrong tax table withholdings will "
      "be applied to payroll checks.  Remember that changing a tax table changes the tables for "
      "all companies.  If you install a table version that you already had installed, no "
      "changes are made to your tax tables.  Any tables you manually added must be updated "
      "through Setup Tax Tables."));
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

// Takes a row of the available list. The order is: read the version from the row, ask if employees
// depend on the table, install, then reread. A return before the install leaves the tax tables as
// they were.
void QvTaxTableMaintenance::AT_Click(int row) {
  if (row < 0) return;
  const auto version = TaxTableStore::versionOf(availableList->item(row)->text());
  if (!version) return;  // the heading or the blank line
  // Usage is looked up in the current company's database alone and by table name, whatever version
  // is installed. With no payroll database set there is nobody to list, and the install goes ahead
  // without a question.
  const QString payrollDb = qv::shell::state().PayrollDatabasePath;
  const QStringList users =
      payrollDb.isEmpty() ? QStringList() : TaxTableStore::usersOf(payrollDb, version->name);
  // The second button, No, is the default, so a stray Enter replaces nothing; an answer other than
  // Yes leaves.
  if (!users.isEmpty() &&
      qv::forms::msgBox(QStringLiteral("These employees use the tax table ") + version->name +
                            QStringLiteral(": ") + users.join(QStringLiteral(", ")) +
                            QStringLiteral(".\rDo you want to replace it with the version of ") +
                            version->date + QStringLiteral("?"),
                        qv::forms::Buttons::YesNo, qv::forms::Icon::Question, {},
                        qv::forms::DefaultButton::Second) != qv::forms::Answer::Yes)
    return;
  // Two outcomes are kept apart. savedOrTold() gives false when the write failed, and has told the
  // user; installed stays false when the write ran but the chosen version was not found, which
  // gets its own message below.
  bool installed = false;
  if (!qv::shell::savedOrTold(
          [&] { installed = TaxTableStore::install(taxDb_, updatesDb_, *version); },
          QStringLiteral("The version of ") + version->date + QStringLiteral(" of the tax table ") +
              version->name + QStringLiteral(" was not installed; the tax tables are unchanged.")))
    return;
  if (!installed) {
    qv::forms::msgBox(QStringLiteral("The version of ") + version->date +
                      QStringLiteral(" of the tax table ") + version->name +
                      QStringLiteral(" could not be found; the tax tables are unchanged."));
    return;
  }
  // Cleared first because addItems() appends. The available list needs no rereading, since the
  // install changes the installed tables.
  installedList->clear();
  installedList->addItems(TaxTableStore::versionLines(taxDb_));
}

void QvTaxTableMaintenance::cExit_Click() {
  qv::forms::setMousePointer(qv::forms::MousePointer::Hourglass);
  // Disabled so that no second click reaches this form while the menu loads, which can take a
  // while because the menu prepares the company's databases. The menu sets the pointer back
  // itself.
  setEnabled(false);
  qv::forms::Screens::get<QvPayrollMenu>().showForm();
  unloadForm();
}

// Closing the window takes the same way as Exit, so the user lands in the payroll menu and not
// outside payroll.
void QvTaxTableMaintenance::exitByWindowBox() { cExit_Click(); }

}  // namespace qv::payroll
