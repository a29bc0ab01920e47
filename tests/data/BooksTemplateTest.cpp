// The shipped books template: its tables and fields, the rows every company starts with, and
// the saved queries the screens read by name.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FieldInfo.h"
#include "platform/db/Recordset.h"
#include "platform/db/Value.h"
#include "support/TempDir.h"

namespace qv::db {
namespace {

// The size is compared for Text fields alone; the 0 given for the other types is a filler and is
// not checked.
struct FieldSpec {
  const char* name;
  FieldType type;
  int size;  // characters, for text fields
};

// Fields are compared by position, so their order here must be the order in the table.
struct TableSpec {
  const char* name;
  std::vector<FieldSpec> fields;
};

// The lists are built on the first call and shared from then on. The same list tells which tables
// may exist, so a table added to the template needs an entry here or HoldsNoOtherTables fails.
const std::vector<TableSpec>& bookTables() {
  // An asset's details, kept alike by the asset register and by the opening balances: its
  // ledger key, then its figures and its description.
  static const std::vector<FieldSpec> assetFields = [] {
    // Four key fields followed by thirteen others give seventeen fields. AssetStuff and
    // BegBalStuff both take this list, so a change to one of the two tables has to be made in the
    // other as well.
    std::vector<FieldSpec> fields;
    for (const char* name : {"Entity", "Account", "Enterprise", "Group"})
      fields.push_back({name, FieldType::Text, 30});
    const std::vector<FieldSpec> figuresAndDescription = {
        {"Units", FieldType::Double, 0},
        {"Weight", FieldType::Double, 0},
        {"PurchasePrice", FieldType::Double, 0},
        {"MarketValue", FieldType::Double, 0},
        {"Same", FieldType::YesNo, 0},
        {"DepreciationBeginningBalance", FieldType::Double, 0},
        {"Model", FieldType::Text, 30},
        {"Serial", FieldType::Text, 30},
        {"ModelYear", FieldType::Text, 10},
        {"PurchaseDate", FieldType::Date, 0},
        {"UnitOfMeasure", FieldType::Text, 30},
        {"Notes", FieldType::Memo, 0},
        {"Transaction", FieldType::Long, 0},
    };
    fields.insert(fields.end(), figuresAndDescription.begin(), figuresAndDescription.end());
    return fields;
  }();
  // The asset fields above must be built before this list, which copies them. Sizes matter to the
  // data: the Type of an account holds 12 characters, just enough for "Expense" with its five
  // padding blanks.
  static const std::vector<TableSpec> tables = {
      {"Entities",
       {{"Entity", FieldType::Text, 30},
        {"Owner", FieldType::Text, 50},
        {"FederalID", FieldType::Text, 30},
        {"TypeofBusiness", FieldType::Text, 64}}},
      {"Accounts",
       {{"Entity", FieldType::Text, 30},
        {"Account", FieldType::Text, 30},
        {"Class", FieldType::Text, 13},
        {"Type", FieldType::Text, 12},
        {"Indicator", FieldType::Text, 2},
        {"Tax Schedule", FieldType::Text, 4},
        {"Visible", FieldType::YesNo, 0},
        {"Secondary", FieldType::YesNo, 0},
        {"Inv", FieldType::YesNo, 0},
        {"Capital", FieldType::YesNo, 0}}},
      {"Adjustments",
       {{"EntityUsed", FieldType::Text, 30},
        {"AccountUsed", FieldType::Text, 30},
        {"EntityAdjusted", FieldType::Text, 30},
        {"AccountAdjusted", FieldType::Text, 30},
        {"AdjustedSign", FieldType::Integer, 0},
        {"AdjustedDBorCR", FieldType::Text, 2},
        {"Calculate", FieldType::YesNo, 0},
        {"Ask", FieldType::YesNo, 0},
        {"Message", FieldType::Text, 255},
        {"EntityYes", FieldType::Text, 30},
        {"AccountYes", FieldType::Text, 30},
        {"YesDBorCR", FieldType::Text, 2},
        {"EntityNo", FieldType::Text, 30},
        {"AccountNo", FieldType::Text, 30},
        {"NoDBorCR", FieldType::Text, 2}}},
      {"Enterprises",
       {{"Entity", FieldType::Text, 30},
        {"Enterprise", FieldType::Text, 30},
        {"Visible", FieldType::YesNo, 0}}},
      {"Group",
       {{"Entity", FieldType::Text, 30},
        {"Account", FieldType::Text, 30},
        {"Group", FieldType::Text, 30},
        {"Unit", FieldType::Text, 12}}},
      {"Details",
       {{"Transaction", FieldType::Long, 0},
        {"Type", FieldType::Text, 20},
        {"Date", FieldType::Date, 0},
        {"Reference", FieldType::Text, 50},
        {"Name", FieldType::Text, 50},
        {"Address1", FieldType::Text, 50},
        {"Address2", FieldType::Text, 50},
        {"CSZ", FieldType::Text, 30},
        {"CheckMemo", FieldType::Text, 50},
        {"Amount", FieldType::Double, 0},
        {"Entity", FieldType::Text, 30},
        {"Account", FieldType::Text, 30},
        {"Enterprise", FieldType::Text, 30},
        {"Group", FieldType::Text, 30},
        {"Indicator", FieldType::Text, 2},
        {"DRorCR", FieldType::Text, 2},
        {"Adjustment", FieldType::Double, 0},
        {"AmountAdjustment", FieldType::Double, 0},
        {"UnitAdjustment", FieldType::Double, 0},
        {"WeightAdjustment", FieldType::Double, 0},
        {"Line", FieldType::Integer, 0},
        {"Reconciled", FieldType::YesNo, 0},
        {"RecDate", FieldType::Date, 0},
        {"Deposited", FieldType::YesNo, 0},
        {"Note", FieldType::Text, 255},
        {"Comment", FieldType::Text, 10},
        {"UseMe", FieldType::YesNo, 0}}},
      {"Records",
       {{"Transaction", FieldType::Long, 0},
        {"Line", FieldType::Integer, 0},
        {"Entity", FieldType::Text, 30},
        {"Account", FieldType::Text, 30},
        {"Enterprise", FieldType::Text, 30},
        {"Group", FieldType::Text, 30},
        {"Units", FieldType::Double, 0},
        {"Weight", FieldType::Double, 0},
        {"Amount", FieldType::Double, 0},
        {"Percent", FieldType::Double, 0},
        {"Balance", FieldType::YesNo, 0},
        {"AccountType", FieldType::Text, 2},
        {"DBorCR", FieldType::Text, 2},
        {"UnitAdjustment", FieldType::Double, 0},
        {"WeightAdjustment", FieldType::Double, 0},
        {"AmountAdjustment", FieldType::Double, 0},
        {"Adjustment", FieldType::Double, 0},
        {"ShowMe", FieldType::YesNo, 0},
        {"Reconciled", FieldType::YesNo, 0},
        {"Deposited", FieldType::YesNo, 0},
        {"Date", FieldType::Date, 0},
        {"Comment", FieldType::Text, 10},
        {"UseMe", FieldType::YesNo, 0},
        {"RecDate", FieldType::Date, 0}}},
      {"VendorDescription",
       {{"vIndex", FieldType::Text, 61},
        {"VName", FieldType::Text, 30},
        {"vType", FieldType::Text, 30},
        {"VAddress1", FieldType::Text, 30},
        {"VAddress2", FieldType::Text, 30},
        {"VCity", FieldType::Text, 18},
        {"VState", FieldType::Text, 3},
        {"VZIP", FieldType::Text, 10},
        {"VFederalID", FieldType::Text, 15},
        {"VPhone1", FieldType::Text, 14},
        {"VPhone2", FieldType::Text, 14},
        {"VFAX", FieldType::Text, 14},
        {"VDefault", FieldType::Double, 0},
        {"CheckMemo", FieldType::Text, 30},
        {"Use1099", FieldType::YesNo, 0},
        {"PaymentType", FieldType::Text, 2}}},
      {"VendorDetails",
       {{"Index", FieldType::Text, 61},
        {"Line", FieldType::Integer, 0},
        {"Entity", FieldType::Text, 30},
        {"Account", FieldType::Text, 30},
        {"Enterprise", FieldType::Text, 30},
        {"Group", FieldType::Text, 30},
        {"Amount", FieldType::Double, 0},
        {"Percent", FieldType::Double, 0},
        {"Balance", FieldType::YesNo, 0},
        {"AccountType", FieldType::Text, 2},
        {"Use1099", FieldType::YesNo, 0}}},
      {"DepositMain",
       {{"Transaction", FieldType::Long, 0},
        {"Date", FieldType::Date, 0},
        {"Group", FieldType::Text, 30},
        {"Reference", FieldType::Text, 30},
        {"TotalDeposit", FieldType::Double, 0},
        {"CashDeposited", FieldType::Double, 0},
        {"CashReceived", FieldType::Double, 0}}},
      {"DepositSecondary",
       {{"Transaction", FieldType::Long, 0},
        {"Line", FieldType::Integer, 0},
        {"Name", FieldType::Text, 50},
        {"Reference", FieldType::Text, 50},
        {"TransactionChanged", FieldType::Long, 0},
        {"LineChanged", FieldType::Integer, 0},
        {"Amount", FieldType::Double, 0}}},
      {"DateRanges",
       {{"BeginningDate", FieldType::Date, 0},
        {"EndingDate", FieldType::Date, 0},
        {"MyYear", FieldType::Text, 4},
        {"WhoAmI", FieldType::Text, 50},
        {"TextTime", FieldType::Text, 20},
        {"TextDate", FieldType::Text, 40}}},
      {"TaxScheduleNames",
       {{"ScheduleName", FieldType::Text, 50},
        {"FormNumber", FieldType::Text, 4},
        {"Order", FieldType::Text, 4}}},
      {"TaxForms",
       {{"FormNumber", FieldType::Text, 4},
        {"Account", FieldType::Text, 30},
        {"TaxLine", FieldType::Text, 4}}},
      {"Accounts2",
       {{"Entity", FieldType::Text, 30},
        {"Class", FieldType::Text, 13},
        {"Account", FieldType::Text, 30},
        {"Type", FieldType::Text, 12},
        {"Indicator", FieldType::Text, 2},
        {"TaxSchedule", FieldType::Text, 4},
        {"TaxLine", FieldType::Text, 4},
        {"ScheduleName", FieldType::Text, 50},
        {"Order", FieldType::Text, 4}}},
      {"AssetStuff", assetFields},
      {"MarketValueStuff",
       {{"MainIndexer", FieldType::Integer, 0},
        {"Indexer", FieldType::Integer, 0},
        {"Entity", FieldType::Text, 30},
        {"Account", FieldType::Text, 30},
        {"Enterprise", FieldType::Text, 30},
        {"Group", FieldType::Text, 30},
        {"Type", FieldType::Text, 20},
        {"AccountBalance", FieldType::Double, 0},
        {"Units", FieldType::Double, 0},
        {"Weight", FieldType::Double, 0},
        {"Same", FieldType::YesNo, 0},
        {"AssetStuff", FieldType::YesNo, 0},
        {"DetailedNW", FieldType::YesNo, 0},
        {"ShowMe", FieldType::YesNo, 0},
        {"EAEG", FieldType::Text, 120},
        {"TaxLine", FieldType::Integer, 0}}},
      {"BegBalStuff", assetFields},
      {"CapitalRecords",
       {{"Transaction", FieldType::Long, 0},
        {"GridRow", FieldType::Integer, 0},
        {"GridLine", FieldType::Integer, 0},
        {"GridColumn", FieldType::Integer, 0},
        {"Entity", FieldType::Text, 30},
        {"Account", FieldType::Text, 30},
        {"Enterprise", FieldType::Text, 30},
        {"Group", FieldType::Text, 30},
        {"Units", FieldType::Text, 50},
        {"Weight", FieldType::Text, 50},
        {"Amount", FieldType::Text, 50},
        {"Percent", FieldType::Text, 50},
        {"Balance", FieldType::Text, 50},
        {"AccountType", FieldType::Text, 50},
        {"Column10", FieldType::Text, 50},
        {"Column11", FieldType::Text, 50}}},
  };
  return tables;
}

// These names are how the queries are opened, so renaming one in the template breaks whoever asks
// for it by name. The order has no meaning.
const char* const kSavedQueries[] = {
    "AccountUnion2",      "AccountSort",      "AccountSort2", "EnterpriseSort", "GroupSort",
    "SortRecieptDetails", "SortVName",        "AccountSort4", "AccountSort6",   "DetailDBorCR",
    "DetailDBorCRT",      "DetailDBorCRBT",   "RecordDBorCR", "RecordDBorCRT",  "RecordDBorCRBT",
    "PreDBorCR",          "PreDBorCRT",       "PreDBorCRBT",  "MarketFiller",   "GeneralMarketNW",
    "FaceMarketNW",       "DetailedMarketNW",
};

// Counts by walking to the end and leaves the recordset there, so a caller that wants to read a
// row afterwards must call MoveFirst again.
long countRows(Recordset& rs) {
  long n = 0;
  // Both marks are set at once only for a recordset without rows, and MoveFirst has no row to go
  // to there.
  if (rs.BOF() && rs.EOF()) return 0;
  for (rs.MoveFirst(); !rs.EOF(); rs.MoveNext()) ++n;
  return n;
}

// A fresh copy of the template is opened for each test, so the rows one test writes are not seen
// by another and the counts can be exact.
class BooksTemplate : public ::testing::Test {
 protected:
  void SetUp() override { db_ = Database::open(dir_.copyFromProgram("CompanyDefault.MDB")); }
  Database& db() { return *db_; }
  // Counts the rows of a result, not the value of a Count(*). The text may be a statement or just
  // the name of a saved query, as with AccountUnion2.
  long count(const std::string& sql, const std::vector<Value>& params = {}) {
    auto rs = db().openRecordset(sql, params);
    return countRows(*rs);
  }

