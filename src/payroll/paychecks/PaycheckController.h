#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "ledger/LedgerLine.h"
#include "ledger/PostingReads.h"
#include "payroll/paychecks/PayLineRates.h"
#include "payroll/paychecks/PaycheckComputation.h"
#include "payroll/paychecks/PaycheckControllerLines.h"
#include "payroll/paychecks/PaycheckStore.h"
#include "payroll/paychecks/WithholdingSnapshot.h"
#include "platform/basic/Date.h"

namespace qv::db {
class Database;
}

// The paycheck being entered, with no screen around it: the employee, the dates, the three
// line tables, the computed figures, the pay-from account and check number, the stored checks
// of the employee, and Add, Cancel, Update and Delete. The TimeSheet screen shows it and feeds
// it what the user types; the batch posting drives it hidden the same way:
//
//   PaycheckController paycheck(prompt);          // prompt: the screen's message boxes
//   if (!paycheck.startUp()) return;              // told why
//   paycheck.add();
//   paycheck.setPostTransaction(true);
//   paycheck.setAccountType("Cash"); paycheck.setPayFromGroup("Checking");
//   for (each time sheet) {
//     if (!paycheck.chooseEmployee(id)) continue;  // told: no such active employee
//     paycheck.setCheckDate("03, 15, 2024"); paycheck.setPeriodEndDate("03, 15, 2024");
//     paycheck.setCheckNumber("1001");
//     paycheck.putLine(PayGrid::Regular, 1, cells); ...
//     paycheck.recomputeRegularRow(1);
//     const auto r = paycheck.update();             // r.Stored, r.Message
//   }
//   paycheck.cancel();
//
// Every message is told through the prompt; nothing moves a focus. A refused computation
// refuses the Update that asked for it.
namespace qv::payroll {

struct EmployeeRecord;
class PaycheckRunReads;

// The boxes of the employee frame (ID, name, three address lines, phone, SSN, INS).
struct PaycheckEmployeeShown {
  long ID = 0;
  QString FirstLast, LastFirst;
  std::array<QString, 8> Boxes;  // Text1 .. Text8
};

// The tabs of the paycheck.
enum class PaycheckTab { Employee = 0, TimeSheet = 1, OtherPay = 2, Deductions = 3, Check = 4 };

class PaycheckController {
 public:
  using Prompt = qv::ledger::PromptFn;

  explicit PaycheckController(Prompt prompt);
  ~PaycheckController();
  PaycheckController(const PaycheckController&) = delete;
  PaycheckController& operator=(const PaycheckController&) = delete;

  // The start-up: the company's databases, the check lines, the business year, the minimum
  // wage, the code lists, the active employees and the defaults of a new check from the newest
  // stored one. False, after telling why, when the paycheck cannot be entered at all.
  bool startUp();
  // Whether a screen shows the paycheck: only then is the minimum-wage question asked.
  void setVisible(bool visible) { visible_ = visible; }
  // The wait window of a screen: shown with its text while the object returned lives. Update
  // keeps "Updating.  Please Wait" up from its first write through the posting and printing,
  // the delete "Deleting.  Please Wait." until it is done or refused.
  using WaitShown = std::function<std::shared_ptr<void>(const QString&)>;
  void setWaitWindow(WaitShown shown) { waitShown_ = std::move(shown); }
  bool visible() const { return visible_; }

  // ---- modes
  void add();     // a new paycheck
  void cancel();  // back to choosing a stored check
  bool newCheckMode() const { return newCheckMode_; }

