#include "reports/TrialBalanceRun.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/basic/Format.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FieldInfo.h"
#include "platform/db/Recordset.h"
#include "reports/DateWindowQueries.h"
#include "reports/ReportHeadingFormulas.h"

namespace qv::reports {

using qv::basic::Date;
using qv::db::Value;

const char* const kTrialBalDataSql =
    "SELECT MainIndexer, Indexer, Entity, Account, Enterprise, [Group], Type, Indicator, Class, "
    "TaxSchedule, TaxLine, Sum (DB0) as DB00, Sum (CR0) as CR00, Sum(Balance0) as Balance00, "
    "Sum (DB1) as DB11, Sum (CR1) as CR11, Sum(Balance1) as Balance11, Sum (DB2) as DB22, Sum "
    "(CR2) as CR22, Sum(Balance2) as Balance22 From PreTrialBal Group By MainIndexer, Indexer, "
    "Entity, Account, Enterprise, [Group], Type, Indicator, Class, TaxSchedule, TaxLine ORDER BY "
    "Indexer, Entity, Account, Enterprise, [Group]";

namespace {

QString shortText(const Date& d) { return QString::fromStdString(qv::basic::Format(d, "m/d/yy")); }

Date sameDayInYear(const Date& d, int year) {
  return Date{year, d.month, std::min(d.day, qv::basic::daysInMonth(year, d.month))};
}

Date dayBefore(const Date& d) { return Date::fromSerial(static_cast<double>(d.daySerial() - 1)); }

void createPreTrialBal(qv::db::Database& settings) {
  using qv::db::FieldInfo;
  using qv::db::FieldType;
  auto field = [](const char* name, FieldType type, int size = 0) {
    FieldInfo f = qv::db::makeField(name, type, size);
    if (type == FieldType::Double) f.defaultValue = Value(0);
    return f;
  };
  settings.createTable(
      "PreTrialBal",
      {field("MainIndexer", FieldType::Integer), field("Indexer", FieldType::Integer),
       field("Entity", FieldType::Text, 30),     field("Account", FieldType::Text, 30),
       field("Enterprise", FieldType::Text, 30), field("Group", FieldType::Text, 30),
       field("Type", FieldType::Text, 12),       field("Indicator", FieldType::Text, 2),
       field("Class", FieldType::Text, 13),      field("TaxSchedule", FieldType::Text, 4),
       field("TaxLine", FieldType::Text, 4),     field("DB0", FieldType::Double),
       field("CR0", FieldType::Double),          field("Balance0", FieldType::Double),
       field("DB1", FieldType::Double),          field("CR1", FieldType::Double),
       field("Balance1", FieldType::Double),     field("DB2", FieldType::Double),
       field("CR2", FieldType::Double),          field("Balance2", FieldType::Double)});
}

// A window read into PreTrialBal: its number (0 before-year, 1 before-period, 2 period) and
// its condition on the posting date, as the base query of that window writes it.
struct Window {
  int number;
  std::string condition;
};

std::vector<Window> windowsOf(const TrialBalanceDates& d) {
  const std::string date = "S.[Date]";
  std::vector<Window> w{{0, date + " < " + DateLiteral(d.yearStart)}};
  // The before-period window is not read when the report starts the year.
  if (!d.startsAtYearStart)
    w.push_back({1, date + " Between " + DateLiteral(d.yearStart) + " and " +
                        DateLiteral(d.beforePeriodEnd)});
  w.push_back(
      {2, date + " Between " + DateLiteral(d.reportStart) + " and " + DateLiteral(d.reportEnd)});
  return w;
}

// One table's postings summed per account key, side and date, in one pass over the covering
// statement index, which hands the rows over in that order (no sort, no condition that would
// lead away from it). Size is what the base queries put in DB or CR: the size of the signed
// effect, on its side.
std::string dayTotals(const char* table, const char* side) {
  std::string sql = "SELECT Entity, Account, Enterprise, [Group], [";
  sql.append(side).append("] AS Side, [Date], Sum(abs([Adjustment]+[AmountAdjustment])) AS Size, ");
  sql.append("Sum(Adjustment) AS Adj, Sum(AmountAdjustment) AS AmountAdj, Count(*) AS N FROM ");
  sql.append(table).append(" GROUP BY Entity, Account, Enterprise, [Group], [").append(side);
  sql.append("], [Date]");
  return sql;
}

// Per account key each window's debits, credits, balance and number of postings: the day
// totals placed in their window (a day is tested once, not each of its rows), then joined to
// the account's attributes as Sum2DBorCR joins them (the same class and order numbers, the
// same rows of Accounts2). The figures are those of the three Sum2 totals, read in one pass
// instead of three.
std::string windowTotalsSql(const std::vector<Window>& windows) {
  std::string keys = "SELECT S.Entity, S.Account, S.Enterprise, S.[Group]";
  for (size_t w = 0; w < windows.size(); ++w) {
    const std::string& c = windows[w].condition;
    const std::string n = std::to_string(w);
    keys.append(", Sum(IIf(").append(c).append(" And S.Side = 'DB', S.Size, 0)) AS Debits");
    keys.append(n).append(", Sum(IIf(").append(c);
    keys.append(" And S.Side = 'CR', S.Size, 0)) AS Credits").append(n);
    keys.append(", Sum(IIf(").append(c).append(", S.Adj, 0)) + Sum(IIf(").append(c);
    keys.append(", S.AmountAdj, 0)) AS Balance").append(n);
    keys.append(", Sum(IIf(").append(c).append(", S.N, 0)) AS Rows").append(n);
  }
  keys.append(" FROM (")
      .append(dayTotals("Details", "DRorCR"))
      .append(" UNION ALL ")
      .append(dayTotals("Records", "DBorCR"))
      .append(") AS S GROUP BY S.Entity, S.Account, S.Enterprise, S.[Group]");

  std::string sql =
      "SELECT IIf(Trim(A.Type) = 'Expense', 1, IIf(Trim(A.Type) = 'Income', 2, IIf(Trim(A.Type) "
      "= 'Asset', 3, IIf(Trim(A.Type) = 'Liability', 4, 5)))) AS MainIndexer, IIf(Trim(A.Type) "
      "= 'Asset', 1, IIf(Trim(A.Type) = 'Liability', 2, IIf(Trim(A.Type) = 'Income', 4, "
      "IIf(Trim(A.Type) = 'Expense', 5, 3)))) AS Indexer, T.Entity, T.Account, T.Enterprise, "
      "T.[Group], A.Type, A.Indicator, A.Class, A.TaxSchedule, A.TaxLine";
  for (size_t w = 0; w < windows.size(); ++w) {
    const std::string n = std::to_string(w);
    for (const char* f : {"Debits", "Credits", "Balance", "Rows"})
      sql.append(", Sum(T.").append(f).append(n).append(") AS ").append(f).append(n);
  }
  sql.append(" FROM (").append(keys).append(
      ") AS T LEFT JOIN Accounts2 AS A ON (T.Entity = A.Entity AND T.Account = A.Account) "
      "GROUP BY T.Entity, T.Account, T.Enterprise, T.[Group], A.Type, A.Indicator, A.Class, "
      "A.TaxSchedule, A.TaxLine");
  return sql;
}

// PreTrialBal keeps one row per account key per window that has a posting of that key, the
// windows in turn, each in the order its Sum2 query gives its keys.
void fillPreTrialBal(qv::db::Database& books, qv::db::Database& settings,
                     const std::vector<Window>& windows) {
  constexpr int kAttributes = 11;
  struct Row {
    std::vector<Value> attributes;
    std::vector<Value> sums;  // debits, credits, balance and rows of each window
  };
  std::vector<Row> rows;
  auto rs = books.openRecordset(windowTotalsSql(windows));
  for (; !rs->EOF(); rs->MoveNext()) {
    Row r;
    for (int i = 0; i < kAttributes; ++i) r.attributes.push_back(rs->field(i));
    for (int i = kAttributes; i < kAttributes + 4 * static_cast<int>(windows.size()); ++i)
      r.sums.push_back(rs->field(i));
    rows.push_back(std::move(r));
  }
  for (size_t w = 0; w < windows.size(); ++w) {
    const std::string n = std::to_string(windows[w].number);
    const std::string insert =
        "INSERT INTO PreTrialBal (MainIndexer, Indexer, Entity, Account, Enterprise, [Group], "
        "Type, Indicator, Class, TaxSchedule, TaxLine, DB" +
        n + ", CR" + n + ", Balance" + n + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    for (const Row& r : rows) {
      if (r.sums[4 * w + 3].toInt() <= 0) continue;  // no posting of the key in the window
      std::vector<Value> values = r.attributes;
      // The window's sums of the books' cents, read back to the cent.
      for (size_t i = 0; i < 3; ++i) values.emplace_back(r.sums[4 * w + i].toMoney());
      settings.execute(insert, values);
    }
  }
}

}  // namespace

QString TrialBalanceDates::Text5() const { return shortText(yearStart); }
QString TrialBalanceDates::Text6() const { return shortText(beforePeriodEnd); }
QString TrialBalanceDates::Text7() const { return shortText(dayBeforeYear); }

TrialBalanceDates ComputeTrialBalanceDates(const Date& businessYearStart, const Date& reportStart,
                                           const Date& reportEnd) {
  TrialBalanceDates d;
  d.reportStart = reportStart.dateOnly();
  d.reportEnd = reportEnd.dateOnly();
  d.yearStart = sameDayInYear(businessYearStart, d.reportStart.year);
  if (d.reportStart < d.yearStart)
    d.yearStart = sameDayInYear(businessYearStart, d.reportStart.year - 1);
  d.dayBeforeYear = dayBefore(d.yearStart);
  d.startsAtYearStart = d.reportStart == d.yearStart;
  d.beforePeriodEnd = d.startsAtYearStart ? d.yearStart : dayBefore(d.reportStart);
  return d;
}

void RunTrialBalance(qv::db::Database& books, qv::db::Database& settings,
                     const TrialBalanceDates& dates) {
  // The books' windows as they stand, to be put back should the settings fail to commit after
  // the books did: a failed run leaves neither file changed.
  std::vector<std::pair<std::string, std::optional<std::string>>> windowsBefore;
  for (const char* name : kBaseQueryNames) {
    windowsBefore.emplace_back(name, books.hasQuery(name)
                                         ? std::optional<std::string>(books.querySql(name))
                                         : std::nullopt);
  }
  qv::db::TransactionGuard booksSave(books);
  qv::db::TransactionGuard settingsSave(settings);
  RecreateBaseQueries(books, DateWindow::between(dates.yearStart, dates.beforePeriodEnd),
                      DateWindow::between(dates.reportStart, dates.reportEnd),
                      DateWindow::before(dates.yearStart));
  if (!settings.hasTable("PreTrialBal")) createPreTrialBal(settings);
  settings.execute("Delete * from PreTrialBal");
  fillPreTrialBal(books, settings, windowsOf(dates));
  RecreateQuery(settings, "TrialBalData", kTrialBalDataSql);
  booksSave.commit();
  try {
    settingsSave.commit();
  } catch (...) {
    qv::db::TransactionGuard undo(books);
    for (const auto& [name, text] : windowsBefore) {
      if (text) {
        books.replaceQueryDef(name, *text);
      } else if (books.hasQuery(name)) {
        books.deleteQueryDef(name);
      }
    }
    undo.commit();
    throw;
  }
}

void RestoreReportWindows(qv::db::Database& books, const Date& begin, const Date& end) {
  qv::db::TransactionGuard guard(books);
  RecreateBaseQueries(books, DateWindow::between(begin, end), DateWindow::upTo(end),
                      DateWindow::before(begin));
  guard.commit();
}

QString BeforePeriodFormula(const TrialBalanceDates& dates) {
  // A report that starts the year has no days before its period: the heading says so rather
  // than naming the year start as a window of its own.
  if (dates.startsAtYearStart)
    return QStringLiteral("BeforePeriod= 'None: the period starts ") + dates.Text5() +
           QStringLiteral("'");
  return QStringLiteral("BeforePeriod= '") + dates.Text5() + QStringLiteral(" Through ") +
         dates.Text6() + QStringLiteral("'");
}

std::map<int, QString> TrialBalanceFormulas(const QString& company, const TrialBalanceDates& dates,
                                            const QString& myDate1, const QString& myDate2,
                                            const Date& now) {
  const HeadingFormulas h = ReportHeadingFormulas(dates.reportStart, dates.reportEnd, now);
  return {{0, TitleFormula(QStringLiteral("Trial Balance for "), company)},
          {1, h.periodRange},
          {2, h.timeStamp},
          {3, QStringLiteral("BegYr= '") + dates.Text7() + QStringLiteral("'")},
          {4, BeforePeriodFormula(dates)},
          {5, QStringLiteral("AfterPeriod= '") + myDate1 + QStringLiteral(" Through ") + myDate2 +
                  QStringLiteral("'")}};
}

}  // namespace qv::reports
