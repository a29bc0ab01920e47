/*
 * Runs the database layer against real files in temporary folders and checks what callers rely on:
 * catalog answers, field types, saved queries, shared connections, and work tables made and
 * dropped. Most tests start from makeBooks, whose Accounts table holds Cash at 100.5, Bank at 250
 * and Feed at -20, so the expected counts follow from those rows. The later tests look below the
 * public interface through the SQLite handle: they list prepared statements and trace the work
 * done, to show that statement texts are reused and that repairs go through an index. Block scopes
 * matter throughout, because a connection, recordset or lent statement is given back when its
 * holder goes out of scope.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/IndexedUpdate.h"
#include "platform/db/Recordset.h"
#include "support/DatabaseTestSupport.h"

using namespace qv::db;
using namespace qv::db::testing;
using qv::test::TempDir;

namespace {

// The argument is pasted at the end of the SQL text, so a caller may add a condition to the table
// name: "Lines Where Unit = ''" gives Select Count(*) As N From Lines Where Unit = ''.
long long count(Database& db, const std::string& table) {
  auto rs = db.openRecordset("Select Count(*) As N From " + table);
  return rs->field("N").toInt();
}

}  // namespace

TEST(DatabaseTest, CreateThenOpenKeepsTablesAndRows) {
  TempDir dir;
  {
    // The block drops this handle before the file is opened again. While a handle is held, open
    // returns the connection already there, and the test would not show that the rows reached the
    // file.
    auto db = makeBooks(dir);
    EXPECT_EQ(db->path(), dir.file("Books.MDB"));
  }
  auto db = Database::open(dir.file("Books.MDB"));
  EXPECT_EQ(db->tableNames(), std::vector<std::string>{"Accounts"});
  EXPECT_EQ(count(*db, "Accounts"), 3);
}

TEST(DatabaseTest, ExecuteReturnsRowsChangedAndBindsParameters) {
  TempDir dir;
  auto db = makeBooks(dir);
  // Cash at 100.5 and Bank at 250 are above 0 and Feed at -20 is not, so two rows change.
  EXPECT_EQ(db->execute("Update Accounts Set Balance = Balance + 1 Where Balance > ?", {0}), 2);
  // The criterion is in lower case and the stored name is Feed; text columns compare without
  // regard to case, so the row is found.
  EXPECT_EQ(db->execute("Delete * From Accounts Where Account = ?", {"feed"}), 1);
  // A value with a quote in it reaches the file as it was typed.
  db->execute("Insert Into Accounts (Account) Values (?)", {"O'Brien; Drop Table Accounts"});
  EXPECT_TRUE(db->hasTable("Accounts"));
  // The star is Jet's wildcard, so the text must be translated before SQLite can match it. The
  // inserted row is the one account that begins with O.
  auto rs = db->openRecordset("Select Account From Accounts Where Account Like 'O*'");
  EXPECT_EQ(rs->field("Account").toString(), "O'Brien; Drop Table Accounts");
}

TEST(DatabaseTest, CatalogIsCaseBlindAndHidesOwnTables) {
  TempDir dir;
  auto db = makeBooks(dir);
  db->createQueryDef("CashOnly", "Select * From Accounts Where Account = 'Cash'");
  EXPECT_TRUE(db->hasTable("accounts"));
  // Brackets around a name are taken off before the look-up, and its case does not count.
  EXPECT_TRUE(db->hasTable("[ACCOUNTS]"));
  // The table in which the saved queries are stored lives in the same file, but the catalog does
  // not admit to it.
  EXPECT_FALSE(db->hasTable("_QvQueries"));
  // A saved query is a name of its own kind: hasQuery knows it, hasTable does not.
  EXPECT_FALSE(db->hasTable("CashOnly"));
  EXPECT_TRUE(db->hasField("ACCOUNTS", "balance"));
  EXPECT_FALSE(db->hasField("Accounts", "Amount"));
  // Asking about a field of a missing table answers false, whereas fields() on such a table throws
  // ItemNotFound.
  EXPECT_FALSE(db->hasField("Nothing", "Amount"));
  for (const std::string& t : db->tableNames()) EXPECT_NE(t.substr(0, 3), "_Qv");
}

TEST(DatabaseTest, FieldsReadBackTheirTypesSizesAndDefaults) {
  TempDir dir;
  auto db = makeBooks(dir);
  auto f = db->fields("Accounts");
  // ASSERT rather than EXPECT, because the lines below index up to f[5] and would read past the
  // end of a shorter list.
  ASSERT_EQ(f.size(), 6u);
  EXPECT_EQ(f[0].name, "ID");
  EXPECT_EQ(f[0].type, FieldType::Counter);
  EXPECT_EQ(f[1].type, FieldType::Text);
  EXPECT_EQ(f[1].size, 30);
  EXPECT_TRUE(f[1].required);
  EXPECT_EQ(f[2].type, FieldType::Double);
  // The default is an optional; the test stops here if it is empty, since the next line
  // dereferences it.
  ASSERT_TRUE(f[2].defaultValue.has_value());
  EXPECT_EQ(f[2].defaultValue->toDouble(), 0.0);
  EXPECT_EQ(f[3].type, FieldType::YesNo);
  EXPECT_EQ(f[4].type, FieldType::Date);
  EXPECT_EQ(f[5].type, FieldType::Memo);
}

// Checks the mapping in both directions: a FieldType is written out as a declared SQL type, and
// that declared type read back must give the same FieldType. A type whose two directions disagree
// would change its kind when a file is reopened.
TEST(DatabaseTest, ColumnDefinitionsCarryTheEngineTypes) {
  struct Case {
    FieldType type;
    const char* declared;
  } cases[] = {{FieldType::YesNo, "YESNO"},       {FieldType::Byte, "BYTE"},
               {FieldType::Integer, "SMALLINT"},  {FieldType::Long, "LONG"},
               {FieldType::Single, "SINGLE"},     {FieldType::Double, "DOUBLE"},
               {FieldType::Currency, "CURRENCY"}, {FieldType::Date, "DATETIME"}};
  for (const Case& c : cases) {
    std::string def = sqliteColumnDef(typedField("F", c.type));
    EXPECT_NE(def.find(c.declared), std::string::npos) << def;
    EXPECT_EQ(fieldFromDeclaredType("F", c.declared, false, "").type, c.type) << c.declared;
  }
  // SQLite does not enforce the 30 in TEXT(30), so the definition must carry its own length test.
  // NOCASE is what makes comparisons on the column ignore the case of ASCII letters.
  std::string text = sqliteColumnDef(textField("Name", 30));
  EXPECT_NE(text.find("TEXT(30)"), std::string::npos);
  EXPECT_NE(text.find("COLLATE NOCASE"), std::string::npos);
  EXPECT_NE(text.find("length(\"Name\") <= 30"), std::string::npos);
  // The default arrives as an SQL literal with its quotes, so the three characters ' ' stand for a
  // value of one space.
  EXPECT_EQ(fieldFromDeclaredType("Name", "TEXT(30)", true, "' '").defaultValue->toString(), " ");
}

// With a numeric column affinity SQLite would store 00123 as the number 123 and lose the zeros.
// Comparing with a text Value checks both the characters and that the value comes back as text.
TEST(DatabaseTest, MemoKeepsNumericLookingTextAsTyped) {
  TempDir dir;
  auto db = makeBooks(dir);
  db->execute("Update Accounts Set [Note] = ? Where Account = 'Cash'", {"00123"});
  auto rs = db->openRecordset("Select [Note] From Accounts Where Account = 'Cash'");
  EXPECT_EQ(rs->field("Note"), Value("00123"));
}

TEST(DatabaseTest, AddFieldAppendsAColumnToRowsThatExist) {
  TempDir dir;
  auto db = makeBooks(dir);
  FieldInfo f = textField("Group", 10);
  // The default matters for rows already in the table: they have no value of their own for the new
  // column, and read back the single space instead of Null.
  f.defaultValue = Value(" ");
  db->addField("accounts", f);
  EXPECT_TRUE(db->hasField("Accounts", "group"));
  auto rs = db->openRecordset("Accounts");
  EXPECT_EQ(rs->field("Group"), Value(" "));
}

TEST(DatabaseTest, SavedQueriesKeepTheirJetTextAndAnswerAsViews) {
  TempDir dir;
  auto db = makeBooks(dir);
  // The text is in Jet's dialect, with True as a literal. It has to be translated to run, yet
  // querySql must return it just as given here.
  const std::string jet =
      "Select Account, Balance From Accounts Where Active = True Order By Account";
  db->createQueryDef("ActiveAccounts", jet);
  EXPECT_TRUE(db->hasQuery("activeaccounts"));
  EXPECT_EQ(db->querySql("ACTIVEACCOUNTS"), jet);
  EXPECT_EQ(db->queryNames(), std::vector<std::string>{"ActiveAccounts"});
  // Another query may read from it, as from a table.
  auto rs = db->openRecordset("Select Count(*) As N From ActiveAccounts");
  // Two of the three accounts are active; the count goes through the saved query and so includes
  // its Where clause.
  EXPECT_EQ(rs->field("N").toInt(), 2);
  db->deleteQueryDef("ActiveAccounts");
  EXPECT_FALSE(db->hasQuery("ActiveAccounts"));
  EXPECT_TRUE(db->queryNames().empty());
  // Re-creating under the same name works once the old one is gone.
  db->createQueryDef("ActiveAccounts", jet);
  EXPECT_TRUE(db->hasQuery("ActiveAccounts"));
}

// A query may be saved before the table it reads exists. Creating it succeeds and it is listed;
// the missing table is reported when the query is opened, so callers must expect the error there.
TEST(DatabaseTest, SavedQueryOverAMissingTableIsKeptAndFailsWhenOpened) {
  TempDir dir;
  auto db = makeBooks(dir);
  db->createQueryDef("Later", "Select * From NotYet");
  EXPECT_TRUE(db->hasQuery("Later"));
  try {
    db->openRecordset("Later");
    FAIL() << "expected an error";
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), err::TableNotFound);
  }
}

TEST(DatabaseTest, TwoOpensOfOneFileShareTheConnection) {
  TempDir dir;
  auto first = makeBooks(dir);
  auto second = Database::open(dir.file("Books.MDB"));
  // The extra "/./" makes the path text differ while it leads to the same file. The connection
  // must be found by the file, not by the spelling, or one program would hold two connections that
  // can lock each other out.
  auto third = Database::open(dir.path().string() + "/./Books.MDB");
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(first.get(), third.get());
  EXPECT_EQ(first->handle(), third->handle());
  // Once nobody holds it, the next open makes a fresh connection to the same file.
  Database* old = first.get();
  (void)old;
  // The three pointers share ownership of one Database, so letting go of one or two would leave it
  // open and the next open would return it again.
  first.reset();
  second.reset();
  third.reset();
  auto again = Database::open(dir.file("Books.MDB"));
  EXPECT_EQ(count(*again, "Accounts"), 3);
}

// A company file is meant to be copied or moved as one file. A journal or write-ahead log left
// beside Books.MDB after the close would make the count 2 or more.
TEST(DatabaseTest, FilesStayOneFileAfterWriting) {
  TempDir dir;
  {
    // The connection must be closed before the folder is counted, so the writing is done in a
    // block of its own.
    auto db = makeBooks(dir);
    db->execute("Delete * From Accounts");
  }
  int files = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1);
}

TEST(DatabaseTest, WorkTablesAreMadeFilledAndDropped) {
  TempDir dir;
  auto db = makeBooks(dir);
  // The types are Jet names. Reading the fields back shows that YesNo and Counter survive as types
  // of their own and that the size of a Text column is kept.
  db->execute(
      "Create Table ReconStuff (Account Text(30), Amount Double, Cleared YesNo, ID Counter)");
  EXPECT_TRUE(db->hasTable("reconstuff"));
  auto f = db->fields("ReconStuff");
  ASSERT_EQ(f.size(), 4u);
  EXPECT_EQ(f[0].size, 30);
  EXPECT_EQ(f[2].type, FieldType::YesNo);
  EXPECT_EQ(f[3].type, FieldType::Counter);
  EXPECT_EQ(
      db->execute("Insert Into ReconStuff (Account, Amount, Cleared) Select Account, Balance, "
                  "Active From Accounts"),
      3);
  {
    auto rs = db->openRecordset("ReconStuff");  // open, then closed before the drop
    EXPECT_EQ(rs->RecordCount(), 3);
    rs->Close();
  }
  db->execute("Drop Table ReconStuff");
  EXPECT_FALSE(db->hasTable("ReconStuff"));
  // Select Into makes the table and fills it in one statement; with Balance above 0 it takes Cash
  // and Bank and leaves Feed out.
  db->execute("Select Account, Balance Into CopyOfAccounts From Accounts Where Balance > 0");
  auto copy = db->openRecordset("CopyOfAccounts");
  EXPECT_EQ(copy->RecordCount(), 2);
  // The recordset on the copy is still held here, unlike rs above, which was closed before its
  // table was dropped. The delete must go through all the same, and with the name in another case.
  db->deleteTable("copyofaccounts");
  EXPECT_FALSE(db->hasTable("CopyOfAccounts"));
}

// An action query or one with a parameter mark cannot be a SQLite view, so these two are run from
// their stored text. They are still listed, executed, opened and deleted by name like other saved
// queries.
TEST(DatabaseTest, SavedActionAndParameterQueriesLiveByTheirText) {
  TempDir dir;
  auto db = makeBooks(dir);
  db->createQueryDef("ClearFeed", "Delete * From Accounts Where Account = 'Feed'");
  db->createQueryDef("Above", "Select * From Accounts Where Balance > ?");
  // ClearFeed was created first, yet Above is listed first: the names come back in alphabetical
  // order.
  EXPECT_EQ(db->queryNames(), (std::vector<std::string>{"Above", "ClearFeed"}));
  // execute accepts the name of a saved query in place of SQL text, and returns the rows changed,
  // here the single Feed row.
  EXPECT_EQ(db->execute("ClearFeed"), 1);
  // The value is bound to the mark in the stored text. Of 100.5 and 250, just Bank's 250 is above
  // 200.
  auto rs = db->openRecordset("Above", {Value(200)});
  EXPECT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(rs->field("Account").toString(), "Bank");
  db->deleteQueryDef("ClearFeed");
  db->deleteQueryDef("Above");
  EXPECT_TRUE(db->queryNames().empty());
}

namespace {

// A trace callback for sqlite3_trace_v2: context must point to a long long, and for a profile
// event p is the statement that has finished. The counter is read without being reset, so a kept
// statement that runs twice adds its earlier steps again. The sum is therefore meant for checking
// against 0, not as an exact number of rows.
int countFullScans(unsigned event, void* context, void* p, void*) {
  auto* steps = static_cast<long long*>(context);
  // The catalog look-ups scan the small schema table; only the reads of Lines count here.
  if (event == SQLITE_TRACE_PROFILE &&
      std::string(sqlite3_sql(static_cast<sqlite3_stmt*>(p))).find("Lines") != std::string::npos)
    *steps +=
        sqlite3_stmt_status(static_cast<sqlite3_stmt*>(p), SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
  return 0;
}

}  // namespace

TEST(Database, EmptyTextsAreReplacedWithoutReadingTheTable) {
  TempDir dir;
  auto db = Database::create(dir.file("Lines.MDB"));
  db->createTable("Lines", {textField("Group", 30), textField("Unit", 10)});
  for (int i = 0; i < 500; ++i)
    db->execute("Insert Into Lines ([Group], Unit) Values (?, 'BU')", {i % 100 == 0 ? "" : "Corn"});
  db->execute("Insert Into Lines ([Group], Unit) Values (' ', '')");
  db->execute("Insert Into Lines ([Group], Unit) Values ('  ', Null)");
  db->execute("Insert Into Lines ([Group]) Values (Null)");
  // The empty texts are those of i = 0, 100, 200, 300 and 400, hence 5.
  EXPECT_EQ(db->replaceEmptyText("Lines", "Group", " "), 5);
  // The five replaced rows and the one inserted as a single space make 6. The rows with two spaces
  // and with Null must not be taken for empty, as the next two lines check.
  EXPECT_EQ(count(*db, "Lines Where [Group] = ' '"), 6);
  EXPECT_EQ(count(*db, "Lines Where [Group] = '  '"), 1);
  EXPECT_EQ(count(*db, "Lines Where [Group] Is Null"), 1);
  EXPECT_EQ(count(*db, "Lines Where Unit = ''"), 1);  // other fields keep theirs

  // Once there are none, finding that out reads no row of the table.
  db->execute("Insert Into Lines ([Group]) Values ('')");
  long long steps = 0;
  // Tracing starts after the rows are inserted, so the sum covers the two replacements alone: one
  // that finds the new row and one that finds nothing.
  sqlite3_trace_v2(db->handle(), SQLITE_TRACE_PROFILE, countFullScans, &steps);
  EXPECT_EQ(db->replaceEmptyText("lines", "[Group]", " "), 1);
  EXPECT_EQ(db->replaceEmptyText("Lines", "Group", " "), 0);
  // A mask of 0 with no callback turns tracing off, so later statements no longer write to steps.
  sqlite3_trace_v2(db->handle(), 0, nullptr, nullptr);
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(errorOf([&] { db->replaceEmptyText("Nowhere", "Group", " "); }), err::ItemNotFound);
}

namespace {

// The statements the connection holds prepared whose text contains the given words.
int preparedWith(Database& db, const std::string& words) {
  int n = 0;
  // A null start gives the first statement of the connection, and a null result ends the walk. The
  // search is case-sensitive and looks at the text SQLite was given, so callers use the translated
  // form, such as INSERT INTO for a call written Insert Into.
  for (sqlite3_stmt* s = sqlite3_next_stmt(db.handle(), nullptr); s;
       s = sqlite3_next_stmt(db.handle(), s))
    if (std::string(sqlite3_sql(s)).find(words) != std::string::npos) ++n;
  return n;
}

}  // namespace

TEST(Database, ALoopOfOneActionTextPreparesItOnce) {
  TempDir dir;
  auto db = makeBooks(dir);
  // makeBooks may have left insert statements of its own prepared, so the check further down
  // compares with this number instead of with 0.
  const int before = preparedWith(*db, "INSERT INTO");
  TransactionGuard guard(*db);
  for (int i = 0; i < 300; ++i)
    EXPECT_EQ(db->execute("Insert Into Accounts (Account, Balance) Values (?, ?)",
                          {"Seed " + std::to_string(i), i * 1.25}),
              1);
  guard.commit();  // no read is left open across the commit
  // Keeping one statement per call would add 300 here, and finalizing after each call would add
  // none.
  EXPECT_EQ(preparedWith(*db, "INSERT INTO"), before + 1);
  EXPECT_EQ(count(*db, "Accounts"), 303);
  auto rs = db->openRecordset("Select Sum(Balance) As S From Accounts Where Account Like 'Seed*'");
  // The balances are 1.25 times 0 to 299; those numbers add up to 299 * 300 / 2 = 44850, which
  // gives 56062.5.
  EXPECT_DOUBLE_EQ(rs->field("S").toDouble(), 1.25 * 299 * 300 / 2);
}

TEST(Database, KeptStatementsFollowTheSchemaAndStayBounded) {
  TempDir dir;
  auto db = makeBooks(dir);
  const char* insert = "Insert Into Work (Name) Values (?)";
  db->createTable("Work", {textField("Name", 10)});
  db->execute(insert, {"one"});
  // The table made again with another layout: the same text writes to the new one.
  db->execute("Drop Table Work");
  // The new table differs in its column order and allows 3 characters where the old one allowed
  // 10. A kept statement that still worked by the old layout would put the text in the wrong
  // column or let a longer name through.
  db->createTable("Work", {typedField("Number", FieldType::Long), textField("Name", 3)});
  EXPECT_EQ(db->execute(insert, {"two"}), 1);
  // "three" has 5 characters: it would have fitted the first table, so the refusal shows that the
  // new limit applies.
  EXPECT_EQ(errorOf([&] { db->execute(insert, {"three"}); }), err::FieldTooSmall);
  EXPECT_EQ(db->execute(insert, {"six"}), 1);  // a failure leaves the text usable
  EXPECT_EQ(count(*db, "Work"), 2);
  // Many different texts: what is kept stays bounded, every one of them runs.
  for (int i = 0; i < 200; ++i)
    EXPECT_EQ(db->execute("Update Accounts Set Balance = " + std::to_string(i) +
                          " Where Account = 'Cash'"),
              1);
  // The number is part of the text, so the loop makes 200 different statements. Without a bound
  // they would all stay prepared for as long as the connection lives.
  EXPECT_LE(preparedWith(*db, "UPDATE"), 64);
  auto rs = db->openRecordset("Select Balance From Accounts Where Account = 'Cash'");
  EXPECT_EQ(rs->field("Balance").toDouble(), 199);
}

// Many rows of one action text: every row written with its own values, the statement run as
// one, a row that does not fit refused with the engine's error as a single execute is.
TEST(Database, ExecuteRowsWritesEachRowThroughOneStatement) {
  TempDir dir;
  auto db = makeBooks(dir);
  db->createTable("Work", {typedField("Number", FieldType::Long), textField("Name", 5)});
  std::vector<std::vector<Value>> rows;
  for (int i = 0; i < 300; ++i) rows.push_back({Value(i), Value("n" + std::to_string(i))});
  std::vector<std::string> texts;
  // The callback is a plain C function pointer, so the lambda can capture nothing and reaches the
  // list through the context pointer. A statement event is raised as a statement starts to run,
  // which gives one text per run.
  sqlite3_trace_v2(
      db->handle(), SQLITE_TRACE_STMT,
      [](unsigned, void* context, void* statement, void*) {
        static_cast<std::vector<std::string>*>(context)->push_back(
            sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
        return 0;
      },
      &texts);
  EXPECT_EQ(db->executeRows("Insert Into Work (Number, Name) Values (?, ?)", rows), 300);
  // Tracing ends before the queries below, which would otherwise add their own texts to the list.
  sqlite3_trace_v2(db->handle(), 0, nullptr, nullptr);
  // Nothing but the insert runs for each row (no probe of the schema beside it).
  EXPECT_EQ(texts.size(), 300u);
  auto rs =
      db->openRecordset("Select Count(*) As N, Sum(Number) As S From Work Where Name Like 'n*'");
  EXPECT_EQ(rs->field("N").toInt(), 300);
  EXPECT_EQ(rs->field("S").toInt(), 299 * 300 / 2);
  // "too long" has 8 characters against a limit of 5, so the second row is refused after the first
  // has been written.
  EXPECT_EQ(errorOf([&] {
              db->executeRows("Insert Into Work (Number, Name) Values (?, ?)",
                              {{Value(1), Value("short")}, {Value(2), Value("too long")}});
            }),
            err::FieldTooSmall);
  // Number 0 has one row, and Number 1 has two: n1 from the loop and "short" from the refused
  // call. The 3 therefore also shows that rows before a failing one stay written when the caller
  // holds no transaction.
  EXPECT_EQ(db->executeRows("Delete * From Work Where Number = ?", {{Value(0)}, {Value(1)}}), 3);
}

// The engine would rather read an index of the criterion's column (every "Savings" row) than
// the partial index of the rows to mend; the update names its index, so that a repair with
// nothing to mend reads next to nothing however many rows the column's index holds.
TEST(Database, AnUpdateThroughItsIndexReadsItBeforeAnIndexOfTheCriterion) {
  TempDir dir;
  auto db = Database::create(dir.file("Lines.MDB"));
  db->createTable("Lines", {typedField("Number", FieldType::Long), textField("Group", 30),
                            typedField("Marked", FieldType::YesNo)});
  db->createIndex("Lines", "Group", {"Group"}, false);
  {
    // One transaction around the loop gives a single commit instead of 2000.
    TransactionGuard guard(*db);
    for (int i = 0; i < 2000; ++i)
      db->execute("Insert Into Lines (Number, [Group], Marked) Values (?, ?, True)",
                  {i, i % 2 == 0 ? "Savings" : "Checking"});
    guard.commit();
  }
  auto mend = [&] {
    // The last two texts are what to set and which rows to mend. Setting Marked to True makes a
    // row fail the condition, so a mended row is not found again.
    return updateThroughIndex(*db, "Lines", "Unmarked", {"Number"}, "Marked = True",
                              "Marked = False and [Group] = 'Savings'");
  };
  // Nothing else in the test creates the index Unmarked, so this first call has to. It runs before
  // tracing starts, which keeps the cost of building the index out of steps.
  EXPECT_EQ(mend(), 0);
  long long steps = 0;
  // Counts the engine's own steps instead of full-scan steps: reading a thousand entries of the
  // Group index is not a full scan, and countFullScans would report 0 for it.
  auto countSteps = [](unsigned, void* context, void* p, void*) {
    auto* s = static_cast<sqlite3_stmt*>(p);
    if (std::string(sqlite3_sql(s)).find("Lines") != std::string::npos)
      *static_cast<long long*>(context) += sqlite3_stmt_status(s, SQLITE_STMTSTATUS_VM_STEP, 0);
    return 0;
  };
  sqlite3_trace_v2(db->handle(), SQLITE_TRACE_PROFILE, countSteps, &steps);
  EXPECT_EQ(mend(), 0);
  sqlite3_trace_v2(db->handle(), 0, nullptr, nullptr);
  // Half of the 2000 rows are Savings, so walking the Group index would take at least a step for
  // each of 1000 entries, well above this bound.
  EXPECT_LT(steps, 200);
  // A row to mend is still mended, once.
  db->execute("Insert Into Lines (Number, [Group], Marked) Values (5000, 'Savings', False)");
  EXPECT_EQ(mend(), 1);
  EXPECT_EQ(mend(), 0);
  EXPECT_EQ(count(*db, "Lines Where Marked = False"), 0);
  // Rows to mend are found through the index too, not through the thousand "Savings" lines.
  db->execute("Update Lines Set Marked = False Where Number In (600, 1200, 1201)");
  steps = 0;
  sqlite3_trace_v2(db->handle(), SQLITE_TRACE_PROFILE, countSteps, &steps);
  // 600 and 1200 are even and so are Savings lines; 1201 is odd, a Checking line, and stays
  // unmarked.
  EXPECT_EQ(mend(), 2);
  sqlite3_trace_v2(db->handle(), 0, nullptr, nullptr);
  // The work now includes changing two rows, and still stays far below the thousand Savings
  // entries.
  EXPECT_LT(steps, 300);
  EXPECT_EQ(count(*db, "Lines Where Marked = False"), 1);  // the "Checking" line
}

TEST(Database, AnUpdateThroughItsIndexReadsOnlyTheRowsItMends) {
  TempDir dir;
  auto db = Database::create(dir.file("Lines.MDB"));
  db->createTable("Lines", {textField("Group", 30), typedField("Marked", FieldType::YesNo)});
  {
    TransactionGuard guard(*db);
    for (int i = 0; i < 500; ++i)
      db->execute("Insert Into Lines ([Group], Marked) Values (?, ?)",
                  {i % 100 == 0 ? "Savings" : "Checking", i % 2 == 0});
    guard.commit();
  }
  auto mend = [&] {
    return updateThroughIndex(*db, "lines", "Unmarked", {"Group"}, "Marked = True",
                              "Marked = False and [Group] = 'Savings'");
  };
  EXPECT_EQ(mend(), 0);  // the multiples of 100 are even, so marked already
  // Adds the single row that meets both parts of the condition. The 250 unmarked rows from the
  // loop have odd numbers and are all Checking.
  db->execute("Insert Into Lines ([Group], Marked) Values ('Savings', False)");
  long long steps = 0;
  sqlite3_trace_v2(db->handle(), SQLITE_TRACE_PROFILE, countFullScans, &steps);
  EXPECT_EQ(mend(), 1);
  EXPECT_EQ(mend(), 0);
  sqlite3_trace_v2(db->handle(), 0, nullptr, nullptr);
  EXPECT_EQ(steps, 0);
  // The 250 rows with an even number were marked from the start, and the mended one makes 251.
  EXPECT_EQ(count(*db, "Lines Where Marked = True"), 251);
  EXPECT_EQ(errorOf([&] {
              updateThroughIndex(*db, "Nowhere", "X", {"Group"}, "Marked = True", "Marked = False");
            }),
            err::ItemNotFound);
}

TEST(Database, ARecordsetOpenedAgainTakesUpTheStatementOfTheOneBefore) {
  TempDir dir;
  auto db = makeBooks(dir);
  const std::string read = "Select Balance From Accounts Where Account = ?";
  // The parameter alternates between Bank and Cash, so a statement reused with the value of the
  // round before would give the wrong balance.
  for (int i = 0; i < 50; ++i) {
    auto rs = db->openRecordset(read, {i % 2 ? "Cash" : "Bank"});
    EXPECT_EQ(rs->field("Balance").toDouble(), i % 2 ? 100.5 : 250);
    // A second recordset of the same text while the first is open has a statement of its own.
    auto again = db->openRecordset(read, {"Feed"});
    EXPECT_EQ(again->field("Balance").toDouble(), -20);
    // Read a second time after the other recordset was opened: sharing one statement would have
    // moved rs to Feed and given -20.
    EXPECT_EQ(rs->field("Balance").toDouble(), i % 2 ? 100.5 : 250);
  }
  // A hundred recordsets were opened, two at a time, and one statement of this text remains
  // prepared.
  EXPECT_EQ(preparedWith(*db, "WHERE \"Account\" = ?"), 1);
}

TEST(Database, AKeptRecordsetStatementFollowsTheSchemaAndTheAttachedFiles) {
  TempDir dir;
  auto db = makeBooks(dir);
  // Opening the table here also leaves a statement prepared for the old columns, which the open
  // after addField must not use as it stands.
  const int fields = db->openRecordset("Accounts")->fieldCount();
  FieldInfo f = textField("Group", 10);
  f.defaultValue = Value(" ");
  db->addField("Accounts", f);
  auto rs = db->openRecordset("Accounts");
  EXPECT_EQ(rs->fieldCount(), fields + 1);
  EXPECT_EQ(rs->field("Group"), Value(" "));
  rs.reset();

  // The same text over a table of an attached file reads the file attached now.
  {
    // The block closes both files before they are attached below. Their tables share a name but
    // differ in columns, one against two, so a stale statement would show in fieldCount.
    auto one = Database::create(dir.file("One.MDB"));
    one->createTable("Extra", {textField("Name", 10)});
    one->execute("Insert Into Extra (Name) Values ('one')");
    auto two = Database::create(dir.file("Two.MDB"));
    two->createTable("Extra", {textField("Name", 10), typedField("Number", FieldType::Long)});
    two->execute("Insert Into Extra (Name, Number) Values ('two', 2)");
  }
  auto attach = [&](const std::string& file) {
    // A failed ASSERT inside a lambda leaves just the lambda, not the test, and it needs a lambda
    // that returns nothing.
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db->handle(), "ATTACH DATABASE ? AS other", -1, &s, nullptr),
              SQLITE_OK);
    sqlite3_bind_text(s, 1, file.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
    sqlite3_finalize(s);
  };
  const std::string read = "Select * From Extra";
  attach(dir.file("One.MDB"));
  {
    auto first = db->openRecordset(read);
    EXPECT_EQ(first->fieldCount(), 1);
    EXPECT_EQ(first->field("Name"), Value("one"));
  }
  // The recordset above was closed by its block first, because SQLite refuses to detach a database
  // that is still being read.
  ASSERT_EQ(sqlite3_exec(db->handle(), "DETACH DATABASE other", nullptr, nullptr, nullptr),
            SQLITE_OK);
  attach(dir.file("Two.MDB"));
  {
    auto second = db->openRecordset(read);
    EXPECT_EQ(second->fieldCount(), 2);
    EXPECT_EQ(second->field("Name"), Value("two"));
  }
  ASSERT_EQ(sqlite3_exec(db->handle(), "DETACH DATABASE other", nullptr, nullptr, nullptr),
            SQLITE_OK);
}

TEST(Database, ALentStatementIsKeptAndFollowsTheFileAttachedUnderItsName) {
  TempDir dir;
  auto db = makeBooks(dir);
  // Both files get the same layout and the numbers 1 to 3; the Name column tells which file a row
  // came from.
  for (const char* name : {"One", "Two"}) {
    auto other = Database::create(dir.file(std::string(name) + ".MDB"));
    other->createTable("Extra", {textField("Name", 10), typedField("Number", FieldType::Long)});
    for (int i = 1; i <= 3; ++i)
      other->execute("Insert Into Extra (Name, Number) Values (?, ?)", {name, i});
  }
  auto attach = [&](const std::string& file) {
    // The statement goes back to the database when s is destroyed at the end of the lambda, ready
    // to be lent again for the same text.
    LentStatement s = db->lend("ATTACH DATABASE ? AS other");
    s.bind({file});
    EXPECT_EQ(sqlite3_step(s.get()), SQLITE_DONE);
  };
  auto detach = [&] {
    ASSERT_EQ(sqlite3_exec(db->handle(), "DETACH DATABASE other", nullptr, nullptr, nullptr),
              SQLITE_OK);
  };
  const std::string remove = "DELETE FROM other.Extra WHERE Number = ?";
  // Writes the remaining rows as one text, such as "One2 " for name One and number 2. Extra is
  // given without a file name: Books has no such table, so SQLite finds the one in the attached
  // file.
  auto names = [&] {
    std::string out;
    for (auto rs = db->openRecordset("Select Name, Number From Extra Order By Number"); !rs->EOF();
         rs->MoveNext())
      out += rs->field("Name").toString() + std::to_string(rs->field("Number").toInt()) + " ";
    return out;
  };
  attach(dir.file("One.MDB"));
  {
    TransactionGuard guard(*db);
    // Each round returns its statement at the closing brace, so the second lend can take up the
    // first one's. A binding left over from the round before would delete nothing the second time,
    // and the change count would be 0.
    for (int n : {1, 3}) {
      LentStatement s = db->lend(remove);
      s.bind({n});
      EXPECT_EQ(sqlite3_step(s.get()), SQLITE_DONE);
      EXPECT_EQ(sqlite3_changes(db->handle()), 1);
    }
    guard.commit();
  }
  EXPECT_EQ(preparedWith(*db, remove), 1);
  EXPECT_EQ(names(), "One2 ");
  detach();
  // The same text, another file under the same name: the rows of that file go.
  attach(dir.file("Two.MDB"));
  {
    LentStatement s = db->lend(remove);
    s.bind({2});
    EXPECT_EQ(sqlite3_step(s.get()), SQLITE_DONE);
  }
  EXPECT_EQ(names(), "Two1 Two3 ");
  EXPECT_EQ(preparedWith(*db, remove), 1);
  detach();
  {
    // One still has its single row: the second delete went to the file attached at that moment,
    // not to the one the statement was first prepared for.
    auto one = Database::open(dir.file("One.MDB"));
    EXPECT_EQ(count(*one, "Extra"), 1);
  }
  // Nothing attached under the name: the engine's error, as a prepare throws it.
  EXPECT_THROW(db->lend(remove), DbError);
}
