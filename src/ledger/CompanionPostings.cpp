/*
 * Adds to a transaction the lines its adjustment rules call for, and totals what an account key
 * holds in Details and Records. AddAdjustmentLines drives the work: it matches each entered line
 * to a rule, asks AccountTotals what the adjusted key holds, lets ComputeCompanionMovement work
 * out the movement and appends two lines with opposite figures. AccountTotals reads keyed sums
 * when every row counts, and bounded queries when a HoldingWindow is set. A snapshot row is both
 * input and output: its units, weight and amount are read first, then replaced by the movement.
 */
#include "ledger/CompanionPostings.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ledger/LedgerText.h"
#include "ledger/PostingReads.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::ledger {

// The order of the rows matters: FindAdjustmentRule stops at the first match, so a second rule for
// the same entity and account is not reached.
std::vector<AdjustmentRule> ReadAdjustmentRules(qv::db::Database& books) {
  std::vector<AdjustmentRule> rules;
  auto rs = books.openRecordset("Adjustments");
  for (; !rs->EOF(); rs->MoveNext()) {
    AdjustmentRule r;
    r.EntityUsed = text(rs->field("EntityUsed"));
    r.AccountUsed = text(rs->field("AccountUsed"));
    r.AccountAdjusted = text(rs->field("AccountAdjusted"));
    r.AdjustedSign = rs->field("AdjustedSign").toInt();
    r.AdjustedDBorCR = text(rs->field("AdjustedDBorCR"));
    r.Calculate = rs->field("Calculate").toBool();
    r.Ask = rs->field("Ask").toBool();
    r.Message = text(rs->field("Message"));
    r.AccountYes = text(rs->field("AccountYes"));
    r.YesDBorCR = text(rs->field("YesDBorCR"));
    r.AccountNo = text(rs->field("AccountNo"));
    r.NoDBorCR = text(rs->field("NoDBorCR"));
    rules.push_back(r);
  }
  return rules;
}

const AdjustmentRule* FindAdjustmentRule(const std::vector<AdjustmentRule>& rules,
                                         const QString& entity, const QString& account) {
  auto it = std::find_if(rules.begin(), rules.end(), [&](const AdjustmentRule& r) {
    return r.EntityUsed == entity && r.AccountUsed.compare(account, Qt::CaseInsensitive) == 0;
  });
  return it == rules.end() ? nullptr : &*it;
}

namespace {

// What a key holds in the rows of the window: the same sums, read with the window's bounds. A
// part of the key that is nothing is not matched: the sums are then given per its value.
std::map<QString, AccountHoldings> windowedHoldings(qv::db::Database& books,
                                                    const std::vector<const QString*>& key,
                                                    const HoldingWindow& window) {
  static const char* const fields[] = {"Entity", "Account", "Enterprise", "[Group]"};
  std::string where;
  std::string per;
  std::vector<qv::db::Value> params;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (!key[i]) {
      // There is room for one open part, as the rows are grouped by this column alone. At least
      // one other part has to be given, since the conditions added after the loop start with
      // "and".
      per = fields[i];
      continue;
    }
    where += where.empty() ? " where " : " and ";
    // An empty part takes the rows where it is empty and those where it is Null.
    where += key[i]->isEmpty() ? "(" + std::string(fields[i]) + " = ? or " + fields[i] + " is Null)"
                               : std::string(fields[i]) + " = ?";
    // The values follow the order of the question marks: key parts, then the date, then the
    // transaction left out. An empty part still binds one value, as its "is Null" half takes none.
    params.push_back(dbText(*key[i]));
  }
  if (window.AsOf) {
    // Up to the end of the day, whatever time a row carries.
    const qv::basic::Date next = qv::basic::DateAdd("d", 1, window.AsOf->dateOnly()).dateOnly();
    where += " and [Date] < ?";
    params.emplace_back(next.isoText());
  }
  if (window.LeftOut) {
    where += " and [Transaction] <> ?";
    params.emplace_back(*window.LeftOut);
  }
  // With the whole key given there is no grouping: each table returns one row of sums under the
  // same constant, so the map ends with a single entry.
  const std::string part = per.empty() ? std::string("' '") : per;
  std::map<QString, AccountHoldings> held;
  for (const char* table : {"Details", "Records"}) {
    std::string sql = "Select " + part +
                      " as P, Sum(Adjustment) as H, Sum(AmountAdjustment) as A, "
                      "Sum(WeightAdjustment) as W, Sum(UnitAdjustment) as U from " +
                      table + where;
    if (!per.empty()) sql += " group by " + per;
    for (auto rs = books.openRecordset(sql, params); !rs->EOF(); rs->MoveNext()) {
      AccountHoldings& h = held[text(rs->field("P"))];
      h.AmountLeft += rs->field("H").toMoney() + rs->field("A").toMoney();
      h.WeightLeft += rs->field("W").toFourPlaces();
      h.UnitsLeft += rs->field("U").toFourPlaces();
    }
  }
  return held;
}

}  // namespace

