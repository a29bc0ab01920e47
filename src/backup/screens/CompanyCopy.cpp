#include "backup/screens/CompanyCopy.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "backup/BackupLocations.h"
#include "backup/BackupSettings.h"
#include "backup/CompanyCopyRule.h"
#include "backup/screens/BackupScreenKit.h"
#include "backup/screens/QvBackup.h"
#include "backup/screens/RepairDB.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/PickListKeys.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"

namespace qv::backup {

namespace {

using qv::forms::makeControl;
using qv::forms::MousePointer;
using qv::forms::setMousePointer;

enum LabelIndex {
  kBackupCaption = 0,
  kRefreshCaption = 1,
  kDriveCaption = 2,
  kLastCaption = 3,
  kLastDriveCaption = 4,
  kRestoreCaption = 5,
  kBackingUp = 6,
  kRestoring = 7,
  kFirstHelp = 8,
};

void setListColour(qv::forms::ListBox* list, bool busy) {
  list->setStyleSheet(busy ? QStringLiteral("QListWidget { background-color: red; }") : QString());
}

}  // namespace

QString CompanyCopy::helpText(int index) {
  static const char* const texts[] = {
      "This function acts like \"Copy\" and \"Paste\" in Windows Explorer.  The screen interface "
      "allows you to easily select companies to backup and restore.  Since many new computers do "
      "not have floppy disks, and floppy disks do not seem to have the reliability they used to "
      "have, this function has been added.  It should be an inexpensive and effective way to "
      "backup.  This new function does not compress files or span disks like the backup to the "
      "A drive.  It copies.  If your backup media has enough room, you can backup multiple "
      "companies on one disk, as long as the disk is not write protected or closed.  If the disk "
      "is rewritable, and you backup the same company again, the backup is overwritten for that "
      "company, but all other companies on the disk are not changed.  It is recommended that you "
      "keep more than one backup copy, and not continually overwrite your only backup disk, in "
      "case the disk goes bad and you really do not have a backup.   Maintain a backup stored off "
      "site in case of fire or vandalism.",
      "The left window is a listing of the Companies (Folders under QvAccounting) that you have "
      "on your system.  The middle window shows available backup drives, and the last one you "
      "selected.  If there is no disk in the selected drive, the right window indicates No "
      "Disk.  If you want to use that drive, insert a disk and select the drive in the center "
      "window to refresh.  If the CD, ZIP disk, memory stick, or any other backup device does "
      "not have enough room for the backup, the backup will be incomplete and will abort.",
      "!Default_Databases are the databases commom to all companies such as tax tables.  They "
      "are really in the QvAccounting folder.  This item will back up those databases.  A "
      "!Program_Files_Backup will back up those data bases and all currently installed programs "
      "and reports.  Any new install could then be acheived by using the installation disk, then "
      "restoring !Program_Files_Backup.",
      "To backup, have the correct backup drive selected in the center window, a disk, memory "
      "stick, or USB device inserted, and select the company to backup from the left window.",
      "To restore, have the backup media inserted in the proper drive, and select the company to "
      "restore from the right window.",
  };
  return (index >= 0 && index < 5) ? QString::fromLatin1(texts[index]) : QString();
}

CompanyCopy::CompanyCopy() {
  setWindowTitle(QStringLiteral("CompanyCopy"));
  setWindowState(Qt::WindowMaximized);
  const QStringList captions{QStringLiteral("Select Folder to Backup"),
                             QStringLiteral("Select To Refresh"),
                             QStringLiteral("Backup Drive"),
                             QStringLiteral("Last Selected"),
                             QStringLiteral("Backup Drive"),
                             QStringLiteral("Select Folder to Restore"),
                             QStringLiteral("Backing Up"),
                             QStringLiteral("Restoring"),
                             helpText(0),
                             helpText(1),
                             helpText(2),
                             helpText(3),
                             helpText(4)};
  labels_ = qv::forms::makeControlArray<QLabel>(this, QStringLiteral("Label1"), captions);
  for (int i : {kBackingUp, kRestoring}) {
    QFont font = labels_[i]->font();
    font.setPointSize(14);
    font.setBold(true);
    labels_[i]->setFont(font);
    labels_[i]->setAutoFillBackground(true);
    labels_[i]->setAlignment(Qt::AlignCenter);
    labels_[i]->setStyleSheet(QStringLiteral("QLabel { background-color: red; }"));
    labels_[i]->hide();
  }
  backupList_ = makeControl<qv::forms::ListBox>(this, QStringLiteral("List1"));
  backupList_->setSorted(true);
  restoreList_ = makeControl<qv::forms::ListBox>(this, QStringLiteral("List2"));
  restoreList_->setSorted(true);
  driveList_ = makeControl<qv::forms::ListBox>(this, QStringLiteral("List3"));
  locationBox_ = makeControl<QLineEdit>(this, QStringLiteral("tSelectedDrive"));
  archiveButton_ = makeControl<QPushButton>(this, QStringLiteral("Command4"),
                                            QStringLiteral("Go To &A Drive Backup"));
  repairButton_ = makeControl<QPushButton>(this, QStringLiteral("Command5"),
                                           QStringLiteral("&Repair && Compact"));
  exitButton_ = makeControl<QPushButton>(this, QStringLiteral("Command2"), QStringLiteral("E&xit"));
  helpButton_ = makeControl<QPushButton>(this, QStringLiteral("Command3"), QStringLiteral("&Help"));
  switchBanner_ = kit::makeBanner(this, QStringLiteral("Label6"), QString(), 14);

  auto* grid = new QGridLayout;
  grid->addWidget(labels_[kBackupCaption], 0, 0);
  grid->addWidget(backupList_, 1, 0, 5, 1);
  grid->addWidget(labels_[kBackingUp], 6, 0);
  int row = 0;
  for (QWidget* w :
       {static_cast<QWidget*>(labels_[kRefreshCaption]),
        static_cast<QWidget*>(labels_[kDriveCaption]), static_cast<QWidget*>(driveList_),
        static_cast<QWidget*>(labels_[kLastCaption]),
        static_cast<QWidget*>(labels_[kLastDriveCaption]), static_cast<QWidget*>(locationBox_)})
    grid->addWidget(w, row++, 1);
  grid->addWidget(labels_[kRestoreCaption], 0, 2);
  grid->addWidget(restoreList_, 1, 2, 5, 1);
  grid->addWidget(labels_[kRestoring], 6, 2);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {archiveButton_, repairButton_, exitButton_, helpButton_})
    buttons->addWidget(b);
  auto* page = new QVBoxLayout(this);
  page->addLayout(grid, 1);
  page->addLayout(buttons);
  page->addWidget(switchBanner_);

