#pragma once

// What the steps of the database update share: the rows it adds to a chart when they are
// missing (accounts, adjustment rules, tax-form lines) and the reads they are decided by. The
// run is in DatabaseUpdate.cpp, the company books' steps in DatabaseUpdateBooks.cpp, the
// program folder's defaults and template books in DatabaseUpdateTemplates.cpp.

#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Value.h"

namespace qv::upkeep::update {

using qv::db::Database;
using qv::db::Value;

Value text(const QString& s);

bool any(Database& db, std::string_view sql, const std::vector<Value>& params = {});

std::vector<QString> column(Database& db, std::string_view sql, const char* field,
                            const std::vector<Value>& params = {});

struct AccountValues {
  const char* account;
  const char* cls;
  const char* type;
  const char* indicator;
  const char* schedule;
  bool visible, secondary, inv, capital;
};

void insertAccount(Database& db, const std::string& table, const QString& entity,
                   const AccountValues& a, bool withVisible = true);

bool hasAccount(Database& db, const QString& entity, const char* account);

void addAccountWhenMissing(Database& db, const QString& entity, const AccountValues& a);

void addTaxFormWhenMissing(Database& db, const char* form, const char* account, const char* line);

struct Rule {
  const char* used;
  const char* adjusted;
  bool calculate;
};

void insertRule(Database& db, const std::string& table, const QString& entity, const Rule& r);

// The ten payable accounts of the entity Liabilities, with their tax lines.
struct Payable {
  const char* account;
  const char* line;
};
inline constexpr Payable kPayables[] = {
    {"Simple Accounts Payable - ST", " 801"},  {"Simple Interest Payable - ST", " 813"},
    {"Simple Interest Payable - Int", " 821"}, {"Simple Interest Payable - LT", " 829"},
    {"Simple Other Taxes Payable", " 840"},    {"Simple Accounts Payable - Int", " 845"},
    {"Simple Lease Payable", " 857"},          {"Simple Personal - ST", " 833"},
    {"Simple Personal - Int", " 861"},         {"Simple Personal - LT", " 877"},
};
inline constexpr AccountValues kSimpleLiabilityAdjustments = {"Simple Liability Adjustments",
                                                              "Non-Taxable",
                                                              "Expense",
                                                              "DB",
                                                              "Liab",
                                                              true,
                                                              true,
                                                              false,
                                                              false};
inline constexpr AccountValues kInventoryAdjustments = {
    "Inventory Adjustments", "Non-Taxable", "Expense", "DB", "Asst", true, true, false, false};
inline constexpr AccountValues kIraKeogh = {
    "IRA Keogh Pensions", "Non-Taxable", "Asset", "DB", "Asst", true, true, true, false};

void addPayables(Database& db);

}  // namespace qv::upkeep::update
