#include "reports/CashFlowClassification.h"

#include "ledger/SignRule.h"

namespace qv::reports {

namespace {

bool typeBegins(const QString& type, QChar letter) { return type.startsWith(letter); }

// The side the move posted on, by the ledger's sign rule: the account's normal side when the
// signed effect is not below zero, the other side when it is. An account without a valid
// normal side takes the one its type has in every chart (net worth "CR", assets "DB").
QString postedSide(const CashFlowClassification::Move& move) {
  QString normal = move.indicator.trimmed();
  if (normal != qv::ledger::SideDB && normal != qv::ledger::SideCR)
    normal = typeBegins(move.accountType, u'N') ? qv::ledger::SideCR : qv::ledger::SideDB;
  return qv::ledger::StoredSide(normal, move.amount);
}

}  // namespace

CashFlowClassification::Result CashFlowClassification::classify(const Move& move) {
  int code = Unclassified;
  const QString& type = move.accountType;
  const QString& account = move.account;
  if (typeBegins(type, u'I')) code = Income;
  if (typeBegins(type, u'E')) code = Expense;
  if (move.entity == QLatin1String("Liabilities"))
    code = move.amount.sign() < 0 ? LoansRepaid : MoneyBorrowed;
  if (account.startsWith(QLatin1String("Cap Sales"))) code = CapitalSales;
  if (account.startsWith(QLatin1String("Cap Pur"))) code = CapitalPurchases;
  if (account.startsWith(QLatin1String("Capital Gain"))) code = CapitalGains;
  if (account.startsWith(QLatin1String("Capital Loss"))) code = CapitalLoss;
  // Assets and net worth are told apart by the side the cash posted on, so that money paid in
  // as capital (a credit on a net-worth account) is an inflow and a draw an outflow, as an
  // asset sold (a credit on the asset) is an inflow and one bought an outflow.
  const bool credited = postedSide(move) == qv::ledger::SideCR;
  if (typeBegins(type, u'A')) code = credited ? OtherAssetsSold : OtherAssetsPurchased;
  if (typeBegins(type, u'N')) code = credited ? NetWorthSharesSold : NetWorthSharesPurchased;

  Result result;
  result.typeCode = code;
  result.typeCodeName = typeCodeName(code);
  result.topBottom = topBottom(code);
  switch (code) {
    case OtherAssetsSold:
    case NetWorthSharesSold:
    case LoansRepaid:
    case OtherAssetsPurchased:
    case NetWorthSharesPurchased:
      result.reportedAmount = move.amount.abs();
      break;
    default:
      result.reportedAmount = move.amount;
  }
  return result;
}

QString CashFlowClassification::typeCodeName(int code) {
  switch (code) {
    case Income:
      return QStringLiteral("Income");
    case MoneyBorrowed:
      return QStringLiteral("Money Borrowed");
    case CapitalSales:
      return QStringLiteral("Capital Sales");
    case CapitalGains:
      return QStringLiteral("Capital Gains");
    case OtherAssetsSold:
      return QStringLiteral("Other Assets Sold");
    case NetWorthSharesSold:
      return QStringLiteral("NetWorth Shares Sold");
    case Expense:
      return QStringLiteral("Expense");
    case LoansRepaid:
      return QStringLiteral("Loans Repaid");
    case CapitalPurchases:
      return QStringLiteral("Capital Purchases");
    case CapitalLoss:
      return QStringLiteral("Capital Loss");
    case OtherAssetsPurchased:
      return QStringLiteral("Other Assets Purchased");
    case NetWorthSharesPurchased:
      return QStringLiteral("NetWorth Shares Purchased");
    default:
      return {};
  }
}

QString CashFlowClassification::topBottom(int code) {
  return code > 13 ? QStringLiteral("B") : QStringLiteral("A");
}

}  // namespace qv::reports