  // Must stay ahead of the database: members are destroyed in reverse order, so the file is
  // released before its folder is removed.
  test::TempDir dir_;
  std::shared_ptr<Database> db_;
};

TEST_F(BooksTemplate, EveryTableHasItsFieldsInOrderWithTypesAndSizes) {
  for (const TableSpec& t : bookTables()) {
    SCOPED_TRACE(t.name);
    ASSERT_TRUE(db().hasTable(t.name));
    std::vector<FieldInfo> fields = db().fields(t.name);
    // The loop below uses one index for both lists, so unequal lengths have to stop the test here.
    ASSERT_EQ(fields.size(), t.fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
      SCOPED_TRACE(t.fields[i].name);
      EXPECT_EQ(fields[i].name, t.fields[i].name);
      EXPECT_EQ(fields[i].type, t.fields[i].type);
      // Numbers, dates, marks and memos have no size in characters to compare.
      if (t.fields[i].type == FieldType::Text) {
        EXPECT_EQ(fields[i].size, t.fields[i].size);
      }
    }
  }
}

TEST_F(BooksTemplate, HoldsNoOtherTables) {
  std::vector<std::string> names = db().tableNames();
  std::vector<std::string> expected;
  for (const TableSpec& t : bookTables()) expected.push_back(t.name);
  // The database's order of tables says nothing, so both lists are sorted. Comparing them whole
  // catches a missing table as well as an extra one, and the failure prints the names.
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
}

// Fields a writer leaves unset: numbers hold 0, marks False, the reconciliation date Null.
TEST_F(BooksTemplate, UnsetFieldsTakeTheBooksDefaults) {
  // Nothing but the key is given, so whatever the other fields hold afterwards comes from the
  // table's own defaults.
  db().execute("INSERT INTO Details ([Transaction]) VALUES (1)");
  db().execute("INSERT INTO Records ([Transaction], Line) VALUES (1, 1)");
  // The number counts only where isNull is false; for the two RecDate entries it is a filler.
  struct Default {
    const char* table;
    const char* field;
    bool isNull;
    double number;
  };
  // Marks are listed with the number 0 as well, because a False read as a number gives 0. One
  // comparison then serves amounts and marks alike.
  const Default defaults[] = {
      {"Details", "Amount", false, 0},
      {"Details", "Adjustment", false, 0},
      {"Details", "AmountAdjustment", false, 0},
      {"Details", "UnitAdjustment", false, 0},
      {"Details", "WeightAdjustment", false, 0},
      {"Details", "Line", false, 0},
      {"Details", "Reconciled", false, 0},
      {"Details", "Deposited", false, 0},
      {"Details", "UseMe", false, 0},
      {"Details", "RecDate", true, 0},
      {"Records", "Units", false, 0},
      {"Records", "Weight", false, 0},
      {"Records", "Amount", false, 0},
      {"Records", "Percent", false, 0},
      {"Records", "Adjustment", false, 0},
      {"Records", "AmountAdjustment", false, 0},
      {"Records", "UnitAdjustment", false, 0},
      {"Records", "WeightAdjustment", false, 0},
      {"Records", "Balance", false, 0},
      {"Records", "ShowMe", false, 0},
      {"Records", "Reconciled", false, 0},
      {"Records", "Deposited", false, 0},
      {"Records", "UseMe", false, 0},
      {"Records", "RecDate", true, 0},
  };
  for (const Default& d : defaults) {
    SCOPED_TRACE(std::string(d.table) + "." + d.field);
    // The table was empty before the insert above, so its first row is the one with the defaults.
    auto rs = db().openRecordset(std::string("Select * from ") + d.table);
    ASSERT_FALSE(rs->EOF());
    Value v = rs->field(d.field);
    EXPECT_EQ(v.isNull(), d.isNull);
    // A Null has no number to compare, so the value is read only where one is expected.
    if (!d.isNull) {
      EXPECT_DOUBLE_EQ(v.toDouble(), d.number);
    }
  }
}

TEST_F(BooksTemplate, TextLongerThanItsFieldIsRefused) {
  // Caught by hand instead of with EXPECT_THROW, because the error's number has to be checked too:
  // any other database error would be the wrong refusal.
  try {
    // Comment holds 10 characters, so 11 is the shortest text that must be refused. Cutting it
    // silently to 10 would reach the FAIL below.
    db().execute("INSERT INTO Details ([Transaction], Comment) VALUES (1, ?)",
                 {std::string(11, 'x')});
    FAIL() << "an eleven-character comment was stored";
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), err::FieldTooSmall);
  }
}

