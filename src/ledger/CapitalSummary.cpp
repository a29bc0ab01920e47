/*
 * Works out the cash, loan, gain and tax basis figures of a capital purchase or sale from the
 * entered page lines. One pass first completes the lines in place from the adjustment rules and
 * the holdings in the books; the totals are then read back from those completed texts, so the pass
 * and the compacting have to come before them. A purchase spreads its tax basis over the bought
 * assets, while a sale takes its basis from what the books hold. Column10 carries the result on: a
 * basis on the asset lines, a sign factor on the income and expense lines. Sums run in exact
 * fixed-point figures, not doubles.
 */
#include "ledger/CapitalSummary.h"

#include "shell/TypedAmount.h"

#include "ledger/CompanionPostings.h"
#include "ledger/LedgerText.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shell/Module1.h"

namespace qv::ledger {

using qv::basic::FourPlaces;
using qv::basic::Money;
using qv::db::Value;
namespace c = capital;

QString CapitalAmountText(double value) {
  return QString::fromStdString(qv::basic::Format(value, "#0.00"));
}

QString CapitalAmountText(Money value) {
  return QString::fromStdString(qv::basic::Format(value, "#0.00"));
}

// Units and weights are reckoned to four places but written with two, so 1.2345 goes into the page
// as 1.23 and a later reading starts from 1.23.
QString CapitalAmountText(FourPlaces value) {
  return QString::fromStdString(qv::basic::Format(value, "#0.00"));
}

double CapitalValue(const QString& text) { return qv::shell::typedAmount(text); }

namespace {

// A page text's figure: as the typed-amount rule reads it, else by its leading number.
template <int Places, typename Reading>
qv::basic::Fixed<Places> capitalFigure(const QString& text, const Reading& reading) {
  if (reading) return *reading.figure;
  // Text that is no amount still yields its leading number: "12abc" counts 12 and "abc" counts 0.
  // The screen can thus show totals while such text stands; the posting refuses it by its own
  // check.
  if (reading.refused == qv::shell::AmountRefusal::NotAnAmount)
    return qv::basic::Fixed<Places>::fromDouble(qv::basic::Val(text.toStdString()))
        .value_or(qv::basic::Fixed<Places>());
  // A reading refused for another reason, such as a figure too large to hold, counts zero instead
  // of a wrapped or cut-off number.
  return qv::basic::Fixed<Places>();
}

}  // namespace

Money CapitalCents(const QString& text) {
  return capitalFigure<2>(text, qv::shell::ReadTypedAmount(text));
}

FourPlaces CapitalFourPlaces(const QString& text) {
  return capitalFigure<4>(text, qv::shell::ReadTypedRate(text));
}

namespace {

// An unfilled page text is one space, not an empty string, and the tests against it are exact.
const QString Blank = QStringLiteral(" ");

// a / b rounded down to a whole number (b above 0).
__int128 floorDivide(__int128 a, __int128 b) {
  // C++ division cuts toward zero, so a negative quotient with a remainder needs one step down: -7
  // / 2 gives -3 with remainder -1, and becomes -4.
  __int128 q = a / b;
  if (a % b != 0 && a < 0) --q;
  return q;
}

// The asset account of the first rule of the entity and account; nothing when there is none.
std::optional<QString> assetAccount(qv::db::Database& books, const QString& entity,
                                    const QString& account) {
  auto rs = books.openRecordset(
      "Select Top 1 AccountAdjusted from Adjustments where EntityUsed = ? and AccountUsed = ?",
      {Value(entity.toStdString()), Value(account.toStdString())});
  if (rs->EOF()) return std::nullopt;
  const Value v = rs->field("AccountAdjusted");
  // A rule whose account is null is treated like no rule, so the caller reports the line instead
  // of looking up holdings under an empty account.
  if (v.isNull()) return std::nullopt;
  return QString::fromStdString(v.toString());
}

// What the line's key holds on its enterprise in the window, as the companion posting of the
// line takes it.
AccountHoldings holding(qv::db::Database& books, const CapitalLine& line, const QString& asset,
                        const HoldingWindow& window) {
  return AccountTotals(books).holdings(line[c::Entity], asset, line[c::Enterprise], line[c::Group],
                                       window);
}

QString enterpriseName(const QString& enterprise) {
  return enterprise.trimmed().isEmpty()
             ? QStringLiteral("no enterprise")
             : QStringLiteral("enterprise \"") + enterprise + QStringLiteral("\"");
}

// A line traded or sold on an enterprise that holds none of the asset, while others do: the
// posting would take it off where it is not and leave it where it is. Nothing when the line's
// enterprise holds some of it, or no enterprise does.
std::optional<QString> heldElsewhere(qv::db::Database& books, const CapitalLine& line,
                                     const QString& asset, const HoldingWindow& window) {
  QStringList where;
  for (const auto& [enterprise, held] :
       AccountTotals(books).byEnterprise(line[c::Entity], asset, line[c::Group], window)) {
    // An enterprise is passed over when units, amount and weight are all zero; an item kept
    // without units but with an amount still counts as held.
    if (held.UnitsLeft.isZero() && held.AmountLeft.isZero() && held.WeightLeft.isZero()) continue;
    // Case and outer spaces do not matter here. A match ends the search with no message, even when
    // other enterprises have already been gathered.
    if (enterprise.trimmed().compare(line[c::Enterprise].trimmed(), Qt::CaseInsensitive) == 0)
      return std::nullopt;
    where << enterpriseName(enterprise);
  }
  if (where.isEmpty()) return std::nullopt;
  return QStringLiteral("\"") + line[c::Group].trimmed() + QStringLiteral("\" of \"") + asset +
         QStringLiteral("\" is held on ") + where.join(QStringLiteral(" and ")) +
         QStringLiteral(", not on ") + enterpriseName(line[c::Enterprise]) +
         QStringLiteral(": enter the line on the enterprise where it is held.");
}

void resetForSummary(CapitalPages& pages, int page, int row) {
  CapitalLine& l = pages.line(page, row);
  // The whole line is replaced, so an amount typed on a line without an entity or account is
  // dropped too and cannot enter the totals.
  l = ResetCapitalLine();
  l[c::Column10] = QStringLiteral("0.00");
}

QString problemNoRule(const QString& entity, const QString& account) {
  return QStringLiteral("The account \"") + account + QStringLiteral("\" of \"") + entity +
         QStringLiteral("\" has no adjustment rule, so the asset it buys or sells is not known.");
}

}  // namespace

CapitalSummary ComputeCapitalSummary(qv::db::Database& books, CapitalPages& pages,
                                     const CapitalSummaryInput& input) {
  CapitalSummary s;
  const bool purchase = input.Kind == CapitalKind::Purchase;
  const bool sale = input.Kind == CapitalKind::Sale;

  HoldingWindow window;
  window.AsOf = input.Date;
  window.LeftOut = input.EditedTransaction;

  // Page pass.
  for (int page = 0; page < c::PageCount; ++page) {
    for (int row = 1; row <= c::RowCount; ++row) {
      CapitalLine& l = pages.line(page, row);
      if (l[c::Entity] == Blank || l[c::Account] == Blank) {
        resetForSummary(pages, page, row);
        continue;
      }
      if (page != c::AssetsPurchased && page != c::AssetsTraded && page != c::AssetsSold) continue;
      const auto adjusted = assetAccount(books, l[c::Entity], l[c::Account]);
      // No rule: no asset account, rather than one left over from another line.
      l[c::Column11] = adjusted ? *adjusted : Blank;
      // A missing rule or a holding on another enterprise is a problem only on the asset pages of
      // the chosen kind. Traded and sold lines outside it are still completed, but do not hold up
      // the Update.
      const bool counts = (page == c::AssetsPurchased && purchase) ||
                          (page == c::AssetsTraded && purchase) || (page == c::AssetsSold && sale);
      if (!adjusted && counts) s.Problems << problemNoRule(l[c::Entity], l[c::Account]);
      // A bought line needs just its asset account here; its basis is not known until the tax
      // basis has been worked out and spread.
      if (page == c::AssetsPurchased) continue;
      AccountHoldings held;
      if (adjusted) {
        held = holding(books, l, *adjusted, window);
        if (counts)
          if (auto elsewhere = heldElsewhere(books, l, *adjusted, window)) s.Problems << *elsewhere;
      }
      // An item held without units gets "0.00" written back below, since its share of zero units
      // is zero. Reading that as one whole item again makes a repeated summary come to the same
      // amount.
      if (l[c::Units] == QLatin1String("0.00")) l[c::Units] = QStringLiteral("1.00");
      FourPlaces taken = CapitalFourPlaces(l[c::Units]);
      // An item kept without units (an opening balance's default) is one whole item: trading
      // or selling it takes all of it, and no units off the account.
      const FourPlaces unitsOnHand =
          held.UnitsLeft.isZero() ? FourPlaces::whole(1) : held.UnitsLeft;
      // No more can be taken than is on hand: 12 units asked of 10 become 10, and the line takes
      // the full amount and weight.
      if (taken > unitsOnHand) taken = unitsOnHand;
      // The share taken of what is on hand, each figure rounded once.
      auto share = [&](auto figure) {
        // With 10 units, 1000.00 and weight 500 on hand, taking 4 gives 400.00, 4.00 units and
        // weight 200.00. Both unit counts are raw four-place figures, so their scale cancels out.
        return qv::basic::mulDiv<decltype(figure)::places>(figure, taken.units(),
                                                           unitsOnHand.units());
      };
      const Money amount = share(held.AmountLeft);
      l[c::Units] = CapitalAmountText(share(held.UnitsLeft));
      l[c::Weight] = CapitalAmountText(share(held.WeightLeft));
      // A traded line has its amount replaced by the book amount taken. A sold line keeps its
      // amount, the sale price, and gets the book amount as its basis in Column10; for the raised
      // breeding livestock account that basis is zero, so the whole price counts as gain.
      if (page == c::AssetsTraded) {
        l[c::Amount] = CapitalAmountText(amount);
      } else {
        l[c::Column10] = l[c::Account] == QLatin1String("Cap Sale Raised Breeding Lvstk")
                             ? QStringLiteral("0.00")
                             : CapitalAmountText(amount);
      }
    }
  }
  // Has to follow the pass, which resets the incomplete lines, and precede the sums and basis
  // texts below, which go by row number.
  pages.compact();

  // Cash.
  s.CashPaid = input.CashPaid;
  s.CashReceived = input.CashReceived;
  const Money paid = CapitalCents(input.CashPaid);
  const Money received = CapitalCents(input.CashReceived);
  // NetCash holds the size of the difference and the caption its direction. Equal amounts come out
  // as "Net Received" with 0.00.
  if (paid > received) {
    s.NetCaption = QStringLiteral("Net Paid");
    s.NetCash = paid - received;
  } else {
    s.NetCaption = QStringLiteral("Net Received");
    s.NetCash = received - paid;
  }

  // Loans.
  for (int row = 1; row <= c::RowCount; ++row) {
    s.Borrowed += CapitalCents(pages.at(c::LoansUsed, row, c::Amount));
    s.Refinanced += CapitalCents(pages.at(c::RefinancedLoans, row, c::Amount));
  }
  s.NetLoan = s.Borrowed - s.Refinanced;

  // Income and expense items.
  for (int row = 1; row <= c::RowCount; ++row) {
    CapitalLine& l = pages.line(c::IncomeExpenseItems, row);
    // The factor depends on both the side and the kind: a DB line gets -1.00 in a purchase and
    // 1.00 in a sale, a CR line the reverse. A line of neither type enters no total and keeps its
    // Column10.
    if (l[c::AccountType] == QLatin1String("DB")) {
      s.DebitTotal += CapitalCents(l[c::Amount]);
      l[c::Column10] = purchase ? QStringLiteral("-1.00") : QStringLiteral("1.00");
    } else if (l[c::AccountType] == QLatin1String("CR")) {
      s.CreditTotal += CapitalCents(l[c::Amount]);
      l[c::Column10] = sale ? QStringLiteral("-1.00") : QStringLiteral("1.00");
    }
  }
  if (purchase) {
    // The same items work in opposite directions by kind: credits of 30.00 and debits of 50.00
    // change a purchase by -20.00 and a sale by 20.00.
    s.NetChange = s.CreditTotal - s.DebitTotal;
    s.IncomeCaption = QStringLiteral("Income");
    s.ExpenseCaption = QStringLiteral("- Expense");
  } else if (sale) {
    s.NetChange = s.DebitTotal - s.CreditTotal;
    s.IncomeCaption = QStringLiteral("Expense");
    s.ExpenseCaption = QStringLiteral("- Income");
  } else {
    s.NetChange = input.PreviousNetChange;
  }

  // Assets sold and traded.
  for (int row = 1; row <= c::RowCount; ++row) {
    s.Sold += CapitalCents(pages.at(c::AssetsSold, row, c::Amount));
    // Reads the basis that the page pass put into Column10, which is why the gain cannot be worked
    // out earlier.
    s.BasisOfSold += CapitalCents(pages.at(c::AssetsSold, row, c::Column10));
    s.Traded += CapitalCents(pages.at(c::AssetsTraded, row, c::Amount));
  }
  s.Gain = s.Sold - s.BasisOfSold;
  if (purchase) s.GainCaption = QStringLiteral("+ Gain");
  if (sale)
    s.GainCaption = s.Gain.sign() >= 0 ? QStringLiteral("- Gain") : QStringLiteral("+ Loss");
  s.ShowTraded = purchase;

  // A sale for 1000.00 cash of an asset with basis 600.00 has a gain of 400.00, so this gives
  // 1000.00 - 400.00 = 600.00. That equals the basis total, and ToBalance comes to zero.
  s.TaxBasis = s.NetLoan + s.NetCash - s.Gain + s.Traded + s.NetChange;
  s.TaxBasisCaption = sale ? QStringLiteral("Calculated Basis") : QStringLiteral("Tax Basis");
  s.AssetsCaption = sale ? QStringLiteral("Assets Sold") : QStringLiteral("Assets Purchased");

  // Asset lines and their basis.
  s.Basis = input.PreviousBasis;
  for (QString& b : s.Basis)
    if (b.isEmpty()) b = QStringLiteral("0.00");
  if (purchase || sale) {
    s.AssetLinesShown = true;
    const int page = purchase ? c::AssetsPurchased : c::AssetsSold;
    for (int row = 1; row <= c::RowCount; ++row) {
      s.AssetGroups[static_cast<size_t>(row)] = pages.at(page, row, c::Group);
      // These texts must be filled before the spreading below, which takes the market values from
      // here and not from the pages.
      s.MarketValues[static_cast<size_t>(row)] = pages.at(page, row, c::Amount);
      s.MarketValueTotal += CapitalCents(pages.at(page, row, c::Amount));
    }
  }
  if (purchase) {
    bool anyAsset = false;
    for (int row = 1; row <= c::RowCount; ++row) {
      s.BasisEnabled[static_cast<size_t>(row)] = s.AssetGroups[static_cast<size_t>(row)] != Blank;
      anyAsset = anyAsset || pages.posted(c::AssetsPurchased, row);
    }
    // The spreading stands first in the condition so that it runs whether or not an asset line is
    // posted; its failure is a problem only when one is.
    if (!DistributeCapitalBasis(pages, s.TaxBasis, s.MarketValues, s.Basis) && anyAsset)
      s.Problems << QStringLiteral(
                        "No asset purchased has a market value above 0.00, so the tax basis "
                        "of ") +
                        CapitalAmountText(s.TaxBasis) +
                        QStringLiteral(" cannot be spread over the assets.");
  } else if (sale) {
    for (int row = 1; row <= c::RowCount; ++row) {
      // The basis of a sold asset comes from the books, so its box is filled from the completed
      // line and locked.
      s.Basis[static_cast<size_t>(row)] = pages.at(c::AssetsSold, row, c::Column10);
      s.BasisEnabled[static_cast<size_t>(row)] = false;
    }
  }
  s.BasisTotal = Money();
  for (int row = 1; row <= c::RowCount; ++row)
    s.BasisTotal += CapitalCents(s.Basis[static_cast<size_t>(row)]);
  s.ToBalance = s.BasisTotal - s.TaxBasis;
  return s;
}

bool DistributeCapitalBasis(CapitalPages& pages, Money taxBasis,
                            const CapitalSummaryLines& marketValues, CapitalSummaryLines& basis) {
  Money total;
  int last = 0;
  for (int row = 1; row <= c::RowCount; ++row) {
    const Money v = CapitalCents(marketValues[static_cast<size_t>(row)]);
    total += v;
    // The remainder goes to the last line with a value above zero, so trailing lines without a
    // value do not receive it.
    if (v.sign() > 0) last = row;
  }
  // No market value to spread by: the shares are left as they stand and the caller says so.
  if (total.isZero() || last == 0) return false;
  // Whole dollars of the exact share, rounded down; the last line takes what is left.
  const __int128 whole = static_cast<__int128>(total.units()) * 100;
  // The divisor has to be positive for floorDivide; when the values total below zero, both sides
  // change sign and the quotient stays the same.
  const int sign = whole < 0 ? -1 : 1;
  Money given;
  for (int row = 1; row < last; ++row) {
    const Money v = CapitalCents(marketValues[static_cast<size_t>(row)]);
    // A tax basis of 1000.50 over values 100, 200 and 300 gives exact shares of 166.75 and 333.50,
    // kept as 166 and 333; the last line takes 501.50.
    const __int128 dollars =
        floorDivide(static_cast<__int128>(v.units()) * taxBasis.units() * sign, whole * sign);
    const Money share = Money::whole(static_cast<std::int64_t>(dollars));
    const QString text = CapitalAmountText(share);
    basis[static_cast<size_t>(row)] = text;
    pages.at(c::AssetsPurchased, row, c::Column10) = text;
    given += share;
  }
  // Taking the rest by subtraction makes the shares given here add up to the tax basis to the
  // cent, whatever the rounding dropped.
  const QString rest = CapitalAmountText(taxBasis - given);
  basis[static_cast<size_t>(last)] = rest;
  pages.at(c::AssetsPurchased, last, c::Column10) = rest;
  return true;
}

Money ApplyBasisShares(CapitalPages& pages, CapitalSummaryLines& basis) {
  Money total;
  for (int row = 1; row <= c::RowCount; ++row) {
    // Held by reference, so the tidied text also goes back to the caller: "1,200.5" becomes
    // "1200.50" and an empty box "0.00". Text such as "12abc" stays as typed, though it adds 12 to
    // the total.
    QString& text = basis[static_cast<size_t>(row)];
    // A figure too large to hold stays as typed, for the posting to name.
    if ((qv::shell::WrittenAsFigure(text) || text.trimmed().isEmpty()) &&
        qv::shell::ReadTypedAmount(text).refused != qv::shell::AmountRefusal::TooLarge)
      text = CapitalAmountText(CapitalCents(text));
    pages.at(c::AssetsPurchased, row, c::Column10) = text;
    total += CapitalCents(text);
  }
  return total;
}

}  // namespace qv::ledger
