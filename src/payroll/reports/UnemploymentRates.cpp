/*
 * Keeps the wage limits and state name of All940Rates and turns them, with year and company, into
 * the title, formula and selection texts of the unemployment reports. Every typed limit is read by
 * ReadWageLimit, so what a box shows after an edit and what a formula gets from its text agree.
 * Loading and saving both work on the first row of the table; a missing row means default values
 * on loading and a new row on saving.
 */
#include "payroll/reports/UnemploymentRates.h"

#include <array>

#include "platform/basic/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::payroll {

namespace {

constexpr const char* kChangeMe = "Change Me";

// The position is the report's index. The federal caption stands first in its title, while the
// state captions begin with a space because the state name goes before them: "Ohio" gives "Ohio
// Annual Unemployment Sorted By SSN for ".
const std::array<UnemploymentReport, 4> kReports = {{
    {"940FederalAnnual.rpt", "Federal Annual Unemployment for "},
    {"940StateAnnualAlpha.rpt", " Annual Unemployment Sorted Alphabetically By Employee for "},
    {"940StateAnnualSSN.rpt", " Annual Unemployment Sorted By SSN for "},
    {"940StateAnnualByCode.rpt", " Annual Unemployment Sorted By Employment Code for "},
}};

QString twoPlaces(qv::basic::Money value) {
  return QString::fromStdString(qv::basic::Format(value, "0.00"));
}

}  // namespace

qv::shell::TypedFigure<2> ReadWageLimit(const QString& text) {
  qv::shell::TypedFigure<2> reading = qv::shell::ReadTypedAmount(text);
  // A refused text has no figure to take the sign from, so only an accepted reading is changed.
  if (reading) reading.figure = reading.figure->abs();
  return reading;
}

UnemploymentRates LoadUnemploymentRates(qv::db::Database& payroll) {
  UnemploymentRates rates;
  rates.stateName = QString::fromLatin1(kChangeMe);
  auto rs = payroll.openRecordset("Select * from All940Rates");
  if (rs->EOF()) return rates;
  rates.federal = rs->field("Federal").toMoney();
  rates.state = rs->field("State").toMoney();
  rates.stateName = QString::fromStdString(rs->field("StateName").toString());
  return rates;
}

void SaveUnemploymentRates(qv::db::Database& payroll, const UnemploymentRates& rates) {
  auto rs = payroll.openRecordset("All940Rates");
  if (rs->EOF())
    rs->AddNew();
  else
    rs->Edit();
  rs->setField("Federal", rates.federal);
  rs->setField("State", rates.state);
  rs->setField("StateName", rates.stateName.toStdString());
  rs->Update();
}

QString LimitTextAfterEdit(const QString& text) {
  const qv::shell::TypedFigure<2> reading = ReadWageLimit(text);
  return reading ? twoPlaces(*reading.figure) : text;
}

QString StateNameAfterEdit(const QString& text) {
  return text.isEmpty() ? QString::fromLatin1(kChangeMe) : text;
}

// at() throws std::out_of_range for an index outside 0 to 3.
const UnemploymentReport& UnemploymentReportOf(int index) { return kReports.at(index); }

QString UnemploymentTitle(int index, const QString& stateName, const QString& company) {
  const QString caption = QString::fromLatin1(kReports.at(index).caption);
  return index == 0 ? caption + company : stateName + caption + company;
}

QString BaseWageFormula(qv::basic::Money limit) {
  return QStringLiteral("BaseWage= ") + twoPlaces(limit);
}

QString BaseWageFormula(const QString& limitText) {
  // The report is given a number: what the box holds is read as one, never pasted.
  return BaseWageFormula(ReadWageLimit(limitText).figure.value_or(qv::basic::Money()));
}

QString UnemploymentSelection(int year) {
  return QStringLiteral("{940ByQuarterPrint.TheYear} = %1").arg(year);
}

}  // namespace qv::payroll
