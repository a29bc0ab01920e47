/*
 * Keeps an entity's rows in the books (Entities, Accounts and Adjustments) in line with template
 * tables of a second database, which is only read here. addEntity and editEntity check that both
 * templates exist, open a transaction on the books, then run the account and rule steps inside it
 * and commit last, so a return on the way saves nothing. The steps open no transaction of their
 * own. Names are matched in SQL with StrComp(..., 0), an exact comparison, because a plain = would
 * take "Farm" and "farm" for one entity.
 */
#include "books/EntityChart.h"

#include <array>
#include <string>
#include <vector>

#include "platform/basic/Invisible.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::books {

using qv::db::Database;
using qv::db::Recordset;
using qv::db::Value;

namespace {

std::string utf8(const QString& text) { return text.toStdString(); }
QString qtext(const Value& value) { return QString::fromStdString(value.toString()); }

// The columns a chart template row gives an account, in the order the inserts bind them.
constexpr std::array<const char*, 8> ChartColumns = {
    "Class", "Account", "Type", "Indicator", "Tax Schedule", "Secondary", "Inv", "Capital"};

// The columns a rule template row gives a rule.
constexpr std::array<const char*, 11> RuleColumns = {
    "AccountUsed", "AccountAdjusted", "AdjustedSign", "AdjustedDBorCR",
    "Calculate",   "AccountNo",       "AccountYes",   "Ask",
    "Message",     "YesDBorCR",       "NoDBorCR"};

// The values come out in ChartColumns order. refreshChart relies on this twice: it takes index 1
// as the account name and pairs each value with its column by position.
std::vector<Value> chartValues(const Recordset& row) {
  std::vector<Value> values;
  for (const char* column : ChartColumns) values.push_back(row.field(column));
  return values;
}

// The parameters are bound by position: the entity, the eight chart values, then Visible, ten for
// the ten placeholders. A column added to ChartColumns needs its place in this statement too.
void insertAccount(Database& books, const QString& entity, const std::vector<Value>& chart) {
  std::vector<Value> params{Value(utf8(entity))};
  params.insert(params.end(), chart.begin(), chart.end());
  params.emplace_back(true);  // every account the chart gives starts visible
  books.execute(
      "INSERT INTO Accounts (Entity, Class, Account, Type, Indicator, [Tax Schedule], "
      "Secondary, Inv, Capital, Visible) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      params);
}

}  // namespace

// Case-blind, unlike the other name checks here: "Cash" and "cash" both match. Blanks are not
// trimmed, so the name should be cleaned first. The functions that add, edit and delete do not ask
// this themselves; it is up to their callers.
bool isProtectedEntity(const QString& name) {
  const QString upper = name.toUpper();
  return upper == QLatin1String("CASH") || upper == QLatin1String("LIABILITIES") ||
         upper == QLatin1String("ASSETS") || upper == QLatin1String("PARTNERSHIP");
}

QString cleanEntityName(const QString& typed) { return qv::basic::tidyName(typed); }

QString trimTrailingBlanks(const QString& text) {
  // Only the blank character is cut, not tabs, and leading blanks stay. A text of nothing but
  // blanks becomes empty.
  qsizetype end = text.size();
  while (end > 0 && text[end - 1] == QLatin1Char(' ')) --end;
  return text.left(end);
}

QStringList chartTemplates(Database& defaults) {
  QStringList names;
  for (const std::string& table : defaults.tableNames()) {
    const QString name = QString::fromStdString(table);
    if (name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive)) continue;
    // Eight characters are seven letters and the blank, compared with case: "Default Farm" is
    // taken, "default farm" and "Defaults" are not.
    if (name.left(8) == QLatin1String("Default ")) names << name;
  }
  return names;
}

// For "Default Farm" this gives "Adjustments Default Farm". The rule template is found by this
// name alone, so the two tables must be named as a pair.
QString ruleTemplateOf(const QString& typeOfBusiness) {
  return QStringLiteral("Adjustments ") + typeOfBusiness;
}

bool hasTemplate(Database& defaults, const QString& table) {
  for (const std::string& name : defaults.tableNames())
    if (QString::fromStdString(name) == table) return true;
  return false;
}

QStringList entityNames(Database& books) {
  QStringList names;
  auto rs = books.openRecordset("Entities");
  for (; !rs->EOF(); rs->MoveNext()) names << qtext(rs->field("Entity"));
  return names;
}

std::optional<EntityFields> findEntity(Database& books, const QString& name) {
  auto rs = books.openRecordset("SELECT * FROM Entities WHERE StrComp(Entity, ?, 0) = 0",
                                {Value(utf8(name))});
  if (rs->EOF()) return std::nullopt;
  return EntityFields{qtext(rs->field("Entity")), qtext(rs->field("Owner")),
                      qtext(rs->field("FederalID")), qtext(rs->field("TypeofBusiness"))};
}

// Inserts without looking for accounts already there, so it suits an entity that has none yet; for
// one that has, use refreshChart. Returns the number of template rows.
int copyChart(Database& books, Database& defaults, const QString& entity,
              const QString& chartTemplate) {
  int added = 0;
  auto chart = defaults.openRecordset(utf8(chartTemplate));
  for (; !chart->EOF(); chart->MoveNext()) {
    insertAccount(books, entity, chartValues(*chart));
    ++added;
  }
  return added;
}