  // ---- the employee
  struct EmployeeItem {
    long ID = 0;
    QString FirstLast, LastFirst;
  };
  // The active employees of the pickers, in table order.
  const std::vector<EmployeeItem>& activeEmployees() const { return activeEmployees_; }
  // Chooses the active employee with this ID; an ID no active employee has chooses nobody and
  // is told. The grids are emptied and, for a new check, take the employee's standing lines.
  bool chooseEmployee(long id);
  // A typed ID: the text must be a whole number.
  bool chooseEmployeeTyped(const QString& text);
  // By name as the name pickers show it (the first employee of that name).
  bool chooseEmployeeByFirstLast(const QString& name);
  bool chooseEmployeeByLastFirst(const QString& name);
  bool hasEmployee() const { return employee_.has_value(); }
  // Nobody on the paycheck (the boxes blank), as Add, Cancel and Update leave it.
  void dropEmployee();
  const std::optional<PaycheckEmployeeShown>& employee() const { return employee_; }
  long selectedEmployeeId() const { return selectedEmployeeId_; }
  const WithholdingSnapshot& withholding() const { return withholding_; }
  void setWithholding(const WithholdingSnapshot& values) { withholding_ = values; }
  // "Time Sheet Entry for ID ** 7 ** Name ** Jo Field"
  QString employeeCaption() const;
  bool tabsEnabled() const { return hasEmployee(); }

  // ---- dates ("mm, dd, yyyy", "m/d/yyyy" or six digits)
  // An invalid date is told unless `quiet` (a box being typed into) and changes nothing.
  bool setCheckDate(const QString& text, bool quiet = false);
  bool setPeriodEndDate(const QString& text, bool quiet = false);
  const std::optional<qv::basic::Date>& checkDate() const { return checkDate_; }
  const std::optional<qv::basic::Date>& periodEndDate() const { return periodEnd_; }
  int payrollYear() const { return payrollYear_; }
  const qv::basic::Date& defaultCheckDate() const { return defaultCheckDate_; }
  static QString dateText(const qv::basic::Date& date);  // "mm, dd, yyyy"

  // ---- the lines
  PayLineTable& lines(PayGrid grid);
  const PayLineTable& lines(PayGrid grid) const;
  // The grids and the manual tax boxes to their blank values.
  void clearPaycheck();
  // Writes a whole row (every column, hidden ones included); missing cells stay as they are.
  void putLine(PayGrid grid, int row, const QStringList& cells);
  // The rate rule on a row, and for regular pay the totals of the time-sheet tab.
  void recomputeRegularRow(int row);
  void recomputeOtherRow(int row);
  // The pick lists.
  const QStringList& regularCodeList() const { return regularCodes_; }
  const QStringList& otherCodeList() const { return otherCodes_; }
  const QStringList& deductionList() const { return deductionNames_; }
  // A pick from a list into a row; pay rows are priced after it.
  void pickPayType(PayGrid grid, int row, const QString& item);
  void pickLaborCode(PayGrid grid, int row, const QString& item);
  void pickDeduction(int row, const QString& item);
  // Typing into a cell editor; pay rows are priced when the text reached the cell.
  EditorTyping typeIntoCell(PayGrid grid, int row, int col, const QString& text);
  // The editor leaves its cell: a text that is no figure the cell can hold is told (naming
  // the column) and the cell takes back what it held. False when it was refused.
  bool leaveCell(PayGrid grid, int row, int col);
  // The reference check of a regular-pay reference: cleaned, then warned about when a stored
  // time sheet used it. Returns the cleaned text.
  QString checkReference(int row, const QString& text);

  // The boxes of the time-sheet tab: "Total Regular Pay", "Rate Per Hour Worked", "$ To Make
  // Minimum Wage" ("ERR" without hours) and the minimum wage.
  const QString& totalRegularPay() const { return totalRegularPay_; }
  const QString& ratePerHour() const { return ratePerHour_; }
  const QString& toMinimumWage() const { return toMinimumWage_; }
  const QString& minimumWageText() const { return minimumWageText_; }
  // The typed minimum wage, used by the totals from now on; a text that is no rate of four
  // places is refused, told, and the minimum wage stays as it was (false).
  bool setMinimumWageText(const QString& text);
  // Stores the minimum wage of every company (after the user agreed); a text that is no rate
  // of four places is refused, told, and nothing is stored.
  bool storeMinimumWage(const QString& text);
  // The hours of the regular-pay lines (element 0 of the hours record, kept for the stub).
  qv::basic::Money regularHours() const { return rowHours_[0]; }

