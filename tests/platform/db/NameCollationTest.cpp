// The books' compare of a field with a text (the JETTEXT collation): every letter folded, one
// order for all texts, and the files made while only ASCII letters folded still whole.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/IndexedUpdate.h"
#include "platform/db/JetSql.h"
#include "platform/db/Recordset.h"
#include "support/DatabaseTestSupport.h"

using namespace qv::db;
using namespace qv::db::testing;
using qv::test::TempDir;

namespace {

// Texts beyond ASCII beside their other cases and their look-alikes.
const std::vector<std::string> kTexts = {"Café Probe", "CAFÉ PROBE", "café probe  ",
                                         "Cafe Probe", "Ωμέγα",      "ΩΜΈΓΑ",
                                         "Straße",     "STRASSE",    "strasse",
                                         "ſ",          "s",          "S",
                                         "\u212A",     "k",          "K",
                                         "Ærø",        "ærø",        "",
                                         " ",          "  ",         "\xC3",
                                         "\xC3\x83",   "Zeller",     "Étang",
                                         "étang",      "east"};

int compareInSql(sqlite3* db, const std::string& a, const std::string& b) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT CASE WHEN ?1 < ?2 COLLATE JETTEXT THEN -1 WHEN ?1 = ?2 COLLATE "
                     "JETTEXT THEN 0 ELSE 1 END",
                     -1, &s, nullptr);
  sqlite3_bind_text(s, 1, a.data(), static_cast<int>(a.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(s, 2, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
  EXPECT_EQ(sqlite3_step(s), SQLITE_ROW);
  const int v = sqlite3_column_int(s, 0);
  sqlite3_finalize(s);
  return v;
}

class NameCollationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    registerJetFunctions(db_);
  }
  void TearDown() override { sqlite3_close(db_); }
  sqlite3* db_ = nullptr;
};

TEST_F(NameCollationTest, EveryLetterFoldsAndNothingElse) {
  struct Case {
    const char *a, *b;
    bool same;
  } cases[] = {
      {"Café Probe", "CAFÉ PROBE", true},
      {"Café Probe", "café probe   ", true},  // blanks at the end do not count
      {"Ωμέγα", "ΩΜΈΓΑ", true},
      {"Ærø", "ÆRØ", true},
      {"Cafe Probe", "Café Probe", false},  // a letter and its accented one are two letters
      {"Straße", "STRASSE", false},         // one letter is not two
      // No letter beyond ASCII is taken for an ASCII one: the long s, the Kelvin sign.
      {"ſ", "s", false},
      {"\u212A", "k", false},
      {"", " ", false},
      {" ", "  ", false},
      {"\xC3", "\xC3", true},  // a byte that begins no character is itself
      {"\xC3", "\xC3\x83", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " | " + c.b);
    EXPECT_EQ(jetTextEquals(c.a, c.b), c.same);
    EXPECT_EQ(compareInSql(db_, c.a, c.b) == 0, c.same);
  }
}

// The compare is one order over every text: each pair is ordered one way, and the order
// passes on (an index or a sort relies on both).
TEST_F(NameCollationTest, OneOrderOverEveryText) {
  for (const std::string& a : kTexts) {
    for (const std::string& b : kTexts) {
      const int ab = compareInSql(db_, a, b), ba = compareInSql(db_, b, a);
      EXPECT_EQ(ab, -ba) << a << " | " << b;
      EXPECT_EQ(ab == 0, jetTextEquals(a, b)) << a << " | " << b;
      for (const std::string& c : kTexts) {
        if (ab <= 0 && compareInSql(db_, b, c) <= 0) {
          EXPECT_LE(compareInSql(db_, a, c), 0) << a << " | " << b << " | " << c;
        }
      }
    }
  }
}

