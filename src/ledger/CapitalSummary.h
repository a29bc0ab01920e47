#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "ledger/CapitalPages.h"
#include "platform/basic/Date.h"
#include "platform/basic/Money.h"

namespace qv::db {
class Database;
}

// The tax side of a capital purchase or sale: how it was paid, the basis of what was traded or
// sold, the gain or loss, and the tax basis of what was bought spread over the bought assets
// by their market values. The computation completes the pages the posting then takes.
namespace qv::ledger {

// Texts of lines 1..10 (element 0 unused).
using CapitalSummaryLines = std::array<QString, capital::RowCount + 1>;

struct CapitalSummaryInput {
  CapitalKind Kind = CapitalKind::None;
  QString CashPaid = QStringLiteral("0.00");      // Text7
  QString CashReceived = QStringLiteral("0.00");  // Text12
  // The transaction being edited: its own ledger lines do not count as assets on hand.
  std::optional<long> EditedTransaction;
  // The transaction's date: assets traded or sold are taken as they stood at the end of that
  // day (nothing: as the books stand).
  std::optional<qv::basic::Date> Date;
  qv::basic::Money PreviousNetChange;  // kept while neither purchase nor sale is chosen
  CapitalSummaryLines PreviousBasis;   // the basis boxes as they stand
};

struct CapitalSummary {
  QString CashPaid, CashReceived;  // copied unchanged
  QString NetCaption;              // "Net Paid" or "Net Received"
  qv::basic::Money NetCash;
  qv::basic::Money Borrowed, Refinanced, NetLoan;
  qv::basic::Money Sold, BasisOfSold, Gain;
  QString GainCaption;  // "+ Gain", "- Gain" or "+ Loss"
  qv::basic::Money DebitTotal, CreditTotal, NetChange;
  QString IncomeCaption, ExpenseCaption;  // "Income"/"- Expense" or "Expense"/"- Income"
  qv::basic::Money Traded;
  bool ShowTraded = false;
  qv::basic::Money TaxBasis;
  QString TaxBasisCaption;  // "Tax Basis" or "Calculated Basis"
  QString AssetsCaption;    // "Assets Purchased" or "Assets Sold"
  // The asset lines: shown only when a purchase or sale is chosen.
  bool AssetLinesShown = false;
  CapitalSummaryLines AssetGroups, MarketValues, Basis;
  std::array<bool, capital::RowCount + 1> BasisEnabled{};
  qv::basic::Money MarketValueTotal;
  qv::basic::Money BasisTotal;
  qv::basic::Money ToBalance;  // basis total less the tax basis
  // What kept the summary from being whole (a line without its asset account, a basis with no
  // market value to spread it by); the Update refuses while any is there.
  QStringList Problems;
};

// Completes the pages (empty lines reset, pages compacted, asset accounts, units taken and
// the basis of traded and sold assets, the sign factors of the income and expense items) and
// works out the summary.
CapitalSummary ComputeCapitalSummary(qv::db::Database& books, CapitalPages& pages,
                                     const CapitalSummaryInput& input);

// Spreads the tax basis over the bought assets by their market values, whole amounts but the
// last, which takes the rest with the cents; the shares go into the basis texts and into
// Column10 of page 0. False (nothing changed) when no market value is above 0.
bool DistributeCapitalBasis(CapitalPages& pages, qv::basic::Money taxBasis,
                            const CapitalSummaryLines& marketValues, CapitalSummaryLines& basis);

// The basis boxes as typed: each shown "#0.00" and kept as Column10 of its page-0 line; their
// total.
qv::basic::Money ApplyBasisShares(CapitalPages& pages, CapitalSummaryLines& basis);

// A number of the pages as "#0.00".
QString CapitalAmountText(double value);
QString CapitalAmountText(qv::basic::Money value);
QString CapitalAmountText(qv::basic::FourPlaces value);
// The number of a page text: a whole number as typed (thousands commas and a dollar sign
// allowed), else the leading number.
double CapitalValue(const QString& text);
// The same number as an exact figure: an amount to the cent, units, weights and the sign
// factors to four places, each rounded half away from zero. A figure too large to hold counts
// 0 here; the posting refuses it, naming it.
qv::basic::Money CapitalCents(const QString& text);
qv::basic::FourPlaces CapitalFourPlaces(const QString& text);

// The largest amount the pages take: beyond it a double no longer holds the cents.
inline constexpr double CapitalAmountLimit = 1e13;

}  // namespace qv::ledger
