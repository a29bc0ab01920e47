#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace qv::payroll {

// The checks the batch posting runs before it posts a date's batch sheets: every employee,
// tax table, labor code, deduction and account the sheets and the employees name still
// exists, and the choices of the screen are made. Each check runs to its end; a lookup check
// reports only its first missing value. Values are compared bound, never pasted into SQL.
class BatchPostingChecks {
 public:
  struct Paths {
    QString booksDb, payrollDb, taxDb, batchDb;
  };
  struct Choices {
    QString date;         // the chosen batch date, empty when none
    QString accountType;  // "Cash" or "Liabilities", empty when none
    QString account;      // the pay-from group, empty when none
    QString periodEnd;    // the text of the period-end box
  };
  // Called with the caption of each check that shows one on the checking banner ("" when the
  // banner is emptied).
  using Banner = std::function<void(const QString&)>;

  explicit BatchPostingChecks(Paths paths) : paths_(std::move(paths)) {}

  // The ten checks in their order; the messages of those that failed, in that order.
  QStringList run(const Choices& choices, const Banner& banner = {}) const;

  QStringList CheckBatchEmployees() const;
  // Rewrites the "", "Blank" and " Blank" tax-table names of every employee to " " first.
  QStringList CheckEmployeeTaxTables() const;
  QStringList CheckBatchRegularCodes() const;
  QStringList CheckBatchOtherCodes() const;
  QStringList CheckBatchDeductionCodes() const;
  QStringList CheckBatchRegularAccounts() const;
  QStringList CheckBatchOtherAccounts() const;
  QStringList CheckBatchDeductionAccounts() const;
  static QStringList CheckPostingSelections(const Choices& choices);
  static QStringList CheckPayPeriodEnd(const Choices& choices);
  // The first check number must be a whole number: the run counts on from it.
  static QStringList CheckFirstCheckNumber(const QString& text);

  // The pay-from groups of an account type, in the order the books return them.
  static QStringList PayFromGroups(const QString& booksDb, const QString& accountType);

 private:
  QStringList laborCodes(const char* query) const;
  QStringList accounts(const char* query, const char* where) const;
  Paths paths_;
};

}  // namespace qv::payroll
