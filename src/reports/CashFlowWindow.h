#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace qv::reports {

// "Jan" to "Dec" for calendar months 1 to 12; empty outside.
QString MonthName(int calendarMonth);

// The quarter of the window a position 1 to 12 falls in: 1-3 give 1, 4-6 2, 7-9 3, 10-12 4.
int QuarterOfMonthIndex(int position);

// The twelve months of a cash flow: from the first day of the start month up to the day
// before the same day one year later. Positions 1 to 12 count from the start month, and so do
// the quarters (not from January).
class CashFlowWindow {
 public:
  CashFlowWindow(int startMonth, int startYear);

  // The month and year as typed in the screen's lists. Refuses (nullopt, with the message in
  // *message) a month that is not a whole number 1 to 12 and a year that is not a four-digit
  // year, so that Calculate never runs on a window it cannot build.
  static std::optional<CashFlowWindow> fromTexts(const QString& monthText, const QString& yearText,
                                                 QString* message);

  int startMonth() const { return startMonth_; }
  int startYear() const { return startYear_; }
  QDate startDate() const;
  QDate endDate() const;  // the first day after the window
  // The limits as date literals, "#4/1/2024#" and "#4/1/2025#".
  QString StartDateText() const;
  QString EndDateText() const;

  // Calendar month 1 to 12 of a window position 1 to 12.
  int calendarMonth(int position) const;
  // Window position 1 to 12 of a calendar month 1 to 12.
  int positionOf(int calendarMonth) const;

 private:
  int startMonth_;
  int startYear_;
};

}  // namespace qv::reports
