#pragma once

#include <QString>

#include "platform/basic/Money.h"

namespace qv::reports {

// The cash-flow line a cash move is reported on, the one classification of cash moves that
// the cash-flow reports and the budget's actuals share.
//
// Codes are even; inflows ("A") are 2 to 12, outflows ("B") 14 to 24; 0 when no test matches
// (reported with the inflows). 1, 13, 25 and 26 are the cash-balance and total rows.
class CashFlowClassification {
 public:
  enum Code {
    Unclassified = 0,
    CashAtBeginning = 1,
    Income = 2,
    MoneyBorrowed = 4,
    CapitalSales = 6,
    CapitalGains = 8,
    OtherAssetsSold = 10,
    NetWorthSharesSold = 12,
    TotalInflows = 13,
    Expense = 14,
    LoansRepaid = 16,
    CapitalPurchases = 18,
    CapitalLoss = 20,
    OtherAssetsPurchased = 22,
    NetWorthSharesPurchased = 24,
    TotalOutflows = 25,
    CashAtEnd = 26,
  };

  // What is known of one cash move: the key of the account the cash came from or went to,
  // that account's type ("Income", "Expense", "Asset", "Liability", "NetWorth"; padded or not)
  // and normal side ("DB" or "CR"), and the move's signed effect on that account (positive on
  // its normal side).
  struct Move {
    QString entity;
    QString account;
    QString accountType;
    QString indicator;
    qv::basic::Money amount;
  };

  struct Result {
    int typeCode = Unclassified;
    QString typeCodeName;  // empty for Unclassified
    QString topBottom;     // "A" or "B"
    // The amount as the report shows it on its line: the sold, repaid and paid-in lines and
    // the net-worth withdrawals carry the cash moved as a positive figure; every other line
    // keeps the move's sign (a refund on an income account stays negative under "Income").
    qv::basic::Money reportedAmount;
  };

  // The tests in their order, the last match winning: type "I" Income; type "E" Expense;
  // entity "Liabilities" Money Borrowed or, below zero, Loans Repaid; names beginning "Cap
  // Sales", "Cap Pur", "Capital Gain", "Capital Loss" (exact letter case); type "A" and type
  // "N" by the side the move posted on: credited (cash in) Other Assets Sold / NetWorth Shares
  // Sold, debited (cash out) Other Assets Purchased / NetWorth Shares Purchased.
  static Result classify(const Move& move);

  // The code alone, as classify() gives it.
  static int typeCode(const Move& move) { return classify(move).typeCode; }
  // "Income", "Money Borrowed", ...; empty for 0 and codes without a name.
  static QString typeCodeName(int code);
  // "B" for codes above 13, "A" otherwise.
  static QString topBottom(int code);
};

}  // namespace qv::reports
