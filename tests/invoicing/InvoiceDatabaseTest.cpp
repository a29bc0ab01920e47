// The template database and its provisioning into a company folder.

#include "invoicing/InvoiceDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <fstream>

#include "invoicing/InvoiceFixture.h"
#include "invoicing/TrackingCodes.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/files/ProgramFolder.h"

namespace qv::invoicing {
namespace {

using test::InvoiceFixture;

TEST_F(InvoiceFixture, TemplateHoldsEveryTableAndQuery) {
  const std::vector<std::pair<const char*, std::vector<const char*>>> tables = {
      {"Owner",
       {"OName", "OA1", "OA2", "OA3", "OPhone", "OFAX", "OCell", "OEMail", "Otax", "OMessage",
        "DaysDue", "MonthsDue"}},
      {"Customers", {"Account", "Customer", "CAddress1", "CAddress2", "CAddress3"}},
      {"Inventory", {"Description", "Units", "PerUnit", "Taxable"}},
      {"Tracking", {"Tracking", "Active"}},
      {"Details",
       {"Document", "Type", "Customer", "CAddress1", "CAddress2", "CAddress3", "Account", "Date",
        "Check", "Tracking", "Message", "Taxable", "NonTaxable", "Tax", "Total", "TaxRate",
        "UseMe"}},
      {"Records",
       {"Document", "Line", "Quantity", "Description", "Units", "PerUnit", "Total", "Taxable",
        "Account", "Date", "UseMe", "Tracking"}},
      {"PStatement",
       {"Account", "Customer", "CAddress1", "CAddress2", "CAddress3", "Date", "Document", "Type",
        "Total", "Check", "Charge", "Payment"}},
  };
  for (const auto& [table, fields] : tables) {
    ASSERT_TRUE(db_->hasTable(table)) << table;
    for (const char* f : fields) EXPECT_TRUE(db_->hasField(table, f)) << table << "." << f;
  }
  auto owner = db_->openRecordset("Owner");
  ASSERT_EQ(owner->RecordCount(), 1);
  EXPECT_TRUE(owner->field("Otax").isNumber());
  EXPECT_TRUE(owner->field("DaysDue").isNumber());
  EXPECT_TRUE(owner->field("MonthsDue").isNumber());
  EXPECT_EQ(db_->openRecordset("Customers")->RecordCount(), 0);
  EXPECT_EQ(db_->openRecordset("Details")->RecordCount(), 0);

  auto finder = db_->openRecordset("InvoiceTypes");
  for (const char* c : {"Customer", "Date", "Document", "Tracking", "Total", "Type"})
    EXPECT_TRUE(finder->hasField(c)) << c;
  auto statement = db_->openRecordset("Statement");
  for (const char* c : {"Account", "UseMe", "Customer", "CAddress1", "CAddress2", "CAddress3",
                        "Date", "Document", "Type", "Total", "Check", "Charge", "Payment"})
    EXPECT_TRUE(statement->hasField(c)) << c;
}

TEST_F(InvoiceFixture, TrackingCodesAreUniqueWithoutRegardToCase) {
  db_->execute("Insert Into Tracking (Tracking, Active) Values ('Field 7', True)");
  try {
    db_->execute("Insert Into Tracking (Tracking, Active) Values ('FIELD 7', True)");
    FAIL() << "a duplicate code was stored";
  } catch (const qv::db::DbError& e) {
    EXPECT_EQ(e.number(), qv::db::err::DuplicateKey);
  }
}

// A tracking code is a name: one that reads like a code kept already is that code, however its
// accent was typed, and also against a code kept before codes were tidied.
TEST_F(InvoiceFixture, ATrackingCodeThatReadsLikeAKeptOneIsADuplicate) {
  using Result = TrackingCodes::AddResult;
  TrackingCodes codes(db_);
  ASSERT_EQ(codes.add(QString::fromUtf16(u"Caf\u00E9")), Result::Added);
  // Other capitals of a letter beyond ASCII too: the books' compare folds every letter.
  for (const char16_t* typed : {u"Cafe\u0301", u"cafe\u0301", u" Caf\u00E9\u00A0",
                                u"Caf\u200B\u00E9", u"CAF\u00C9", u"CAFE\u0301"})
    EXPECT_EQ(codes.add(QString::fromUtf16(typed)), Result::Duplicate)
        << QString::fromUtf16(typed).toStdString();
  db_->execute("Insert Into Tracking (Tracking, Active) Values (?, True)", {"Jose\xCC\x81"});
  EXPECT_EQ(codes.add(QString::fromUtf16(u"Jos\u00E9")), Result::Duplicate);
  ASSERT_EQ(codes.add(QString::fromUtf16(u"Field\u00A0 7")), Result::Added);
  QStringList kept;
  for (const TrackingCode& c : codes.all()) kept << c.code;
  EXPECT_EQ(kept, (QStringList{QString::fromUtf16(u"Caf\u00E9"), QStringLiteral("Field 7"),
                               QString::fromUtf16(u"Jose\u0301")}));
}

TEST_F(InvoiceFixture, AccountNumbersPass16Bits) {
  db_->execute("Insert Into Customers (Account, Customer) Values (40000, 'Big Co')");
  EXPECT_EQ(db_->openRecordset("Customers")->field("Account").toInt(), 40000);
}

// Each statement row counts what the document does to the customer's account.
TEST_F(InvoiceFixture, StatementQueryChargesAndPays) {
  const char* insert =
      "Insert Into Details (Document, Type, Account, [Date], Total) Values (?, ?, 3, ?, ?)";
  db_->execute(insert, {1, "Charge", "2024-03-01", 100.0});
  db_->execute(insert, {2, "Payment", "2024-03-02", 40.0});
  db_->execute(insert, {3, "Cash", "2024-03-03", 7.5});
  auto rs = db_->openRecordset("Select * From Statement Order By Document");
  const std::vector<std::pair<double, double>> expected = {{100, 0}, {0, 40}, {7.5, 7.5}};
  for (const auto& [charge, payment] : expected) {
    ASSERT_FALSE(rs->EOF());
    EXPECT_DOUBLE_EQ(rs->field("Charge").toDouble(), charge);
    EXPECT_DOUBLE_EQ(rs->field("Payment").toDouble(), payment);
    rs->MoveNext();
  }
}

class Provisioning : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = QString::fromStdString(dir_.path().string());
    dir_.copyFromProgram("SimpleInvoice.MDB");
    QDir(program_).mkdir(QStringLiteral("Acme"));
    qv::files::ProgramFolder::setPath(program_);
    folder_ = program_ + QStringLiteral("/Acme");
  }
  void TearDown() override { qv::files::ProgramFolder::setPath({}); }
  QStringList mdbFiles() const {
    return QDir(folder_).entryList({QStringLiteral("*")}, QDir::Files, QDir::Name);
  }
  qv::test::TempDir dir_;
  QString program_, folder_;
};

