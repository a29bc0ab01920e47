#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "platform/basic/Date.h"

namespace qv::db {
class Database;
}

// The batch check run: the posted paychecks of one payroll date, pay-from account and range of
// check numbers gathered into the check work tables (RegularChecks of the settings database,
// PayrollChecks of the payroll database or, with H-2A support on, of the H-2A hours database)
// for the batch check templates, with each employee's year-to-date figures.
namespace qv::payroll {

struct BatchCheckFiles {
  QString Books, Payroll, Settings;
  QString H2AHours;  // empty: H-2A support off
};

// The pick lists of the batch screen.
// Every date of a stored paycheck, newest first.
std::vector<qv::basic::Date> BatchCheckDates(qv::db::Database& payroll);
// The pay-from groups of the account type's paychecks, by name.
QStringList BatchCheckAccounts(qv::db::Database& payroll, const QString& accountType);
// The check numbers of the date and account, lowest first (a number given twice is listed
// twice); the last-check list is the same in reverse.
QStringList BatchCheckNumbers(qv::db::Database& payroll, const QString& accountType,
                              const QString& account, const qv::basic::Date& date);

// Adds Address1, Address2, CSZ and CheckMemo to an older company's PayrollChecks (and the
// table itself where it is missing).
void AddPayrollChecksFields(qv::db::Database& payroll);

struct BatchCheckChoice {
  qv::basic::Date Date;
  QString AccountType;            // "Cash" or "Liabilities"
  QString Account;                // the pay-from group
  QString FirstCheck, LastCheck;  // the range, compared as numbers
};

// A check left out of the batch: a second check of an employee already in it.
struct BatchCheckSkipped {
  QString Name;
  QString Reference;
};

struct BatchCheckResult {
  int Checks = 0;  // the stub rows written
  std::vector<BatchCheckSkipped> Skipped;
  QString Template;  // "PChecksLaser2.rpt" or "PH2ChecksLaser2.rpt"
  QString DataFile;  // the database whose PayrollChecks was filled
};

// The message of the checks left out, or empty.
QString BatchSkippedMessage(const std::vector<BatchCheckSkipped>& skipped);

// Fills the work tables: each check of the choice whose paycheck was posted to a "Payroll"
// transaction, in check-number order. Progress tells the check number being done. Each
// table is filled in one database transaction; a database failure is thrown (DbError) with
// neither table changed.
BatchCheckResult RunBatchChecks(const BatchCheckFiles& files, const BatchCheckChoice& choice,
                                const std::function<void(const QString&)>& progress = {});

}  // namespace qv::payroll
