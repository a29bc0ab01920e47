/*
 * Lets the user write a company's databases or the program settings to an archive, or bring either
 * back, from one window. The two backups pass through backup() and the two restores through
 * restore(): both take the folder from archiveFolder(), show a banner and the hourglass while
 * ArchiveBackup works, then clear them and show the message it returned. The folder box is the
 * state they share: load() fills it from the stored settings, and archiveFolder() writes it back
 * when a backup or restore uses it.
 */
#include "backup/screens/QvBackup.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "backup/ArchiveBackup.h"
#include "backup/BackupSettings.h"
#include "backup/screens/BackupScreenKit.h"
#include "backup/screens/CompanyCopy.h"
#include "backup/screens/RepairDB.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/Controls.h"
#include "platform/forms/FocusReturn.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/PickListKeys.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"

namespace qv::backup {

namespace {

using qv::forms::Answer;
using qv::forms::Buttons;
using qv::forms::DefaultButton;
using qv::forms::Icon;
using qv::forms::makeControl;
using qv::forms::MousePointer;
using qv::forms::setMousePointer;

const QChar CR(13);

}  // namespace

// Indexes 0 to 4 give a text and any other a null string, so nothing is read past the table. The
// constructor makes one label for each text, so an added text also needs the 5 below, the loop
// there and its list of names changed.
QString QvBackup::helpText(int index) {
  static const char* const texts[] = {
      "To back up a set of books:  Type or browse to the backup folder (a memory stick, a second "
      "disk or a network folder).  Click the Company you want to back up.  Answer the prompt.  "
      "The backup is written to MyBack.Zip in that folder; an earlier backup there is replaced "
      "only when the new one is complete and has been read back.  Use a separate folder for each "
      "Company.  It is suggested that you alternate backup folders or media in case one goes "
      "bad.  BACKUP OFTEN.",
      "To restore a set of books, choose the folder that holds the backup and click the Restore "
      "Companies button.  The program shows which company the backup holds and when it was made, "
      "and asks before it replaces anything.  Your files will be restored to the same folder that "
      "they were when they were backed up.  If you are restoring to a different computer, the "
      "folder will be created if it does not exist.",
      "Clicking the Program Settings Backup  Button will back up the database files that are "
      "common to all Companies.  This information could really be re-entered manually if it is "
      "not backed up.",
      "Clicking the Program Settings Restore Button will restore those settings.  If you are "
      "transferring the software to a new computer, first complete the install, then restore "
      "these settings.  After this is completed, restore companies.",
      "Repair and Compact Databases is used if you are receiving database errors when trying to "
      "run the software.  This function can recover from some database errors, but is not a "
      "substitute for Backup.  Compacting makes the files smaller and more efficient.",
  };
  // fromLatin1 takes each byte as one character, so a letter outside ASCII in a UTF-8 source would
  // come out as two or more wrong ones.
  return (index >= 0 && index < 5) ? QString::fromLatin1(texts[index]) : QString();
}

// Makes the controls, lays them out, then connects them. The list and the folder box stay empty
// until load().
QvBackup::QvBackup() {
  setWindowTitle(QStringLiteral("Backup and Restore"));
  setWindowState(Qt::WindowMaximized);
  listHeading_ = makeControl<QLabel>(this, QStringLiteral("Label2"),
                                     QStringLiteral("Select a Company for backup"));
  companyList_ = makeControl<qv::forms::ListBox>(this, QStringLiteral("List1"));
  // Sorting can put a company at another position than the one load() added it at, so
  // backupCompany() goes by the item's text and not by its index.
  companyList_->setSorted(true);
  folderCaption_ =
      makeControl<QLabel>(this, QStringLiteral("Label9"), QStringLiteral("Backup folder"));
  folderBox_ = makeControl<QLineEdit>(this, QStringLiteral("tArchiveFolder"));
  browseButton_ =
      makeControl<QPushButton>(this, QStringLiteral("cBrowse"), QStringLiteral("&Browse..."));
  copyButton_ =
      makeControl<QPushButton>(this, QStringLiteral("Command2"), QStringLiteral("&Copy Companies"));
  restoreButton_ = makeControl<QPushButton>(this, QStringLiteral("cRestore"),
                                            QStringLiteral("&Restore Companies"));
  exitButton_ = makeControl<QPushButton>(this, QStringLiteral("cExit"), QStringLiteral("E&xit"));
  repairButton_ = makeControl<QPushButton>(this, QStringLiteral("Command1"),
                                           QStringLiteral("R&epair and Compact Databases"));
  settingsBackupButton_ = makeControl<QPushButton>(this, QStringLiteral("cCommon"),
                                                   QStringLiteral("&Program Settings Backup"));
  settingsRestoreButton_ = makeControl<QPushButton>(this, QStringLiteral("cCommonRestore"),
                                                    QStringLiteral("Pr&ogram Settings Restore"));
  backupBanner_ = kit::makeBanner(this, QStringLiteral("Label5"),
                                  QStringLiteral("Backup In Progress   Please Wait"), 24);
  // This banner also carries the messages shown while another screen loads or the program exits,
  // not just those of a restore.
  restoreBanner_ = kit::makeBanner(this, QStringLiteral("Label6"),
                                   QStringLiteral("Restore In Progress   Please Wait"), 24);

  // The company list has the only stretch in this column and so takes the spare height. The inner
  // layouts are made without a parent; addLayout() hands each one to the layout around it, up to
  // page, which belongs to the screen.
  auto* left = new QVBoxLayout;
  left->addWidget(listHeading_);
  left->addWidget(companyList_, 1);
  left->addWidget(folderCaption_);
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(folderBox_, 1);
  folderRow->addWidget(browseButton_);
  left->addLayout(folderRow);
  auto* buttons = new QGridLayout;
  buttons->addWidget(copyButton_, 0, 0);
  buttons->addWidget(restoreButton_, 0, 1);
  buttons->addWidget(exitButton_, 0, 2);
  buttons->addWidget(repairButton_, 1, 0);
  buttons->addWidget(settingsBackupButton_, 1, 1);
  buttons->addWidget(settingsRestoreButton_, 1, 2);
  left->addLayout(buttons);
  auto* help = new QVBoxLayout;
  // Names and texts pair up by position, not by the digit in the name: Label4 is third and so
  // shows helpText(2), the one about the Program Settings Backup button.
  const char* const names[] = {"Label1", "Label3", "Label4", "Label7", "Label8"};
  for (int i = 0; i < 5; ++i) {
    auto* label = makeControl<QLabel>(this, QString::fromLatin1(names[i]), helpText(i));
    label->setWordWrap(true);
    label->setFrameShape(QFrame::Box);
    help->addWidget(label);
  }
  // Takes the spare height below the last text, so the labels stay together at the top.
  help->addStretch();
  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(help, 2);
  auto* page = new QVBoxLayout(this);
  page->addLayout(columns, 1);
  page->addWidget(backupBanner_);
  page->addWidget(restoreBanner_);

  connect(companyList_, &qv::forms::ListBox::Click, this, [this] { backupCompany(); });
  // Every company of the list starts a backup when chosen: the arrows and typing only mark one,
  // Enter or Tab asks about the marked one, Escape takes the mark away.
  qv::forms::PickListKeys::attach(companyList_,
                                  {.choose =
                                       [this] {
                                         backupCompany();
                                         // Returned whatever the user answered, since
                                         // backupCompany() reports nothing back.
                                         return true;
                                       },
                                   .close = [this] { companyList_->markIndex(-1); },
                                   .moveOn = [this](bool back) { focusNextPrevChild(!back); }});
  connect(settingsBackupButton_, &QPushButton::clicked, this, [this] { backupSettings(); });
  connect(restoreButton_, &QPushButton::clicked, this, [this] { restoreCompany(); });
  connect(settingsRestoreButton_, &QPushButton::clicked, this, [this] { restoreSettings(); });
  connect(browseButton_, &QPushButton::clicked, this, [this] { chooseFolder(); });
  connect(repairButton_, &QPushButton::clicked, this, [this] { goToRepair(); });
  connect(copyButton_, &QPushButton::clicked, this, [this] { goToCopy(); });
  connect(exitButton_, &QPushButton::clicked, this, [this] { exitProgram(); });
}

// Can run more than once: it empties the list before filling it, and restore() calls it again
// after a company restore. The box is then set from the settings, to which archiveFolder() has
// already written the folder in use.
void QvBackup::load() {
  companyList_->Clear();
  for (const QString& company : qv::files::ProgramFolder::companyFolders())
    companyList_->AddItem(company);
  folderBox_->setText(BackupSettings::read().archiveFolder.trimmed());
  // The repair screen turns the hourglass on before it shows this one, so it is taken off here,
  // once the list is filled.
  setMousePointer(MousePointer::Default);
}

// Reading the box also stores it: the folder is remembered when a backup or restore starts to use
// it, before the result is known. Typing or browsing alone stores nothing. A box that is empty or
// holds only blanks gives an empty string and leaves the stored folder as it was; both callers
// stop on that.
QString QvBackup::archiveFolder() {
  const QString folder = folderBox_->text().trimmed();
  if (!folder.isEmpty()) BackupSettings::write(QStringLiteral("ArchiveFolder"), folder);
  return folder;
}

// Hides both banners, so the caller need not say which one was up. It is called before the closing
// message, which would otherwise appear with the hourglass still showing.
void QvBackup::hideBanners() {
  backupBanner_->hide();
  restoreBanner_->hide();
  setMousePointer(MousePointer::Default);
}

void QvBackup::backupCompany() {
  const QString company = companyList_->Text();
  if (company.isEmpty()) return;
  // The lambda refers to company in this function's frame. That holds because backup() calls it
  // before returning; a backup() that kept it for later would need a copy.
  backup(QStringLiteral("Do you want to backup company") + CR + company,
         [&](const QString& folder, const ArchiveBackup::Progress& progress) {
           return ArchiveBackup::backupCompany(company, folder, progress);
         });
}

void QvBackup::backupSettings() {
  backup(QStringLiteral("Do you want to backup program setting databases"),
         [](const QString& folder, const ArchiveBackup::Progress& progress) {
           return ArchiveBackup::backupSettings(folder, progress);
         });
}

// The whole text is built again at each call, so the first line stays while the second changes:
// "Reading" at 40 gives "Reading   40% done". The number is shown as it comes and is not held to 0
// to 100.
void QvBackup::showProgress(const QString& doing, int percent) {
  kit::showBanner(backupBanner_, QStringLiteral("Backup In Progress   Please Wait") +
                                     QLatin1Char('\n') + doing + QStringLiteral("   ") +
                                     QString::number(percent) + QStringLiteral("% done"));
}

// Asks, finds the folder, runs write and reports. The question comes first, so a No leaves even
// the stored folder unchanged. The early returns all come before the banner and hourglass go up,
// so they have nothing to take down; a return added after that point must call hideBanners().
void QvBackup::backup(const QString& question, const Write& write) {
  // No is the default button, so pressing Enter without reading starts nothing.
  if (qv::forms::msgBox(question, Buttons::YesNo, Icon::Critical, {}, DefaultButton::Second) !=
      Answer::Yes)
    return;
  const QString folder = archiveFolder();
  if (folder.isEmpty()) {
    qv::forms::msgBox(ArchiveBackup::noFolderMessage());
    return;
  }
  kit::showBanner(backupBanner_, QStringLiteral("Backup In Progress   Please Wait"));
  setMousePointer(MousePointer::ArrowHourglass);
  const ArchiveBackup::Outcome outcome =
      write(folder, [this](const QString& doing, int percent) { showProgress(doing, percent); });
  hideBanners();
  // Success and failure both take their wording from the outcome; done just picks the icon.
  qv::forms::msgBox(outcome.message, Buttons::Ok,
                    outcome.done ? Icon::Information : Icon::Exclamation);
}

// The two restores differ only in the kind of archive they expect.
void QvBackup::restoreCompany() { restore(ArchiveManifest::Holds::Company); }

void QvBackup::restoreSettings() { restore(ArchiveManifest::Holds::ProgramSettings); }

// The manifest is read before the question because the question is made from it. The banner and
// hourglass wait until the user has agreed, so the early returns leave the screen as it was.
void QvBackup::restore(ArchiveManifest::Holds expected) {
  const QString folder = archiveFolder();
  if (folder.isEmpty()) {
    qv::forms::msgBox(ArchiveBackup::noFolderMessage());
    return;
  }
  // The path depends on the folder alone, so both kinds of restore open the same file, and the
  // manifest tells which kind it holds.
  const QString archive = ArchiveBackup::archivePath(folder);
  QString why;
  const auto manifest = ArchiveBackup::readManifest(archive, &why);
  // Without a manifest there is nothing to ask about: the reason left in why is shown and no
  // restore is tried.
  if (!manifest) {
    qv::forms::msgBox(why, Buttons::Ok, Icon::Exclamation);
    return;
  }
  // An archive of the other kind is refused by the restore itself, without a question.
  if (manifest->holds == expected &&
      qv::forms::msgBox(ArchiveBackup::restoreQuestion(*manifest, archive), Buttons::YesNo,
                        Icon::Question, {}, DefaultButton::Second) != Answer::Yes)
    return;
  // Reached after a Yes, or with no question when the kinds differ: if a company is expected and
  // the archive holds program settings, the && above stops at its first test and no box appears.
  kit::showBanner(restoreBanner_, QStringLiteral("Restore In Progress   Please Wait"));
  setMousePointer(MousePointer::ArrowHourglass);
  const ArchiveBackup::Outcome outcome = ArchiveBackup::restore(archive, expected, manifest);
  hideBanners();
  qv::forms::msgBox(outcome.message, Buttons::Ok,
                    outcome.done ? Icon::Information : Icon::Exclamation);
  // A restored company may have had no folder before, so the list is read again. This follows a
  // failed restore too, as done is not tested; a settings restore leaves the list alone.
  if (expected == ArchiveManifest::Holds::Company) load();
}

void QvBackup::chooseFolder() {
  // The folder dialog is a box too: the screen takes the keys back when it goes.
  const qv::forms::FocusReturn back;
  const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Backup folder"),
                                                           folderBox_->text().trimmed());
  // A cancelled dialog returns an empty string, and the box then keeps its text. A chosen folder
  // goes into the box alone; archiveFolder() stores it when it is next used.
  if (!folder.isEmpty()) folderBox_->setText(folder);
}

