#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "ledger/CapitalPages.h"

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
  double PreviousNetChange = 0;       // kept while neither purchase nor sale is chosen
  CapitalSummaryLines PreviousBasis;  // the basis boxes as they stand
};

struct CapitalSummary {
  QString CashPaid, CashReceived;  // copied unchanged
  QString NetCaption;              // "Net Paid" or "Net Received"
  double NetCash = 0;
  double Borrowed = 0, Refinanced = 0, NetLoan = 0;
  double Sold = 0, BasisOfSold = 0, Gain = 0;
  QString GainCaption;  // "+ Gain", "- Gain" or "+ Loss"
  double DebitTotal = 0, CreditTotal = 0, NetChange = 0;
  QString IncomeCaption, ExpenseCaption;  // "Income"/"- Expense" or "Expense"/"- Income"
  double Traded = 0;
  bool ShowTraded = false;
  double TaxBasis = 0;
  QString TaxBasisCaption;  // "Tax Basis" or "Calculated Basis"
  QString AssetsCaption;    // "Assets Purchased" or "Assets Sold"
  // The asset lines: shown only when a purchase or sale is chosen.
  bool AssetLinesShown = false;
  CapitalSummaryLines AssetGroups, MarketValues, Basis;
  std::array<bool, capital::RowCount + 1> BasisEnabled{};
  double MarketValueTotal = 0;
  double BasisTotal = 0;
  double ToBalance = 0;  // basis total less the tax basis, to the cent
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
bool DistributeCapitalBasis(CapitalPages& pages, double taxBasis,
                            const CapitalSummaryLines& marketValues, CapitalSummaryLines& basis);

// The basis boxes as typed: each shown "#0.00" and kept as Column10 of its page-0 line; their
// total.
double ApplyBasisShares(CapitalPages& pages, CapitalSummaryLines& basis);

// A number of the pages as "#0.00".
QString CapitalAmountText(double value);
// The number of a page text: a whole number as typed (thousands commas and a dollar sign
// allowed), else the leading number.
double CapitalValue(const QString& text);

// The largest amount the pages take: beyond it a double no longer holds the cents.
inline constexpr double CapitalAmountLimit = 1e13;

}  // namespace qv::ledger
