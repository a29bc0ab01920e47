#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

#include "payroll/employees/EmployeeEntry.h"
#include "payroll/employees/EmployeeRecord.h"

namespace qv::payroll {

// The rules that prepare what is typed on the employee screen before it is stored, and that
// turn a stored employee into the screen's texts and back. They work on the texts alone; only
// the number rules read the payroll database.
class EmployeeEntryRules {
 public:
  // How the state and country boxes show a stored code ("MI - MICHIGAN"); none when the tax
  // database has no such code, and the box then shows the code itself.
  struct Lists {
    std::function<std::optional<QString>(const QString&)> stateEntry;
    std::function<std::optional<QString>(const QString&)> countryEntry;
    QString firstCountry = QStringLiteral("US - UNITED STATES");  // the list's first entry
  };

  // The next free number, as the number box shows it: the highest stored one plus one.
  static QString NextEmployeeNumber(const QString& payrollDbPath);

  struct NumberCheck {
    QString number;   // what the number box is to hold
    QString message;  // empty when the number may be kept
  };
  // The check of a number typed in add mode: a text that is no number becomes "1"; a number
  // another employee holds is replaced by the next free one, with the message.
  static NumberCheck EmployeeNumberCheck(const QString& payrollDbPath, const QString& typed);

  // The number the employee look-up box stands for: none for an empty text, one blank, a text
  // that is no whole number, or 0. Only the exact number is ever looked up.
  static std::optional<long long> typedEmployeeNumber(const QString& typed);
  // What the look-up says when no employee has the typed number.
  static QString noEmployeeMessage(long long number);

  // Blanks around the number removed; nine digits get their dashes ("123-45-6789"). An SSN
  // not given stays one blank.
  static QString FormatEmployeeSSN(const QString& ssn);
  // Whether a US ZIP code or its extension is taken: left blank, or the digits 0-9 alone
  // (blanks around them aside).
  static bool zipTaken(const QString& zip);

  // Composes the four mailing lines from the address boxes (empty boxes become one blank, an
  // empty state two blanks; a country text too short to name a country becomes two blanks).
  static void EmployeeMailingLines(EmployeeEntry& entry);

  // The page-2 name: the W-2 names that are not one blank, joined by one blank.
  static QString composedName(const QString& first, const QString& middle, const QString& last);

  // Everything the save needs prepared, in place: the number made a whole positive number,
  // blanks for empty boxes, texts cut to their field lengths, the mailing lines, the number
  // boxes formatted, the wage and deduction lines coded " Blank" removed and the kept lines
  // moved up, tax tables coded " Blank" removed. Returns the information messages to show.
  static QStringList NormaliseEmployeeEntries(EmployeeEntry& entry);

  // Why the boxes cannot be stored as they are: the first box holding no figure it can keep
  // ("NaN", "1e308"), named as its page labels it ("Hourly Rate: ..."); empty when every box
  // holds one. Asked before the boxes are prepared, which give a box without a number "0".
  static QString FigureRefusal(const EmployeeEntry& entry);
  // Whether the boxes hold a US address without its state: the country is the US and a
  // delivery, location, city or ZIP code is given, but no state. The W-2 needs the state.
  static bool stateMissing(const EmployeeEntry& entry);
  static QString noStateMessage();
  // Why a name box cannot be stored: it holds text, but nothing a name keeps (names are stored
  // without apostrophes, so a name of apostrophes alone would be stored blank without a word);
  // the box named as its page labels it. Empty when every name box can be stored.
  static QString NameRefusal(const EmployeeEntry& entry);

  // The record the prepared boxes stand for. Dates that are empty or no date stay unknown.
  static EmployeeRecord toRecord(const EmployeeEntry& entry);
  // The boxes as the load shows a stored employee.
  static EmployeeEntry fromRecord(const EmployeeRecord& employee, const Lists& lists);
  static EmployeeEntry fromRecord(const EmployeeRecord& employee);

  // The date a date box holds: "mm, dd, yyyy", "m/d/yy", eight or six digits; none when the
  // box holds no date. Two-digit years: 00-29 are 2000-2029, 30-99 1930-1999.
  static std::optional<qv::basic::Date> boxDate(const QString& text);
  // A date as both date boxes show it: four-digit years, so no century is lost.
  static QString shownDate(const std::optional<qv::basic::Date>& date);

  // The messages of the lines and tables coded " Blank".
  static QString blankWageLineMessage();
  static QString blankDeductionMessage();
  static QString blankTaxTableMessage(int table);  // 0 state, 1 and 2 the local tables
};

}  // namespace qv::payroll
