// The chart-of-accounts templates and rule templates shipped in QvDefault.MDB: every entity
// added to a company is copied from them, so they must be complete and agree with each other.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/TempDir.h"

namespace {

using qv::db::Database;
using qv::db::Recordset;

const std::vector<std::string> kCharts = {"Default Farm",
                                          "Default Home",
                                          "Default Small Business",
                                          "Default Corporation",
                                          "Default Rent & Suplmntl Income",
                                          "Default Core"};

const std::vector<std::string> kBusinessCharts = {"Default Farm", "Default Home",
                                                  "Default Small Business", "Default Corporation",
                                                  "Default Rent & Suplmntl Income"};

std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool startsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

struct Account {
  std::string entity, cls, name, type, indicator, schedule;
  bool secondary = false, inv = false, capital = false;
};

struct Rule {
  std::string entityUsed, used, entityAdjusted, adjusted, adjustedSide, entityNo, no, entityYes,
      yes, message, noSide, yesSide;
  long long sign = 0;
  bool calculate = false, ask = false;
};

class Templates {
 public:
  Templates() {
    path_ = dir_.copyFromProgram("1QvDefault.MDB", "QvDefault.MDB");
    db_ = Database::open(path_);
  }

  Database& db() { return *db_; }

  std::vector<Account> accounts(const std::string& chart) {
    std::vector<Account> out;
    auto rs = db_->openRecordset(chart);
    for (; !rs->EOF(); rs->MoveNext()) {
      Account a;
      a.entity = rs->field("Entity").toString();
      a.cls = rs->field("Class").toString();
      a.name = rs->field("Account").toString();
      a.type = rs->field("Type").toString();
      a.indicator = rs->field("Indicator").toString();
      a.schedule = rs->field("Tax Schedule").toString();
      a.secondary = rs->field("Secondary").toBool();
      a.inv = rs->field("Inv").toBool();
      a.capital = rs->field("Capital").toBool();
      out.push_back(a);
    }
    return out;
  }

  std::vector<Rule> rules(const std::string& chart) {
    std::vector<Rule> out;
    auto rs = db_->openRecordset("Adjustments " + chart);
    for (; !rs->EOF(); rs->MoveNext()) {
      Rule r;
      r.entityUsed = rs->field("EntityUsed").toString();
      r.used = rs->field("AccountUsed").toString();
      r.entityAdjusted = rs->field("EntityAdjusted").toString();
      r.adjusted = rs->field("AccountAdjusted").toString();
      r.sign = rs->field("AdjustedSign").toInt();
      r.adjustedSide = rs->field("AdjustedDBorCR").toString();
      r.calculate = rs->field("Calculate").toBool();
      r.entityNo = rs->field("EntityNo").toString();
      r.no = rs->field("AccountNo").toString();
      r.entityYes = rs->field("EntityYes").toString();
      r.yes = rs->field("AccountYes").toString();
      r.ask = rs->field("Ask").toBool();
      r.message = rs->field("Message").toString();
      r.noSide = rs->field("NoDBorCR").toString();
      r.yesSide = rs->field("YesDBorCR").toString();
      out.push_back(r);
    }
    return out;
  }