AccountHoldings AccountTotals::holdings(const QString& entity, const QString& account,
                                        const QString& enterprise, const QString& group,
                                        const HoldingWindow& window) const {
  if (!window.all()) {
    const auto held = windowedHoldings(*books_, {&entity, &account, &enterprise, &group}, window);
    return held.empty() ? AccountHoldings() : held.begin()->second;
  }
  const std::vector<std::string> keys{"Entity", "Account", "Enterprise", "Group"};
  // An empty part reads the rows where it is empty and those where it is Null.
  std::vector<std::vector<qv::db::Value>> keyValues{{}};
  // Builds every combination of the choices, in the order of keys; an empty part doubles the list.
  // With enterprise and group both empty there are four sets of values, so eight sums a column
  // over the two tables. The list has to start with one empty set, or it would stay empty.
  for (const QString* part : {&entity, &account, &enterprise, &group}) {
    std::vector<qv::db::Value> choices{dbText(*part)};
    if (part->isEmpty()) choices.push_back(qv::db::Value());
    std::vector<std::vector<qv::db::Value>> next;
    for (const auto& partial : keyValues)
      for (const qv::db::Value& choice : choices) {
        next.push_back(partial);
        next.back().push_back(choice);
      }
    keyValues = std::move(next);
  }
  // The books' own sums of each part, read back as figures and added exactly: each stored
  // figure is exact, and a sum of them in the database is off by far less than the last place.
  auto total = [&](const char* column, auto figureOf) {
    decltype(figureOf(qv::db::Value())) sum;
    for (const auto& values : keyValues)
      for (const char* table : {"Details", "Records"})
        sum += figureOf(qv::db::Value(books_->keyedSum(table, column, keys, values)));
    return sum;
  };
  const auto asMoney = [](const qv::db::Value& v) { return v.toMoney(); };
  const auto asFourPlaces = [](const qv::db::Value& v) { return v.toFourPlaces(); };
  AccountHoldings held;
  held.AmountLeft = total("Adjustment", asMoney) + total("AmountAdjustment", asMoney);
  held.WeightLeft = total("WeightAdjustment", asFourPlaces);
  held.UnitsLeft = total("UnitAdjustment", asFourPlaces);
  return held;
}

std::vector<std::pair<QString, AccountHoldings>> AccountTotals::byEnterprise(
    const QString& entity, const QString& account, const QString& group,
    const HoldingWindow& window) const {
  const auto held = windowedHoldings(*books_, {&entity, &account, nullptr, &group}, window);
  // Enterprises are told apart as the books compare them, without regard to case.
  std::map<QString, AccountHoldings> merged;
  for (const auto& [enterprise, h] : held) {
    AccountHoldings& m = merged[enterprise.trimmed().toCaseFolded()];
    m.AmountLeft += h.AmountLeft;
    m.WeightLeft += h.WeightLeft;
    m.UnitsLeft += h.UnitsLeft;
  }
  std::vector<std::pair<QString, AccountHoldings>> list;
  for (const auto& [enterprise, h] : held)
    if (auto it = merged.find(enterprise.trimmed().toCaseFolded()); it != merged.end()) {
      list.emplace_back(enterprise, it->second);
      // Erasing the entry keeps a second spelling from being listed again. The spelling that sorts
      // first carries the sums of all: "FARM" with 30 units and "Farm" with 10 give one "FARM"
      // with 40.
      merged.erase(it);
    }
  return list;
}

