/*
 * Lets the user pick the report printer and, for the chosen company's paying accounts, a check
 * printer and a check type. The grid is the working copy: load() fills it from the books and the
 * saved settings, and the two lists write their choices into its current row. Nothing picked there
 * reaches the databases until cSaveandExit_Click() gathers the rows and passes them to
 * SavePrinterSetup(). The grid's current row ties the parts together: a row change re-marks both
 * lists, and a list choice goes to that row. load() must run before the save, because it sets the
 * paths the save opens.
 */
#include "books/screens/QvPrinterSetUp.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "books/PrinterSetupSave.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/files/FileOps.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/Controls.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/PickListKeys.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "platform/print/Printers.h"
#include "shell/CompanyContext.h"
#include "shell/screens/QvMenu.h"

namespace qv::books {

namespace {

using qv::db::Database;
using qv::db::Value;
using qv::forms::makeControl;

// Stands in a grid cell for no printer or no check type. It is compared as exact text, so the list
// entry and the cells must share this one spelling.
const QString kNone = QStringLiteral("None");
constexpr int kPrinterNameLength = 255;  // PrinterStuff.ReportPrinter

QString text(const Value& value) { return QString::fromStdString(value.toString()); }

// The function-local static is built on first use, so the opener can be set before a screen of
// this type exists. Until then it is empty, which returnToMenu() tests before calling it.
std::function<void()>& payrollMenuOpener() {
  static std::function<void()> opener;
  return opener;
}

QString programFile(const QString& name) {
  return qv::files::FileOps::resolvePath(qv::files::ProgramFolder::filePath(name));
}

}  // namespace

// Filled by load() and kept for the life of the screen, so that the save opens the same settings
// and lines files that were read, without asking again which company is current.
struct QvPrinterSetUp::Paths {
  QString company;
  QString settings;  // the company's CompanyDefault2.MDB
  QString books;     // the company's CompanyDefault.MDB
  QString lines;     // PrinterLines.MDB of the program folder
};

QString QvPrinterSetUp::captionFor(const QString& company) {
  return company + QStringLiteral(" - ") + QStringLiteral("Printer Setup");
}

QString QvPrinterSetUp::noCompanyMessage() {
  return QStringLiteral("You will have to set up a company before") + QLatin1Char('\r') +
         QStringLiteral("you can set up check printing.");
}

QString QvPrinterSetUp::instructionText() {
  return QStringLiteral(
      "Select the report printer above.        You can select the check printer and check form "
      "for any checking account in this company.  Click on any cell in the row.  Then click the "
      "printer option and check option for the account. ");
}

QString QvPrinterSetUp::noticeText() {
  return QStringLiteral(
      "Changes are automatically saved when you exit.  Setting a printer for an account to None "
      "prevents printing a check for that account.  You can come back and change selections at "
      "any time.");
}

// Reads the groups of the cash account and of four liability accounts, which become the grid's
// rows. The query's order by [Group] is therefore the order in which the accounts appear on the
// screen.
std::vector<QvPrinterSetUp::PayingGroup> QvPrinterSetUp::payingGroups(const QString& booksPath) {
  auto books = Database::open(booksPath.toStdString());
  auto rs = books->openRecordset(
      "Select [Entity], [Account], [Group] from [Group] "
      "where ([Entity] = 'Cash' and [Account] = 'Cash') "
      "or ([Entity] = 'Liabilities' and ([Account] = 'Principle Payable - ST' "
      "or [Account] = 'Principle Payable - Int' or [Account] = 'Principle Payable - LT' "
      "or [Account] = 'Personal Liabilities - Int')) "
      "order by [Group]");
  std::vector<PayingGroup> groups;
  for (; !rs->EOF(); rs->MoveNext()) {
    PayingGroup g{text(rs->field("Entity")), text(rs->field("Account")), text(rs->field("Group"))};
    // Exact comparison: only these two spellings are the books' own cash groups.
    if (g.group == QLatin1String("Undistributed Cash") || g.group == QLatin1String("Cash"))
      continue;
    groups.push_back(g);
  }
  return groups;
}

// Leaves out devices whose name begins with "Rendering" in exactly that case. The result feeds
// both the report printer box and the check printer list, so the two offer the same devices.
QStringList QvPrinterSetUp::offeredPrinters() {
  QStringList offered;
  for (const QString& name : qv::print::Printers::deviceNames())
    if (!name.startsWith(QLatin1String("Rendering"), Qt::CaseSensitive)) offered << name;
  return offered;
}

// The opener is shared by all instances, and a later call replaces the earlier one. Passing an
// empty function makes returnToMenu() fall back to the main menu.
void QvPrinterSetUp::setPayrollMenuOpener(std::function<void()> opener) {
  payrollMenuOpener() = std::move(opener);
}

// Only builds and connects the controls. The data comes in load(), so the lists are empty and the
// grid has just its heading row until then.
QvPrinterSetUp::QvPrinterSetUp() : paths_(std::make_unique<Paths>()) {
  setWindowState(Qt::WindowMaximized);
  auto* layout = new QGridLayout(this);

  layout->addWidget(
      makeControl<QLabel>(this, QStringLiteral("Label1"), QStringLiteral("Report Printer")), 0, 0);
  reportPrinterCombo = makeControl<QComboBox>(this, QStringLiteral("Combo1"));
  // Editable so that the box can show a saved printer name that is not among the devices offered
  // now. NoInsert keeps typed text from being added to the drop-down entries.
  reportPrinterCombo->setEditable(true);
  reportPrinterCombo->setInsertPolicy(QComboBox::NoInsert);
  reportPrinterCombo->lineEdit()->setMaxLength(kPrinterNameLength);
  layout->addWidget(reportPrinterCombo, 1, 0);

  layout->addWidget(makeControl<QLabel>(this, QStringLiteral("Label2"),
                                        QStringLiteral("Current default Printer")),
                    0, 1);
  defaultPrinterBox = makeControl<QLineEdit>(this, QStringLiteral("Text1"));
  defaultPrinterBox->setReadOnly(true);
  // It only shows the system's printer: Tab passes it.
  defaultPrinterBox->setFocusPolicy(Qt::ClickFocus);
  layout->addWidget(defaultPrinterBox, 1, 1);

  instructionLabel = makeControl<QLabel>(this, QStringLiteral("lInstruction"), instructionText());
  instructionLabel->setWordWrap(true);
  layout->addWidget(instructionLabel, 2, 0, 1, 2);

  printerGrid = makeControl<qv::forms::FlexGrid>(this, QStringLiteral("Grid1"));
  // The columns are account, printer and check type, in that order. Row 0 holds the headings, so
  // account rows start at 1 and code that writes to a row first checks for row < 1.
  printerGrid->setCols(3);
  printerGrid->setRows(1);
  // The current row shows across its three columns.
  printerGrid->table()->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Up and Down choose the account; no cell is typed in, so Tab goes on to the printer list.
  printerGrid->setEditableCells([](int, int) { return false; });
  // The filter sits on the inner table, as that is the widget whose FocusIn event eventFilter()
  // looks for.
  printerGrid->table()->installEventFilter(this);
  layout->addWidget(printerGrid, 3, 0, 1, 2);

  auto* lists = new QGridLayout;
  lists->addWidget(
      makeControl<QLabel>(this, QStringLiteral("Label3"), QStringLiteral("Check Printer Options")),
      0, 0);
  lists->addWidget(
      makeControl<QLabel>(this, QStringLiteral("Label4"), QStringLiteral("Check Options")), 0, 1);
  checkPrinterList = makeControl<qv::forms::ListBox>(this, QStringLiteral("List1"));
  checkStyleList = makeControl<qv::forms::ListBox>(this, QStringLiteral("List2"));
  // With sorted lists an entry's position does not follow the order of adding, so "None" need not
  // come first. Entries are therefore found by their text and not by a fixed index.
  checkPrinterList->setSorted(true);
  checkStyleList->setSorted(true);
  lists->addWidget(checkPrinterList, 1, 0);
  lists->addWidget(checkStyleList, 1, 1);
  layout->addLayout(lists, 4, 0, 1, 2);

  auto* lines = new QHBoxLayout;
  lines->addWidget(makeControl<QLabel>(
      this, QStringLiteral("Label5"),
      QStringLiteral("Additional Lines on Checks (Move lines on checks down)")));
  lineNumberBox = makeControl<qv::forms::TextBox>(this, QStringLiteral("tLineNumber"));
  lines->addWidget(lineNumberBox);
  layout->addLayout(lines, 5, 0, 1, 2);

  noticeLabel = makeControl<QLabel>(this, QStringLiteral("lNotice"), noticeText());
  noticeLabel->setWordWrap(true);
  layout->addWidget(noticeLabel, 6, 0, 1, 2);
  exitingLabel = makeControl<QLabel>(this, QStringLiteral("lExiting"), QStringLiteral("Exiting"));
  exitingLabel->setStyleSheet(QStringLiteral("color: #FF0000;"));
  exitingLabel->hide();
  layout->addWidget(exitingLabel, 7, 0);

  saveAndExitButton =
      makeControl<QPushButton>(this, QStringLiteral("cSaveandExit"), QStringLiteral("E&xit"));
  layout->addWidget(saveAndExitButton, 7, 1);

  connect(checkPrinterList, &qv::forms::ListBox::Click, this, [this] { List1_Click(); });
  connect(checkStyleList, &qv::forms::ListBox::Click, this, [this] { List2_Click(); });
  // Moving to another account re-marks both lists, so they show the new row's printer and check
  // type and not those of the row just left.
  connect(printerGrid, &qv::forms::FlexGrid::RowColChange, this, [this] { showChosenRow(); });
  // By the keys the lists only mark an entry as they are passed (no entry on the way is
  // chosen); Enter or Tab takes the marked one for the row and goes on in the tab order.
  attachListKeys(checkPrinterList, 1, [this] { List1_Click(); });
  attachListKeys(checkStyleList, 2, [this] { List2_Click(); });
  connect(saveAndExitButton, &QPushButton::clicked, this, [this] { cSaveandExit_Click(); });
}

// Defined here because Paths is only complete in this file, and the unique_ptr needs the complete
// type to delete it.
QvPrinterSetUp::~QvPrinterSetUp() = default;

bool QvPrinterSetUp::eventFilter(QObject* watched, QEvent* event) {
  if (watched == printerGrid->table() && event->type() == QEvent::FocusIn) {
    // A click on a row hands on to the printer list; by the keys the grid keeps the focus,
    // so that Up and Down can choose the account first.
    if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
      Grid1_GotFocus();
    else
      showChosenRow();
  }
  // The event is passed on, so the table still does its own focus handling after the lists have
  // been marked or the focus moved.
  return qv::forms::Form::eventFilter(watched, event);
}

void QvPrinterSetUp::attachListKeys(qv::forms::ListBox* list, int column,
                                    std::function<void()> choose) {
  qv::forms::PickListKeys::attach(
      list, {.choose =
                 [this, list, column, choose] {
                   // Taking what the row holds already changes nothing, "None" included.
                   const int row = printerGrid->Row();
                   // The comparison matters for "None": on a row holding "None" as printer but a
                   // real check type, running List1_Click() again would set the type to "None" as
                   // well. Row 0 is shut out because it holds the headings.
                   if (row >= 1 && list->Text() != cell(row, column)) choose();
                   return true;
                 },
             // The lists stand on the screen: Escape marks the row's entry again.
             .close = [this] { showChosenRow(); },
             .moveOn = [list](bool back) { focusBeside(list, back); }});
}

// Walks the focus chain from the control to the next widget that is visible, enabled and reachable
// by Tab. The chain is a ring, so the walk ends at the control itself if nothing else qualifies,
// and the focus then stays there.
void QvPrinterSetUp::focusBeside(QWidget* control, bool back) {
  QWidget* next = control;
  do {
    next = back ? next->previousInFocusChain() : next->nextInFocusChain();
  } while (next != control &&
           !(next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)));
  next->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

// The current row shows across its columns, and each list marks what the row holds (a mark,
// not a choice).
void QvPrinterSetUp::showChosenRow() {
  const int row = printerGrid->Row();
  // Row 0 is the heading, and with no paying groups it is the only row, so there is nothing to
  // mark.
  if (row < 1 || row >= printerGrid->Rows()) return;
  printerGrid->table()->selectRow(row);
  const auto markEntry = [](qv::forms::ListBox* list, const QString& text) {
    // A saved printer that is no longer offered is not found, and index -1 leaves the list without
    // a mark. The grid cell keeps the saved name, so it is saved again unless the user chooses
    // another.
    const auto found = list->findItems(text, Qt::MatchExactly);
    list->markIndex(found.isEmpty() ? -1 : list->row(found.first()));
  };
  markEntry(checkPrinterList, cell(row, 1));
  markEntry(checkStyleList, cell(row, 2));
}

void QvPrinterSetUp::resizeEvent(QResizeEvent* event) {
  qv::forms::Form::resizeEvent(event);
  setColumnWidths();
}

// Each column takes nine tenths of a third of the grid, as laid out.
void QvPrinterSetUp::setColumnWidths() {
  // At 96 dots per inch a pixel is 15 twips. A grid 600 pixels wide gives 600 * 15 = 9000, a third
  // is 3000, and nine tenths of that is 2700 twips, or 180 pixels per column. The remaining tenth
  // of the grid stays free.
  const int width = static_cast<int>(std::lround(printerGrid->width() * 15 / 3.0 * 0.9));  // twips
  for (int c = 0; c < 3; ++c) printerGrid->setColWidth(c, width);
}

void QvPrinterSetUp::setCell(int row, int col, const QString& value) {
  printerGrid->setTextMatrix(row, col, value);
}

QString QvPrinterSetUp::cell(int row, int col) const { return printerGrid->TextMatrix(row, col); }

void QvPrinterSetUp::load() {
  // The grid's font keeps its design size: Qt scales fonts to the screen by itself.
  lineNumberBox->setMaxLength(2);
  // Cuts the grid back to its heading row, since the account rows are appended one by one further
  // down.
  printerGrid->setRows(1);
  setCell(0, 0, QStringLiteral("Account"));
  setCell(0, 1, QStringLiteral("Printer"));
  setCell(0, 2, QStringLiteral("Type of Check"));
  setColumnWidths();

  auto& context = qv::shell::CompanyContext::current();
  if (!context.hasCompany()) {
    qv::forms::msgBox(noCompanyMessage());
    qv::forms::setMousePointer(qv::forms::MousePointer::Default);
    // The paths below are built from the company's name, so the screen cannot be filled without a
    // company.
    qv::forms::endProgram();
  }
  context.requireSafeFolder();
  const QString company = context.company();
  qv::forms::setCaption(this, captionFor(company));

  paths_->company = company;
  paths_->lines = programFile(QStringLiteral("PrinterLines.MDB"));
  {
    auto linesDb = Database::open(paths_->lines.toStdString());
    auto rs = linesDb->openRecordset("PrinterLines");
    rs->MoveFirst();
    // The field is read as a double and rounded to a whole number, so 3.0 shows as "3". The box
    // takes two characters at most, a limit set at the top of load().
    lineNumberBox->setText(QString::number(std::llround(rs->field("PrinterLines").toDouble())));
  }

  using qv::files::ProgramFolder;
  paths_->settings = qv::files::FileOps::resolvePath(
      ProgramFolder::companyFilePath(company, QStringLiteral("CompanyDefault2.MDB")));
  paths_->books = qv::files::FileOps::resolvePath(
      ProgramFolder::companyFilePath(company, QStringLiteral("CompanyDefault.MDB")));
  const std::vector<PayingGroup> groups = payingGroups(paths_->books);
  auto settings = Database::open(paths_->settings.toStdString());

  checkStyleList->Clear();
  for (const CheckStyle& style : ReadCheckStyles(*settings)) checkStyleList->AddItem(style.type);

  const QStringList offered = offeredPrinters();
  reportPrinterCombo->clear();
  checkPrinterList->Clear();
  // "None" is no device, so it is added by hand. It goes into the check printer list only; the
  // report printer box does not offer it.
  checkPrinterList->AddItem(kNone);
  for (const QString& printer : offered) {
    reportPrinterCombo->addItem(printer);
    checkPrinterList->AddItem(printer);
  }

  auto stuff = settings->openRecordset("PrinterStuff");
  stuff->MoveFirst();
  // Must follow the filling of the box: adding the first item to an empty combo box makes that
  // item current and would replace the text set here.
  reportPrinterCombo->setEditText(text(stuff->field("ReportPrinter")));

  defaultPrinterBox->setText(qv::print::Printers::defaultName());
  // The system's default printer is written to the settings as soon as the screen loads, whether
  // or not the user changes something. Edit() must come before setField(), and Update() stores the
  // row.
  stuff->Edit();
  stuff->setField("DefaultPrinter", Value(defaultPrinterBox->text().toStdString()));
  stuff->Update();

  struct Setting {
    QString group, printer, type;
  };
  std::vector<Setting> saved;
  auto rows = settings->openRecordset("CheckPrinters");
  for (; !rows->EOF(); rows->MoveNext())
    saved.push_back({text(rows->field("Group")), text(rows->field("CheckPrinter")),
                     text(rows->field("CheckType"))});
  for (const PayingGroup& g : groups) {
    // Rows() counts the heading, so it is also the index of the row about to be added: with the
    // heading alone it is 1, the first account row.
    const int row = printerGrid->Rows();
    printerGrid->setRows(row + 1);
    setCell(row, 0, g.group);
    // The first saved row of the name holds, as the group is found by name alone.
    auto it = std::find_if(saved.begin(), saved.end(), [&](const Setting& s) {
      // Case is ignored, so a setting saved for "Checking" still serves a group now spelled
      // "CHECKING". The grid shows the spelling of the books.
      return s.group.compare(g.group, Qt::CaseInsensitive) == 0;
    });
    // An account without a saved row starts with "None" in both columns.
    setCell(row, 1, it != saved.end() ? it->printer : kNone);
    setCell(row, 2, it != saved.end() ? it->type : kNone);
  }
  // The first account is the current row, as a grid's first row is.
  if (printerGrid->Rows() > 1) printerGrid->setCell(1, 0);
  showChosenRow();

  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

// Reached by a mouse click on the grid. The focus goes to the printer list because choosing a
// printer is the next step for the row just clicked.
void QvPrinterSetUp::Grid1_GotFocus() {
  printerGrid->table()->selectRow(printerGrid->Row());
  checkPrinterList->setFocus();
}

// Writes the marked printer into the current row of the grid. "None" also clears the check type,
// as a type has no use without a printer; a real printer leaves the type as it was. An index below
// 0 means that no entry is marked, and the row is left alone.
void QvPrinterSetUp::List1_Click() {
  const int row = printerGrid->Row();
  if (row < 1 || checkPrinterList->ListIndex() < 0) return;
  const QString chosen = checkPrinterList->Text();
  setCell(row, 1, chosen);
  if (chosen == kNone) setCell(row, 2, kNone);
}

// The counterpart for check types: "None" here sets the printer to "None" too, so clearing either
// side clears both.
void QvPrinterSetUp::List2_Click() {
  const int row = printerGrid->Row();
  if (row < 1 || checkStyleList->ListIndex() < 0) return;
  const QString chosen = checkStyleList->Text();
  setCell(row, 2, chosen);
  if (chosen == kNone) setCell(row, 1, kNone);
}

void QvPrinterSetUp::cSaveandExit_Click() {
  exitingLabel->show();
  noticeLabel->hide();
  // The save runs within this same click, before the event loop could paint again, so the label
  // change has to be painted at once to be seen while saving.
  qv::forms::repaintNow(this);

  PrinterSetup setup;
  // Starts at 1 to keep the headings out of the saved rows. The accounts go in grid order,
  // including those set to "None".
  for (int row = 1; row < printerGrid->Rows(); ++row)
    setup.Rows.push_back({cell(row, 0), cell(row, 1), cell(row, 2)});
  setup.DefaultPrinter = defaultPrinterBox->text();
  setup.ReportPrinter = reportPrinterCombo->currentText();
  setup.LineCount = lineNumberBox->text();
  // load() held its databases only in local variables, so both files are opened again here by the
  // paths it kept.
  auto settings = Database::open(paths_->settings.toStdString());
  auto lines = Database::open(paths_->lines.toStdString());
  SavePrinterSetup(*settings, *lines, setup);
  returnToMenu();
}

// Goes back to the payroll menu only if payroll mode is on and an opener has been set; otherwise
// the main menu is shown. The menu is opened first and this form is unloaded last.
void QvPrinterSetUp::returnToMenu() {
  if (qv::shell::CompanyContext::current().PayrollMode && payrollMenuOpener()) {
    payrollMenuOpener()();
  } else {
    qv::forms::Screens::get<qv::shell::QvMenu>().showForm();
  }
  unloadForm();
}

// Closing by the window's own box takes the same path as the Exit button, so the choices are saved
// then too.
void QvPrinterSetUp::exitByWindowBox() { cSaveandExit_Click(); }

}  // namespace qv::books
