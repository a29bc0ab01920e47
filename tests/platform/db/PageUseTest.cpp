// The count of every page of a file: on files of every layout the engine makes (overflow pages
// in tables and indexes, free pages, pages of 512 bytes and of 64 KiB, bytes kept back at the
// end of each page, a file that vacuums itself with its pointer-map pages), a whole file is
// counted whole, as the engine's check of the whole file finds it; a page used twice (a free
// page that is also a tree's, a tree's page that is also another tree's) or never used is
// found, as that check finds it, where no check of a table does (in a file that keeps no
// pointer map).

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/PageUse.h"
#include "support/DamagedBooks.h"
#include "support/TempDir.h"

namespace qv::db {
namespace {

std::string firstLine(const std::string& path, const std::string& sql, int* rc = nullptr) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  registerPageUse(db);
  sqlite3_stmt* s = nullptr;
  std::string line;
  int stepped = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
  if (stepped == SQLITE_OK) stepped = sqlite3_step(s);
  if (stepped == SQLITE_ROW)
    line = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  else
    line = std::string("error: ") + sqlite3_errmsg(db);
  if (rc) *rc = stepped;
  sqlite3_finalize(s);
  sqlite3_close(db);
  return line;
}

std::string counted(const std::string& path) { return firstLine(path, pageUseStatement()); }

// The engine's whole check, its first line without the schema's name.
std::string engines(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  std::vector<std::string> lines;
  sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW)
    lines.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  sqlite3_finalize(s);
  sqlite3_close(db);
  std::string first = lines.empty() ? std::string() : lines.front();
  const std::string schema = "*** in database main ***\n";
  if (first.rfind(schema, 0) == 0) first.erase(0, schema.size());
  return first.substr(0, first.find('\n'));
}

void exec(sqlite3* db, const std::string& sql) {
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db) << "\n"
      << sql;
}

struct Layout {
  const char* what;
  int pageSize;
  int reserved;     // bytes kept back at the end of each page
  bool autoVacuum;  // pointer-map pages
};

// A file of the layout: two tables (one with values of many pages, one with an index on long
// texts, whose cells overflow too) and free pages (a file that vacuums itself keeps them until
// asked to give them up).
std::string made(const qv::test::TempDir& dir, const Layout& layout) {
  const std::string path = (dir.path() / (std::string(layout.what) + ".db")).string();
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  int reserve = layout.reserved;
  if (reserve > 0) sqlite3_file_control(db, "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve);
  exec(db, "PRAGMA page_size = " + std::to_string(layout.pageSize));
  exec(db, std::string("PRAGMA auto_vacuum = ") + (layout.autoVacuum ? "INCREMENTAL" : "NONE"));
  exec(db,
       "BEGIN;"
       "CREATE VIEW First AS SELECT 1;"
       "CREATE TABLE Notes (Id INTEGER PRIMARY KEY, Body BLOB);"
       "CREATE TABLE Lines (Name TEXT, Amount DOUBLE);"
       "CREATE INDEX Lines_Name ON Lines (Name);"
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
       "INSERT INTO Notes (Body) SELECT randomblob(100 + i * 97 % 9000) FROM n;"
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
       "INSERT INTO Lines SELECT printf('%.*c%d', 20 + i % 1500, 'x', i), i * 0.25 FROM n;"
       "DELETE FROM Notes WHERE Id % 3 = 0;"
       "CREATE TABLE Scratch (x);"
       "INSERT INTO Scratch SELECT randomblob(70000) FROM Notes LIMIT 20;"
       "DROP TABLE Scratch;"
       "COMMIT;");
  sqlite3_close(db);
  return path;
}

const Layout kLayouts[] = {
    {"pages of 4 KiB", 4096, 0, false},
    {"pages of 512 bytes", 512, 0, false},
    {"pages of 64 KiB", 65536, 0, false},
    {"bytes kept back on each page", 4096, 40, false},
    {"a file that vacuums itself", 1024, 0, true},
};

TEST(PageUse, AWholeFileOfEveryLayoutIsCountedWholeAsTheEngineFindsIt) {
  qv::test::TempDir dir;
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.what);
    const std::string path = made(dir, layout);
    ASSERT_EQ(engines(path), "ok");
    EXPECT_EQ(counted(path), "ok");
  }
}

