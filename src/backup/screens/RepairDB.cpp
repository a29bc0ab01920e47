/*
 * Repairs and compacts the databases of a chosen company, or those of the program folder, by
 * handing the folder's file table to RepairCompact and showing its events in the title, the
 * progress line and message boxes. companyChosen() keeps the choice in company_ and fileCount_,
 * which repairCompany() goes by; repairDefaults() needs neither and clears the choice afterwards.
 * Both end in run(), which locks the controls for the length of the work and frees them however it
 * ends. load() fills the list and resets the choice before the screen is used.
 */
#include "backup/screens/RepairDB.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "backup/RepairCompact.h"
#include "backup/screens/BackupScreenKit.h"
#include "backup/screens/CompanyCopy.h"
#include "backup/screens/QvBackup.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MousePointer.h"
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
// Ends in a blank because showSubject() and run() add the subject straight after it.
const QString kCaption = QStringLiteral("Repairing and Compacting Databases for ");

// Gives the heading, the progress line and the Processing banner one look, with only the weight
// differing. The font is copied, changed and set back because a widget's own font cannot be
// altered in place.
QLabel* makeCyanLabel(QWidget* parent, const QString& name, const QString& text, bool bold) {
  auto* label = makeControl<QLabel>(parent, name, text);
  QFont font = label->font();
  font.setPointSize(18);
  font.setBold(bold);
  label->setFont(font);
  label->setAlignment(Qt::AlignCenter);
  label->setFrameShape(QFrame::Box);
  label->setAutoFillBackground(true);
  label->setStyleSheet(QStringLiteral("QLabel { background-color: #00ffff; }"));
  return label;
}

}  // namespace

// The two carriage returns in the middle part the advice on companies from that on the Default
// Accounts. They are returned as they stand, so a caller that shows the text has to turn them into
// line breaks first, as load() does.
QString RepairDB::helpText() {
  return QStringLiteral(
             "This program is used to repair the selected database.  You can select any Company "
             "in the list at the left.  If you have experienced a ") +
         QStringLiteral(
             "runtime error, and are now having difficulty operating the software, "
             "this program will correct many of those problems.  ") +
         QStringLiteral(
             "This program does not destroy data, but it is always a good precaution "
             "to perform a backup before starting a proceedure like this.") +
         QStringLiteral(
             "  Click the Repair and Compact Button to continue, or Exit to leave "
             "this program.") +
         CR + CR +
         QStringLiteral(
             "The Default Accounts for QvAccounting include your general settings "
             "that apply to all Companies in your system.  ") +
         QStringLiteral(
             "These files are seldom changed after Companies are set up.  The "
             "exception is tax tables which are common to all companies, but this "
             "does not need to be done often.  ") +
         QStringLiteral("It does no harm to perform this function");
}

// The heading, the help and the list get their contents in load(). The progress line and the
// banner start hidden; run() shows both, and leaveFor() uses the banner for its own message.
RepairDB::RepairDB() {
  setWindowState(Qt::WindowMaximized);
  heading_ = makeCyanLabel(this, QStringLiteral("Label1"), {}, false);
  progress_ = makeCyanLabel(this, QStringLiteral("Label3"), {}, false);
  progress_->hide();
  companyList_ = makeControl<qv::forms::ListBox>(this, QStringLiteral("List1"));
  companyList_->setSorted(true);
  companyList_->setStyleSheet(QStringLiteral("QListWidget { background-color: #c0c0c0; }"));
  help_ = makeControl<QLabel>(this, QStringLiteral("Label2"));
  help_->setWordWrap(true);
  help_->setFrameShape(QFrame::Box);
  companyButton_ = makeControl<QPushButton>(this, QStringLiteral("Command1"),
                                            QStringLiteral("Repair and Compact &Selected Company"));
  defaultsButton_ = makeControl<QPushButton>(
      this, QStringLiteral("Command3"), QStringLiteral("Repair and Compact &Default Accounts"));
  backupButton_ =
      makeControl<QPushButton>(this, QStringLiteral("Command4"), QStringLiteral("&Go To Backup"));
  copyButton_ =
      makeControl<QPushButton>(this, QStringLiteral("Command5"), QStringLiteral("Go To &Copy"));
  exitButton_ = makeControl<QPushButton>(this, QStringLiteral("Command2"), QStringLiteral("E&xit"));
  processing_ = makeCyanLabel(this, QStringLiteral("Label4"), QStringLiteral("Processing"), true);
  processing_->hide();
  // The progress and the banner keep their places while hidden: nothing moves when a run
  // shows them.
  for (QLabel* shownDuringARun : {progress_, processing_})
    qv::forms::keepRoomWhenHidden(shownDuringARun);

  // The list and the help share the width evenly. This row has the only stretch on the page, so it
  // takes the spare height.
  auto* middle = new QHBoxLayout;
  middle->addWidget(companyList_, 1);
  middle->addWidget(help_, 1);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {companyButton_, defaultsButton_, backupButton_, copyButton_, exitButton_})
    buttons->addWidget(b);
  auto* page = new QVBoxLayout(this);
  page->addWidget(heading_);
  page->addWidget(progress_);
  page->addLayout(middle, 1);
  page->addLayout(buttons);
  page->addWidget(processing_);

  connect(companyList_, &qv::forms::ListBox::Click, this, [this] { companyChosen(); });
  connect(companyButton_, &QPushButton::clicked, this, [this] { repairCompany(); });
  connect(defaultsButton_, &QPushButton::clicked, this, [this] { repairDefaults(); });
  // The second text is what leaveFor() records for the screen being opened: "Not Used" for the
  // backup screen, "Copy" for the copy screen, the same word the backup screen records when it
  // opens that one.
  connect(backupButton_, &QPushButton::clicked, this, [this] {
    leaveFor(QStringLiteral("Loading Backup"), QStringLiteral("Not Used"), false);
  });
  connect(copyButton_, &QPushButton::clicked, this, [this] {
    leaveFor(QStringLiteral("Loading Company Copy"), QStringLiteral("Copy"), true);
  });
  connect(exitButton_, &QPushButton::clicked, this, [] { qv::forms::endProgram(0); });
}

