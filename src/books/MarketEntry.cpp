/*
 * Turns the texts of the market-value boxes into a four-part key and three figures, and writes
 * them to the work table MarketValueStuff and the AssetStuff register in one transaction. Box
 * texts pass through MarketKeyPart and ReadMarketFigures before UpdateMarketValue, which refuses a
 * bad key or a non-asset before its first write. One blank, not an empty text, stands for a key
 * part left open, and the checks here compare with exactly that. The rest fills the lists of the
 * key boxes and adds groups, following the adjustment rules from one account to those linked with
 * it.
 */
#include "books/MarketEntry.h"

#include "shell/TypedAmount.h"

#include <optional>
#include <string>
#include <vector>

#include "books/MarketWorkTable.h"
#include "ledger/AssetRegister.h"
#include "ledger/GroupFile.h"
#include "ledger/LedgerText.h"
#include "platform/basic/Format.h"
#include "platform/basic/ListOrder.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shell/Module1.h"

namespace qv::books {

namespace {

using qv::db::Value;
using qv::ledger::AssetKey;
using qv::ledger::AssetTable;

// The key checks test for equality with this single blank, so an empty string would pass them as a
// name. MarketKeyPart makes the change.
const QString kBlank = QStringLiteral(" ");

Value v(const QString& s) { return Value(s.toStdString()); }

// The order must stay that of the placeholders in kKeyCondition, since the values are bound by
// position.
std::vector<Value> keyValues(const AssetKey& key) {
  return {v(key.Entity), v(key.Account), v(key.Enterprise), v(key.Group)};
}

constexpr const char* kKeyCondition =
    " WHERE Entity = ? AND Account = ? AND Enterprise = ? AND [Group] = ?";

// Reads the first field of each row and sorts the names again for display, so the query's own
// order is not the final one. Fixed entries are put in front by the callers afterwards; inside,
// they would be sorted among the names.
QStringList column(qv::db::Database& books, const std::string& sql,
                   const std::vector<Value>& params = {}) {
  QStringList out;
  auto rs = books.openRecordset(sql, params);
  for (; !rs->EOF(); rs->MoveNext()) out << QString::fromStdString(rs->field(0).toString());
  // Every list here is one of names, in the order they are read in.
  qv::basic::sortForLists(out);
  return out;
}

// The type of the key's first work-table line; nothing when the key has none.
std::optional<QString> lineTypeOf(qv::db::Database& books, const AssetKey& key) {
  auto rs = books.openRecordset(
      std::string("SELECT Type FROM MarketValueStuff") + kKeyCondition + " ORDER BY rowid",
      keyValues(key));
  // Nothing means no line at all; a line whose type is empty still gives a text. UpdateMarketValue
  // chooses between update and insert by this difference.
  if (rs->EOF()) return std::nullopt;
  return QString::fromStdString(rs->field("Type").toString());
}

}  // namespace

// Only leading blanks go: "  Farm " becomes "Farm ", and three blanks become one.
QString MarketKeyPart(const QString& typed) {
  qsizetype i = 0;
  while (i < typed.size() && typed.at(i) == u' ') ++i;
  return i == typed.size() ? kBlank : typed.mid(i);
}

// For example "12.5" becomes "12.50".
QString MarketNumberText(const QString& typed) {
  const qv::shell::AmountReading value = qv::shell::ReadTypedAmount(typed);
  return value ? QString::fromStdString(qv::basic::Format(*value.figure, "0.00")) : typed;
}

MarketReading ReadMarketFigures(const QString& units, const QString& weight,
                                const QString& marketValue) {
  MarketReading read;
  const qv::shell::RateReading u = qv::shell::ReadTypedRate(units, QStringLiteral("Units"));
  const qv::shell::RateReading w = qv::shell::ReadTypedRate(weight, QStringLiteral("Weight"));
  const qv::shell::AmountReading m =
      qv::shell::ReadTypedAmount(marketValue, QStringLiteral("Market Value"));
  // The boxes are judged in the order units, weight, market value, and only the first refusal is
  // told. refusedBox already starts as Units, so this branch need not set it.
  if (!u) {
    read.refusal = u.refusal;
  } else if (!w) {
    read.refusedBox = MarketBox::Weight;
    read.refusal = w.refusal;
  } else if (!m) {
    read.refusedBox = MarketBox::MarketValue;
    read.refusal = m.refusal;
  } else {
    read.figures = MarketFigures{*u.figure, *w.figure, *m.figure};
  }
  return read;
}

// The other two boxes are read as "0", so a refusal can come only from the box asked about and its
// wording is the one Update gives.
QString MarketBoxRefusal(MarketBox box, const QString& typed) {
  const QString zero = QStringLiteral("0");
  return ReadMarketFigures(box == MarketBox::Units ? typed : zero,
                           box == MarketBox::Weight ? typed : zero,
                           box == MarketBox::MarketValue ? typed : zero)
      .refusal;
}

// The key's own line decides the type when there is one; the account decides only for a new key. A
// line whose account is gone can therefore still be updated, and its item then counts as no
// inventory.
MarketUpdate UpdateMarketValue(qv::db::Database& books, const AssetKey& key,
                               const MarketFigures& figures) {
  if (key.Entity == kBlank) return MarketUpdate::NeedsEntity;
  if (key.Account == kBlank) return MarketUpdate::NeedsAccount;

  qv::db::TransactionGuard save(books);
  auto account =
      books.openRecordset("SELECT Type, Inv FROM Accounts WHERE Entity = ? AND Account = ?",
                          {v(key.Entity), v(key.Account)});
  const std::optional<QString> lineType = lineTypeOf(books, key);
  const bool lineExists = lineType.has_value();
  // A typed key with no account behind it would leave an item no statement can place.
  if (account->EOF() && !lineExists) return MarketUpdate::UnknownAccount;
  // Liabilities and net worth always stand at their book balances.
  const QString type =
      lineExists ? *lineType : QString::fromStdString(account->field("Type").toString());
  if (MarketClass(type) != 3) return MarketUpdate::NotAnAsset;
  const bool inventory = !account->EOF() && account->field("Inv").toBool();
  account->Close();
  // This goes into ShowMe. A line with three zero figures is kept but not marked to show; a single
  // nonzero figure, negative ones included, marks it.
  const bool nonZero =
      !figures.units.isZero() || !figures.weight.isZero() || !figures.marketValue.isZero();

  if (lineExists) {
    // The four new values come first and the key's four after them, as SET stands before WHERE in
    // the statement.
    auto params = std::vector<Value>{Value(figures.units), Value(figures.weight),
                                     Value(figures.marketValue), Value(nonZero)};
    for (Value& k : keyValues(key)) params.push_back(std::move(k));
    books.execute(std::string("UPDATE MarketValueStuff SET Units = ?, Weight = ?, "
                              "AccountBalance = ?, ShowMe = ?") +
                      kKeyCondition,
                  params);
  } else {
    // The type can be written as 'Asset' outright: a new key gets this far only when its account's
    // type passed the class check above.
    books.execute(
        "INSERT INTO MarketValueStuff (MainIndexer, Indexer, Entity, Account, Enterprise, "
        "[Group], Type, Units, Weight, AccountBalance, Same, AssetStuff, DetailedNW, ShowMe, EAEG, "
        "TaxLine) VALUES (0, 0, ?, ?, ?, ?, 'Asset', ?, ?, ?, ?, True, True, ?, ' ', 0)",
        {v(key.Entity), v(key.Account), v(key.Enterprise), v(key.Group), Value(figures.units),
         Value(figures.weight), Value(figures.marketValue), Value(inventory), Value(nonZero)});
  }

  // An existing item changes only in its figures and Same; its purchase price and notes stay as
  // they are.
  if (auto item = qv::ledger::FindAssetItem(books, AssetTable::AssetStuff, key)) {
    item->Units = figures.units.toDouble();
    item->Weight = figures.weight.toDouble();
    item->MarketValue = figures.marketValue.toDouble();
    item->Same = inventory;
    qv::ledger::SaveAssetItem(books, AssetTable::AssetStuff, *item,
                              qv::ledger::TransactionOnEdit::Keep);
  } else {
    qv::ledger::AssetItem added;
    added.Key = key;
    // The register keeps its figures as doubles: each is the very double of its figure.
    added.Units = figures.units.toDouble();
    added.Weight = figures.weight.toDouble();
    added.PurchasePrice = figures.marketValue.toDouble();
    added.MarketValue = figures.marketValue.toDouble();
    added.Same = inventory;
    added.Notes = kBlank;
    qv::ledger::SaveAssetItem(books, AssetTable::AssetStuff, added,
                              qv::ledger::TransactionOnEdit::Keep);
  }

  // An update changes neither the key nor the type of a line, so only a new one needs this. It
  // runs before the commit, so the line and its class and label are saved together.
  if (!lineExists) {
    ClassifyMarketLines(books);
    LabelMarketLines(books);
  }
  save.commit();
  return MarketUpdate::Saved;
}

bool DeleteMarketValue(qv::db::Database& books, const AssetKey& key) {
  if (key.Entity == kBlank || key.Account == kBlank) return false;
  qv::db::TransactionGuard remove(books);
  // Each call reports whether it deleted something, so the loop goes on until the key has no item
  // left, even if it had several.
  while (qv::ledger::DeleteAssetItem(books, AssetTable::AssetStuff, key)) {
  }
  books.execute(std::string("DELETE FROM MarketValueStuff") + kKeyCondition, keyValues(key));
  remove.commit();
  return true;
}

// Three names are left out here; an entity called "Assets" is listed.
QStringList MarketEntityList(qv::db::Database& books) {
  return column(books,
                "Select Entity from Entities where Entity <> 'Cash' and Entity <> 'Liabilities' "
                "and Entity <> 'Partnership' Order By Entity");
}

QStringList MarketAccountList(qv::db::Database& books, const QString& entity) {
  return column(books,
                "Select Account from Accounts where Entity = ? and Type = 'Asset' Order By Account",
                {v(entity)});
}

// The blank comes first so that an item can be entered without an enterprise.
QStringList MarketEnterpriseList(qv::db::Database& books, const QString& entity) {
  return QStringList{kBlank} +
         column(books, "Select Enterprise from Enterprises where Entity = ? Order By Enterprise",
                {v(entity)});
}

// The second entry is an offer to add a group, not a group name, so the caller must catch it
// before building a key from the choice.
QStringList MarketGroupList(qv::db::Database& books, const QString& entity,
                            const QString& account) {
  return QStringList{kBlank, QString::fromLatin1(AddNewGroupEntry)} +
         column(books,
                "Select [Group] from [Group] where Entity = ? and Account = ? Order By [Group]",
                {v(entity), v(account)});
}

QString MarketGroupName(const QString& typed) { return qv::ledger::cleanGroupName(typed); }

// Links are followed one step only. If a rule uses Cattle and adjusts Feed, a group added to
// Cattle is added to Feed too, but accounts linked only through Feed's other rules do not get it.
bool AddMarketGroup(qv::db::Database& books, const QString& entity, const QString& account,
                    const QString& group, const QString& units) {
  const QString unit =
      qv::ledger::cleanGroupUnit(units).isEmpty() ? kBlank : qv::ledger::cleanGroupUnit(units);
  qv::db::TransactionGuard save(books);
  if (qv::ledger::groupExists(books, entity, account, group)) return false;
  qv::ledger::insertGroup(books, {entity, account, group, unit});
  // The column name is joined into the SQL from this fixed list, while entity and account are
  // bound. A rule naming the account in two columns is met twice; the groupExists check below
  // makes the second time harmless.
  for (const char* col : {"AccountAdjusted", "AccountUsed", "AccountYes", "AccountNo"}) {
    auto rules = books.openRecordset(
        std::string("SELECT AccountUsed, AccountAdjusted, AccountYes, AccountNo FROM Adjustments "
                    "WHERE EntityUsed = ? AND ") +
            col + " = ? ORDER BY rowid",
        {v(entity), v(account)});
    for (; !rules->EOF(); rules->MoveNext()) {
      for (int i = 0; i < 4; ++i) {
        const QString linked = QString::fromStdString(rules->field(i).toString());
        // A rule's empty account column names no account to copy to.
        if (linked.trimmed().isEmpty()) continue;
        if (!qv::ledger::groupExists(books, entity, linked, group))
          qv::ledger::insertGroup(books, {entity, linked, group, unit});
      }
    }
  }
  save.commit();
  return true;
}

}  // namespace qv::books