  // ---- the check tab
  const QString& manualTax(ManualTax box) const { return manualTax_[static_cast<size_t>(box)]; }
  // The box's text read to the cent; the paycheck is computed again. A text that is no amount
  // (or one too large) is refused, told with the box's name, and the box keeps its amount.
  bool setManualTax(ManualTax box, const QString& text);
  // The name a manual tax box's amount is told by ("Manual Tax Entry Federal").
  static QString manualTaxName(ManualTax box);
  // Sets a box without computing (a stored check's amounts).
  void putManualTax(ManualTax box, qv::basic::Money amount);
  // A stored check opened again shows its taxes as stored, each in its manual box. Once a pay
  // line, rate, hours, deduction or the check date differs from the check as it was opened,
  // the boxes that still hold the stored amounts show 0.00 and those taxes are worked again
  // (the year's other checks without the check's own old row); an amount typed into a box
  // after the check was opened stays. The same check as opened shows the stored amounts again.
  bool changedSinceOpened() const;

  struct ComputeResult {
    bool Done = false;     // the figures are this paycheck's
    bool Refused = false;  // a line is incomplete: told, figures unchanged
    QString Message;
    PaycheckTab Tab = PaycheckTab::Check;  // the tab a refusal shows
    int Row = 0;                           // the row a refusal points at
  };
  // The computation of the paycheck: nothing without an employee.
  ComputeResult compute();
  // The captions of the check tab by name ("Label6" .. "Label42"), "0.00" each.
  const std::map<QString, QString>& figures() const;
  QString figure(const QString& label) const;
  bool taxTableMissing() const { return taxTableMissing_; }
  // The year-to-date figures of the last computation (the earlier checks and this one).
  const PaycheckAmounts& yearToDate() const { return shownFigures_.Ytd; }
  // The tax groups the last computation found for the state and local tables.
  const QString& stateTaxGroup() const { return stateTaxGroup_; }
  const QString& local1TaxGroup() const { return local1TaxGroup_; }
  const QString& local2TaxGroup() const { return local2TaxGroup_; }
  // Extra lines by which printed checks move down.
  int checkPrinterLines() const { return checkPrinterLines_; }

  // Entering a tab: a check date is needed first, a stored check needs a date of its own;
  // the check tab computes, totals the hours and asks the minimum-wage question. Returns the
  // tab to show.
  PaycheckTab enterTab(PaycheckTab tab);

  // ---- the pay-from account and the check number
  static QStringList accountTypes();  // "Cash", "Liabilities"
  const QString& accountType() const { return accountType_; }
  const QString& payFromGroup() const { return payFromGroup_; }
  const QStringList& payFromGroups() const { return payFromGroups_; }
  // A new account type refills the group list.
  void setAccountType(const QString& type);
  void setPayFromGroup(const QString& group);
  const QString& checkNumber() const { return checkNumber_; }
  void setCheckNumber(const QString& text) { checkNumber_ = text; }
  // A number the caller gives as typed (the batch's run of numbers from its first one): it is
  // stored as it stands, even when it is the number proposed.
  void setTypedCheckNumber(const QString& text) {
    checkNumber_ = text;
    proposedCheckNumber_.reset();
  }
  // The check-number box left: a text that is no number takes the last number used; the last
  // number used becomes the box's number less one (never below 0); the box is cleaned.
  void leaveCheckNumber(const QString& typed);
  // The next check number of the pay-from group (a new check only).
  void proposeCheckNumber();
  // The pay-from group's balance in the books, "#0.00".
  QString accountBalance() const;
  bool printCheck() const { return printCheck_; }
  void setPrintCheck(bool on) { printCheck_ = on; }
  bool postTransaction() const { return postTransaction_; }
  void setPostTransaction(bool on) { postTransaction_ = on; }
  // Whether "Post Transaction" can be ticked: for a new check, and for a stored check that was
  // never posted (Update then posts it); a posted stored check is posted again as it was.
  bool postOffered() const {
    return newCheckMode_ || (storedPosition_ >= 1 && currentTransaction_ <= 0);
  }

