#include "ledger/CompanionPostings.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ledger/LedgerText.h"
#include "ledger/PostingReads.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shell/Module1.h"

namespace qv::ledger {

std::vector<AdjustmentRule> ReadAdjustmentRules(qv::db::Database& books) {
  std::vector<AdjustmentRule> rules;
  auto rs = books.openRecordset("Adjustments");
  for (; !rs->EOF(); rs->MoveNext()) {
    AdjustmentRule r;
    r.EntityUsed = text(rs->field("EntityUsed"));
    r.AccountUsed = text(rs->field("AccountUsed"));
    r.AccountAdjusted = text(rs->field("AccountAdjusted"));
    r.AdjustedSign = rs->field("AdjustedSign").toDouble();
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

AccountHoldings AccountTotals::holdings(const QString& entity, const QString& account,
                                        const QString& enterprise, const QString& group) const {
  const std::vector<std::string> keys{"Entity", "Account", "Enterprise", "Group"};
  // An empty part reads the rows where it is empty and those where it is Null.
  std::vector<std::vector<qv::db::Value>> keyValues{{}};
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
  auto total = [&](const char* column) {
    double sum = 0;
    for (const auto& values : keyValues)
      sum += books_->keyedSum("Details", column, keys, values) +
             books_->keyedSum("Records", column, keys, values);
    return sum;
  };
  AccountHoldings held;
  held.AmountLeft = total("Adjustment") + total("AmountAdjustment");
  held.WeightLeft = total("WeightAdjustment");
  held.UnitsLeft = total("UnitAdjustment");
  return held;
}

CompanionMovement ComputeCompanionMovement(const AdjustmentRule& rule, double units, double weight,
                                           double amount, const AccountHoldings& left) {
  CompanionMovement m{units, weight, amount};
  if (rule.Calculate) {
    if (left.UnitsLeft != 0) m.MyWeight = left.WeightLeft / left.UnitsLeft * m.MyUnits;
    m.MyWeight = qv::shell::RoundWhole(numberText(m.MyWeight));
    if (left.UnitsLeft != 0) m.MyAmount = left.AmountLeft / left.UnitsLeft * m.MyUnits;
    m.MyAmount = qv::shell::RoundCents(numberText(m.MyAmount));
  }
  m.MyAmount = rule.AdjustedSign * m.MyAmount;
  m.MyUnits = rule.AdjustedSign * m.MyUnits;
  m.MyWeight = m.MyWeight * rule.AdjustedSign;
  // Selling every unit left takes exactly what the key holds, so no remainder stays behind.
  if (left.UnitsLeft + m.MyUnits == 0) {
    m.MyWeight = -left.WeightLeft;
    m.MyAmount = -left.AmountLeft;
  }
  return m;
}

int AddAdjustmentLines(qv::db::Database& books, DistributionLines& lines, LineSnapshot& snapshot,
                       const PromptFn& prompt, PostingReads* reads) {
  const int firstCompanionRow = static_cast<int>(lines.size()) + 1;
  const std::size_t entered = std::min(lines.size(), snapshot.size());
  std::vector<AdjustmentRule> readNow;
  const std::vector<AdjustmentRule>& rules =
      reads ? reads->adjustmentRules(books) : (readNow = ReadAdjustmentRules(books));
  if (rules.empty()) return firstCompanionRow;
  const AccountTotals totals(books);
  for (std::size_t r = 0; r < entered; ++r) {
    SnapshotRow& row = snapshot[r];
    const QString& e = row[0];
    const QString& p = row[2];
    const QString& g = row[3];
    const AdjustmentRule* rule = FindAdjustmentRule(rules, e, row[1]);
    if (!rule) continue;
    const AccountHoldings left = totals.holdings(e, rule->AccountAdjusted, p, g);
    const CompanionMovement m =
        ComputeCompanionMovement(*rule, number(row[4]), number(row[5]), number(row[6]), left);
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
    offset.Side = rule->NoDBorCR;
    if (rule->Ask && prompt &&
        prompt(rule->Message, qv::forms::Buttons::YesNo, qv::forms::Icon::Critical, QString(),
               qv::forms::DefaultButton::Second) == qv::forms::Answer::Yes) {
      offset.Account = rule->AccountYes;
      offset.Side = rule->YesDBorCR;
    }
    offset.Enterprise = p;
    offset.Group = g;
    offset.Units = numberText(-m.MyUnits);
    offset.Weights = numberText(-m.MyWeight);
    offset.Amount = numberText(-m.MyAmount);
    lines.push_back(offset);
  }
  return firstCompanionRow;
}

}  // namespace qv::ledger
