// The Jet functions as the translated SQL calls them, and the tokenizer under the translator.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "platform/db/DbError.h"
#include "platform/db/JetFunctions.h"
#include "platform/db/JetSql.h"
#include "platform/db/JetTokenizer.h"

namespace qv::db {
namespace {

TEST(JetLike, JetPatterns) {
  struct C {
    const char* value;
    const char* pattern;
    bool match;
  };
  const C cases[] = {
      {"Diesel", "d*", true},     {"Diesel", "*SEL", true}, {"Diesel", "?iesel", true},
      {"Diesel", "?esel", false}, {"", "*", true},          {"", "?", false},
      {"a1b", "a#b", true},       {"aXb", "a#b", false},    {"cash", "[cf]*", true},
      {"seed", "[cf]*", false},   {"seed", "[!cf]*", true}, {"m", "[a-z]", true},
      {"M", "[a-m]", true},       {"n", "[a-m]", false},    {"a*b", "a[*]b", true},
      {"axb", "a[*]b", false},    {"100%", "100%", true},   {"1000", "100%", false},
      {"a_b", "a_b", true},       {"axb", "a_b", false},    {"abc", "abc", true},
      {"abcd", "abc", false},     {"ab", "a**b", true},     {"abc", "a[", false},
  };
  for (const C& c : cases) {
    EXPECT_EQ(jetLike(c.value, c.pattern), c.match) << c.value << " Like " << c.pattern;
  }
}

TEST(JetTokenizer, TokenKinds) {
  auto t = tokenizeJetSql(
      "Select [A b]!x, 941ByDay, 1.5e3, .5, 'it''s', \"a\"\"b\", #1/5/24#, ? <> <= Left$");
  using K = JetTokenKind;
  struct E {
    K kind;
    const char* text;
  };
  const E expected[] = {
      {K::Word, "Select"}, {K::Name, "A b"},      {K::Op, "!"},  {K::Word, "x"},
      {K::Op, ","},        {K::Word, "941ByDay"}, {K::Op, ","},  {K::Number, "1.5e3"},
      {K::Op, ","},        {K::Number, ".5"},     {K::Op, ","},  {K::String, "it's"},
      {K::Op, ","},        {K::String, "a\"b"},   {K::Op, ","},  {K::Date, "1/5/24"},
      {K::Op, ","},        {K::Param, "?"},       {K::Op, "<>"}, {K::Op, "<="},
      {K::Word, "Left$"},  {K::End, ""},
  };
  ASSERT_EQ(t.size(), std::size(expected));
  for (size_t i = 0; i < t.size(); ++i) {
    EXPECT_EQ(t[i].kind, expected[i].kind) << i;
    EXPECT_EQ(t[i].text, expected[i].text) << i;
  }
  EXPECT_EQ(t[1].pos, 7u);
}

class Connection : public ::testing::Test {
 protected:
  void SetUp() override {
    sqlite3_open(":memory:", &db_);
    registerJetFunctions(db_);
  }
  void TearDown() override { sqlite3_close(db_); }

  // The one value of a Jet select, as text ("NULL" for Null); "error: ..." when it fails.
  std::string one(const std::string& jet) {
    std::string sql = translateJetSql(jet);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      return std::string("error: ") + sqlite3_errmsg(db_);
    }
    std::string out;
    if (sqlite3_step(st) == SQLITE_ROW) {
      out = sqlite3_column_type(st, 0) == SQLITE_NULL
                ? "NULL"
                : reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    } else {
      out = std::string("error: ") + sqlite3_errmsg(db_);
    }
    sqlite3_finalize(st);
    return out;
  }

