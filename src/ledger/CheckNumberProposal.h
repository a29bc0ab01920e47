#pragma once

#include <memory>

namespace qv::db {
class Database;
}

namespace qv::ledger {

// Where the books stood at a moment: the engine's count of the changes to the file, by this
// connection or by any other program, and the connection it was read on. The count moves with
// every commit of this connection and with every commit of another seen when this connection
// next begins to read, so a mark read before the reads it goes with is never newer than they are.
// A mark of another connection, or of one closed since, tells nothing: the books count as
// changed.
struct BooksMark {
  std::weak_ptr<const qv::db::Database> Connection;
  unsigned Version = 0;
};

// A check number the program proposed (CheckRun::proposal); the save takes it again
// (CheckRun::take).
struct CheckNumberProposal {
  long Number = 0;
};

}  // namespace qv::ledger
