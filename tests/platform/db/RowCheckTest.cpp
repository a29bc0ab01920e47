// A large table's rows proven with its pages, by the count of every page, in place of the
// engine's check of the table: on files damaged anywhere (a byte or a bit of a page changed, a
// page's header, its cells, a row's header or its values), the check in parts finds damage
// exactly where the engine's check of the whole file does; each fault of a row is told in the
// engine's words; constraints are proven where the engine proves them; a table the rules cannot
// prove is left to the engine's check.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/db/PageUse.h"
#include "platform/db/RowCheck.h"
#include "platform/db/WholeCheck.h"
#include "support/TempDir.h"

namespace qv::db::rowcheck {
namespace {

void exec(sqlite3* db, const std::string& sql) {
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db) << "\n"
      << sql;
}

// A file made by the statements.
std::string madeBy(const qv::test::TempDir& dir, const std::string& name, const std::string& sql) {
  const std::string path = (dir.path() / name).string();
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  exec(db, sql);
  sqlite3_close(db);
  return path;
}

// The first line of the statement on a connection to the file; an error's words after
// "error: ".
std::string firstLine(const std::string& path, const std::string& sql, bool writable = false) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY,
                  nullptr);
  registerPageUse(db);
  sqlite3_stmt* s = nullptr;
  std::string line;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(s);
  if (rc == SQLITE_ROW && sqlite3_column_text(s, 0))
    line = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  else
    line = std::string("error: ") + sqlite3_errmsg(db);
  sqlite3_finalize(s);
  sqlite3_close(db);
  const std::string schema = "*** in database main ***\n";
  if (line.rfind(schema, 0) == 0) line.erase(0, schema.size());
  return line.substr(0, line.find('\n'));
}

// The engine's check of the whole file, as every check of the program makes it: read only.
std::string engines(const std::string& path, bool writable = false) {
  return firstLine(path, "PRAGMA quick_check", writable);
}

// The check in parts with every table of 100 rows or more apart: the rows of Lines proven with
// its pages.
std::string inParts(const std::string& path) {
  const std::string found = wholeFileDamageInParts(path, {}, 100);
  return found.empty() ? "ok" : found;
}

// A table as the books' are made (texts of a most length, a unique key and an index beside it,
// numbers, dates as texts, yes/no, blobs; long texts that overflow their page), another of
// blobs, and free pages.
std::string made(const qv::test::TempDir& dir, const std::string& name, int pageSize,
                 const char* letter) {
  const std::string path = (dir.path() / name).string();
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  exec(db, "PRAGMA page_size = " + std::to_string(pageSize));
  exec(db,
       "BEGIN;"
       "CREATE TABLE Notes (Id INTEGER PRIMARY KEY, Body BLOB);"
       "CREATE TABLE Lines (\"Transaction\" LONG, \"Line\" SMALLINT DEFAULT 0,"
       " Name TEXT(30) COLLATE NOCASE CHECK (length(\"Name\") <= 30),"
       " Kind TEXT(2) COLLATE NOCASE CHECK (length(\"Kind\") <= 2),"
       " Tag TEXT(5) CHECK (\"Tag\" <> ''), Amount DOUBLE DEFAULT 0, \"Date\" DATETIME,"
       " Memo TEXT, Flag YESNO DEFAULT 0, Pic BLOB);"
       "CREATE INDEX Lines_Name ON Lines (Name, Amount);"
       "CREATE UNIQUE INDEX Lines_Key ON Lines (\"Transaction\", \"Line\");"
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
       "INSERT INTO Notes (Body) SELECT randomblob(100 + i * 97 % 3000) FROM n;"
       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
       "INSERT INTO Lines SELECT i / 3, i % 3, printf('%.*c%d', i % 25, '" +
           std::string(letter) +
           "', i),"
           " CASE i % 3 WHEN 0 THEN 'DB' WHEN 1 THEN 'CR' END,"
           " CASE WHEN i % 5 = 0 THEN NULL ELSE 't' || (i % 100) END, i * 0.25,"
           " printf('2026-%02d-%02d', 1 + i % 12, 1 + i % 28),"
           " CASE WHEN i % 50 = 0 THEN printf('%.*c', 1500, 'm') ELSE printf('%.*c', i % 90, "
           "'m') END,"
           " -(i % 2), CASE WHEN i % 7 = 0 THEN randomblob(i % 40) END FROM n;"
           "DELETE FROM Notes WHERE Id % 3 = 0;"
           "DELETE FROM Lines WHERE rowid % 7 = 0;"
           "COMMIT;");
  sqlite3_close(db);
  return path;
}

