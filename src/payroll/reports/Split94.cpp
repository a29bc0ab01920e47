#include "payroll/reports/Split94.h"

#include <sqlite3.h>

#include <string>

#include "payroll/reports/ReportWorkTables.h"
#include "payroll/reports/Split94Final.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/StepFault.h"

namespace qv::payroll {

using qv::db::FieldInfo;
using qv::db::FieldType;

namespace {

FieldInfo field(const char* name, FieldType type) { return qv::db::makeField(name, type); }

void run(qv::db::Database& db, const std::string& sql, const std::vector<qv::db::Value>& params) {
  qv::db::Statement s(db.handle(), sql);
  qv::db::StepFault::point();
  s.bind(params);
  if (sqlite3_step(s.get()) != SQLITE_DONE) qv::db::throwStepFailure(db.handle());
}

// One row per classified pay line of the year, RegularPay's as pass 1 and OtherPay's as pass 2,
// with its check's date and totals. A flag counts as set only when it holds True (a flag
// without a value is not set); a code with both flags fills both sides.
constexpr const char* kFill = R"sql(
INSERT INTO Split94 (Sequence, [Date], Amount941Regular, Amount941Other, Amount943Regular,
  Amount943Other, TS941, TS943, TSTotal, TheYear, TheDay, TheMonth, TheQuarter, OrdinalMonth,
  Fed941, Fed943, State941, State943, FICA941, FICA943, Medicare941, Medicare943, EIC941, EIC943,
  EICTotal, FedTax, StateTax, FICA, Medicare, Local1, Local2, OtherDeductions, FederalTaxable,
  StateTaxable, FICATaxable, MedicareTaxable)
SELECT X.Sequence, P.[Date],
  CASE WHEN C.C941 THEN X.RegularAmount ELSE 0 END,
  CASE WHEN C.C941 THEN X.OtherAmount ELSE 0 END,
  CASE WHEN C.C943 THEN X.RegularAmount ELSE 0 END,
  CASE WHEN C.C943 THEN X.OtherAmount ELSE 0 END,
  CASE WHEN C.C941 THEN X.Amount ELSE 0 END,
  CASE WHEN C.C943 THEN X.Amount ELSE 0 END,
  X.Amount, ?1, CAST(substr(P.[Date], 9, 2) AS INTEGER), CAST(substr(P.[Date], 6, 2) AS INTEGER),
  (CAST(substr(P.[Date], 6, 2) AS INTEGER) + 2) / 3,
  (CAST(substr(P.[Date], 6, 2) AS INTEGER) + 2) % 3 + 1,
  CASE WHEN C.C941 AND X.ExcludeFederal THEN X.Amount ELSE 0 END,
  CASE WHEN C.C943 AND X.ExcludeFederal THEN X.Amount ELSE 0 END,
  CASE WHEN C.C941 AND X.ExcludeState THEN X.Amount ELSE 0 END,
  CASE WHEN C.C943 AND X.ExcludeState THEN X.Amount ELSE 0 END,
  CASE WHEN C.C941 AND X.ExcludeFICA THEN X.Amount ELSE 0 END,
  CASE WHEN C.C943 AND X.ExcludeFICA THEN X.Amount ELSE 0 END,
  CASE WHEN C.C941 AND X.ExcludeFICA THEN X.Amount ELSE 0 END,
  CASE WHEN C.C943 AND X.ExcludeFICA THEN X.Amount ELSE 0 END,
  CASE WHEN C.C941 AND X.ExcludeFICA THEN X.Amount ELSE 0 END,
  CASE WHEN C.C943 AND X.ExcludeFICA THEN X.Amount ELSE 0 END,
  P.EICTotal, P.FedTax, P.StateTax, P.FICA, P.Medicare, P.Local1, P.Local2, P.OtherDeductions,
  P.FederalTaxable, P.StateTaxable, P.FICATaxable, P.MedicareTaxable
FROM (
  SELECT Sequence, LaborCode, IFNULL(Amount, 0) AS Amount, IFNULL(Amount, 0) AS RegularAmount,
    0 AS OtherAmount, ExcludeFederal, ExcludeState, ExcludeFICA
    FROM RegularPay WHERE TheYear = ?1
  UNION ALL
  SELECT Sequence, LaborCode, IFNULL(Amount, 0), 0, IFNULL(Amount, 0), ExcludeFederal,
    ExcludeState, ExcludeFICA
    FROM OtherPay WHERE TheYear = ?1
) AS X
JOIN LaborCodes AS C ON C.LaborCode = X.LaborCode
JOIN PayRecord AS P ON P.Sequence = X.Sequence
WHERE C.C941 OR C.C943
)sql";

}  // namespace