  helpFrame_ =
      makeControl<QGroupBox>(this, QStringLiteral("Frame1"), QStringLiteral("CompanyCopy Help"));
  auto* help = new QVBoxLayout(helpFrame_);
  for (int i = kFirstHelp; i < kFirstHelp + 5; ++i) {
    labels_[i]->setWordWrap(true);
    labels_[i]->setFrameShape(QFrame::Box);
    labels_[i]->setAutoFillBackground(true);
    labels_[i]->setStyleSheet(i % 2 ? QStringLiteral("QLabel { background-color: #ffe0f0; }")
                                    : QStringLiteral("QLabel { background-color: #e0f0ff; }"));
    help->addWidget(labels_[i]);
  }
  doneButton_ =
      makeControl<QPushButton>(helpFrame_, QStringLiteral("Command1"), QStringLiteral("&Done"));
  help->addWidget(doneButton_);
  helpFrame_->setAutoFillBackground(true);
  helpFrame_->resize(640, 560);
  helpFrame_->hide();

  connect(driveList_, &qv::forms::ListBox::Click, this, [this] { chooseDrive(); });
  connect(locationBox_, &QLineEdit::textChanged, this, [this] { locationChanged(); });
  connect(backupList_, &qv::forms::ListBox::Click, this, [this] { backupClicked(); });
  connect(restoreList_, &qv::forms::ListBox::Click, this, [this] { restoreClicked(); });
  // Every entry of these lists starts a copy when chosen: the arrows and typing only mark one
  // (passing the entries before it asks nothing), Enter or Tab asks about the marked one, and
  // Escape takes the mark away.
  for (auto [list, choose] : {std::pair{backupList_, &CompanyCopy::backupClicked},
                              std::pair{restoreList_, &CompanyCopy::restoreClicked}})
    qv::forms::PickListKeys::attach(list,
                                    {.choose =
                                         [this, choose] {
                                           (this->*choose)();
                                           return true;
                                         },
                                     .close = [list] { list->markIndex(-1); },
                                     .moveOn = [this](bool back) { focusNextPrevChild(!back); }});
  connect(archiveButton_, &QPushButton::clicked, this, [this] { goToArchive(); });
  connect(repairButton_, &QPushButton::clicked, this, [this] { goToRepair(); });
  connect(exitButton_, &QPushButton::clicked, this, [this] { exitProgram(); });
  connect(helpButton_, &QPushButton::clicked, this, [this] { showHelp(); });
  connect(doneButton_, &QPushButton::clicked, this, [this] { hideHelp(); });
}