void RepairDB::load() {
  // The list holds the companies alone and opens with none chosen; the heading and the caption
  // say so until one is.
  companyList_->Clear();
  for (const QString& company : qv::files::ProgramFolder::companyFolders())
    companyList_->AddItem(company);
  // Counts company folders alone: a program folder with databases of its own but no company still
  // leads to this message and the end of the program.
  if (companyList_->ListCount() == 0) {
    qv::forms::msgBox(
        QStringLiteral("There are no companies to Repair or Compact.  Press OK to Exit"));
    qv::forms::endProgram(0);
  }
  // The text breaks its paragraphs with carriage returns.
  help_->setText(qv::forms::withLineBreaks(helpText()));
  qv::forms::repaintNow(help_);
  noCompanyChosen();
  // The screen that opened this one left the hourglass on; it is taken off once everything is
  // filled in.
  setMousePointer(MousePointer::Default);
}

// Clears the list's mark, company_, the heading and the caption together so that they agree.
// fileCount_ keeps its old number, but repairCompany() tests company_ first and companyChosen()
// sets both, so the old number is not used.
void RepairDB::noCompanyChosen() {
  companyList_->setListIndex(-1);
  company_.clear();
  heading_->setText(noCompanyHeading());
  qv::forms::repaintNow(heading_);
  setWindowTitle(noCompanyCaption());
}

// For a subject "Books1" the heading reads "The Current Company is Books1" and the caption ends in
// "for Books1". The heading is painted at once because repairDefaults() goes straight on to a long
// run.
void RepairDB::showSubject(const QString& subject) {
  heading_->setText(QStringLiteral("The Current Company is ") + subject);
  qv::forms::repaintNow(heading_);
  setWindowTitle(kCaption + subject);
}

// Just notes the choice; the work waits for the button. A Click that finds no item chosen leaves
// the earlier company_ and fileCount_ as they were.
void RepairDB::companyChosen() {
  const QString chosen = companyList_->Text();
  if (companyList_->ListIndex() < 0 || chosen.isEmpty()) return;
  company_ = chosen;
  showSubject(chosen);
  // Counted at the time of the choice. run() builds its own table later, so files that come or go
  // in between change what is worked on but not this number.
  fileCount_ = static_cast<int>(
      RepairCompact::fileTable(qv::files::ProgramFolder::companyPath(chosen)).size());
}

// Goes by company_, not by the mark in the list, so an empty company_ brings the request to
// choose. A company that had no files when it was chosen ends here without a run.
void RepairDB::repairCompany() {
  if (company_.isEmpty()) {
    qv::forms::msgBox(
        QStringLiteral("You must select a Company from the List before using this function"));
    return;
  }
  if (fileCount_ == 0) return;
  run(qv::files::ProgramFolder::companyPath(company_), company_);
}

void RepairDB::repairDefaults() {
  if (qv::forms::msgBox(QStringLiteral("You have selected the Default Accounts for QvAccounting "
                                       "instead of a company.  Is this what you want to do?"),
                        Buttons::YesNo, Icon::Critical, defaultAccounts(),
                        DefaultButton::First) != Answer::Yes)
    return;
  // The heading names what is worked on: the program folder's databases, not the company
  // chosen before.
  showSubject(defaultAccounts());
  // run() comes back after the last file and the closing message, so the choice is cleared when
  // the work is over.
  run(qv::files::ProgramFolder::path(), defaultAccounts());
  // No company is chosen afterwards; the heading and the caption keep naming what was worked
  // on.
  companyList_->setListIndex(-1);
  // With this empty, the next press of the company button asks for a choice instead of repairing
  // the company chosen earlier.
  company_.clear();
}