std::vector<char> bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct DamageLayout {
  const char* what;
  int pageSize;
  const char* letter;
  unsigned seed;
};

const DamageLayout kDamageLayouts[] = {
    {"pages of 1 KiB", 1024, "x", 7},
    {"pages of 4 KiB, texts of two-byte letters", 4096, "\xc3\xbc", 8}};

// Copies of a sound file, each damaged at random: three pages in four of Lines's tree and its
// indexes, where most of the damage is made, in a page's header, its first cells' pointers, or
// anywhere on it (a byte made anything, or one bit of it turned); or a child of an inner page
// of Lines made another page of the tree (a page met twice, maybe on the same level).
class Damaging {
 public:
  Damaging(const std::string& sound, const DamageLayout& layout)
      : sound_(bytesOf(sound)), pageSize_(layout.pageSize), random_(layout.seed) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(sound.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT pageno, pagetype FROM dbstat WHERE name LIKE 'Lines%'", -1, &s,
                       nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
      pagesOfLines_.push_back(sqlite3_column_int(s, 0));
      if (std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 1))) == "internal")
        innerOfLines_.push_back(pagesOfLines_.back());
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
  }
  bool ready() const { return !pagesOfLines_.empty() && !innerOfLines_.empty(); }

  // The next copy, written to `path`; the page damaged.
  int next(const std::string& path) {
    std::vector<char> bytes = sound_;
    const int pages = static_cast<int>(bytes.size()) / pageSize_;
    const auto at = [&](int page, unsigned within) -> char& {
      return bytes[static_cast<std::size_t>(page - 1) * pageSize_ + within];
    };
    if (random_() % 6 == 0) {
      const int page = innerOfLines_[random_() % innerOfLines_.size()];
      const auto get2 = [&](int of, unsigned within) {
        return static_cast<unsigned>(static_cast<unsigned char>(at(of, within))) << 8 |
               static_cast<unsigned char>(at(of, within + 1));
      };
      // A cell's child, or the right child.
      const auto childAt = [&](int of) {
        const unsigned hdr = of == 1 ? 100 : 0;
        const unsigned cells = get2(of, hdr + 3);
        const unsigned pick = random_() % (cells + 1);
        return pick < cells ? get2(of, hdr + 12 + 2 * pick) : hdr + 8;
      };
      // Another page of the tree, or the child of another inner page (a page of the same level).
      const int other = innerOfLines_[random_() % innerOfLines_.size()];
      const unsigned from = childAt(other);
      const unsigned child =
          random_() % 2 == 0
              ? static_cast<unsigned>(pagesOfLines_[random_() % pagesOfLines_.size()])
              : get2(other, from) << 16 | get2(other, from + 2);
      const unsigned cell = childAt(page);
      for (unsigned k = 0; k < 4; ++k)
        at(page, cell + k) = static_cast<char>(child >> (24 - 8 * k));
      write(path, bytes);
      return page;
    }
    const int page = random_() % 4 != 0
                         ? pagesOfLines_[random_() % pagesOfLines_.size()]
                         : 1 + static_cast<int>(random_() % static_cast<unsigned>(pages));
    const unsigned where = random_() % 4;
    for (unsigned k = 0, n = 1 + random_() % 3; k < n; ++k) {
      const unsigned within = where == 0   ? random_() % 12 + (page == 1 ? 100 : 0)
                              : where == 1 ? random_() % 64
                                           : random_() % static_cast<unsigned>(pageSize_);
      char& b = at(page, within);
      if (where == 3)
        b = static_cast<char>(b ^ (1 << (random_() % 8)));
      else
        b = static_cast<char>(random_());
    }
    write(path, bytes);
    return page;
  }

 private:
  std::vector<char> sound_;
  int pageSize_;
  std::mt19937 random_;
  std::vector<int> pagesOfLines_, innerOfLines_;
};

