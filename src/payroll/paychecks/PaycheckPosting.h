#pragma once

#include <QString>

#include "ledger/PostTransaction.h"
#include "payroll/paychecks/PaycheckRecord.h"

// A stored paycheck as one "Payroll" transaction of the books: the header is the check (net
// amount, check number, payee, pay-from account, credited), the lines debit the wages to the
// labor codes' accounts and credit each withholding to its liability account; the EIC is paid
// out of the FICA liability, the deductions go to their own accounts. The lines add up to the
// net check when the figures are the computation's.
namespace qv::payroll {

struct PaycheckPayee;

// The tab a pay-from account type posts on: "Cash" Purchases, "Liabilities" Charge It.
std::optional<qv::ledger::Tab> PaycheckPostingTab(const QString& accountType);

// The distribution lines of a stored paycheck, in posting order: regular pay, other pay, EIC,
// federal, state, FICA, Medicare, local 1, local 2 (each tax only when not zero), deductions
// (negated in units, weight and amount).
qv::ledger::DistributionLines PaycheckLedgerLines(const PaycheckRecord& record,
                                                  const QString& stateTaxGroup);

// The whole posting: Add for a new transaction, Edit of record.Transaction otherwise.
qv::ledger::Posting PaycheckPostingOf(const PaycheckRecord& record, const PaycheckPayee& payee,
                                      const QString& stateTaxGroup, qv::ledger::PostingMode mode);

}  // namespace qv::payroll
