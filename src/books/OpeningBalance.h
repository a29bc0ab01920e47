#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "ledger/AssetRegister.h"
#include "platform/basic/Date.h"
#include "platform/basic/Money.h"

namespace qv::db {
class Database;
}

// The opening balance of one account key (entity, account, enterprise, group): one hidden
// transaction of type "Beginning" whose lines carry the balance, beside the values typed for
// the key (BegBalStuff, and for assets the asset register). A key has at most one Beginning
// transaction; posting it again rewrites it under its number with the values now entered.
namespace qv::books {

// What the user entered for a key, as numbers and texts.
struct OpeningEntry {
  qv::ledger::AssetKey Key;
  bool AssetMode = false;  // the account is an asset account (its details are kept as an item)
  qv::basic::FourPlaces Units;
  qv::basic::FourPlaces Weight;
  qv::basic::Money PurchasePrice;  // the purchase price of an asset, the balance of any other
  qv::basic::Money MarketValue;
  bool Same = false;              // the market value follows the purchase price
  qv::basic::Money Depreciation;  // accumulated at the opening; asset mode only
  QString Model = QStringLiteral(" ");
  QString Serial = QStringLiteral(" ");
  QString ModelYear = QStringLiteral(" ");
  qv::basic::Date PurchaseDate = qv::ledger::DefaultPurchaseDate();  // the transaction's date
  QString UnitOfMeasure = QStringLiteral(" ");
  QString Notes = QStringLiteral(" ");
};

// One line of the Beginning transaction.
struct OpeningLine {
  int Line = 0;
  QString Account;
  qv::basic::FourPlaces Units;
  qv::basic::FourPlaces Weight;
  qv::basic::Money Amount;
  QString AccountType;  // the account's normal side
  QString DBorCR;       // the side the line is posted on
  qv::basic::Money AmountAdjustment;
  qv::basic::FourPlaces UnitAdjustment;
  qv::basic::FourPlaces WeightAdjustment;

  friend bool operator==(const OpeningLine&, const OpeningLine&) = default;
};

// The normal sides ("DB" or "CR") of the accounts the lines go to.
struct OpeningSides {
  QString Account;           // the chosen account
  QString YearToDateIncome;  // "Year To Date Income" of the entity
  QString Depreciation;      // "Depreciation" of the entity; only read when there is one
};

inline const QString YearToDateIncomeAccount = QStringLiteral("Year To Date Income");
inline const QString DepreciationAccount = QStringLiteral("Depreciation");

// The lines: the balance on the chosen account on its normal side, the same amount on the
// other side of "Year To Date Income"; for an asset with accumulated depreciation, the
// depreciation taken off the asset and put on "Depreciation". Each adjustment is signed by the
// side the line is posted on against its account's own normal side, so the transaction
// balances whatever the accounts' sides are.
std::vector<OpeningLine> OpeningLines(const OpeningEntry& entry, const OpeningSides& sides);

// The accounts of an entity that may take an opening balance: its asset, liability and
// net-worth accounts (the chart's shown accounts, in name order).
QStringList OpeningAccounts(qv::db::Database& books, const QString& entity);

struct AccountOfKey {
  bool Asset = false;  // the type begins with "Asset"
  QString Indicator;   // its normal side
};
// The chart's row of an entity's account; nothing when the chart has none.
std::optional<AccountOfKey> FindOpeningAccount(qv::db::Database& books, const QString& entity,
                                               const QString& account);

// The shown enterprises of an entity and the groups of an entity and account (without
// "Undistributed Cash"), in name order.
QStringList OpeningEnterprises(qv::db::Database& books, const QString& entity);
QStringList OpeningGroups(qv::db::Database& books, const QString& entity, const QString& account);

// The values stored for the key (BegBalStuff); nothing when it has none.
std::optional<qv::ledger::AssetItem> LoadOpeningDetails(qv::db::Database& books,
                                                        const qv::ledger::AssetKey& key);

// The number of the key's Beginning transaction; nothing when it has none.
std::optional<long> FindOpeningTransaction(qv::db::Database& books,
                                           const qv::ledger::AssetKey& key);

// The counter new Beginning transactions are numbered from: the highest transaction number
// in the books (0 when there is none).
long ReadOpeningCounter(qv::db::Database& books);

enum class PostOutcome { Posted, UnknownAccount };

struct PostResult {
  PostOutcome Outcome = PostOutcome::Posted;
  long Transaction = 0;  // the Beginning transaction written
  bool Added = false;    // a new transaction (false: the key's transaction rewritten)
  QString Message;       // why it was refused
  std::vector<OpeningLine> Lines;
};

// The Update's save: the Beginning transaction (header and lines), the asset register's row
// of an asset and the key's BegBalStuff row, in one database transaction. A new transaction
// takes the next number above both the counter and every number stored, and the counter
// follows it. Refused, writing nothing, when an account a line goes to is not in the entity's
// chart. A database failure leaves the books and the counter as they were (DbError).
PostResult PostOpeningBalance(qv::db::Database& books, const OpeningEntry& entry, long& counter);

struct DeleteResult {
  std::optional<long> Transaction;  // the Beginning transaction deleted
  bool AssetRow = false;            // an asset register row deleted
  bool BalanceRow = false;          // a BegBalStuff row deleted
  bool deletedAnything() const { return Transaction || AssetRow || BalanceRow; }
};

// Deletes the key's Beginning transaction with its lines, its asset register row and its
// BegBalStuff row, whichever of them exist, in one database transaction. The asset register
// row goes only with an opening balance of the key: a key with none keeps the row a capital
// purchase or the market-value screen made.
DeleteResult DeleteOpeningBalance(qv::db::Database& books, const qv::ledger::AssetKey& key);

}  // namespace qv::books
