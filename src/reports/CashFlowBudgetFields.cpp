/*
 * Turns typed text into what the budget screen shows and finds the next cell for a key. The
 * displayed figure and the refusal both come from ReadTypedAmount, so they follow one rule.
 * Nothing is kept between calls, so their order is free.
 */
#include "reports/CashFlowBudgetFields.h"

#include <cmath>

#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "shell/TypedAmount.h"

namespace qv::reports {

CashFlowBudgetFields::Year CashFlowBudgetFields::NormalisedYear(const QString& typed) {
  const double number = qv::basic::Val(typed.toStdString());
  Year year;
  year.text = QString::fromStdString(qv::basic::Format(number, "####"));
  // The range is tested on the rounded text, so 2000.6 becomes "2001" and passes; an empty text
  // counts as 0 and fails.
  const double whole = year.text.isEmpty() ? 0 : qv::basic::Val(year.text.toStdString());
  year.valid = whole >= 2001 && whole <= 2038;
  return year;
}

QString CashFlowBudgetFields::CellText(const QString& typed) {
  const qv::shell::AmountReading reading = qv::shell::ReadTypedAmount(typed);
  return QString::fromStdString(
      qv::basic::Format(reading ? *reading.figure : qv::basic::Money(), "0.00"));
}

std::optional<QString> CashFlowBudgetFields::Refusal(const QString& typed, const QString& cell) {
  const qv::shell::AmountReading reading = qv::shell::ReadTypedAmount(typed, cell);
  if (reading) return std::nullopt;
  return reading.refusal;
}

CashFlowBudgetFields::Cell CashFlowBudgetFields::Next(const Cell& from, Key key) {
  if (key == Key::Other) return from;
  const bool back = key == Key::Up;
  if (from.grid == Grid::Total) return back ? Cell{Grid::Second, 6} : Cell{Grid::First, 1};
  // Enter steps forward like Down; column 7 or 0 means leaving the grid, so First 6 leads down to
  // Second 1.
  const int c = from.column + (back ? -1 : 1);
  if (from.grid == Grid::First) {
    if (c == 0) return {Grid::Total, 0};
    if (c == 7) return {Grid::Second, 1};
    return {Grid::First, c};
  }
  if (c == 0) return {Grid::First, 6};
  if (c == 7) return {Grid::Total, 0};
  return {Grid::Second, c};
}

CashFlowBudgetFields::Cell CashFlowBudgetFields::RingCell(int index) {
  // Past either end gives the total: 13 wraps round, but -1 does not reach month 12.
  if (index <= 0 || index > 12) return {Grid::Total, 0};
  return index <= 6 ? Cell{Grid::First, index} : Cell{Grid::Second, index - 6};
}

int CashFlowBudgetFields::RingIndex(const Cell& cell) {
  switch (cell.grid) {
    case Grid::Total:
      return 0;
    case Grid::First:
      return cell.column;
    case Grid::Second:
      // Undoes RingCell: Second 2 gives 8.
      return cell.column + 6;
  }
  return 0;
}

}  // namespace qv::reports
