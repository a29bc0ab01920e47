// Jet SQL texts run on a small in-memory book after translation: the rows they give are
// what Jet gives.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/basic/NumberText.h"
#include "platform/db/DbError.h"
#include "platform/db/JetSql.h"

namespace qv::db {
namespace {

using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

const char* const kSchema = R"(
CREATE TABLE "Details" ("Transaction" LONG, "Entity" TEXT(30) COLLATE JETTEXT,
  "Account" TEXT(30) COLLATE JETTEXT, "Group" TEXT(30) COLLATE JETTEXT, "Amount" DOUBLE,
  "Date" DATETIME, "RecDate" DATETIME, "Reconciled" YESNO,
  "Comment" TEXT(50) COLLATE JETTEXT CHECK (length("Comment") <= 50));
INSERT INTO "Details" VALUES
  (1, 'Cash', 'Cash', 'Undistributed Cash', 100.0, '2024-01-05', NULL, 0, NULL),
  (2, 'Cash', 'Cash', 'Feed', -25.5, '2024-02-10', '2040-01-01', -1, ''),
  (3, 'Farm', 'Seed', 'Crops', 40, '2023-12-31', '2040-01-01', -1, 'bought seed'),
  (4, 'Farm', 'Fuel', 'Crops', 60.25, '2024-02-29', NULL, 0, 'Diesel'),
  (5, 'cash', 'CASH', 'Feed', 10, '2024-03-01', '2040-01-01', -1, 'Small');
CREATE TABLE "Entities" ("Entity" TEXT(30) COLLATE JETTEXT, "Kind" TEXT(5) COLLATE JETTEXT);
INSERT INTO "Entities" VALUES ('Cash', 'A'), ('', 'B'), (NULL, 'C'), (' ', 'D');
CREATE TABLE "Accounts" ("Account" TEXT(30) COLLATE JETTEXT, "Type" TEXT(20) COLLATE JETTEXT,
  "Order" LONG);
INSERT INTO "Accounts" VALUES ('Cash', 'Asset', 1), ('Seed', 'Expense', 2);
CREATE TABLE "941ByDay" ("Day" LONG, "Line #" TEXT(10) COLLATE JETTEXT);
INSERT INTO "941ByDay" VALUES (1, 'A-1'), (2, 'B-2');
)";

std::string cellText(sqlite3_stmt* st, int col) {
  switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
      return "NULL";
    case SQLITE_INTEGER:
      return std::to_string(sqlite3_column_int64(st, col));
    case SQLITE_FLOAT:
      return qv::basic::generalText(sqlite3_column_double(st, col), 15);
    default:
      return reinterpret_cast<const char*>(sqlite3_column_text(st, col));
  }
}

class Book {
 public:
  Book() {
    sqlite3_open(":memory:", &db_);
    registerJetFunctions(db_);
    char* msg = nullptr;
    if (sqlite3_exec(db_, kSchema, nullptr, nullptr, &msg) != SQLITE_OK) {
      ADD_FAILURE() << msg;
      sqlite3_free(msg);
    }
  }
  ~Book() { sqlite3_close(db_); }

  // Translates and runs one Jet statement; the rows it gives. An SQLite failure is thrown as
  // its message.
  Rows run(const std::string& jet, const std::vector<std::string>& params = {}) {
    return raw(translateJetSql(jet), params);
  }

  // Runs one SQLite statement as written.
  Rows raw(const std::string& sql, const std::vector<std::string>& params = {}) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in: " + sql);
    }
    for (size_t i = 0; i < params.size(); ++i) {
      sqlite3_bind_text(st, static_cast<int>(i) + 1, params[i].c_str(), -1, SQLITE_TRANSIENT);
    }
    Rows rows;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      Row row;
      for (int c = 0; c < sqlite3_column_count(st); ++c) row.push_back(cellText(st, c));
      rows.push_back(row);
    }
    std::string error = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    if (!error.empty()) throw std::runtime_error(error + " in: " + sql);
    return rows;
  }

 private:
  sqlite3* db_ = nullptr;
};

struct Case {
  std::vector<std::string> setup;  // Jet statements run first
  std::string jet;                 // the statement under test
  std::vector<std::string> params;
  std::string check;  // when set, the Jet select whose rows are compared
  Rows expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.jet; }

class JetSqlRun : public ::testing::TestWithParam<Case> {};

TEST_P(JetSqlRun, GivesJetRows) {
  const Case& c = GetParam();
  Book book;
  for (const std::string& s : c.setup) book.run(s);
  Rows rows = book.run(c.jet, c.params);
  if (!c.check.empty()) rows = book.run(c.check);
  EXPECT_EQ(rows, c.expected) << "translated: " << translateJetSql(c.jet);
}

