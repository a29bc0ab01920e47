#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/basic/Date.h"
#include "platform/basic/Money.h"
#include "platform/db/Value.h"

namespace qv::db {
class Database;
}

// The monthly check register of a bank account and the register of draws and payments of a
// loan: the month's window, the opening balance and the rows listed.
namespace qv::ledger {

enum class RegisterKind { Check, Liability };

// The groups offered for the type of account ("Cash" or "Liabilities"), "Undistributed Cash"
// left out.
QStringList RegisterAccountList(qv::db::Database& books, RegisterKind kind);

struct MonthWindow {
  qv::basic::Date Start;  // the first day of the date's month
  qv::basic::Date End;    // its last day
};
MonthWindow RegisterMonthWindow(const qv::basic::Date& anyDay);

// The rows the register lists: the headers (Details) and the distribution lines (Records) of the
// group with an amount, dated inside the window, of entity "Cash" (check register) or of
// "Liabilities" / "Principle Payable - ST" (loan register), by transaction and line.
struct RegisterSource {
  QString Sql;
  std::vector<qv::db::Value> Params;
};
RegisterSource RegisterRows(RegisterKind kind, const QString& group, const MonthWindow& window);

// The balance before the window's first day, of the same rows the register lists (an opening
// balance, which the books keep as a line, included), so that a month's opening plus its
// movements is the next month's opening. The database's sum, read back to the cent.
qv::basic::Money RegisterOpeningBalance(qv::db::Database& books, RegisterKind kind,
                                        const QString& group, const qv::basic::Date& start);

// The report's formulas by slot (3 the opening balance, 0 the title, 1 the date range, 2 the
// time stamp) and its selection formula.
QString RegisterBalanceFormula(qv::basic::Money openingBalance);
QString RegisterTitleFormula(RegisterKind kind, const QString& group);
QString RegisterDateRangeFormula(const MonthWindow& window);
QString RegisterTimeStampFormula(const qv::basic::Date& now);
QString RegisterSelectionFormula(const QString& group, const MonthWindow& window);
// "CheckRegister.Rpt" or "LiabilityRegister.Rpt".
QString RegisterTemplate(RegisterKind kind);

}  // namespace qv::ledger
