#include "ledger/LongRead.h"

#include "platform/db/Database.h"
#include "platform/db/FileReadAhead.h"

namespace qv::ledger {

LongRead::LongRead(qv::db::Database& books)
    : ahead_(std::make_unique<qv::db::FileReadAhead>(books)) {}

LongRead::~LongRead() = default;

}  // namespace qv::ledger