void CompanyCopy::load() {
  lastDrive_ = BackupSettings::read().backupDrive.trimmed();
  helpLeft_ = helpFrame_->x();
  backupList_->Clear();
  for (const QString& entry : CompanyCopyRule::backupEntries()) backupList_->AddItem(entry);
  driveList_->Clear();
  int lastPosition = -1;
  int count = -1;
  for (const QString& location : BackupLocations::offered()) {
    ++count;
    if (!lastDrive_.isEmpty() && location == lastDrive_) lastPosition = count;
    driveList_->AddItem(location);
  }
  if (lastPosition >= 0) driveList_->setListIndex(lastPosition);
  locationBox_->setText(lastPosition >= 0 ? driveList_->List(lastPosition) : QString());
  driveList_->setListIndex(-1);
  setMousePointer(MousePointer::Default);
}

void CompanyCopy::chooseDrive() {
  if (driveList_->ListIndex() < 0) return;
  const QString chosen = driveList_->Text();
  // Setting the text twice lists the location afresh, also when it is chosen again.
  locationBox_->setText(QStringLiteral(" "));
  locationBox_->setText(chosen);
  BackupSettings::write(QStringLiteral("BackupDrive"), locationBox_->text().trimmed());
  driveList_->setListIndex(-1);
}

void CompanyCopy::locationChanged() {
  restoreList_->Clear();
  if (locationBox_->text().trimmed().isEmpty()) return;
  for (const QString& folder : CompanyCopyRule::locationFolders(locationBox_->text()))
    restoreList_->AddItem(folder);
}

bool CompanyCopy::noDiskListed() const {
  return restoreList_->ListCount() == 1 &&
         restoreList_->List(0).toUpper() == CompanyCopyRule::noDisk().toUpper();
}

void CompanyCopy::backupClicked() {
  const QString entry = backupList_->Text().trimmed();
  if (entry.isEmpty()) return;
  const QString location = locationBox_->text();
  if (noDiskListed()) {
    qv::forms::msgBox(CompanyCopyRule::noDiskBackupMessage(location));
    backupList_->setListIndex(-1);
    return;
  }
  if (location.trimmed().isEmpty()) {
    qv::forms::msgBox(CompanyCopyRule::noLocationMessage());
    backupList_->setListIndex(-1);
    return;
  }
  if (qv::forms::msgBox(CompanyCopyRule::backupQuestion(entry, location), qv::forms::Buttons::YesNo,
                        qv::forms::Icon::None, QStringLiteral(" "),
                        qv::forms::DefaultButton::Second) != qv::forms::Answer::Yes) {
    backupList_->setListIndex(-1);
    return;
  }
  setMousePointer(MousePointer::ArrowHourglass);
  labels_[kBackingUp]->show();
  screenBusy();
  const CompanyCopyRule::Outcome outcome = CompanyCopyRule::backup(entry, location);
  backupList_->setListIndex(-1);
  setMousePointer(MousePointer::Default);
  screenReady();
  // The copy just made is one more folder to restore from.
  locationChanged();
  qv::forms::msgBox(outcome.message, qv::forms::Buttons::Ok,
                    outcome.done ? qv::forms::Icon::Information : qv::forms::Icon::None);
}