TEST_F(BooksTemplate, DefaultEntitiesComeWithTheTemplate) {
  struct Entity {
    const char* name;
    const char* owner;
    const char* federalId;
    const char* typeOfBusiness;
  };
  const Entity entities[] = {
      {"Cash", "Default", "000000000", "Default Core"},
      {"Assets", "Default", "000000000", "Default Core"},
      {"Liabilities", "Default", "000000000", "Default Core"},
      {"Partnership", "Default", "000000000", "Default Core"},
  };
  // Together with the four lookups below, this shows that the template has these entities and no
  // further ones.
  EXPECT_EQ(count("Select * from Entities"), 4);
  for (const Entity& e : entities) {
    SCOPED_TRACE(e.name);
    auto rs = db().openRecordset("Select * from Entities where Entity = ?", {e.name});
    ASSERT_FALSE(rs->EOF());
    // The name is compared again although the row was found by it: text comparison in Access SQL
    // ignores case, so the lookup alone does not prove the spelling.
    EXPECT_EQ(rs->field("Entity").toString(), e.name);
    EXPECT_EQ(rs->field("Owner").toString(), e.owner);
    EXPECT_EQ(rs->field("FederalID").toString(), e.federalId);
    EXPECT_EQ(rs->field("TypeofBusiness").toString(), e.typeOfBusiness);
  }
}

