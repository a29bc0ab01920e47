// Writing, deleting and installing tax tables, each whole or not at all.

#include "payroll/setup/TaxTableStore.h"

#include <gtest/gtest.h>

#include "payroll/Figures.h"
#include "payroll/PayrollFolder.h"
#include "platform/basic/Date.h"
#include "platform/db/Recordset.h"
#include "support/FaultLoop.h"

namespace {

using namespace qv::test::figures;

using qv::payroll::readTaxTable;
using qv::payroll::TaxLevel;
using qv::payroll::TaxTable;
using qv::payroll::TaxTableStore;

class TaxTableStoreTest : public qv::test::PayrollFolder {
 protected:
  QString taxDb() const { return qfile("QvTaxDescriptions.MDB"); }
  QString updatesDb() const { return qfile("QvTaxUpdates.MDB"); }
  TaxTable ohio() {
    TaxTable t;
    t.name = QStringLiteral("Ohio");
    t.typeofTax = QStringLiteral("State");
    t.perExemption = 650_m;
    t.taxEntity = QStringLiteral("Liabilities");
    t.taxAccount = TaxTableStore::taxAccountOf(t.typeofTax);
    t.taxGroup = QStringLiteral("Ohio");
    t.w2Abr = QStringLiteral("OH");
    for (int n = 1; n <= 12; ++n) t.levels.push_back({n, 0_m, 0_m, 0_m, 0_r, 0_m});
    t.levels[0] = {1, 0_m, 5000_m, 0_m, 5.125_r, 0_m};
    t.levels[1] = {2, 5000_m, 0_m, 256.25_m, 6.5_r, 5000_m};
    return t;
  }
  long rows(const char* table, const char* name) {
    return open("QvTaxDescriptions.MDB")
        ->openRecordset(std::string("Select * from ") + table + " where TableName = ?", {name})
        ->RecordCount();
  }
};

TEST_F(TaxTableStoreTest, WriteReplacesTheTableWholeAndKeepsEveryDecimal) {
  auto db = open("QvTaxDescriptions.MDB");
  TaxTableStore::write(taxDb(), ohio());
  TaxTable changed = ohio();
  changed.perExemption = 700_m;
  qv::test::runFaultLoop({db.get()}, [&] { TaxTableStore::write(taxDb(), changed); });
  EXPECT_EQ(rows("Descriptions", "Ohio"), 1);
  EXPECT_EQ(rows("Brackets", "Ohio"), 12);
  const auto stored = readTaxTable(*db, QStringLiteral("Ohio"));
  EXPECT_EQ(stored->perExemption, 700_m);
  EXPECT_EQ(stored->levels[0].taxRate, 5.125_r);
  auto date = db->openRecordset("Select [Date] from Descriptions where TableName = 'Ohio'");
  EXPECT_EQ(date->field("Date").toString(), qv::basic::Date::today().isoText());
}

TEST_F(TaxTableStoreTest, RemoveAndTheEmployeesWhoUseATable) {
  provideCompanyPayroll();
  open("Farm/CompanyPayroll.MDB")
      ->execute(
          "Insert Into Employees (ID, FirstLast, StateTaxTable, Local1TaxTable, Local2TaxTable) "
          "Values (4, 'Ann Smith', 'Michigan', ' ', ' ')");
  EXPECT_EQ(TaxTableStore::usersOf(qfile("Farm/CompanyPayroll.MDB"), QStringLiteral("Michigan")),
            QStringList({QStringLiteral("4 Ann Smith")}));
  EXPECT_TRUE(
      TaxTableStore::usersOf(qfile("Farm/CompanyPayroll.MDB"), QStringLiteral("Ohio")).isEmpty());
  auto db = open("QvTaxDescriptions.MDB");
  qv::test::runFaultLoop({db.get()}, [&] { TaxTableStore::remove(taxDb(), "Michigan"); });
  EXPECT_EQ(rows("Descriptions", "Michigan"), 0);
  EXPECT_EQ(rows("Brackets", "Michigan"), 0);
}

TEST_F(TaxTableStoreTest, PickListGroupsTheTablesUnderHeadings) {
  TaxTableStore::write(taxDb(), ohio());
  const QStringList lines = TaxTableStore::pickList(taxDb());
  ASSERT_GE(lines.size(), 5);
  EXPECT_EQ(lines.mid(0, 4),
            QStringList({QStringLiteral(" Blank"), "***State***", "Michigan", "Ohio"}));
  EXPECT_TRUE(lines.contains(QStringLiteral("***EIC***")));
  EXPECT_EQ(lines.count(QStringLiteral("***Federal***")), 1);
}

TEST_F(TaxTableStoreTest, VersionLinesReadBackWhole) {
  const QStringList lines = TaxTableStore::versionLines(updatesDb());
  EXPECT_EQ(lines[0], QStringLiteral("Type of Tax Table and Tax Table Name and Date"));
  EXPECT_EQ(lines[1], QStringLiteral(" "));
  EXPECT_TRUE(lines.contains(QStringLiteral("State           Michigan     1/1/2018")));
  EXPECT_FALSE(TaxTableStore::versionOf(lines[0]));
  EXPECT_FALSE(TaxTableStore::versionOf(lines[1]));
  for (const char* date : {"1/1/2024", "1/15/2024", "12/31/2024"}) {
    const auto v = TaxTableStore::versionOf(QStringLiteral("State           Kansas     ") +
                                            QString::fromLatin1(date));
    ASSERT_TRUE(v) << date;
    EXPECT_EQ(v->name, QStringLiteral("Kansas"));
    EXPECT_EQ(v->date, QString::fromLatin1(date));
  }
}

TEST_F(TaxTableStoreTest, InstallingAVersionReplacesTheInstalledTableWhole) {
  auto db = open("QvTaxDescriptions.MDB");
  const TaxTableStore::Version v2018{QStringLiteral("Federal Single"), QStringLiteral("1/1/2018")};
  qv::test::runFaultLoop({db.get()}, [&] { TaxTableStore::install(taxDb(), updatesDb(), v2018); });
  EXPECT_EQ(rows("Descriptions", "Federal Single"), 1);
  EXPECT_EQ(rows("Brackets", "Federal Single"), 12);
  const auto table = readTaxTable(*db, QStringLiteral("Federal Single"));
  EXPECT_EQ(table->perExemption, 4150_m);
  EXPECT_TRUE(TaxTableStore::versionLines(taxDb()).contains(
      QStringLiteral("Federal         Federal Single     1/1/2018")));
  // Installing it again changes nothing; a version the database lacks changes nothing.
  EXPECT_TRUE(TaxTableStore::install(taxDb(), updatesDb(), v2018));
  EXPECT_EQ(rows("Descriptions", "Federal Single"), 1);
  EXPECT_FALSE(TaxTableStore::install(taxDb(), updatesDb(), {"Federal Single", "1/1/1999"}));
  EXPECT_EQ(rows("Descriptions", "Federal Single"), 1);
}

}  // namespace
