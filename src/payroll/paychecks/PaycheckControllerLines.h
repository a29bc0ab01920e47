#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "payroll/employees/EmployeeRecord.h"
#include "payroll/employees/LineFigures.h"
#include "payroll/paychecks/PayLineRates.h"
#include "payroll/paychecks/PaycheckRecord.h"
#include "payroll/setup/PayrollCodes.h"

namespace qv::payroll {

// The three line grids of a paycheck (and of a batch time sheet) as plain data: every cell a
// text, row 0 the headings, the current cell where the last pick, load or clear left it. The
// screens show these tables through their grid component; the paycheck controller, the batch
// posting and the save read and write them without any widget.
enum class PayGrid { Regular, Other, Deductions };

// Columns of the two pay grids; 7 to 13 are never shown.
enum PayColumn {
  PayReference = 0,
  PayType = 1,
  PayLaborCode = 2,
  PayRate = 3,
  PayHours = 4,
  PayUnits = 5,
  PayAmount = 6,
  PayEntity = 7,
  PayAccount = 8,
  PayEnterprise = 9,
  PayGroup = 10,
  PayFederalFlag = 11,  // "1": the line counts into federal taxable wages
  PayStateFlag = 12,
  PayFicaFlag = 13,
  PayColumns = 14,
  PayVisibleColumns = 7
};

// Columns of the deduction grid; 4 to 10 are never shown.
enum DeductionColumn {
  DeductionName = 0,
  DeductionUnits = 1,
  DeductionWeight = 2,
  DeductionAmount = 3,
  DeductionEntity = 4,
  DeductionAccount = 5,
  DeductionEnterprise = 6,
  DeductionGroup = 7,
  DeductionFederalFlag = 8,  // "1": taken before federal tax (reduces the base)
  DeductionStateFlag = 9,
  DeductionFicaFlag = 10,
  DeductionColumns = 11,
  DeductionVisibleColumns = 4
};

class PayLineTable {
 public:
  explicit PayLineTable(PayGrid kind);

  PayGrid kind() const { return kind_; }
  bool isPay() const { return kind_ != PayGrid::Deductions; }
  // Rows with the heading row: 100 for regular pay, 20 for the other two.
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  int visibleCols() const {
    return isPay() ? int(PayVisibleColumns) : int(DeductionVisibleColumns);
  }
  int amountColumn() const { return isPay() ? int(PayAmount) : int(DeductionAmount); }
  // The column headings of the visible columns.
  static QStringList headings(PayGrid kind);

  // std::out_of_range outside the table.
  const QString& cell(int row, int col) const;
  void setCell(int row, int col, const QString& text);
  qv::basic::Money value(int row, int col) const;  // the cell read by LineFigure
  qv::basic::FourPlaces rate(int row) const;       // a pay row's rate cell, read by LineRate
  // A flag cell (the hidden columns of a pay or deduction row): True only as "1", as the
  // flags are written ("1" or "0").
  bool flag(int row, int col) const { return cell(row, col) == QLatin1String("1"); }

  int currentRow() const { return row_; }
  int currentCol() const { return col_; }
  void setCurrent(int row, int col);

  // A row is in use when its amount reads as a number other than 0.
  bool inUse(int row) const;
  // The visible columns of every data row take their blank values (" ", "0.0000", "0.00");
  // the hidden columns keep what they hold. The current cell is the first line's first
  // cell, where the next entry begins.
  void clear();
  // The hidden columns (account and flags) of every data row emptied, as a new record has
  // them: a row typed without a code is then charged nowhere, not where the line before was.
  void emptyHiddenColumns();
  // One row's visible columns to their blank values.
  void clearRow(int row);
  // True when the row's visible columns hold their blank values since it was last cleared.
  bool blankRow(int row) const { return blankRows_.at(static_cast<size_t>(row)); }
  // The blank text of a visible column.
  QString blankOf(int col) const;

  // Counts every change, so a view knows when to show the table again.
  unsigned long revision() const { return revision_; }

  // The cell an editor is typing into and what it held before the typing began, so that a
  // refused text can be taken back (row -1: none).
  struct Typing {
    int row = -1;
    int col = -1;
    QString before;
  };
  Typing& typing() { return typing_; }

