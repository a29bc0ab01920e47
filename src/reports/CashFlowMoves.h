#pragma once

#include <string>
#include <vector>

#include "platform/basic/Money.h"
#include "platform/db/Value.h"

namespace qv::db {
class Database;
}

namespace qv::reports {

class CashFlowWindow;

// The cash moves of a twelve-month window, summed by everything the cash-flow lines tell apart:
// the account key the cash came from or went to, the transaction type, the calendar month and
// the side of zero of each move (the side decides the line of a loan, an asset or net worth).
// The texts are kept as stored, letter for letter; the amounts are summed exactly, each move to
// the cent.
struct CashMoveSum {
  qv::db::Value entity, account, enterprise, group;
  std::string type;  // the header's type as stored, or "Charge It"
  int month = 0;     // calendar month 1 to 12
  bool below = false;
  bool charge = false;  // cash drawn on a credit line: the key is the header's
  qv::basic::Money amount;
};

// Every cash move of the window, read in one pass over the lines (and the headers' types once):
// the shown lines of a receipt, purchase, capital purchase or sale or payroll transaction, and
// of a journal entry with a line on the cash account, other than on the cash entity; and the
// cash-entity lines of a charge, on the charge's liability. Texts compare as the books' own
// statements compare them (case-blind, trailing blanks ignored).
std::vector<CashMoveSum> SumCashMoves(qv::db::Database& books, const CashFlowWindow& window);

// The cash before the window: every header and line on the cash account (entity "Cash",
// account "Cash", as the books compare them) dated before its first day, of any type and bank
// group, each figure and adjustment to the cent.
qv::basic::Money OpeningCash(qv::db::Database& books, const CashFlowWindow& window);

}  // namespace qv::reports
