#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/TempDir.h"

namespace qv::reports::testing {

// Books made from the shipped template with a chart of our own, and the shipped budget
// template beside them.
class BudgetBooks : public ::testing::Test {
 protected:
  struct Line {
    std::string entity, account;
    double amount;
    bool shown = true;
    std::string enterprise = " ", group = " ";
  };

  void SetUp() override {
    books_ = qv::db::Database::open(dir_.copyFromProgram("CompanyDefault.MDB"));
    budget_ = qv::db::Database::open(dir_.copyFromProgram("QvBudget.MDB"));
    books_->execute("Delete * from Accounts");
  }
  void TearDown() override {
    books_.reset();
    budget_.reset();
  }

  void account(const std::string& entity, const std::string& account, const std::string& type,
               const std::string& indicator = "DB", bool visible = true, bool secondary = false) {
    books_->execute(
        "Insert Into Accounts (Entity, Account, Type, Indicator, Visible, Secondary) Values (?, ?, "
        "?, ?, ?, ?)",
        {entity, account, type, indicator, visible, secondary});
  }
  // A transaction with its bank line (entity Cash) and its lines.
  void post(int number, const std::string& type, const std::string& date,
            const std::vector<Line>& lines, double bank = 0) {
    books_->execute(
        "Insert Into Details ([Transaction], Type, [Date], Entity, Account, Enterprise, [Group]) "
        "Values (?, ?, ?, 'Cash', 'Cash', ' ', 'Checking')",
        {number, type, date});
    int n = 0;
    auto line = [&](const Line& l) {
      books_->execute(
          "Insert Into Records ([Transaction], Line, Entity, Account, Enterprise, [Group], "
          "AmountAdjustment, ShowMe, [Date]) Values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
          {number, ++n, l.entity, l.account, l.enterprise, l.group, l.amount, l.shown, date});
    };
    line({"Cash", "Cash", bank, true, " ", "Checking"});
    for (const Line& l : lines) line(l);
  }
  std::vector<std::string> rows(const std::string& sql, const std::vector<std::string>& fields) {
    std::vector<std::string> out;
    for (auto rs = budget_->openRecordset(sql); !rs->EOF(); rs->MoveNext()) {
      std::string row;
      for (const auto& f : fields)
        row.append(row.empty() ? "" : "|").append(rs->field(f).toString());
      out.push_back(row);
    }
    return out;
  }

  qv::test::TempDir dir_;
  std::shared_ptr<qv::db::Database> books_, budget_;
};

}  // namespace qv::reports::testing
