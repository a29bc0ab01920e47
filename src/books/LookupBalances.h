#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/basic/Money.h"

namespace qv::db {
class Database;
class Value;
}  // namespace qv::db

// The figures of the asset and liability look-up window: the balance-sheet rows of
// Sum4DBorCRT (as the date window last built leaves them), per account key.
namespace qv::books {

enum class LookupKind { Asset, Liability };

struct LookupRow {
  QString Entity, Account, Enterprise, Group;
  // To the cent (LookupFigure); nothing where the sum is empty.
  std::optional<qv::basic::Money> Units, Weight, Balance;

  friend bool operator==(const LookupRow&, const LookupRow&) = default;
};

// A summed figure to the cent, half a cent away from zero on its decimal value (fifteen
// digits): a binary residue (0.28999999999999998 for 0.29, 10.004999999999999 for 10.005) does
// not decide the cent. Nothing for Null. The window shows every figure through this one reading.
std::optional<qv::basic::Money> LookupFigure(const qv::db::Value& sum);

// The entry that lists every entity, first in the window's list.
inline const QString AllEntities = QStringLiteral("All Entities");

// "All Entities", then every entity in name order.
QStringList LookupEntities(qv::db::Database& books);

// The rows of asset or liability accounts, for every entity (an empty entity or AllEntities)
// or for exactly that entity.
std::vector<LookupRow> LookupRows(qv::db::Database& books, LookupKind kind,
                                  const QString& entity = {});

// Both grids' rows, read in one pass over the books.
struct LookupBalanceSheet {
  std::vector<LookupRow> Assets, Liabilities;
};
LookupBalanceSheet LookupBalanceSheetRows(qv::db::Database& books, const QString& entity = {});

}  // namespace qv::books
