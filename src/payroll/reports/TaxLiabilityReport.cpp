#include "payroll/reports/TaxLiabilityReport.h"

#include <sqlite3.h>

#include <string>
#include <vector>

#include "payroll/reports/ReportWorkTables.h"
#include "platform/basic/Date.h"
#include "platform/db/AttachedFiles.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Statement.h"
#include "platform/db/StepFault.h"
#include "platform/db/Value.h"

namespace qv::payroll {

using qv::db::Value;

namespace {

constexpr const char* kAccounts =
    "where [Account] = 'Fed W/H Payable' or [Account] = 'FICA W/H Payable' or [Account] = "
    "'Medicare W/H Payable' or [Account] = 'Local Tax W/H Payable' or [Account] = 'State W/H "
    "Payable' Order By [Date], [Account]";

constexpr const char* kPayrollAlias = "qvpayroll";

// A statement in SQLite's own SQL on the attached payroll database, run as one step of the
// database layer.
void runOnPayroll(qv::db::Database& db, const std::string& sql, const std::vector<Value>& params) {
  qv::db::StepFault::point();
  qv::db::LentStatement s = db.lend(sql);
  s.bind(params);
  if (sqlite3_step(s.get()) != SQLITE_DONE) qv::db::throwStepFailure(db.handle());
}

Value blankWhenEmpty(const Value& v) {
  if (v.isText() && v.text().empty()) return Value(" ");
  return v;
}

}  // namespace

QString LRecordsSql() {
  return QStringLiteral(
             "Select [Date],[Entity],[Account],[Enterprise],[Group],[AmountAdjustment], "
             "Year([Date]) as TheYear from Records ") +
         QString::fromLatin1(kAccounts);
}

// A header's effect on its own account is its Adjustment; the journal writes it as
// AmountAdjustment with Adjustment 0, the other screens the other way round, and either may be
// Null. Their sum is what the books hold for the header.
QString LDetailsSql() {
  return QStringLiteral(
             "Select [Date],[Entity],[Account],[Enterprise],[Group], "
             "IIf(IsNull([Adjustment]),0,[Adjustment]) + "
             "IIf(IsNull([AmountAdjustment]),0,[AmountAdjustment]) as AmountAdjustment, "
             "Year([Date]) as TheYear from Details ") +
         QString::fromLatin1(kAccounts);
}

QString LCombinedSql() {
  return QStringLiteral(
      "Select * from LRecords where [AmountAdjustment] <> 0 Union Select All * from LDetails "
      "where [AmountAdjustment] <> 0 Order By [Date], [Account]");
}

int BuildTaxLiabilities(qv::db::Database& books, qv::db::Database& payroll, int year) {
  // The work table is written through the books' connection, the payroll database attached:
  // the queries and the rows land in one transaction.
  const qv::db::AttachedFiles attached(books,
                                       {{QString::fromStdString(payroll.path()), kPayrollAlias}});
  qv::db::TransactionGuard transaction(books);
  ReplaceQueryWhenChanged(books, "LRecords", LRecordsSql().toStdString());
  ReplaceQueryWhenChanged(books, "LDetails", LDetailsSql().toStdString());
  ReplaceQueryWhenChanged(books, "LCombined", LCombinedSql().toStdString());

  const std::string carryForward = qv::basic::Date{year - 1, 12, 31}.isoText();
  int written = 0;
  runOnPayroll(books, "DELETE FROM qvpayroll.ImportedTaxLiabilities", {});
  for (const char* source : {"LRecords", "LDetails"}) {
    auto rs = books.openRecordset(source);
    for (; !rs->EOF(); rs->MoveNext()) {
      const Value theYear = rs->field("TheYear");
      if (!theYear.isNull() && theYear.toInt() > year) continue;
      // The books' figure, to the cent: less than half a cent is neither an increase nor a
      // decrease.
      const qv::basic::Money amount = rs->field("AmountAdjustment").toMoney();
      Value reporterDate = rs->field("Date");
      if (!theYear.isNull() && theYear.toInt() < year) reporterDate = Value(carryForward);
      runOnPayroll(
          books,
          "INSERT INTO qvpayroll.ImportedTaxLiabilities ([Date], Entity, Account, Enterprise, "
          "[Group], AmountAdjustment, TheYear, Increases, Decreases, ReporterDate) VALUES (?, ?, "
          "?, ?, ?, ?, ?, ?, ?, ?)",
          {rs->field("Date"), rs->field("Entity"), rs->field("Account"),
           blankWhenEmpty(rs->field("Enterprise")), blankWhenEmpty(rs->field("Group")), amount,
           theYear, amount.sign() > 0 ? amount : qv::basic::Money(),
           amount.sign() < 0 ? amount : qv::basic::Money(), reporterDate});
      ++written;
    }
  }
  transaction.commit();
  return written;
}

}  // namespace qv::payroll