// Each fault made on each layout: the count finds it, and the engine's whole check does too;
// the engine's check of each table alone and of the schema finds none of them.
TEST(PageUse, APageUsedTwiceOrNeverIsFoundWhereNoCheckOfATableFindsIt) {
  struct Fault {
    const char* what;
    std::function<void(const std::string& path, int pageSize)> make;
    std::string said;  // how the count words it: its beginning
  };
  const Fault faults[] = {
      {"a page added to the file and used by nothing",
       [](const std::string& path, int pageSize) {
         const std::uint32_t pages = qv::test::fileWord(path, 28);
         std::ofstream(path, std::ios::binary | std::ios::app)
             << std::string(static_cast<std::size_t>(pageSize), '\0');
         qv::test::setFileWord(path, 28, pages + 1);
       },
       "Page "},
      {"a free page that is also a leaf of a table",
       [](const std::string& path, int pageSize) {
         const std::uint32_t trunk = qv::test::fileWord(path, 32);
         ASSERT_GT(trunk, 1u);
         const auto leaf = static_cast<std::uint32_t>(qv::test::treePageOf(path, "Lines", "leaf"));
         ASSERT_GT(leaf, 1u);
         const std::int64_t at = std::int64_t{trunk - 1} * pageSize;
         // The trunk's first leaf made the table's; a trunk with none given it as one more.
         if (qv::test::fileWord(path, at + 4) == 0) {
           qv::test::setFileWord(path, at + 4, 1);
           qv::test::setFileWord(path, 36, qv::test::fileWord(path, 36) + 1);
         }
         qv::test::setFileWord(path, at + 8, leaf);
       },
       "Main freelist: 2nd reference to page "},
      {"an index's last child that is a leaf of a table",
       [](const std::string& path, int pageSize) {
         const auto inner =
             static_cast<std::uint32_t>(qv::test::treePageOf(path, "Lines_Name", "internal"));
         ASSERT_GT(inner, 1u);
         const auto leaf = static_cast<std::uint32_t>(qv::test::treePageOf(path, "Notes", "leaf"));
         ASSERT_GT(leaf, 1u);
         // The page the index gives up is used by nothing; the table's leaf by two trees.
         qv::test::setFileWord(path, std::int64_t{inner - 1} * pageSize + 8, leaf);
       },
       ""},
  };
  qv::test::TempDir dir;
  for (const Layout& layout : kLayouts) {
    for (const Fault& fault : faults) {
      SCOPED_TRACE(std::string(layout.what) + ": " + fault.what);
      const std::string path = made(dir, layout);
      fault.make(path, layout.pageSize);
      if (::testing::Test::HasFatalFailure()) return;
      const std::string found = counted(path);
      EXPECT_NE(found, "ok");
      EXPECT_EQ(found.rfind(fault.said, 0), 0u) << found;
      EXPECT_NE(engines(path), "ok");
      // A tree given another's page is wrong itself; a file that vacuums itself keeps, for
      // each page, whose it is, which the check of the list of free pages reads.
      if (std::string(fault.what).rfind("an index", 0) == 0 || layout.autoVacuum) continue;
      for (const char* table : {"Notes", "Lines", "sqlite_master"})
        EXPECT_EQ(firstLine(path, std::string("PRAGMA quick_check(") + table + ")"), "ok") << table;
    }
  }
}

// A page that cannot be read is the engine's read error, not damage of the file's making; a file
// kept in a write-ahead log is not counted from its file.
TEST(PageUse, AFileCutShortIsDamageAndALoggedFileIsNotCounted) {
  qv::test::TempDir dir;
  const std::string cut = made(dir, kLayouts[0]);
  std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 4096);
  EXPECT_NE(counted(cut), "ok");

  const std::string logged = (dir.path() / "logged.db").string();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(logged.c_str(), &db), SQLITE_OK);
  exec(db, "PRAGMA journal_mode = WAL; CREATE TABLE T (x); INSERT INTO T VALUES (1);");
  int rc = SQLITE_OK;
  sqlite3_close(db);
  const std::string said = firstLine(logged, pageUseStatement(), &rc);
  EXPECT_NE(rc, SQLITE_ROW) << said;
}