const Case kQueries[] = {
    // Names that are keywords, [Table]![Field], names beginning with digits.
    {{},
     "Select Date , Year ( [Details]![Date]) as TheYears from Details Order By Transaction",
     {},
     "",
     {{"2024-01-05", "2024"},
      {"2024-02-10", "2024"},
      {"2023-12-31", "2023"},
      {"2024-02-29", "2024"},
      {"2024-03-01", "2024"}}},
    {{},
     "SELECT * FROM details where [Entity] ='Cash' and [Account] = 'Cash' and [Group] <> "
     "'Undistributed Cash' and Reconciled = True And [RecDate] = #1/1/2040# order by Transaction",
     {},
     "",
     {{"2", "Cash", "Cash", "Feed", "-25.5", "2024-02-10", "2040-01-01", "-1", ""},
      {"5", "cash", "CASH", "Feed", "10", "2024-03-01", "2040-01-01", "-1", "Small"}}},
    {{},
     "Select [Order], Account From Accounts Order By [Order] Desc",
     {},
     "",
     {{"2", "Seed"}, {"1", "Cash"}}},
    {{}, "Select Order From Accounts Where Order = 2 Group By Order", {}, "", {{"2"}}},
    {{},
     "Select Details.Transaction From Details Where Details!Group = 'feed' Order By 1",
     {},
     "",
     {{"2"}, {"5"}}},
    {{},
     "Select [Details].[Transaction] From Details Where [Details]![Amount] > 50",
     {},
     "",
     {{"1"}, {"4"}}},
    {{}, "Select Day, [Line #] From 941ByDay Where [941ByDay].Day = 2", {}, "", {{"2", "B-2"}}},
    {{}, "Select [Line #] From [941ByDay] Where [Line #] = 'a-1'", {}, "", {{"A-1"}}},
    // Date literals: two- and four-digit years, ISO, with a time.
    {{}, "Select Transaction From Details Where Date = #2/29/24#", {}, "", {{"4"}}},
    {{}, "Select Transaction From Details Where [Date] = #12/31/2023#", {}, "", {{"3"}}},
    {{},
     "Select Transaction From Details Where [Date] >= #2024-02-29# Order By 1",
     {},
     "",
     {{"4"}, {"5"}}},
    {{},
     "Select #1/1/29#, #1/1/30#, #3/1/2024 10:05:00#, #3/1/2024 2:05 PM#",
     {},
     "",
     {{"2029-01-01", "1930-01-01", "2024-03-01 10:05:00", "2024-03-01 14:05:00"}}},
    // True / False / Yes / No, Not, Or.
    {{},
     "Select Transaction From Details Where Reconciled = Yes And Not Reconciled = False Order By 1",
     {},
     "",
     {{"2"}, {"3"}, {"5"}}},
    {{},
     "Select Transaction From Details Where Reconciled = False Or Amount < 0 Order By 1",
     {},
     "",
     {{"1"}, {"2"}, {"4"}}},
    // "double quoted" texts are texts.
    {{}, "Select Transaction From Details Where Comment = \"Diesel\"", {}, "", {{"4"}}},
    {{},
     "Select \"It's\", 'say \"\"x\"\"', \"a \"\"b\"\"\"",
     {},
     "",
     {{"It's", "say \"\"x\"\"", "a \"b\""}}},
    // Between, In, Exists, sub-selects.
    {{},
     "Select Transaction From Details Where Amount Between 10 And 60.25 Order By Transaction",
     {},
     "",
     {{"3"}, {"4"}, {"5"}}},
    {{},
     "Select Transaction From Details Where [Date] Between #1/1/24# And #2/29/2024# Order By 1",
     {},
     "",
     {{"1"}, {"2"}, {"4"}}},
    {{},
     "Select Transaction From Details Where Amount Not Between 10 And 60.25 Order By 1",
     {},
     "",
     {{"1"}, {"2"}}},
    {{},
     "Select Transaction From Details Where Amount Between ? And ? Order By 1",
     {"10", "40"},
     "",
     {{"3"}, {"5"}}},
    {{},
     "Select Transaction From Details Where Transaction In (2, 4) Order By 1",
     {},
     "",
     {{"2"}, {"4"}}},
    {{}, "Select Transaction From Details Where Account Not In ('cash', 'seed')", {}, "", {{"4"}}},
    {{},
     "Select Transaction From Details Where Account In (Select Account From Accounts Where "
     "Type = 'expense')",
     {},
     "",
     {{"3"}}},
    {{},
     "Select Account From Accounts Where Exists (Select * From Details Where "
     "Details.Account = Accounts.Account And Amount > 50) Order By 1",
     {},
     "",
     {{"Cash"}}},
    {{},
     "Select Transaction From Details Where Amount = (Select Max(Amount) From Details)",
     {},
     "",
     {{"1"}}},
    // Like: case-blind, * and ?, # digits, [classes], a bound pattern.
    {{}, "Select Transaction From Details Where Comment Like 'b*'", {}, "", {{"3"}}},
    {{}, "Select Transaction From Details Where Comment Like '?iesel'", {}, "", {{"4"}}},
    {{}, "Select Transaction From Details Where Comment Like \"*SEED\"", {}, "", {{"3"}}},
    {{}, "Select Transaction From Details Where Comment Like 'DIESEL'", {}, "", {{"4"}}},
    {{}, "Select Transaction From Details Where Comment Like '100%'", {}, "", {}},
    {{},
     "Select Transaction From Details Where Account Like '[cf]*' Order By 1",
     {},
     "",
     {{"1"}, {"2"}, {"4"}, {"5"}}},
    {{}, "Select Transaction From Details Where Account Like '[!cf]*'", {}, "", {{"3"}}},
    {{}, "Select Transaction From Details Where [Date] Like '2023-##-##'", {}, "", {{"3"}}},
    {{},
     "Select Transaction From Details Where Entity Like ? Order By 1",
     {"C*"},
     "",
     {{"1"}, {"2"}, {"5"}}},
    {{},
     "Select Transaction From Details Where Comment Not Like '*e*' Order By 1",
     {},
     "",
     {{"2"}, {"5"}}},
    // Null, Is Null, IsNull, Nz, IIf.
    {{},
     "Select Transaction From Details Where RecDate Is Null Order By 1",
     {},
     "",
     {{"1"}, {"4"}}},
    {{},
     "Select Transaction From Details Where RecDate Is Not Null Order By 1",
     {},
     "",
     {{"2"}, {"3"}, {"5"}}},
    {{}, "Select Transaction From Details Where IsNull(Comment)", {}, "", {{"1"}}},
    {{},
     "Select IsNull(Comment), IsNull(''), Nz(Comment, 'none'), Nz(Comment) & '|' From Details "
     "Where Transaction = 1",
     {},
     "",
     {{"-1", "0", "none", "|"}}},
    {{},
     "Select IIf(Amount > 50, 'big', 'small') From Details Where Transaction In (1, 2) Order "
     "By Transaction",
     {},
     "",
     {{"big"}, {"small"}}},
    // Text functions.
    {{},
     "Select Left(Comment, 3), Len(Comment), UCase(Account), LCase(Entity), InStr(Comment, "
     "'E'), Right(Comment, 4), Mid(Comment, 8), Mid(Comment, 2, 3) From Details Where "
     "Transaction = 3",
     {},
     "",
     {{"bou", "11", "SEED", "farm", "9", "seed", "seed", "oug"}}},
    {{},
     "Select Left(Comment, 2), Len(Comment), Year(RecDate), Trim(Comment) From Details Where "
     "Transaction = 1",
     {},
     "",
     {{"NULL", "NULL", "NULL", "NULL"}}},
    {{},
     "Select '[' & Trim('  a b  ') & ']', LTrim('  x'), RTrim('y  ') & '|', Left$('abc', 2)",
     {},
     "",
     {{"[a b]", "x", "y|", "ab"}}},
    {{},
     "Select Space(2) & 'x', String(3, '*'), Chr(65), Asc('a'), StrComp('a', 'B'), "
     "StrComp('a', 'A')",
     {},
     "",
     {{"  x", "***", "A", "97", "-1", "0"}}},
    {{},
     "Select Transaction From Details Where UCase(Account) = 'cash' Order By 1",
     {},
     "",
     {{"1"}, {"2"}, {"5"}}},
    {{}, "Select Transaction From Details Where Left(Comment, 5) = 'BOUGH'", {}, "", {{"3"}}},
    // & treats Null as empty text, and numbers as their text.
    {{}, "Select Account & ' ' & Comment From Details Where Transaction = 1", {}, "", {{"Cash "}}},
    {{},
     "Select Null & Null, 'A' & 1.5 & 2, 'n' & Amount From Details Where Transaction = 4",
     {},
     "",
     {{"NULL", "A1.52", "n60.25"}}},
    // Numbers.
    {{},
     "Select IsNumeric('12'), IsNumeric('1,234.50'), IsNumeric('abc'), IsNumeric(''), "
     "IsNumeric(Null), IsNumeric(Amount) From Details Where Transaction = 1",
     {},
     "",
     {{"-1", "-1", "0", "0", "0", "-1"}}},
    {{},
     "Select Int(-2.5), Fix(-2.5), Int(2.7), Round(2.5), Round(3.5), Round(2.25, 1), "
     "Round(2.35, 1), Abs(-3), Sgn(-4)",
     {},
     "",
     {{"-3", "-2", "2", "2", "4", "2.2", "2.4", "3", "-1"}}},
    {{},
     "Select 7 \\ 2, 7 Mod 3, 2 ^ 10, 7 / 2, -2 ^ 2, 2 + 3 * 4, (2 + 3) * 4, 10 - 2 - 3",
     {},
     "",
     {{"3", "1", "1024", "3.5", "-4", "14", "20", "5"}}},
    {{},
     "Select Amount + 1, Amount * 2, Amount - Amount From Details Where Transaction = 2",
     {},
     "",
     {{"-24.5", "-51", "0"}}},
    {{},
     "Select Val('1,234.50'), Val(' 12 .5'), Str(5), CStr(2.5), CInt(2.5), CLng(3.5), "
     "CDbl('2.5')",
     {},
     "",
     {{"1", "12.5", " 5", "2.5", "2", "4", "2.5"}}},
    // Dates.
    {{},
     "Select Month(Date), Day(Date), Weekday(Date), DateSerial(2024, 13, 1), "
     "DateAdd('m', 1, #1/31/2024#), DateDiff('d', #1/1/2024#, #3/1/2024#), "
     "DatePart('yyyy', Date) From Details Where Transaction = 4",
     {},
     "",
     {{"2", "29", "5", "2025-01-01", "2024-02-29", "60", "2024"}}},
    {{},
     "Select Date + 1, Date - 1, #3/1/2024# - #2/1/2024#, DateAdd(\"yyyy\", 1, Date) From "
     "Details Where Transaction = 4",
     {},
     "",
     {{"2024-03-01", "2024-02-28", "29", "2025-02-28"}}},
    {{},
     "Select Transaction From Details Where Year(Date) = 2024 And Month(Date) = 2 Order By 1",
     {},
     "",
     {{"2"}, {"4"}}},
    {{},
     "Select Format(Amount, '0.00'), Format(Amount, '#,##0.00'), Format(Date, 'mm, dd, "
     "yyyy'), Format(Date, \"dddd,  mmm. d, yyyy\"), Format(Date, 'Short Date') From Details "
     "Where Transaction = 4",
     {},
     "",
     {{"60.25", "60.25", "02, 29, 2024", "Thursday,  Feb. 29, 2024", "2/29/2024"}}},
    {{}, "Select Len(Date()), Year(Now()) >= 2024, Hour(#10:30#)", {}, "", {{"10", "-1", "10"}}},
    {{},
     "Select Choose(2, 'a', 'b', 'c'), Choose(5, 'a'), Switch(Amount > 50, 'big', True, "
     "'small'), CByte(7.5), InStrRev('a-b-c', '-'), Exp(0), CVDate('1/5/24') From Details "
     "Where Transaction = 3",
     {},
     "",
     {{"b", "NULL", "small", "8", "4", "1", "2024-01-05"}}},
    // Aggregates, Group By, Having.
    {{},
     "Select [Group], Sum(Amount) As Total, Count(*) As N, Max(Date) From Details Group By "
     "[Group] Having Count(*) > 1 Order By [Group]",
     {},
     "",
     {{"Crops", "100.25", "2", "2024-02-29"}, {"Feed", "-15.5", "2", "2024-03-01"}}},
    {{},
     "Select Count(Comment), Count(*), Min(Amount), Avg(Amount) From Details",
     {},
     "",
     {{"4", "5", "-25.5", "36.95"}}},
    {{}, "Select First(Transaction), Last(Transaction) From Details", {}, "", {{"1", "5"}}},
    {{},
     "Select [Group], Sum(Amount) From Details Where Reconciled = True Group By [Group] "
     "Order By Sum(Amount) Desc",
     {},
     "",
     {{"Crops", "40"}, {"Feed", "-15.5"}}},
    // Union, joins, Top.
    {{},
     "Select Account From Details Where Transaction = 3 Union Select Entity From Entities "
     "Where Kind = 'A' Order By 1",
     {},
     "",
     {{"Cash"}, {"Seed"}}},
    {{},
     "Select Kind From Entities Where Kind = 'A' Union All Select Kind From Entities Where "
     "Kind = 'a'",
     {},
     "",
     {{"A"}, {"A"}}},
    {{},
     "Select Details.Transaction, Accounts.Type From Details Left Join Accounts On "
     "Details.Account = Accounts.Account Order By Details.Transaction",
     {},
     "",
     {{"1", "Asset"}, {"2", "Asset"}, {"3", "Expense"}, {"4", "NULL"}, {"5", "Asset"}}},
    {{},
     "Select Accounts.Account, Details.Transaction From Details Right Join Accounts On "
     "Details.Account = Accounts.Account Where Accounts.Account = 'Seed'",
     {},
     "",
     {{"Seed", "3"}}},
    {{},
     "Select Details.Transaction, Accounts.Type, Entities.Kind From (Details Inner Join "
     "Accounts On Details.Account = Accounts.Account) Inner Join Entities On Details.Entity = "
     "Entities.Entity Order By 1",
     {},
     "",
     {{"1", "Asset", "A"}, {"2", "Asset", "A"}, {"5", "Asset", "A"}}},
    {{},
     "Select D.Transaction From Details As D Inner Join Accounts A On D.Account = A.Account "
     "Where A.Type = 'Expense'",
     {},
     "",
     {{"3"}}},
    {{}, "Select Top 2 Transaction From Details Order By Amount Desc", {}, "", {{"1"}, {"4"}}},
    {{},
     "Select Top 40 Percent Transaction From Details Order By Amount Desc",
     {},
     "",
     {{"1"}, {"4"}}},
    {{}, "Select Distinctrow [Group] From Details Where [Group] = 'Feed'", {}, "", {{"Feed"}}},
    {{},
     "Select Distinct Kind From Entities Where Kind In ('a', 'b') Order By Kind;",
     {},
     "",
     {{"A"}, {"B"}}},
    // Truths as values are Jet's -1.
    {{},
     "Select Transaction > 3, Not Reconciled, Comment Like 'd*', Amount = 0 From Details "
     "Where Transaction = 4",
     {},
     "",
     {{"-1", "-1", "-1", "0"}}},
    {{}, "Select Sum(Amount > 0), Sum(IIf(Reconciled, 1, 0)) From Details", {}, "", {{"-4", "3"}}},
    // Sub-selects in From, in both forms.
    {{},
     "Select Q.Transaction From [Select Transaction, Amount From Details Where Amount > 50]. "
     "As Q Order By 1",
     {},
     "",
     {{"1"}, {"4"}}},
    {{},
     "Select T.x From (Select Transaction As x From Details Where Amount < 0) As T",
     {},
     "",
     {{"2"}}},
    {{},
     "Select Top 1 Transaction From Details Union All Select Top 1 Day From 941ByDay",
     {},
     "",
     {{"1"}, {"1"}}},
    // Padded texts compare equal to unpadded ones.
    {{}, "Select Count(*) From Accounts Where Type = 'ASSET   '", {}, "", {{"1"}}},
    {{}, "Select Count(*) From Accounts Where Type Like 'Asset '", {}, "", {{"0"}}},
    {{},
     "Select IIf('Expense     ' = 'expense', 1, 0), 'a ' < 'A', 'b' > 'a  ', '' = ' ', "
     "' ' = '  ', ' ' < 'a'",
     {},
     "",
     {{"1", "0", "-1", "0", "0", "-1"}}},
    {{"Insert Into Accounts (Account, Type) Values ('Feed', 'Expense     ')"},
     "Select Account From Accounts Where Type In ('expense', 'Income') And Type Between "
     "'Expense' And 'Expense'",
     {},
     "",
     {{"Seed"}, {"Feed"}}},
};

