/*
 * Finds stored paychecks by check number or by time-sheet reference and returns one line of
 * display text for each. Both searches open the payroll file themselves and read the matching
 * PayRecord rows; date, employee name and net check are then formatted by the shared helpers. The
 * net is worked out from the stored figures.
 */
#include "payroll/paychecks/PaycheckSearch.h"

#include "payroll/paychecks/PaycheckStore.h"
#include "platform/basic/Date.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shell/TypedAmount.h"

namespace qv::payroll {

using qv::db::Database;
using qv::db::Recordset;

namespace {

QString text(const qv::db::Value& v) { return QString::fromStdString(v.toString()); }

QString shortDate(const qv::db::Value& v) {
  const auto date = qv::basic::parseDate(v.toString());
  // A stored date that cannot be parsed is shown as its raw text, so the paycheck still appears in
  // the result.
  return date ? QString::fromStdString(qv::basic::Format(*date, "Short Date")) : text(v);
}

// The net check of the stored figures, to the cent.
qv::basic::Money netOf(const Recordset& pay) { return StoredFiguresOf(pay).netCheck(); }

// The employee's display name; an employee no longer on file shows as such.
QString employeeName(Database& db, const qv::db::Value& id) {
  auto rs = db.openRecordset("Select FirstLast from Employees where ID = ?", {id});
  if (rs->EOF()) return QStringLiteral("(employee ") + text(id) + QStringLiteral(" not on file)");
  return text(rs->field("FirstLast"));
}

QString money(qv::basic::Money amount) {
  return QString::fromStdString(qv::basic::Format(amount, "$0.00"));
}

const QString kGap = QStringLiteral("  ");

}  // namespace

QStringList PaycheckSearch::byCheckNumber(const QString& payrollDbPath, const QString& typed) {
  QStringList lines;
  const std::string number = typed.trimmed().toStdString();
  // Text that is not a number ends the search with an empty list before the database is opened.
  if (!qv::basic::IsNumeric(number)) return lines;
  auto db = Database::open(payrollDbPath.toStdString());
  // The number the whole text holds: "1,001" is check 1001.
  auto pay = db->openRecordset("Select * from PayRecord where Reference = ? Order By Sequence",
                               {qv::shell::typedAmount(typed.trimmed())});
  // Several paychecks may carry the same number; each gets its line, in Sequence order.
  for (; !pay->EOF(); pay->MoveNext())
    lines << shortDate(pay->field("Date")) + kGap + text(pay->field("CashAccount")) + kGap +
                 employeeName(*db, pay->field("EmployeeID")) + kGap + money(netOf(*pay));
  return lines;
}

// The reference is compared as typed, without trimming, unlike the check number. Only regular-pay
// lines are searched.
QStringList PaycheckSearch::byReference(const QString& payrollDbPath, const QString& typed) {
  QStringList lines;
  auto db = Database::open(payrollDbPath.toStdString());
  // Distinct, because several lines of one paycheck can carry the same reference and it should be
  // listed once.
  auto sequences = db->openRecordset(
      "Select Distinct Sequence from RegularPay where Reference = ? Order By Sequence",
      {typed.toStdString()});
  for (; !sequences->EOF(); sequences->MoveNext()) {
    auto pay = db->openRecordset("Select * from PayRecord where Sequence = ?",
                                 {sequences->field("Sequence")});
    if (pay->EOF()) continue;  // lines of a paycheck no longer stored
    // The check number is part of this line because, unlike in byCheckNumber, the user did not
    // type it.
    lines << shortDate(pay->field("Date")) + kGap + text(pay->field("CashAccount")) + kGap +
                 QString::fromStdString(qv::basic::CStr(pay->field("Reference").toDouble())) +
                 kGap + employeeName(*db, pay->field("EmployeeID")) + kGap + money(netOf(*pay));
  }
  return lines;
}

}  // namespace qv::payroll
