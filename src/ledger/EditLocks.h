#pragma once

#include <QString>

#include "ledger/TabPresentation.h"

namespace qv::db {
class Database;
}

// What an Edit of a deposited or reconciled transaction may not change, and what the user is
// told about it.
namespace qv::ledger {

// The two flags the Edit step sets, and the deposit that names the transaction.
struct EditFlags {
  bool EditDeposited = false;   // some DepositSecondary row has TransactionChanged = the number
  bool EditReconciled = false;  // on the Purchases tab only: the header row is reconciled
  long DepositTransaction = 0;  // Transaction of the first such DepositSecondary row
};

// The flags for an Edit of the transaction on the tab.
EditFlags ReadEditFlags(qv::db::Database& books, long transaction, Tab tab);

// What ShowEditLocks leaves for the screen: inputs to disable and the one message to show
// (empty: none). The screen disables the inputs first, then shows the message (OK, no title).
struct EditLocks {
  bool lockAmount = false;  // TextpAmount
  bool lockGroup = false;   // ComboGroup
  QString message;
};

// ShowEditLocks: on Receipts a deposited receipt locks its amount; on Purchases a deposited check
// and a reconciled one are told, the reconciled one locking its bank group; on Charge It a
// deposited charge is told; nothing on the other tabs.
EditLocks ShowEditLocks(qv::db::Database& books, Tab tab, const EditFlags& flags, long transaction);

// A date field as the short date of the system ("m/d/yyyy"); an empty text for Null.
QString ShortDateText(const QString& storedDate);

}  // namespace qv::ledger