INSTANTIATE_TEST_SUITE_P(Queries, JetSqlRun, ::testing::ValuesIn(kQueries));

const Case kActions[] = {
    // "" and " " stay apart, in "=" as in Like.
    {{},
     "Delete * from Entities where Entity = ''",
     {},
     "Select Kind From Entities Order By Kind",
     {{"A"}, {"C"}, {"D"}}},
    {{},
     "Delete * from Entities where Entity Like ''",
     {},
     "Select Kind From Entities Order By Kind",
     {{"A"}, {"C"}, {"D"}}},
    {{},
     "Delete Details.* From Details Where Amount < 0",
     {},
     "Select Count(*) From Details",
     {{"4"}}},
    {{}, "Delete From Details Where Transaction > 2", {}, "Select Count(*) From Details", {{"2"}}},
    {{},
     "Delete Details.* From Details Inner Join Accounts On Details.Account = Accounts.Account "
     "Where Accounts.Type = 'Asset'",
     {},
     "Select Transaction From Details Order By 1",
     {{"3"}, {"4"}}},
    {{},
     "Update Details Set Comment = ' ' where comment = ''",
     {},
     "Select Transaction From Details Where Comment = ' '",
     {{"2"}}},
    {{},
     "Update Details Set Comment = Comment & '!', Amount = Amount * 2 Where Transaction = ?",
     {"4"},
     "Select Comment, Amount From Details Where Transaction = 4",
     {{"Diesel!", "120.5"}}},
    {{},
     "Update Details Inner Join Accounts On Details.Account = Accounts.Account Set "
     "Details.Comment = Accounts.Type Where Accounts.Type = 'Expense'",
     {},
     "Select Comment From Details Where Transaction = 3",
     {{"Expense"}}},
    // The join condition moves behind the Set values: parameters still bind in their order.
    {{},
     "Update Details Inner Join Accounts On Details.Account = Accounts.Account And "
     "Accounts.Type = ? Set Details.Comment = ? Where Details.Amount > ?",
     {"asset", "big", "50"},
     "Select Transaction, Comment From Details Where Comment = 'big'",
     {{"1", "big"}}},
    {{},
     "Insert Into Entities (Entity, Kind) Values (?, ?)",
     {"New", "Z"},
     "Select Entity From Entities Where Kind = 'z'",
     {{"New"}}},
    {{},
     "Insert Into Entities Values ('Old', 'Y')",
     {},
     "Select Entity From Entities Where Kind = 'y'",
     {{"Old"}}},
    {{},
     "Insert Into Entities (Entity, Kind) Select Account, 'S' From Accounts",
     {},
     "Select Count(*) From Entities Where Kind = 'S'",
     {{"2"}}},
    {{},
     "Select Transaction, Amount Into Big From Details Where Amount > 50",
     {},
     "Select Transaction, Amount From Big Order By 1",
     {{"1", "100"}, {"4", "60.25"}}},
    {{"Create Table Items (ID Counter, Name Text(10) Not Null, Price Currency, Active YesNo, "
      "Bought DateTime, Qty Integer, Small Short, Tiny Byte, Rate Single, Note Memo, "
      "Constraint PK Primary Key (ID))"},
     "Insert Into Items (Name, Price, Active, Bought, Qty) Values ('Hoe', 12.5, True, #3/4/99#, 3)",
     {},
     "Select ID, Name, Price, Active, Bought, Qty From Items",
     {{"1", "Hoe", "12.5", "-1", "1999-03-04", "3"}}},
    {{"Create Table Items (Code Text(5) Constraint PK Primary Key, Name Text)", "Drop Table Items"},
     "Create Table Items (Other Long)",
     {},
     "Select Count(*) From Items",
     {{"0"}}},
    {{"Alter Table Accounts Add Column Note Text(20)"},
     "Update Accounts Set Note = 'n' Where Account = 'Cash'",
     {},
     "Select Note From Accounts Order By Account",
     {{"n"}, {"NULL"}}},
    {{"Alter Table Accounts Add Note Text(20)", "Alter Table Accounts Drop Column Note"},
     "Select * From Accounts Where Account = 'Seed'",
     {},
     "",
     {{"Seed", "Expense", "2"}}},
    {{"Create Index ByKind On Entities (Kind)", "Drop Index ByKind On Entities"},
     "Create Unique Index ByKind On Entities (Kind) With Primary",
     {},
     "Select Count(*) From Entities",
     {{"4"}}},
    {{},
     "Update Details Set Reconciled = (Amount > 50)",
     {},
     "Select Transaction From Details Where Reconciled = True Order By 1",
     {{"1"}, {"4"}}},
    // A table made by Select Into still compares text case-blind.
    {{"Select Entity, Comment Into Work From Details"},
     "Select Count(*) From Work Where Entity = 'CASH'",
     {},
     "",
     {{"3"}}},
};