// With 40 units, 20000 of weight and 30000.00 left, a line of 10 units under a Calculate rule gets
// 20000 x 10 / 40 = 5000 of weight and 7500.00; a sign of -1 then makes these -10, -5000 and
// -7500.00. Without Calculate the line's own weight and amount go in.
CompanionMovement ComputeCompanionMovement(const AdjustmentRule& rule, qv::basic::FourPlaces units,
                                           qv::basic::FourPlaces weight, qv::basic::Money amount,
                                           const AccountHoldings& left) {
  using qv::basic::mulDiv;
  CompanionMovement m{units, weight, amount};
  if (rule.Calculate) {
    if (!left.UnitsLeft.isZero()) {
      m.MyWeight = mulDiv<0>(left.WeightLeft, m.MyUnits.units(), left.UnitsLeft.units()).to<4>();
      m.MyAmount = mulDiv<2>(left.AmountLeft, m.MyUnits.units(), left.UnitsLeft.units());
    } else {
      // With no units left there is no average and nothing to divide by: the line's own amount
      // stands and its weight is rounded to a whole number.
      m.MyWeight = m.MyWeight.to<0>().to<4>();
    }
  }
  m.MyAmount = m.MyAmount * rule.AdjustedSign;
  m.MyUnits = m.MyUnits * rule.AdjustedSign;
  m.MyWeight = m.MyWeight * rule.AdjustedSign;
  // Selling every unit left takes exactly what the key holds, so no remainder stays behind.
  if ((left.UnitsLeft + m.MyUnits).isZero()) {
    // The average rounds the weight to a whole number, so moving all of 20000.5 that way would
    // leave a fraction behind. This also runs with Calculate off, and then replaces the line's own
    // weight and amount.
    m.MyWeight = -left.WeightLeft;
    m.MyAmount = -left.AmountLeft;
  }
  return m;
}

int AddAdjustmentLines(qv::db::Database& books, DistributionLines& lines, LineSnapshot& snapshot,
                       const PromptFn& prompt, PostingReads* reads,
                       const std::optional<qv::basic::Date>& asOf) {
  // Taken before anything is appended, like the count below, so the loop does not run on into its
  // own companion lines. Three lines give 4; if no rule applies, that is one past the last row and
  // no row counts as a companion.
  const int firstCompanionRow = static_cast<int>(lines.size()) + 1;
  const std::size_t entered = std::min(lines.size(), snapshot.size());
  // Declared outside the expression below because rules, and each rule pointer found in it, may
  // refer to this vector throughout the loop.
  std::vector<AdjustmentRule> readNow;
  const std::vector<AdjustmentRule>& rules =
      reads ? reads->adjustmentRules(books) : (readNow = ReadAdjustmentRules(books));
  if (rules.empty()) return firstCompanionRow;
  const AccountTotals totals(books);
  for (std::size_t r = 0; r < entered; ++r) {
    SnapshotRow& row = snapshot[r];
    // These refer to the snapshot and not to lines, whose elements can move at each push_back
    // below.
    const QString& e = row[0];
    const QString& p = row[2];
    const QString& g = row[3];
    const AdjustmentRule* rule = FindAdjustmentRule(rules, e, row[1]);
    if (!rule) continue;
    HoldingWindow window;
    window.AsOf = asOf;
    const AccountHoldings left = totals.holdings(e, rule->AccountAdjusted, p, g, window);
    const CompanionMovement m = ComputeCompanionMovement(*rule, fourPlaces(row[4]),
                                                         fourPlaces(row[5]), cents(row[6]), left);
    row[4] = numberText(m.MyUnits);
    row[5] = numberText(m.MyWeight);
    row[6] = numberText(m.MyAmount);

    DistributionLine adjusted;
    adjusted.Entity = e;
    adjusted.Account = rule->AccountAdjusted;
    adjusted.Enterprise = p;
    adjusted.Group = g;
    adjusted.Units = row[4];
    adjusted.Weights = row[5];
    adjusted.Amount = row[6];
    adjusted.Side = rule->AdjustedDBorCR;
    lines.push_back(adjusted);

    DistributionLine offset;
    offset.Entity = e;
    offset.Account = rule->AccountNo;
    // The No side is the starting choice: a rule that does not ask, a call without a prompt and
    // any answer but Yes all keep it.
    offset.Side = rule->NoDBorCR;
    if (rule->Ask && prompt &&
        prompt(rule->Message, qv::forms::Buttons::YesNo, qv::forms::Icon::Critical, QString(),
               qv::forms::DefaultButton::Second) == qv::forms::Answer::Yes) {
      offset.Account = rule->AccountYes;
      offset.Side = rule->YesDBorCR;
    }
    offset.Enterprise = p;
    offset.Group = g;
    // The offset mirrors the adjusted line figure for figure: a movement of -10 units, -5000 and
    // -7500.00 gives 10, 5000 and 7500.00 here.
    offset.Units = numberText(-m.MyUnits);
    offset.Weights = numberText(-m.MyWeight);
    offset.Amount = numberText(-m.MyAmount);
    lines.push_back(offset);
  }
  return firstCompanionRow;
}

}  // namespace qv::ledger
