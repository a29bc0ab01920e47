#include "ledger/CapitalSummary.h"

#include "shell/TypedAmount.h"

#include <cmath>

#include "ledger/LedgerText.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shell/Module1.h"

namespace qv::ledger {

using qv::db::Value;
namespace c = capital;

QString CapitalAmountText(double value) {
  return QString::fromStdString(qv::basic::Format(value, "#0.00"));
}

double CapitalValue(const QString& text) { return qv::shell::typedAmount(text); }

namespace {

const QString Blank = QStringLiteral(" ");

double cents(double value) { return qv::shell::RoundCents(CapitalAmountText(value)); }

// The asset account of the first rule of the entity and account; nothing when there is none.
std::optional<QString> assetAccount(qv::db::Database& books, const QString& entity,
                                    const QString& account) {
  auto rs = books.openRecordset(
      "Select Top 1 AccountAdjusted from Adjustments where EntityUsed = ? and AccountUsed = ?",
      {Value(entity.toStdString()), Value(account.toStdString())});
  if (rs->EOF()) return std::nullopt;
  const Value v = rs->field("AccountAdjusted");
  if (v.isNull()) return std::nullopt;
  return QString::fromStdString(v.toString());
}

struct Holding {
  double amount = 0, units = 0, weight = 0;
};

Holding holding(qv::db::Database& books, const QString& entity, const QString& account,
                const QString& group, const std::optional<long>& edited) {
  std::string sql =
      "Select Sum(AmountAdjustment) as A, Sum(UnitAdjustment) as U, Sum(WeightAdjustment) as W "
      "from Records where Entity = ? and Account = ? and [Group] = ?";
  std::vector<Value> params = {Value(entity.toStdString()), Value(account.toStdString()),
                               Value(group.toStdString())};
  if (edited) {
    sql += " and [Transaction] <> ?";
    params.emplace_back(*edited);
  }
  auto rs = books.openRecordset(sql, params);
  Holding h;
  if (!rs->EOF()) {
    h.amount = rs->field("A").toDouble();
    h.units = rs->field("U").toDouble();
    h.weight = rs->field("W").toDouble();
  }
  return h;
}

void resetForSummary(CapitalPages& pages, int page, int row) {
  CapitalLine& l = pages.line(page, row);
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
      const bool counts = (page == c::AssetsPurchased && purchase) ||
                          (page == c::AssetsTraded && purchase) || (page == c::AssetsSold && sale);
      if (!adjusted && counts) s.Problems << problemNoRule(l[c::Entity], l[c::Account]);
      if (page == c::AssetsPurchased) continue;
      Holding onHand;
      if (adjusted)
        onHand = holding(books, l[c::Entity], *adjusted, l[c::Group], input.EditedTransaction);
      if (l[c::Units] == QLatin1String("0.00")) l[c::Units] = QStringLiteral("1.00");
      double taken = CapitalValue(l[c::Units]);
      // An item kept without units (an opening balance's default) is one whole item: trading
      // or selling it takes all of it, and no units off the account.
      const double heldUnits = onHand.units;
      if (heldUnits == 0) onHand.units = 1;
      if (taken > onHand.units) taken = onHand.units;
      const double ratio = taken / onHand.units;
      const double amount = onHand.amount * ratio;
      l[c::Units] = CapitalAmountText(heldUnits * ratio);
      l[c::Weight] = CapitalAmountText(onHand.weight * ratio);
      if (page == c::AssetsTraded) {
        l[c::Amount] = CapitalAmountText(amount);
      } else {
        l[c::Column10] = l[c::Account] == QLatin1String("Cap Sale Raised Breeding Lvstk")
                             ? QStringLiteral("0.00")
                             : CapitalAmountText(amount);
      }
    }
  }
  pages.compact();

  // Cash.
  s.CashPaid = input.CashPaid;
  s.CashReceived = input.CashReceived;
  const double paid = CapitalValue(input.CashPaid);
  const double received = CapitalValue(input.CashReceived);
  if (paid > received) {
    s.NetCaption = QStringLiteral("Net Paid");
    s.NetCash = paid - received;
  } else {
    s.NetCaption = QStringLiteral("Net Received");
    s.NetCash = received - paid;
  }

  // Loans.
  for (int row = 1; row <= c::RowCount; ++row) {
    s.Borrowed += CapitalValue(pages.at(c::LoansUsed, row, c::Amount));
    s.Refinanced += CapitalValue(pages.at(c::RefinancedLoans, row, c::Amount));
  }
  s.NetLoan = s.Borrowed - s.Refinanced;