INSTANTIATE_TEST_SUITE_P(Actions, JetSqlRun, ::testing::ValuesIn(kActions));

// "+", "-" and Abs over columns are left to SQLite where its arithmetic gives Jet's value: on
// every pair of values a column may hold (whole and fractional numbers, the largest and least
// whole numbers, a negative zero, a number written as text, a word, a date, Null) the
// translation gives what the Jet functions give, of the same type, or fails where they fail.
TEST(JetSqlArithmetic, GivesWhatTheJetFunctionsGiveOnEveryKindOfValue) {
  Book book;
  book.raw("CREATE TABLE V (Id INTEGER, X)");
  book.raw(
      "INSERT INTO V VALUES (1, 5), (2, -3), (3, 2.5), "
      "(4, 9223372036854775807), (5, -9223372036854775808), (6, -0.0), (7, '7'), (8, 'abc'), "
      "(9, '2024-01-05'), (10, NULL), (11, 0)");
  const int kValues = 11;
  auto outcome = [&](bool jet, const std::string& sql) {
    try {
      Rows rows = jet ? book.run(sql) : book.raw(sql);
      return rows.empty() ? std::string("no row") : rows[0][0];
    } catch (const std::exception& e) {
      const std::string what = e.what();
      return "error: " + what.substr(0, what.find(" in: "));
    }
  };
  struct Form {
    const char* jet;  // over A.X and B.X
    const char* functions;
  };
  const Form forms[] = {
      {"A.X + B.X", "jet_add(A.X, B.X)"},
      {"A.X - B.X", "jet_sub(A.X, B.X)"},
      {"A.X + B.X - 1", "jet_sub(jet_add(A.X, B.X), 1)"},
      {"0 - (A.X - B.X)", "jet_sub(0, jet_sub(A.X, B.X))"},
      {"-(A.X + B.X)", "-(jet_add(A.X, B.X))"},
      {"Abs(A.X)", "jet_abs(A.X)"},
      {"Abs(A.X - B.X)", "jet_abs(jet_sub(A.X, B.X))"},
      {"Abs(A.X) + Abs(B.X)", "jet_add(jet_abs(A.X), jet_abs(B.X))"},
  };
  for (const Form& form : forms) {
    for (int a = 1; a <= kValues; ++a) {
      for (int b = 1; b <= kValues; ++b) {
        const std::string where = " FROM V AS A, V AS B WHERE A.Id = " + std::to_string(a) +
                                  " AND B.Id = " + std::to_string(b);
        const std::string ours = outcome(true, std::string("Select ") + form.jet + where);
        EXPECT_EQ(ours, outcome(false, std::string("SELECT ") + form.functions + where))
            << form.jet << " on values " << a << " and " << b << ": "
            << translateJetSql(std::string("Select ") + form.jet + where);
      }
    }
  }
  // A sum (a number or Null) in a sum.
  EXPECT_EQ(book.run("Select Sum(X) - 1 from V where Id < 4"), Rows{{"3.5"}});
  EXPECT_EQ(book.run("Select Sum(X) + 1 from V where Id = 10"), Rows{{"NULL"}});
}

