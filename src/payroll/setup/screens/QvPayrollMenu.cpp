/*
 * Builds the payroll menu from a table of buttons and makes the company's payroll files ready when
 * the menu loads. load() has startUp() do the file work before the window is shown; when that
 * fails, the menu unloads and the main menu takes over. A button click runs the opener registered
 * under the button's control name, and the menu unloads if the opener reports success. The openers
 * are kept in one map for the whole program, so they have to be registered before a menu is
 * constructed. Leaving payroll goes through leavePayroll(), which works on paths_ as startUp()
 * left it.
 */
#include "payroll/setup/screens/QvPayrollMenu.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "ledger/screens/BankingScreenSupport.h"
#include "payroll/setup/PayrollFiles.h"
#include "payroll/setup/PayrollSettings.h"
#include "payroll/setup/TaxLiabilityGroups.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/files/FileOps.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/Controls.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/MsgForm.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "shell/CompanyContext.h"
#include "shell/Module1.h"
#include "shell/ProgramState.h"
#include "shell/RunTimeError.h"
#include "shell/screens/ErrorEquals.h"
#include "shell/screens/PrinterSettingsLoader.h"
#include "shell/screens/QvMenu.h"

namespace qv::payroll {

using qv::forms::makeControl;
using qv::forms::MousePointer;

namespace {

// The map is a local static, built on the first call, so a setOpener() that runs during another
// file's static initialization still finds it constructed.
std::map<QString, QvPayrollMenu::Opener>& openers() {
  static std::map<QString, QvPayrollMenu::Opener> map;
  return map;
}

// Uses find() and not operator[], so asking about a button without a screen adds no entry. The
// empty Opener returned then tests as false, which is what the constructor and buttonClick()
// check.
QvPayrollMenu::Opener openerOf(const QString& name) {
  auto it = openers().find(name);
  return it == openers().end() ? QvPayrollMenu::Opener() : it->second;
}

QString failureText(const qv::db::DbError& e) {
  // A file damaged, read-only or held says in its own words which file it is and what mends it.
  if (qv::db::err::isFileCondition(e.number())) return QString::fromStdString(e.description());
  return qv::shell::errorEqualsMessage(e.number(), QString::fromStdString(e.description()));
}

}  // namespace

// The order of the rows counts: buttons are created and placed in it, and the Tab order hangs the
// extra buttons on the last row of a frame. The name is the key in both openers() and buttons_, so
// a renamed row loses its screen until the setOpener() call uses the new name too.
const std::vector<QvPayrollMenu::Button>& QvPayrollMenu::buttons() {
  // clang-format off
  static const std::vector<Button> table = {
      {"Command4",  "&1 Setup Tax Tables",          Setup},
      {"Command2",  "&2 Setup Labor Codes",         Setup},
      {"Command1",  "&3 Setup Deductions",          Setup},
      {"Command3",  "&4 Setup Employees",           Setup},
      {"Command7",  "&5 Setup Employer Info",       Setup},
      {"Command14", "&6 Printer Setup",             Setup},
      {"Command18", "&7 Individual Payroll Check",  Everyday},
      {"Command8",  "&8 Change Company",            Everyday},
      {"Command11", "&Enter Group Timesheets",      Everyday},
      {"Command12", "&Process Group Timesheets",    Everyday},
      {"Command16", "Print &Group Checks",          Everyday},
      {"Command9",  "&9 Payroll Reports",           Reports},
      {"Command5",  "Payroll &Search",              Reports},
      {"Command17", "&Import-Export",               VersionFrame},
      {"Command13", "&New Tax Table Update",        VersionFrame},
      {"Command15", "&Verify Soc Security Nums",    VersionFrame},
  };
  // clang-format on
  return table;
}

// The captions stand in the order of the Frame enum, which also indexes built.boxes: Everyday is
// 3, and entry 3 is "Use Me for Everyday Entries". "Version" holds just until startUp() puts
// versionCaption() in its place.
const std::vector<QString>& QvPayrollMenu::frameCaptions() {
  static const std::vector<QString> captions = {
      QStringLiteral("Payroll Setup"),
      QStringLiteral("Messages"),
      QStringLiteral("Use Me to Generate Reports"),
      QStringLiteral("Use Me for Everyday Entries"),
      QStringLiteral("Support"),
      QStringLiteral("Version"),
  };
  return captions;
}

// An empty opener removes the entry, so the map holds no empty functions. A menu already built
// keeps its buttons enabled or disabled as they were, but a click looks the opener up afresh.
void QvPayrollMenu::setOpener(const QString& button, Opener opener) {
  if (opener)
    openers()[button] = std::move(opener);
  else
    openers().erase(button);
}

QString QvPayrollMenu::caption(const QString& company) {
  return QStringLiteral("Payroll Menu for ") + company;
}

QString QvPayrollMenu::versionCaption() {
  return QStringLiteral("Version ") + QString::fromLatin1(VersionText);
}

QvPayrollMenu::QvPayrollMenu() {
  setObjectName(QStringLiteral("QvPayrollMenu"));
  setWindowState(Qt::WindowMaximized);
  setWindowTitle(QStringLiteral("Payroll Menu"));
  setAutoFillBackground(true);
  setStyleSheet(QStringLiteral("QvPayrollMenu { background-color: #C0C0C0; }"));

  // The wait label in the menu's own face.
  auto built = qv::shell::QvMenu::buildMenuFrames(*this, frameCaptions(), Messages, Support,
                                                  VersionFrame, QString());
  built.twoColumns = Setup;
  // buildMenuFrames() above has to run before this loop: it gives the boxes the buttons are made
  // in, and versionFrame, used further down, is not assigned in this constructor.
  for (const Button& spec : buttons()) {
    const QString name = QString::fromLatin1(spec.name);
    auto* button =
        makeControl<QPushButton>(built.boxes[spec.frame], name, QString::fromLatin1(spec.caption));
    // A screen not yet part of the program leaves its button unusable.
    button->setEnabled(static_cast<bool>(openerOf(name)));
    // The name is captured by value, because the loop's own variable is gone by the time a click
    // comes.
    connect(button, &QPushButton::clicked, this, [this, name] { buttonClick(name); });
    buttons_[name] = button;
    built.placeButton(button, spec.frame);
  }
  // This button and the exit button stay out of buttons() because they need no opener: they have
  // handlers of their own and are not disabled for want of a screen. They are still entered in
  // buttons_, so button() finds them by name.
  accountingButton = makeControl<QPushButton>(built.boxes[Everyday], QStringLiteral("Command10"),
                                              QStringLiteral("&Accounting System"));
  built.placeButton(accountingButton, Everyday);
  connect(accountingButton, &QPushButton::clicked, this, [this] { Command10_Click(); });
  buttons_[accountingButton->objectName()] = accountingButton;
  exitButton =
      makeControl<QPushButton>(versionFrame, QStringLiteral("Command6"), QStringLiteral("E&xit"));
  built.placeButton(exitButton, VersionFrame);
  connect(exitButton, &QPushButton::clicked, this, [this] { Command6_Click(); });
  buttons_[exitButton->objectName()] = exitButton;

  h2aModeBox = makeControl<QCheckBox>(versionFrame, QStringLiteral("CheckH2AMode"),
                                      QStringLiteral("H-2A &Worker Support"));
  built.place(h2aModeBox, VersionFrame);
  connect(h2aModeBox, &QCheckBox::toggled, this, [this](bool on) { h2aModeChanged(on); });

  built.arrange(this, {Setup, Messages, Reports}, {Everyday, Support, VersionFrame});
  // The buttons made after the menu's own list follow the last button of their frame in the
  // Tab order, so that Tab reads each frame whole.
  const auto lastOf = [this](int frame) -> QWidget* {
    QWidget* last = nullptr;
    // Each match overwrites the one before, so the last row of the frame wins: Command16 for
    // Everyday, Command15 for VersionFrame. A frame without rows gives nullptr, and the caller
    // then leaves the Tab order alone.
    for (const Button& spec : buttons())
      if (spec.frame == frame) last = buttons_[QString::fromLatin1(spec.name)];
    return last;
  };
  if (QWidget* last = lastOf(Everyday)) setTabOrder(last, accountingButton);
  if (QWidget* last = lastOf(VersionFrame)) setTabOrder(last, exitButton);
  setTabOrder(exitButton, h2aModeBox);
}

// Gives nullptr for a name the menu does not have.
QPushButton* QvPayrollMenu::button(const QString& name) const {
  auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : it->second;
}

void QvPayrollMenu::load() {
  if (!startUp()) {
    // Nothing of payroll can be offered: back to the main menu, which tells about a missing
    // company itself.
    unloadForm();
    if (!qv::forms::Screens::isLoaded<qv::shell::QvMenu>())
      qv::forms::Screens::get<qv::shell::QvMenu>().showForm();
    return;
  }
  // Ends the hourglass that a screen may have set on its way back here, as the tax table updates
  // screen does.
  qv::forms::setMousePointer(MousePointer::Default);
  show();
  qv::forms::repaintNow(this);
  // Comes after startUp() has succeeded, so a failed start goes back to the main menu without
  // having turned the mode on.
  qv::shell::SetPayrollMode();
}

// Works in three stages: the tax database, then the company's name and folder, then that company's
// own databases. A stage that fails tells the user why before false is returned, so load() shows
// no message of its own.
bool QvPayrollMenu::startUp() {
  const QString taxDb = PayrollFiles::taxDatabase();
  QString company;
  try {
    PayrollStartUp::UpgradeTaxDescriptions(taxDb);
    // The inner try keeps a failure of this one step away from the outer handler, which would
    // refuse the whole menu.
    try {
      PayrollStartUp::AddAdditionalMedicareTable(taxDb);
    } catch (const qv::db::DbError&) {
      // Payroll stays open: a paycheck that needs the table says it is missing and where to
      // install it.
    }
    company = qv::ledger::banking::ReadCurrentCompany();
  } catch (const qv::db::DbError& e) {
    qv::forms::msgBox(QStringLiteral("The payroll tax tables could not be opened.\r") +
                      failureText(e));
    return false;
  }
  // The name is tested before a path is built from it; the || stops there when the name is
  // refused. A plain file under the company's name does not count either, because isDir() asks for
  // a folder.
  if (!qv::files::ProgramFolder::isSafeCompanyName(company) ||
      !QFileInfo(qv::files::FileOps::resolvePath(qv::files::ProgramFolder::companyPath(company)))
           .isDir()) {
    qv::forms::msgBox(QStringLiteral(
        "You must set up a new company before you can start. After this step, you will "
        "continue with steps 2 through 6."));
    return false;
  }

  paths_ = PayrollPaths::of(company);
  qv::forms::setCaption(this, caption(company));
  supportLabel->setText(
      QStringLiteral("Qv Accounting Payroll support\nsee the user's guide in the "
                     "program folder for the support address"));
  supportContactLabel->setText(
      QStringLiteral("Help with payroll: the user's guide, chapter Payroll"));
  versionFrame->setTitle(versionCaption());
  exitButton->setText(QStringLiteral("E&xit") + QLatin1Char(' ') + versionFrame->title());

  try {
    qv::shell::PrinterSettingsLoader::loadForPayrollMenu(paths_.settingsDb);
    qv::shell::state().PayrollCompany = company;
    qv::shell::state().PayrollDatabasePath = paths_.payrollDb;
    for (const QString& message : PayrollStartUp::ProvisionPayrollDatabases(paths_))
      qv::forms::msgBox(message);
    // The copies just made are the company's databases from now on.
    paths_ = PayrollPaths::of(company);
    // Written a second time because paths_ has just been worked out anew. The tax table screens
    // read the payroll database from this place when they look for the employees who use a table.
    qv::shell::state().PayrollDatabasePath = paths_.payrollDb;
    PayrollStartUp::UpgradePayRecordPeriodDates(paths_.payrollDb);
    qv::shell::CompanyContext::current().H2AMode = PayrollSettings::readH2AMode(taxDb);
    // Without the blocker, setChecked() would raise toggled, and h2aModeChanged() would write the
    // setting just read back to the file and run the H-2A steps a first time before the line below
    // runs them again.
    const QSignalBlocker quiet(h2aModeBox);
    h2aModeBox->setChecked(qv::shell::CompanyContext::current().H2AMode);
    if (qv::shell::CompanyContext::current().H2AMode) runH2ASteps();
  } catch (const qv::db::DbError& e) {
    // An error in the middle of the H-2A build leaves its wait window open; it goes before the
    // message is shown.
    qv::forms::Screens::unload<qv::forms::MsgForm>();
    qv::forms::msgBox(QStringLiteral("The payroll databases of ") + company +
                      QStringLiteral(" could not be made ready.\r") + failureText(e));
    return false;
  }
  return true;
}

// Needs paths_ to be set and lets a DbError through, so both callers catch it and close the wait
// window. With no hours missing it returns without a message.
void QvPayrollMenu::runH2ASteps() {
  PayrollStartUp::ProvisionH2ReportDatabase(paths_);
  if (!PayrollStartUp::H2AHoursMissing(paths_)) return;
  qv::forms::msgBox(PayrollStartUp::h2aBuildMessage());
  PayrollStartUp::Progress progress;
  progress.pass = [](const QString& title, const QString& label) {
    qv::forms::MsgForm& wait = qv::forms::MsgForm::showWait(label);
    wait.setWindowTitle(title);
    qv::forms::repaintNow(&wait);
  };
  // This callback changes the text alone and keeps the title that pass gave. Events are pumped so
  // that the window is redrawn while the build holds the event loop.
  progress.label = [](const QString& label) {
    qv::forms::MsgForm::showWait(label);
    qv::forms::MsgForm::pumpEvents();
  };
  PayrollStartUp::BuildH2AHours(paths_, progress);
  qv::forms::Screens::unload<qv::forms::MsgForm>();
  paths_ = PayrollPaths::of(paths_.company);
}

// Runs after the box has already changed, so a refused save has to turn it back.
void QvPayrollMenu::h2aModeChanged(bool on) {
  // A setting the file did not take is not shown as taken: the box goes back.
  if (!qv::shell::savedOrTold(
          [on] { PayrollSettings::writeH2AMode(PayrollFiles::taxDatabase(), on); },
          QStringLiteral("The H-2A support was not changed."))) {
    // Blocked because the turn back would otherwise raise toggled again and start a second save
    // with the opposite value.
    const QSignalBlocker quiet(h2aModeBox);
    h2aModeBox->setChecked(!on);
    return;
  }
  // The program-wide flag follows the file, not the box: it changes once the save has succeeded.
  // If the steps below then fail, the mode stays on, and the next load of the menu runs them
  // again.
  qv::shell::CompanyContext::current().H2AMode = on;
  if (!on) return;
  try {
    runH2ASteps();
  } catch (const qv::db::DbError& e) {
    qv::forms::Screens::unload<qv::forms::MsgForm>();
    qv::forms::msgBox(QStringLiteral("The H-2A hours of ") + paths_.company +
                      QStringLiteral(" could not be prepared.\r") + failureText(e));
  }
}

void QvPayrollMenu::buttonClick(const QString& name) {
  const Opener open = openerOf(name);
  // An opener can be removed after the menu was built with its button enabled, and calling an
  // empty std::function throws.
  if (!open) return;
  qv::forms::setMousePointer(MousePointer::ArrowHourglass);
  waitLabel->show();
  // open() keeps the event loop busy while the screen loads, so the wait label has to be painted
  // now or it would not be seen.
  qv::forms::repaintNow(this);
  if (open()) {
    // The hourglass is left on here; the new screen sets the pointer back at the end of its own
    // load().
    unloadForm();
    return;
  }
  // The screen went away while it loaded (after saying why): the menu stays.
  waitLabel->hide();
  qv::forms::setMousePointer(MousePointer::Default);
}

void QvPayrollMenu::leavePayroll() {
  // The mode goes off before any database work, so an error below cannot leave it on. That error
  // is caught and told here, and the caller carries on with leaving.
  qv::shell::ClearPayrollMode();
  try {
    const auto result = TaxLiabilityGroups::AddTaxLiabilityGroups(paths_.booksDb, paths_.payrollDb,
                                                                  PayrollFiles::taxDatabase());
    if (!result.missingTables.isEmpty())
      qv::forms::msgBox(TaxLiabilityGroups::missingTablesMessage(result.missingTables));
  } catch (const qv::db::DbError& e) {
    qv::forms::msgBox(
        QStringLiteral("The liability groups of the tax tables could not be added to the "
                       "books; nothing was added.\r") +
        failureText(e));
  }
}

void QvPayrollMenu::Command10_Click() {
  qv::forms::setMousePointer(MousePointer::ArrowHourglass);
  // The label and hourglass cover the liability group work, which runs before the main menu
  // appears.
  waitLabel->show();
  qv::forms::repaintNow(this);
  leavePayroll();
  qv::forms::Screens::get<qv::shell::QvMenu>().showForm();
  unloadForm();
}

void QvPayrollMenu::Command6_Click() {
  leavePayroll();
  qv::forms::endProgram();
}

// Closing the window counts as Exit, so the liability groups are added on this way out as well.
void QvPayrollMenu::exitByWindowBox() { Command6_Click(); }

}  // namespace qv::payroll