  sqlite3* db_ = nullptr;
};

TEST_F(Connection, NullInNullOut) {
  const char* const nullCases[] = {
      "Select Year(Null)",
      "Select Left(Null, 2)",
      "Select Mid(Null, 2)",
      "Select Len(Null)",
      "Select Trim(Null)",
      "Select UCase(Null)",
      "Select Int(Null)",
      "Select Round(Null, 2)",
      "Select Format(Null, '0.00')",
      "Select DateAdd('d', 1, Null)",
      "Select Null + 1",
      "Select 1 - Null",
      "Select Null \\ 2",
      "Select Null Mod 2",
      "Select InStr(Null, 'a')",
      "Select Val(Null)",
      "Select Null Like 'a*'",
      "Select DateSerial(Null, 1, 1)",
      "Select First(Null)",
  };
  for (const char* jet : nullCases) EXPECT_EQ(one(jet), "NULL") << jet;
}

TEST_F(Connection, FailuresAreErrors) {
  const char* const failing[] = {
      "Select 1 \\ 0",
      "Select 5 Mod 0",
      "Select CInt(40000)",
      "Select 'abc' + 1",
      "Select Year('not a date')",
      "Select Mid('abc', 0)",
      "Select Chr(300)",
      "Select Asc('')",
      "Select DateAdd('x', 1, #1/1/24#)",
      "Select Left('abc')",
  };
  for (const char* jet : failing) {
    EXPECT_EQ(one(jet).rfind("error: ", 0), 0u) << jet << " gave " << one(jet);
  }
}

TEST_F(Connection, JetArithmetic) {
  struct C {
    const char* jet;
    const char* value;
  };
  const C cases[] = {
      {"Select '5' + 3", "8"},
      {"Select 'a' + 'b'", "ab"},
      {"Select 7.5 \\ 2", "4"},
      {"Select 6.5 Mod 4", "2"},
      {"Select #1/31/24# + 1", "2024-02-01"},
      {"Select 1 + #1/31/24#", "2024-02-01"},
      {"Select #3/1/24# - #2/1/24#", "29"},
      {"Select #3/1/24 12:00# - 0.5", "2024-03-01"},
      {"Select 9007199254740000 + 1", "9007199254740001"},
      {"Select 2.5 + 2.5", "5.0"},
      {"Select 7 / 2", "3.5"},
      {"Select Int(-0.5)", "-1"},
      {"Select Fix(-0.5)", "0"},
      {"Select Round(-2.5)", "-2"},
      {"Select Sgn(0)", "0"},
      {"Select Abs('-2.5')", "2.5"},
      {"Select CCur(1.23456)", "1.2346"},
      {"Select CBool('True')", "-1"},
      {"Select CStr(1.5) & '|'", "1.5|"},
      {"Select Str(-3)", "-3"},
      {"Select Val('&H1F')", "31"},
      {"Select Weekday(#3/3/24#, 2)", "7"},
      {"Select DatePart('q', #8/1/24#)", "3"},
      {"Select DateDiff('m', #1/31/24#, #2/1/24#)", "1"},
      {"Select DateValue('3/1/2024 10:00')", "2024-03-01"},
      {"Select CDate('3/1/2024 10:00')", "2024-03-01 10:00:00"},
      {"Select IsDate('2/30/24')", "0"},
      {"Select IsDate('2/29/24')", "-1"},
      {"Select MonthName(2)", "February"},
      {"Select Replace('a-b-c', '-', '+')", "a+b+c"},
      {"Select Format(1234.5, 'Standard')", "1,234.50"},
      {"Select Format('2024-02-29', 'mmddyy')", "022924"},
      {"Select Hex(255)", "FF"},
      {"Select InStr(3, 'abcabc', 'B')", "5"},
      {"Select InStr(1, 'abcabc', 'B', 0)", "0"},
      {"Select StrComp('a', 'A', 0)", "1"},
      {"Select String(3, 65)", "AAA"},
  };
  for (const C& c : cases) EXPECT_EQ(one(c.jet), c.value) << c.jet;
}

TEST_F(Connection, NamesNeverReadAsText) {
  // A misspelt field fails instead of matching the text of its name.
  EXPECT_EQ(sqlite3_exec(db_, "CREATE TABLE T (A TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(one("Select Count(*) From T Where Nosuchfield = 'x'").rfind("error: ", 0), 0u);
}

TEST_F(Connection, SavedQueriesCallThemUntrusted) {
  ASSERT_EQ(sqlite3_exec(db_,
                         "PRAGMA trusted_schema = OFF; CREATE TABLE T (A TEXT, N LONG);"
                         "INSERT INTO T VALUES ('abc', 1), ('xyz', 2);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  std::string view = "CREATE VIEW V AS " +
                     translateJetSql("Select Left(A, 2) As L, First(N) As F, Date() As D From T");
  ASSERT_EQ(sqlite3_exec(db_, view.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(one("Select L From V"), "ab");
}

}  // namespace
}  // namespace qv::db
