/*
 * Runs the payroll screen that imports outside time-sheet files, exports payroll files to a folder
 * and deletes batch time sheets. An import takes two steps: Import checks and stages the chosen
 * files and lists the lines that will fail, then Finalize books the staged lines or Cancel leaves
 * the review. The chosen file paths live in the two path labels, while the date and the replace
 * choice are copied into members when staging starts, so that Finalize uses what was staged. Long
 * work runs between a busy state, which hides or disables the inputs, and an idle state, which
 * brings them back even when the work throws. load must run first, because it sets the database
 * paths the buttons use.
 */
#include "payroll/batch/screens/QvPayrollImport_Export.h"

#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ledger/screens/BankingScreenSupport.h"
#include "payroll/batch/TimeSheetBatchDates.h"
#include "payroll/batch/TimeSheetBatchStore.h"
#include "payroll/batch/TimeSheetExport.h"
#include "payroll/batch/TimeSheetImport.h"
#include "payroll/setup/PayrollFiles.h"
#include "payroll/setup/screens/QvPayrollMenu.h"
#include "platform/basic/Format.h"
#include "platform/forms/Controls.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "shell/CompanyContext.h"

namespace qv::payroll {

using qv::basic::Date;
using qv::forms::Answer;
using qv::forms::arrayName;
using qv::forms::Buttons;
using qv::forms::DefaultButton;
using qv::forms::Icon;
using qv::forms::makeControl;
using qv::forms::msgBox;

namespace {

// The folder is a function-local static, so one value is shared by every instance of the screen
// and lasts as long as the program runs.
QString& startFolderSetting() {
  static QString folder;
  return folder;
}

// No is the default button, so pressing Enter without reading declines the question. Import,
// export, deletion and a date outside the business year all pass through here.
bool yes(const QString& text, const QString& title) {
  return msgBox(text, Buttons::YesNo, Icon::Critical, title, DefaultButton::Second) == Answer::Yes;
}

}  // namespace

// The folder is tested each time it is asked for, so one that has vanished gives the home folder
// instead. The setting itself is kept and counts again once the folder is back.
QString QvPayrollImport_Export::ImportExportStartFolder() {
  const QString& set = startFolderSetting();
  if (!set.isEmpty() && QDir(set).exists()) return set;
  return QDir::homePath();
}

// Any text is accepted here; whether the folder exists is tested only when it is read back.
void QvPayrollImport_Export::setImportExportStartFolder(const QString& folder) {
  startFolderSetting() = folder;
}

// Builds the controls, lays them out and wires them, but reads no data; lists, paths and year
// bounds are filled by load. The object names are fixed strings, and the paired controls get
// theirs from one array name with an index.
QvPayrollImport_Export::QvPayrollImport_Export() {
  setObjectName(QStringLiteral("QvPayrollImport_Export"));
  setWindowState(Qt::WindowMaximized);
  setWindowTitle(QStringLiteral("Payroll Import / Export"));

  dateLabel = makeControl<QLabel>(this, QStringLiteral("Label6"),
                                  QStringLiteral("Date for Check If Importing"));
  dateLabel->setWordWrap(true);
  dateBox = makeControl<qv::forms::TextBox>(this, QStringLiteral("Text1"));
  dateList = makeControl<qv::forms::ListBox>(this, QStringLiteral("List1"));
  dateList->hide();
  replaceOption = makeControl<QRadioButton>(this, arrayName(QStringLiteral("Option1"), 0),
                                            QStringLiteral("Replace Import Data"));
  appendOption = makeControl<QRadioButton>(this, arrayName(QStringLiteral("Option1"), 1),
                                           QStringLiteral("Append Import Data"));
  replaceOption->setChecked(true);
  driveList = makeControl<QComboBox>(this, QStringLiteral("Drive1"));
  folderList = makeControl<qv::forms::ListBox>(this, QStringLiteral("Dir1"));
  hoursFilesLabel = makeControl<QLabel>(this, arrayName(QStringLiteral("Label3"), 2),
                                        QStringLiteral("Choose File for Hours Import"));
  unitsFilesLabel = makeControl<QLabel>(this, arrayName(QStringLiteral("Label3"), 3),
                                        QStringLiteral("Choose File for Units Import"));
  hoursFileList = makeControl<qv::forms::ListBox>(this, arrayName(QStringLiteral("File1"), 0));
  unitsFileList = makeControl<qv::forms::ListBox>(this, arrayName(QStringLiteral("File1"), 1));
  helpLabel = makeControl<QLabel>(
      this, QStringLiteral("Label1"),
      QStringLiteral("Choose the path for the Hours and/or Units Import or Export, then click the "
                     "appropriate button.  Imports replace a previous non-processed Import for "
                     "affected employees.  Replace/Append Import Data Button affects time sheet "
                     "input in the regular payroll."));
  helpLabel->setWordWrap(true);
  QFont bold = helpLabel->font();
  bold.setBold(true);
  helpLabel->setFont(bold);
  exportPathCaption =
      makeControl<QLabel>(this, QStringLiteral("Label4"), QStringLiteral("Path for Export"));
  exportPathLabel = makeControl<QLabel>(this, QStringLiteral("Label5"));
  unitsPathCaption = makeControl<QLabel>(this, arrayName(QStringLiteral("Label3"), 1),
                                         QStringLiteral("Path for Units Import"));
  unitsPathLabel = makeControl<QLabel>(this, arrayName(QStringLiteral("Label2"), 1));
  hoursPathCaption = makeControl<QLabel>(this, arrayName(QStringLiteral("Label3"), 0),
                                         QStringLiteral("Path for Hours Import"));
  hoursPathLabel = makeControl<QLabel>(this, arrayName(QStringLiteral("Label2"), 0));
  importButton =
      makeControl<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("&Import"));
  exportButton =
      makeControl<QPushButton>(this, QStringLiteral("Command2"), QStringLiteral("&Export"));
  deleteButton =
      makeControl<QPushButton>(this, QStringLiteral("Command6"), QStringLiteral("&Delete"));
  exitButton = makeControl<QPushButton>(this, QStringLiteral("Command4"), QStringLiteral("E&xit"));
  finalizeButton =
      makeControl<QPushButton>(this, QStringLiteral("Command3"), QStringLiteral("&Finalize"));
  cancelButton =
      makeControl<QPushButton>(this, QStringLiteral("Command5"), QStringLiteral("&Cancel"));
  // Finalize and Cancel belong to the review only: Command1_Click shows them once lines are
  // staged, and ImportScreenIdleState hides them again.
  finalizeButton->hide();
  cancelButton->hide();
  bannerLabel = makeControl<QLabel>(this, QStringLiteral("Label7"));
  bannerLabel->setAlignment(Qt::AlignCenter);
  bannerLabel->setStyleSheet(QStringLiteral("background-color: #FF0000;"));
  QFont banner = bannerLabel->font();
  banner.setPointSizeF(14.25);
  banner.setBold(true);
  bannerLabel->setFont(banner);
  bannerLabel->hide();
  rejectedFrame = makeControl<QGroupBox>(this, QStringLiteral("Frame1"),
                                         QStringLiteral("Records That Will Fail on Import"));
  rejectedTextLabel = makeControl<QLabel>(rejectedFrame, QStringLiteral("Label8"));
  rejectedTextLabel->setWordWrap(true);
  rejectedHelpLabel = makeControl<QLabel>(
      rejectedFrame, QStringLiteral("Label9"),
      QStringLiteral("Scroll in the list below and click a line.  Then you can view the full text "
                     "above."));
  rejectedList = makeControl<qv::forms::ListBox>(rejectedFrame, QStringLiteral("List2"));
  auto* frameLayout = new QVBoxLayout(rejectedFrame);
  frameLayout->addWidget(rejectedTextLabel);
  frameLayout->addWidget(rejectedHelpLabel);
  frameLayout->addWidget(rejectedList, 1);
  rejectedFrame->hide();

