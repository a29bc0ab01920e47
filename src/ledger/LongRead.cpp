#include "ledger/LongRead.h"

#include <sqlite3.h>

#include <string>

#include "platform/db/Database.h"
#include "platform/db/FileReadAhead.h"

namespace qv::ledger {

namespace {

std::optional<long long> pragmaValue(sqlite3* db, const char* name) {
  sqlite3_stmt* s = nullptr;
  std::optional<long long> value;
  if (sqlite3_prepare_v2(db, (std::string("PRAGMA ") + name).c_str(), -1, &s, nullptr) ==
          SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW)
    value = sqlite3_column_int64(s, 0);
  sqlite3_finalize(s);
  return value;
}

void setPragma(sqlite3* db, const char* name, long long value) {
  sqlite3_exec(db, (std::string("PRAGMA ") + name + " = " + std::to_string(value)).c_str(), nullptr,
               nullptr, nullptr);
}

}  // namespace

LongRead::LongRead(qv::db::Database& books, long long cacheKiB) : db_(books.handle()) {
  if (cacheKiB > 0) {
    usualCache_ = pragmaValue(db_, "cache_size");
    if (usualCache_) setPragma(db_, "cache_size", -cacheKiB);  // negative: KiB, not pages
  }
  ahead_ = std::make_unique<qv::db::FileReadAhead>(books);
}

LongRead::~LongRead() {
  ahead_.reset();
  if (usualCache_) setPragma(db_, "cache_size", *usualCache_);
}

}  // namespace qv::ledger
