// The start-up's repairs of the current company's books, each run with its 1st, 2nd, 3rd ...
// database step failing: a failure leaves the books as they were; and a start-up that fails
// at any step ends with the standard report, after which the next start repairs all.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <tuple>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/StepFault.h"
#include "shell/VendorKeyRepair.h"
#include "shell/screens/MenuStartUp.h"
#include "support/FaultLoop.h"
#include "support/FileBytes.h"
#include "support/shell/ShellProgramFolder.h"

namespace {

using qv::db::StepFault;
using qv::db::Value;
using qv::shell::MenuStartUp;

class StartUpRepairsFaultLoop : public qv::test::ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    installEmptySampleFarm();
    auto db = open(books());
    // What each repair mends: blank entities, vendor keys, empty keys, the 2040 marks, and an
    // old text of TheYear.
    for (const char* entity : {"", " "})
      db->execute("Insert Into Entities (Entity) Values (?)", {Value(entity)});
    for (const auto& [name, type, index] : {std::tuple{"O'Brien", " ", "O'Brien"},
                                            {"Smith", " ", "Smyth"},
                                            {"Jones", "North", "Jones"},
                                            {" ", " ", "x"}})
      db->execute("Insert Into VendorDescription (VName, vType, vIndex) Values (?, ?, ?)",
                  {Value(name), Value(type), Value(index)});
    for (const auto& [transaction, enterprise, group, amount] :
         {std::tuple{9001, "", "Checking", 10}, {9002, " ", "", 5}})
      db->execute(
          "Insert Into Details ([Transaction], Type, Entity, Account, Enterprise, [Group], "
          "Reconciled, RecDate, Amount) Values (?, 'Purchases', 'Cash', 'Cash', ?, ?, True, "
          "#1/1/2040#, ?)",
          {Value(transaction), Value(enterprise), Value(group), Value(amount)});
    db->execute(
        "Insert Into Records ([Transaction], Line, Entity, Account, Enterprise, [Group], Amount) "
        "Values (9001, 1, 'Farm', 'Feed', '', '', 10)");
    if (db->hasQuery("TheYear")) db->deleteQueryDef("TheYear");
    db->createQueryDef("TheYear", "Select [Transaction] from Details");
  }
  std::string books() const { return "Sample Farm/CompanyDefault.MDB"; }
  QString booksPath() const { return QString::fromStdString(file(books())); }
  long long count(const std::string& sql) {
    return open(books())->openRecordset(sql)->field(0).toInt();
  }
  // What the repairs leave, read without a step of the layer failing.
  std::string repaired() {
    auto one = [&](const char* sql) { return std::to_string(count(sql)) + ";"; };
    return one("Select Count(*) From Entities Where Entity = '' Or Entity = ' '") +
           one("Select Count(*) From VendorDescription Where VName = 'O''Brien' Or VName = ' '") +
           one("Select Count(*) From VendorDescription Where vIndex = 'Smith' Or vIndex = "
               "'Jones@North'") +
           one("Select Count(*) From Details Where Enterprise = '' Or [Group] = ''") +
           one("Select Count(*) From Records Where Enterprise = '' Or [Group] = ''") +
           one("Select Count(*) From Details Where Reconciled = True And [Transaction] In (9001, "
               "9002)") +
           open(books())->querySql("TheYear");
  }
  static std::string whole() { return "0;0;2;0;0;0;" + MenuStartUp::theYearSql().toStdString(); }
};

TEST_F(StartUpRepairsFaultLoop, EachRepairIsWholeOrNotAtAll) {
  const QString path = booksPath();
  const std::vector<std::pair<const char*, std::function<void()>>> repairs = {
      {"the blank entities", [&] { MenuStartUp::DeleteBlankEntities(path); }},
      {"TheYear", [&] { MenuStartUp::recreateTheYear(path); }},
      {"the vendor keys", [&] { qv::shell::VendorKeyRepair::run(path); }},
      {"the blank keys", [&] { MenuStartUp::RepairBlankKeys(path); }},
      {"the 2040 marks", [&] { MenuStartUp::ReconciledMarkReset(path); }},
  };
  auto held = open(books());
  for (const auto& [what, repair] : repairs) {
    SCOPED_TRACE(what);
    EXPECT_GE(qv::test::runFaultLoop({held.get()}, repair), 1);
  }
  EXPECT_EQ(repaired(), whole());
}