// The count of a large file stops when its connection's work is interrupted (a company closed
// while its check runs), as the engine's own check does, rather than reading on to the end.
// The interruption comes from the file's reads: a system of files over the usual one that
// counts them and interrupts the connection at the count's third.
struct Interrupting {
  static inline sqlite3_vfs* usual = nullptr;
  static inline sqlite3* db = nullptr;
  static inline std::atomic<int> reads{-1};  // counted once set to 0
  static inline int interruptAt = 3;         // the read at which the connection is interrupted
  static int read(sqlite3_file* f, void* to, int amount, sqlite3_int64 at) {
    if (reads >= 0 && ++reads == interruptAt) sqlite3_interrupt(db);
    return original(f)->pMethods->xRead(original(f), to, amount, at);
  }
  // The usual system's file lies after this one's.
  struct File {
    sqlite3_file base;
    sqlite3_io_methods methods;
  };
  static sqlite3_file* original(sqlite3_file* f) {
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<File*>(f) + 1);
  }
  static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
    auto* own = reinterpret_cast<File*>(f);
    own->base.pMethods = nullptr;
    const int rc = usual->xOpen(usual, name, original(f), flags, out);
    if (rc != SQLITE_OK || !original(f)->pMethods) return rc;
    own->methods = *original(f)->pMethods;
    own->methods.xRead = read;
    own->methods.xClose = [](sqlite3_file* g) {
      return original(g)->pMethods->xClose(original(g));
    };
    // Every other call goes to the usual file as it is.
    own->methods.xWrite = [](sqlite3_file* g, const void* p, int n, sqlite3_int64 o) {
      return original(g)->pMethods->xWrite(original(g), p, n, o);
    };
    own->methods.xTruncate = [](sqlite3_file* g, sqlite3_int64 n) {
      return original(g)->pMethods->xTruncate(original(g), n);
    };
    own->methods.xSync = [](sqlite3_file* g, int n) {
      return original(g)->pMethods->xSync(original(g), n);
    };
    own->methods.xFileSize = [](sqlite3_file* g, sqlite3_int64* n) {
      return original(g)->pMethods->xFileSize(original(g), n);
    };
    own->methods.xLock = [](sqlite3_file* g, int n) {
      return original(g)->pMethods->xLock(original(g), n);
    };
    own->methods.xUnlock = [](sqlite3_file* g, int n) {
      return original(g)->pMethods->xUnlock(original(g), n);
    };
    own->methods.xCheckReservedLock = [](sqlite3_file* g, int* n) {
      return original(g)->pMethods->xCheckReservedLock(original(g), n);
    };
    own->methods.xFileControl = [](sqlite3_file* g, int op, void* p) {
      // The file the count reads is this one, with its reads counted.
      if (op == SQLITE_FCNTL_FILE_POINTER) {
        *static_cast<sqlite3_file**>(p) = g;
        return SQLITE_OK;
      }
      return original(g)->pMethods->xFileControl(original(g), op, p);
    };
    own->methods.xSectorSize = [](sqlite3_file* g) {
      return original(g)->pMethods->xSectorSize(original(g));
    };
    own->methods.xDeviceCharacteristics = [](sqlite3_file* g) {
      return original(g)->pMethods->xDeviceCharacteristics(original(g));
    };
    own->methods.iVersion = 1;
    own->base.pMethods = &own->methods;
    return rc;
  }
};

TEST(PageUse, AnInterruptedCountStopsAsTheEnginesCheckDoes) {
  qv::test::TempDir dir;
  const std::string path = made(dir, kLayouts[1]);  // pages of 512 bytes: many runs to read
  ASSERT_EQ(counted(path), "ok");
  Interrupting::usual = sqlite3_vfs_find(nullptr);
  static sqlite3_vfs vfs = *Interrupting::usual;
  vfs.zName = "qv_interrupting";
  vfs.szOsFile = static_cast<int>(sizeof(Interrupting::File)) + Interrupting::usual->szOsFile;
  vfs.xOpen = Interrupting::open;
  ASSERT_EQ(sqlite3_vfs_register(&vfs, 0), SQLITE_OK);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, "qv_interrupting"), SQLITE_OK);
  registerPageUse(db);
  Interrupting::db = db;
  // The schema read first, then the count's reads counted: all of them, then those of a count
  // interrupted.
  ASSERT_EQ(sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr),
            SQLITE_OK);
  const auto count = [db](int* reads) {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, pageUseStatement().c_str(), -1, &s, nullptr), SQLITE_OK);
    Interrupting::reads = 0;
    const int rc = sqlite3_step(s);
    *reads = Interrupting::reads;
    Interrupting::reads = -1;
    sqlite3_finalize(s);
    return rc;
  };
  int all = 0, interrupted = 0;
  Interrupting::interruptAt = -1;
  EXPECT_EQ(count(&all), SQLITE_ROW);
  Interrupting::interruptAt = 3;
  const int rc = count(&interrupted);
  sqlite3_close(db);
  sqlite3_vfs_unregister(&vfs);
  EXPECT_EQ(rc, SQLITE_INTERRUPT);
  // Not read on to the end: the run it was reading when interrupted, and its overflow pages.
  EXPECT_GT(all, 40);
  EXPECT_LT(interrupted, all / 4) << all;
}

}  // namespace
}  // namespace qv::db
