#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qv::db {
class Database;
}

// The figures of the asset and liability look-up window: the balance-sheet rows of
// Sum4DBorCRT (as the date window last built leaves them), per account key.
namespace qv::books {

enum class LookupKind { Asset, Liability };

struct LookupRow {
  QString Entity, Account, Enterprise, Group;
  // Rounded to the cent; nothing where the sum is empty.
  std::optional<double> Units, Weight, Balance;

  friend bool operator==(const LookupRow&, const LookupRow&) = default;
};

// To the cent, half a cent away from zero, for the value as it was entered: a binary residue
// below a millionth (0.28999999999999998 for 0.29, 10.004999999999999 for 10.005) does not
// decide the cent. The window shows every figure through this one rounding.
double RoundLookup(double value);

// The entry that lists every entity, first in the window's list.
inline const QString AllEntities = QStringLiteral("All Entities");

// "All Entities", then every entity in name order.
QStringList LookupEntities(qv::db::Database& books);

// The rows of asset or liability accounts, for every entity (an empty entity or AllEntities)
// or for exactly that entity.
std::vector<LookupRow> LookupRows(qv::db::Database& books, LookupKind kind,
                                  const QString& entity = {});

}  // namespace qv::books
