/*
 * Spreads a newly added group to the accounts that the rows of Adjustments link to its own. The
 * rules are read once into memory, then scanned one column at a time; a matching rule offers its
 * accounts to the Group table, where an account already holding the group is passed over and any
 * other gets a copy, which is also recorded in the result. Both public functions share these
 * passes, and GroupPropagation adds one more through the linked adjusted account. The code opens
 * no database transaction of its own.
 */
#include "ledger/GroupPropagation.h"

#include <array>
#include <optional>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::ledger {

namespace {

using qv::db::Database;
using qv::db::Value;

// The four account columns of a rule, in the order the copies are made; a column without a
// value names no account.
using Rule = std::array<std::optional<QString>, 4>;

// The order must agree with the Column enum: readRules fills a rule by position here, and visit
// picks the column by the enum value.
constexpr std::array<const char*, 4> kColumns = {"AccountUsed", "AccountAdjusted", "AccountYes",
                                                 "AccountNo"};
enum Column { Used = 0, Adjusted = 1, Yes = 2, No = 3 };

const QString kBlank = QStringLiteral(" ");

// The rules in the table's own order: it decides which rule is the first.
std::vector<Rule> readRules(Database& books) {
  std::vector<Rule> rules;
  auto rs = books.openRecordset("Adjustments");
  for (; !rs->EOF(); rs->MoveNext()) {
    Rule r;
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
      const Value v = rs->field(kColumns[c]);
      if (!v.isNull()) r[c] = QString::fromStdString(v.toString());
    }
    rules.push_back(std::move(r));
  }
  return rules;
}

// A column without a value matches nothing, not even an empty account.
bool matches(const std::optional<QString>& column, const QString& account) {
  return column && QString::compare(*column, account, Qt::CaseInsensitive) == 0;
}

// The existence test is the books' own comparison (letter case ignored).
bool present(Database& books, const GroupRow& row) {
  auto rs = books.openRecordset(
      "SELECT Count(*) AS N FROM [Group] WHERE Entity = ? AND Account = ? AND [Group] = ?",
      {Value(row.Entity.toStdString()), Value(row.Account.toStdString()),
       Value(row.Group.toStdString())});
  return !rs->EOF() && rs->field("N").toInt() > 0;
}

void visit(Database& books, const std::vector<Rule>& rules, Column column, const QString& account,
           const GroupRow& group, PropagationResult& result) {
  for (const Rule& rule : rules) {
    if (!matches(rule[column], account)) continue;
    for (const auto& linked : rule) {
      if (!linked) continue;
      const GroupRow copy{group.Entity, *linked, group.Group, group.Unit};
      // Tested against the table just before each insert, so an account named by several rules, or
      // found again in a later pass, gets one copy.
      if (present(books, copy)) continue;
      insertGroup(books, copy);
      result.added.push_back(copy);
    }
  }
}

void ruleColumnPasses(Database& books, const std::vector<Rule>& rules, const GroupRow& group,
                      PropagationResult& result) {
  for (Column column : {Used, Adjusted, Yes, No})
    visit(books, rules, column, group.Account, group, result);
}

}  // namespace

PropagationResult GroupRuleColumnPasses(Database& books, const GroupRow& group) {
  PropagationResult result;
  ruleColumnPasses(books, readRules(books), group, result);
  return result;
}

PropagationResult GroupPropagation(Database& books, const GroupRow& group) {
  PropagationResult result;
  const std::vector<Rule> rules = readRules(books);
  if (rules.empty()) return result;
  for (const Rule& rule : rules) {
    // The search ends at the first match even when that rule has no AccountAdjusted; the blank
    // then stays and the follow-up pass is skipped.
    if (matches(rule[Used], group.Account)) {
      if (rule[Adjusted]) result.LinkedAdjustedAccount = *rule[Adjusted];
      break;
    }
  }
  ruleColumnPasses(books, rules, group, result);
  // With rules A adjusts B and C adjusts B, a group added to A reaches B in the column passes;
  // this pass, matching B as the adjusted account, also reaches C.
  if (result.LinkedAdjustedAccount != kBlank) {
    visit(books, rules, Adjusted, result.LinkedAdjustedAccount, group, result);
  }
  return result;
}

}  // namespace qv::ledger
