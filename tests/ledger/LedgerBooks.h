#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ledger/LedgerLine.h"
#include "platform/db/Database.h"
#include "support/TempDir.h"

namespace qv::ledger::test {

// Every question and message a rule put to the user, with the answers a test scripted.
struct PromptRecorder {
  struct Shown {
    QString text;
    qv::forms::Buttons buttons;
    qv::forms::Icon icon;
    QString title;
    qv::forms::DefaultButton defaultButton;
  };
  std::vector<Shown> shown;
  std::deque<qv::forms::Answer> answers;

  PromptFn fn();
  std::vector<QString> texts() const;
};

// A line of the grid with the key and the three numbers as typed.
DistributionLine gridLine(const char* entity, const char* account, const char* amount,
                          const char* units = "", const char* weights = "",
                          const char* enterprise = " ", const char* group = " ");

// A copy of the shipped books template with a small farm chart: entity "Farm" with an expense,
// an income, an inventory and the breeding-livestock accounts, and their adjustment rules.
class LedgerBooks : public ::testing::Test {
 protected:
  void SetUp() override;

  qv::db::Database& books() { return *books_; }
  void addAccount(const char* entity, const char* account, const char* type, const char* indicator);
  // A rule as the set-of-books setup writes them: one entity in all four entity fields.
  void addRule(const char* entity, const char* used, const char* adjusted, int sign, bool calculate,
               bool ask, const char* message, const char* yes, const char* no);
  // A stored line that leaves units, weight and amount on an account key.
  void addHolding(long transaction, int line, const char* entity, const char* account,
                  const char* enterprise, const char* group, double units, double weight,
                  double amount, const char* date = "2024-01-02");
  long count(const std::string& sql, const std::vector<qv::db::Value>& params = {});
  qv::db::Value value(const std::string& sql, const std::vector<qv::db::Value>& params = {});

  qv::test::TempDir dir_;
  std::string path_;
  std::shared_ptr<qv::db::Database> books_;
};

}  // namespace qv::ledger::test