  auto* grid = new QGridLayout(this);
  grid->addWidget(driveList, 0, 0);
  grid->addWidget(dateLabel, 0, 1);
  auto* dateColumn = new QVBoxLayout;
  dateColumn->addWidget(dateBox);
  dateColumn->addWidget(dateList);
  grid->addLayout(dateColumn, 0, 2);
  auto* options = new QVBoxLayout;
  options->addWidget(replaceOption);
  options->addWidget(appendOption);
  grid->addLayout(options, 0, 3);
  grid->addWidget(hoursFilesLabel, 1, 1);
  grid->addWidget(unitsFilesLabel, 1, 2);
  grid->addWidget(folderList, 2, 0);
  grid->addWidget(hoursFileList, 2, 1);
  grid->addWidget(unitsFileList, 2, 2);
  grid->addWidget(helpLabel, 1, 3, 2, 1);
  // The frame shares rows 0 to 2 and all four columns with the date, option and file controls, so
  // only one of the two sets may be visible at a time. The busy state and showRejected together
  // clear the cells before the frame appears.
  grid->addWidget(rejectedFrame, 0, 0, 3, 4);
  grid->addWidget(exportPathCaption, 3, 0);
  grid->addWidget(exportPathLabel, 3, 1, 1, 3);
  grid->addWidget(unitsPathCaption, 4, 0);
  grid->addWidget(unitsPathLabel, 4, 1, 1, 3);
  grid->addWidget(hoursPathCaption, 5, 0);
  grid->addWidget(hoursPathLabel, 5, 1, 1, 3);
  auto* buttons = new QHBoxLayout;
  for (QWidget* w :
       std::initializer_list<QWidget*>{importButton, exportButton, deleteButton, exitButton,
                                       finalizeButton, cancelButton, bannerLabel})
    buttons->addWidget(w);
  buttons->addStretch(1);
  grid->addLayout(buttons, 6, 0, 1, 4);
  grid->setRowStretch(2, 1);

