#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "payroll/batch/TimeSheetBatchStore.h"
#include "payroll/paychecks/PayLineRates.h"
#include "payroll/paychecks/PaycheckControllerLines.h"
#include "platform/basic/Date.h"

namespace qv::payroll {

// The batch time sheet on the batch screen, with no widget: the check date and employee, the
// three line tables, the employee's rates, the sheet's number and whether it is new, the
// regular-pay totals and, in H-2A mode, the hours worked and offered. The screen shows it and
// feeds it what the user types; loading writes nothing, save() stores the sheet in one
// transaction.
class TimeSheetBatchSheet {
 public:
  struct Paths {
    QString payrollDb;
    QString batchDb;
    QString h2aHoursDb;  // empty outside H-2A mode
  };
  explicit TimeSheetBatchSheet(Paths paths);

  bool h2aMode() const { return !paths_.h2aHoursDb.isEmpty(); }
  TimeSheetBatchStore& store() { return store_; }

  // ---- the check date and the employee
  // Any change of the check date closes the sheet.
  void setCheckDate(const std::optional<qv::basic::Date>& date);
  const std::optional<qv::basic::Date>& checkDate() const { return date_; }
  // The employee box's text: a whole number naming an employee (active or not) chooses the
  // employee, empties the tables and loads the sheet; anything else chooses nobody and closes
  // the sheet (the tables keep what they show). True when an employee was chosen.
  bool chooseEmployee(const QString& idText);
  bool hasEmployee() const { return employeeId_ != 0; }
  long long employeeId() const { return employeeId_; }
  const QString& employeeName() const { return employeeName_; }  // " " for nobody
  // An in-active employee's sheet is kept like any other, but the posting makes no check of it:
  // what the user is told of the chosen employee then, or nothing.
  std::optional<QString> inactiveEmployeeNotice() const;
  // The sheet of the chosen employee and date: the stored one, or a new one from the
  // employee's standing lines under the next number. Without a date or an employee the sheet
  // stays closed and the tables are emptied.
  void loadSheet();
  bool sheetOpen() const { return sheetOpen_; }
  // Whether the sheet on screen was loaded for this employee and date.
  bool loadedFor(long long employeeId, const std::optional<qv::basic::Date>& date) const {
    return sheetOpen_ && loadedEmployee_ == employeeId && loadedDate_ == date;
  }
  bool newSheet() const { return newSheet_; }
  long long sequence() const { return sequence_; }
  // "      Adding New TimeSheet" or "     Changing Existing TimeSheet".
  QString captionSuffix() const;

  // ---- the lines
  PayLineTable& lines(PayGrid grid);
  const PayLineTable& lines(PayGrid grid) const;
  void clearPaycheck();
  const WageRates& rates() const { return rates_; }
  // The rate rule on a pay row; for regular pay the totals follow.
  // The refusal of a line whose figures cannot be kept (left as it was), or empty.
  QString recomputeRow(PayGrid grid, int row);
  void pickPayType(PayGrid grid, int row, const QString& item);
  void pickLaborCode(PayGrid grid, int row, const QString& item);
  void pickDeduction(int row, const QString& item);
  EditorTyping typeIntoCell(PayGrid grid, int row, int col, const QString& text);
  // Leaving the regular-pay editor. Column 0: the reference is cleaned and written back;
  // returns the warning when a stored paycheck or a batch sheet already carries it (a stored
  // paycheck's use stops here, before the totals). Column 4: the hours go into the worked hours.
  std::optional<QString> leaveRegularEditor(int row, int col, const QString& text);
  // An editor leaves its cell: the refusal of a text that is no figure the cell can hold (the
  // cell takes back what it held), or nothing.
  std::optional<QString> leaveEditor(PayGrid grid, int row, int col);
  static QString referenceUsedMessage();

  // ---- the code lists (sorted, " Blank" first)
  const QStringList& regularCodeList() const { return regularCodes_; }
  const QStringList& otherCodeList() const { return otherCodes_; }
  const QStringList& deductionList() const { return deductionNames_; }

