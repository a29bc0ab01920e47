#include "payroll/UnemploymentRates.h"

#include <array>
#include <cmath>

#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::payroll {

namespace {

constexpr const char* kChangeMe = "Change Me";

const std::array<UnemploymentReport, 4> kReports = {{
    {"940FederalAnnual.rpt", "Federal Annual Unemployment for "},
    {"940StateAnnualAlpha.rpt", " Annual Unemployment Sorted Alphabetically By Employee for "},
    {"940StateAnnualSSN.rpt", " Annual Unemployment Sorted By SSN for "},
    {"940StateAnnualByCode.rpt", " Annual Unemployment Sorted By Employment Code for "},
}};

QString twoPlaces(double value) { return QString::fromStdString(qv::basic::Format(value, "0.00")); }

// The box's number: a text that is not a number reads as 0; thousands separators are allowed.
double limitValue(const QString& text) {
  QString t = text.trimmed();
  t.remove(QLatin1Char(','));
  if (!qv::basic::IsNumeric(t.toStdString())) return 0;
  return std::fabs(qv::basic::Val(t.toStdString()));
}

}  // namespace

UnemploymentRates LoadUnemploymentRates(qv::db::Database& payroll) {
  UnemploymentRates rates;
  rates.stateName = QString::fromLatin1(kChangeMe);
  auto rs = payroll.openRecordset("Select * from All940Rates");
  if (rs->EOF()) return rates;
  rates.federal = rs->field("Federal").toDouble();
  rates.state = rs->field("State").toDouble();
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

QString LimitTextAfterEdit(const QString& text) { return twoPlaces(limitValue(text)); }

QString StateNameAfterEdit(const QString& text) {
  return text.isEmpty() ? QString::fromLatin1(kChangeMe) : text;
}

const UnemploymentReport& UnemploymentReportOf(int index) { return kReports.at(index); }

QString UnemploymentTitle(int index, const QString& stateName, const QString& company) {
  const QString caption = QString::fromLatin1(kReports.at(index).caption);
  return index == 0 ? caption + company : stateName + caption + company;
}

QString BaseWageFormula(const QString& limitText) {
  // The report is given a number: what the box holds is read as one, never pasted.
  return QStringLiteral("BaseWage= ") + twoPlaces(limitValue(limitText));
}

QString UnemploymentSelection(int year) {
  return QStringLiteral("{940ByQuarterPrint.TheYear} = %1").arg(year);
}

}  // namespace qv::payroll
