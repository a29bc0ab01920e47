#pragma once

#include <QString>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "ledger/LedgerLine.h"
#include "platform/basic/Date.h"
#include "platform/basic/Money.h"

namespace qv::db {
class Database;
}

// Automatic companion postings: a line on an account that an adjustment rule names moves value
// into or out of the rule's adjusted account against an offset account. The two companion lines
// are appended to the grid and stored hidden; they are computed anew on every save.
namespace qv::ledger {

class PostingReads;

// One row of the table Adjustments, the fields the posting reads.
struct AdjustmentRule {
  QString EntityUsed, AccountUsed;  // the trigger
  QString AccountAdjusted;
  std::int64_t AdjustedSign = 1;  // a whole factor: 1, or -1 to move the other way
  QString AdjustedDBorCR;
  bool Calculate = false;  // price the movement at the average of what is left
  bool Ask = false;        // ask Message; Yes takes AccountYes
  QString Message;
  QString AccountYes, YesDBorCR;
  QString AccountNo, NoDBorCR;
};

// The rules in table order.
std::vector<AdjustmentRule> ReadAdjustmentRules(qv::db::Database& books);

// The first rule whose EntityUsed equals the entity exactly (entities are told apart by case)
// and whose AccountUsed equals the account (compared as the books compare text, case-blind);
// nullptr when there is none.
const AdjustmentRule* FindAdjustmentRule(const std::vector<AdjustmentRule>& rules,
                                         const QString& entity, const QString& account);

// What an account key holds in the stored ledger (AccountUnion2).
struct AccountHoldings {
  qv::basic::FourPlaces UnitsLeft, WeightLeft;
  qv::basic::Money AmountLeft;
};

// Which rows count towards what a key holds: those dated up to the end of a day, and all but
// those of one transaction (the one being edited). Nothing set: every row counts.
struct HoldingWindow {
  std::optional<qv::basic::Date> AsOf;
  std::optional<long> LeftOut;
  bool all() const { return !AsOf && !LeftOut; }
};

// What AccountUnion2 totals for an account key: the adjustments of the headers and the lines
// of that key. Read per key as a save asks for it (the saved query would total every key of
// the books each time). An empty part of the key takes the rows where it is empty and those
// where it is Null (the query gives those apart, under the same text). A key without a row
// holds nothing.
class AccountTotals {
 public:
  explicit AccountTotals(qv::db::Database& books) : books_(&books) {}
  AccountHoldings holdings(const QString& entity, const QString& account, const QString& enterprise,
                           const QString& group, const HoldingWindow& window = {}) const;
  // What the account key but its enterprise holds on each enterprise, in the order of their
  // names; enterprises told apart without regard to case.
  std::vector<std::pair<QString, AccountHoldings>> byEnterprise(
      const QString& entity, const QString& account, const QString& group,
      const HoldingWindow& window = {}) const;

 private:
  qv::db::Database* books_;
};

// The companion movement of one triggering line (MyUnits, MyWeight, MyAmount) from the line's
// snapshot values, the rule and what the adjusted key holds. Priced at the average of what is
// left, the weight is rounded once to the whole pound and the amount once to the cent.
struct CompanionMovement {
  qv::basic::FourPlaces MyUnits, MyWeight;
  qv::basic::Money MyAmount;
};
CompanionMovement ComputeCompanionMovement(const AdjustmentRule& rule, qv::basic::FourPlaces units,
                                           qv::basic::FourPlaces weight, qv::basic::Money amount,
                                           const AccountHoldings& left);

// AddAdjustmentLines: for each entered line (rows 1 to R0 - 1 of the grid) whose entity and
// account have a rule, appends the adjusted line and the offset line, and writes the computed
// units, weight and amount into the line's snapshot row. A rule with Ask set asks its Message
// (Yes/No, stop icon, no title of its own) through prompt. Returns FirstCompanionRow: the grid
// row of the first companion line (the grid's row count before any was added). The totals are
// those of the books as they stand: the caller deletes the transaction's stored lines first;
// with `asOf`, only the rows dated up to that day count (a capital transaction takes its assets
// as they stood on its date). `reads`: the rules as a caller's run keeps them (none: read now).
int AddAdjustmentLines(qv::db::Database& books, DistributionLines& lines, LineSnapshot& snapshot,
                       const PromptFn& prompt, PostingReads* reads = nullptr,
                       const std::optional<qv::basic::Date>& asOf = std::nullopt);

}  // namespace qv::ledger
