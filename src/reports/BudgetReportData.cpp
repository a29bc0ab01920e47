/*
 * Prepares the data and formula texts behind the budget reports. CreateRefinedBudgetTable must
 * have made the work table before PrepareBudgetReportData fills it; that step also flags the rows
 * of the twelve months and writes the month headers. ReportHeaders reads those headers back, and
 * BudgetReportFormulas turns them, with the title, stamp and starting cash, into the numbered
 * formulas of one report. Months and quarters are numbered from the budget's first month, not from
 * January.
 */
#include "reports/BudgetReportData.h"

#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/report/ReportControl.h"
#include "reports/BudgetActuals.h"
#include "shell/Module1.h"
#include "shell/TypedAmount.h"

namespace qv::reports {

namespace {

using qv::db::Database;
using qv::db::Value;

// The amount columns built here must keep the names that fillFrom puts together for its insert: B
// and A with 1 to 12, BQ and AQ with 1 to 4.
std::string refinedColumns() {
  std::string cols =
      "[TypeCode] SHORT, [Entity] TEXT(255), [Account] TEXT(255), [Enterprise] TEXT(255), "
      "[Group] TEXT(255), [TopBottom] TEXT(255), [TypeCodeName] TEXT(255), [Type] TEXT(255)";
  for (int i = 1; i <= 12; ++i) cols += ", [B" + std::to_string(i) + "] DOUBLE";
  for (int i = 1; i <= 12; ++i) cols += ", [A" + std::to_string(i) + "] DOUBLE";
  cols += ", [MIndex] SHORT, [QIndex] SHORT, [TheMonth] SHORT, [TheYear] SHORT";
  for (int i = 1; i <= 4; ++i) cols += ", [BQ" + std::to_string(i) + "] DOUBLE";
  for (int i = 1; i <= 4; ++i) cols += ", [AQ" + std::to_string(i) + "] DOUBLE";
  return cols;
}

// Months 1 to 3 give quarter 1 and month 4 gives (4 - 1) / 3 + 1 = 2. The index is the month's
// place in the budget, so with an October start the first quarter is October to December.
int quarterOf(int index) { return (index - 1) / 3 + 1; }

// One RefinedBudget row per row of the source query, its amount in the month and quarter
// columns of its kind ("B" budget, "A" actual) and 0 in every other amount column.
void fillFrom(Database& budget, const char* source, const char* kind, const BudgetPeriod& period) {
  std::string columns =
      "TypeCode, Entity, Account, Enterprise, [Group], TopBottom, TypeCodeName, Type, MIndex, "
      "QIndex, TheMonth, TheYear";
  for (const char* k : {"B", "A"})
    for (int i = 1; i <= 12; ++i) columns += std::string(", ") + k + std::to_string(i);
  for (const char* k : {"BQ", "AQ"})
    for (int i = 1; i <= 4; ++i) columns += std::string(", ") + k + std::to_string(i);
  std::string marks = "?";
  // 44 marks are needed: 12 descriptive columns, 24 month amounts and 8 quarter amounts. The loop
  // starts at 1 because the first mark is already there.
  for (int i = 1; i < 44; ++i) marks += ", ?";
  const std::string insert = "Insert Into RefinedBudget (" + columns + ") Values (" + marks + ")";
  for (auto rs = budget.openRecordset(std::string("Select * from ") + source); !rs->EOF();
       rs->MoveNext()) {
    const int month = static_cast<int>(rs->field("TheMonth").toInt());
    // Twelve consecutive months hold each calendar month once, so at most one index fits. The year
    // is not compared, so the source has to be limited to the budget's twelve months already. A
    // row whose month is not 1 to 12 keeps index 0 and is skipped.
    int index = 0;
    for (int i = 1; i <= 12; ++i)
      if (period.month(i) == month) index = i;
    if (index == 0) continue;
    const qv::basic::Money amount = rs->field("SumOfAmount").toMoney();
    const bool budgetRow = kind[0] == 'B';
    std::vector<Value> p;
    p.reserve(44);
    // The values must be added in the order of the column list above, since the marks are filled
    // by position.
    for (const char* f : {"TypeCode", "Entity", "Account", "Enterprise", "Group", "TopBottom",
                          "TypeCodeName", "Type"})
      p.push_back(rs->field(f));
    p.emplace_back(index);
    p.emplace_back(quarterOf(index));
    p.emplace_back(month);
    p.push_back(rs->field("TheYear"));
    std::array<qv::basic::Money, 32> amounts{};  // B1..B12, A1..A12, BQ1..BQ4, AQ1..AQ4
    // For an actual amount of March in a budget starting in October, index is 6 and the quarter 2:
    // the amount goes to place 12 + 6 - 1 = 17, which is A6, and to 28 + 2 - 1 = 29, which is AQ2.
    amounts[(budgetRow ? 0 : 12) + index - 1] = amount;
    amounts[(budgetRow ? 24 : 28) + quarterOf(index) - 1] = amount;
    for (qv::basic::Money a : amounts) p.emplace_back(a);
    budget.execute(insert, p);
  }
}

// The budget's sum of cents, read back to the cent.
qv::basic::Money sumOf(Database& db, const std::string& sql, const std::vector<Value>& params) {
  auto rs = db.openRecordset(sql, params);
  return rs->EOF() ? qv::basic::Money() : rs->field("Pluses").toMoney();
}

QString quoted(const QString& name, const QString& value) {
  return name + QStringLiteral("= ") + qv::report::quotedFormulaText(value);
}

}  // namespace

void CreateRefinedBudgetTable(Database& budget) {
  // The empty table in place of the old one, never neither.
  qv::db::TransactionGuard guard(budget);
  if (budget.hasTable("RefinedBudget")) budget.execute("Drop Table RefinedBudget");
  budget.execute("Create Table RefinedBudget (" + refinedColumns() + ")");
  guard.commit();
}

void PrepareBudgetReportData(Database& budget, const BudgetPeriod& period) {
  const BudgetWindow w = TwelveMonthWindow(period.startMonth, period.startYear);
  qv::db::TransactionGuard guard(budget);
  for (const char* table : {"ActualData", "Budgets"}) {
    // The Where clause limits the update to rows whose flag really changes, which is why the two
    // dates are passed twice, in the order of the marks.
    budget.execute(std::string("Update ") + table +
                       " Set UseMe = IIf([Date] Between ? And ?, True, False) Where UseMe <> "
                       "IIf([Date] Between ? And ?, True, False)",
                   {w.start.isoText(), w.end.isoText(), w.start.isoText(), w.end.isoText()});
  }
  budget.execute("Delete * from CFHeaders");
  for (int i = 1; i <= 12; ++i) {
    budget.execute(
        "Insert Into CFHeaders (Mindex, TheMonth, MonthNumber, ReportHeader, QIndex) Values (?, "
        "?, ?, ?, ?)",
        {Value(i), BudgetPeriod::monthName(period.month(i)).toStdString(), Value(period.month(i)),
         period.reportHeader(i).toStdString(), Value(quarterOf(i))});
  }
  // The flags are set before the sources are read, and the table is emptied first so that a second
  // run does not add the same rows again. Budget and actual amounts go into separate rows, never
  // into one.
  budget.execute("Delete * from RefinedBudget");
  fillFrom(budget, "BudgetDetailsReport", "B", period);
  fillFrom(budget, "ActualDetails", "A", period);
  guard.commit();
}

QString BudgetReportsCaption(const BudgetPeriod& period) {
  return QStringLiteral("Budget Reports Beginning ") +
         QString::fromStdString(qv::basic::Str(period.startMonth)) + QStringLiteral("/1/") +
         QString::fromStdString(qv::basic::Str(period.startYear));
}

bool HasBudget(Database& budget) { return !budget.openRecordset("Select * from Budgets")->EOF(); }

QString NoBudgetMessage() {
  return QStringLiteral("You must create a budget before you can create reports");
}

qv::basic::Money StartingCashProposal(Database& books, Database& budget,
                                      const qv::basic::Date& start) {
  qv::basic::Money cash;
  for (auto d = books.openRecordset(
           "Select [Transaction] from Details where Entity = 'Cash' and Account = 'Cash' and "
           "Type = 'Beginning'");
       !d->EOF(); d->MoveNext()) {
    // Only the first line of the transaction, by Line, is read; its two amounts together are the
    // opening balance.
    auto line = books.openRecordset(
        "Select Adjustment, AmountAdjustment from Records where [Transaction] = ? Order By Line",
        {d->field("Transaction")});
    if (line->EOF()) continue;
    cash += line->field("Adjustment").toMoney() + line->field("AmountAdjustment").toMoney();
  }
  const std::string day = start.isoText();
  // Type codes below 13 add to the cash and those above 13 reduce it, while 13 itself counts in
  // neither sum. The date test is strict, so amounts dated on the first day of the budget are left
  // out.
  cash +=
      sumOf(budget, "Select Sum(Amount) As Pluses from Budgets where TypeCode < 13 and [Date] < ?",
            {day});
  cash -=
      sumOf(budget, "Select Sum(Amount) As Pluses from Budgets where TypeCode > 13 and [Date] < ?",
            {day});
  return cash;
}

QString StartingCashPrompt() {
  return QStringLiteral(
      "Change the Starting Cash Balance for the Budget if you feel the Amount will be "
      "different.");
}

QString StartingCashTitle() {
  return QStringLiteral("This will be your starting cash balance for Budget Reports");
}

StartingCashAnswer AcceptedStartingCash(const QString& answer, qv::basic::Money current) {
  // The two ways of keeping the current value differ for the user: text that is not a number, such
  // as the empty answer, comes back without a message, while a number that ReadTypedAmount refuses
  // brings its refusal along.
  if (!qv::basic::IsNumeric(answer.toStdString())) return {current, {}};
  const qv::shell::AmountReading reading =
      qv::shell::ReadTypedAmount(answer, QStringLiteral("Starting Cash"));
  if (!reading) return {current, reading.refusal};
  return {*reading.figure, {}};
}

QString BudgetReportStamp(const qv::basic::Date& now) {
  return QStringLiteral("Header2= 'Created on ") +
         QString::fromStdString(qv::basic::Format(now, "dddd,  mmm. d, yyyy")) +
         QStringLiteral(" At ") + QString::fromStdString(qv::basic::Format(now, "hh:mm AMPM")) +
         QLatin1Char('\'');
}

const std::array<BudgetReport, 8>& BudgetReports() {
  // The two flags at the end of each entry are quarterly and budgetOnly, in that order. The
  // reports that compare with actuals have budgetOnly false, so they get no starting cash formula.
  static const std::array<BudgetReport, 8> reports = {{
      {"Option4", "General Monthly Budget Report", "MGBudgetCF.rpt", "General Monthly Budget for ",
       false, true},
      {"Option5", "Detailed Monthly Budget Report", "MDBudgetCF.rpt",
       "Detailed Monthly Budget for ", false, true},
      {"Option6", "General Monthly Budget Vrs Actual Report", "MGBACF.rpt",
       "General Monthly Budget Versus Actual for ", false, false},
      {"Option7", "Detailed Monthly Budget Vrs Actual", "MDBACF.rpt",
       "Detailed Monthly Budget Versus Actual for ", false, false},
      {"Option9", "General Quarterly Budget Report", "QGBudgetCF.rpt",
       "General Quarterly Budget for ", true, true},
      {"Option10", "Detailed Quarterly Budget Report", "QDBudgetCF.rpt",
       "Detailed Quarterly Budget for ", true, true},
      {"Option11", "General Quarterly Budget Vrs Actual Report", "QGBACF.rpt",
       "General Quarterly Budget Versus Actual for ", true, false},
      {"Option12", "Detailed Quarterly Budget Vrs Actual", "QDBACF.rpt",
       "Detailed Quarterly Budget Versus Actual for ", true, false},
  }};
  return reports;
}

std::map<int, QString> BudgetReportFormulas(const BudgetReport& report, const QString& company,
                                            const QString& stamp, const QStringList& headers,
                                            qv::basic::Money startingCash) {
  std::map<int, QString> f;
  // Every entry from 0 to 26 exists from the start, so those not set below stay empty instead of
  // missing.
  for (int e = 0; e <= 26; ++e) f[e] = QString();
  f[0] = quoted(QStringLiteral("Header1"), QString::fromLatin1(report.title) + company);
  // The stamp already carries its formula name and quotes, so it must not go through quoted()
  // again.
  f[1] = stamp;
  for (int k = 1; k <= 12; ++k) {
    const QString header = k <= headers.size() ? headers[k - 1] : QString();
    const QString m = QStringLiteral("M") + QString::number(k);
    const QString y = QStringLiteral("Y") + QString::number(k);
    // Month k uses entries 2k and 2k + 1, so month 1 fills 2 and 3 and month 12 fills 24 and 25,
    // leaving 26 for the cash. "Oct 2002" is cut into "Oct" and "2002", which relies on the
    // header's three-letter month and four-digit year.
    if (!report.quarterly) {
      f[2 * k] = quoted(m, header.left(3));
      f[2 * k + 1] = quoted(y, header.right(4));
    } else if (k % 3 != 2) {
      // A quarter needs only its first and last month, so months 2, 5, 8 and 11 are passed over.
      // The whole header goes into the M entry, and the Y entries stay empty.
      f[2 * k] = quoted(m, header);
    }
  }
  if (report.budgetOnly)
    f[26] =
        QStringLiteral("BC1= ") + QString::fromStdString(qv::basic::Str(startingCash.toDouble()));
  return f;
}

QStringList ReportHeaders(Database& budget) {
  QStringList headers;
  // The order matters because BudgetReportFormulas takes the headers by position.
  for (auto rs = budget.openRecordset("Select * from CFHeaders Order By MIndex"); !rs->EOF();
       rs->MoveNext())
    headers << QString::fromStdString(rs->field("ReportHeader").toString());
  return headers;
}

}  // namespace qv::reports
