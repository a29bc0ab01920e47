/*
 * Holds a twelve-month window as a start month and year and converts between calendar months and
 * window positions. fromTexts checks typed input before it builds a window; the constructor checks
 * nothing, so a caller using it directly must pass values already in range. Both limits are
 * derived from the two stored numbers, the end being the first day outside the window.
 */
#include "reports/CashFlowWindow.h"

#include <array>

namespace qv::reports {

namespace {

QString dateLiteral(const QDate& date) {
  return QStringLiteral("#%1/%2/%3#").arg(date.month()).arg(date.day()).arg(date.year());
}

// Blank text, a decimal such as "4.5" and a number too large for int all fail toInt and give
// nullopt; blanks around the digits are allowed.
std::optional<int> wholeNumber(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace

QString MonthName(int calendarMonth) {
  static const std::array<const char*, 12> names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (calendarMonth < 1 || calendarMonth > 12) return {};
  return QString::fromLatin1(names[static_cast<size_t>(calendarMonth - 1)]);
}

int QuarterOfMonthIndex(int position) { return (position - 1) / 3 + 1; }

CashFlowWindow::CashFlowWindow(int startMonth, int startYear)
    : startMonth_(startMonth), startYear_(startYear) {}

std::optional<CashFlowWindow> CashFlowWindow::fromTexts(const QString& monthText,
                                                        const QString& yearText, QString* message) {
  const auto month = wholeNumber(monthText);
  if (!month || *month < 1 || *month > 12) {
    if (message) *message = QStringLiteral("The start month must be a month number from 1 to 12.");
    return std::nullopt;
  }
  const auto year = wholeNumber(yearText);
  // The upper limit is 9998 because endDate adds one to the year, which must stay at four digits.
  if (!year || *year < 1000 || *year > 9998) {
    if (message)
      *message =
          yearText.trimmed().isEmpty()
              ? QStringLiteral(
                    "There is no year to start the cash flow: these books have "
                    "no transactions after 1998.")
              : QStringLiteral("The start year must be a year of four digits, such as 2024.");
    return std::nullopt;
  }
  return CashFlowWindow(*month, *year);
}

QDate CashFlowWindow::startDate() const { return QDate(startYear_, startMonth_, 1); }
QDate CashFlowWindow::endDate() const { return QDate(startYear_ + 1, startMonth_, 1); }
QString CashFlowWindow::StartDateText() const { return dateLiteral(startDate()); }
QString CashFlowWindow::EndDateText() const { return dateLiteral(endDate()); }

int CashFlowWindow::calendarMonth(int position) const {
  // Takes off 2 because position and month both count from 1: start month 4, position 10 gives 12
  // % 12 + 1 = 1, January.
  return (startMonth_ + position - 2) % 12 + 1;
}

int CashFlowWindow::positionOf(int calendarMonth) const {
  // Adding 12 keeps the remainder from going negative for months before the start: start month 4,
  // month 1 gives 9 % 12 + 1 = 10.
  return (calendarMonth - startMonth_ + 12) % 12 + 1;
}

}  // namespace qv::reports
