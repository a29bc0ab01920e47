/*
 * Overwrites the two dates of the first BusinessYear row as ISO text; with no row, MoveFirst fails
 * before Edit is reached, so nothing is changed.
 */
#include "books/BusinessYearSave.h"

#include "platform/basic/Date.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::books {

void SaveBusinessYear(qv::db::Database& settings, const qv::basic::Date& first,
                      const qv::basic::Date& last) {
  auto year = settings.openRecordset("BusinessYear");
  year->MoveFirst();
  year->Edit();
  year->setField("BeginDate", qv::db::Value(first.isoText()));
  year->setField("EndDate", qv::db::Value(last.isoText()));
  year->Update();
}

}  // namespace qv::books
