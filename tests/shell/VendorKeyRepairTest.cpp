/*
 * These tests run the vendor key repair on a copy of the company database and compare the whole
 * VendorDescription table with the rows expected afterwards. Each test adds its rows, calls the
 * repair by file path, then reads the table back through the fixture's own connection. The
 * expected key is the name alone when the type is one blank, otherwise name, "@" and type. Null,
 * the empty string and blanks stay distinct throughout, since the repair treats them differently.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "shell/VendorKeyRepair.h"
#include "support/TempDir.h"

namespace {

using qv::db::Value;
using qv::shell::VendorKeyRepair;
using Text = std::optional<std::string>;

struct Vendor {
  Text name, type, index;
  // Comparing optionals keeps Null unequal to an empty string, so a field left Null where a blank
  // is expected fails the test.
  bool operator==(const Vendor&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Text& t) {
  // The brackets make blanks visible in a failure message: one blank prints as [ ], a missing
  // value as Null.
  return os << (t ? "[" + *t + "]" : std::string("Null"));
}
std::ostream& operator<<(std::ostream& os, const Vendor& v) {
  return os << "{" << v.name << " " << v.type << " " << v.index << "}";
}

Value toValue(const Text& t) { return t ? Value(*t) : Value(); }
Text toText(const Value& v) { return v.isNull() ? Text() : Text(v.toString()); }

class VendorKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.copyFromProgram("CompanyDefault.MDB", "Farm/CompanyDefault.MDB");
    db_ = qv::db::Database::open(path_);
    // The copied file may bring its own vendors; emptying the table lets a test compare against
    // its own rows alone.
    db_->execute("Delete * From VendorDescription");
  }
  void TearDown() override { db_.reset(); }

  void add(const Vendor& v) {
    // Values are bound, not spliced into the SQL, so apostrophes and quotes reach the table
    // unchanged.
    db_->execute("Insert Into VendorDescription (VName, vType, vIndex) Values (?, ?, ?)",
                 {toValue(v.name), toValue(v.type), toValue(v.index)});
  }

  std::vector<Vendor> rows() {
    std::vector<Vendor> out;
    // No sort is asked for, so the expected lists rely on rows coming back in the order they were
    // added.
    auto rs = db_->openRecordset("VendorDescription");
    for (; !rs->EOF(); rs->MoveNext()) {
      out.push_back(
          {toText(rs->field("VName")), toText(rs->field("vType")), toText(rs->field("vIndex"))});
    }
    return out;
  }

  void repair() { VendorKeyRepair::run(QString::fromStdString(path_)); }

  qv::test::TempDir dir_;
  std::string path_;
  std::shared_ptr<qv::db::Database> db_;
};

TEST_F(VendorKeys, NamesWithAnApostropheOrWithoutANameAreDeleted) {
  add({"O'Brien", " ", "O'Brien"});
  add({Text(), " ", "x1"});
  add({"", " ", "x2"});
  add({" ", " ", "x3"});
  add({"Feed'", "Co", "x4"});
  add({"Jones", " ", "Jones"});
  add({"  ", " ", "x5"});  // two blanks is a name
  repair();
  EXPECT_EQ(rows(), (std::vector<Vendor>{{"Jones", " ", "Jones"}, {"  ", " ", "  "}}));
}

TEST_F(VendorKeys, EmptyTypeAndKeyAreFilledAndTheKeyRebuilt) {
  add({"Smith", Text(), Text()});
  add({"Brown", "", "Old Key"});
  // Two blanks count as a type, unlike Null or "", so this key becomes "Green@  ".
  add({"Green", "  ", ""});
  repair();
  EXPECT_EQ(rows(),
            (std::vector<Vendor>{
                {"Smith", " ", "Smith"}, {"Brown", " ", "Brown"}, {"Green", "  ", "Green@  "}}));
}

TEST_F(VendorKeys, TheSecondOfTwoVendorsWithOneKeyIsDeleted) {
  add({"Smith", " ", ""});
  add({"Smith", " ", Text()});
  add({"Smith", " ", Text()});
  repair();
  EXPECT_EQ(rows(), (std::vector<Vendor>{{"Smith", " ", "Smith"}}));
}

TEST_F(VendorKeys, ARowWithAWrongKeyGivesWayToTheRowThatHoldsIt) {
  add({"Jones", " ", "Wrong"});
  add({"Jones", " ", "Jones"});
  repair();
  EXPECT_EQ(rows(), (std::vector<Vendor>{{"Jones", " ", "Jones"}}));
}

TEST_F(VendorKeys, AStaleKeyOnAnotherVendorCostsNoVendorItsRow) {
  add({"Smith", " ", "x"});
  // Deleting by key match alone would lose this row or the first; both must survive, with this key
  // rebuilt as "Smith2".
  add({"Smith2", " ", "Smith"});  // holds Smith's key, but is another vendor
  add({"Smith", " ", Text()});    // a true duplicate of the first
  repair();
  EXPECT_EQ(rows(), (std::vector<Vendor>{{"Smith", " ", "Smith"}, {"Smith2", " ", "Smith2"}}));
}

TEST_F(VendorKeys, ExtensionsTellVendorsOfOneNameApart) {
  add({"Smith", "Feed", " "});
  add({"Smith", "Fuel", Text()});
  add({"Smith", " ", "Smith"});
  repair();
  EXPECT_EQ(rows(), (std::vector<Vendor>{{"Smith", "Feed", "Smith@Feed"},
                                         {"Smith", "Fuel", "Smith@Fuel"},
                                         {"Smith", " ", "Smith"}}));
}

TEST_F(VendorKeys, AKeyDifferingOnlyInLetterCaseIsRewrittenNotTakenForADuplicate) {
  add({"Smith", " ", "SMITH"});
  add({"Brown", "feed", "brown@FEED"});
  repair();
  EXPECT_EQ(rows(),
            (std::vector<Vendor>{{"Smith", " ", "Smith"}, {"Brown", "feed", "Brown@feed"}}));
}

TEST_F(VendorKeys, QuotesInANameAreSearchedAsTheyStand) {
  add({"Say \"Hi\" Farm", " ", ""});
  // Pasted unescaped into a quoted search condition, this type would close the literal and add an
  // always-true comparison, matching unrelated rows such as "x".
  add({"A\"", "b\" Or \"x\"=\"x", Text()});
  add({"x", " ", "x"});
  repair();
  EXPECT_EQ(rows(), (std::vector<Vendor>{{"Say \"Hi\" Farm", " ", "Say \"Hi\" Farm"},
                                         {"A\"", "b\" Or \"x\"=\"x", "A\"@b\" Or \"x\"=\"x"},
                                         {"x", " ", "x"}}));
}

TEST_F(VendorKeys, CorrectRowsAreLeftAsTheyAre) {
  const std::vector<Vendor> good{{"Smith", " ", "Smith"}, {"Smith", "Feed", "Smith@Feed"}};
  for (const Vendor& v : good) add(v);
  repair();
  EXPECT_EQ(rows(), good);
  // A second run over repaired rows must change nothing either.
  repair();
  EXPECT_EQ(rows(), good);
}

TEST_F(VendorKeys, AnEmptyVendorFileIsNoFailure) {
  repair();
  EXPECT_TRUE(rows().empty());
}

}  // namespace