void CompanyCopy::restoreClicked() {
  const QString entry = restoreList_->Text().trimmed();
  if (entry.isEmpty()) return;
  const QString location = locationBox_->text();
  if (noDiskListed()) {
    qv::forms::msgBox(CompanyCopyRule::noDiskRestoreMessage(location));
    restoreList_->setListIndex(-1);
    return;
  }
  if (qv::forms::msgBox(CompanyCopyRule::restoreQuestion(entry, location),
                        qv::forms::Buttons::YesNo, qv::forms::Icon::None, QStringLiteral(" "),
                        qv::forms::DefaultButton::Second) != qv::forms::Answer::Yes) {
    restoreList_->setListIndex(-1);
    return;
  }
  setMousePointer(MousePointer::ArrowHourglass);
  labels_[kRestoring]->show();
  screenBusy();
  const CompanyCopyRule::Outcome outcome = CompanyCopyRule::restore(entry, location);
  restoreList_->setListIndex(-1);
  setMousePointer(MousePointer::Default);
  screenReady();
  // A restored company is one more folder to back up.
  backupList_->Clear();
  for (const QString& e : CompanyCopyRule::backupEntries()) backupList_->AddItem(e);
  qv::forms::msgBox(outcome.message, qv::forms::Buttons::Ok,
                    outcome.done ? qv::forms::Icon::Information : qv::forms::Icon::None);
}

void CompanyCopy::screenBusy() {
  busyFocus_ = focusWidget();
  for (qv::forms::ListBox* list : {backupList_, restoreList_, driveList_}) {
    list->setEnabled(false);
    setListColour(list, true);
  }
  exitButton_->setEnabled(false);
  qv::forms::repaintNow(this);
}

void CompanyCopy::screenReady() {
  for (qv::forms::ListBox* list : {backupList_, restoreList_, driveList_}) {
    list->setEnabled(true);
    setListColour(list, false);
  }
  exitButton_->setEnabled(true);
  labels_[kBackingUp]->hide();
  labels_[kRestoring]->hide();
  qv::forms::focusBackTo(busyFocus_);
  qv::forms::repaintNow(this);
}

void CompanyCopy::showHelp() {
  helpFrame_->move(backupList_->x(), backupList_->y());
  helpFrame_->raise();
  helpFrame_->show();
}

void CompanyCopy::hideHelp() {
  helpFrame_->hide();
  helpFrame_->move(helpLeft_, helpFrame_->y());
}

void CompanyCopy::goToArchive() {
  kit::showBanner(switchBanner_, QStringLiteral("Loading Drive A Backup"));
  setMousePointer(MousePointer::ArrowHourglass);
  kit::recordScreen(QStringLiteral("Not Used"));
  qv::forms::Screens::get<QvBackup>().showForm();
  unloadForm();
}

void CompanyCopy::goToRepair() {
  if (qv::forms::msgBox(kit::backupFirstQuestion(), qv::forms::Buttons::YesNo,
                        qv::forms::Icon::Critical,
                        kit::backupFirstTitle()) == qv::forms::Answer::Yes)
    return;
  kit::showBanner(switchBanner_, QStringLiteral("Loading Repair and Compact DataBases"));
  setMousePointer(MousePointer::ArrowHourglass);
  if (!qv::forms::Screens::get<RepairDB>().showForm()) return;
  unloadForm();
}

void CompanyCopy::exitProgram() { qv::forms::endProgram(0); }

void CompanyCopy::exitByWindowBox() { exitProgram(); }

}  // namespace qv::backup
