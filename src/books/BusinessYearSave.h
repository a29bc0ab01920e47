#pragma once

namespace qv::basic {
struct Date;
}
namespace qv::db {
class Database;
}

namespace qv::books {

// Stores the business year's first and last day in the settings' BusinessYear row (3021 when
// the table has no row).
void SaveBusinessYear(qv::db::Database& settings, const qv::basic::Date& first,
                      const qv::basic::Date& last);

}  // namespace qv::books
