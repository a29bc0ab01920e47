#include "shell/VendorKeyRepair.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

namespace qv::shell {

namespace {

using qv::db::Value;

struct Vendor {
  long long rowid = 0;
  Value name, type, index;
  bool typeFilled = false;
};

QString text(const Value& v) {
  return v.isNull() ? QString() : QString::fromStdString(v.toString());
}
bool nullOrEmpty(const Value& v) { return v.isNull() || v.toString().empty(); }

// Why a row's name makes it no vendor; empty when the name is usable.
QString unusableName(const Value& name) {
  if (nullOrEmpty(name) || name.toString() == " ") return QStringLiteral("without a name");
  if (name.toString().find('\'') != std::string::npos)
    return QStringLiteral("with an apostrophe in its name");
  return {};
}

QString keyOfRow(const Vendor& v) { return VendorKeyRepair::keyOf(text(v.name), text(v.type)); }

// The key a row holds, as the user reads it.
QString heldKey(const Vendor& v) {
  const QString held = text(v.index);
  return held.trimmed().isEmpty() ? QStringLiteral("(none)") : held;
}

}  // namespace

QString VendorKeyRepair::keyOf(const QString& vName, const QString& vType) {
  if (vType == QStringLiteral(" ")) return vName;
  return vName + QLatin1Char('@') + vType;
}

namespace {

// What the repair would do to the vendor rows as they are now: read only.
struct Plan {
  struct Change {
    std::size_t row;
    QString key;
  };
  std::vector<Vendor> rows;
  std::vector<long long> deleted;
  std::vector<Change> changes;
  QStringList notes;
  bool empty() const { return deleted.empty() && changes.empty(); }
};

Plan planOf(qv::db::Database& books) {
  Plan plan;
  auto note = [&](const QString& line) { plan.notes << line; };
  {
    auto rs = books.openRecordset("Select rowid as r, VName, vType, vIndex from VendorDescription");
    for (; !rs->EOF(); rs->MoveNext())
      plan.rows.push_back(
          {rs->field("r").toInt(), rs->field("VName"), rs->field("vType"), rs->field("vIndex")});
  }
  std::vector<std::size_t> kept;
  for (std::size_t i = 0; i < plan.rows.size(); ++i) {
    Vendor& v = plan.rows[i];
    if (const QString why = unusableName(v.name); !why.isEmpty()) {
      note(QStringLiteral("Vendor ") + (nullOrEmpty(v.name) ? QString() : text(v.name) + ' ') +
           QStringLiteral("(key ") + heldKey(v) + QStringLiteral(") ") + why +
           QStringLiteral(" deleted"));
      plan.deleted.push_back(v.rowid);
      continue;
    }
    if (nullOrEmpty(v.type)) {
      v.type = Value(" ");
      v.typeFilled = true;
    }
    kept.push_back(i);
  }

  // A key belongs first to the row that holds it exactly, then to one that holds it in other
  // letter case; a row that holds it as a stale value of another name costs no vendor its row.
  std::map<QString, std::size_t> owner;  // the key as the database compares it
  for (bool exact : {true, false})
    for (std::size_t i : kept) {
      const Vendor& v = plan.rows[i];
      const QString key = keyOfRow(v), held = text(v.index);
      if (exact ? held == key : QString::compare(held, key, Qt::CaseInsensitive) == 0)
        owner.emplace(key.toLower(), i);
    }
  for (std::size_t i : kept) {
    const Vendor& v = plan.rows[i];
    const QString key = keyOfRow(v);
    if (text(v.index) == key) {
      if (v.typeFilled) plan.changes.push_back({i, key});
      continue;
    }
    auto [it, added] = owner.emplace(key.toLower(), i);
    if (!added && it->second != i) {
      note(QStringLiteral("Vendor ") + text(v.name) + QStringLiteral(" (key ") + heldKey(v) +
           QStringLiteral(") deleted: the key ") + key +
           QStringLiteral(" belongs to another vendor"));
      plan.deleted.push_back(v.rowid);
      continue;
    }
    plan.changes.push_back({i, key});
  }
  for (const Plan::Change& c : plan.changes) {
    const Vendor& v = plan.rows[c.row];
    if (text(v.index) != c.key)
      note(QStringLiteral("Vendor ") + text(v.name) + QStringLiteral(" (key ") + heldKey(v) +
           QStringLiteral(") given the key ") + c.key);
    else
      note(QStringLiteral("Vendor ") + text(v.name) +
           QStringLiteral(": its empty name extension made one blank"));
  }
  return plan;
}

}  // namespace

bool VendorKeyRepair::needed(qv::db::Database& books) { return !planOf(books).empty(); }

void VendorKeyRepair::run(qv::db::Database& books, QStringList* repairs) {
  // Every repair or none.
  qv::db::TransactionGuard guard(books);
  const Plan plan = planOf(books);
  if (repairs) *repairs << plan.notes;
  // The deletions first, so that no key is written while a row about to go still holds it.
  for (long long rowid : plan.deleted)
    books.execute("Delete * from VendorDescription where rowid = ?", {Value(rowid)});
  for (const Plan::Change& c : plan.changes) {
    const Vendor& v = plan.rows[c.row];
    books.execute("Update VendorDescription Set vType = ?, vIndex = ? where rowid = ?",
                  {v.type, Value(c.key.toStdString()), Value(v.rowid)});
  }
  guard.commit();
}

void VendorKeyRepair::run(const QString& booksPath) {
  auto books = qv::db::Database::open(booksPath.toStdString());
  run(*books);
}

}  // namespace qv::shell