 private:
  qv::test::TempDir dir_;
  std::string path_;
  std::shared_ptr<Database> db_;
};

std::map<std::string, Account> byName(const std::vector<Account>& accounts) {
  std::map<std::string, Account> m;
  for (const auto& a : accounts) m.emplace(a.name, a);
  return m;
}

// ---------------------------------------------------------------------------------------------
// Checks run on every chart and its rule template.

class ChartTemplate : public ::testing::TestWithParam<std::string> {
 protected:
  Templates t_;
};

TEST_P(ChartTemplate, HasTheTemplateColumns) {
  const std::string chart = GetParam();
  ASSERT_TRUE(t_.db().hasTable(chart)) << chart;
  ASSERT_TRUE(t_.db().hasTable("Adjustments " + chart)) << chart;
  for (const char* f : {"Entity", "Class", "Account", "Type", "Indicator", "Tax Schedule",
                        "Secondary", "Inv", "Capital"})
    EXPECT_TRUE(t_.db().hasField(chart, f)) << chart << " lacks " << f;
  // Copied accounts are made visible by the copy; the template keeps no such column.
  EXPECT_FALSE(t_.db().hasField(chart, "Visible")) << chart;
  for (const char* f : {"EntityUsed", "AccountUsed", "EntityAdjusted", "AccountAdjusted",
                        "AdjustedSign", "AdjustedDBorCR", "Calculate", "EntityNo", "AccountNo",
                        "EntityYes", "AccountYes", "Ask", "Message", "NoDBorCR", "YesDBorCR"})
    EXPECT_TRUE(t_.db().hasField("Adjustments " + chart, f)) << chart << " rules lack " << f;
}

TEST_P(ChartTemplate, EveryAccountIsWellFormed) {
  const std::string chart = GetParam();
  const std::set<std::string> types = {"Income", "Expense", "Asset", "Liability", "NetWorth"};
  const std::set<std::string> schedules = {"   F", "   C", "   E", "1120", "4562", "4797", "Asst",
                                           "AstF", "AstC", "Liab", "Netw", "Bred", "Bldg", "Mach",
                                           "Offi", "Othe", "Vehc", "Real", "Ivst", "Pers"};
  const auto accounts = t_.accounts(chart);
  ASSERT_FALSE(accounts.empty()) << chart;
  std::set<std::string> seen;
  for (const auto& a : accounts) {
    SCOPED_TRACE(chart + " / " + a.name);
    EXPECT_EQ(a.entity, " ");
    EXPECT_FALSE(rtrim(a.name).empty());
    EXPECT_EQ(a.name, rtrim(a.name));
    if (!a.name.empty()) {
      EXPECT_NE(a.name.front(), ' ');
    }
    EXPECT_LE(a.name.size(), 30u);
    EXPECT_TRUE(a.cls == "Taxable" || a.cls == "Non-Taxable") << a.cls;
    const std::string type = rtrim(a.type);
    EXPECT_TRUE(types.count(type)) << a.type;
    EXPECT_TRUE(a.indicator == "DB" || a.indicator == "CR") << a.indicator;
    const bool creditSide = type == "Income" || type == "Liability" || type == "NetWorth";
    EXPECT_EQ(a.indicator, creditSide ? "CR" : "DB") << type;
    EXPECT_EQ(a.schedule.size(), 4u) << "[" << a.schedule << "]";
    EXPECT_TRUE(schedules.count(a.schedule)) << "[" << a.schedule << "]";
    // The depreciation list picks accounts by these schedules alone, whatever their type.
    static const std::set<std::string> depreciable = {"Bldg", "Mach", "Offi",
                                                      "Othe", "Vehc", "Bred"};
    if (depreciable.count(a.schedule)) {
      EXPECT_EQ(type, "Asset");
    }
    // The books compare account names without regard to case.
    EXPECT_TRUE(seen.insert(upper(a.name)).second) << "duplicate account";
  }
}

TEST_P(ChartTemplate, EveryRuleNamesAccountsOfItsChart) {
  const std::string chart = GetParam();
  const auto accounts = byName(t_.accounts(chart));
  std::set<std::string> triggers;
  for (const auto& r : t_.rules(chart)) {
    SCOPED_TRACE(chart + " / rule on " + r.used);
    for (const std::string* name : {&r.used, &r.adjusted, &r.yes, &r.no})
      EXPECT_TRUE(accounts.count(*name)) << "no account [" << *name << "]";
    // Only the first rule of a triggering account is ever applied.
    EXPECT_TRUE(triggers.insert(upper(r.used)).second) << "second rule for the same account";
    for (const std::string* e : {&r.entityUsed, &r.entityAdjusted, &r.entityYes, &r.entityNo})
      EXPECT_EQ(*e, " ");
    EXPECT_EQ(r.sign, 1);
    if (r.ask) {
      EXPECT_NE(rtrim(r.message), "");
    } else {
      EXPECT_EQ(r.message, " ");
    }
    // The sides are those of the accounts they name.
    auto side = [&](const std::string& name) {
      auto it = accounts.find(name);
      return it == accounts.end() ? std::string("?") : it->second.indicator;
    };
    EXPECT_EQ(r.adjustedSide, side(r.adjusted));
    EXPECT_EQ(r.noSide, side(r.no));
    EXPECT_EQ(r.yesSide, side(r.yes));
    // A rule moves value in or out of an asset, against a secondary counter account.
    auto adjusted = accounts.find(r.adjusted);
    if (adjusted != accounts.end()) {
      EXPECT_EQ(rtrim(adjusted->second.type), "Asset");
      EXPECT_TRUE(adjusted->second.inv || adjusted->second.secondary);
    }
    for (const std::string* offset : {&r.yes, &r.no}) {
      auto it = accounts.find(*offset);
      if (it != accounts.end()) {
        EXPECT_TRUE(it->second.secondary) << *offset;
        EXPECT_NE(rtrim(it->second.type), "Asset") << *offset;
      }
    }
  }
}

TEST_P(ChartTemplate, EveryCapitalAccountHasItsAssetRule) {
  const std::string chart = GetParam();
  const auto accounts = byName(t_.accounts(chart));
  std::map<std::string, Rule> rules;
  for (const auto& r : t_.rules(chart)) rules.emplace(r.used, r);
  for (const auto& [name, a] : accounts) {
    if (!a.capital) continue;
    SCOPED_TRACE(chart + " / " + name);
    const bool purchase = startsWith(name, "Cap Pur");
    const bool sale = startsWith(name, "Cap Sale");
    ASSERT_TRUE(purchase || sale) << "capital account without a capital name";
    EXPECT_EQ(rtrim(a.type), purchase ? "Expense" : "Income");
    EXPECT_EQ(a.schedule, purchase ? "4562" : "4797");
    EXPECT_TRUE(a.secondary);
    auto rule = rules.find(name);
    ASSERT_NE(rule, rules.end()) << "no rule";
    // Purchases add what was paid; sales take out the average book value of the units sold.
    EXPECT_EQ(rule->second.calculate, sale);
    EXPECT_EQ(rule->second.no, "Asset Adjustments");
    EXPECT_EQ(rule->second.yes, "Asset Adjustments");
  }
  // Sales report their gain or loss on these two accounts.
  bool hasSales = std::any_of(accounts.begin(), accounts.end(),
                              [](const auto& kv) { return kv.second.capital; });
  if (hasSales) {
    EXPECT_TRUE(accounts.count("Capital Gain")) << chart;
    EXPECT_TRUE(accounts.count("Capital Loss")) << chart;
  }
}

TEST_P(ChartTemplate, HoldsTheAccountsTheProgramNames) {
  const std::string chart = GetParam();
  const std::vector<std::string> everyChart = {"Inventory Adjustments", "Depreciation",
                                               "Year To Date Income", "Asset Adjustments"};
  const std::vector<std::string> businessCharts = {
      "Capital Gain", "Capital Loss", "Simple Capital Purchase", "Simple Capital Sale"};
  const std::map<std::string, std::vector<std::string>> own = {
      {"Default Farm",
       {"Farm Inventory Adjustments", "Purchased Breeding Livestock", "Raised Breeding Livestock",
        "Cap Pur Breeding Livestock", "Cap Sales Breeding Livestock",
        "Cap Sale Raised Breeding Lvstk", "Cost Resale Crops/Exp Now", "Cost Resale Lvstck/Exp Now",
        "Cost Resale Other/Exp Now", "Coop Distributions - Stock", "Sale Resale Lvstck/Exp Now",
        "Cost Resale Lvstrck", "Supplies Purchased", "Taxes", "Bldgs and Imprmts - Dep",
        "Business Mach & Equip", "Business Vehicles"}},
      {"Default Home",
       {"Alimony Received", "IRA Keogh Pensions", "Marketable Bonds", "Stocks", "Other Investments",
        "Personal Vehicles", "Other Personal Assets", "Primary Residence",
        "Other Personal Real Estate"}},
      {"Default Small Business",
       {"Deductible Travel", "Business Mach & Equip", "Office Equip - Dep",
        "Other Business Assets - Depr", "Business Real Estate", "Business Vehicles"}},
      {"Default Corporation", {"Gross Royalty Income"}},
      {"Default Rent & Suplmntl Income", {"Cleaning and Maintenance"}},
      {"Default Core", {}}};
  std::vector<std::string> wanted = everyChart;
  if (chart != "Default Core")
    wanted.insert(wanted.end(), businessCharts.begin(), businessCharts.end());
  wanted.insert(wanted.end(), own.at(chart).begin(), own.at(chart).end());
  const auto accounts = byName(t_.accounts(chart));
  for (const auto& name : wanted) EXPECT_TRUE(accounts.count(name)) << chart << " lacks " << name;
}

INSTANTIATE_TEST_SUITE_P(Shipped, ChartTemplate, ::testing::ValuesIn(kCharts),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string n;
                           for (char c : info.param.substr(8))
                             if (std::isalnum(static_cast<unsigned char>(c))) n += c;
                           return n;
                         });