// A computed text sorts and groups without regard to case, as the books' text columns do.
TEST(JetSqlText, ComputedTextsGroupAndSortCaseBlind) {
  Book book;
  EXPECT_EQ(book.run("Select Count(*) as N from Details Group By Entity & '' Order By Count(*)"),
            (Rows{{"2"}, {"3"}}));
  EXPECT_EQ(book.run("Select IIf(Amount > 50, 'B', 'a') & '' as K from Details Order By "
                     "IIf(Amount > 50, 'B', 'a') & '', Transaction"),
            (Rows{{"a"}, {"a"}, {"a"}, {"B"}, {"B"}}));
}

TEST(JetSqlConstraints, KeepTheirMeaning) {
  Book book;
  book.run(
      "Create Table Items (Code Text(5) Not Null, Name Text(10), Constraint PK Primary Key "
      "(Code))");
  book.run("Insert Into Items (Code, Name) Values ('A', 'x')");
  EXPECT_ANY_THROW(book.run("Insert Into Items (Code, Name) Values ('A', 'y')"));   // key
  EXPECT_ANY_THROW(book.run("Insert Into Items (Code, Name) Values (Null, 'y')"));  // required
  EXPECT_ANY_THROW(book.run("Insert Into Items (Code, Name) Values ('B', 'elevenchars')"));
  book.run("Create Unique Index ByName On Items (Name)");
  EXPECT_ANY_THROW(book.run("Insert Into Items (Code, Name) Values ('C', 'x')"));
  EXPECT_EQ(book.run("Select Count(*) From Items"), Rows{{"1"}});

  book.run("Alter Table Accounts Add Constraint PK Primary Key (Account)");
  EXPECT_ANY_THROW(book.run("Insert Into Accounts (Account) Values ('CASH')"));
  book.run("Alter Table Accounts Drop Constraint PK");
  book.run("Insert Into Accounts (Account) Values ('CASH')");
  EXPECT_EQ(book.run("Select Count(*) From Accounts"), Rows{{"3"}});
}

