/*
 * Runs the menu's start-up on real database files in a prepared program folder and checks what it
 * returns, tells the user and leaves in the files. A test usually arranges the folder, calls
 * runStartUp and looks at the optional result, which is empty when the program ended, at the
 * messages and at the rows. The failure tests also fix the order of the steps: the version is
 * compared before the company is used, and printer settings are read before the books are opened
 * and cleaned up. Some tests call single steps of MenuStartUp directly, and the index tests query
 * SQLite through the database handle.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QFile>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/files/ProgramFolder.h"
#include "shell/CompanyContext.h"
#include "shell/ProgramState.h"
#include "shell/screens/MenuStartUp.h"
#include "shell/screens/PrinterSettingsLoader.h"
#include "support/FileBytes.h"
#include "support/FullDisk.h"
#include "support/shell/ShellProgramFolder.h"

namespace {

namespace fs = std::filesystem;
using qv::db::Database;
using qv::db::Value;
using qv::shell::MenuStartUp;
using qv::shell::state;
using qv::test::fileBytes;
using qv::test::ShellProgramFolder;

// Pairs of the name before the first start and the name after it, relative to the program folder.
// The tests use them as [0] and [1], so the order within a pair matters.
const char* const kFirstRun[][2] = {
    {"1QvLast.MDB", "QvLast.MDB"},
    {"1QvDefault.MDB", "QvDefault.MDB"},
    {"1PrinterLines.MDB", "PrinterLines.MDB"},
    {"Sample Farm/2CompanyDefault.MDB", "Sample Farm/CompanyDefault.MDB"},
    {"Sample Farm/2CompanyDefault2.MDB", "Sample Farm/CompanyDefault2.MDB"},
};

// Starts each test with the empty sample books in place; the helpers below add rows to those books
// and read them back.
class StartUp : public ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    installEmptySampleFarm();
  }

  std::string books() const { return "Sample Farm/CompanyDefault.MDB"; }

  // Takes the first field of the first row, so it suits Select Count(*), which gives a row even
  // when nothing matches.
  long long count(const std::string& db, const std::string& sql,
                  const std::vector<Value>& params = {}) {
    auto rs = open(db)->openRecordset(sql, params);
    return rs->field(0).toInt();
  }

  // recDate is put into the statement as it stands and has to be a complete date literal such as
  // #1/1/2040#, while the other arguments are bound. The Date field is left out, which
  // TheYearIsCreatedAnew relies on.
  void addDetail(long transaction, const char* entity, const char* account, const char* group,
                 bool reconciled, const char* recDate) {
    open(books())->execute(
        std::string("Insert Into Details ([Transaction], [Type], [Entity], [Account], [Group], "
                    "[Reconciled], [RecDate], [Amount]) Values (?, 'Purchases', ?, ?, ?, ?, ") +
            recDate + ", 10)",
        {Value(transaction), Value(entity), Value(account), Value(group), Value(reconciled)});
  }

  // Reads the first row with this number, so a test that asks for a mark gives each of its rows a
  // number of its own.
  bool reconciled(long transaction) {
    auto rs = open(books())->openRecordset("Select Reconciled From Details Where [Transaction] = ?",
                                           {Value(transaction)});
    return rs->field("Reconciled").toBool();
  }

  // The first ten characters are the date as in 2040-01-01; anything behind them, such as a time,
  // is cut off.
  std::string recDate(long transaction) {
    auto rs = open(books())->openRecordset("Select RecDate From Details Where [Transaction] = ?",
                                           {Value(transaction)});
    return rs->field("RecDate").toString().substr(0, 10);
  }

  // The name is stored as VName and as vIndex. It is bound, so the apostrophe in O'Brien needs no
  // doubling.
  void addVendor(const char* name) {
    open(books())->execute(
        "Insert Into VendorDescription (VName, vType, vIndex) Values (?, ' ', ?)",
        {Value(name), Value(name)});
  }
};

TEST_F(StartUp, UpToDateDataOpensTheMenuForTheRecordedCompany) {
  auto r = runStartUp();
  // An ended start gives no result, so the messages are printed as the only hint at the reason.
  ASSERT_TRUE(r.has_value()) << messages().join("|").toStdString();
  EXPECT_EQ(r->companyName, QStringLiteral("Sample Farm"));
  EXPECT_FALSE(r->outOfDate);
  const QString folder = QString::fromStdString(dir_.path().string());
  EXPECT_EQ(r->booksPath, folder + "/Sample Farm/CompanyDefault.MDB");
  EXPECT_EQ(r->settingsPath, folder + "/Sample Farm/CompanyDefault2.MDB");
  // The result has no payroll path; the company context supplies it and must point into the same
  // company folder.
  EXPECT_EQ(qv::shell::CompanyContext::current().payrollPath(),
            folder + "/Sample Farm/CompanyPayroll.MDB");
  // The start-up makes the company context, reading QvLast.MDB once.
  EXPECT_EQ(qv::shell::CompanyContext::current().company(), QStringLiteral("Sample Farm"));
  EXPECT_EQ(qv::shell::CompanyContext::readsSinceStart(), 1);
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_FALSE(ended());
}

TEST_F(StartUp, LockDownMessageHasFourLinesJoinedByCarriageReturns) {
  MenuStartUp::showLockDownMessage();
  ASSERT_EQ(messages().size(), 1);
  // The comparison is exact, so the two spaces before the third carriage return belong to the
  // expected text.
  EXPECT_EQ(messages().at(0),
            QStringLiteral("Your database is not up to date for this version of the software.\r"
                           "You must choose Update from the Menu before you run\r"
                           "transactions or reports.  It is in the lower right  \r"
                           "hand corner above Exit."));
}

// Does not build on StartUp, because its tests choose the folder layout themselves.
class FirstStart : public ShellProgramFolder {};

TEST_F(FirstStart, TheFiveFirstRunCopiesTakeTheirWorkingNames) {
  install(Layout::FirstRun);
  // If a working name were there already, finding it after the start would prove nothing.
  for (auto& pair : kFirstRun) ASSERT_FALSE(exists(pair[1])) << pair[1];
  auto r = runStartUp();
  ASSERT_TRUE(r.has_value()) << messages().join("|").toStdString();
  for (auto& pair : kFirstRun) {
    EXPECT_TRUE(exists(pair[1])) << pair[1];
    EXPECT_FALSE(exists(pair[0])) << pair[0];
  }
  // The expected company is read from the renamed file, so the test does not depend on which
  // company the shipped copy names.
  auto rs = open("QvLast.MDB")->openRecordset("Last Path");
  EXPECT_EQ(r->companyName.toStdString(), rs->field("LastPath").toString());
}

TEST_F(FirstStart, ACopyBesideAnExistingWorkingDatabaseLeavesBoth) {
  install(Layout::Working);
  setLastPath(std::string("Sample Farm"));
  for (auto& pair : kFirstRun) {
    dir_.copyFromProgram(pair[0]);  // the shipped copies, as after a second installation
  }
  // The contents of both sets are kept, because a file that was swapped or overwritten would still
  // exist under its name.
  std::vector<std::string> before;
  for (auto& pair : kFirstRun) before.push_back(fileBytes(dir_.path() / pair[1]));
  std::vector<std::string> copies;
  for (auto& pair : kFirstRun) copies.push_back(fileBytes(dir_.path() / pair[0]));

  // Called alone first, so that the byte comparison covers the renaming only; the full start
  // further down goes on to work on the databases.
  MenuStartUp::renameFirstRunCopies(QString::fromStdString(dir_.path().string()));
  for (std::size_t i = 0; i < std::size(kFirstRun); ++i) {
    EXPECT_TRUE(exists(kFirstRun[i][0])) << kFirstRun[i][0];
    EXPECT_EQ(fileBytes(dir_.path() / kFirstRun[i][0]), copies[i]) << kFirstRun[i][0];
    EXPECT_EQ(fileBytes(dir_.path() / kFirstRun[i][1]), before[i]) << kFirstRun[i][1];
  }
  auto r = runStartUp();
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->companyName, QStringLiteral("Sample Farm"));  // the working QvLast.MDB is used
}

TEST_F(FirstStart, OnlyTheMissingWorkingNamesAreTaken) {
  install(Layout::FirstRun);
  // Gives one of the five pairs its working file beforehand. That pair must keep both files while
  // the missing names are still taken from their copies.
  dir_.copyFromProgram("1QvDefault.MDB", "QvDefault.MDB");
  MenuStartUp::renameFirstRunCopies(QString::fromStdString(dir_.path().string()));
  EXPECT_TRUE(exists("1QvDefault.MDB"));
  EXPECT_TRUE(exists("QvDefault.MDB"));
  EXPECT_TRUE(exists("QvLast.MDB"));
  EXPECT_FALSE(exists("1QvLast.MDB"));
  EXPECT_TRUE(exists("Sample Farm/CompanyDefault2.MDB"));
}

struct VersionCase {
  const char* stored;
  enum { Lower, Equal, Higher } order;
};

// Combines the sample books of StartUp with one version per test; the fixture is made anew for
// each value.
class DataVersion : public StartUp, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(DataVersion, ComparedAsTextWithTheProgramsVersion) {
  const VersionCase c = GetParam();
  setLastPath(std::string("Sample Farm"), std::string(c.stored));
  // CheckDataVersion is called directly, so the ProgramEnded it throws for newer data arrives here
  // and must be caught. Tests that use runStartUp see an empty result instead.
  MenuStartUp startUp;
  bool outOfDate = false;
  bool programEnded = false;
  try {
    outOfDate = startUp.CheckDataVersion();
  } catch (const qv::forms::ProgramEnded&) {
    programEnded = true;
  }
  // Older data is only flagged, without a message; telling the user about it is left to the
  // caller.
  switch (c.order) {
    case VersionCase::Lower:
      EXPECT_TRUE(outOfDate);
      EXPECT_FALSE(programEnded);
      EXPECT_TRUE(messages().isEmpty());
      break;
    case VersionCase::Equal:
      EXPECT_FALSE(outOfDate);
      EXPECT_FALSE(programEnded);
      EXPECT_TRUE(messages().isEmpty());
      break;
    // The exception leaves outOfDate at its initial value, so it is not checked in this case.
    case VersionCase::Higher:
      EXPECT_TRUE(programEnded);
      EXPECT_TRUE(ended());
      ASSERT_EQ(messages().size(), 1);
      EXPECT_EQ(messages().at(0),
                QStringLiteral("The version of the software is not up to date.\rYOU MUST UPDATE TO "
                               "THE LATEST VERSION OF THE SOFTWARE BEFORE YOU CAN ACCESS THIS "
                               "DATA.  THE PROGRAM WILL END."));
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, DataVersion,
                         ::testing::Values(VersionCase{" ", VersionCase::Lower},
                                           VersionCase{"", VersionCase::Lower},
                                           VersionCase{"1.01.09", VersionCase::Lower},
                                           VersionCase{"1.02.00", VersionCase::Lower},
                                           VersionCase{"1.02.0", VersionCase::Lower},
                                           VersionCase{"1.02.01", VersionCase::Equal},
                                           VersionCase{"1.02.02", VersionCase::Higher},
                                           VersionCase{"1.02.010", VersionCase::Higher},
                                           VersionCase{"1.1", VersionCase::Higher}));

TEST_F(StartUp, HigherVersionEndsBeforeTheCompanyIsRead) {
  // Both values are bad: the company does not exist and the version is too high. Only the version
  // message may appear, which shows that the version is checked first.
  setLastPath(std::string("No Such Farm"), std::string("1.1"));
  EXPECT_FALSE(runStartUp().has_value());
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages().at(0).startsWith("The version of the software is not up to date."));
}

TEST_F(StartUp, NullVersionBecomesOneBlankAndLocksDown) {
  setLastPath(std::string("Sample Farm"), std::nullopt);
  auto r = runStartUp();
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(r->outOfDate);
  auto rs = open("QvLast.MDB")->openRecordset("Last Path");
  // The blank is written back to the file, so the next start reads text instead of Null. A blank
  // sorts before 1.02.01, and that is what makes the data out of date.
  EXPECT_EQ(rs->field("DataBaseVersion"), Value(" "));
}

TEST_F(StartUp, MissingVersionFieldIsAddedAndTheDataIsOutOfDate) {
  fs::remove(dir_.path() / "QvLast.MDB");
  {
    // The inner block lets go of this database before the start-up opens the file.
    auto db = Database::create(file("QvLast.MDB"));
    qv::db::FieldInfo lastPath;
    lastPath.name = "LastPath";
    lastPath.size = 50;
    db->createTable("Last Path", {lastPath});
    db->execute("Insert Into [Last Path] (LastPath) Values ('Sample Farm')");
  }
  // The vendor repair would remove this name in its present form, as
  // UpToDateDataRepairsTheVendorKeys shows. If it is still there at the end, the repair was
  // skipped.
  addVendor("O'Brien");
  auto r = runStartUp();
  ASSERT_TRUE(r.has_value()) << messages().join("|").toStdString();
  EXPECT_TRUE(r->outOfDate);
  auto db = open("QvLast.MDB");
  bool found = false;
  for (const auto& f : db->fields("Last Path")) {
    if (f.name == "DataBaseVersion") {
      found = true;
      EXPECT_EQ(f.type, qv::db::FieldType::Text);
      // The new field has to be wide enough for the version text; the test fixes its size along
      // with its type.
      EXPECT_EQ(f.size, 30);
    }
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(db->openRecordset("Last Path")->field("DataBaseVersion"), Value(" "));
  // out of date: the vendor file is left alone
  EXPECT_EQ(
      count(books(), "Select Count(*) From VendorDescription Where VName = ?", {Value("O'Brien")}),
      1);
}

TEST_F(StartUp, AVersionFieldSpelledInAnotherCaseIsNotTheField) {
  fs::remove(dir_.path() / "QvLast.MDB");
  {
    auto db = Database::create(file("QvLast.MDB"));
    qv::db::FieldInfo lastPath, version;
    lastPath.name = "LastPath";
    // Differs from DataBaseVersion in case only. The search for the field passes over it, but the
    // database treats the two names as the same and refuses to add the second.
    version.name = "databaseversion";
    version.size = 30;
    db->createTable("Last Path", {lastPath, version});
    // The stored version equals the program's, so the start would succeed if this field were
    // accepted as the version field.
    db->execute(
        "Insert Into [Last Path] (LastPath, databaseversion) Values ('Sample Farm', "
        "'1.02.01')");
  }
  EXPECT_FALSE(runStartUp().has_value());
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(messages().at(0), QStringLiteral("3191"));  // the field cannot be added twice
}

TEST_F(StartUp, LastPathWithoutARowEndsWithTheErrorNumberAlone) {
  open("QvLast.MDB")->execute("Delete * From [Last Path]");
  EXPECT_FALSE(runStartUp().has_value());
  EXPECT_TRUE(ended());
  // With the row deleted there is no current record to read, which is error 3021. The message is
  // the bare number, without any wording.
  EXPECT_EQ(messages(), QStringList{QStringLiteral("3021")});
}

TEST_F(StartUp, MissingLastPathTableEndsWithTheErrorNumberAlone) {
  open("QvLast.MDB")->deleteTable("Last Path");
  EXPECT_FALSE(runStartUp().has_value());
  ASSERT_EQ(messages().size(), 1);
  // Only the form is checked: toInt sets digits when the whole text is a number, so any added word
  // fails the test.
  bool digits = false;
  messages().at(0).toInt(&digits);
  EXPECT_TRUE(digits) << messages().at(0).toStdString();
}

TEST_F(StartUp, MissingQvLastEndsWithTheErrorNumberAlone) {
  fs::remove(dir_.path() / "QvLast.MDB");
  EXPECT_FALSE(runStartUp().has_value());
  // The file is missing, which is error 3024. Missing books give the same number in a longer
  // wording, because another step reports them.
  EXPECT_EQ(messages(), QStringList{QStringLiteral("3024")});
}

TEST_F(StartUp, NullLastPathEndsWithTheErrorEqualsMessage) {
  setLastPath(std::nullopt);
  EXPECT_FALSE(runStartUp().has_value());
  EXPECT_TRUE(ended());
  // From the company name on, failures are no longer reported as a bare number: this form has the
  // number and its description. Both spaces after the equals sign are part of it.
  EXPECT_EQ(messages(), QStringList{QStringLiteral("Error =  94 - Invalid use of Null")});
}

TEST_F(StartUp, MissingCompanyFolderIsReportedByThePrinterSettingsLoader) {
  // With the Sample Farm there the start falls back to it (CompanyFoldersTest).
  fs::remove_all(dir_.path() / "Sample Farm");
  // Neither the named company nor the fallback exists now, so the printer settings loader is the
  // first step to fail and its own wording appears.
  setLastPath(std::string("No Such Farm"));
  EXPECT_FALSE(runStartUp().has_value());
  EXPECT_TRUE(ended());
  EXPECT_EQ(messages(), QStringList{QStringLiteral(
                            "Error Number  3044 has occurred.  The program will be terminated.")});
}

TEST_F(StartUp, ACompanyNameLeavingTheProgramFolderIsAnInvalidPath) {
  // The first name climbs out of the program folder and the second leads back to the program
  // folder itself. Sample Farm does exist here, so the error also shows that the fallback is not
  // used for such names.
  for (const char* name : {"../Sample Farm", "Sample Farm/..", ""}) {
    // Messages pile up over the loop; clearing them lets each name be compared with a list of one.
    prompter_.clear();
    setLastPath(std::string(name));
    EXPECT_FALSE(runStartUp().has_value()) << name;
    EXPECT_EQ(messages(), QStringList{QStringLiteral(
                              "Error Number  3044 has occurred.  The program will be terminated.")})
        << name;
  }
}

// The company folder goes away after the printer settings were read.
class FolderGoneAfterPrinterSettings : public MenuStartUp {
 public:
  explicit FolderGoneAfterPrinterSettings(fs::path folder) : folder_(std::move(folder)) {}

 protected:
  // The real step runs first, so it finds its files and cannot be the one that fails. The folder
  // is removed after it, and the opening of the books becomes the first step to meet an invalid
  // path.
  void loadPrinterSettings(const QString& settingsPath) override {
    MenuStartUp::loadPrinterSettings(settingsPath);
    fs::remove_all(folder_);
  }

 private:
  fs::path folder_;
};

TEST_F(StartUp, InvalidPathOfTheBooksAsksForANewCompanyThenReportsTheError) {
  FolderGoneAfterPrinterSettings startUp(dir_.path() / "Sample Farm");
  EXPECT_FALSE(runStartUp(startUp).has_value());
  EXPECT_TRUE(ended());
  // The order matters: first the request to set up a company, then the error that ends the
  // program. The request belongs to the invalid path;
  // MissingBooksAreReportedWithTheErrorEqualsMessageOnly keeps the folder and gets the error
  // alone.
  ASSERT_EQ(messages().size(), 2);
  EXPECT_EQ(messages().at(0),
            QStringLiteral("You must set up a new company before you can start. After this step, "
                           "you will continue with steps 2 through 6."));
  EXPECT_TRUE(messages().at(1).startsWith(QStringLiteral("Error =  3044 - ")))
      << messages().at(1).toStdString();
}

TEST_F(StartUp, MissingBooksAreReportedWithTheErrorEqualsMessageOnly) {
  // The folder stays and only the file goes, which makes the error 3024 instead of 3044.
  fs::remove(dir_.path() / books());
  EXPECT_FALSE(runStartUp().has_value());
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages().at(0).startsWith(QStringLiteral("Error =  3024 - ")))
      << messages().at(0).toStdString();
}

TEST_F(StartUp, BlankEntitiesAreDeleted) {
  auto db = open(books());
  const long long entities = count(books(), "Select Count(*) From Entities");
  db->execute("Insert Into Entities (Entity) Values ('')");
  db->execute("Insert Into Entities (Entity) Values (' ')");
  // Begins with blanks but is not blank, so it must survive. Of the three added rows it is the
  // only one left, hence entities + 1 below.
  db->execute("Insert Into Entities (Entity) Values ('  Farm')");
  db.reset();
  ASSERT_TRUE(runStartUp().has_value());
  EXPECT_EQ(count(books(), "Select Count(*) From Entities Where Entity = '' Or Entity = ' '"), 0);
  EXPECT_EQ(count(books(), "Select Count(*) From Entities"), entities + 1);
}

TEST_F(StartUp, TheYearIsCreatedAnew) {
  auto db = open(books());
  if (db->hasQuery("TheYear")) db->deleteQueryDef("TheYear");
  // A query of the same name with another text: finding the expected text afterwards shows that it
  // was replaced and not just kept.
  db->createQueryDef("TheYear", "Select [Transaction] from Details");
  db.reset();
  addDetail(1, "Cash", "Cash", "Checking", false, "#3/4/2005#");
  ASSERT_TRUE(runStartUp().has_value());
  db = open(books());
  ASSERT_TRUE(db->hasQuery("TheYear"));
  // Compared exactly, including the blanks around the comma and the parentheses.
  EXPECT_EQ(db->querySql("TheYear"),
            "Select Date , Year ( [Details]![Date]) as TheYears from Details");
  auto rs = db->openRecordset("TheYear");
  EXPECT_EQ(rs->field("TheYears").toInt(), 0);  // the row has no date
  db->execute("Update Details Set [Date] = #3/4/2005#");
  // Opened again after the update, so that the year is worked out from the new date.
  rs = db->openRecordset("TheYear");
  EXPECT_EQ(rs->field("TheYears").toInt(), 2005);

  // and when it is missing
  db->deleteQueryDef("TheYear");
  db.reset();
  ASSERT_TRUE(runStartUp().has_value());
  EXPECT_TRUE(open(books())->hasQuery("TheYear"));
}

TEST_F(StartUp, ReconciledMarksDated2040AreClearedOnBankRowsOnly) {
  // Row 1 meets every condition: entity Cash, account Cash, a bank as its group, marked, and dated
  // 2040. The others vary one thing each: 2 has the group Undistributed Cash, 3 another account, 4
  // the year 1940, 5 another bank, 6 another entity, 7 no mark. So 1 and 5 lose their mark, 2, 3,
  // 4 and 6 keep it, and 7 never had one.
  addDetail(1, "Cash", "Cash", "Checking", true, "#1/1/2040#");
  addDetail(2, "Cash", "Cash", "Undistributed Cash", true, "#1/1/2040#");
  addDetail(3, "Cash", "Savings", "Checking", true, "#1/1/2040#");
  addDetail(4, "Cash", "Cash", "Checking", true, "#1/1/1940#");
  addDetail(5, "Cash", "Cash", "Second Bank", true, "#1/1/2040#");
  addDetail(6, "Assets", "Cash", "Checking", true, "#1/1/2040#");
  addDetail(7, "Cash", "Cash", "Checking", false, "#1/1/2040#");
  ASSERT_TRUE(runStartUp().has_value());
  EXPECT_FALSE(reconciled(1));
  EXPECT_TRUE(reconciled(2));
  EXPECT_TRUE(reconciled(3));
  EXPECT_TRUE(reconciled(4));
  EXPECT_FALSE(reconciled(5));
  EXPECT_TRUE(reconciled(6));
  EXPECT_FALSE(reconciled(7));
  // Clearing the mark must not touch the date. Row 4 is missing from this list because its date is
  // in 1940.
  for (long t : {1L, 2L, 3L, 5L, 6L, 7L}) EXPECT_EQ(recDate(t), "2040-01-01") << t;
  EXPECT_EQ(recDate(4), "1940-01-01");
}

// What the statements of a step read: the rows they step through Details without an index and
// the rows they give back.
struct ReadCounts {
  // Summed from SQLite's own counter for each finished statement whose text mentions Details.
  long long fullScanSteps = 0;
  // Counts the rows of all traced statements, catalog look-ups included, so the test compares it
  // with a small limit and not with an exact number.
  long long rowsReturned = 0;
};

// Callback for sqlite3_trace_v2. For both events the test subscribes to, p is the statement: ROW
// arrives for each row it returns, PROFILE when it finishes. context is the ReadCounts passed at
// registration and must outlive the trace.
int countReads(unsigned event, void* context, void* p, void*) {
  auto* counts = static_cast<ReadCounts*>(context);
  auto* stmt = static_cast<sqlite3_stmt*>(p);
  if (event == SQLITE_TRACE_ROW) ++counts->rowsReturned;
  // The catalog look-ups scan the small schema table; only the reads of Details count here.
  if (event == SQLITE_TRACE_PROFILE &&
      QString::fromUtf8(sqlite3_sql(stmt)).contains(QStringLiteral("Details"), Qt::CaseInsensitive))
    counts->fullScanSteps += sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
  return 0;
}

TEST_F(StartUp, TheReconciledResetReadsOnlyTheMarkedRows) {
  auto db = open(books());
  {
    // One transaction around the 3000 inserts spares a separate commit for each row.
    qv::db::TransactionGuard guard(*db);
    for (long t = 1; t <= 3000; ++t) {
      // True for 1000, 2000 and 3000, so three rows of 3000 qualify. A step that returned every
      // row would go far beyond the limit of ten.
      const bool marked = t % 1000 == 0;
      addDetail(t, "Cash", "Cash", "Checking", marked, marked ? "#1/1/2040#" : "#3/1/2024#");
    }
    guard.commit();
  }
  // Marked and dated 2040, but not in a bank group. It must keep its mark and is the single row
  // the count below finds.
  addDetail(4000, "Cash", "Cash", "Undistributed Cash", true, "#1/1/2040#");
  ReadCounts counts;
  // A trace sees the statements of one connection, so the reads of the step are counted as far as
  // it runs on the connection held by db.
  sqlite3_trace_v2(db->handle(), SQLITE_TRACE_ROW | SQLITE_TRACE_PROFILE, countReads, &counts);
  MenuStartUp::ReconciledMarkReset(QString::fromStdString(file(books())));
  // Switched off before the checks, whose own queries would otherwise be added to the counts.
  sqlite3_trace_v2(db->handle(), 0, nullptr, nullptr);
  EXPECT_LT(counts.rowsReturned, 10);  // the first start also indexes the date, once
  for (long t : {1000L, 2000L, 3000L}) {
    EXPECT_FALSE(reconciled(t)) << t;
    EXPECT_EQ(recDate(t), "2040-01-01");
  }
  EXPECT_TRUE(reconciled(4000));
  EXPECT_EQ(count(books(), "Select Count(*) From Details Where Reconciled = True"), 1);

  // Once the date is indexed, a later start reads no more than the marked rows either.
  addDetail(5000, "Cash", "Cash", "Checking", true, "#1/1/2040#");
  // Assigned in place, so the second run starts from zero with the same object registered as the
  // context.
  counts = ReadCounts{};
  sqlite3_trace_v2(db->handle(), SQLITE_TRACE_ROW | SQLITE_TRACE_PROFILE, countReads, &counts);
  MenuStartUp::ReconciledMarkReset(QString::fromStdString(file(books())));
  sqlite3_trace_v2(db->handle(), 0, nullptr, nullptr);
  EXPECT_LT(counts.rowsReturned, 10);
  // Demanded of the second run only, because the first may still have to read Details to build the
  // index.
  EXPECT_EQ(counts.fullScanSteps, 0);
  EXPECT_FALSE(reconciled(5000));
}

TEST_F(StartUp, BooksMadeBeforeTheStatementIndexesGetThem) {
  auto db = open(books());
  // Dropping these by hand gives the books the state of a file made before the indexes were
  // introduced.
  const char* indexes[] = {
      "Details_Statement",  "Records_Statement", "Accounts2_EntityAccount", "Details_Register",
      "Details_Reconciled", "Details_Reference", "Details_PeriodStatement"};
  for (const char* name : indexes)
    ASSERT_EQ(sqlite3_exec(db->handle(), (std::string("DROP INDEX ") + name).c_str(), nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
  // Asks SQLite's schema table directly. SQLITE_STATIC tells SQLite not to copy the name, which
  // works because the name outlives the statement.
  auto present = [&](const char* name) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db->handle(),
                       "SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?", -1, &s,
                       nullptr);
    sqlite3_bind_text(s, 1, name, -1, SQLITE_STATIC);
    const bool found = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    return found;
  };
  // Confirms the starting state; otherwise an index that was never dropped would pass as one that
  // was restored.
  for (const char* name : indexes) ASSERT_FALSE(present(name)) << name;
  ASSERT_TRUE(runStartUp().has_value());
  for (const char* name : indexes) EXPECT_TRUE(present(name)) << name;
  // A later start finds them there and goes on.
  ASSERT_TRUE(runStartUp().has_value());
  // The statements read a window's rows from the index alone.
  sqlite3_stmt* plan = nullptr;
  // EXPLAIN QUERY PLAN does not run the query but returns one row for each step of its plan.
  ASSERT_EQ(sqlite3_prepare_v2(db->handle(),
                               "EXPLAIN QUERY PLAN SELECT Date, Adjustment, AmountAdjustment "
                               "FROM Details WHERE Entity = 'Cash' AND Account = 'Cash'",
                               -1, &plan, nullptr),
            SQLITE_OK);
  std::string steps;
  // Column 3 of a plan row holds the readable description of the step.
  while (sqlite3_step(plan) == SQLITE_ROW)
    steps += reinterpret_cast<const char*>(sqlite3_column_text(plan, 3));
  sqlite3_finalize(plan);
  // A covering index contains every column the query uses, so SQLite does not have to visit the
  // table. Adding a column to the query that the index lacks would make this check fail.
  EXPECT_NE(steps.find("COVERING INDEX Details_Statement"), std::string::npos) << steps;
}

// The indexes of a file's own tables, each with the text that made it.
std::map<std::string, std::string> indexesOf(Database& db) {
  std::map<std::string, std::string> found;
  sqlite3_stmt* s = nullptr;
  // Indexes that SQLite makes itself for PRIMARY KEY or UNIQUE constraints have no sql text and
  // cannot be dropped by name, so they are left out.
  sqlite3_prepare_v2(db.handle(),
                     "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL",
                     -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW)
    found[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] =
        reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
  sqlite3_finalize(s);
  return found;
}

// Books that lack any one index of the program folder's books template, whichever it is (an
// index the template gains later among them), get it at their next start as the template holds
// it; the start after finds nothing to mend.
TEST_F(StartUp, BooksLackingAnyIndexOfTheTemplateGetItAtTheirNextStart) {
  const auto wanted = indexesOf(*open("CompanyDefault.MDB"));
  // Guards the loop below: with an empty or nearly empty map it would pass without having tested
  // much.
  ASSERT_GT(wanted.size(), 20u);
  ASSERT_TRUE(wanted.count("Details_PeriodStatement"));
  auto db = open(books());
  // Each round drops one index and relies on its own start-up to restore it, so just one index is
  // missing at any time.
  for (const auto& [name, sql] : wanted) {
    SCOPED_TRACE(name);
    ASSERT_EQ(sqlite3_exec(db->handle(), ("DROP INDEX \"" + name + "\"").c_str(), nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    // Asked before and after the start: true while the index is missing, false once it is back.
    // Without the second check, a start that repaired the books every time would go unnoticed.
    EXPECT_TRUE(MenuStartUp::repairsNeeded(QString::fromStdString(file(books())), false));
    ASSERT_TRUE(runStartUp().has_value()) << messages().join("|").toStdString();
    const auto held = indexesOf(*db);
    ASSERT_TRUE(held.count(name));
    // The text is compared as well, so an index of the right name on other columns does not pass.
    EXPECT_EQ(held.at(name), sql);
    EXPECT_FALSE(MenuStartUp::repairsNeeded(QString::fromStdString(file(books())), false));
  }
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
}

// Books whose rows break a unique index of the template they lack (two lines under one
// transaction number) open all the same: that index is left out, every other one is made.
TEST_F(StartUp, AUniqueIndexTheRowsBreakIsLeftOutAndTheBooksOpen) {
  auto db = open(books());
  // Details_Transaction is the index the rows below will break. The other one is dropped with it
  // to show that one failure does not keep the remaining indexes from being made.
  for (const char* name : {"Details_Transaction", "Details_PeriodStatement"})
    ASSERT_EQ(sqlite3_exec(db->handle(), (std::string("DROP INDEX ") + name).c_str(), nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
  // Two rows with the number 7 can be inserted only while the unique index is gone, so the drop
  // has to come first.
  addDetail(7, "Cash", "Cash", "Checking", false, "#3/1/2024#");
  addDetail(7, "Cash", "Cash", "Checking", false, "#3/2/2024#");
  auto r = runStartUp();
  ASSERT_TRUE(r.has_value()) << messages().join("|").toStdString();
  EXPECT_FALSE(r->companyRefused);
  EXPECT_FALSE(ended());
  const auto held = indexesOf(*db);
  // The rows win over the index: it stays missing, and the start neither removes a duplicate nor
  // ends the program.
  EXPECT_FALSE(held.count("Details_Transaction"));
  EXPECT_TRUE(held.count("Details_PeriodStatement"));
}

TEST_F(StartUp, EmptyEnterprisesAndGroupsTakeTheBooksBlank) {
  auto db = open(books());
  // Mixes empty text, a single blank and real names. Only the empty text has to change; row 2
  // already has its blank and must keep the group Checking.
  for (const char* values : {"1, '', ''", "2, ' ', 'Checking'", "3, 'Wheat', ''"}) {
    db->execute(std::string("Insert Into Details ([Transaction], Enterprise, [Group], Amount) "
                            "Values (") +
                values + ", 10)");
  }
  for (const char* values :
       {"1, 1, '', ''", "1, 2, ' ', ' '", "2, 1, Null, 'Corn'", "3, 1, 'Wheat', ''"}) {
    // Transaction 2 has a Null enterprise, which is not the same as empty text and has to stay
    // Null.
    db->execute(std::string("Insert Into Records ([Transaction], Line, Enterprise, [Group], "
                            "Amount) Values (") +
                values + ", 5)");
  }
  ASSERT_TRUE(runStartUp().has_value());
  // Turns each row into one string in which the cases stay distinct: a blank enterprise shows as [
  // ], an empty one as [] and a missing one as Null.
  auto rows = [&](const char* sql) {
    std::vector<std::string> out;
    auto rs = open(books())->openRecordset(sql);
    for (; !rs->EOF(); rs->MoveNext()) {
      const Value e = rs->field("Enterprise");
      out.push_back((e.isNull() ? std::string("Null") : "[" + e.toString() + "]") + "[" +
                    rs->field("Group").toString() + "]");
    }
    return out;
  };
  EXPECT_EQ(rows("Select * From Details Order By [Transaction]"),
            (std::vector<std::string>{"[ ][ ]", "[ ][Checking]", "[Wheat][ ]"}));
  EXPECT_EQ(rows("Select * From Records Order By [Transaction], Line"),
            (std::vector<std::string>{"[ ][ ]", "[ ][ ]", "Null[Corn]", "[Wheat][ ]"}));
}

TEST_F(StartUp, WithoutA2040BankRowNothingChanges) {
  // Three near misses: row 1 has the date but no bank group, row 2 is a marked bank row dated one
  // day before 2040, and row 3 is an unmarked bank row of 1940.
  addDetail(1, "Cash", "Cash", "Undistributed Cash", true, "#1/1/2040#");
  addDetail(2, "Cash", "Cash", "Checking", true, "#12/31/2039#");
  addDetail(3, "Cash", "Cash", "Checking", false, "#1/1/1940#");
  MenuStartUp::ReconciledMarkReset(QString::fromStdString(file(books())));
  EXPECT_TRUE(reconciled(1));
  EXPECT_TRUE(reconciled(2));
  EXPECT_FALSE(reconciled(3));
}

TEST_F(StartUp, OutOfDateDataStillRunsTheOtherCleanUps) {
  // One step below the program's 1.02.01. The test prepares work for several clean-ups and expects
  // only the vendor repair to be left out.
  setLastPath(std::string("Sample Farm"), std::string("1.02.00"));
  addVendor("O'Brien");
  open(books())->execute("Insert Into Entities (Entity) Values (' ')");
  // Removed beforehand, so that finding the query later can only be the work of the start-up.
  if (open(books())->hasQuery("TheYear")) open(books())->deleteQueryDef("TheYear");
  addDetail(1, "Cash", "Cash", "Checking", true, "#1/1/2040#");
  auto r = runStartUp();
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(r->outOfDate);
  EXPECT_EQ(
      count(books(), "Select Count(*) From VendorDescription Where VName = ?", {Value("O'Brien")}),
      1);
  EXPECT_EQ(count(books(), "Select Count(*) From Entities Where Entity = ' '"), 0);
  EXPECT_TRUE(open(books())->hasQuery("TheYear"));
  EXPECT_FALSE(reconciled(1));
  EXPECT_TRUE(messages().isEmpty());  // the lock-down message is the menu's, after it shows
}

TEST_F(StartUp, UpToDateDataRepairsTheVendorKeys) {
  addVendor("O'Brien");
  addVendor("Smith");
  ASSERT_TRUE(runStartUp().has_value());
  // The name with the apostrophe must be gone in its old form, while Smith, which needs no repair,
  // stays as it was.
  EXPECT_EQ(
      count(books(), "Select Count(*) From VendorDescription Where VName = ?", {Value("O'Brien")}),
      0);
  EXPECT_EQ(count(books(), "Select Count(*) From VendorDescription Where VName = 'Smith'"), 1);
}

TEST_F(StartUp, ALaterFailureEndsWithTheStandardErrorReport) {
  // Lets the version check and the printer settings pass and makes a later step fail. Such a
  // failure has the run-time error wording, unlike a failure to open the books.
  open(books())->deleteTable("VendorDescription");
  EXPECT_FALSE(runStartUp().has_value());
  EXPECT_TRUE(ended());
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages().at(0).startsWith(QStringLiteral("Run-time error '")))
      << messages().at(0).toStdString();
  // Only the frame is checked: the number in quotes, a colon and two carriage returns.
  EXPECT_TRUE(messages().at(0).contains(QStringLiteral("':\r\r")));
}

TEST_F(StartUp, RunningAgainPicksUpAChangedCompany) {
  makeCompany("Other Farm");
  ASSERT_TRUE(runStartUp().has_value());
  // The second start runs in the same process, where the first has already set a context for
  // Sample Farm. The payroll path below shows that it was replaced.
  setLastPath(std::string("Other Farm"));
  auto r = runStartUp();
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->companyName, QStringLiteral("Other Farm"));
  EXPECT_TRUE(qv::shell::CompanyContext::current().payrollPath().endsWith(
      "/Other Farm/CompanyPayroll.MDB"));
}

// A disk with no room left: wherever the start-up first has to write, it stops there, tells
// the user, and leaves every file as it was; the program does not end.
TEST_F(StartUp, AFullDiskStopsTheStartUpWithNothingChanged) {
  struct Case {
    const char* what;
    // Run while there is still room; it leaves the folder in a state where the start-up has
    // something to write.
    std::function<void()> arrange;
    QString company;  // as far as the start-up read it
  };
  // The first case stops at the version, before a company is read, and the second gets as far as
  // the books. Both use one folder: after the first the data has a blank version and is out of
  // date, but blank entities are deleted even then.
  const Case cases[] = {
      {"the data version to write", [&] { setLastPath(std::string("Sample Farm"), std::nullopt); },
       QString()},
      {"a blank entity to delete",
       [&] { open(books())->execute("Insert Into Entities (Entity) Values (' ')"); },
       QStringLiteral("Sample Farm")},
  };
  const fs::path folder = fs::path(file("QvLast.MDB")).parent_path();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    // Drops the context of the preceding start, so this one reads the company from the file again.
    qv::shell::CompanyContext::forget();
    std::map<std::string, std::string> before;
    // Taken after arrange, so the comparison covers only what the start-up itself does.
    for (const char* name :
         {"QvLast.MDB", "Sample Farm/CompanyDefault.MDB", "Sample Farm/CompanyDefault2.MDB"})
      before[name] = fileBytes(folder / name);
    prompter_.clear();
    std::optional<qv::shell::MenuStartUpResult> r;
    {
      // Writes are refused while this object lives. The block ends before the files are compared
      // and before the start that has room again.
      qv::test::FullDisk full;
      r = runStartUp();
      // Shows that the start did try to write; without that, unchanged files would prove nothing.
      EXPECT_GT(qv::test::FullDisk::refusedWrites(), 0);
    }
    // A full disk is not an ended program: there is a result, and its diskFull flag tells the
    // caller what happened.
    ASSERT_TRUE(r.has_value());
    EXPECT_TRUE(r->diskFull);
    EXPECT_FALSE(ended());
    EXPECT_EQ(messages(), QStringList());  // told by the menu, which then offers only Exit
    EXPECT_TRUE(MenuStartUp::diskFullMessage(c.company).contains("Nothing was changed."));
    for (const auto& [name, bytes] : before) EXPECT_EQ(fileBytes(folder / name), bytes) << name;
    // With room again the next start does its work.
    const auto again = runStartUp();
    ASSERT_TRUE(again.has_value());
    EXPECT_FALSE(again->diskFull);
  }
}

}  // namespace