  // ---- totals of the regular-pay lines on screen
  const QString& totalRegularPay() const { return totalRegularPay_; }
  const QString& ratePerHour() const { return ratePerHour_; }
  const QString& toMinimumWage() const { return toMinimumWage_; }
  // The typed minimum wage for the totals; the refusal of a text that is no rate of four
  // places (the minimum wage stays as it was), or empty.
  QString setMinimumWageText(const QString& text);
  const QString& minimumWageText() const { return minimumWageText_; }

  // ---- H-2A hours
  const QString& hoursWorked() const { return hoursWorked_; }
  const QString& hoursOffered() const { return hoursOffered_; }
  bool overridden() const { return overridden_; }
  // The worked hours from the regular-pay hours on screen; the offered hours follow unless
  // overridden, and an override below the worked hours is dropped.
  void sumWorkedHours();
  void setOverridden(bool on);
  // The offered box left: the hours by the amount rule, a changed value marking the override;
  // a text the rule refuses gives its refusal, naming the box, for the screen to tell, and the
  // hours offered stay as they were.
  std::optional<QString> leaveHoursOffered(const QString& text, qv::basic::Money valueOnEntry);

  // ---- save
  struct SaveCheck {
    enum class Stop { None, NoEmployee } stop = Stop::None;
    std::optional<QString> yearQuestion;  // asked when the date is outside the business year
    std::optional<QString> incomplete;    // warned about; the save goes on
    PayGrid incompleteGrid = PayGrid::Regular;
    int incompleteRow = 0;
    bool belowMinimumWage = false;  // asked; Yes stops
  };
  // What the save must ask or tell before it stores, in its order.
  SaveCheck checkSave(const std::optional<qv::basic::Date>& yearBegin,
                      const std::optional<qv::basic::Date>& yearEnd) const;
  // The incomplete-line warning: the first table with a line that has an amount but lacks
  // its codes (its last such row), or nothing.
  std::optional<std::pair<PayGrid, int>> incompleteLine() const;
  static QString incompleteMessage(PayGrid grid);
  // Stores the sheet as it is on screen (one transaction) and empties the screen's sheet; the
  // check date stays.
  void save();
  // Drops the sheet on screen without storing.
  void cancel();
  // Deletes the sheet on screen (one transaction) and empties the screen's sheet.
  void remove();

  static constexpr const char* NoEmployeeMessage =
      "You Must Have A Valid Employee ID Before You Can Update";
  static constexpr const char* MinimumWageQuestion =
      "You do not meet minimum wage.  Do you want to make changes to meet minimum wage?";

 private:
  // The employee's wage data as the rate rule reads it.
  WithholdingSnapshot wages() const;
  void loadStandingLines();
  void loadStoredLines(const BatchSheet& sheet);
  void showRegularTotals();
  void resetRows();
  BatchSheet sheetOnScreen() const;

  Paths paths_;
  TimeSheetBatchStore store_;
  std::optional<qv::basic::Date> date_;
  long long employeeId_ = 0;
  QString employeeName_ = QStringLiteral(" ");
  bool employeeActive_ = true;
  WageRates rates_;
  bool sheetOpen_ = false;
  bool newSheet_ = false;
  long long sequence_ = 0;
  long long loadedEmployee_ = 0;
  std::optional<qv::basic::Date> loadedDate_;

  PayLineTable regular_{PayGrid::Regular};
  PayLineTable other_{PayGrid::Other};
  PayLineTable deductions_{PayGrid::Deductions};
  QStringList regularCodes_, otherCodes_, deductionNames_;
  RegularRowAmounts lineAmounts_{};
  RegularRowHours lineHours_{};

  QString totalRegularPay_ = QStringLiteral("0.00");
  QString ratePerHour_ = QStringLiteral("0.00");
  QString toMinimumWage_ = QStringLiteral("0.00");
  QString minimumWageText_ = QStringLiteral("0.0000");

  QString hoursWorked_ = QStringLiteral("0.00");
  QString hoursOffered_ = QStringLiteral("0.00");
  bool overridden_ = false;
};

}  // namespace qv::payroll