TEST(JetSqlErrors, UnreadableTextIs3000NamingThePlace) {
  struct Bad {
    const char* jet;
    const char* place;
  };
  const Bad bad[] = {
      {"Select * From", "the end"},
      {"Select a From T Where", "the end"},
      {"Select #13/45/2024# From T", "13/45/2024"},
      {"Select #2/29/2023# From T", "2/29/2023"},
      {"Select 'abc From T", "character 8"},
      {"Select [a From T", "character 8"},
      {"Frobnicate the books", "Frobnicate"},
      {"Select a b From T", "'b'"},
      {"Create Table T (A Blob)", "Blob"},
      {"Alter Table T Alter Column A Long", "Alter"},
      {"Alter Table T Add Column A Counter", "counter"},
      {"Select a From T @", "'@'"},
  };
  for (const Bad& b : bad) {
    try {
      translateJetSql(b.jet);
      ADD_FAILURE() << "no error for " << b.jet;
    } catch (const DbError& e) {
      EXPECT_EQ(e.number(), err::SyntaxError) << b.jet;
      EXPECT_NE(e.description().find(b.place), std::string::npos) << e.description();
    }
  }
}

TEST(JetSqlText, ControlCharactersInLiteralsStayAsWritten) {
  Book book;
  // Every control character but NUL, the parameter marks' own among them, comes back whole.
  for (int c = 1; c < 32; ++c) {
    std::string text = "a";  // appended: GCC 12 -O3 warns falsely on "a" + text
    text += static_cast<char>(c);
    text += '1';
    text += static_cast<char>(c);
    text += 'b';
    const Rows rows =
        book.run("Select '" + text + "', ? From Details Where Transaction = ?", {"p", "2"});
    ASSERT_EQ(rows.size(), 1u) << c;
    EXPECT_EQ(rows[0][0], text) << c;
    EXPECT_EQ(rows[0][1], "p") << c;
  }
  EXPECT_EQ(translateJetCriterion("Comment = '\x01"
                                  "2\x01' And Entity = ?"),
            "(\"Comment\" = '\x01"
            "2\x01' COLLATE JETTEXT AND \"Comment\" >= '\x01"
            "2\x01' COLLATE NOCASE AND \"Comment\" < '\x01"
            "2\x02' COLLATE NOCASE) AND (\"Entity\" = ?)");
  EXPECT_EQ(translateJetCriterion("[a\x01"
                                  "b] = 1"),
            "\"a\x01"
            "b\" = 1");
}

