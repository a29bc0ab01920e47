/*
 * Walks the state and local tax tables named by a company's employees and adds the liability
 * groups the books lack. Table names come from the payroll database, each name's group from the
 * tax database, and only the books are written to. Names without a Descriptions row are collected
 * for missingTablesMessage and do not stop the run.
 */
#include "payroll/setup/TaxLiabilityGroups.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::payroll {

using qv::db::Database;

TaxLiabilityGroups::Result TaxLiabilityGroups::AddTaxLiabilityGroups(const QString& booksDbPath,
                                                                     const QString& payrollDbPath,
                                                                     const QString& taxDbPath) {
  auto books = Database::open(booksDbPath.toStdString());
  auto payroll = Database::open(payrollDbPath.toStdString());
  auto tax = Database::open(taxDbPath.toStdString());
  Result result;
  qv::db::TransactionGuard tx(*books);
  for (const char* field : {"StateTaxTable", "Local1TaxTable", "Local2TaxTable"}) {
    // A column name cannot be a bound parameter, so it is joined into the SQL; it comes only from
    // the fixed list above.
    const std::string f = field;
    auto names =
        payroll->openRecordset("Select Distinct " + f + " from Employees where " + f + " <> ' '");
    for (; !names->EOF(); names->MoveNext()) {
      const qv::db::Value name = names->field(f);
      if (name.isNull()) continue;
      auto description =
          tax->openRecordset("Select * from Descriptions where TableName = ?", {name});
      if (description->EOF()) {
        const QString missing = QString::fromStdString(name.toString());
        // The same table can turn up under more than one of the three fields but is reported once.
        if (!result.missingTables.contains(missing)) result.missingTables << missing;
        continue;
      }
      const qv::db::Value group = description->field("TaxGroup");
      // A table whose group is null or a single blank has no liability group to add.
      if (group.isNull() || group.toString() == " ") continue;
      const std::vector<qv::db::Value> key = {description->field("TaxEntity"),
                                              description->field("TaxAccount"), group};
      // Looked up anew for each name, since several tables can share one group: the row inserted
      // for the first is found for the second, so it is neither doubled nor counted twice in
      // added.
      auto existing = books->openRecordset(
          "Select * from [Group] where Entity = ? and Account = ? and [Group] = ?", key);
      if (!existing->EOF()) continue;
      books->execute("Insert Into [Group] (Entity, Account, [Group], Unit) Values (?, ?, ?, ' ')",
                     key);
      ++result.added;
    }
  }
  tx.commit();
  return result;
}

QString TaxLiabilityGroups::missingTablesMessage(const QStringList& tables) {
  return QStringLiteral(
             "These tax tables are used by employees but are no longer in the tax tables, so "
             "no liability group was added for them: ") +
         tables.join(QStringLiteral(", ")) +
         QStringLiteral(".  Choose another table for these employees in Employee Setup.");
}

}  // namespace qv::payroll