  struct UpdateResult {
    bool Stored = false;
    QString Message;    // the refusal, as it was told
    long Sequence = 0;  // the paycheck as stored
    long Transaction = 0;
    PaycheckTab Tab = PaycheckTab::Check;  // the tab a refusal shows
  };
  // Update: the refusals, the business-year questions, the computation (a refused one stores
  // nothing), the save with its posting in one transaction, the check printed when asked, and
  // the paycheck back to entry (a new check: the next one; a stored one: none chosen).
  UpdateResult update();
  // While a caller holds one transaction over many paychecks on the books' connection (with
  // the payroll files attached by PaycheckStore::attachTo): Update stores through it
  // (PaycheckStore::saveWithin), so each paycheck lands when the caller commits and goes with
  // its rollback; the employee and the year-to-date figures are read through it, so paychecks
  // stored earlier in the run count (and the run's reads take no locks of their own); the
  // employees, the year-to-date sums (PaycheckRunReads) and the tax tables are read once for
  // the whole run, and the payroll and tax files stay open for it. Null: back to each
  // Update in its own transaction, as the screen stores.
  void holdTransaction(qv::db::Database* books);
  const PaycheckStore& store() const { return *store_; }
  // Prints a stored paycheck's check; the screen installs the printer.
  using CheckPrinter =
      std::function<void(const PaycheckRecord& stored, const PaycheckSaveResult& saved)>;
  void setCheckPrinter(CheckPrinter printer) { checkPrinter_ = std::move(printer); }

  // ---- stored paychecks
  // The chosen employee's stored checks, newest first, for the picker (item 0 one blank).
  const std::vector<StoredCheck>& storedChecks() const { return storedChecks_; }
  void listStoredChecks();
  // Loads the stored check at a picker position (1 ..); position 0 (the blank) loads nothing.
  bool loadStoredCheck(int position);
  int storedPosition() const { return storedPosition_; }
  long paycheckSequence() const { return paycheckSequence_; }
  // Deletes the stored check on the screen and its posting, after the user agreed. When later
  // paychecks of the employee's year were worked with it, that is told first.
  bool deleteStoredCheck();
  // What the delete tells of a check of this payroll year that later paychecks were worked
  // with.
  static QString LaterChecksWorkedWithMessage(long year);

  // H-2A hours of the check tab.
  bool h2aMode() const { return h2aMode_; }
  void setHoursWorked(const QString& text) { hoursWorked_ = text; }
  const QString& hoursWorked() const { return hoursWorked_; }
  const QString& hoursOffered() const { return hoursOffered_; }
  bool overridden() const { return overridden_; }
  // The "Hrs Offered" box left: the hours by the amount rule, a change marking the override;
  // a text the rule refuses is told, naming the box, and the hours stay (false).
  bool setHoursOffered(const QString& text);
  void setOverridden(bool on);

 private:
  struct Paths;
  void tell(const QString& text) const;
  qv::forms::Answer ask(const QString& text, qv::forms::Buttons buttons, qv::forms::Icon icon,
                        const QString& title, qv::forms::DefaultButton defaultButton) const;
  bool loadChosen(long id);
  void loadStandingLines(const EmployeeRecord& employee);
  void priceRow(PayLineTable& table, int row);
  void showRegularTotals();
  void sumRegularHours();
  qv::ledger::PostingContext postingContext() const;
  PaycheckInput computationInput() const;
  struct Opened;
  Opened openedNow() const;
  // The manual boxes filled from the stored check follow it; true when it is unchanged.
  bool followOpenedCheck();
  PaycheckRecord recordToStore() const;
  // ClearPaycheck, and the hidden columns emptied: before another employee's or check's lines.
  void clearLines();
  // Every new paycheck, and the screen with none, starts from here: nobody on it, blank lines,
  // no stored check open, no figures, the H-2A hours at 0.00.
  void clearToNewRecord();
  void backToEntry();