// One account as the template holds it. Entity and account together are the key, and the other
// members are the values expected in that row.
struct AccountRow {
  const char* entity;
  const char* account;
  const char* accountClass;
  const char* type;
  const char* indicator;
  const char* taxSchedule;
  bool visible, secondary, inv, capital;
};

// There are 39 rows: 23 belong to single entities, and four accounts repeated in four entities
// make 16. Other tests rest on the same data: of the 24 Liabilities accounts 20 are visible, which
// AccountSort must list, and 14 have the Inv mark, which AccountSort7 must list. Changing a mark
// here means changing those counts as well.
const AccountRow kAccounts[] = {
    {"Cash", "Cash", "Non-Taxable", "Asset", "DB", "Asst", true, false, false, false},
    {"Assets", "Inventory Adjustments", "Non-Taxable", "Expense", "DB", "Asst", true, true, false,
     false},
    {"Liabilities", "Principle Payable - ST", "Non-Taxable", "Liability", "CR", "Liab", true, false,
     true, false},
    {"Liabilities", "Principle Payable - Int", "Non-Taxable", "Liability", "CR", "Liab", true,
     false, true, false},
    {"Liabilities", "Principle Payable - LT", "Non-Taxable", "Liability", "CR", "Liab", true, false,
     true, false},
    {"Liabilities", "Personal Liabilities - Int", "Non-Taxable", "Liability", "CR", "Liab", true,
     false, true, false},
    {"Liabilities", "Fed W/H Payable", "Non-Taxable", "Liability", "CR", "Liab", true, false, false,
     false},
    {"Liabilities", "FICA W/H Payable", "Non-Taxable", "Liability", "CR", "Liab", true, false,
     false, false},
    {"Liabilities", "Medicare W/H Payable", "Non-Taxable", "Liability", "CR", "Liab", true, false,
     false, false},
    {"Liabilities", "State W/H Payable", "Non-Taxable", "Liability", "CR", "Liab", true, false,
     false, false},
    {"Liabilities", "Local Tax W/H Payable", "Non-Taxable", "Liability", "CR", "Liab", true, false,
     false, false},
    {"Liabilities", "Simple Accounts Payable - ST", "Non-Taxable", "Liability", "CR", "Liab", true,
     true, true, false},
    {"Liabilities", "Simple Interest Payable - ST", "Non-Taxable", "Liability", "CR", "Liab", true,
     true, true, false},
    {"Liabilities", "Simple Interest Payable - Int", "Non-Taxable", "Liability", "CR", "Liab", true,
     true, true, false},
    {"Liabilities", "Simple Interest Payable - LT", "Non-Taxable", "Liability", "CR", "Liab", true,
     true, true, false},
    {"Liabilities", "Simple Other Taxes Payable", "Non-Taxable", "Liability", "CR", "Liab", true,
     true, true, false},
    {"Liabilities", "Simple Accounts Payable - Int", "Non-Taxable", "Liability", "CR", "Liab", true,
     true, true, false},
    {"Liabilities", "Simple Lease Payable", "Non-Taxable", "Liability", "CR", "Liab", true, true,
     true, false},
    {"Liabilities", "Simple Personal - ST", "Non-Taxable", "Liability", "CR", "Liab", true, true,
     true, false},
    {"Liabilities", "Simple Personal - Int", "Non-Taxable", "Liability", "CR", "Liab", true, true,
     true, false},
    {"Liabilities", "Simple Personal - LT", "Non-Taxable", "Liability", "CR", "Liab", true, true,
     true, false},
    {"Liabilities", "Simple Liability Adjustments", "Non-Taxable", "Expense", "DB", "Liab", true,
     true, false, false},
    {"Partnership", "Shares", "Non-Taxable", "NetWorth", "CR", "Netw", false, false, false, false},
    // What opening balances and capital sales post to by name, in every fixed entity (hidden
    // where the transaction screen lists the whole chart).
    {"Cash", "Year To Date Income", "Non-Taxable", "NetWorth", "CR", "Netw", false, true, false,
     false},
    {"Cash", "Depreciation", "Non-Taxable", "Expense", "DB", "Asst", false, true, false, false},
    {"Cash", "Capital Gain", "Taxable", "Income", "CR", "4797", false, true, false, false},
    {"Cash", "Capital Loss", "Taxable", "Expense", "DB", "4797", false, true, false, false},
    {"Assets", "Year To Date Income", "Non-Taxable", "NetWorth", "CR", "Netw", true, true, false,
     false},
    {"Assets", "Depreciation", "Non-Taxable", "Expense", "DB", "Asst", true, true, false, false},
    {"Assets", "Capital Gain", "Taxable", "Income", "CR", "4797", true, true, false, false},
    {"Assets", "Capital Loss", "Taxable", "Expense", "DB", "4797", true, true, false, false},
    {"Liabilities", "Year To Date Income", "Non-Taxable", "NetWorth", "CR", "Netw", false, true,
     false, false},
    {"Liabilities", "Depreciation", "Non-Taxable", "Expense", "DB", "Asst", false, true, false,
     false},
    {"Liabilities", "Capital Gain", "Taxable", "Income", "CR", "4797", false, true, false, false},
    {"Liabilities", "Capital Loss", "Taxable", "Expense", "DB", "4797", false, true, false, false},
    {"Partnership", "Year To Date Income", "Non-Taxable", "NetWorth", "CR", "Netw", true, true,
     false, false},
    {"Partnership", "Depreciation", "Non-Taxable", "Expense", "DB", "Asst", true, true, false,
     false},
    {"Partnership", "Capital Gain", "Taxable", "Income", "CR", "4797", true, true, false, false},
    {"Partnership", "Capital Loss", "Taxable", "Expense", "DB", "4797", true, true, false, false},
};

