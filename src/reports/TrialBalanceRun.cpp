#include "reports/TrialBalanceRun.h"

#include <algorithm>

#include "platform/basic/Format.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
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
    FieldInfo f;
    f.name = name;
    f.type = type;
    f.size = size;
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

void copyWindow(qv::db::Database& books, qv::db::Database& settings, const char* source,
                int window) {
  const std::string n = std::to_string(window);
  const std::string insert =
      "INSERT INTO PreTrialBal (MainIndexer, Indexer, Entity, Account, Enterprise, [Group], "
      "Type, Indicator, Class, TaxSchedule, TaxLine, DB" +
      n + ", CR" + n + ", Balance" + n + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
  auto rs = books.openRecordset(std::string("Select * From ") + source);
  for (; !rs->EOF(); rs->MoveNext()) {
    settings.execute(insert, {rs->field("MainIndexer"), rs->field("Indexer"), rs->field("Entity"),
                              rs->field("Account"), rs->field("Enterprise"), rs->field("Group"),
                              rs->field("Type"), rs->field("Indicator"), rs->field("Class"),
                              rs->field("TaxSchedule"), rs->field("TaxLine"), rs->field("Debits"),
                              rs->field("Credits"), rs->field("AccountBalance")});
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
  {
    qv::db::TransactionGuard guard(books);
    RecreateBaseQueries(books, DateWindow::between(dates.yearStart, dates.beforePeriodEnd),
                        DateWindow::between(dates.reportStart, dates.reportEnd),
                        DateWindow::before(dates.yearStart));
    guard.commit();
  }
  qv::db::TransactionGuard guard(settings);
  if (!settings.hasTable("PreTrialBal")) createPreTrialBal(settings);
  settings.execute("Delete * from PreTrialBal");
  copyWindow(books, settings, "Sum2DBorCRBT", 0);
  if (!dates.startsAtYearStart) copyWindow(books, settings, "Sum2DBorCR", 1);
  copyWindow(books, settings, "Sum2DBorCRT", 2);
  RecreateQuery(settings, "TrialBalData", kTrialBalDataSql);
  guard.commit();
}

void RestoreReportWindows(qv::db::Database& books, const Date& begin, const Date& end) {
  qv::db::TransactionGuard guard(books);
  RecreateBaseQueries(books, DateWindow::between(begin, end), DateWindow::upTo(end),
                      DateWindow::before(begin));
  guard.commit();
}

std::map<int, QString> TrialBalanceFormulas(const QString& company, const TrialBalanceDates& dates,
                                            const QString& myDate1, const QString& myDate2,
                                            const Date& now) {
  const HeadingFormulas h = ReportHeadingFormulas(dates.reportStart, dates.reportEnd, now);
  return {{0, TitleFormula(QStringLiteral("Trial Balance for "), company)},
          {1, h.periodRange},
          {2, h.timeStamp},
          {3, QStringLiteral("BegYr= '") + dates.Text7() + QStringLiteral("'")},
          {4, QStringLiteral("BeforePeriod= '") + dates.Text5() + QStringLiteral(" Through ") +
                  dates.Text6() + QStringLiteral("'")},
          {5, QStringLiteral("AfterPeriod= '") + myDate1 + QStringLiteral(" Through ") + myDate2 +
                  QStringLiteral("'")}};
}

}  // namespace qv::reports
