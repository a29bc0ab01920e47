#include <gtest/gtest.h>

#include <memory>

#include "ledger/AssetRegister.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/TempDir.h"

namespace {

using qv::ledger::AssetItem;
using qv::ledger::AssetKey;
using qv::ledger::AssetTable;
using qv::ledger::TransactionOnEdit;
using qv::db::Database;

class AssetRegister : public ::testing::Test {
 protected:
  void SetUp() override {
    books_ = Database::open(dir_.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "B.MDB"));
    books_->execute("DELETE FROM AssetStuff");
    books_->execute("DELETE FROM BegBalStuff");
  }
  long long rows(const char* table) {
    return books_->openRecordset(std::string("SELECT Count(*) AS N FROM ") + table)
        ->field("N")
        .toInt();
  }
  qv::test::TempDir dir_;
  std::shared_ptr<Database> books_;
};

TEST_F(AssetRegister, OneRowPerKeyRoundTripWithTheTransactionKeptOrOverwritten) {
  AssetItem tractor;
  tractor.Key = {"Farm", "Machinery", " ", "O'Brien 4020 [used]"};
  tractor.Units = 1;
  tractor.PurchasePrice = 42000.5;
  tractor.MarketValue = 39000;
  tractor.Model = "4020";
  tractor.PurchaseDate = qv::basic::DateSerial(2031, 3, 4);
  tractor.Notes = QString::fromUtf8("bought from Müller\nsecond line");
  tractor.Transaction = 42;

  EXPECT_FALSE(qv::ledger::FindAssetItem(*books_, AssetTable::AssetStuff, tractor.Key));
  EXPECT_TRUE(
      qv::ledger::SaveAssetItem(*books_, AssetTable::AssetStuff, tractor, TransactionOnEdit::Keep));
  EXPECT_EQ(qv::ledger::FindAssetItem(*books_, AssetTable::AssetStuff, tractor.Key), tractor);
  EXPECT_FALSE(qv::ledger::FindAssetItem(*books_, AssetTable::BegBalStuff, tractor.Key));

  auto edited = tractor;
  edited.Units = 2;
  edited.Transaction = 50;
  EXPECT_FALSE(
      qv::ledger::SaveAssetItem(*books_, AssetTable::AssetStuff, edited, TransactionOnEdit::Keep));
  auto kept = edited;
  kept.Transaction = 42;
  EXPECT_EQ(qv::ledger::FindAssetItem(*books_, AssetTable::AssetStuff, tractor.Key), kept);
  qv::ledger::SaveAssetItem(*books_, AssetTable::AssetStuff, edited, TransactionOnEdit::Overwrite);
  EXPECT_EQ(qv::ledger::FindAssetItem(*books_, AssetTable::AssetStuff, tractor.Key), edited);
  EXPECT_EQ(rows("AssetStuff"), 1);

  EXPECT_FALSE(qv::ledger::AddAssetItemIfMissing(*books_, AssetTable::AssetStuff, tractor));
  EXPECT_EQ(qv::ledger::FindAssetItem(*books_, AssetTable::AssetStuff, tractor.Key), edited);

  EXPECT_TRUE(qv::ledger::DeleteAssetItem(*books_, AssetTable::AssetStuff, tractor.Key));
  EXPECT_FALSE(qv::ledger::DeleteAssetItem(*books_, AssetTable::AssetStuff, tractor.Key));
  EXPECT_EQ(rows("AssetStuff"), 0);
  EXPECT_FALSE(books_->inTransaction());
}

TEST_F(AssetRegister, KeysDifferInAnyPartAndNullNotesStayNull) {
  AssetItem item;
  item.Key = {"Farm", "Cattle", " ", " "};
  EXPECT_TRUE(qv::ledger::AddAssetItemIfMissing(*books_, AssetTable::BegBalStuff, item));
  for (const AssetKey& other :
       {AssetKey{"Farm", "Cattle", "Cows", " "}, AssetKey{"Farm", "Cattle", " ", "Bull"},
        AssetKey{"Home", "Cattle", " ", " "}}) {
    EXPECT_FALSE(qv::ledger::FindAssetItem(*books_, AssetTable::BegBalStuff, other));
    auto another = item;
    another.Key = other;
    EXPECT_TRUE(qv::ledger::AddAssetItemIfMissing(*books_, AssetTable::BegBalStuff, another));
  }
  EXPECT_EQ(rows("BegBalStuff"), 4);
  const auto found = qv::ledger::FindAssetItem(*books_, AssetTable::BegBalStuff, item.Key);
  ASSERT_TRUE(found);
  EXPECT_FALSE(found->Notes.has_value());
  EXPECT_EQ(found->PurchaseDate, qv::ledger::DefaultPurchaseDate());
}

}  // namespace
