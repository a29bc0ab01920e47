#pragma once

#include <QString>

namespace qv::db {
class Database;
}

namespace qv::payroll {

// The unemployment wage limits and state name of All940Rates, and what the four
// unemployment reports are given.
struct UnemploymentRates {
  double federal = 0;
  double state = 0;
  QString stateName;
};

// The one row; a table without a row gives zeros and "Change Me".
UnemploymentRates LoadUnemploymentRates(qv::db::Database& payroll);
// Edits the first row, or adds it when there is none; one row stays one row.
void SaveUnemploymentRates(qv::db::Database& payroll, const UnemploymentRates& rates);

// A limit box on leaving it: not a number gives 0, a negative one loses its sign, then
// "0.00" ("1,250" gives "1250.00", "-125" gives "125.00").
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
// "BaseWage= 7000.00": the limit as a number, whatever the box holds.
QString BaseWageFormula(const QString& limitText);
// "{940ByQuarterPrint.TheYear} = 2019".
QString UnemploymentSelection(int year);

}  // namespace qv::payroll
