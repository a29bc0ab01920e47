#include "ledger/CompanionPostings.h"

#include <algorithm>
#include <optional>

#include "ledger/LedgerText.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shell/Module1.h"

namespace qv::ledger {

namespace {

QString keyOf(const QString& entity, const QString& account, const QString& enterprise,
              const QString& group) {
  const QChar sep(0x1f);
  return entity.toCaseFolded() + sep + account.toCaseFolded() + sep + enterprise.toCaseFolded() +
         sep + group.toCaseFolded();
}

}  // namespace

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

AccountTotals AccountTotals::Read(qv::db::Database& books) {
  AccountTotals totals;
  auto rs = books.openRecordset("AccountUnion2");
  for (; !rs->EOF(); rs->MoveNext()) {
    AccountHoldings held;
    held.AmountLeft = rs->field("SumofSumofAdjustment").toDouble() +
                      rs->field("SumofSumofAmountAdjustment").toDouble();
    held.WeightLeft = rs->field("SumofSumofWeightAdjustment").toDouble();
    held.UnitsLeft = rs->field("SumofSumofUnitAdjustment").toDouble();
    totals.rows_.emplace(keyOf(text(rs->field("Entity")), text(rs->field("Account")),
                               text(rs->field("Enterprise")), text(rs->field("Group"))),
                         held);
  }
  return totals;
}

AccountHoldings AccountTotals::holdings(const QString& entity, const QString& account,
                                        const QString& enterprise, const QString& group) const {
  auto it = rows_.find(keyOf(entity, account, enterprise, group));
  return it == rows_.end() ? AccountHoldings{} : it->second;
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
                       const PromptFn& prompt) {
  const int firstCompanionRow = static_cast<int>(lines.size()) + 1;
  const std::size_t entered = std::min(lines.size(), snapshot.size());
  const std::vector<AdjustmentRule> rules = ReadAdjustmentRules(books);
  if (rules.empty()) return firstCompanionRow;
  std::optional<AccountTotals> totals;
  for (std::size_t r = 0; r < entered; ++r) {
    SnapshotRow& row = snapshot[r];
    const QString& e = row[0];
    const QString& p = row[2];
    const QString& g = row[3];
    const AdjustmentRule* rule = FindAdjustmentRule(rules, e, row[1]);
    if (!rule) continue;
    if (!totals) totals = AccountTotals::Read(books);
    const AccountHoldings left = totals->holdings(e, rule->AccountAdjusted, p, g);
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
