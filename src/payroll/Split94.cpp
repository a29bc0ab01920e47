#include "payroll/Split94.h"

#include <sqlite3.h>

#include <string>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"

namespace qv::payroll {

using qv::db::FieldInfo;
using qv::db::FieldType;

namespace {

FieldInfo field(const char* name, FieldType type) {
  FieldInfo f;
  f.name = name;
  f.type = type;
  return f;
}

void run(qv::db::Database& db, const std::string& sql, const std::vector<qv::db::Value>& params) {
  qv::db::Statement s(db.handle(), sql);
  s.bind(params);
  if (sqlite3_step(s.get()) != SQLITE_DONE)
    throw qv::db::DbError(qv::db::err::Unexpected, sqlite3_errmsg(db.handle()));
}

// One row per classified pay line of the year. The flags of a line count as set only when they
// hold True; a code with both flags fills both sides.
constexpr const char* kFill = R"sql(
INSERT INTO Split94 (Sequence, [Date], Amount941Regular, Amount941Other, Amount943Regular,
  Amount943Other, TS941, TS943, TSTotal, TheYear, TheDay, TheMonth, TheQuarter, OrdinalMonth,
  Fed941, Fed943, State941, State943, FICA941, FICA943, Medicare941, Medicare943, EIC941, EIC943,
  EICTotal, FedTax, StateTax, FICA, Medicare, Local1, Local2, OtherDeductions, FederalTaxable,
  StateTaxable, FICATaxable, MedicareTaxable)
SELECT L.Sequence, P.[Date],
  CASE WHEN L.Pass = 1 AND L.Is941 THEN L.Amount ELSE 0 END,
  CASE WHEN L.Pass = 2 AND L.Is941 THEN L.Amount ELSE 0 END,
  CASE WHEN L.Pass = 1 AND L.Is943 THEN L.Amount ELSE 0 END,
  CASE WHEN L.Pass = 2 AND L.Is943 THEN L.Amount ELSE 0 END,
  CASE WHEN L.Is941 THEN L.Amount ELSE 0 END,
  CASE WHEN L.Is943 THEN L.Amount ELSE 0 END,
  L.Amount, ?1, CAST(substr(P.[Date], 9, 2) AS INTEGER), L.TheMonth, (L.TheMonth + 2) / 3,
  L.TheMonth - 3 * ((L.TheMonth + 2) / 3 - 1),
  CASE WHEN L.Is941 AND L.Fed THEN L.Amount ELSE 0 END,
  CASE WHEN L.Is943 AND L.Fed THEN L.Amount ELSE 0 END,
  CASE WHEN L.Is941 AND L.State THEN L.Amount ELSE 0 END,
  CASE WHEN L.Is943 AND L.State THEN L.Amount ELSE 0 END,
  CASE WHEN L.Is941 AND L.FICA THEN L.Amount ELSE 0 END,
  CASE WHEN L.Is943 AND L.FICA THEN L.Amount ELSE 0 END,
  CASE WHEN L.Is941 AND L.FICA THEN L.Amount ELSE 0 END,
  CASE WHEN L.Is943 AND L.FICA THEN L.Amount ELSE 0 END,
  CASE WHEN L.Is941 AND L.FICA THEN L.Amount ELSE 0 END,
  CASE WHEN L.Is943 AND L.FICA THEN L.Amount ELSE 0 END,
  P.EICTotal, P.FedTax, P.StateTax, P.FICA, P.Medicare, P.Local1, P.Local2, P.OtherDeductions,
  P.FederalTaxable, P.StateTaxable, P.FICATaxable, P.MedicareTaxable
FROM (
  SELECT X.Pass, X.Sequence, X.LineNum, IFNULL(X.Amount, 0) AS Amount,
    IFNULL(C.C941, 0) <> 0 AS Is941, IFNULL(C.C943, 0) <> 0 AS Is943,
    IFNULL(X.ExcludeFederal, 0) <> 0 AS Fed, IFNULL(X.ExcludeState, 0) <> 0 AS State,
    IFNULL(X.ExcludeFICA, 0) <> 0 AS FICA, X.Sequence AS CheckSequence,
    CAST(substr(P2.[Date], 6, 2) AS INTEGER) AS TheMonth
  FROM (
    SELECT 1 AS Pass, rowid AS LineRow, Sequence, LineNum, LaborCode, Amount, ExcludeFederal,
      ExcludeState, ExcludeFICA FROM RegularPay WHERE TheYear = ?1
    UNION ALL
    SELECT 2, rowid, Sequence, LineNum, LaborCode, Amount, ExcludeFederal, ExcludeState,
      ExcludeFICA FROM OtherPay WHERE TheYear = ?1
  ) AS X
  JOIN LaborCodes AS C ON C.LaborCode = X.LaborCode
  JOIN PayRecord AS P2 ON P2.Sequence = X.Sequence
  WHERE IFNULL(C.C941, 0) <> 0 OR IFNULL(C.C943, 0) <> 0
  ORDER BY X.Pass, X.LineRow
) AS L
JOIN PayRecord AS P ON P.Sequence = L.CheckSequence
)sql";

}  // namespace

void RenewWorkTable(qv::db::Database& db, std::string_view name,
                    const std::vector<FieldInfo>& fields) {
  if (db.hasTable(name)) db.execute("Drop Table [" + std::string(name) + "]");
  db.createTable(name, fields);
}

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

void FillSplit94(qv::db::Database& payroll, int year) {
  qv::db::TransactionGuard transaction(payroll);
  payroll.execute("Delete * from Split94");
  run(payroll, kFill, {year});
  transaction.commit();
  ReplaceQueryWhenChanged(payroll, "Group1Split94", Group1Split94Sql());
}

void ReplaceQueryWhenChanged(qv::db::Database& db, std::string_view name, std::string_view sql) {
  // The same text gives the same query: rewriting it would only cost a change of the schema.
  if (db.hasQuery(name) && db.querySql(name) == sql) return;
  db.replaceQueryDef(name, sql);
}

}  // namespace qv::payroll
