#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "platform/basic/Date.h"

class QGridLayout;
class QGroupBox;
class QLabel;
class QWidget;

namespace qv::forms {
class ComboBox;
class TextBox;
}  // namespace qv::forms

namespace qv::payroll {

class ReportPickerLists;

// The pick lists and boxes of the payroll reports screen's frames, through which the user
// narrows a report to one employee, a check date or a range of dates, a quarter, a bank account
// or a range of check numbers. The screen hands over its four frames; the pickers are made in
// them (with their labels, in a grid layout the screen may add its buttons to) and keep each
// other consistent while the user chooses. The reports read the chosen values below.
class ReportPickers : public QObject {
  Q_OBJECT

 public:
  struct Frames {
    QWidget* timeSheet = nullptr;   // Frame4: the inner frame Frame6 is made in it
    QWidget* summary = nullptr;     // Frame10
    QWidget* w2 = nullptr;          // Frame7
    QWidget* hoursUnits = nullptr;  // Frame13
  };

  ReportPickers(const Frames& frames, QObject* parent = nullptr);
  ~ReportPickers() override;

  // Time-sheet frame.
  QGroupBox* employeeFrame;            // Frame6
  qv::forms::TextBox* idBox;           // Text4
  qv::forms::ComboBox* idList;         // Combo1
  qv::forms::ComboBox* firstLastList;  // Combo2
  qv::forms::ComboBox* lastFirstList;  // Combo3
  qv::forms::ComboBox* payDateList;    // Combo5
  qv::forms::TextBox* startCheckBox;   // Text7
  qv::forms::TextBox* endCheckBox;     // Text8
  qv::forms::ComboBox* bankList;       // Combo4
  // Payroll summary frame.
  qv::forms::ComboBox* summaryIdList;         // Combo9
  qv::forms::ComboBox* summaryFirstLastList;  // Combo8
  qv::forms::ComboBox* summaryLastFirstList;  // Combo7
  qv::forms::ComboBox* summaryDateList;       // Combo10
  qv::forms::ComboBox* quarterList;           // Combo11
  // Individual W-2 frame.
  qv::forms::ComboBox* w2IdList;         // Combo12
  qv::forms::ComboBox* w2FirstLastList;  // Combo13
  qv::forms::ComboBox* w2LastFirstList;  // Combo14
  // Hours-and-units frame.
  qv::forms::ComboBox* startDateList;    // Combo17
  qv::forms::ComboBox* endDateList;      // Combo18
  qv::forms::TextBox* hoursEmployeeBox;  // Text5
  QLabel* hoursEmployeeName;             // Label13

  // The grid a frame's pickers and buttons are laid out in: the frame's own grid layout, or
  // one placed in a frame laid out as a column (above its last two items, the stretch and
  // the closing button), or a new one for a frame without a layout.
  static QGridLayout* frameGrid(QWidget* frame);

  // The company's databases; set before the lists are filled.
  void setDatabases(const QString& payrollDbPath, const QString& booksDbPath);

  // Everything the screen's load does for the pickers, in its order: the active-employee
  // lists, the time-sheet employee and bank lists, the date lists of the year, the check
  // boxes, the quarter list and the hours-and-units employee.
  void load(const QString& yearText);

  void FillPayDateLists(const QString& yearText);
  void FillEmployeeAndCashPickers();
  void FillActiveEmployeePickers();

  // The date of a date list: the chosen entry's own date, or the text typed into its box read
  // as a date (month first); nothing when neither is a date.
  static std::optional<qv::basic::Date> pickedDate(const qv::forms::ComboBox* list);
  // The employee of the hours-and-units frame when its name shows; 0 otherwise.
  long long hoursEmployee() const;

 private:
  void buildTimeSheet(QWidget* frame);
  void buildSummary(QWidget* frame);
  void buildW2(QWidget* frame);
  void buildHoursUnits(QWidget* frame);
  void wire();

  enum class Key { Id, FirstLast, LastFirst };
  void timeSheetChosen(Key key);
  void groupChosen(qv::forms::ComboBox* (&group)[3], Key key);
  void idTyped();
  void hoursEmployeeTyped();
  void startCheckLeft();
  void endCheckLeft();
  void showTimeSheetEmployee(const QString& id, const QString& firstLast, const QString& lastFirst);

  ReportPickerLists& lists() const;

  QString payrollDb_;
  QString booksDb_;
  mutable std::unique_ptr<ReportPickerLists> lists_;
  qv::forms::ComboBox* summaryGroup_[3] = {};
  qv::forms::ComboBox* w2Group_[3] = {};
};

}  // namespace qv::payroll
