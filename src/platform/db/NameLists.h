#pragma once

#include <QStringList>
#include <memory>

namespace qv::db {

class Recordset;

// The texts of one field of every row left in `rows`, in the order a person reads names
// (qv::basic::sortForLists): what a pick list of names shows, whatever order its query gives
// the rows in. A Null field gives an empty text.
QStringList namesForList(Recordset& rows, const char* field);
QStringList namesForList(const std::unique_ptr<Recordset>& rows, const char* field);

}  // namespace qv::db
