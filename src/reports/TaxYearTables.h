#pragma once

#include <QString>
#include <QStringList>

namespace qv::db {
class Database;
}

// The tax-year tables: the defaults database holds the tax schedules and tax-form lines of
// every tax year; the books hold a copy of one year and the report copy of the chart.
namespace qv::reports {

// The years of TaxScheduleYears in stored order.
QStringList TaxYearList(qv::db::Database& defaults);

// TaxScheduleNames and TaxForms refilled with the year's rows, then Accounts2 rebuilt from
// Accounts in stored order, all in one transaction of the books. An account whose name and
// schedule code find no TaxForms row gets no tax line; one whose code finds no schedule gets
// no schedule name or order.
void CopyTaxYear(qv::db::Database& books, qv::db::Database& defaults, const QString& year);

// Accounts2 alone rebuilt from Accounts and the books' TaxForms and TaxScheduleNames (inside
// the caller's transaction, when there is one).
void RebuildAccounts2(qv::db::Database& books);

}  // namespace qv::reports
