#include "payroll/TaxLiabilityReport.h"

#include <string>

#include "platform/basic/Date.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/Value.h"

namespace qv::payroll {

using qv::db::Value;

namespace {

constexpr const char* kAccounts =
    "where [Account] = 'Fed W/H Payable' or [Account] = 'FICA W/H Payable' or [Account] = "
    "'Medicare W/H Payable' or [Account] = 'Local Tax W/H Payable' or [Account] = 'State W/H "
    "Payable' Order By [Date], [Account]";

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
  books.replaceQueryDef("LRecords", LRecordsSql().toStdString());
  books.replaceQueryDef("LDetails", LDetailsSql().toStdString());
  books.replaceQueryDef("LCombined", LCombinedSql().toStdString());

  const std::string carryForward = qv::basic::Date{year - 1, 12, 31}.isoText();
  int written = 0;
  qv::db::TransactionGuard transaction(payroll);
  payroll.execute("Delete * from ImportedTaxLiabilities");
  for (const char* source : {"LRecords", "LDetails"}) {
    auto rs = books.openRecordset(source);
    for (; !rs->EOF(); rs->MoveNext()) {
      const Value theYear = rs->field("TheYear");
      if (!theYear.isNull() && theYear.toInt() > year) continue;
      const double amount = rs->field("AmountAdjustment").toDouble();
      Value reporterDate = rs->field("Date");
      if (!theYear.isNull() && theYear.toInt() < year) reporterDate = Value(carryForward);
      payroll.execute(
          "Insert Into ImportedTaxLiabilities ([Date], Entity, Account, Enterprise, [Group], "
          "AmountAdjustment, TheYear, Increases, Decreases, ReporterDate) Values (?, ?, ?, ?, ?, "
          "?, ?, ?, ?, ?)",
          {rs->field("Date"), rs->field("Entity"), rs->field("Account"),
           blankWhenEmpty(rs->field("Enterprise")), blankWhenEmpty(rs->field("Group")), amount,
           theYear, amount > 0 ? amount : 0.0, amount < 0 ? amount : 0.0, reporterDate});
      ++written;
    }
  }
  transaction.commit();
  return written;
}

}  // namespace qv::payroll
