#include "payroll/batch/BatchPostingChecks.h"

#include "platform/basic/Date.h"
#include "platform/basic/Digits.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shell/RunTimeError.h"

namespace qv::payroll {

using qv::db::Database;
using qv::db::TransactionGuard;
using qv::db::Value;

namespace {

std::string s8(const QString& s) { return s.toStdString(); }
QString q(const Value& v) { return qv::shell::textOf(v); }

bool exists(Database& db, const std::string& sql, const std::vector<Value>& values) {
  return !db.openRecordset(sql, values)->EOF();
}

QString plainNumber(const Value& v) {
  return v.isNumber() ? QString::fromStdString(qv::basic::CStr(v.toDouble())) : q(v);
}

}  // namespace

QStringList BatchPostingChecks::CheckBatchEmployees() const {
  auto batch = Database::open(s8(paths_.batchDb));
  auto payroll = Database::open(s8(paths_.payrollDb));
  for (auto rs = batch->openRecordset("EmployeesUsed"); !rs->EOF(); rs->MoveNext()) {
    const Value id = rs->field("EmployeeID");
    if (!exists(*payroll, "Select ID from Employees where ID = ?", {id}))
      return {QStringLiteral("Employee ") + plainNumber(id) +
              QStringLiteral(" no longer is in the Employee File.  You will have to enter the "
                             "employee again before you can update.  The update is aborted.")};
  }
  return {};
}

QStringList BatchPostingChecks::CheckEmployeeTaxTables() const {
  auto payroll = Database::open(s8(paths_.payrollDb));
  auto tax = Database::open(s8(paths_.taxDb));
  const char* fields[] = {"StateTaxTable", "Local1TaxTable", "Local2TaxTable"};
  // The names rewritten and checked in one transaction: a check that fails part-way leaves
  // them as they were.
  TransactionGuard tx(*payroll);
  for (const char* f : fields)
    payroll->execute(std::string("Update Employees Set ") + f + " = ' ' where " + f + " = '' or " +
                     f + " = 'Blank' or " + f + " = ' Blank' or " + f + " Is Null");
  QStringList refusal;
  for (const char* f : fields) {
    for (auto rs = payroll->openRecordset(std::string("Select Distinct ") + f +
                                          " as Name from Employees where " + f + " <> ' '");
         refusal.isEmpty() && !rs->EOF(); rs->MoveNext()) {
      const QString name = q(rs->field("Name"));
      if (!exists(*tax, "Select TableName from Descriptions where TableName = ?", {s8(name)}))
        refusal << QStringLiteral("Tax Table ") + name +
                       QStringLiteral(
                           " no longer is in the Tax Table list.  You will have to "
                           "enter the tax table again before you can update.  The "
                           "update is aborted.");
    }
    if (!refusal.isEmpty()) break;
  }
  tx.commit();
  return refusal;
}

QStringList BatchPostingChecks::laborCodes(const char* query) const {
  auto batch = Database::open(s8(paths_.batchDb));
  auto payroll = Database::open(s8(paths_.payrollDb));
  for (auto rs = batch->openRecordset(query); !rs->EOF(); rs->MoveNext()) {
    const QString code = q(rs->field("LaborCode"));
    if (!exists(*payroll, "Select LaborCode from LaborCodes where LaborCode = ?", {s8(code)}))
      return {QStringLiteral("Labor Code ") + code +
              QStringLiteral(" no longer is in the Labor Code list.  You will have to enter the "
                             "labor code again before you can update.  The update is aborted.")};
  }
  return {};
}

QStringList BatchPostingChecks::CheckBatchRegularCodes() const { return laborCodes("RegCodes"); }
QStringList BatchPostingChecks::CheckBatchOtherCodes() const { return laborCodes("OtherCodes"); }

QStringList BatchPostingChecks::CheckBatchDeductionCodes() const {
  auto batch = Database::open(s8(paths_.batchDb));
  auto payroll = Database::open(s8(paths_.payrollDb));
  for (auto rs = batch->openRecordset("DeductionCodes"); !rs->EOF(); rs->MoveNext()) {
    const QString name = q(rs->field("Deduction"));
    if (!exists(*payroll, "Select DeductionName from DefaultDeductions where DeductionName = ?",
                {s8(name)}))
      return {QStringLiteral("Deduction Code ") + name +
              QStringLiteral(" no longer is in the Deduction Code list.  You will have to enter "
                             "the deduction code again before you can update.  The update is "
                             "aborted.")};
  }
  return {};
}

QStringList BatchPostingChecks::accounts(const char* query, const char* where) const {
  auto batch = Database::open(s8(paths_.batchDb));
  auto books = Database::open(s8(paths_.booksDb));
  for (auto rs = batch->openRecordset(query); !rs->EOF(); rs->MoveNext()) {
    const QString entity = q(rs->field("Entity"));
    const QString account = q(rs->field("Account"));
    if (!exists(*books, "Select Entity from Accounts where Entity = ? and Account = ?",
                {s8(entity), s8(account)}))
      return {QStringLiteral("Entity ") + entity + QStringLiteral(" and Account ") + account +
              QStringLiteral(" no longer is in the Accounting System.  You will have add the "
                             "Entity again or chande the Account in ") +
              QString::fromLatin1(where) +
              QStringLiteral(" before you can update.  The update is aborted.")};
  }
  return {};
}

QStringList BatchPostingChecks::CheckBatchRegularAccounts() const {
  return accounts("RegAccounts", "Labor Codes");
}
QStringList BatchPostingChecks::CheckBatchOtherAccounts() const {
  return accounts("OtherAccounts", "Labor Codes");
}
QStringList BatchPostingChecks::CheckBatchDeductionAccounts() const {
  return accounts("DeductionAccounts", "Deductions");
}

QStringList BatchPostingChecks::CheckPostingSelections(const Choices& c) {
  QStringList m;
  if (c.date.trimmed().isEmpty())
    m << QStringLiteral("You must select a date before you can update");
  if (c.accountType.trimmed().isEmpty())
    m << QStringLiteral("You must select an Account Type before you can update");
  if (c.account.trimmed().isEmpty())
    m << QStringLiteral("You must select an Account before you can update");
  return m;
}

QStringList BatchPostingChecks::CheckPayPeriodEnd(const Choices& c) {
  if (qv::basic::parseTypedDate(s8(c.periodEnd.trimmed()))) return {};
  return {QStringLiteral(
      "You must enter the date for the end of the payroll period before you can update")};
}

QStringList BatchPostingChecks::CheckFirstCheckNumber(const QString& text) {
  const QString t = text.trimmed();
  if (t.size() <= 9 && qv::basic::AllDigits09(t)) return {};
  return {QStringLiteral("The 1st Check Number must be a number before you can update")};
}

QStringList BatchPostingChecks::run(const Choices& choices, const Banner& banner) const {
  auto show = [&](const char* caption) {
    if (banner) banner(QString::fromLatin1(caption));
  };
  QStringList m;
  show("Checking Employee ID");
  m << CheckBatchEmployees();
  show("Checking Tax Tables");
  m << CheckEmployeeTaxTables();
  show("Checking Regular Labor Codes");
  m << CheckBatchRegularCodes();
  show("Checking Other Labor Codes");
  m << CheckBatchOtherCodes();
  show("Checking Deduction Codes");
  m << CheckBatchDeductionCodes();
  show("Checking Accounts");
  m << CheckBatchRegularAccounts();
  m << CheckBatchOtherAccounts();
  m << CheckBatchDeductionAccounts();
  show("Checking Selections");
  m << CheckPostingSelections(choices);
  show("");
  m << CheckPayPeriodEnd(choices);
  return m;
}

QStringList BatchPostingChecks::PayFromGroups(const QString& booksDb, const QString& accountType) {
  QStringList groups;
  auto books = Database::open(s8(booksDb));
  const bool cash = accountType == QLatin1String("Cash");
  if (!cash && accountType != QLatin1String("Liabilities")) return groups;
  auto rs = cash ? books->openRecordset(
                       "Select [Group] from [Group] where Entity = 'Cash' and Account = 'Cash' "
                       "and [Group] <> 'Undistributed Cash'")
                 : books->openRecordset(
                       "Select [Group] from [Group] where Entity = 'Liabilities' and Account = "
                       "'Principle Payable - ST'");
  for (; !rs->EOF(); rs->MoveNext()) groups << q(rs->field("Group"));
  return groups;
}

}  // namespace qv::payroll