const std::vector<FieldInfo>& Split94Fields() {
  static const std::vector<FieldInfo> fields = [] {
    std::vector<FieldInfo> f;
    f.push_back(field("Sequence", FieldType::Double));
    f.push_back(field("Date", FieldType::Date));
    for (const char* n : {"Amount941Regular", "Amount941Other", "Amount943Regular",
                          "Amount943Other", "TS941", "TS943", "TSTotal"})
      f.push_back(field(n, FieldType::Double));
    for (const char* n : {"TheYear", "TheDay", "TheMonth", "TheQuarter", "OrdinalMonth"})
      f.push_back(field(n, FieldType::Integer));
    for (const char* n :
         {"Fed941",      "Fed943",         "State941",        "State943",       "FICA941",
          "FICA943",     "Medicare941",    "Medicare943",     "EIC941",         "EIC943",
          "EICTotal",    "FedTax",         "StateTax",        "FICA",           "Medicare",
          "Local1",      "Local2",         "OtherDeductions", "FederalTaxable", "StateTaxable",
          "FICATaxable", "MedicareTaxable"})
      f.push_back(field(n, FieldType::Double));
    return f;
  }();
  return fields;
}

void RenewSplit94(qv::db::Database& payroll) {
  RenewWorkTable(payroll, "Split94", Split94Fields());
}

const char* Group1Split94Sql() {
  return "Select Sequence, [Date], sum(Amount941Regular) as Amount941Regular2, "
         "sum(Amount941Other) as Amount941Other2, "
         "sum(Amount943Regular) as Amount943Regular2, sum(Amount943Other) as Amount943Other2, "
         "TheYear, TheDay, TheMonth, "
         "TheQuarter, OrdinalMonth, sum(Fed941) as Fed9412, Sum(Fed943) as Fed9432, "
         "sum(State941) as State9412, sum(State943) as State9432, "
         "sum(FICA941) as FICA9412, sum(FICA943) as FICA9432, sum(Medicare941) as Medicare9412, "
         "sum(Medicare943) as Medicare9432, sum(EIC941) as EIC9412, sum(EIC943) as EIC9432, "
         "EICTotal, FedTax, StateTax, FICA, Medicare, Local1, Local2, "
         "OtherDeductions, FederalTaxable, StateTaxable, FICATaxable, MedicareTaxable, "
         "sum(TS941) as TS9412, sum(TS943) as TS9432, sum(TSTotal) as TSTotal2 "
         "from Split94 "
         "Group By "
         "Sequence, [Date], TheYear, TheDay, TheMonth, TheQuarter, "
         "OrdinalMonth, EICTotal, FedTax, StateTax, FICA, Medicare, "
         "Local1, Local2, OtherDeductions, FederalTaxable, StateTaxable, FICATaxable, "
         "MedicareTaxable";
}

void RenewSplitWorkTables(qv::db::Database& payroll) {
  FreedPagesKept kept(payroll.handle());
  qv::db::TransactionGuard transaction(payroll);
  RenewSplit94(payroll);
  RenewSplit94Final(payroll);
  // The reports of one class read the split's month and quarter queries also when no split
  // is made: over the empty table they print no amounts.
  ReplaceSplitPeriodQueries(payroll);
  transaction.commit();
}

void FillSplit94Rows(qv::db::Database& payroll, int year) {
  EmptySplitTable(payroll, "Split94");
  const std::vector<qv::db::Value> params{qv::db::Value(year)};
  run(payroll, kFill, params);
}

void FillSplit94(qv::db::Database& payroll, int year) {
  // Both work tables and their queries in one transaction: the reports never see one table of
  // the new year beside one of the old, and the file is synced once. Both tables' rows come
  // from one read of the pay tables: the split per check needs no second read of the lines.
  qv::db::TransactionGuard transaction(payroll);
  if (!FillSplitTablesFromPay(payroll, year)) {
    FillSplit94Rows(payroll, year);
    FillSplit94FinalRows(payroll, CheckTotalsFrom::CopiesOnLines);
  }
  ReplaceQueryWhenChanged(payroll, "Group1Split94", Group1Split94Sql());
  ReplaceSplitPeriodQueries(payroll);
  transaction.commit();
}

}  // namespace qv::payroll
