/*
 * Builds the employee, date, bank and check-number controls inside four frames handed in by the
 * caller, fills them from the payroll and books databases, and keeps them in step as the user
 * chooses or types. Call setDatabases first, then load, which fills the lists through
 * ReportPickerLists. After that the handlers connected in wire find the employee record behind a
 * choice and write its ID and name forms to the sibling lists. pickedDate and hoursEmployee turn
 * what is on screen back into values.
 */
#include "payroll/reports/screens/ReportPickers.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <algorithm>
#include <array>
#include <tuple>

#include "payroll/reports/ReportPickerLists.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/HandlerGuard.h"
#include "platform/forms/TextBox.h"

namespace qv::payroll {

using qv::forms::ComboBox;
using qv::forms::connectGuarded;
using qv::forms::makeControl;
using qv::forms::TextBox;

namespace {

// One space, not an empty string, marks "nothing chosen". It is the first entry added to several
// lists, and groupChosen compares against it, so fills and handlers must share the same text.
const QString kBlank = QStringLiteral(" ");

QGridLayout* gridOf(QWidget* frame) { return ReportPickers::frameGrid(frame); }

// One labelled row of a frame's grid.
template <class W>
W* addRow(QWidget* frame, W* control, const QString& label, const QString& labelName) {
  // The row number is taken once, before the caption goes in, because adding the caption makes the
  // grid longer. With rowCount 3, caption and control both land in row 3 and the next call gets 4.
  auto* grid = gridOf(frame);
  const int row = grid->rowCount();
  auto* caption = makeControl<QLabel>(frame, labelName, label);
  caption->setWordWrap(true);
  grid->addWidget(caption, row, 0);
  grid->addWidget(control, row, 1);
  return control;
}

template <class W>
W* addRow(QWidget* frame, const QString& name, const QString& label, const QString& labelName) {
  return addRow(frame, makeControl<W>(frame, name), label, labelName);
}

// The three employee lists (by ID, "First, Last", "Last, First") as labelled rows, their
// captions the elements of one label array from `first` on.
using EmployeeRows = std::tuple<ComboBox*, ComboBox*, ComboBox*>;
EmployeeRows addEmployeeRows(QWidget* frame, const std::array<const char*, 3>& names,
                             const QString& idCaption, const QString& labelArray, int first) {
  auto row = [&](int i, const QString& caption) {
    return addRow<ComboBox>(frame, QString::fromLatin1(names[static_cast<size_t>(i)]), caption,
                            qv::forms::arrayName(labelArray, first + i));
  };
  // A braced list is evaluated left to right, so the rows are added in this order on screen;
  // ordinary function arguments would not promise that.
  return {row(0, idCaption), row(1, QStringLiteral("First, Last")),
          row(2, QStringLiteral("Last, First"))};
}

// Each entry carries its day serial as item data, which lets pickedDate return the date without
// reading the text back. Blank entries are added elsewhere and get no serial.
void fillDates(ComboBox* list, const std::vector<PickerDate>& dates) {
  for (const auto& d : dates) {
    list->AddItem(d.text);
    list->setItemData(list->NewIndex(), d.date.daySerial());
  }
}

}  // namespace

// Finds the grid for picker rows, or makes it on the first call. Later calls for the same frame
// return the same grid, which addRow depends on, as it asks again for each row.
QGridLayout* ReportPickers::frameGrid(QWidget* frame) {
  if (auto* grid = qobject_cast<QGridLayout*>(frame->layout())) return grid;
  // Only direct children are searched, so a grid held in a nested group box is not taken for this
  // frame's own. The cast holds because the holder made below is given a QGridLayout.
  if (auto* held =
          frame->findChild<QWidget*>(QStringLiteral("pickerGrid"), Qt::FindDirectChildrenOnly))
    return static_cast<QGridLayout*>(held->layout());
  if (!frame->layout()) return new QGridLayout(frame);
  // A frame laid out as a column (its closing button at the foot): the grid goes in a holder
  // placed above whatever closes the column.
  auto* holder = new QWidget(frame);
  holder->setObjectName(QStringLiteral("pickerGrid"));
  auto* grid = new QGridLayout(holder);
  grid->setContentsMargins(0, 0, 0, 0);
  // The last two items of the column stay below the holder: with five items it goes in at index 3,
  // with two or fewer at index 0.
  if (auto* column = qobject_cast<QBoxLayout*>(frame->layout()))
    column->insertWidget(std::max(0, column->count() - 2), holder);
  else
    frame->layout()->addWidget(holder);
  return grid;
}

// The build steps create the controls, the group arrays then point at them, and wire connects
// them, so wire has to stay last. The layouts make the controls children of the frames, so the
// pointers kept here are valid only while the frames live.
ReportPickers::ReportPickers(const Frames& frames, QObject* parent) : QObject(parent) {
  buildTimeSheet(frames.timeSheet);
  buildSummary(frames.summary);
  buildW2(frames.w2);
  buildHoursUnits(frames.hoursUnits);
  // Slot order is ID, "First, Last", "Last, First". groupChosen indexes the arrays by the Key
  // value and wire pairs them with keys in that order, so the two must change together.
  summaryGroup_[0] = summaryIdList;
  summaryGroup_[1] = summaryFirstLastList;
  summaryGroup_[2] = summaryLastFirstList;
  w2Group_[0] = w2IdList;
  w2Group_[1] = w2FirstLastList;
  w2Group_[2] = w2LastFirstList;
  wire();
}

ReportPickers::~ReportPickers() = default;

void ReportPickers::buildTimeSheet(QWidget* frame) {
  employeeFrame =
      makeControl<QGroupBox>(frame, QStringLiteral("Frame6"),
                             QStringLiteral("Choose One Employee or All Will Be Selected"));
  // The group box takes row 0 across both columns; the rows added to the outer frame afterwards
  // follow below it.
  gridOf(frame)->addWidget(employeeFrame, 0, 0, 1, 2);
  idBox = addRow<TextBox>(employeeFrame, QStringLiteral("Text4"), QStringLiteral("Type ID"),
                          qv::forms::arrayName(QStringLiteral("Label4"), 0));
  // Numbering starts at 1 because element 0 of Label4 is already the "Type ID" caption.
  std::tie(idList, firstLastList, lastFirstList) =
      addEmployeeRows(employeeFrame, {"Combo1", "Combo2", "Combo3"}, QStringLiteral("Select ID"),
                      QStringLiteral("Label4"), 1);
  payDateList = addRow<ComboBox>(frame, QStringLiteral("Combo5"), QStringLiteral("Date"),
                                 qv::forms::arrayName(QStringLiteral("Label5"), 0));
  startCheckBox = addRow<TextBox>(frame, QStringLiteral("Text7"), QStringLiteral("Starting Check"),
                                  qv::forms::arrayName(QStringLiteral("Label5"), 1));
  endCheckBox = addRow<TextBox>(frame, QStringLiteral("Text8"), QStringLiteral("Ending Check"),
                                qv::forms::arrayName(QStringLiteral("Label5"), 2));
  bankList = addRow<ComboBox>(frame, QStringLiteral("Combo4"), QStringLiteral("Checking Account"),
                              qv::forms::arrayName(QStringLiteral("Label5"), 3));
  // A typed check number is kept as typed; the leave rules below fill the blanks.
  startCheckBox->setBlankWhenEmptied(false);
  endCheckBox->setBlankWhenEmptied(false);
}

void ReportPickers::buildSummary(QWidget* frame) {
  std::tie(summaryIdList, summaryFirstLastList, summaryLastFirstList) =
      addEmployeeRows(frame, {"Combo9", "Combo8", "Combo7"}, QStringLiteral("Employee ID"),
                      QStringLiteral("Label10"), 0);
  summaryDateList =
      addRow(frame, qv::forms::makeChoiceList(frame, QStringLiteral("Combo10")),
             QStringLiteral("Date"), qv::forms::arrayName(QStringLiteral("Label10"), 3));
  quarterList =
      addRow(frame, qv::forms::makeChoiceList(frame, QStringLiteral("Combo11")),
             QStringLiteral("Quarter"), qv::forms::arrayName(QStringLiteral("Label10"), 4));
  auto* note = makeControl<QLabel>(frame, QStringLiteral("Label11"),
                                   QStringLiteral("If you choose a Quarter, any date selection is "
                                                  "ignored."));
  gridOf(frame)->addWidget(note, gridOf(frame)->rowCount(), 0, 1, 2);
  // Each list sorts by its own text, so one index can mean different employees in the three lists.
  // That is why groupChosen goes through the employee record and does not copy the index.
  for (ComboBox* list : {summaryIdList, summaryFirstLastList, summaryLastFirstList})
    list->setSorted(true);
}

void ReportPickers::buildW2(QWidget* frame) {
  std::tie(w2IdList, w2FirstLastList, w2LastFirstList) =
      addEmployeeRows(frame, {"Combo12", "Combo13", "Combo14"}, QStringLiteral("Employee ID"),
                      QStringLiteral("Label7"), 0);
}

void ReportPickers::buildHoursUnits(QWidget* frame) {
  startDateList = addRow<ComboBox>(
      frame, QStringLiteral("Combo17"),
      QStringLiteral("Choose a Starting Date for the Report or All Payroll Checks from the "
                     "Beginning of the Year Will Be Included in the Report"),
      qv::forms::arrayName(QStringLiteral("Label12"), 0));
  endDateList = addRow<ComboBox>(
      frame, QStringLiteral("Combo18"),
      QStringLiteral("Choose a Ending Date for the Report or All Payroll Checks Through the End "
                     "of The Year Will Be Included"),
      qv::forms::arrayName(QStringLiteral("Label12"), 1));
  hoursEmployeeBox = addRow<TextBox>(
      frame, QStringLiteral("Text5"),
      QStringLiteral("Type One Employee ID or All Employees Will Be Included in the Report"),
      qv::forms::arrayName(QStringLiteral("Label12"), 2));
  hoursEmployeeBox->setBlankWhenEmptied(false);
  hoursEmployeeName = makeControl<QLabel>(frame, QStringLiteral("Label13"));
  gridOf(frame)->addWidget(hoursEmployeeName, gridOf(frame)->rowCount(), 1);
}

void ReportPickers::wire() {
  connectGuarded(idList, &ComboBox::Click, this, [this] { timeSheetChosen(Key::Id); });
  connectGuarded(firstLastList, &ComboBox::Click, this,
                 [this] { timeSheetChosen(Key::FirstLast); });
  connectGuarded(lastFirstList, &ComboBox::Click, this,
                 [this] { timeSheetChosen(Key::LastFirst); });
  // The key is copied into each lambda, while the group arrays are reached through this, so a
  // handler sees the current list pointers.
  const Key keys[3] = {Key::Id, Key::FirstLast, Key::LastFirst};
  for (int i = 0; i < 3; ++i) {
    const Key key = keys[i];
    connectGuarded(summaryGroup_[i], &ComboBox::Click, this,
                   [this, key] { groupChosen(summaryGroup_, key); });
    connectGuarded(w2Group_[i], &ComboBox::Click, this,
                   [this, key] { groupChosen(w2Group_, key); });
  }
  // Date and quarter exclude each other: a real choice in one puts the other back on its blank
  // entry at index 0. The "> 0" tests also end the exchange, since a list just reset to 0 has
  // nothing to reset in return.
  connectGuarded(summaryDateList, &ComboBox::Click, this, [this] {
    if (summaryDateList->ListIndex() > 0) quarterList->setListIndex(0);
  });
  connectGuarded(quarterList, &ComboBox::Click, this, [this] {
    // The date list can still be empty here, as FillPayDateLists adds nothing when the year can't
    // be read.
    if (quarterList->ListIndex() > 0 && summaryDateList->ListCount() > 0)
      summaryDateList->setListIndex(0);
  });
  connectGuarded(idBox, &TextBox::textChanged, this, [this] { idTyped(); });
  // The blank is put back only on leaving the box, so the user can empty it and type a new ID
  // without a space getting in the way.
  connectGuarded(idBox, &TextBox::lostFocus, this, [this] {
    if (idBox->text().isEmpty()) idBox->setText(kBlank);
  });
  connectGuarded(hoursEmployeeBox, &TextBox::textChanged, this, [this] { hoursEmployeeTyped(); });
  connectGuarded(startCheckBox, &TextBox::lostFocus, this, [this] { startCheckLeft(); });
  connectGuarded(endCheckBox, &TextBox::lostFocus, this, [this] { endCheckLeft(); });
}

// Replacing lists_ drops the object tied to the former path, so a reference obtained from lists()
// must not be kept across this call. The controls keep their old entries until load runs again.
void ReportPickers::setDatabases(const QString& payrollDbPath, const QString& booksDbPath) {
  payrollDb_ = payrollDbPath;
  booksDb_ = booksDbPath;
  lists_ = std::make_unique<ReportPickerLists>(payrollDb_);
}

// Created on first use if setDatabases has not run, then with whatever path payrollDb_ holds at
// that moment.
ReportPickerLists& ReportPickers::lists() const {
  if (!lists_) lists_ = std::make_unique<ReportPickerLists>(payrollDb_);
  return *lists_;
}

void ReportPickers::load(const QString& yearText) {
  FillActiveEmployeePickers();
  FillEmployeeAndCashPickers();
  FillPayDateLists(yearText);
  startCheckBox->setText(kBlank);
  endCheckBox->setText(kBlank);
  FillPayDateLists(yearText);
  quarterList->Clear();
  // With the blank at index 0, each quarter's list index equals its number.
  for (const char* q : {" ", "1", "2", "3", "4"}) quarterList->AddItem(QString::fromLatin1(q));
  hoursEmployeeBox->setText(QString());
  hoursEmployeeName->setText(QString());
}

// Refills the four date lists for one year. An unreadable year returns before anything is cleared,
// so the previous entries stay.
void ReportPickers::FillPayDateLists(const QString& yearText) {
  const auto year = ReportPickerLists::reportYear(yearText);
  if (!year) return;
  const auto newest = lists().payDates(*year, true);
  payDateList->Clear();
  payDateList->AddItem(kBlank);
  summaryDateList->Clear();
  summaryDateList->AddItem(kBlank);
  endDateList->Clear();
  fillDates(payDateList, newest);
  fillDates(summaryDateList, newest);
  fillDates(endDateList, newest);
  payDateList->setListIndex(0);
  // The start and end lists have no blank entry, so a year without pay dates leaves them empty and
  // index 0 must not be set. The end list opens on the first of the newest-first dates, the start
  // list on the first of the oldest-first ones.
  if (endDateList->ListCount() > 0) endDateList->setListIndex(0);
  const auto oldest = lists().payDates(*year, false);
  startDateList->Clear();
  fillDates(startDateList, oldest);
  if (startDateList->ListCount() > 0) startDateList->setListIndex(0);
}

// The three employee lists are filled from three differently ordered queries, so equal indexes do
// not mean the same employee; timeSheetChosen matches by value instead.
void ReportPickers::FillEmployeeAndCashPickers() {
  for (ComboBox* list : {idList, firstLastList, lastFirstList}) {
    list->Clear();
    list->AddItem(kBlank);
  }
  for (const auto& e : lists().employeesInStoredOrder()) idList->AddItem(QString::number(e.id));
  for (const auto& e : lists().employeesByFirstLast()) firstLastList->AddItem(e.firstLast);
  for (const auto& e : lists().employeesByLastFirst()) lastFirstList->AddItem(e.lastFirst);
  bankList->Clear();
  bankList->AddItem(kBlank);
  for (const QString& group : ReportPickerLists::bankGroups(booksDb_)) bankList->AddItem(group);
  for (ComboBox* list : {idList, firstLastList, lastFirstList, bankList}) list->setListIndex(0);
  idBox->setText(kBlank);
}

void ReportPickers::FillActiveEmployeePickers() {
  for (ComboBox* list : {summaryIdList, summaryFirstLastList, summaryLastFirstList, w2IdList,
                         w2FirstLastList, w2LastFirstList})
    list->Clear();
  // Only the summary lists get a blank entry. In the W-2 lists index 0 is a real employee, which
  // groupChosen has to allow for.
  for (ComboBox* list : summaryGroup_) list->AddItem(kBlank);
  // One pass feeds all six lists, so the unsorted W-2 lists hold the same employee at the same
  // index.
  for (const auto& e : lists().activeEmployees()) {
    w2IdList->AddItem(QString::number(e.id));
    w2FirstLastList->AddItem(e.firstLast);
    w2LastFirstList->AddItem(e.lastFirst);
    summaryIdList->AddItem(QString::number(e.id));
    summaryFirstLastList->AddItem(e.firstLast);
    summaryLastFirstList->AddItem(e.lastFirst);
  }
}

void ReportPickers::showTimeSheetEmployee(const QString& id, const QString& firstLast,
                                          const QString& lastFirst) {
  idList->setText(id);
  firstLastList->setText(firstLast);
  lastFirstList->setText(lastFirst);
}

// Looks up the chosen entry and writes the other two lists from the record. The blank at index 0,
// an ID that is not a number or a failed lookup blanks all three. The typed ID in idBox is left
// alone.
void ReportPickers::timeSheetChosen(Key key) {
  ComboBox* chosen = key == Key::Id          ? idList
                     : key == Key::FirstLast ? firstLastList
                                             : lastFirstList;
  std::optional<PickerEmployee> match;
  if (chosen->ListIndex() > 0) {
    const QString text = chosen->Text();
    if (key == Key::Id) {
      bool ok = false;
      const long long id = text.trimmed().toLongLong(&ok);
      if (ok) match = lists().byId(id);
    } else {
      match = key == Key::FirstLast ? lists().byFirstLast(text) : lists().byLastFirst(text);
    }
  }
  if (!match) {
    showTimeSheetEmployee(kBlank, kBlank, kBlank);
    return;
  }
  if (key != Key::Id) idList->setText(QString::number(match->id));
  if (key != Key::FirstLast) firstLastList->setText(match->firstLast);
  if (key != Key::LastFirst) lastFirstList->setText(match->lastFirst);
}

// Serves both the summary and the W-2 lists. Unlike timeSheetChosen, a failed lookup leaves the
// sibling lists as they were.
void ReportPickers::groupChosen(ComboBox* (&group)[3], Key key) {
  ComboBox* chosen = group[static_cast<int>(key)];
  if (chosen->Text().isEmpty()) chosen->setText(kBlank);
  if (chosen->Text() == kBlank) {
    // Index 0 is the blank in the summary lists but the first employee in the W-2 lists, so
    // clearing a W-2 list falls back to that employee. The count test covers lists with no
    // employees.
    for (ComboBox* list : group)
      if (list->ListCount() > 0) list->setListIndex(0);
    return;
  }
  // Reached when the first W-2 employee is chosen: the lists run in parallel, so index 0 in the
  // other two is the same person and no lookup is needed.
  if (chosen->ListIndex() == 0) {
    for (int i = 0; i < 3; ++i)
      if (group[i] != chosen && group[i]->ListCount() > 0) group[i]->setListIndex(0);
    return;
  }
  std::optional<PickerEmployee> match;
  const QString text = chosen->Text();
  if (key == Key::Id) {
    bool ok = false;
    const long long id = text.trimmed().toLongLong(&ok);
    if (ok) match = lists().byId(id);
  } else {
    match = key == Key::FirstLast ? lists().byFirstLast(text) : lists().byLastFirst(text);
  }
  if (!match) return;  // the lists are current, so a chosen entry always has its employee
  if (key != Key::Id) group[0]->setText(QString::number(match->id));
  if (key != Key::FirstLast) group[1]->setText(match->firstLast);
  if (key != Key::LastFirst) group[2]->setText(match->lastFirst);
}

// Runs at each change of the text, so the three lists follow the typing. The box itself is not
// rewritten, which would disturb an ID still being entered.
void ReportPickers::idTyped() {
  const auto match = lists().atOrAbove(idBox->text());
  if (match)
    showTimeSheetEmployee(QString::number(match->id), match->firstLast, match->lastFirst);
  else
    showTimeSheetEmployee(kBlank, kBlank, kBlank);
}

// The name label doubles as the sign that the typed ID was found; hoursEmployee relies on its
// being emptied when there is no match.
void ReportPickers::hoursEmployeeTyped() {
  const auto match = lists().byId(ReportPickerLists::leadingNumber(hoursEmployeeBox->text()));
  hoursEmployeeName->setText(match ? match->firstLast : QString());
}

// The ending check is overwritten each time the starting box is left: start "100" gives end "100",
// a range of one check. A different ending number therefore has to be entered after the starting
// one.
void ReportPickers::startCheckLeft() {
  if (startCheckBox->text().isEmpty()) startCheckBox->setText(kBlank);
  endCheckBox->setText(startCheckBox->text());
}

void ReportPickers::endCheckLeft() {
  endCheckBox->setText(
      ReportPickerLists::endingCheckOnLeave(startCheckBox->text(), endCheckBox->text()));
}

// Prefers the serial stored with the entry and reads the text only when no stored date applies.
std::optional<qv::basic::Date> ReportPickers::pickedDate(const ComboBox* list) {
  const int index = list->ListIndex();
  // The text must still equal the entry at the index, so a date typed over a chosen entry is read
  // as typed. Item data 0 means no date is attached, as with the blank entry.
  if (index >= 0 && list->Text() == list->List(index) && list->ItemData(index) != 0)
    return qv::basic::Date::fromSerial(static_cast<double>(list->ItemData(index)));
  return ReportPickerLists::readDate(list->Text());
}

// Gives 0 when no single employee applies, whether the box is empty or its number matches nobody.
// Typing 12 returns 12 only if the lookup put a name in the label.
long long ReportPickers::hoursEmployee() const {
  if (hoursEmployeeName->text().isEmpty()) return 0;
  return ReportPickerLists::leadingNumber(hoursEmployeeBox->text());
}

}  // namespace qv::payroll