TEST(RowCheck, DamageAnywhereIsFoundWhereTheEnginesCheckOfTheWholeFileFindsIt) {
  qv::test::TempDir dir;
  for (const DamageLayout& layout : kDamageLayouts) {
    SCOPED_TRACE(layout.what);
    const std::string whole = made(dir, "whole.db", layout.pageSize, layout.letter);
    ASSERT_EQ(engines(whole), "ok");
    ASSERT_EQ(inParts(whole), "ok");
    // The rows of Lines are proven with its pages, not by the engine's check of the table.
    {
      sqlite3* db = nullptr;
      sqlite3_open_v2(whole.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
      const auto parts = wholeCheckParts(db, {}, 100);
      sqlite3_close(db);
      ASSERT_TRUE(parts);
      std::string all;
      for (const auto& part : *parts)
        for (const std::string& sql : part) all += sql + "\n";
      EXPECT_EQ(all.find("quick_check('Lines')"), std::string::npos) << all;
      EXPECT_NE(all.find("name = 'Lines' THEN"), std::string::npos) << all;
    }
    Damaging damaging(whole, layout);
    ASSERT_TRUE(damaging.ready());
    const std::string damaged = (dir.path() / "damaged.db").string();
    int foundByEngine = 0, differing = 0;
    for (int trial = 0; trial < 700; ++trial) {
      const int page = damaging.next(damaged);
      const std::string engine = engines(damaged);
      const std::string ours = inParts(damaged);
      foundByEngine += engine != "ok";
      if ((engine != "ok") != (ours != "ok")) {
        ++differing;
        ADD_FAILURE() << "page " << page << ": the engine's check [" << engine
                      << "], the check in parts [" << ours << "]";
        if (differing > 5) return;
      }
    }
    // Enough of the damage is damage to the engine, for the table to prove something.
    EXPECT_GT(foundByEngine, 200);
  }
}

// The levels of the trees shared between walkers, each on a thread of its own: on the same
// damaged files, the count finds what one walker of each whole level finds, in the same words
// (a page met twice told at the same place, whichever share met it first).
TEST(RowCheck, ALevelSharedBetweenWalkersFindsWhatOneWalkerFindsInTheSameWords) {
  struct Walkers {
    explicit Walkers(unsigned n) { setPageUseWalkers(n); }
    ~Walkers() { setPageUseWalkers(0); }
  };
  qv::test::TempDir dir;
  for (const DamageLayout& layout : kDamageLayouts) {
    SCOPED_TRACE(layout.what);
    const std::string whole = made(dir, "whole.db", layout.pageSize, layout.letter);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(whole.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const auto rules = rowRulesOf(db, "Lines");
    sqlite3_close(db);
    ASSERT_TRUE(rules);
    const std::string count = pageUseStatement({*rules});
    const auto countedBy = [&count](const std::string& path, unsigned walkers) {
      const Walkers given(walkers);
      return firstLine(path, count);
    };
    ASSERT_EQ(countedBy(whole, 1), "ok");
    ASSERT_EQ(countedBy(whole, 3), "ok");
    Damaging damaging(whole, layout);
    ASSERT_TRUE(damaging.ready());
    const std::string damaged = (dir.path() / "damaged.db").string();
    int found = 0, metTwice = 0, differing = 0;
    for (int trial = 0; trial < 500; ++trial) {
      const int page = damaging.next(damaged);
      const std::string one = countedBy(damaged, 1);
      const std::string shared = countedBy(damaged, 3);
      found += one != "ok";
      metTwice += one.find("2nd reference") != std::string::npos;
      if (one != shared) {
        ++differing;
        ADD_FAILURE() << "page " << page << ": one walker [" << one << "], three [" << shared
                      << "]";
        if (differing > 5) return;
      }
    }
    EXPECT_GT(found, 150);
    EXPECT_GT(metTwice, 20);

    // A page met twice on one level, by the first inner root of the file and its last (the
    // roots' level shared in two, the schema's and the first table's roots in the first share):
    // told at the later of the two, in the walk's order.
    std::vector<int> roots;
    db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(whole.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT pageno FROM dbstat WHERE pagetype = 'internal' AND "
                                 "path = '/' ORDER BY pageno",
                                 -1, &s, nullptr),
              SQLITE_OK);
    while (sqlite3_step(s) == SQLITE_ROW) roots.push_back(sqlite3_column_int(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
    ASSERT_GE(roots.size(), 3u);
    ASSERT_EQ(roots.front(), 2);
    const std::vector<char> sound = bytesOf(whole);
    const auto rightChildAt = [&](int page) {
      return static_cast<std::size_t>(page - 1) * static_cast<std::size_t>(layout.pageSize) + 8;
    };
    const int first = roots.front(), last = roots.back();
    const std::string told =
        "Tree " + std::to_string(last) + " page " + std::to_string(last) + " right child: 2nd";
    for (const auto& [from, to] : {std::pair{first, last}, std::pair{last, first}}) {
      std::vector<char> bytes = sound;
      std::copy_n(sound.begin() + static_cast<std::ptrdiff_t>(rightChildAt(from)), 4,
                  bytes.begin() + static_cast<std::ptrdiff_t>(rightChildAt(to)));
      write(damaged, bytes);
      EXPECT_EQ(countedBy(damaged, 1).rfind(told, 0), 0u) << countedBy(damaged, 1);
      EXPECT_EQ(countedBy(damaged, 3), countedBy(damaged, 1));
    }
  }
}

// Values of a kind their column's type refuses, made as another program could have stored them:
// the values first, the types declared after.
TEST(RowCheck, EachFaultOfARowIsToldInTheEnginesWords) {
  struct Case {
    const char* what;
    const char* columns;   // as the values are stored
    const char* values;    // a row of them, among sound rows
    const char* declared;  // the columns as then declared
    const char* told;      // the engine's words, or "ok"
  };
  const Case cases[] = {
      {"a number written as a text in a column of numbers", "Name, Amount", "'x', '12.5'",
       "Name TEXT, Amount DOUBLE", "TEXT value in Lines.Amount"},
      {"a whole number as a text, blanks about it", "Name, Amount", "'x', ' 12 '",
       "Name TEXT, Amount DOUBLE", "TEXT value in Lines.Amount"},
      {"a number in a column of texts", "Name, Amount", "5, 1.5", "Name TEXT, Amount DOUBLE",
       "NUMERIC value in Lines.Name"},
      {"nothing where a value must be", "Name, Amount", "NULL, 1", "Name TEXT NOT NULL, Amount",
       "NULL value in Lines.Name"},
      {"a date as a text in a column of dates", "Name, Amount", "'x', '2026-01-15'",
       "Name TEXT, Amount DATETIME", "ok"},
      {"a text that only begins as a number", "Name, Amount", "'x', '12 sacks'",
       "Name TEXT, Amount DOUBLE", "ok"},
      {"a text of a sign after its digits", "Name, Amount", "'x', '1-2'",
       "Name TEXT, Amount DOUBLE", "ok"},
      {"a number written with an exponent", "Name, Amount", "'x', '1e-3'",
       "Name TEXT, Amount DOUBLE", "TEXT value in Lines.Amount"},
      {"a blob in a column of numbers", "Name, Amount", "'x', x'3132'", "Name TEXT, Amount DOUBLE",
       "ok"},
  };
  qv::test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = madeBy(
        dir, "rows.db",
        std::string("BEGIN; CREATE TABLE Lines (") + c.columns + ");" +
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500) "
            "INSERT INTO Lines SELECT 'n' || i, i FROM n;" +
            "INSERT INTO Lines (" + c.columns + ") VALUES (" + c.values + ");" +
            "INSERT INTO Lines SELECT Name, Amount FROM Lines WHERE rowid <= 100; COMMIT;" +
            "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = 'CREATE TABLE Lines (" +
            c.declared + ")' WHERE name = 'Lines'; PRAGMA writable_schema = OFF;");
    EXPECT_EQ(engines(path), c.told);
    EXPECT_EQ(inParts(path), c.told);
  }
}

// Rows stored before a column was added (fewer values than columns, the rest the column's
// default), rows whose values overflow their page: sound, and proven so.
TEST(RowCheck, RowsOfFewerValuesAndRowsOverManyPagesAreSound) {
  qv::test::TempDir dir;
  const std::string path =
      madeBy(dir, "added.db",
             "BEGIN; CREATE TABLE Lines (Name TEXT, Amount DOUBLE);"
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
             "INSERT INTO Lines SELECT printf('%.*c', i * 37 % 5000, 'w'), i FROM n; COMMIT;"
             "ALTER TABLE Lines ADD COLUMN Kind TEXT(2) DEFAULT 'DB' NOT NULL;"
             "ALTER TABLE Lines ADD COLUMN Units DOUBLE DEFAULT 0;"
             "INSERT INTO Lines SELECT Name, Amount, 'CR', 2 FROM Lines WHERE rowid <= 50;");
  EXPECT_EQ(engines(path), "ok");
  EXPECT_EQ(inParts(path), "ok");
}

// The engine's check proves a table's CHECK constraints on a connection that may write its file,
// none on one that only reads it (the program's checks read only): the rules prove them alike.
TEST(RowCheck, ConstraintsAreProvenWhereTheEnginesCheckProvesThem) {
  qv::test::TempDir dir;
  const std::string path = madeBy(
      dir, "checked.db",
      "BEGIN; CREATE TABLE Lines (Name TEXT, Kind TEXT);"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
      "INSERT INTO Lines SELECT 'n' || i, 'DB' FROM n;"
      "INSERT INTO Lines VALUES ('a name much longer than the most', 'CR'); COMMIT;"
      "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = 'CREATE TABLE Lines (Name "
      "TEXT CHECK (length(\"Name\") <= 30), Kind TEXT CHECK (\"Kind\" <> ''''))' WHERE name = "
      "'Lines'; PRAGMA writable_schema = OFF;");
  EXPECT_EQ(engines(path), "ok");
  EXPECT_EQ(inParts(path), "ok");
  EXPECT_EQ(engines(path, true), "CHECK constraint failed in Lines");

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  const auto rules = rowRulesOf(db, "Lines");
  sqlite3_close(db);
  ASSERT_TRUE(rules);
  ASSERT_EQ(rules->checks.size(), 2u);
  EXPECT_EQ(firstLine(path, pageUseStatement({*rules}), true), "CHECK constraint failed in Lines");
}

// A table whose rows the rules cannot prove as the engine proves them is left to the engine's
// check of it.
TEST(RowCheck, TablesTheRulesCannotProveAreLeftToTheEnginesCheck) {
  struct Case {
    const char* what;
    const char* made;
    bool writable;  // on a connection that may write, constraints are proven
  };
  const Case cases[] = {
      {"its row number one of its columns", "CREATE TABLE T (Id INTEGER PRIMARY KEY, a TEXT)",
       false},
      {"a generated column", "CREATE TABLE T (a INT, b INT GENERATED ALWAYS AS (a * 2))", false},
      {"strict", "CREATE TABLE T (a INT, b TEXT) STRICT", false},
      {"without row numbers", "CREATE TABLE T (a TEXT PRIMARY KEY, b INT) WITHOUT ROWID", false},
      {"a constraint of another shape", "CREATE TABLE T (a INT CHECK (a > 0), b TEXT)", true},
  };
  qv::test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = madeBy(dir, "t.db", c.made);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db,
                              c.writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    EXPECT_FALSE(rowRulesOf(db, "T"));
    sqlite3_close(db);
  }
  // A collation the engine does not know, of an index of the table: its check cannot be made,
  // and the check in parts says so as the engine's check of the whole file does.
  const std::string path =
      madeBy(dir, "collated.db",
             "BEGIN; CREATE TABLE T (a TEXT, b INT); CREATE INDEX T_a ON T (a COLLATE NOCASE);"
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
             "INSERT INTO T SELECT 'n' || i, i FROM n; COMMIT;"
             "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, 'NOCASE', "
             "'NGCASE') WHERE name = 'T_a'; PRAGMA writable_schema = OFF;");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  EXPECT_FALSE(rowRulesOf(db, "T"));
  sqlite3_close(db);
  EXPECT_EQ(engines(path), "error: no such collation sequence: NGCASE");
  EXPECT_EQ(inParts(path), "no such collation sequence: NGCASE");
}

}  // namespace
}  // namespace qv::db::rowcheck
