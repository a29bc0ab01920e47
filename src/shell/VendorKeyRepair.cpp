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

void VendorKeyRepair::run(qv::db::Database& books, QStringList* repairs) {
  // Every repair or none.
  qv::db::TransactionGuard guard(books);
  auto note = [&](const QString& line) {
    if (repairs) *repairs << line;
  };
  std::vector<Vendor> rows;
  {
    auto rs = books.openRecordset("Select rowid as r, VName, vType, vIndex from VendorDescription");
    for (; !rs->EOF(); rs->MoveNext())
      rows.push_back(
          {rs->field("r").toInt(), rs->field("VName"), rs->field("vType"), rs->field("vIndex")});
  }
  std::vector<long long> deleted;
  std::vector<Vendor*> kept;
  for (Vendor& v : rows) {
    if (const QString why = unusableName(v.name); !why.isEmpty()) {
      note(QStringLiteral("Vendor ") + (nullOrEmpty(v.name) ? QString() : text(v.name) + ' ') +
           QStringLiteral("(key ") + heldKey(v) + QStringLiteral(") ") + why +
           QStringLiteral(" deleted"));
      deleted.push_back(v.rowid);
      continue;
    }
    if (nullOrEmpty(v.type)) {
      v.type = Value(" ");
      v.typeFilled = true;
    }
    kept.push_back(&v);
  }

  // A key belongs first to the row that holds it exactly, then to one that holds it in other
  // letter case; a row that holds it as a stale value of another name costs no vendor its row.
  std::map<QString, const Vendor*> owner;  // the key as the database compares it
  for (bool exact : {true, false})
    for (const Vendor* v : kept) {
      const QString key = keyOfRow(*v), held = text(v->index);
      if (exact ? held == key : QString::compare(held, key, Qt::CaseInsensitive) == 0)
        owner.emplace(key.toLower(), v);
    }
  struct Change {
    const Vendor* row;
    QString key;
  };
  std::vector<Change> changes;
  for (const Vendor* v : kept) {
    const QString key = keyOfRow(*v);
    if (text(v->index) == key) {
      if (v->typeFilled) changes.push_back({v, key});
      continue;
    }
    auto [it, added] = owner.emplace(key.toLower(), v);
    if (!added && it->second != v) {
      note(QStringLiteral("Vendor ") + text(v->name) + QStringLiteral(" (key ") + heldKey(*v) +
           QStringLiteral(") deleted: the key ") + key +
           QStringLiteral(" belongs to another vendor"));
      deleted.push_back(v->rowid);
      continue;
    }
    changes.push_back({v, key});
  }

  // The deletions first, so that no key is written while a row about to go still holds it.
  for (long long rowid : deleted)
    books.execute("Delete * from VendorDescription where rowid = ?", {Value(rowid)});
  for (const Change& c : changes) {
    if (text(c.row->index) != c.key)
      note(QStringLiteral("Vendor ") + text(c.row->name) + QStringLiteral(" (key ") +
           heldKey(*c.row) + QStringLiteral(") given the key ") + c.key);
    else
      note(QStringLiteral("Vendor ") + text(c.row->name) +
           QStringLiteral(": its empty name extension made one blank"));
    books.execute("Update VendorDescription Set vType = ?, vIndex = ? where rowid = ?",
                  {c.row->type, Value(c.key.toStdString()), Value(c.row->rowid)});
  }
  guard.commit();
}

void VendorKeyRepair::run(const QString& booksPath) {
  auto books = qv::db::Database::open(booksPath.toStdString());
  run(*books);
}

}  // namespace qv::shell
