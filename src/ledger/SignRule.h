#pragma once

#include <QString>

#include "ledger/TabPresentation.h"
#include "platform/basic/Money.h"

// The one rule by which every header and line carries a signed effect on its account: the
// value as entered when the row posts on the account's normal side, its negation otherwise.
namespace qv::ledger {

inline const QString SideDB = QStringLiteral("DB");
inline const QString SideCR = QStringLiteral("CR");

// "CR" for "DB" and "DB" for anything else, as the writer flips a side.
QString OtherSide(const QString& side);

// The side the lines of a tab post on (LineSide): Receipts "CR", Purchases "DB", Credit On
// Account "CR", Charge It "DB", Inventory Adjustments, Depreciation and Barter "DB"; an empty
// text on the tabs that post no lines here.
QString LineSideForTab(Tab tab);

// The side one line posts on: LineSide, except on Inventory Adjustments where a line of entity
// "Liabilities" (exact) posts "CR" and any other "DB".
QString LineSideForLine(Tab tab, const QString& lineSide, const QString& entity);

// +value when side equals normalSide, -value when not; 0 for 0.
template <int Places>
qv::basic::Fixed<Places> SignedEffect(qv::basic::Fixed<Places> value, const QString& side,
                                      const QString& normalSide) {
  return side == normalSide ? value : -value;
}

// The side stored with a row: its posting side, or the other side when the amount is negative.
QString StoredSide(const QString& side, qv::basic::Money amount);

// The three header values the save fills from the tab and the header amount.
struct HeaderSide {
  QString Indicator;  // normal side of the header account class
  QString DRorCR;     // posting side of the header
  qv::basic::Money Adjustment;
};

// SetHeaderSide: on tabs 0 to 3 fills the three values from the amount (read by the
// text-to-number rule, to the cent) and returns true; on any other tab leaves them and returns
// false.
bool SetHeaderSide(Tab tab, const QString& amountText, HeaderSide& header);

// The Type a new transaction of the tab is stored with ("Receipts", "Purchases", "Credit On
// Account", "Charge It", "Inv", "Depreciation", "Barter"); "CapitalS"/"CapitalP" on tabs 0/1 in
// capital mode, "Payroll" on tabs 1 and 3 in payroll mode (which wins). Empty on other tabs.
QString TransactionTypeForTab(Tab tab, bool capitalMode, bool payrollMode);

}  // namespace qv::ledger