  // Income and expense items.
  for (int row = 1; row <= c::RowCount; ++row) {
    CapitalLine& l = pages.line(c::IncomeExpenseItems, row);
    if (l[c::AccountType] == QLatin1String("DB")) {
      s.DebitTotal += CapitalValue(l[c::Amount]);
      l[c::Column10] = purchase ? QStringLiteral("-1.00") : QStringLiteral("1.00");
    } else if (l[c::AccountType] == QLatin1String("CR")) {
      s.CreditTotal += CapitalValue(l[c::Amount]);
      l[c::Column10] = sale ? QStringLiteral("-1.00") : QStringLiteral("1.00");
    }
  }
  if (purchase) {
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
    s.Sold += CapitalValue(pages.at(c::AssetsSold, row, c::Amount));
    s.BasisOfSold += CapitalValue(pages.at(c::AssetsSold, row, c::Column10));
    s.Traded += CapitalValue(pages.at(c::AssetsTraded, row, c::Amount));
  }
  s.Gain = s.Sold - s.BasisOfSold;
  if (purchase) s.GainCaption = QStringLiteral("+ Gain");
  if (sale) s.GainCaption = s.Gain >= 0 ? QStringLiteral("- Gain") : QStringLiteral("+ Loss");
  s.ShowTraded = purchase;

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
      s.MarketValues[static_cast<size_t>(row)] = pages.at(page, row, c::Amount);
      s.MarketValueTotal += CapitalValue(pages.at(page, row, c::Amount));
    }
  }
  if (purchase) {
    bool anyAsset = false;
    for (int row = 1; row <= c::RowCount; ++row) {
      s.BasisEnabled[static_cast<size_t>(row)] = s.AssetGroups[static_cast<size_t>(row)] != Blank;
      anyAsset = anyAsset || pages.posted(c::AssetsPurchased, row);
    }
    if (!DistributeCapitalBasis(pages, s.TaxBasis, s.MarketValues, s.Basis) && anyAsset)
      s.Problems << QStringLiteral(
                        "No asset purchased has a market value above 0.00, so the tax basis "
                        "of ") +
                        CapitalAmountText(s.TaxBasis) +
                        QStringLiteral(" cannot be spread over the assets.");
  } else if (sale) {
    for (int row = 1; row <= c::RowCount; ++row) {
      s.Basis[static_cast<size_t>(row)] = pages.at(c::AssetsSold, row, c::Column10);
      s.BasisEnabled[static_cast<size_t>(row)] = false;
    }
  }
  s.BasisTotal = 0;
  for (int row = 1; row <= c::RowCount; ++row)
    s.BasisTotal += CapitalValue(s.Basis[static_cast<size_t>(row)]);
  s.ToBalance = cents(s.BasisTotal - s.TaxBasis);
  return s;
}

bool DistributeCapitalBasis(CapitalPages& pages, double taxBasis,
                            const CapitalSummaryLines& marketValues, CapitalSummaryLines& basis) {
  double total = 0;
  int last = 0;
  for (int row = 1; row <= c::RowCount; ++row) {
    const double v = CapitalValue(marketValues[static_cast<size_t>(row)]);
    total += v;
    if (v > 0) last = row;
  }
  // No market value to spread by: the shares are left as they stand and the caller says so.
  if (total == 0 || last == 0) return false;
  double given = 0;
  for (int row = 1; row < last; ++row) {
    const double share = CapitalValue(marketValues[static_cast<size_t>(row)]) / total;
    const QString text = CapitalAmountText(std::floor(share * taxBasis));
    basis[static_cast<size_t>(row)] = text;
    pages.at(c::AssetsPurchased, row, c::Column10) = text;
    given += CapitalValue(text);
  }
  const QString rest = CapitalAmountText(taxBasis - given);
  basis[static_cast<size_t>(last)] = rest;
  pages.at(c::AssetsPurchased, last, c::Column10) = rest;
  return true;
}

double ApplyBasisShares(CapitalPages& pages, CapitalSummaryLines& basis) {
  double total = 0;
  for (int row = 1; row <= c::RowCount; ++row) {
    QString& text = basis[static_cast<size_t>(row)];
    if (qv::basic::IsNumeric(text.toStdString()) || text.trimmed().isEmpty())
      text = CapitalAmountText(CapitalValue(text));
    pages.at(c::AssetsPurchased, row, c::Column10) = text;
    total += CapitalValue(text);
  }
  return total;
}

}  // namespace qv::ledger
