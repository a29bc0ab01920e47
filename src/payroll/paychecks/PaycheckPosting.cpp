/*
 * Turns a paycheck record into the posting the ledger takes: a header with the payee, date, net
 * amount and pay-from account, and one distribution line for each pay row, nonzero tax and
 * deduction. PaycheckPostingOf fills the header and gets its lines from PaycheckLedgerLines, which
 * builds them through the small line helpers. Pay and EIC keep their sign, while withheld taxes
 * and deductions are negated. The functions work from their arguments alone and open no database.
 */
#include "payroll/paychecks/PaycheckPosting.h"

#include "ledger/LedgerText.h"
#include "payroll/paychecks/PayFromAccount.h"
#include "payroll/paychecks/PaycheckStore.h"
#include "platform/basic/Format.h"

namespace qv::payroll {

using qv::basic::Money;
using qv::ledger::DistributionLine;
using qv::ledger::DistributionLines;

namespace {

// A figure as the posting's text takes it ("12.5"): its double's text is the figure itself.
template <int Places>
QString numberText(qv::basic::Fixed<Places> value) {
  return qv::ledger::numberText(value.toDouble());
}

// A single space, not an empty string; the paycheck controller also uses it for no group chosen.
const QString Blank = QStringLiteral(" ");
const QString Zero = QStringLiteral("0.00");
const QString LiabilitiesEntity = QStringLiteral("Liabilities");

// Units and weights are neighbouring texts, so swapping them still compiles; only the amount is
// converted here.
DistributionLine line(const QString& entity, const QString& account, const QString& enterprise,
                      const QString& group, const QString& units, const QString& weights,
                      Money amount) {
  DistributionLine l;
  l.Entity = entity;
  l.Account = account;
  l.Enterprise = enterprise;
  l.Group = group;
  l.Units = units;
  l.Weights = weights;
  l.Amount = numberText(amount);
  return l;
}

// The amount goes in as given, so the caller chooses the sign.
DistributionLine taxLine(const QString& account, const QString& group, Money amount) {
  return line(LiabilitiesEntity, account, Blank, group, Zero, Zero, amount);
}

}  // namespace

// The match is exact; any other account type, an empty one included, gives no tab.
std::optional<qv::ledger::Tab> PaycheckPostingTab(const QString& accountType) {
  if (accountType == PayFromCash) return qv::ledger::Tab::Purchases;
  if (accountType == PayFromLiabilities) return qv::ledger::Tab::ChargeIt;
  return std::nullopt;
}

DistributionLines PaycheckLedgerLines(const PaycheckRecord& record, const QString& stateTaxGroup) {
  DistributionLines lines;
  for (const auto* pay : {&record.RegularPay, &record.OtherPay}) {
    // Hours become the line's units and the row's units its weights: 12.5 hours post as units
    // "12.5".
    for (const PayLine& p : *pay)
      lines.push_back(line(p.Entity, p.Account, p.Enterprise, p.Group, numberText(p.Hours),
                           numberText(p.Units), p.Amount));
  }
  const PaycheckFigures& f = record.Figures;
  // EIC shares its account with FICA and is told apart by group: EIC of 20.00 and FICA of 76.50
  // post there as 20 and -76.5.
  if (!f.EICTotal.isZero())
    lines.push_back(taxLine(QStringLiteral("FICA W/H Payable"), QStringLiteral("EIC"), f.EICTotal));
  if (!f.FedTax.isZero())
    lines.push_back(taxLine(QStringLiteral("Fed W/H Payable"), Blank, -f.FedTax));
  if (!f.StateTax.isZero())
    lines.push_back(taxLine(QStringLiteral("State W/H Payable"), stateTaxGroup, -f.StateTax));
  if (!f.FICA.isZero())
    lines.push_back(taxLine(QStringLiteral("FICA W/H Payable"), Blank, -f.FICA));
  if (!f.Medicare.isZero())
    lines.push_back(taxLine(QStringLiteral("Medicare W/H Payable"), Blank, -f.Medicare));
  // Both local taxes go to one account, so the table name as group separates them.
  if (!f.Local1.isZero())
    lines.push_back(taxLine(QStringLiteral("Local Tax W/H Payable"), record.Withholding.Local1Table,
                            -f.Local1));
  if (!f.Local2.isZero())
    lines.push_back(taxLine(QStringLiteral("Local Tax W/H Payable"), record.Withholding.Local2Table,
                            -f.Local2));
  // Units, weight and amount all change sign together, so a negative deduction posts as a positive
  // line. Unlike taxes, zero rows are kept.
  for (const DeductionLine& d : record.Deductions)
    lines.push_back(line(d.Entity, d.Account, d.Enterprise, d.Group, numberText(-d.Units),
                         numberText(-d.Weight), -d.Amount));
  return lines;
}

qv::ledger::Posting PaycheckPostingOf(const PaycheckRecord& record, const PaycheckPayee& payee,
                                      const QString& stateTaxGroup, qv::ledger::PostingMode mode) {
  qv::ledger::Posting p;
  p.Tab = PaycheckPostingTab(record.CashEntity).value_or(qv::ledger::Tab::Purchases);
  p.Mode = mode;
  // Only an edit names an existing transaction; other modes carry 0, whatever the record holds.
  p.Transaction = mode == qv::ledger::PostingMode::Edit ? record.Transaction : 0;
  p.PrintCheck = false;  // the paycheck prints its own check and stub
  if (record.Date) p.Date = QString::fromStdString(qv::basic::Format(*record.Date, "mm, dd, yyyy"));
  p.Amount = numberText(record.Figures.netCheck());
  p.Reference = CheckNumberText(record.Reference);
  p.Name = payee.Name;
  p.Address1 = payee.Address1;
  p.Address2 = payee.Address2;
  p.CSZ = payee.CSZ;
  // An account type without a known account passes its own text as entity, with an empty account.
  const auto account = PayFromAccountOf(record.CashEntity);
  p.Entity = account ? account->Entity : record.CashEntity;
  p.Account = account ? account->Account : QString();
  p.Enterprise = Blank;
  p.Group = record.CashAccount;
  p.Lines = PaycheckLedgerLines(record, stateTaxGroup);
  return p;
}

}  // namespace qv::payroll