TEST_F(BooksTemplate, FixedEntitiesHaveTheirAccounts) {
  // The number comes from the list itself, so an account added to the template without an entry in
  // the list fails here even though the loop below would not notice it.
  EXPECT_EQ(count("Select * from Accounts"), static_cast<long>(std::size(kAccounts)));
  for (const AccountRow& a : kAccounts) {
    SCOPED_TRACE(a.account);
    // The account's name is not enough: "Depreciation" stands under Cash, Assets, Liabilities and
    // Partnership, with different Visible marks.
    auto rs = db().openRecordset("Select * from Accounts where Entity = ? and Account = ?",
                                 {a.entity, a.account});
    ASSERT_FALSE(rs->EOF());
    EXPECT_EQ(rs->field("Account").toString(), a.account);
    EXPECT_EQ(rs->field("Class").toString(), a.accountClass);
    EXPECT_EQ(rs->field("Type").toString(), a.type);
    EXPECT_EQ(rs->field("Indicator").toString(), a.indicator);
    EXPECT_EQ(rs->field("Tax Schedule").toString(), a.taxSchedule);
    EXPECT_EQ(rs->field("Visible").toBool(), a.visible);
    EXPECT_EQ(rs->field("Secondary").toBool(), a.secondary);
    EXPECT_EQ(rs->field("Inv").toBool(), a.inv);
    EXPECT_EQ(rs->field("Capital").toBool(), a.capital);
    // A second row with the same key would leave the total right if another account were missing,
    // so the test steps on to see that there is none.
    rs->MoveNext();
    EXPECT_TRUE(rs->EOF()) << "account listed twice";
  }
}

TEST_F(BooksTemplate, SimpleLiabilityAccountsHaveTheirTaxLines) {
  // The line is kept as text, in a field of four characters.
  struct TaxLine {
    const char* account;
    const char* line;
  };
  // The leading blank is part of the stored value: " 801" fills the four characters of TaxLine,
  // and "801" would not be equal to it. The eleven accounts are the visible Liabilities accounts
  // that kAccounts marks as secondary.
  const TaxLine lines[] = {
      {"Simple Accounts Payable - ST", " 801"},  {"Simple Interest Payable - ST", " 813"},
      {"Simple Interest Payable - Int", " 821"}, {"Simple Interest Payable - LT", " 829"},
      {"Simple Other Taxes Payable", " 840"},    {"Simple Accounts Payable - Int", " 845"},
      {"Simple Lease Payable", " 857"},          {"Simple Personal - ST", " 833"},
      {"Simple Personal - Int", " 861"},         {"Simple Personal - LT", " 877"},
      {"Simple Liability Adjustments", " 520"},
  };
  EXPECT_EQ(count("Select * from TaxForms"), static_cast<long>(std::size(lines)));
  for (const TaxLine& l : lines) {
    SCOPED_TRACE(l.account);
    auto rs = db().openRecordset("Select * from TaxForms where Account = ?", {l.account});
    ASSERT_FALSE(rs->EOF());
    // The same code that these accounts carry as their Tax Schedule in kAccounts, so the two
    // tables agree on it.
    EXPECT_EQ(rs->field("FormNumber").toString(), "Liab");
    EXPECT_EQ(rs->field("TaxLine").toString(), l.line);
  }
}

TEST_F(BooksTemplate, SpecialGroupsComeWithTheTemplate) {
  // The three members together are the key of a group, since one account can have several groups.
  struct GroupRow {
    const char* entity;
    const char* account;
    const char* group;
  };
  // The cash account has two groups, so a lookup by entity and account would not tell them apart.
  const GroupRow groups[] = {
      {"Cash", "Cash", "Cash"},
      {"Cash", "Cash", "Undistributed Cash"},
      {"Liabilities", "FICA W/H Payable", "EIC"},
  };
  EXPECT_EQ(count("Select * from [Group]"), static_cast<long>(std::size(groups)));
  for (const GroupRow& g : groups) {
    SCOPED_TRACE(g.group);
    auto rs =
        db().openRecordset("Select * from [Group] where Entity = ? and Account = ? and [Group] = ?",
                           {g.entity, g.account, g.group});
    ASSERT_FALSE(rs->EOF());
    // The unit is a single blank, neither Null nor an empty text, and a comparison with either of
    // those would not find the row.
    EXPECT_EQ(rs->field("Unit").toString(), " ");
  }
}

TEST_F(BooksTemplate, ReportPeriodHasExactlyOneRow) {
  auto rs = db().openRecordset("Select * from DateRanges");
  EXPECT_EQ(countRows(*rs), 1);
  // The count has left the recordset past its last row.
  rs->MoveFirst();
  // The first ten characters are the date; cutting there keeps a time of day, if one is printed,
  // out of the comparison.
  EXPECT_EQ(rs->field("BeginningDate").toString().substr(0, 10), "2001-01-01");
  EXPECT_EQ(rs->field("EndingDate").toString().substr(0, 10), "2001-12-31");
  // The year is a text of its own and does not follow from the two dates: here they lie in 2001
  // while it says 1999.
  EXPECT_EQ(rs->field("MyYear").toString(), "1999");
}

TEST_F(BooksTemplate, LedgerAndWorkTablesStartEmpty) {
  // Entities, Accounts, Group, TaxForms and DateRanges are absent because the template comes with
  // rows in them, which the tests above check.
  const char* const tables[] = {
      "Details",       "Records",     "Adjustments",      "Enterprises",      "VendorDescription",
      "VendorDetails", "DepositMain", "DepositSecondary", "TaxScheduleNames", "Accounts2",
      "AssetStuff",    "BegBalStuff", "CapitalRecords"};
  // The table is named in the message, and the loop goes on after a failure, so one run reports
  // each table that has rows.
  for (const char* t : tables) EXPECT_EQ(count(std::string("Select * from [") + t + "]"), 0) << t;
}