  connect(importButton, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(exportButton, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(finalizeButton, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { Command5_Click(); });
  connect(deleteButton, &QPushButton::clicked, this, [this] { Command6_Click(); });
  connect(exitButton, &QPushButton::clicked, this, [this] { Command4_Click(); });
  // Every list acts on a click, or on Enter or space on the entry the keys marked; the keys
  // that browse a list only mark.
  connect(dateList, &qv::forms::ListBox::Click, this, [this] { List1_Click(); });
  connect(rejectedList, &qv::forms::ListBox::Click, this, [this] { List2_Click(); });
  // Focus is what opens the date list, so any code that moves focus to the date box also drops the
  // list down.
  connect(dateBox, &qv::forms::TextBox::gotFocus, this, [this] { dateList->show(); });
  // textChanged fires for setText as well as for typing, so a date picked from the list gets the
  // same business-year check as one typed in.
  connect(dateBox, &QLineEdit::textChanged, this, [this] { CheckDateBusinessYearCheck(); });
  // activated is emitted for a user's choice only, so filling the combo in load does not change
  // the folder.
  connect(driveList, &QComboBox::activated, this,
          [this](int index) { setFolder(driveList->itemText(index)); });
  connect(folderList, &qv::forms::ListBox::Click, this, [this] {
    // The full path is built before setFolder runs, because setFolder clears the list the text
    // comes from. Choosing \"..\" in /data/jobs gives /data/jobs/.., which setFolder reduces to
    // /data.
    if (folderList->ListIndex() >= 0) setFolder(QDir(folder_).absoluteFilePath(folderList->Text()));
  });
  // A double click opens one folder: its second click would open the folder that comes under
  // the pointer in the folder just opened.
  qv::forms::clickOnceOnDoubleClick(folderList->viewport());
  // The path follows the list's choice; a file unchosen is no longer imported.
  for (int index : {0, 1}) {
    qv::forms::ListBox* list = index == 0 ? hoursFileList : unitsFileList;
    connect(list, &qv::forms::ListBox::Click, this, [this, index] { fileChosen(index); });
    // Losing the selection is handled apart from Click, and only when no entry is left, so the
    // path label is emptied and the file drops out of the next import.
    connect(list, &QListWidget::itemSelectionChanged, this, [this, index, list] {
      if (list->ListIndex() < 0) fileChosen(index);
    });
  }
}

// Order matters: the paths must be known before the batch and working databases are located, and
// batchDb_ must be set before BatchDateList reads the dates from it.
void QvPayrollImport_Export::load() {
  company_ = qv::ledger::banking::ReadCurrentCompany();
  PayrollPaths paths = PayrollPaths::of(company_);
  companyFolder_ = paths.companyFolder;
  payrollDb_ = paths.payrollDb;
  TimeSheetBatchStore::CopyTemplateDatabase(companyFolder_);
  batchDb_ =
      PayrollFiles::companyFile(company_, QString::fromLatin1(PayrollFiles::CompanyTimeSheet));
  // The working database comes with the screen when the company has none yet.
  exceptionsDb_ = TimeSheetImport::EnsureExceptionsDatabase(companyFolder_);
  // An empty path tells TimeSheetImport that the company has no H2AHours database, so its presence
  // is tested here and not at each use.
  h2aDb_ = paths.present(PayrollFiles::H2AHours) ? paths.h2aHoursDb : QString();
  driveList->clear();
  // The home folder is added after the drives as a shortcut. On systems without drive letters the
  // drive list holds just the root.
  for (const QFileInfo& root : QDir::drives()) driveList->addItem(root.absoluteFilePath());
  if (!QDir::homePath().isEmpty()) driveList->addItem(QDir::homePath());
  setFolder(ImportExportStartFolder());
  BatchDateList();
  auto& context = qv::shell::CompanyContext::current();
  // The year bounds are copied once per load; CheckDateBusinessYearCheck compares against these
  // copies.
  yearBegin_ = context.businessYearBegin();
  yearEnd_ = context.businessYearEnd();
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

// The one place that changes folder_. The label must change with it, since both the import and the
// export question quote the label while the export itself uses folder_.
void QvPayrollImport_Export::setFolder(const QString& folder) {
  folder_ = QDir(folder).absolutePath();
  exportPathLabel->setText(QDir::toNativeSeparators(folder_));
  fillFolder();
}

// Reads the folder again and drops both chosen import files. Besides setFolder, the export calls
// it, so that text files just written appear in the lists.
void QvPayrollImport_Export::fillFolder() {
  const QDir dir(folder_);
  folderList->Clear();
  // A root has no parent, so the entry for going up is left out there.
  if (!dir.isRoot()) folderList->AddItem(QStringLiteral(".."));
  for (const QString& folder : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
    folderList->AddItem(folder);
  // A name that fits both patterns is still returned once, so the lists hold no duplicates.
  const QStringList files =
      dir.entryList({QStringLiteral("*.txt"), QStringLiteral("*.TXT")}, QDir::Files, QDir::Name);
  // Both lists get the same files, as nothing here tells hours from units. A file whose header
  // names no kind is reported by the import in invalidFiles.
  for (qv::forms::ListBox* list : {hoursFileList, unitsFileList}) {
    list->Clear();
    for (const QString& file : files) list->AddItem(file);
  }
  // A file chosen in another folder is forgotten.
  hoursPathLabel->clear();
  unitsPathLabel->clear();
}

// The label is the record of the choice: Command1_Click reads its text, not the list. With folder_
// /data/in and hours.txt marked, the label holds /data/in/hours.txt; with nothing marked it is
// empty, which the import takes as no file of that kind.
void QvPayrollImport_Export::fileChosen(int index) {
  const qv::forms::ListBox* list = index == 0 ? hoursFileList : unitsFileList;
  (index == 0 ? hoursPathLabel : unitsPathLabel)
      ->setText(list->ListIndex() < 0 ? QString() : QDir(folder_).filePath(list->Text()));
}

// Called after a successful Finalize. Without it a second Import would offer the same files again,
// and in append mode their lines would be added to the sheets twice.
void QvPayrollImport_Export::forgetImportFiles() {
  for (qv::forms::ListBox* list : {hoursFileList, unitsFileList}) list->setListIndex(-1);
  hoursPathLabel->clear();
  unitsPathLabel->clear();
}

// The entry for a new date must stay at index 0 with the used dates after it, because List1_Click
// tells the two cases apart by the index alone.
void QvPayrollImport_Export::BatchDateList() {
  dateList->Clear();
  dateList->AddItem(QString::fromLatin1(BatchDates::NewDateEntry));
  for (const Date& d : TimeSheetBatchStore(batchDb_).datesUsed())
    dateList->AddItem(BatchDates::listText(d));
}

void QvPayrollImport_Export::List1_Click() {
  const int index = dateList->ListIndex();
  if (index < 0) return;
  if (index > 0) {
    // The date is read back from the list's own text, so BatchDates::listText must keep writing a
    // form that BatchDates::read understands. If it cannot be read, the box keeps its old text.
    if (const auto d = BatchDates::read(dateList->List(index)))
      dateBox->setText(BatchDates::boxText(*d));
  } else {
    const auto answer =
        BatchDates::fromAnswer(qv::forms::inputBox(QString::fromLatin1(BatchDates::NewDatePrompt),
                                                   QString::fromLatin1(BatchDates::NewDateTitle)),
                               qv::basic::Today());
    if (answer.invalid) msgBox(QString::fromLatin1(BatchDates::InvalidDate));
    // This setText runs the business-year check at once, so the box may already be blank again
    // when the next line runs.
    dateBox->setText(answer.boxText);
  }
  dateList->hide();
  // Focus goes to Import and not back to the date box, which would open the list again.
  importButton->setFocus();
}

// No value means the text is not a date. Callers must not treat that as a choice of all dates;
// Command6_Click tests for an empty box itself before calling this.
std::optional<Date> QvPayrollImport_Export::checkDate() const {
  return BatchDates::read(dateBox->text());
}

// Asks for confirmation when the date lies outside the business year and blanks the box on No. It
// runs at every change of the text, so an empty or unfinished entry has to pass silently.
void QvPayrollImport_Export::CheckDateBusinessYearCheck() {
  if (checkingDate_ || dateBox->text().trimmed().isEmpty()) return;
  const auto d = checkDate();
  if (!d) return;  // not a date: Import and Delete refuse it with their own message
  const auto question = BatchDates::outsideYearQuestion(
      *d, yearBegin_, yearEnd_, QStringLiteral("Do you want to use this date ?"),
      QStringLiteral("Do you want to use this date ?"));
  if (!question) return;
  if (yes(*question, QString::fromLatin1(BatchDates::OutsideYearTitle))) return;
  // Clearing the text fires textChanged and enters this method a second time; the flag ends that
  // nested call at the first line.
  checkingDate_ = true;
  dateBox->setText(QString());
  // The mark is taken off the list too, so it no longer points at a date the user refused.
  dateList->setListIndex(-1);
  checkingDate_ = false;
}

// The work that follows runs in the same thread and keeps the event loop waiting, so the label is
// painted at once; otherwise the text would not be seen until the work was over.
void QvPayrollImport_Export::showBanner(const QString& text) {
  bannerLabel->setText(text);
  bannerLabel->show();
  qv::forms::repaintNow(bannerLabel);
}

// Leaves no command button to click while work runs. After a successful Import this state stays on
// through the review, so the user goes on by Finalize or Cancel, the two buttons shown again.
void QvPayrollImport_Export::ImportScreenBusyState() {
  // Taken before anything is disabled or hidden, because both move the focus elsewhere.
  busyFocus_ = focusWidget();
  // The date box first: the focus leaving the controls as they go does not stop there and show
  // its list.
  dateBox->setEnabled(false);
  dateList->setEnabled(false);
  for (QWidget* w : std::initializer_list<QWidget*>{
           driveList, folderList, hoursFileList, unitsFileList, replaceOption, appendOption,
           deleteButton, importButton, exportButton, exitButton, finalizeButton, cancelButton})
    w->hide();
}

// Switches the upper part of the screen between the date controls and the rejected lines. The
// options, file lists and folder list are not handled here, since the busy and idle states show
// and hide them.
void QvPayrollImport_Export::showRejected(bool shown) {
  // The frame takes the place of everything above the paths: what it covers is not shown
  // through it.
  for (QWidget* w : std::initializer_list<QWidget*>{dateLabel, dateBox, hoursFilesLabel,
                                                    unitsFilesLabel, helpLabel})
    w->setVisible(!shown);
  // The date list is only ever hidden here; it opens again when the date box gets the focus.
  if (shown) dateList->hide();
  rejectedFrame->setVisible(shown);
}

// Undoes ImportScreenBusyState and also ends a review, as it hides Finalize, Cancel and the
// banner. For that reason a successful Import does not call it before the review.
void QvPayrollImport_Export::ImportScreenIdleState() {
  for (QWidget* w : std::initializer_list<QWidget*>{
           driveList, folderList, hoursFileList, unitsFileList, replaceOption, appendOption,
           deleteButton, importButton, exportButton, exitButton})
    w->show();
  dateBox->setEnabled(true);
  dateList->setEnabled(true);
  finalizeButton->hide();
  cancelButton->hide();
  bannerLabel->hide();
  // The keys come back to the control the user worked from, or to Import when it is gone (the
  // review's buttons).
  qv::forms::focusBackTo(busyFocus_);
  // A control that is hidden cannot serve as the place to continue, so Import takes the focus
  // instead.
  if (!focusWidget() || !focusWidget()->isVisible()) importButton->setFocus();
}

// Stages the files and opens the review; the batch sheets are written later by Command3_Click. The
// date, the paths and the confirmation are checked before the screen goes busy, so the early
// returns have nothing to restore.
void QvPayrollImport_Export::Command1_Click() {
  rejectedList->Clear();
  const auto date = checkDate();
  if (!date) {
    msgBox(QStringLiteral("Choose a Date for the Timesheet First"));
    dateBox->setFocus();
    return;
  }
  const QString hours = hoursPathLabel->text().trimmed();
  const QString units = unitsPathLabel->text().trimmed();
  if (hours.isEmpty() && units.isEmpty()) {
    msgBox(QStringLiteral("You must first select a path for the import"));
    return;
  }
  if (!yes(QStringLiteral("Do you want to import from ") + exportPathLabel->text() +
               QStringLiteral("?"),
           QStringLiteral("Is the Import Path Correct?")))
    return;
  showBanner(QStringLiteral("Importing"));
  ImportScreenBusyState();
  // Finalize reads these two members instead of the controls, so it works with the date and mode
  // in force when the lines were staged.
  stagedDate_ = *date;
  stagedReplace_ = replaceOption->isChecked();
  TimeSheetImport import(payrollDb_, batchDb_, exceptionsDb_, h2aDb_);
  TimeSheetImport::RunResult run;
  // The controls are brought back before the error travels on; otherwise the screen would stay
  // without its buttons.
  try {
    run = import.Import(hours, units, *date);
  } catch (...) {
    ImportScreenIdleState();
    throw;
  }
  // One message per file, so two bad headers give two messages. None of them ends the run: the
  // review below opens all the same, with whatever could be staged.
  for (int i = 0; i < run.invalidFiles; ++i) msgBox(QStringLiteral("Invalid Import File"));
  for (int i = 0; i < run.unreadable; ++i)
    msgBox(QStringLiteral("An import file could not be opened."));
  for (const QString& path : run.emptyFiles)
    msgBox(QStringLiteral("The import file ") + path +
           QStringLiteral(" is empty: there is nothing to import from it."));
  for (const auto& r : run.rejected) rejectedList->AddItem(r.listText());
  // The review.
  if (run.rejected.empty()) {
    msgBox(QStringLiteral(
        "Click then Finalize button to Complete the Import into Payroll, or Click Cancel to "
        "Stop"));
  } else {
    showRejected(true);
    // The message repeats what the chosen mode does to existing checks, because Finalize acts on
    // it without another question.
    const QString mode =
        stagedReplace_
            ? QStringLiteral(
                  "You have chosen to replace with this import.  This means any checks in regular "
                  "payroll for the selected date will be deleted for the employees in this "
                  "import, and their data reimported.  Any default other pay or deductions will "
                  "be replaced.")
            : QStringLiteral(
                  "You have chosen to append with this import.  This means any checks in regular "
                  "payroll for the selected date will not be deleted for the employees in this "
                  "import. The entries in this import will be added to the existing entries.  "
                  "Any default other pay or deductions will not be Changed.");
    msgBox(QStringLiteral(
               "There are record(s) that will fail if you continue with this import.  You can "
               "continue with the import, but you will have to manually enter corrections in the "
               "regular payroll.  You can also stop now and correct the import file.") +
           QLatin1Char('\r') + mode + QLatin1Char('\r') +
           QStringLiteral("After reviewing the exception report, click Finalize to continue "
                          "importing validated records, or Cancel to stop."));
  }
  // Only hidden, not cleared: Command3_Click shows the same banner text again.
  bannerLabel->hide();
  finalizeButton->show();
  cancelButton->show();
  // The review goes on by the keys from the lines that will fail, or from Finalize.
  if (run.rejected.empty())
    finalizeButton->setFocus();
  else
    rejectedList->setFocus();
}

// The list shows a long line cut off, so its full text goes to the wrapping label. With no line
// marked the label keeps what it had.
void QvPayrollImport_Export::List2_Click() {
  if (rejectedList->ListIndex() >= 0) rejectedTextLabel->setText(rejectedList->Text());
}

// A new TimeSheetImport can finish the job because the staged lines are in the working database,
// not in the object that read them. It must therefore get the same database paths as
// Command1_Click used.
void QvPayrollImport_Export::Command3_Click() {
  showRejected(false);
  showBanner(bannerLabel->text().isEmpty() ? QStringLiteral("Importing") : bannerLabel->text());
  ImportScreenBusyState();
  // Without a staged date there is nothing to book, and the method just returns the screen to its
  // idle state.
  if (stagedDate_) {
    try {
      TimeSheetImport(payrollDb_, batchDb_, exceptionsDb_, h2aDb_)
          .Finalize(stagedReplace_, *stagedDate_);
    } catch (...) {
      // The file choice is kept on failure, since forgetImportFiles is not reached, so the user
      // can run Import again.
      Command5_Click();
      throw;
    }
  }
  // Reset after success, so a repeated call cannot book the same staged lines twice.
  stagedDate_.reset();
  forgetImportFiles();
  Command5_Click();
}

// Serves as Cancel and as the common end of Finalize. It leaves the staged lines and the chosen
// files alone; the next Import empties the staging tables before reading.
void QvPayrollImport_Export::Command5_Click() {
  // The frame goes first so that the date controls are visible again when the idle state hands the
  // focus back.
  showRejected(false);
  ImportScreenIdleState();
  // Finalize may have created sheets for a date not used before, so the list is read again.
  BatchDateList();
}

void QvPayrollImport_Export::Command2_Click() {
  const QString folder = folder_;
  if (exportPathLabel->text().trimmed().isEmpty()) {
    msgBox(QStringLiteral("You first select a path for the export"));
    return;
  }
  if (!yes(QStringLiteral("Do you want to export to ") + exportPathLabel->text() +
               QStringLiteral("?"),
           QStringLiteral("Is the Export Path Correct?")))
    return;
  showBanner(QStringLiteral("Exporting"));
  ImportScreenBusyState();
  QString error;
  // Failure arrives in two ways: an exception is passed on after the screen is restored, while a
  // returned text is shown at the end, once the screen is idle and the folder has been read again.
  try {
    error = TimeSheetExport::Export(payrollDb_, folder);
  } catch (...) {
    ImportScreenIdleState();
    throw;
  }
  ImportScreenIdleState();
  fillFolder();
  if (!error.isEmpty())
    msgBox(QStringLiteral("The export files could not all be written.\r") + error, Buttons::Ok,
           Icon::Critical);
}

// Deletes the batch sheets of one date, or all of them when the box is empty. The question names
// which of the two will happen.
void QvPayrollImport_Export::Command6_Click() {
  // The list's own caption counts as no date, so the question that follows is the one for all
  // entries.
  if (dateBox->text().trimmed() == QLatin1String("New Date")) dateBox->setText(QString());
  std::optional<Date> date;
  QString question = QStringLiteral("Do you want to delete all group timesheet entries?");
  if (!dateBox->text().trimmed().isEmpty()) {
    date = checkDate();
    // Text that is not a date must stop here. Passing the empty value on would mean every batch
    // sheet to DeleteSheets.
    if (!date) {
      msgBox(QString::fromLatin1(BatchDates::InvalidDate));
      return;
    }
    // The date is written out as it was understood, for example 3/5/24 for 5 March 2024, so a
    // misread entry can be noticed before the deletion.
    question = QStringLiteral("Do you want to delete all group timesheet entries dated ") +
               QString::fromStdString(qv::basic::Format(*date, "m/d/yy")) + QStringLiteral("?");
  }
  if (!yes(question, QStringLiteral("Deleting is permanent"))) return;
  ImportScreenBusyState();
  try {
    TimeSheetImport(payrollDb_, batchDb_, exceptionsDb_, h2aDb_).DeleteSheets(date);
  } catch (...) {
    ImportScreenIdleState();
    throw;
  }
  ImportScreenIdleState();
  BatchDateList();
  // Reached only after success; when the deletion throws, the date stays in the box.
  dateBox->setText(QString());
}

// Closes the screen by way of compacting the working database, which can take a while, hence the
// hourglass and the banner.
void QvPayrollImport_Export::Command4_Click() {
  qv::forms::setMousePointer(qv::forms::MousePointer::ArrowHourglass);
  ImportScreenBusyState();
  showBanner(QStringLiteral("Closing"));
  // The whole form is painted now, since the compaction holds up the event loop and the hidden
  // buttons would otherwise still be seen.
  qv::forms::repaintNow(this);
  TimeSheetImport::CompactExceptionsDatabase(companyFolder_);
  // The menu is shown before this form is unloaded, and unloading comes last because nothing here
  // may use the form afterwards.
  qv::forms::Screens::get<QvPayrollMenu>().showForm();
  unloadForm();
}

// Closing by the window's box takes the same way as Exit, so the compaction and the return to the
// menu are not skipped.
void QvPayrollImport_Export::exitByWindowBox() { Command4_Click(); }

}  // namespace qv::payroll