  std::shared_ptr<void> showWait(const QString& text) const;

  Prompt prompt_;
  WaitShown waitShown_;
  std::unique_ptr<Paths> paths_;
  bool visible_ = false;
  bool h2aMode_ = false;
  bool newCheckMode_ = false;
  bool taxTableMissing_ = false;
  long lastPaySequence_ = 0;
  double lastCheckNumber_ = 0;  // a check number, not an amount
  // The number proposed for the new check: a check number left at it is taken only while free.
  std::optional<double> proposedCheckNumber_;
  qv::basic::Date defaultCheckDate_;
  QString lastCashAccount_ = QStringLiteral(" ");
  QString lastCashEntity_ = QStringLiteral("Cash");
  std::optional<qv::basic::Date> businessYearBegin_, businessYearEnd_;
  int checkPrinterLines_ = 0;
  long paycheckSequence_ = 0;
  long currentTransaction_ = 0;
  int storedPosition_ = 0;
  std::vector<StoredCheck> storedChecks_;
  std::unique_ptr<PaycheckStore> store_;
  qv::db::Database* held_ = nullptr;
  TaxTableLookup heldTaxTables_;
  // The books' rows every posting of the held run reads (companion rules, normal sides).
  std::unique_ptr<qv::ledger::PostingReads> heldReads_;
  // The employees and year-to-date sums of the held run, read once for it.
  std::unique_ptr<PaycheckRunReads> runReads_;
  CheckPrinter checkPrinter_;
  QString accountType_ = QStringLiteral(" ");
  QString payFromGroup_ = QStringLiteral(" ");
  QStringList payFromGroups_{QStringLiteral(" ")};
  QString checkNumber_ = QStringLiteral("1");
  bool printCheck_ = false;
  bool postTransaction_ = false;
  QString stateTaxGroup_ = QStringLiteral(" ");
  QString local1TaxGroup_ = QStringLiteral(" ");
  QString local2TaxGroup_ = QStringLiteral(" ");
  bool computedOnce_ = false;

  std::vector<EmployeeItem> activeEmployees_;
  std::optional<PaycheckEmployeeShown> employee_;
  long selectedEmployeeId_ = 0;
  WithholdingSnapshot withholding_;

  std::optional<qv::basic::Date> checkDate_, periodEnd_;
  int payrollYear_ = 0;

  PayLineTable regular_{PayGrid::Regular};
  PayLineTable other_{PayGrid::Other};
  PayLineTable deductions_{PayGrid::Deductions};
  QStringList regularCodes_, otherCodes_, deductionNames_;
  RegularRowAmounts rowAmounts_{};
  RegularRowHours rowHours_{};
  // The refusal a row's pricing told last: told once while it stands, not at every digit.
  struct ToldRefusal {
    const PayLineTable* table = nullptr;
    int row = 0;
    QString text;
  } toldPricing_;
  QString totalRegularPay_ = QStringLiteral("0.00");
  QString ratePerHour_ = QStringLiteral("0.00");
  QString toMinimumWage_ = QStringLiteral("0.00");
  QString minimumWageText_ = QStringLiteral("0.0000");

  std::array<QString, ManualTaxCount> manualTax_;
  // The stored check as it was opened (none for a new check), and the manual boxes that hold
  // its stored amounts, not typed since.
  std::unique_ptr<Opened> opened_;
  std::array<bool, ManualTaxCount> fromStored_{};
  // The captions of the last computation, each formatted when first asked for: the stored
  // record reads thirteen of them, a screen all.
  PaycheckResult shownFigures_;
  mutable std::map<QString, QString> figures_;
  mutable bool figuresComplete_ = true;

  QString hoursWorked_ = QStringLiteral("0.00");
  QString hoursOffered_ = QStringLiteral("0.00");
  bool overridden_ = false;
};

}  // namespace qv::payroll
