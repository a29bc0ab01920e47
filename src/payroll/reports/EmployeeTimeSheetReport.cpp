/*
 * Turns the choices of the time-sheet frame into a query over PayRecord, saves it under a fixed
 * name, and prints the selected checks with their lines. The saved query is what ties the steps
 * together: the work table is filled by reading it, and the H-2A copy uses it to find the
 * employees. So print must replace the query first, then fill the work table, and only then copy
 * to the H-2A database. The employer heading is read separately from EmployerInfo and takes the
 * five formula slots.
 */
#include "payroll/reports/EmployeeTimeSheetReport.h"

#include <QStringList>
#include <vector>

#include "payroll/reports/DeductionReport.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/report/ReportControl.h"

namespace qv::payroll {

using qv::basic::FourPlaces;
using qv::basic::Money;
using qv::db::Database;
using qv::db::Value;

namespace {

const QString kBlank = QStringLiteral(" ");

// The comparison is with exactly one blank, the default of the TimeSheetChoice fields, so an empty
// string counts as chosen.
bool chosen(const QString& text) { return text != kBlank; }

// Surrounding blanks are allowed. On text that is not numeric it returns false and leaves *value
// as it was.
bool wholeNumber(const QString& text, double* value) {
  const std::string s = text.trimmed().toStdString();
  if (!qv::basic::IsNumeric(s)) return false;
  *value = qv::basic::Val(s);
  return true;
}

// The SQL receives the parsed number written out again, not the text that was typed.
QString number(double value) { return QString::fromStdString(qv::basic::CStr(value)); }

// Doubling each apostrophe keeps it inside the SQL literal: Farmer's Bank becomes 'Farmer''s
// Bank'.
QString textLiteral(const QString& value) {
  QString doubled = value;
  doubled.replace(u'\'', QStringLiteral("''"));
  return u'\'' + doubled + u'\'';
}

// Names Date and Units give "[Date], [Units]". The brackets let a field carry a reserved word such
// as Date as its name.
std::string fieldList(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "[" : ", [") + n + "]";
  return out;
}

// One mark per field of fieldList, so a count of 3 gives "?, ?, ?".
std::string placeholders(std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += i ? ", ?" : "?";
  return out;
}

// Copies the rows of a SELECT into a table of another database, field by name: only the
// fields both hold, less the ones left out.
void copyRows(Database& from, const std::string& select, const std::vector<Value>& params,
              Database& to, const std::string& table, const std::vector<std::string>& leftOut) {
  std::vector<std::string> names;
  for (const auto& f : to.fields(table)) {
    bool skip = false;
    for (const auto& l : leftOut) skip = skip || qv::basic::StrComp(l, f.name, true) == 0;
    if (!skip) names.push_back(f.name);
  }
  auto rs = from.openRecordset(select, params);
  // The insert names just these fields, and the values below are gathered in the same order, which
  // is what matches each value to its placeholder.
  std::vector<std::string> present;
  for (const auto& n : names)
    if (rs->hasField(n)) present.push_back(n);
  const std::string insert = "Insert Into [" + table + "] (" + fieldList(present) + ") Values (" +
                             placeholders(present.size()) + ")";
  for (; !rs->EOF(); rs->MoveNext()) {
    std::vector<Value> values;
    for (const auto& n : present) values.push_back(rs->field(n));
    to.execute(insert, values);
  }
}

}  // namespace

// Each choice made adds one condition, and all of them must hold. Employee 12 with checks 100 to
// 120 gives "Select * from PayRecord where EmployeeID = 12 And Reference Between 100 And 120".
// With nothing chosen there is no where clause and every stored check is selected.
EmployeeTimeSheetReport::QueryText EmployeeTimeSheetReport::queryText(
    const TimeSheetChoice& choice) {
  QStringList conditions;
  double value = 0;
  if (chosen(choice.employee)) {
    if (!wholeNumber(choice.employee, &value))
      return {QString(), QStringLiteral("The employee ID must be a number.")};
    conditions << QStringLiteral("EmployeeID = ") + number(value);
  }
  if (chosen(choice.dateText)) {
    // The text tells whether a date was chosen and the optional holds its parsed value. A chosen
    // text without a parsed date is refused, because skipping the condition would widen the report
    // to all dates.
    if (!choice.date) return {QString(), QStringLiteral("The check date is not a date.")};
    conditions << QStringLiteral("[Date] = ") + DeductionReport::dateLiteral(*choice.date);
  }
  if (chosen(choice.bankGroup))
    conditions << QStringLiteral("CashAccount = ") + textLiteral(choice.bankGroup);
  if (chosen(choice.startCheck)) {
    // The starting check alone decides whether the range applies. Once it is chosen both ends must
    // be numeric; without it the ending check is not looked at.
    double end = 0;
    if (!wholeNumber(choice.startCheck, &value) || !wholeNumber(choice.endCheck, &end))
      return {QString(), QStringLiteral("The starting and ending checks must be numbers.")};
    conditions << QStringLiteral("Reference Between ") + number(value) + QStringLiteral(" And ") +
                      number(end);
  }
  QString sql = QStringLiteral("Select * from PayRecord");
  if (!conditions.isEmpty())
    sql += QStringLiteral(" where ") + conditions.join(QStringLiteral(" And "));
  return {sql, QString()};
}