// An ASCII text still matches only texts inside its NOCASE range, so that the range put beside
// an "=" (for the column's index) loses none of the rows the "=" finds.
TEST_F(NameCollationTest, AnAsciiTextsMatchesLieInItsNocaseRange) {
  for (const std::string text : {"s", "S", "k", "Kelvin", "purchases", "Cafe Probe"}) {
    const auto range = nocaseRangeOf(text);
    ASSERT_TRUE(range) << text;
    for (std::string other : kTexts) {
      for (const std::string& tail : {std::string(), std::string("elvin"), std::string("  ")}) {
        const std::string candidate = other + tail;
        if (!jetTextEquals(candidate, text)) continue;
        EXPECT_GE(sqlite3_strnicmp(candidate.c_str(), range->low.c_str(), 1 << 20), 0) << candidate;
        if (!range->high.empty()) {
          EXPECT_LT(sqlite3_strnicmp(candidate.c_str(), range->high.c_str(), 1 << 20), 0)
              << candidate;
        }
      }
    }
  }
}

// The compare as it was when only ASCII letters folded.
int asciiFoldingCompare(void*, int n1, const void* p1, int n2, const void* p2) {
  const auto* a = static_cast<const unsigned char*>(p1);
  const auto* b = static_cast<const unsigned char*>(p2);
  auto significant = [](const unsigned char* t, int n) {
    int m = n;
    while (m > 0 && t[m - 1] == ' ') --m;
    return m == 0 ? n : m;
  };
  n1 = significant(a, n1);
  n2 = significant(b, n2);
  auto folded = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  for (int i = 0; i < std::min(n1, n2); ++i)
    if (folded(a[i]) != folded(b[i])) return folded(a[i]) < folded(b[i]) ? -1 : 1;
  return n1 == n2 ? 0 : n1 < n2 ? -1 : 1;
}

// A file made while only ASCII letters folded: what it stores under the collation (the partial
// index the opening's repair of purchase marks keeps, its condition a compare with a text) is
// whole for the compare that folds every letter, with no rebuild, and serves as it did. The
// stored columns and their indexes keep NOCASE, whose order did not change.
TEST(NameCollationFiles, AFileMadeBeforeIsWholeAndServesAsItDid) {
  TempDir dir;
  const std::string path = dir.file("Before.MDB");
  {
    auto made = Database::create(path);
    made->createTable("Details", {typedField("Transaction", FieldType::Long), textField("Type", 20),
                                  typedField("Reconciled", FieldType::YesNo)});
  }
  const char* criterion = "Reconciled = True and Type = 'Purchases'";
  {
    sqlite3* old = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &old), SQLITE_OK);
    sqlite3_create_collation_v2(old, "JETTEXT", SQLITE_UTF8, nullptr, asciiFoldingCompare, nullptr);
    const char* types[] = {"Purchases", "PURCHASES", "Purchaseſ",  "Púrchases",
                           "PÚRCHASES", "Receipts",  "purchases  "};
    int t = 0;
    for (const char* type : types) {
      const std::string insert =
          "INSERT INTO Details VALUES (" + std::to_string(++t) + ", '" + type + "', -1)";
      ASSERT_EQ(sqlite3_exec(old, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    const std::string index =
        "CREATE INDEX \"Details_Marks\" ON \"Details\" (\"Transaction\") "
        "WHERE " +
        translateJetCriterion(criterion);
    ASSERT_EQ(sqlite3_exec(old, index.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(old);
    sqlite3_close(old);
  }
  sqlite3* now = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &now), SQLITE_OK);
  registerJetFunctions(now);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(now, "PRAGMA integrity_check", -1, &s, nullptr);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok");
  sqlite3_finalize(s);
  sqlite3_close(now);

  // The rows found through the index are the ones the condition finds: the three spellings of
  // "Purchases" in ASCII letters.
  auto db = Database::open(path);
  EXPECT_EQ(
      updateThroughIndex(*db, "Details", "Marks", {"Transaction"}, "Reconciled = False", criterion),
      3);
  EXPECT_EQ(rowCount(*db, "SELECT * FROM Details WHERE Reconciled = False"), 3);
}

}  // namespace
