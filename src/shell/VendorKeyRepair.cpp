#include "shell/VendorKeyRepair.h"

#include <memory>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

namespace qv::shell {

namespace {

using qv::db::Recordset;
using qv::db::Value;

constexpr const char* kTable = "VendorDescription";

bool usableName(const Value& name) {
  if (name.isNull()) return false;
  const std::string text = name.toString();
  return !text.empty() && text != " " && text.find('\'') == std::string::npos;
}

bool nullOrEmpty(const Value& v) { return v.isNull() || v.toString().empty(); }

void rereadBoth(Recordset& work, Recordset& look) {
  work.Requery();
  look.Requery();
  if (!work.EOF()) work.MoveFirst();
}

// Fills an empty field with one blank, saved at once. The key field may carry a unique index:
// a blank another row already holds is left for the key pass, which gives the row its key.
void fillBlank(Recordset& work, const char* field) {
  if (!nullOrEmpty(work.field(field))) return;
  work.Edit();
  work.setField(field, Value(" "));
  try {
    work.Update();
  } catch (const qv::db::DbError& e) {
    work.CancelUpdate();
    if (e.number() != qv::db::err::DuplicateKey) throw;
  }
}

void cleanUpPass(Recordset& work, Recordset& look) {
  rereadBoth(work, look);
  while (!work.EOF()) {
    if (!usableName(work.field("VName"))) {
      work.Delete();
      rereadBoth(work, look);
      continue;
    }
    fillBlank(work, "vType");
    fillBlank(work, "vIndex");
    work.MoveNext();
  }
}

QString keyOfRow(const Recordset& rs) {
  return VendorKeyRepair::keyOf(QString::fromStdString(rs.field("VName").toString()),
                                QString::fromStdString(rs.field("vType").toString()));
}

// Looks for another vendor of the same key: a row other than the working view's current one
// that holds the key and whose own name and extension give that key. A row that merely holds
// the key as a stale value is some other vendor; it gets its own key when the walk reaches it,
// so it must not cost this row its life. The key is a bound value, so quotes in a name cannot
// change the search. Both views walk the same table in the same order, so a row is known by
// its position.
bool sameVendorHolds(Recordset& work, Recordset& look, const QString& key) {
  look.Requery();  // see the keys stored since the views were last read
  const long self = work.AbsolutePosition();
  const std::vector<Value> params{Value(key.toStdString())};
  for (look.FindFirst("vIndex = ?", params); !look.NoMatch(); look.FindNext("vIndex = ?", params)) {
    if (look.AbsolutePosition() == self) continue;
    if (QString::compare(keyOfRow(look), key, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

void keyPass(Recordset& work, Recordset& look) {
  rereadBoth(work, look);
  while (!work.EOF()) {
    const QString key = keyOfRow(work);
    const std::string keyText = key.toStdString();
    const Value index = work.field("vIndex");
    if (!index.isNull() && index.toString() == keyText) {
      work.MoveNext();
      continue;
    }
    if (sameVendorHolds(work, look, key)) {
      work.Delete();
      rereadBoth(work, look);
      continue;
    }
    work.Edit();
    work.setField("vIndex", Value(keyText));
    work.Update();
    work.MoveNext();
  }
}

}  // namespace

QString VendorKeyRepair::keyOf(const QString& vName, const QString& vType) {
  if (vType == QStringLiteral(" ")) return vName;
  return vName + QLatin1Char('@') + vType;
}

void VendorKeyRepair::run(qv::db::Database& books) {
  auto work = books.openRecordset(kTable);
  auto look = books.openRecordset(kTable);
  cleanUpPass(*work, *look);
  keyPass(*work, *look);
}

void VendorKeyRepair::run(const QString& booksPath) {
  auto books = qv::db::Database::open(booksPath.toStdString());
  run(*books);
}

}  // namespace qv::shell