// Returns the template rows handled, not the accounts that changed: with 30 rows, 28 of them
// already in the books, it edits 28, inserts 2 and returns 30.
int refreshChart(Database& books, Database& defaults, const QString& entity,
                 const QString& chartTemplate) {
  int written = 0;
  auto chart = defaults.openRecordset(utf8(chartTemplate));
  for (; !chart->EOF(); chart->MoveNext()) {
    const std::vector<Value> values = chartValues(*chart);
    // values[1] is "Account", the second of ChartColumns. Should several rows match, only the
    // first is edited.
    auto account = books.openRecordset(
        "SELECT * FROM Accounts WHERE StrComp(Entity, ?, 0) = 0 AND StrComp(Account, ?, 0) = 0",
        {Value(utf8(entity)), values[1]});
    if (account->EOF()) {
      insertAccount(books, entity, values);
    } else {
      // Changed in place: the user's choice of Visible stays.
      account->Edit();
      account->setField("Entity", Value(utf8(entity)));
      for (std::size_t i = 0; i < ChartColumns.size(); ++i)
        account->setField(ChartColumns[i], values[i]);
      account->Update();
    }
    ++written;
  }
  return written;
}

int CopyEntityRules(Database& books, Database& defaults, const QString& entity,
                    const QString& typeOfBusiness) {
  const Value name(utf8(entity));
  // Deleted by EntityUsed, which the inserts below fill with the same name, so a repeated run
  // replaces the rules instead of doubling them.
  books.execute("DELETE FROM Adjustments WHERE StrComp(EntityUsed, ?, 0) = 0", {name});
  int added = 0;
  auto rules = defaults.openRecordset(utf8(ruleTemplateOf(typeOfBusiness)));
  for (; !rules->EOF(); rules->MoveNext()) {
    // The name fills the four entity columns that open the insert; with the eleven rule columns
    // that makes its fifteen placeholders.
    std::vector<Value> params{name, name, name, name};
    for (const char* column : RuleColumns) params.push_back(rules->field(column));
    books.execute(
        "INSERT INTO Adjustments (EntityAdjusted, EntityNo, EntityYes, EntityUsed, AccountUsed, "
        "AccountAdjusted, AdjustedSign, AdjustedDBorCR, Calculate, AccountNo, AccountYes, Ask, "
        "Message, YesDBorCR, NoDBorCR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        params);
    ++added;
  }
  return added;
}

namespace {

// The chart is checked first, so when both tables are absent the chart template is the one
// reported.
ChartProblem missingTemplate(Database& defaults, const QString& typeOfBusiness) {
  if (!hasTemplate(defaults, typeOfBusiness)) return ChartProblem::MissingChartTemplate;
  if (!hasTemplate(defaults, ruleTemplateOf(typeOfBusiness)))
    return ChartProblem::MissingRuleTemplate;
  return ChartProblem::None;
}

}  // namespace

ChartProblem addEntity(Database& books, Database& defaults, const EntityFields& fields) {
  if (const ChartProblem problem = missingTemplate(defaults, fields.typeOfBusiness);
      problem != ChartProblem::None)
    return problem;
  qv::db::TransactionGuard guard(books);
  // Asked inside the transaction, before the first insert. The match is exact, so "farm" can be
  // added beside "Farm".
  if (findEntity(books, fields.entity)) return ChartProblem::DuplicateName;
  // Accounts first, then the entity, then its rules.
  copyChart(books, defaults, fields.entity, fields.typeOfBusiness);
  books.execute(
      "INSERT INTO Entities (Entity, Owner, FederalID, TypeofBusiness) VALUES (?, ?, ?, ?)",
      {Value(utf8(fields.entity)), Value(utf8(fields.owner)), Value(utf8(fields.federalId)),
       Value(utf8(fields.typeOfBusiness))});
  CopyEntityRules(books, defaults, fields.entity, fields.typeOfBusiness);
  guard.commit();
  return ChartProblem::None;
}

ChartProblem editEntity(Database& books, Database& defaults, const EntityFields& fields) {
  if (const ChartProblem problem = missingTemplate(defaults, fields.typeOfBusiness);
      problem != ChartProblem::None)
    return problem;
  qv::db::TransactionGuard guard(books);
  // This recordset stays open while the accounts are refreshed, and is then edited on the same
  // row. fields.typeOfBusiness only picks the templates; the stored TypeofBusiness is not changed.
  auto entity = books.openRecordset("SELECT * FROM Entities WHERE StrComp(Entity, ?, 0) = 0",
                                    {Value(utf8(fields.entity))});
  if (entity->EOF()) return ChartProblem::MissingEntity;
  refreshChart(books, defaults, fields.entity, fields.typeOfBusiness);
  entity->Edit();
  entity->setField("Owner", Value(utf8(fields.owner)));
  entity->setField("FederalID", Value(utf8(fields.federalId)));
  entity->Update();
  CopyEntityRules(books, defaults, fields.entity, fields.typeOfBusiness);
  guard.commit();
  return ChartProblem::None;
}

// A name that matches nothing deletes nothing and is not reported. Rules go by EntityUsed alone: a
// rule used by another entity stays even if it names this one in its other entity columns.
void deleteEntity(Database& books, const QString& name) {
  const Value entity(utf8(name));
  qv::db::TransactionGuard guard(books);
  books.execute("DELETE FROM Entities WHERE StrComp(Entity, ?, 0) = 0", {entity});
  books.execute("DELETE FROM Accounts WHERE StrComp(Entity, ?, 0) = 0", {entity});
  books.execute("DELETE FROM Adjustments WHERE StrComp(EntityUsed, ?, 0) = 0", {entity});
  guard.commit();
}

}  // namespace qv::books