 private:
  PayGrid kind_;
  int rows_;
  int cols_;
  std::vector<QString> cells_;
  std::vector<bool> blankRows_;  // the row's visible cells hold their blanks
  int row_ = 1;
  int col_ = 0;
  unsigned long revision_ = 0;
  Typing typing_;
};

// The chosen employee's wage data the rate rules and the picks read.
struct WageRates {
  qv::basic::FourPlaces HourlyRate, OT1, OT2, Salary, PerUnit;
};

// The pay types of the type lists, in list order.
const QStringList& PayTypeList();
// The item of the pick lists that stands for no code.
const QString& BlankItem();  // " Blank"

// The picks of the pay grids' lists. Each writes the row as a pick does; pricing the row
// afterwards (the rate rule) is the caller's.
// A pay type picked into column 1.
void PickPayType(PayLineTable& table, int row, const QString& item);
// A labor code picked into column 2: the code's pay type (on other pay always, on regular pay
// when the line has none), its account and flags, and the default rate, hours and units.
// `code` is the looked-up labor code (none for " Blank" or a code the table lost).
void PickLaborCode(PayLineTable& table, int row, const QString& item,
                   const std::optional<LaborCode>& code, const WageRates& rates);
// A deduction picked into column 0: its defaults replace the row's units, weight and amount.
void PickDeduction(PayLineTable& table, int row, const QString& item,
                   const std::optional<Deduction>& deduction);

// The rate rule on a pay row: its cells priced with these wages and written back (the current
// cell stays where it is). The priced line's product and hours are the caller's totals; a
// refused line (a figure too large to be kept) is left as it was, for the caller to tell.
PricedPayLine PriceRow(PayLineTable& table, int row, const WithholdingSnapshot& wages);

// A pick list of these names: sorted without regard to case, " Blank" first.
QStringList PickListOf(QStringList names);

// An employee's standing pay lines written into a pay table from row 1 on, with the account
// and flags of each line's labor code from the payroll file; a code the table lost posts
// nowhere and counts into every base until it is fixed. `price` runs on each row once it is
// written. Returns the row count reached (past the table's last row when it stopped there).
int PutStandingPayLines(PayLineTable& table, const std::vector<EmployeeWageLine>& standing,
                        const QString& payrollDb, const std::function<void(int row)>& price);
// An employee's standing deductions written into the deduction table from row 1 on, with the
// account and flags of each deduction; a lost deduction posts nowhere and is exempt from nothing.
void PutStandingDeductions(PayLineTable& table, const std::vector<EmployeeDeductionLine>& standing,
                           const QString& payrollDb);
// The same with the codes looked up elsewhere (a run of paychecks keeps what it looked up).
using LaborCodeLookup = std::function<std::optional<LaborCode>(const QString& code)>;
using DeductionLookup = std::function<std::optional<Deduction>(const QString& name)>;
int PutStandingPayLines(PayLineTable& table, const std::vector<EmployeeWageLine>& standing,
                        const LaborCodeLookup& codes, const std::function<void(int row)>& price);
void PutStandingDeductions(PayLineTable& table, const std::vector<EmployeeDeductionLine>& standing,
                           const DeductionLookup& deductions);

// A stored line and a row of its grid, both ways, every column (the hidden ones too). A flag
// cell reads True only as "1" and is written "1" or "0"; an empty reference reads as one
// blank. `number` writes a figure of a column (every figure of a line has at most four places):
// the screens show figures in their formats, the batch posting hands them over as plain
// numbers.
using CellNumber = std::function<QString(int column, qv::basic::FourPlaces value)>;
void PutPayRow(PayLineTable& table, int row, const PayLine& line, const CellNumber& number);
PayLine PayRowOf(const PayLineTable& table, int row);
void PutDeductionRow(PayLineTable& table, int row, const DeductionLine& line,
                     const CellNumber& number);
DeductionLine DeductionRowOf(const PayLineTable& table, int row);
// Every row of a grid that is in use, in order (the header row left out).
std::vector<PayLine> PayRowsInUse(const PayLineTable& table);
std::vector<DeductionLine> DeductionRowsInUse(const PayLineTable& table);

// What typing into a cell editor comes to.
struct EditorTyping {
  bool written = false;               // the cell took the text
  bool priceRow = false;              // the row's rate rule runs now
  std::optional<QString> editorText;  // the editor's text is replaced by this
  QString refusal;                    // the priced line's refusal, for the screen to tell
};
// Why a figure cell's text cannot stand, naming the cell's column: a text that is no figure or
// one beyond what the column holds (by the typed-amount rule: four places in the rate column,
// the cent elsewhere), a rate below zero (a correction is negative hours or units), or, on a
// pay line, a figure that makes the line's amount too large to be kept. Empty when the text
// stands, and for the cells that hold no figure.
QString CellRefusal(const PayLineTable& table, int row, int col, const WithholdingSnapshot& wages);
// The editor's text typed over a cell of a table. A figure that stands (CellRefusal) is taken
// at once and a pay row priced; the regular editor waits on a lone "-" or "."; any other text
// is held in the cell as it is typed, unpriced and untold, until the editor is left
// (LeaveCell): a number being typed may pass through "1e" or "12,".
EditorTyping TypeIntoCell(PayLineTable& table, int row, int col, const QString& text,
                          const WithholdingSnapshot& wages);
// The editor leaves its cell: a text that cannot stand (CellRefusal) is refused with the message
// returned and the cell takes back what it held before it was typed into; nothing when it
// stands.
struct CellLeaving {
  QString refusal;        // empty: the cell's text was taken
  bool priceRow = false;  // the cell was given back: price the pay row again
};
CellLeaving LeaveCell(PayLineTable& table, int row, int col, const WithholdingSnapshot& wages);
// The refusal of the first figure cell (rate, hours, units and amount; units, weight and amount
// of a deduction) of a line that cannot stand (CellRefusal); empty when every line stands. A
// paycheck is not stored past it.
QString GridRefusal(const PayLineTable& table, const WithholdingSnapshot& wages);
// The refusal of a rate below zero, naming the column.
QString NegativeRateMessage();

}  // namespace qv::payroll
