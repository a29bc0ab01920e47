#include "invoicing/ItemFile.h"

#include "invoicing/DocumentStore.h"
#include "platform/basic/Format.h"
#include "platform/basic/Invisible.h"
#include "platform/basic/ListOrder.h"
#include "platform/db/Database.h"
#include "platform/db/JetSql.h"
#include "platform/db/Recordset.h"

namespace qv::invoicing {

using qv::db::Value;

namespace {

QString textOf(const Value& v) { return QString::fromStdString(v.toString()); }
Value text(const QString& s) { return Value(s.toStdString()); }

Item itemOf(const qv::db::Recordset& rs) {
  return {textOf(rs.field("Description")), textOf(rs.field("Units")), rs.field("PerUnit").toMoney(),
          textOf(rs.field("Taxable"))};
}

}  // namespace

ItemFile::ItemFile(std::shared_ptr<qv::db::Database> db) : db_(std::move(db)) {}

std::vector<Item> ItemFile::list(const QString& prefix) const {
  // The beginning typed meets the descriptions in the form they are kept in (a pasted "e" and
  // combining acute finds "é"); a blank typed last stays, as it ends a word.
  QString begins = cleanedDescription(prefix);
  if (!begins.isEmpty() && qv::basic::readsBlank(prefix.back().unicode()))
    begins += QLatin1Char(' ');
  std::unique_ptr<qv::db::Recordset> rs;
  if (begins.isEmpty())
    rs = db_->openRecordset("Select * From Inventory");
  else
    rs = db_->openRecordset("Select * From Inventory Where Description Like ?",
                            {text(likePrefixPattern(begins))});
  std::vector<Item> items;
  for (; !rs->EOF(); rs->MoveNext()) items.push_back(itemOf(*rs));
  // Picked from as names are read, whatever order they were added in.
  qv::basic::sortForLists(items, [](const Item& i) { return i.description; });
  return items;
}

std::unique_ptr<qv::db::Recordset> ItemFile::rowOf(const QString& description) const {
  auto rs =
      db_->openRecordset("Select * From Inventory Where Description = ?", {text(description)});
  if (!rs->EOF()) return rs;
  // A description stored before the names rule wrote accents composed ("e" and a combining
  // acute for "é") is the same item: found by its description tidied, and kept tidied when it is
  // saved.
  const std::string tidied = cleanedDescription(description).toStdString();
  for (rs = db_->openRecordset("Select * From Inventory"); !rs->EOF(); rs->MoveNext()) {
    const QString stored = textOf(rs->field("Description"));
    if (qv::db::jetTextEquals(cleanedDescription(stored).toStdString(), tidied)) break;
  }
  return rs;
}

std::optional<Item> ItemFile::find(const QString& description) const {
  auto rs = rowOf(description);
  if (rs->EOF()) return std::nullopt;
  return itemOf(*rs);
}

void ItemFile::save(const Item& item) {
  qv::db::TransactionGuard guard(*db_);
  auto rs = rowOf(item.description);
  if (rs->EOF())
    rs->AddNew();
  else
    rs->Edit();
  rs->setField("Description", text(item.description));
  rs->setField("Units", text(item.units));
  rs->setField("PerUnit", Value(item.perUnit));
  rs->setField("Taxable", text(item.taxable));
  rs->Update();
  guard.commit();
}

bool ItemFile::remove(const QString& description) {
  auto rs = rowOf(description);
  if (rs->EOF()) return false;
  rs->Delete();
  return true;
}

QString ItemFile::cleanedDescription(const QString& typed) { return qv::basic::tidyName(typed); }

QString ItemFile::listLine(const Item& item) {
  return item.description + QStringLiteral("   -   Price = ") +
         QString::fromStdString(qv::basic::Format(item.perUnit, "0.00")) + QStringLiteral(" Per ") +
         item.units +
         (item.taxable == QLatin1String("No") ? QStringLiteral("   - Not Taxable")
                                              : QStringLiteral("   - Taxable"));
}

}  // namespace qv::invoicing