TEST(JetSqlErrors, NulAndDeepNestingAre3000) {
  const std::string nul = std::string("Select 'a") + '\0' + "b' From T";
  std::vector<std::string> bad = {nul};
  for (const char* open : {"(", "Not ", "-", "(Select * From "}) {
    std::string deep = "Select * From T Where ";
    for (int i = 0; i < 100000; ++i) deep += open;
    bad.push_back(deep + "1");
  }
  std::string joins = "Select * From ";
  for (int i = 0; i < 100000; ++i) joins += "(";
  bad.push_back(joins + "T");
  for (const std::string& jet : bad) {
    try {
      translateJetSql(jet);
      ADD_FAILURE() << "no error for " << jet.substr(0, 40);
    } catch (const DbError& e) {
      EXPECT_EQ(e.number(), err::SyntaxError) << jet.substr(0, 40);
    }
    jetStatementKind(jet);  // the router reads the same texts without harm
  }
  // Nesting as deep as real statements go still reads.
  std::string nested = "Select * From Details Where ";
  for (int i = 0; i < 50; ++i) nested += "(";
  nested += "Transaction = 2";
  for (int i = 0; i < 50; ++i) nested += ")";
  Book book;
  EXPECT_EQ(book.run(nested).size(), 1u);
}

TEST(JetSqlErrors, UnknownFunctionIs3085) {
  try {
    translateJetSql("Select Bogus(a) From T");
    ADD_FAILURE();
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), 3085);
    EXPECT_NE(e.description().find("Bogus"), std::string::npos);
  }
}

TEST(JetSqlText, ParametersPassThrough) {
  EXPECT_EQ(translateJetSql("Select * From T Where A = ? And B = ?"),
            "SELECT * FROM \"T\" WHERE (\"A\" = ?) AND (\"B\" = ?)");
}

TEST(JetSqlText, CriterionAsFindFirstTakesIt) {
  EXPECT_EQ(translateJetCriterion("Transaction = 12"), "\"Transaction\" = 12");
  EXPECT_EQ(translateJetCriterion("[Entity] = 'Cash' And Account = \"Cash\""),
            "(\"Entity\" = 'Cash' COLLATE JETTEXT AND \"Entity\" >= 'cash' COLLATE NOCASE AND "
            "\"Entity\" < 'casi' COLLATE NOCASE) AND (\"Account\" = 'Cash' COLLATE JETTEXT AND "
            "\"Account\" >= 'cash' COLLATE NOCASE AND \"Account\" < 'casi' COLLATE NOCASE)");
  EXPECT_EQ(translateJetCriterion("Date = #1/5/24#"), "\"Date\" = '2024-01-05'");
  Book book;
  EXPECT_EQ(book.run("Select Transaction From Details Where " +
                     std::string("Group = 'feed' And Comment Like 's*'")),
            Rows{{"5"}});
}

// A column's "=" with a text gets a NOCASE range beside its JETTEXT compare, so that a NOCASE
// index can serve; the range holds every value the compare matches.
TEST(JetSqlText, TextEqualsGetsAnIndexRange) {
  struct T {
    std::string jet;
    std::string sql;
  };
  const std::vector<T> cases = {
      {"Entity = 'Cash  '",
       "\"Entity\" = 'Cash  ' COLLATE JETTEXT AND \"Entity\" >= 'cash' COLLATE NOCASE AND "
       "\"Entity\" < 'casi' COLLATE NOCASE"},
      {"'FEED' = Details.[Group]",
       "'FEED' = \"Details\".\"Group\" COLLATE JETTEXT AND \"Details\".\"Group\" >= 'feed' "
       "COLLATE NOCASE AND \"Details\".\"Group\" < 'feee' COLLATE NOCASE"},
      {"Entity = 'ab\x7f'",
       "\"Entity\" = 'ab\x7f' COLLATE JETTEXT AND \"Entity\" >= 'ab\x7f' COLLATE NOCASE AND "
       "\"Entity\" < 'ac' COLLATE NOCASE"},
      {"Entity = 'O''Neil'",
       "\"Entity\" = 'O''Neil' COLLATE JETTEXT AND \"Entity\" >= 'o''neil' COLLATE NOCASE AND "
       "\"Entity\" < 'o''neim' COLLATE NOCASE"},
      {"Entity = 'x@'",
       "\"Entity\" = 'x@' COLLATE JETTEXT AND \"Entity\" >= 'x@' COLLATE NOCASE AND "
       "\"Entity\" < 'xA' COLLATE NOCASE"},
      // Left alone: non-ASCII, blanks, texts that could read as numbers, other compares.
      {"Entity = 'Caf\xc3\xa9'", "\"Entity\" = 'Caf\xc3\xa9' COLLATE JETTEXT"},
      {"Entity = '   '", "\"Entity\" = '   ' COLLATE JETTEXT"},
      {"Entity = ''", "\"Entity\" = '' COLLATE JETTEXT"},
      {"Amount = '-5'", "\"Amount\" = '-5' COLLATE JETTEXT"},
      {"Amount = '1e-5'", "\"Amount\" = '1e-5' COLLATE JETTEXT"},
      {"Amount = '1/'", "\"Amount\" = '1/' COLLATE JETTEXT"},
      {"Amount = ' Inf'", "\"Amount\" = ' Inf' COLLATE JETTEXT"},
      {"Entity <> 'Cash'", "\"Entity\" <> 'Cash' COLLATE JETTEXT"},
      {"Entity >= 'Cash'", "\"Entity\" >= 'Cash' COLLATE JETTEXT"},
      {"'Cash' = 'cash'", "'Cash' = 'cash' COLLATE JETTEXT"},
      {"Entity = ?", "\"Entity\" = ?"},
  };
  for (const T& c : cases) EXPECT_EQ(translateJetCriterion(c.jet), c.sql) << c.jet;
}