// withCopy says whether the Copy button follows the others. leaveFor() passes true; run() passes
// false both when it starts and when it ends, so that button keeps the state it had.
void RepairDB::setButtonsEnabled(bool enabled, bool withCopy) {
  for (QPushButton* b : {companyButton_, exitButton_, defaultsButton_, backupButton_})
    b->setEnabled(enabled);
  if (withCopy) copyButton_->setEnabled(enabled);
}

// The folder decides what is worked on; subject is only for display. Order matters: ready is set
// up first, then the controls are locked, then the table is read, so an exception from any later
// step still frees the screen.
void RepairDB::run(const QString& folder, const QString& subject) {
  // However the run ends (a folder that cannot be read among the ways), the screen is ready
  // again after it: no list or button stays disabled, and the control the user worked from has
  // the focus again.
  struct Ready {
    // Null once the screen has been freed, so now() does its work a single time: after the call
    // near the end of run(), the destructor's call finds null and returns.
    RepairDB* screen;
    // A QPointer becomes null by itself if the control is destroyed while the run is on.
    QPointer<QWidget> focus;
    void now() {
      if (!screen) return;
      screen->progress_->hide();
      screen->processing_->hide();
      screen->companyList_->setEnabled(true);
      screen->setButtonsEnabled(true, false);
      // Comes after the controls are enabled, because Qt does not give the focus to a disabled
      // widget.
      qv::forms::focusBackTo(focus);
      screen = nullptr;
    }
    ~Ready() { now(); }
  } ready{this, focusWidget()};
  // Must follow the making of ready: Qt takes the focus from a widget that is disabled, so
  // focusWidget() asked after this could give another control or none.
  setButtonsEnabled(false, false);
  companyList_->setEnabled(false);
  const auto table = RepairCompact::fileTable(folder);
  progress_->show();
  processing_->show();
  // The run keeps the screen busy until it ends: the banner is painted now, as the progress is
  // at each file.
  qv::forms::repaintNow(processing_);
  // The handlers refer to locals of this function, which is enough because RepairCompact::run() is
  // finished with them before those locals go.
  RepairCompact::Events events;
  // For a file books.mdb of "Books1" the title becomes "Repairing Database - Books1 - BOOKS.MDB",
  // while the progress line leaves the subject out.
  events.starting = [&](RepairCompact::Step step, const RepairCompact::File& file) {
    const QString what = step == RepairCompact::Step::Repair
                             ? QStringLiteral("Repairing Database - ")
                             : QStringLiteral("Compacting Database - ");
    setWindowTitle(what + subject + QStringLiteral(" - ") + file.name.toUpper());
    progress_->setText(what + file.name.toUpper());
    qv::forms::repaintNow(progress_);
  };
  // The step and the file are not taken from the arguments but from the window title, which
  // starting has set for that file. Changing the title elsewhere during a run would make this
  // message name the wrong thing.
  events.failed = [&](RepairCompact::Step, const RepairCompact::File&, const QString& reason) {
    qv::forms::msgBox(QStringLiteral("There was an error ") + windowTitle() +
                      QStringLiteral(" This operation was not completed.  I will go to the next "
                                     "file.") +
                      CR + QStringLiteral("(") + reason + QStringLiteral(")"));
  };
  events.repaired = [&](const RepairCompact::File& file, const QString& recovered) {
    qv::forms::msgBox(file.name.toUpper() + QStringLiteral(": ") + recovered, Buttons::Ok,
                      Icon::Information);
  };
  // Another program holding the folder stops the run before its first file: that is told as
  // what it is, not as a file's error with a next file to go on with.
  events.refused = [&](const QString& reason) {
    qv::forms::msgBox(reason, Buttons::Ok, Icon::Exclamation);
  };
  // After a refusal the refused handler has already told the reason, so outcome.refused keeps the
  // closing message below from following it.
  const RepairCompact::Outcome outcome = RepairCompact::run(table, events);
  setWindowTitle(kCaption + subject);
  progress_->setText(QStringLiteral("Repairing and Compacting Database - ") + subject);
  // Called here and not left to the destructor, so the controls are back and the banner is gone
  // before the closing message opens.
  ready.now();
  // The run ends with a word of what was done.
  if (!outcome.refused)
    qv::forms::msgBox(RepairCompact::endText(subject, outcome), Buttons::Ok, Icon::Information);
}

// Disables every button, Copy included, and does not enable them again, since this screen is
// unloaded at the end. The other screen is shown before that, so one of the two is up throughout.
void RepairDB::leaveFor(const QString& banner, const QString& text2, bool toCopy) {
  setButtonsEnabled(false, true);
  kit::showBanner(processing_, banner);
  setMousePointer(MousePointer::ArrowHourglass);
  kit::recordScreen(text2);
  if (toCopy)
    qv::forms::Screens::get<CompanyCopy>().showForm();
  else
    qv::forms::Screens::get<QvBackup>().showForm();
  unloadForm();
}

void RepairDB::exitByWindowBox() { qv::forms::endProgram(0); }

}  // namespace qv::backup
