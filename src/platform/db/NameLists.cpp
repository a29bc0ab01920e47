/*
 * Collects one field from the current row onward, then sorts the texts; the recordset is left at
 * its end, not rewound.
 */
#include "platform/db/NameLists.h"

#include "platform/basic/ListOrder.h"
#include "platform/db/Recordset.h"

namespace qv::db {

QStringList namesForList(Recordset& rows, const char* field) {
  QStringList names;
  for (; !rows.EOF(); rows.MoveNext()) {
    const Value v = rows.field(field);
    names << (v.isNull() ? QString() : QString::fromStdString(v.toString()));
  }
  qv::basic::sortForLists(names);
  return names;
}

// `rows` must not be null; the caller keeps ownership.
QStringList namesForList(const std::unique_ptr<Recordset>& rows, const char* field) {
  return namesForList(*rows, field);
}

}  // namespace qv::db
