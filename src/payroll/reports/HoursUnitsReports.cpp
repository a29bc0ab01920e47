/*
 * Builds a work table of hours and units for one payroll year and prints it in two ways. The
 * period reports print the whole table, while the by-employee reports read it through a saved
 * query limited to a date range and, if wanted, one name. Neither print path fills the table, so
 * extract must have run for the wanted year first. With hours offered in H-2A mode, the query's
 * rows are copied on to a second table in the H-2A hours database, and the report prints from
 * there.
 */
#include "payroll/reports/HoursUnitsReports.h"

#include <vector>

#include "payroll/reports/DeductionReport.h"
#include "platform/db/Database.h"
#include "platform/db/FieldInfo.h"
#include "platform/db/Recordset.h"
#include "platform/report/ReportControl.h"

namespace qv::payroll {

using qv::db::Database;
using qv::db::FieldInfo;
using qv::db::FieldType;
using qv::db::Value;

namespace {

// The layout shared by HoursAndUnits and HoursAndUnitsFinal. A change here must also be made in
// kColumns and in the value lists of both inserts.
std::vector<FieldInfo> workTableFields() {
  auto field = [](const char* name, FieldType type, int size = 50) {
    return qv::db::makeField(name, type, size);
  };
  return {field("Sequence", FieldType::Double),    field("Date", FieldType::Date),
          field("ID", FieldType::Double),          field("LaborCode", FieldType::Text, 30),
          field("FirstLast", FieldType::Text, 50), field("Mnth", FieldType::Integer),
          field("Qtr", FieldType::Integer),        field("TheYear", FieldType::Integer),
          field("Hours", FieldType::Double),       field("Units", FieldType::Double)};
}

// The inserts bind by position, so their values must follow this order. Date is in brackets
// because it is a reserved word.
const char* kColumns =
    "Sequence, [Date], ID, LaborCode, FirstLast, Mnth, Qtr, TheYear, Hours, Units";

// The name a check's row carries; a check whose employee is no longer on file says so.
std::string nameOf(Database& payroll, const Value& id) {
  auto rs = payroll.openRecordset("Select FirstLast from Employees where ID = ?", {id});
  if (!rs->EOF()) return rs->field("FirstLast").toString();
  return "Employee " + id.toString() + " (not on file)";
}

}  // namespace

long HoursUnitsReports::extract(Database& payroll, long year) {
  qv::db::TransactionGuard transaction(payroll);
  // The table holds one year at a time: a new extraction drops the rows of the one before, within
  // the same transaction that writes the new ones.
  if (payroll.hasTable(Table)) payroll.execute("Drop Table HoursAndUnits");
  payroll.createTable(Table, workTableFields());
  const std::string insert = std::string("Insert Into HoursAndUnits (") + kColumns +
                             ") Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
  long rows = 0;
  for (auto checks = payroll.openRecordset(
           "Select * from PayRecord where TheYear = ? Order By Sequence", {year});
       !checks->EOF(); checks->MoveNext()) {
    const Value date = checks->field("Date");
    // A date that cannot be parsed does not stop the extraction. Its rows are written with month 0
    // and quarter 0.
    const auto parsed = qv::basic::parseDate(date.toString());
    const int month = parsed ? parsed->month : 0;
    // Looked up once per check and repeated on each of its rows; the by-employee query later
    // filters on this stored name.
    const std::string name = nameOf(payroll, checks->field("EmployeeID"));
    // A check without regular pay lines adds no row.
    for (auto lines = payroll.openRecordset("Select * from RegularPay where Sequence = ?",
                                            {checks->field("Sequence")});
         !lines->EOF(); lines->MoveNext()) {
      // Month and quarter come from the check's date: May is month 5, and (5 - 1) / 3 + 1 gives
      // quarter 2. The year stored is the TheYear of the pay line, while the checks were picked by
      // their own TheYear.
      payroll.execute(insert, {checks->field("Sequence").toDouble(), date,
                               checks->field("EmployeeID").toDouble(), lines->field("LaborCode"),
                               name, month, month ? quarterOf(month) : 0, lines->field("TheYear"),
                               lines->field("Hours").toMoney(), lines->field("Units").toMoney()});
      ++rows;
    }
  }
  transaction.commit();
  return rows;
}

void HoursUnitsReports::printPeriod(qv::report::ReportControl& control,
                                    const DetailReportContext& context, Period period,
                                    const QString& yearText) {
  // Both arrays are indexed by the value of Period, so their entries must stay in the order of the
  // enum: Quarter is 2 and picks HAUByQtr.rpt.
  static const char* const templates[] = {"HAUByPP.rpt", "HAUByMo.rpt", "HAUByQtr.rpt",
                                          "HAUByYr.rpt"};
  static const char* const titles[] = {
      "Hours and Units By Pay Date for ", "Hours and Units By Month for ",
      "Hours and Units By Quarter for ", "Hours and Units By Labor Code for "};
  const int i = static_cast<int>(period);
  // The year appears in the heading only and selects nothing; the rows are those the last
  // extraction left in the table.
  const QString formulas[5] = {
      textFormula(QStringLiteral("Title"), QString::fromLatin1(titles[i]) + context.company),
      textFormula(QStringLiteral("DateRange"), QStringLiteral("For the Year ") + yearText),
      context.timeStampFormula, QString(), QString()};
  printDetailReport(control, context.templatePath(QString::fromLatin1(templates[i])), formulas,
                    context.payrollDataFile);
}

// Between includes both end dates. The name must equal the stored FirstLast, and its apostrophes
// are doubled so that they stay inside the quoted text.
QString HoursUnitsReports::queryText(const qv::basic::Date& begin, const qv::basic::Date& end,
                                     const QString& employeeName) {
  QString text = QStringLiteral("Select * from HoursandUnits where [Date] Between ") +
                 DeductionReport::dateLiteral(begin) + QStringLiteral(" And ") +
                 DeductionReport::dateLiteral(end);
  if (!employeeName.isEmpty()) {
    QString doubled = employeeName;
    doubled.replace(u'\'', QStringLiteral("''"));
    text += QStringLiteral(" And FirstLast = '") + doubled + u'\'';
  }
  return text;
}

// Reads the by-employee query of the payroll database, so printByEmployee must save it there
// first. The transaction covers the H-2A hours database, the only one written.
void HoursUnitsReports::fillHoursOffered(Database& payroll, Database& h2aHours) {
  qv::db::TransactionGuard transaction(h2aHours);
  // An H-2A database made before the table came with the template gets it here.
  if (!h2aHours.hasTable("HoursAndUnitsFinal")) {
    auto fields = workTableFields();
    FieldInfo offered;
    offered.name = "H2HrsOffered";
    offered.type = FieldType::Double;
    fields.push_back(offered);
    h2aHours.createTable("HoursAndUnitsFinal", fields);
  }
  h2aHours.execute("Delete * from HoursAndUnitsFinal");
  const std::string insert = std::string("Insert Into HoursAndUnitsFinal (") + kColumns +
                             ", H2HrsOffered) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
  // Remembers the check of the previous row, to tell a check's first row from the rest. This needs
  // the rows of one check to arrive one after another.
  double lastCheck = 0;
  for (auto rows = payroll.openRecordset(Query); !rows->EOF(); rows->MoveNext()) {
    const Value sequence = rows->field("Sequence");
    auto final =
        h2aHours.openRecordset("Select H2Hours from H2Final where Sequence = ?", {sequence});
    // Starts afresh for each row. With 40 hours in H2Final, a check of three rows gets 40, 0 and
    // 0, so that a sum over the rows counts the offer once. Without an H2Final row, rows of 8 and
    // 6 hours get 8 and 6.
    qv::basic::Money offered;
    if (final->EOF())
      offered = rows->field("Hours").toMoney();
    else if (sequence.toDouble() != lastCheck)
      offered = final->field("H2Hours").toMoney();
    lastCheck = sequence.toDouble();
    std::vector<Value> values;
    for (const char* name : {"Sequence", "Date", "ID", "LaborCode", "FirstLast", "Mnth", "Qtr",
                             "TheYear", "Hours", "Units"})
      values.push_back(rows->field(name));
    // Goes last because the insert names H2HrsOffered after the shared columns.
    values.emplace_back(offered);
    h2aHours.execute(insert, values);
  }
  transaction.commit();
}

void HoursUnitsReports::printByEmployee(qv::report::ReportControl& control,
                                        const DetailReportContext& context, ByEmployee kind,
                                        const qv::basic::Date& begin, const qv::basic::Date& end,
                                        const QString& beginText, const QString& endText,
                                        const QString& employeeName, bool hoursOffered) {
  auto payroll = Database::open(context.payrollDataFile.toStdString());
  // The query is saved before anything reads it: fillHoursOffered opens it by name.
  payroll->replaceQueryDef(Query, queryText(begin, end, employeeName).toStdString());
  const bool summary = kind == ByEmployee::Summary;
  QString name = summary ? QStringLiteral("HrandUnitByEmployee.rpt")
                         : QStringLiteral("HrandUnitByEmployee2.rpt");
  QString dataFile = context.payrollDataFile;
  // Both conditions are needed; outside H-2A mode hoursOffered has no effect. The summary then
  // becomes H2HrandUnitByEmployee.rpt and prints from the hours database that was just filled.
  if (context.h2aMode && hoursOffered) {
    auto hours = Database::open(context.h2aHoursFile.toStdString());
    fillHoursOffered(*payroll, *hours);
    name = QStringLiteral("H2") + name;
    dataFile = context.h2aHoursFile;
  }
  const QString formulas[5] = {
      textFormula(QStringLiteral("Title"),
                  (summary ? QStringLiteral("Summary of Hours and Units By Employee for ")
                           : QStringLiteral("Details of Hours and Units By Employee for ")) +
                      context.company),
      textFormula(QStringLiteral("DateRange"), QStringLiteral("For Pay Periods ") + beginText +
                                                   QStringLiteral(" Through ") + endText),
      context.timeStampFormula, QString(), QString()};
  printDetailReport(control, context.templatePath(name), formulas, dataFile);
}

}  // namespace qv::payroll