// Yes is the answer that stays here, and it is the default: the question is about backing up
// first, which this screen can do. Any other answer goes on to the repair screen.
void QvBackup::goToRepair() {
  if (qv::forms::msgBox(kit::backupFirstQuestion(), Buttons::YesNo, Icon::Critical,
                        kit::backupFirstTitle(), DefaultButton::First) == Answer::Yes)
    return;
  kit::showBanner(restoreBanner_, QStringLiteral("Loading Repair and Compact DataBases"));
  setMousePointer(MousePointer::ArrowHourglass);
  // This screen is unloaded only if showForm() returned true; otherwise it stays loaded.
  if (!qv::forms::Screens::get<RepairDB>().showForm()) return;
  unloadForm();
}

// Unlike goToRepair() it asks nothing first. The copy screen is shown before this one is unloaded,
// so the program is not left without a screen in between.
void QvBackup::goToCopy() {
  kit::showBanner(restoreBanner_, QStringLiteral("Loading Company Copy"));
  setMousePointer(MousePointer::ArrowHourglass);
  kit::recordScreen(QStringLiteral("Copy"));
  qv::forms::Screens::get<CompanyCopy>().showForm();
  unloadForm();
}

// The Exit button and the window's close box both end here, so either way shows the same banner
// and ends with code 0.
void QvBackup::exitProgram() {
  kit::showBanner(restoreBanner_, QStringLiteral("Exiting   Please Wait"));
  qv::forms::endProgram(0);
}

void QvBackup::exitByWindowBox() { exitProgram(); }

}  // namespace qv::backup
