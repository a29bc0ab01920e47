#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/basic/Date.h"
#include "platform/db/Database.h"
#include "support/TempDir.h"

namespace qv::reports::test {

qv::basic::Date day(int year, int month, int dayOfMonth);

// One line of a posting: the key, the side and the amount as entered.
struct PostLine {
  std::string entity, account, side;
  double amount;
  std::string enterprise = " ", group = " ", comment = " ";
  double units = 0;
};

// Copies of the shipped books, settings and defaults templates with a small farm chart:
// Farm/Feed Purchased (expense), Farm/Sales Crops and Grain (income), Farm/Raised Crops
// Inventory (asset), Farm/Retained Earnings (net worth), and a bank group Cash/Cash/Checking.
// Postings are written as the transaction screen's save writes them: the header's signed
// effect in Details.Adjustment, each line's in Records.AmountAdjustment.
class StatementBooks : public ::testing::Test {
 protected:
  void SetUp() override;

  qv::db::Database& books() { return *books_; }
  qv::db::Database& settings() { return *settings_; }
  qv::db::Database& defaults() { return *defaults_; }

  void addAccount(const std::string& entity, const std::string& account, const std::string& type,
                  const std::string& indicator, const std::string& schedule,
                  const std::string& cls = "Taxable");
  // A header on entity/account/group with its side (an empty side: a journal header) and lines.
  void post(long transaction, const std::string& type, const qv::basic::Date& date,
            const PostLine& header, const std::vector<PostLine>& lines,
            const std::string& name = "Farm Supply Co", const std::string& reference = "100");
  // A purchase paid from Checking, a receipt into Undistributed Cash.
  void purchase(long transaction, const qv::basic::Date& date, double amount,
                const std::string& account = "Feed Purchased",
                const std::string& name = "Feed Mill");
  void receipt(long transaction, const qv::basic::Date& date, double amount,
               const std::string& account = "Sales Crops and Grain",
               const std::string& name = "Grain Elevator");

  long count(const std::string& sql, const std::vector<qv::db::Value>& params = {});
  double number(const std::string& sql, const std::vector<qv::db::Value>& params = {});

  qv::test::TempDir dir_;
  std::shared_ptr<qv::db::Database> books_, settings_, defaults_;
};

}  // namespace qv::reports::test
