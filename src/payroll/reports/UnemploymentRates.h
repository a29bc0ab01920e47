#pragma once

#include <QString>

#include "shell/TypedAmount.h"

namespace qv::db {
class Database;
}

namespace qv::payroll {

// The unemployment wage limits and state name of All940Rates, and what the four
// unemployment reports are given.
struct UnemploymentRates {
  qv::basic::Money federal;
  qv::basic::Money state;
  QString stateName;
};

// The one row; a table without a row gives zeros and "Change Me".
UnemploymentRates LoadUnemploymentRates(qv::db::Database& payroll);
// Edits the first row, or adds it when there is none; one row stays one row.
void SaveUnemploymentRates(qv::db::Database& payroll, const UnemploymentRates& rates);

// A wage limit typed in a box of the reports screen (the unemployment limits, the W-2 wage
// base): read by the typed-amount rule, which refuses a text that is not an amount (or one too
// large to be kept to the cent) with its message; a negative limit loses its sign.
qv::shell::TypedFigure<2> ReadWageLimit(const QString& text);
// A limit box on leaving it: an amount is shown without its sign as "0.00" ("1,250" gives
// "1250.00", "-125" gives "125.00", an empty box "0.00"); a text the rule refuses stays as
// typed, for the save or the report to refuse.
QString LimitTextAfterEdit(const QString& text);
// The state name box on leaving it: an empty text becomes "Change Me".
QString StateNameAfterEdit(const QString& text);

struct UnemploymentReport {
  const char* templateName;
  const char* caption;
};
// 0 federal annual, 1 state by name, 2 state by SSN, 3 state by work code.
const UnemploymentReport& UnemploymentReportOf(int index);
// The title text (without "Title= "): the federal one names the company, the state ones start
// with the state name.
QString UnemploymentTitle(int index, const QString& stateName, const QString& company);
// "BaseWage= 7000.00": the limit as a number, whatever the box holds (0 for a refused text).
QString BaseWageFormula(qv::basic::Money limit);
QString BaseWageFormula(const QString& limitText);
// "{940ByQuarterPrint.TheYear} = 2019".
QString UnemploymentSelection(int year);

}  // namespace qv::payroll
