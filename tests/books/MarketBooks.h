#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ledger/AssetRegister.h"
#include "platform/db/Database.h"
#include "support/TempDir.h"

namespace qv::books::test {

// One book-value net-worth line as the statements give it.
struct BookLine {
  std::string entity, account, enterprise, group, type;
  double balance = 0, units = 0, weight = 0;
};

// A copy of the shipped books whose DetailedNetWorthAfter reads the lines a test puts into the
// table BookLines, with a small chart: Farm/Tractor (asset, tax line 735), Farm/Stocks (asset,
// inventory, 708), Farm/Feed Inventory (asset, 714), Liabilities/Bank Loan (liability, 801),
// Farm/Retained Earnings (net worth, 940), Cash/Cash (asset, 601).
class MarketBooks : public ::testing::Test {
 protected:
  void SetUp() override;

  qv::db::Database& books() { return *books_; }
  void addBookLine(const BookLine& line);
  void addAccount(const std::string& entity, const std::string& account, const std::string& type,
                  const std::string& taxLine, bool inventory = false);
  void addItem(const qv::ledger::AssetKey& key, double marketValue, bool same, double units = 0,
               double weight = 0);

  // The work table's rows as "field|field|...", in the given fields, ordered by key.
  std::vector<std::string> lines(const std::vector<std::string>& fields,
                                 const std::string& where = {});
  std::vector<std::string> assetRows();
  long count(const std::string& sql, const std::vector<qv::db::Value>& params = {});

  qv::test::TempDir dir_;
  std::shared_ptr<qv::db::Database> books_;
};

}  // namespace qv::books::test
