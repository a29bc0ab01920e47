#pragma once

#include <QString>
#include <optional>

namespace qv::reports {

// The typed values of the budget screen's start-year box and the editors over its budget row:
// what each text becomes, and where the keyboard moves along the ring of the thirteen budget
// cells (the twelve-month total, months 1 to 6, months 7 to 12, the total again).
class CashFlowBudgetFields {
 public:
  // The start-year box on leaving: the number read from the start of the text, rounded to a
  // whole number and written without separators (0 gives ""), and whether it lies in 2001 to
  // 2038. Out of range, the screen shows YearMessage() and gives the focus back.
  struct Year {
    QString text;
    bool valid = false;
  };
  static Year NormalisedYear(const QString& typed);
  static QString YearMessage() { return QStringLiteral("The Year Must Be Between 2001 and 2038"); }

  // A month editor's text as its grid cell shows it at each change: an amount is rounded to
  // cents as "0.00"; what the amount rule refuses shows 0.00. The editor keeps the typed text.
  static QString CellText(const QString& typed);
  // Why an editor's text may not be left as the cell's figure (not an amount, or too large to
  // be kept to the cent), naming the cell when a name is given ("Mar 2026: ..."); nothing when
  // it may.
  static std::optional<QString> Refusal(const QString& typed, const QString& cell = {});
  // The total editor on leaving: the same rule.
  static QString TotalText(const QString& typed) { return CellText(typed); }

  // A cell of the ring: the twelve-month total (Grid4), or month column 1 to 6 of Grid1 or
  // Grid2.
  enum class Grid { Total, First, Second };
  struct Cell {
    Grid grid = Grid::Total;
    int column = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
  };
  enum class Key { Up, Down, Enter, Other };
  // Where Up, Down or Enter lead from a cell; the same cell for other keys.
  static Cell Next(const Cell& from, Key key);
  // The ring counted as the screen counts its editors: 0 the total, 1 to 12 the months.
  static Cell RingCell(int index);
  static int RingIndex(const Cell& cell);
};

}  // namespace qv::reports