// ---------------------------------------------------------------------------------------------
// The rows whose values the program relies on.

TEST(ChartTemplates, OnlyTheSixChartsBeginWithDefault) {
  Templates t;
  std::set<std::string> found;
  for (const auto& name : t.db().tableNames())
    if (name.compare(0, 8, "Default ") == 0) found.insert(name);
  EXPECT_EQ(found, std::set<std::string>(kCharts.begin(), kCharts.end()));
}

TEST(ChartTemplates, GivenAccountsHoldTheirValues) {
  struct Row {
    const char* chart;
    const char* account;
    const char* cls;
    const char* type;
    const char* indicator;
    const char* schedule;
    bool secondary, inv, capital;
  };
  const Row rows[] = {
      {"Default Home", "Inventory Adjustments", "Non-Taxable", "Expense", "DB", "Asst", true, false,
       false},
      {"Default Home", "IRA Keogh Pensions", "Non-Taxable", "Asset", "DB", "Asst", true, true,
       false},
      {"Default Farm", "Cap Pur Breeding Livestock", "Taxable", "Expense", "DB", "4562", true,
       false, true},
      {"Default Farm", "Cap Sales Breeding Livestock", "Taxable", "Income", "CR", "4797", true,
       false, true},
      {"Default Farm", "Cap Sale Raised Breeding Lvstk", "Taxable", "Income", "CR", "4797", true,
       false, true},
      {"Default Farm", "Depreciation", "Taxable", "Expense", "DB", "   F", true, false, false},
      {"Default Rent & Suplmntl Income", "Depreciation", "Taxable", "Expense", "DB", "   E", true,
       false, false},
      {"Default Small Business", "Depreciation", "Taxable", "Expense", "DB", "   C", true, false,
       false},
      {"Default Corporation", "Depreciation", "Taxable", "Expense", "DB", "1120", true, false,
       false},
  };
  Templates t;
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.chart) + " / " + row.account);
    auto accounts = byName(t.accounts(row.chart));
    auto it = accounts.find(row.account);
    ASSERT_NE(it, accounts.end());
    const Account& a = it->second;
    EXPECT_EQ(a.cls, row.cls);
    EXPECT_EQ(rtrim(a.type), row.type);
    EXPECT_EQ(a.indicator, row.indicator);
    EXPECT_EQ(a.schedule, row.schedule);
    EXPECT_EQ(a.secondary, row.secondary);
    EXPECT_EQ(a.inv, row.inv);
    EXPECT_EQ(a.capital, row.capital);
  }
}