TEST_F(StartUpRepairsFaultLoop, AStartUpFailingAtAnyStepEndsAndTheNextStartRepairsAll) {
  namespace fs = std::filesystem;
  const fs::path live = file(books());
  const fs::path copy = file("books.copy");
  fs::copy_file(live, copy);
  for (long n = 1;; ++n) {
    SCOPED_TRACE("step " + std::to_string(n));
    fs::copy_file(copy, live, fs::copy_options::overwrite_existing);
    prompter_.clear();
    end_.reset();
    end_ = std::make_unique<qv::forms::EndRecorder>();
    StepFault::failStep(n);
    const auto started = runStartUp();
    StepFault::disarm();
    if (!StepFault::fired()) {
      ASSERT_TRUE(started.has_value()) << messages().join("|").toStdString();
      EXPECT_EQ(repaired(), whole());
      EXPECT_GT(n, 20);
      break;
    }
    // The program ends with the failure told in the form of its stage: the number alone,
    // "Error = " with it, or the standard report.
    EXPECT_FALSE(started.has_value());
    EXPECT_TRUE(ended());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().at(0).contains(QStringLiteral("3000")))
        << messages().at(0).toStdString();
    // The next start goes through and mends what the failed one left.
    prompter_.clear();
    ASSERT_TRUE(runStartUp().has_value()) << messages().join("|").toStdString();
    EXPECT_EQ(repaired(), whole());
    if (HasFailure()) break;
  }
}

// What the start-up itself writes: the data version (with its field, when the file has none),
// the current company when the recorded one is gone, and the run's repairs as a whole. Each
// failed step leaves the files as they were.
TEST_F(StartUpRepairsFaultLoop, TheStartUpsOwnWritesAreWholeOrNotAtAll) {
  auto held = open(books());
  auto last = open("QvLast.MDB");
  // The run: a failure ends the program, and neither file holds half of it.
  EXPECT_GT(qv::test::runFaultLoop({held.get(), last.get()}, [&] { runStartUp(); }), 20);
  EXPECT_EQ(repaired(), whole());
  // The current company recorded.
  EXPECT_GE(qv::test::runFaultLoop({last.get()},
                                   [&] { MenuStartUp::writeLastPath(QStringLiteral("Other")); }),
            1);
  // The data version of a file without its field: the field and its first value together.
  last->deleteTable("Last Path");
  qv::db::FieldInfo lastPath;
  lastPath.name = "LastPath";
  lastPath.size = 50;
  last->createTable("Last Path", {lastPath});
  last->execute("Insert Into [Last Path] (LastPath) Values ('Sample Farm')");
  ASSERT_FALSE(last->hasField("Last Path", "DataBaseVersion"));
  EXPECT_GE(qv::test::runFaultLoop({last.get()},
                                   [&] {
                                     try {
                                       MenuStartUp startUp;
                                       startUp.CheckDataVersion();
                                     } catch (const qv::forms::ProgramEnded&) {
                                     }
                                   }),
            2);
  EXPECT_EQ(last->openRecordset("Last Path")->field("DataBaseVersion"), Value(" "));
}

// The fresh copy of QvLast.MDB: under each failed step the file stays as it was, and nothing
// of the copy is left beside it; the run that goes through puts it in place whole.
TEST_F(StartUpRepairsFaultLoop, TheFreshCopyOfQvLastIsWholeOrNotAtAll) {
  namespace fs = std::filesystem;
  const std::string last = file("QvLast.MDB");
  const std::string before = qv::test::fileBytes(last);
  auto observe = [&] {
    if (fs::exists(last + ".damaged")) return std::string("done");
    return std::to_string(qv::test::fileBytes(last) == before) +
           std::to_string(fs::exists(last + ".fresh"));
  };
  EXPECT_GE(
      qv::test::runFaultLoop(
          {}, [&] { MenuStartUp::putFreshLastInPlace(QStringLiteral("Green Acres"), "1.02.01"); },
          observe),
      2);
  EXPECT_TRUE(qv::test::fileBytes(last + ".damaged") == before);
  auto fresh = open("QvLast.MDB")->openRecordset("Last Path");
  EXPECT_EQ(fresh->field("LastPath"), Value("Green Acres"));
  EXPECT_EQ(fresh->field("DataBaseVersion"), Value("1.02.01"));
}

}  // namespace
