/*
 * Keeps the tracking codes in the Tracking table: lists them, adds typed ones, switches them on or
 * off and deletes them. Typed text is cleaned before add compares or stores it, and add reads the
 * whole list through all to find a code that reads the same.
 */
#include "invoicing/TrackingCodes.h"

#include <algorithm>

#include "platform/basic/ListOrder.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/JetSql.h"
#include "platform/db/Recordset.h"
#include "shell/Module1.h"

namespace qv::invoicing {

using qv::db::Value;

namespace {
Value text(const QString& s) { return Value(s.toStdString()); }
}  // namespace

TrackingCodes::TrackingCodes(std::shared_ptr<qv::db::Database> db) : db_(std::move(db)) {}

// The query's order is the database's; the second sort puts the codes in the order lists use.
// Being stable, it leaves codes that compare equal as the query gave them.
std::vector<TrackingCode> TrackingCodes::all() const {
  std::vector<TrackingCode> codes;
  auto rs = db_->openRecordset("Select * From Tracking Order By Tracking");
  for (; !rs->EOF(); rs->MoveNext())
    codes.push_back(
        {QString::fromStdString(rs->field("Tracking").toString()), rs->field("Active").toBool()});
  std::stable_sort(codes.begin(), codes.end(), [](const TrackingCode& a, const TrackingCode& b) {
    return qv::basic::listsBefore(a.code, b.code);
  });
  return codes;
}

QStringList TrackingCodes::active() const {
  QStringList codes;
  auto rs = db_->openRecordset("Select * From Tracking Where Active = True Order By Tracking");
  for (; !rs->EOF(); rs->MoveNext())
    codes << QString::fromStdString(rs->field("Tracking").toString());
  std::stable_sort(codes.begin(), codes.end(), qv::basic::listsBefore);
  return codes;
}

QString TrackingCodes::cleanedCode(const QString& typed) { return qv::shell::CleanNameText(typed); }

bool TrackingCodes::sameCode(const QString& a, const QString& b) {
  return qv::db::jetTextEquals(cleanedCode(a).toStdString(), cleanedCode(b).toStdString());
}

// The blank test comes before any database work. Reading the list sits inside the try as well, so
// a DbError there is answered with Failed instead of reaching the caller.
TrackingCodes::AddResult TrackingCodes::add(const QString& typed) {
  const QString code = cleanedCode(typed);
  if (code == QLatin1String(" ")) return AddResult::Nothing;
  try {
    // A code kept before codes were tidied ("e" and a combining acute for "é") is no other code;
    // the table's key finds the rest.
    for (const TrackingCode& kept : all())
      if (sameCode(kept.code, code)) return AddResult::Duplicate;
    db_->execute("Insert Into Tracking (Tracking, Active) Values (?, True)", {text(code)});
  } catch (const qv::db::DbError& e) {
    return e.number() == qv::db::err::DuplicateKey ? AddResult::Duplicate : AddResult::Failed;
  }
  return AddResult::Added;
}

// The code is matched as given, without cleaning, so pass it as all or active returned it. The
// same goes for remove.
void TrackingCodes::setActive(const QString& code, bool active) {
  db_->execute("Update Tracking Set Active = ? Where Tracking = ?", {Value(active), text(code)});
}

void TrackingCodes::remove(const QString& code) {
  db_->execute("Delete * From Tracking Where Tracking = ?", {text(code)});
}

}  // namespace qv::invoicing