// Works from the saved query in this database, so the query must already hold the wanted
// selection. The delete and all the inserts belong to one transaction, committed after the last
// check.
void EmployeeTimeSheetReport::FillCheckDetailLines(Database& payroll) {
  qv::db::TransactionGuard transaction(payroll);
  payroll.execute("Delete * from EmployeeDetailsforReport");
  const char* insert =
      "Insert Into EmployeeDetailsforReport (Indexer1, Sequence, Reference, typeofpay, "
      "LaborCode, Rate, HR, Units, Amount, Additions, Deductions) "
      "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
  // Each figure to its places, as the lines are shown: the report's sums are the lines' sums.
  const Money none;
  for (auto checks = payroll.openRecordset(Query); !checks->EOF(); checks->MoveNext()) {
    const Value sequence = checks->field("Sequence");
    for (int kind = 0; kind < 2; ++kind) {
      auto lines = payroll.openRecordset(kind == 0 ? "Select * from RegularPay where Sequence = ?"
                                                   : "Select * from OtherPay where Sequence = ?",
                                         {sequence});
      for (; !lines->EOF(); lines->MoveNext()) {
        // A pay line's amount is stored twice, in Amount and in Additions, while Deductions gets
        // the default Money.
        const Money amount = lines->field("Amount").toMoney();
        payroll.execute(insert, {lines->field("LineNum").toInt() + kind * 100, sequence,
                                 lines->field("Reference"), lines->field("typeofpay"),
                                 lines->field("LaborCode"), lines->field("Rate").toFourPlaces(),
                                 lines->field("Hours").toMoney(), lines->field("Units").toMoney(),
                                 amount, amount, none});
      }
    }
    auto deductions =
        payroll.openRecordset("Select * from Deductions where Sequence = ?", {sequence});
    for (; !deductions->EOF(); deductions->MoveNext()) {
      // A deduction of 25.00 is stored as 25.00 in Amount and -25.00 in Deductions. The
      // deduction's name goes into the LaborCode column, and the columns it has no value for get a
      // blank or a default amount.
      const Money amount = deductions->field("Amount").toMoney();
      payroll.execute(insert, {deductions->field("LineNum").toInt() + 200, sequence, " ", " ",
                               deductions->field("Deduction"), FourPlaces(), none,
                               deductions->field("Units").toMoney(), amount, none, -amount});
    }
  }
  transaction.commit();
}