TEST(ChartTemplates, SimpleCapitalAccountsInTheFiveBusinessCharts) {
  Templates t;
  for (const auto& chart : kBusinessCharts) {
    auto accounts = byName(t.accounts(chart));
    SCOPED_TRACE(chart);
    ASSERT_TRUE(accounts.count("Simple Capital Purchase"));
    ASSERT_TRUE(accounts.count("Simple Capital Sale"));
    const Account& p = accounts["Simple Capital Purchase"];
    const Account& s = accounts["Simple Capital Sale"];
    EXPECT_EQ(p.cls, "Taxable");
    EXPECT_EQ(rtrim(p.type), "Expense");
    EXPECT_EQ(p.indicator, "DB");
    EXPECT_EQ(p.schedule, "4562");
    EXPECT_EQ(s.cls, "Taxable");
    EXPECT_EQ(rtrim(s.type), "Income");
    EXPECT_EQ(s.indicator, "CR");
    EXPECT_EQ(s.schedule, "4797");
    // Neither is a capital account: their sales stay off the net worth statement.
    for (const Account* a : {&p, &s}) {
      EXPECT_FALSE(a->secondary);
      EXPECT_FALSE(a->inv);
      EXPECT_FALSE(a->capital);
    }
  }
  auto core = byName(t.accounts("Default Core"));
  EXPECT_FALSE(core.count("Simple Capital Purchase"));
  EXPECT_FALSE(core.count("Simple Capital Sale"));
}