TEST_F(BooksTemplate, SavedQueriesComeWithTheTemplate) {
  for (const char* q : kSavedQueries) {
    SCOPED_TRACE(q);
    EXPECT_TRUE(db().hasQuery(q));
    // Being in the catalogue is not enough: opening the query also shows that the tables and
    // fields it names are there. It may well give no rows.
    EXPECT_NO_THROW(db().openRecordset(q));
  }
}

// The groups panel, the header bindings and the vendor file edit through their sort queries.
TEST_F(BooksTemplate, SortQueriesAreUpdatable) {
  // The criterion is used both in a where clause and in FindFirst, so it has to be valid in the
  // two places and must fit no row but the one added.
  struct Case {
    const char* query;
    const char* table;
    std::vector<std::pair<const char*, Value>> values;
    const char* criterion;
  };
  // Group is bracketed as a table name, since it is a word of SQL. The amount of 12.5 has an exact
  // binary form, so it can be found again with a plain equals sign.
  const Case cases[] = {
      {"GroupSort",
       "[Group]",
       {{"Entity", "Cash"}, {"Account", "Cash"}, {"Group", "Savings"}, {"Unit", " "}},
       "[Group] = 'Savings'"},
      {"SortRecieptDetails",
       "Details",
       {{"Transaction", 1}, {"Type", "Receipts"}, {"Date", "2024-03-04"}, {"Amount", 12.5}},
       "Transaction = 1 and Amount = 12.5"},
      {"SortVName",
       "VendorDescription",
       {{"vIndex", "Smith"}, {"VName", "Smith"}, {"vType", " "}},
       "vIndex = 'Smith'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    // The check reads the table itself and not the query, so it counts what was really stored.
    const std::string check = std::string("Select * from ") + c.table + " where " + c.criterion;
    auto rs = db().openRecordset(c.query);
    // Without this there is no point in going on: AddNew needs a recordset that can be written.
    ASSERT_TRUE(rs->updatable());
    // AddNew starts a new row, the fields are set on it, and Update stores it. Setting fields
    // before AddNew or leaving out Update would not give the row.
    rs->AddNew();
    for (const auto& [field, value] : c.values) rs->setField(field, value);
    rs->Update();
    EXPECT_EQ(count(check), 1);
    // A second recordset has to find the row, which shows that the query itself gives it back and
    // not merely that the first recordset remembers it.
    auto again = db().openRecordset(c.query);
    again->FindFirst(c.criterion);
    // Delete removes the current row, so the test must stop if the search did not land on the one
    // it added.
    ASSERT_FALSE(again->NoMatch());
    again->Delete();
    EXPECT_EQ(count(check), 0) << "a delete through the query reaches the table";
  }
}

// The transaction screen adds and edits headers through its tab's selection over the sort query.
TEST_F(BooksTemplate, HeadersAreAddedThroughTheTabSelection) {
  // A selection over a saved query over Details: both levels must pass writes on to the table, or
  // the recordset is read-only.
  auto rs = db().openRecordset("select * from SortRecieptDetails where Type = 'Purchases'");
  ASSERT_TRUE(rs->updatable());
  rs->AddNew();
  rs->setField("Transaction", 7);
  rs->setField("Type", "Purchases");
  rs->setField("Group", "Checking");
  rs->Update();
  // Counted in Details, because the header must arrive in the table behind the query.
  EXPECT_EQ(count("Select * from Details where Transaction = 7 and Type = 'Purchases'"), 1);
  // Opened anew for the edit, so the header is looked up among the stored rows.
  auto edit = db().openRecordset("select * from SortRecieptDetails where Type = 'Purchases'");
  // The field's name in small letters and the doubled blank are deliberate input here: the search
  // has to accept both.
  edit->FindFirst("transaction =  7");
  ASSERT_FALSE(edit->NoMatch());
  // Edit must come before the field is set, and Update after it, or the change to the found row is
  // not stored.
  edit->Edit();
  edit->setField("Note", "paid by check");
  edit->Update();
  // The template starts without Details, so the note alone identifies the row, and one match shows
  // that the edit changed the header in place.
  EXPECT_EQ(count("Select * from Details where Note = 'paid by check'"), 1);
}

TEST_F(BooksTemplate, SortQueriesGiveTheirOrder) {
  // Zeta is inserted before Alpha, so a query that merely kept the order of entry would give Zeta
  // first and fail.
  db().execute("INSERT INTO VendorDescription (vIndex, VName, vType) VALUES ('Zeta', 'Zeta', ' ')");
  db().execute(
      "INSERT INTO VendorDescription (vIndex, VName, vType) VALUES ('Alpha', 'Alpha', ' ')");
  auto vendors = db().openRecordset("SortVName");
  // A recordset stands on its first row when opened, so the field can be read without a move.
  EXPECT_EQ(vendors->field("VName").toString(), "Alpha");

  auto groups = db().openRecordset("GroupSort");
  std::vector<std::string> order;
  for (groups->MoveFirst(); !groups->EOF(); groups->MoveNext())
    order.push_back(groups->field("Group").toString());
  // Sorting by the group's name alone would put EIC between the other two. The expected order
  // keeps the two groups of the cash account together and puts Liabilities after Cash, so entity
  // and account sort ahead of the group.
  EXPECT_EQ(order, (std::vector<std::string>{"Cash", "Undistributed Cash", "EIC"}));

  // The newest transaction first: the load proposes the group last used on a tab.
  db().execute("INSERT INTO Details ([Transaction], Type, [Group]) VALUES (1, 'Purchases', 'A')");
  // The higher transaction is entered last, so the order of entry would give "A"; the first row
  // must be "B" because the query runs from the newest back.
  db().execute("INSERT INTO Details ([Transaction], Type, [Group]) VALUES (2, 'Purchases', 'B')");
  auto headers = db().openRecordset("select * from SortRecieptDetails where Type = 'Purchases'");
  EXPECT_EQ(headers->field("Group").toString(), "B");
}

TEST_F(BooksTemplate, AccountListsShowVisibleAccountsTypeByType) {
  // An account with Visible set to False. If the lists took it in, the counts below would be 21.
  db().execute(
      "INSERT INTO Accounts (Entity, Account, Type, Indicator, Visible) VALUES ('Liabilities', "
      "'Hidden Loan', 'Liability', 'CR', False)");
  // The template gives Liabilities 24 accounts, four of them hidden. That leaves 20: nineteen
  // liabilities and the one expense account, Simple Liability Adjustments.
  EXPECT_EQ(count("Select * from AccountSort2 where Entity = 'Liabilities'"), 20);
  EXPECT_EQ(count("Select * from AccountSort where Entity = 'Liabilities'"), 20);
  // The order is tested through a selection on the query, so the sorting has to survive the outer
  // where clause.
  auto rs = db().openRecordset("Select * from AccountSort where Entity = 'Liabilities'");
  // Each type's accounts stand together: the one expense account is not among the liabilities.
  std::vector<std::string> types;
  for (rs->MoveFirst(); !rs->EOF(); rs->MoveNext()) {
    std::string t = rs->field("Type").toString();
    // A type is noted only when it differs from the row before. If the accounts of a type were
    // split by another type, it would appear twice and the list would be longer than two.
    if (types.empty() || types.back() != t) types.push_back(t);
  }
  EXPECT_EQ(types, (std::vector<std::string>{"Expense", "Liability"}));

  // B is entered before A and a hidden enterprise last, so the two checks below test the sorting
  // and the Visible filter separately.
  db().execute(
      "INSERT INTO Enterprises (Entity, Enterprise, Visible) VALUES ('Assets', 'B', True)");
  db().execute(
      "INSERT INTO Enterprises (Entity, Enterprise, Visible) VALUES ('Assets', 'A', True)");
  db().execute(
      "INSERT INTO Enterprises (Entity, Enterprise, Visible) VALUES ('Assets', 'Off', False)");
  auto ent = db().openRecordset("Select * from EnterpriseSort where Entity = 'Assets'");
  // B and A remain of the three, since "Off" is not visible.
  EXPECT_EQ(countRows(*ent), 2);
  // Counting went through to the end, so the recordset has to be set back before a row is read.
  ent->MoveFirst();
  EXPECT_EQ(ent->field("Enterprise").toString(), "A");
}

// The update pads "Income" and "Expense" to twelve characters; the lists read both alike.
TEST_F(BooksTemplate, PurchaseAccountListReadsPaddedTypesLikeUnpadded) {
  // "Expense" has seven letters and five blanks follow; "Income" below has six and six. Both fill
  // the twelve characters of the field, and a plain comparison with the bare word must not be what
  // sorts them out.
  db().execute(
      "INSERT INTO Accounts (Entity, Account, Type, Indicator, Visible, Secondary) VALUES "
      "('Farm', 'Feed', 'Expense     ', 'DB', True, False)");
  db().execute(
      "INSERT INTO Accounts (Entity, Account, Type, Indicator, Visible, Secondary) VALUES "
      "('Farm', 'Sales', 'Income      ', 'CR', True, False)");
  // The order by account puts Feed before Sales, so the expense row is known to come first and the
  // income row second.
  auto rs = db().openRecordset("Select * from AccountSort6 where Entity = 'Farm' Order By Account");
  ASSERT_FALSE(rs->EOF());
  // The query numbers the types, 1 for an expense and 2 for an income. A padded type that was not
  // recognised would not get its number.
  EXPECT_EQ(rs->field("MainIndexer").toInt(), 1) << "padded Expense";
  rs->MoveNext();
  EXPECT_EQ(rs->field("MainIndexer").toInt(), 2) << "padded Income";
}

// The Inventory Adjustments tab offers asset accounts that are inventories and the liabilities
// that can be adjusted.
TEST_F(BooksTemplate, InventoryAdjustmentListHoldsInventoryAssetsAndLiabilities) {
  // Each of the last three accounts fails on something: Prepaid Rent is an asset without the Inv
  // mark, Hidden Stock has the mark but is not visible, and Feed is an expense without the mark.
  // Feeder Cattle alone meets every condition.
  const char* const accounts[] = {
      "INSERT INTO Accounts (Entity, Account, Type, Indicator, [Tax Schedule], Visible, Inv) "
      "VALUES ('Farm', 'Feeder Cattle', 'Asset', 'DB', 'AstF', True, True)",
      "INSERT INTO Accounts (Entity, Account, Type, Indicator, [Tax Schedule], Visible, Inv) "
      "VALUES ('Farm', 'Prepaid Rent', 'Asset', 'DB', 'AstF', True, False)",
      "INSERT INTO Accounts (Entity, Account, Type, Indicator, [Tax Schedule], Visible, Inv) "
      "VALUES ('Farm', 'Hidden Stock', 'Asset', 'DB', 'AstF', False, True)",
      "INSERT INTO Accounts (Entity, Account, Type, Indicator, [Tax Schedule], Visible, Inv) "
      "VALUES ('Farm', 'Feed', 'Expense', 'DB', '   F', True, False)",
  };
  for (const char* sql : accounts) db().execute(sql);
  // With a single row expected the order would not matter, but if another account slips in, the
  // sorting makes it plain which row is read first.
  auto farm =
      db().openRecordset("Select * from AccountSort7 where Entity = 'Farm' Order By Account");
  ASSERT_FALSE(farm->EOF());
  EXPECT_EQ(farm->field("Account").toString(), "Feeder Cattle");
  farm->MoveNext();
  // Seeing the end after one row shows that the three other accounts were left out.
  EXPECT_TRUE(farm->EOF());
  // The liabilities marked as inventories: the loans and the simple payables.
  EXPECT_EQ(count("Select * from AccountSort7 where Entity = 'Liabilities'"), 14);
}

// With no headers and no lines there must be no rows at all. A total over nothing that still gave
// one row of zeros or Nulls would count as 1 here.
TEST_F(BooksTemplate, AccountUnion2IsEmptyOnEmptyBooks) { EXPECT_EQ(count("AccountUnion2"), 0); }

// Headers lie in Details and lines in Records; the query has to add up both per entity, account,
// enterprise and group. The rows are chosen so that a particular mistake in the query changes a
// particular total.
TEST_F(BooksTemplate, AccountUnion2TotalsHeadersAndLinesPerAccountKey) {
  // The rows go straight into the tables without a screen, so the totals depend on the query
  // alone. A single blank stands for "no enterprise" or "no group" and is an ordinary value of the
  // key.
  const char* const rows[] = {
      // Two headers and a line on the cash key.
      "INSERT INTO Details ([Transaction], Entity, Account, Enterprise, [Group], Adjustment, "
      "AmountAdjustment, UnitAdjustment, WeightAdjustment) VALUES (1, 'Cash', 'Cash', ' ', "
      "'Checking', 50, 0, 0, 0)",
      "INSERT INTO Details ([Transaction], Entity, Account, Enterprise, [Group], Adjustment, "
      "AmountAdjustment, UnitAdjustment, WeightAdjustment) VALUES (2, 'Cash', 'Cash', ' ', "
      "'Checking', -20, 0, 0, 0)",
      "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], "
      "Adjustment, AmountAdjustment, UnitAdjustment, WeightAdjustment) VALUES (3, 1, 'Cash', "
      "'Cash', ' ', 'Checking', 0, 30, 0, 0)",
      // An inventory key with units and weight, one line a companion line.
      "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], "
      "Adjustment, AmountAdjustment, UnitAdjustment, WeightAdjustment, ShowMe) VALUES (1, 1, "
      "'Farm', 'Feeder Cattle', 'Beef', ' ', 0, 1000, 10, 5000, True)",
      "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], "
      "Adjustment, AmountAdjustment, UnitAdjustment, WeightAdjustment, ShowMe) VALUES (2, 1, "
      "'Farm', 'Feeder Cattle', 'Beef', ' ', 0, -250.25, -2.5, -1250, False)",
      // Same account, other enterprise: a key of its own.
      "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], "
      "Adjustment, AmountAdjustment, UnitAdjustment, WeightAdjustment) VALUES (2, 2, 'Farm', "
      "'Feeder Cattle', 'Dairy', ' ', 0, 75, 1, 600)",
      // A header sum and a line sum that are equal row for row: both count.
      "INSERT INTO Details ([Transaction], Entity, Account, Enterprise, [Group], Adjustment, "
      "AmountAdjustment, UnitAdjustment, WeightAdjustment) VALUES (5, 'Assets', 'Stocks', ' ', "
      "' ', 0, 40, 0, 0)",
      "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], "
      "Adjustment, AmountAdjustment, UnitAdjustment, WeightAdjustment) VALUES (5, 1, 'Assets', "
      "'Stocks', ' ', ' ', 0, 40, 0, 0)",
      // A header whose sums were never written.
      "INSERT INTO Details ([Transaction], Entity, Account, Enterprise, [Group], Adjustment, "
      "AmountAdjustment, UnitAdjustment, WeightAdjustment) VALUES (4, 'Liabilities', 'Fed W/H "
      "Payable', ' ', ' ', Null, Null, Null, Null)",
  };
  for (const char* sql : rows) db().execute(sql);

  // One expected row of the query: the four key fields, then its four sums.
  struct Total {
    const char* entity;
    const char* account;
    const char* enterprise;
    const char* group;
    double adjustment, amount, units, weight;
  };
  // For the cash key 50 and -20 make the adjustment 30, and the line brings the amount 30. For
  // Beef 1000 - 250.25 gives 749.75, 10 - 2.5 gives 7.5 and 5000 - 1250 gives 3750, so a line with
  // ShowMe False counts too. Stocks gets 40 from its header and 40 from its line; a union that
  // drops equal rows would leave 40 instead of 80.
  const Total totals[] = {
      {"Cash", "Cash", " ", "Checking", 30, 30, 0, 0},
      {"Farm", "Feeder Cattle", "Beef", " ", 0, 749.75, 7.5, 3750},
      {"Farm", "Feeder Cattle", "Dairy", " ", 0, 75, 1, 600},
      {"Liabilities", "Fed W/H Payable", " ", " ", 0, 0, 0, 0},
      {"Assets", "Stocks", " ", " ", 0, 80, 0, 0},
  };
  // Nine rows fall into five keys. More than five would mean that a key was split, for instance
  // into its headers and its lines.
  EXPECT_EQ(count("AccountUnion2"), static_cast<long>(std::size(totals)));
  for (const Total& t : totals) {
    SCOPED_TRACE(std::string(t.account) + "/" + t.enterprise);
    auto rs = db().openRecordset("AccountUnion2");
    // The four key fields are passed as values, so the slash in "Fed W/H Payable" and the single
    // blanks need no quoting.
    rs->FindFirst("Entity = ? And Account = ? And Enterprise = ? And [Group] = ?",
                  {t.entity, t.account, t.enterprise, t.group});
    // If the key is not found, there is no row whose sums could be compared, so the test ends
    // here.
    ASSERT_FALSE(rs->NoMatch());
    // The fields are named for the two steps of the sum: the headers and the lines are summed
    // apart, then those sums are added.
    const std::pair<const char*, double> sums[] = {
        {"SumofSumofAdjustment", t.adjustment},
        {"SumofSumofAmountAdjustment", t.amount},
        {"SumofSumofUnitAdjustment", t.units},
        {"SumofSumofWeightAdjustment", t.weight},
    };
    for (const auto& [field, expected] : sums) {
      Value v = rs->field(field);
      // Checked apart from the number, because the header with four Nulls must give real zeros. A
      // sum over nothing but Nulls is Null in SQL, so the query has to turn it into 0.
      EXPECT_FALSE(v.isNull()) << field;
      EXPECT_DOUBLE_EQ(v.toDouble(), expected) << field;
    }
  }
}

// A plain test without the fixture, since the fixture opens the empty template and this one needs
// the sample company's books.
TEST(SampleFarmBooks, AddTheCheckingAccountToTheTemplate) {
  // Comes before the database so that it is destroyed after it, when the file is no longer open.
  test::TempDir dir;
  auto db = Database::open(dir.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "Books.MDB"));
  auto rs = db->openRecordset(
      "Select * from [Group] where Entity = 'Cash' and Account = 'Cash' and [Group] = 'Checking'");
  // Checking is not among the three groups the template brings, so this row is the sample
  // company's own, and it may be there just once.
  EXPECT_EQ(countRows(*rs), 1);
  // These books must have at least the template's tables and queries. Their fields are not
  // compared, and further tables would not fail the test.
  for (const TableSpec& t : bookTables()) EXPECT_TRUE(db->hasTable(t.name)) << t.name;
  for (const char* q : kSavedQueries) EXPECT_TRUE(db->hasQuery(q)) << q;
}

}  // namespace
}  // namespace qv::db