TEST_F(Provisioning, NewFolderGetsTheTemplate) {
  EXPECT_TRUE(InvoiceDatabase::copyTemplateDatabase(folder_));
  EXPECT_EQ(mdbFiles(), QStringList{QStringLiteral("SimpleInvoice.MDB")});
  auto db = InvoiceDatabase::open(folder_);
  EXPECT_EQ(db->openRecordset("Owner")->RecordCount(), 1);
  EXPECT_FALSE(InvoiceDatabase::copyTemplateDatabase(folder_));
}

TEST_F(Provisioning, NameInSmallLettersCountsAndIsNotTouched) {
  { std::ofstream(folder_.toStdString() + "/simpleinvoice.mdb") << "kept"; }
  EXPECT_FALSE(InvoiceDatabase::copyTemplateDatabase(folder_));
  EXPECT_EQ(mdbFiles(), QStringList{QStringLiteral("simpleinvoice.mdb")});
  QFile f(folder_ + QStringLiteral("/simpleinvoice.mdb"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("kept"));
  EXPECT_EQ(InvoiceDatabase::path(folder_), folder_ + QStringLiteral("/simpleinvoice.mdb"));
}

TEST_F(Provisioning, OtherNameGetsAFreshCopyBeside) {
  { std::ofstream(folder_.toStdString() + "/SimpleInvoice2.MDB") << "other"; }
  EXPECT_TRUE(InvoiceDatabase::copyTemplateDatabase(folder_));
  EXPECT_EQ(mdbFiles(), (QStringList{QStringLiteral("SimpleInvoice.MDB"),
                                     QStringLiteral("SimpleInvoice2.MDB")}));
}

TEST_F(Provisioning, MissingTemplateOrFolderFails) {
  QFile::remove(program_ + QStringLiteral("/SimpleInvoice.MDB"));
  try {
    InvoiceDatabase::copyTemplateDatabase(folder_);
    FAIL();
  } catch (const qv::db::DbError& e) {
    EXPECT_EQ(e.number(), qv::db::err::FileNotFound);
  }
  EXPECT_TRUE(mdbFiles().isEmpty());
  try {
    InvoiceDatabase::copyTemplateDatabase(program_ + QStringLiteral("/Nobody"));
    FAIL();
  } catch (const qv::db::DbError& e) {
    EXPECT_EQ(e.number(), qv::db::err::InvalidPath);
  }
}

}  // namespace
}  // namespace qv::invoicing