// Needs the payroll work table already filled and the payroll database's saved query already set
// to the same sql. Only h2aReport is written, so the transaction covers that database alone.
void EmployeeTimeSheetReport::copyToH2A(Database& payroll, Database& h2aHours, Database& h2aReport,
                                        const QString& sql) {
  qv::db::TransactionGuard transaction(h2aReport);
  h2aReport.execute("Delete * from Employees");
  h2aReport.execute("Delete * from PayRecord");
  h2aReport.execute("Delete * from EmployeeDetailsforReport");
  // H2Hours is left out of the copy because the statements below give it its value on every row.
  copyRows(payroll, "Select * from EmployeeDetailsforReport", {}, h2aReport,
           "EmployeeDetailsforReport", {"H2Hours"});
  // The hours offered go on each check's first time-sheet line, every other row carries 0.
  h2aReport.execute("Update EmployeeDetailsforReport Set H2Hours = 0");
  for (auto first = h2aReport.openRecordset(
           "Select Sequence, HR from EmployeeDetailsforReport where Indexer1 = 1");
       !first->EOF(); first->MoveNext()) {
    auto offered = h2aHours.openRecordset("Select H2Hours from H2Final where Sequence = ?",
                                          {first->field("Sequence")});
    const Value hours = offered->EOF() ? first->field("HR") : offered->field("H2Hours");
    h2aReport.execute(
        "Update EmployeeDetailsforReport Set H2Hours = ? where Indexer1 = 1 And Sequence = ?",
        {hours.toMoney(), first->field("Sequence")});
  }
  const std::string checks = sql.toStdString();
  copyRows(payroll, checks, {}, h2aReport, "PayRecord", {});
  // This runs in the payroll database, where EmployeePayReport is the saved query. Selecting with
  // In copies an employee once, however many of the chosen checks are theirs.
  copyRows(payroll,
           "Select * from Employees where ID In (Select EmployeeID from PayRecord where "
           "Sequence In (Select Sequence from EmployeePayReport))",
           {}, h2aReport, "Employees", {"SSN"});
  // The same text saved here reads this database's own PayRecord, which now holds the checks just
  // copied.
  h2aReport.replaceQueryDef(Query, checks);
  transaction.commit();
}

void EmployeeTimeSheetReport::EmployerLinesFormulas(QString (&formulas)[5], Database& payroll,
                                                    const QString& company) {
  auto info = payroll.openRecordset("EmployerInfo");
  // Reads from the current row, so it may be called only after the EOF test below has found one.
  auto text = [&](const char* name) {
    return QString::fromStdString(info->field(name).toString());
  };
  if (info->EOF()) {
    formulas[0] = textFormula(QStringLiteral("L1"), company);
    formulas[1] = textFormula(QStringLiteral("L2"),
                              QStringLiteral("Employer information has not been set up"));
    // Every slot is given a formula, here a blank one: i = 2 gives L3, up to L5 for i = 4.
    for (int i = 2; i < 5; ++i) formulas[i] = textFormula(QStringLiteral("L%1").arg(i + 1), kBlank);
    return;
  }
  // The agent's number stands in when the employer's is a single blank, the same mark that means
  // nothing chosen elsewhere.
  const QString federal = text("EINEmployer") == kBlank ? text("EINAgent") : text("EINEmployer");
  formulas[0] = textFormula(QStringLiteral("L1"), text("Name"));
  formulas[1] = textFormula(QStringLiteral("L2"), text("address1"));
  formulas[2] = textFormula(QStringLiteral("L3"), text("Address2"));
  formulas[3] = textFormula(QStringLiteral("L4"), text("Address3"));
  formulas[4] =
      textFormula(QStringLiteral("L5"), QStringLiteral("Federal EIN = ") + federal +
                                            QStringLiteral("   State = ") + text("EmpState") +
                                            QStringLiteral("   State EIN = ") + text("StateEIN"));
}

QString EmployeeTimeSheetReport::print(qv::report::ReportControl& control,
                                       const DetailReportContext& context,
                                       const TimeSheetChoice& choice) {
  const QueryText query = queryText(choice);
  // A refusal returns before the database is opened, so the saved query and the work table stay as
  // they were.
  if (!query.refusal.isEmpty()) return query.refusal;
  auto payroll = Database::open(context.payrollDataFile.toStdString());
  payroll->replaceQueryDef(Query, query.sql.toStdString());
  FillCheckDetailLines(*payroll);
  QString formulas[5];
  EmployerLinesFormulas(formulas, *payroll, context.company);
  QString name = choice.orderById ? QStringLiteral("EmployeePayReportID")
                                  : QStringLiteral("EmployeePayReport");
  QString dataFile = context.payrollDataFile;
  // The template and the data file must change together: with orderById the H-2A run prints
  // EmployeePayReportIDH2.rpt from the H-2A report database. The employer heading has already been
  // read from the payroll database.
  if (context.h2aMode) {
    auto hours = Database::open(context.h2aHoursFile.toStdString());
    auto report = Database::open(context.h2aReportFile.toStdString());
    copyToH2A(*payroll, *hours, *report, query.sql);
    name += QStringLiteral("H2");
    dataFile = context.h2aReportFile;
  }
  printDetailReport(control, context.templatePath(name + QStringLiteral(".rpt")), formulas,
                    dataFile);
  return QString();
}

}  // namespace qv::payroll
