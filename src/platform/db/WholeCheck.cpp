#include "platform/db/WholeCheck.h"

#include <sqlite3.h>

namespace qv::db {

std::vector<std::string> wholeCheckStatements(bool compareIndexes) {
  return {compareIndexes ? "PRAGMA integrity_check" : "PRAGMA quick_check",
          "PRAGMA quick_check(sqlite_master)"};
}

std::string wholeFileDamage(sqlite3* db, bool compareIndexes) {
  for (const std::string& sql : wholeCheckStatements(compareIndexes)) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    std::string damage;
    if (rc == SQLITE_OK) {
      while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const std::string line = text ? text : "";
        // The first line that is no "ok", without the schema's name the engine puts first.
        if (damage.empty() && line != "ok") {
          damage = line;
          const std::string schema = "*** in database main ***\n";
          if (damage.rfind(schema, 0) == 0) damage.erase(0, schema.size());
        }
      }
    }
    if (rc != SQLITE_DONE && damage.empty()) damage = sqlite3_errmsg(db);
    sqlite3_finalize(s);
    if (!damage.empty()) return damage;
  }
  return {};
}

}  // namespace qv::db