TEST(ChartTemplates, FarmResaleAndBreedingAccountsAreCorrected) {
  Templates t;
  auto farm = byName(t.accounts("Default Farm"));
  for (const char* name :
       {"Cost Resale Crops/Exp Now", "Cost Resale Lvstck/Exp Now", "Cost Resale Other/Exp Now"}) {
    ASSERT_TRUE(farm.count(name)) << name;
    EXPECT_EQ(farm[name].cls, "Taxable") << name;
    EXPECT_EQ(farm[name].schedule, "   F") << name;
  }
  ASSERT_TRUE(farm.count("Coop Distributions - Stock"));
  EXPECT_EQ(farm["Coop Distributions - Stock"].cls, "Non-Taxable");
  EXPECT_EQ(farm["Coop Distributions - Stock"].schedule, "AstF");
  ASSERT_TRUE(farm.count("Purchased Breeding Livestock"));
  // Breeding stock bought is depreciated: secondary and not an inventory account.
  EXPECT_EQ(farm["Purchased Breeding Livestock"].schedule, "Bred");
  EXPECT_TRUE(farm["Purchased Breeding Livestock"].secondary);
  EXPECT_FALSE(farm["Purchased Breeding Livestock"].inv);
  // Inventory adjustments of farm and business entities are never filed on the schedules.
  for (const auto& [chart, schedule] : std::vector<std::pair<std::string, std::string>>{
           {"Default Farm", "   F"}, {"Default Small Business", "   C"}}) {
    for (const auto& a : t.accounts(chart))
      if (a.name == "Inventory Adjustments") {
        EXPECT_NE(a.schedule, schedule) << chart;
      }
  }
}

TEST(ChartTemplates, FarmRulesHoldTheirValues) {
  struct Expected {
    const char* used;
    const char* adjusted;
    bool calculate;
    const char* offset;
  };
  const Expected expected[] = {
      {"Cap Pur Breeding Livestock", "Purchased Breeding Livestock", false, "Asset Adjustments"},
      {"Cap Sales Breeding Livestock", "Purchased Breeding Livestock", true, "Asset Adjustments"},
      {"Cap Sale Raised Breeding Lvstk", "Raised Breeding Livestock", true, "Asset Adjustments"},
      {"Sale Resale Lvstck/Exp Now", nullptr, true, "Cost Resale Lvstrck"},
      {"Cost Resale Crops/Exp Now", nullptr, false, "Farm Inventory Adjustments"},
      {"Cost Resale Lvstck/Exp Now", nullptr, false, "Farm Inventory Adjustments"},
      {"Cost Resale Other/Exp Now", nullptr, false, "Farm Inventory Adjustments"},
  };
  Templates t;
  std::map<std::string, Rule> rules;
  for (const auto& r : t.rules("Default Farm")) rules.emplace(r.used, r);
  for (const auto& e : expected) {
    SCOPED_TRACE(e.used);
    auto it = rules.find(e.used);
    ASSERT_NE(it, rules.end());
    const Rule& r = it->second;
    if (e.adjusted) {
      EXPECT_EQ(r.adjusted, e.adjusted);
    }
    EXPECT_EQ(r.calculate, e.calculate);
    EXPECT_EQ(r.no, e.offset);
    EXPECT_EQ(r.yes, e.offset);
    EXPECT_FALSE(r.ask);
    EXPECT_EQ(r.message, " ");
    EXPECT_EQ(r.sign, 1);
  }
  for (const char* used : {"Cap Pur Breeding Livestock", "Cap Sales Breeding Livestock",
                           "Cap Sale Raised Breeding Lvstk"}) {
    const Rule& r = rules[used];
    EXPECT_EQ(r.adjustedSide, "DB") << used;
    EXPECT_EQ(r.noSide, "DB") << used;
    EXPECT_EQ(r.yesSide, "DB") << used;
  }
}

TEST(ChartTemplates, MarkerAccountsStandInTheirOwnChartOnly) {
  // The database upkeep recognises a kind of chart by one of these accounts: a second kind's
  // marker in a chart would give its entities the wrong depreciation schedule or extra accounts.
  const std::map<std::string, std::string> markers = {
      {"Gross Royalty Income", "Default Corporation"},
      {"Farm Inventory Adjustments", "Default Farm"},
      {"Deductible Travel", "Default Small Business"},
      {"Cleaning and Maintenance", "Default Rent & Suplmntl Income"},
      {"Alimony Received", "Default Home"},
      {"Raised Breeding Livestock", "Default Farm"}};
  Templates t;
  for (const auto& chart : kCharts) {
    auto accounts = byName(t.accounts(chart));
    for (const auto& [marker, owner] : markers)
      EXPECT_EQ(accounts.count(marker) == 1, chart == owner) << chart << " / " << marker;
  }
}

}  // namespace