// On NOCASE columns (as the books' own), every text "=" gives exactly the rows of the JETTEXT
// compare alone: padded and other-case values, a value of blanks, Null, numbers, non-ASCII,
// the highest ASCII character, and under Not.
TEST(JetSqlText, TextEqualsRangeKeepsTheRows) {
  Book book;
  book.raw("CREATE TABLE V (Id INTEGER, Name TEXT COLLATE NOCASE, Amount DOUBLE)");
  book.raw("CREATE INDEX V_Name ON V (Name)");
  const std::vector<std::string> names = {
      "Cash",   "CASH",     "cash   ",    "Cash2", "Casi",        "Cas",          "casH ",
      "ab\x7f", "AB\x7f  ", "ab\x7f\x7f", "ac",    "Caf\xc3\xa9", "caf\xc3\xa9 ", "",
      " ",      "   ",      "x@",         "xA",    "x`",          "1/",           "10",
      "-5",     "O'Neil",   "o'neil  ",   "feed",  "Feed "};
  int id = 0;
  for (const std::string& n : names) {
    ++id;
    book.raw("INSERT INTO V VALUES (?, ?, ?)", {std::to_string(id), n, n});
  }
  book.raw("INSERT INTO V VALUES (99, NULL, -5)");
  book.raw("INSERT INTO V VALUES (98, 'Cash', 1e-5)");
  std::vector<std::string> literals = names;
  for (const char* more : {"cAsH", "CASH     ", "AB\x7f", "1e-5", "Inf", "zzz"}) {
    literals.push_back(more);
  }
  auto quoted = [](const std::string& t) {
    std::string q = "'";
    for (char c : t) {
      q += c;
      if (c == '\'') q += c;
    }
    return q + "'";
  };
  for (const std::string& lit : literals) {
    for (const char* column : {"Name", "Amount"}) {
      const std::string col = column;
      const Rows got =
          book.run("Select Id From V Where " + col + " = " + quoted(lit) + " Order By Id");
      const Rows want =
          book.raw("SELECT Id FROM V WHERE " + col + " = ? COLLATE JETTEXT ORDER BY Id", {lit});
      EXPECT_EQ(got, want) << col << " = [" << lit << "]";
      const Rows gotNot =
          book.run("Select Id From V Where Not (" + col + " = " + quoted(lit) + ") Order By Id");
      const Rows wantNot = book.raw(
          "SELECT Id FROM V WHERE NOT (" + col + " = ? COLLATE JETTEXT) ORDER BY Id", {lit});
      EXPECT_EQ(gotNot, wantNot) << "Not " << col << " = [" << lit << "]";
    }
  }
  // The compare as a value keeps Jet's True, False and Null.
  EXPECT_EQ(book.run("Select Name = 'cash' From V Where Id In (1, 4, 99) Order By Id"),
            (Rows{{"-1"}, {"0"}, {"NULL"}}));
  // And the NOCASE index serves it.
  const std::string plan =
      "EXPLAIN QUERY PLAN " + translateJetSql("Select Id From V Where Name = 'Cash'");
  std::string steps;
  for (const Row& r : book.raw(plan)) steps += r.back() + "\n";
  EXPECT_NE(steps.find("USING INDEX V_Name"), std::string::npos) << steps;
}

TEST(JetSqlKind, RoutesEachStatement) {
  struct K {
    const char* jet;
    JetStatementKind kind;
  };
  const K kinds[] = {
      {"Select * From T", JetStatementKind::Select},
      {"  select a into B from T", JetStatementKind::SelectInto},
      {"Select (Select Max(a) From U) From T", JetStatementKind::Select},
      {"Insert Into T Values (1)", JetStatementKind::Insert},
      {"Update T Set a = 1", JetStatementKind::Update},
      {"Delete * From T", JetStatementKind::Delete},
      {"Create Table T (a Long)", JetStatementKind::CreateTable},
      {"Create Unique Index I On T (a)", JetStatementKind::CreateIndex},
      {"Alter Table T Add Column a Long", JetStatementKind::AlterTable},
      {"Drop Table T", JetStatementKind::DropTable},
      {"Drop Index I On T", JetStatementKind::DropIndex},
      {"Transform Sum(a) Select b From T Pivot c", JetStatementKind::Other},
      {"Select 'unterminated", JetStatementKind::Other},
  };
  for (const K& k : kinds) EXPECT_EQ(jetStatementKind(k.jet), k.kind) << k.jet;
}

}  // namespace
}  // namespace qv::db
