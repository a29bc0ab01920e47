#include "books/LookupBalances.h"

#include "platform/basic/ListOrder.h"
#include "platform/db/Database.h"
#include "platform/db/FileReadAhead.h"
#include "platform/db/Recordset.h"

namespace qv::books {

namespace {

using qv::db::Value;

QString q(const Value& value) { return QString::fromStdString(value.toString()); }

}  // namespace

std::optional<qv::basic::Money> LookupFigure(const Value& sum) {
  if (sum.isNull()) return std::nullopt;
  return sum.toMoney();
}

QStringList LookupEntities(qv::db::Database& books) {
  QStringList entities{AllEntities};
  auto rs = books.openRecordset("Select * from Entities Order By Entity");
  for (; !rs->EOF(); rs->MoveNext()) entities << q(rs->field("Entity"));
  qv::basic::sortForLists(entities, 1);
  return entities;
}

LookupBalanceSheet LookupBalanceSheetRows(qv::db::Database& books, const QString& entity) {
  // The balance-sheet part of the statement base (the rows Sum4DBorCRT takes from Sum3DBorCRT;
  // its other part, the period's income and expense, has no row here), read once for both
  // grids: each part is a full pass over the postings. Typed by the chart itself: the
  // statements' copy of the chart (Accounts2) is refreshed only by the report screen, and a
  // company that has not opened it yet would show no balance at all.
  //
  // Those rows are taken as Sum1DBorCRT and Sum2DBorCRT make them, from the date window's own
  // base (DetailDBorCRT and RecordDBorCRT), but with only the sums the window shows: the
  // statement's debit and credit columns cost two more sums of every posting.
  const std::string sums =
      "Sum(Adjustment) + Sum(AmountAdjustment) AS AccountBalance, Sum(UnitAdjustment) AS "
      "SumofUnitAdjustment, Sum(WeightAdjustment) AS SumofWeightAdjustment";
  const std::string base =
      "SELECT Entity, Account, Enterprise, [Group], " + sums +
      " FROM DetailDBorCRT GROUP BY Entity, Account, Enterprise, [Group] UNION ALL SELECT "
      "Entity, Account, Enterprise, [Group], " +
      sums + " FROM RecordDBorCRT GROUP BY Entity, Account, Enterprise, [Group]";
  const std::string statementType = "Trim(A2.Type)";
  const std::string balanceSheet =
      "SELECT B.Entity, B.Account, B.Enterprise, B.[Group], A2.Type, Sum(B.AccountBalance) AS "
      "AccountBalance, Sum(B.SumofUnitAdjustment) AS SumofUnitAdjustment, "
      "Sum(B.SumofWeightAdjustment) AS SumofWeightAdjustment FROM (" +
      base +
      ") AS B LEFT JOIN Accounts2 AS A2 ON (B.Entity = A2.Entity AND B.Account = A2.Account) "
      "WHERE IIf(" +
      statementType + " = 'Expense', 1, IIf(" + statementType +
      " = 'Income', 2, 3)) > 2 GROUP BY B.Entity, B.Account, B.Enterprise, B.[Group], A2.Type, "
      "A2.Indicator, A2.Class, A2.TaxSchedule, A2.TaxLine";
  const std::string type = "Trim(IIf(IsNull(A.Type), S.Type, A.Type))";
  std::string sql =
      "SELECT S.Entity, S.Account, S.Enterprise, S.[Group], S.SumofUnitAdjustment, "
      "S.SumofWeightAdjustment, S.AccountBalance, IIf(" +
      type + " = 'Asset', 1, 0) AS IsAsset FROM (" + balanceSheet +
      ") AS S LEFT JOIN Accounts AS A ON (S.Entity = A.Entity AND S.Account = A.Account) WHERE (" +
      type + " = 'Asset' Or " + type + " = 'Liability')";
  std::vector<Value> params;
  if (!entity.isEmpty() && entity != AllEntities) {
    // Entities are told apart by their exact spelling ("Farm" and "farm" are two).
    sql += " AND StrComp(S.Entity, ?, 0) = 0";
    params.emplace_back(entity.toStdString());
  }
  sql += " ORDER BY S.Entity, S.Account, S.Enterprise, S.[Group]";
  LookupBalanceSheet sheet;
  // Both tables' statement indexes read whole: the file read ahead into the system's cache.
  const qv::db::FileReadAhead read(books);
  auto rs = books.openRecordset(sql, params);
  for (; !rs->EOF(); rs->MoveNext()) {
    (rs->field("IsAsset").toBool() ? sheet.Assets : sheet.Liabilities)
        .push_back({q(rs->field("Entity")), q(rs->field("Account")), q(rs->field("Enterprise")),
                    q(rs->field("Group")), LookupFigure(rs->field("SumofUnitAdjustment")),
                    LookupFigure(rs->field("SumofWeightAdjustment")),
                    LookupFigure(rs->field("AccountBalance"))});
  }
  return sheet;
}

std::vector<LookupRow> LookupRows(qv::db::Database& books, LookupKind kind, const QString& entity) {
  LookupBalanceSheet sheet = LookupBalanceSheetRows(books, entity);
  return std::move(kind == LookupKind::Asset ? sheet.Assets : sheet.Liabilities);
}

}  // namespace qv::books
