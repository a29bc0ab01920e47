#pragma once

#include <optional>
#include <string_view>

#include "platform/basic/Date.h"

namespace qv::db {
class Database;
}

namespace qv::shell {

// The date a new entry is proposed on: a transaction's Add, the next invoice. Each screen has
// a date of its own to offer (Transactions the newest transaction's date, invoicing today); it
// stands while the business year holds it. Outside the year (a new company whose only entries
// are its opening balances, dated before the year; a day of another year) the entry is
// proposed on the last date the entries already use inside the year, else on today when the
// year holds it, else on the year's first day, rather than on a date its save would question.
// Without a business year the screen's own date stands.
class NewEntryDate {
 public:
  struct Year {
    std::optional<qv::basic::Date> Begin;  // none: the year has no first day recorded
    std::optional<qv::basic::Date> End;
    bool holds(const qv::basic::Date& day) const;
  };

  static qv::basic::Date propose(const qv::basic::Date& own,
                                 const std::optional<qv::basic::Date>& lastUsedInYear,
                                 const Year& year, const qv::basic::Date& today);

  // The latest [Date] of the table's rows inside the year (a book's or an invoice file's
  // Details); nothing when none is.
  static std::optional<qv::basic::Date> lastUsedIn(qv::db::Database& db, std::string_view table,
                                                   const Year& year);

  // propose() over the table's rows; they are read only when the own date lies outside.
  static qv::basic::Date forTable(qv::db::Database& db, std::string_view table,
                                  const qv::basic::Date& own, const Year& year,
                                  const qv::basic::Date& today);
  // The same in the business year of the current company (CompanyContext). A year that cannot
  // be read leaves the own date: a proposal never stops an entry from starting.
  static qv::basic::Date forCurrentCompany(qv::db::Database& db, std::string_view table,
                                           const qv::basic::Date& own,
                                           const qv::basic::Date& today);
};

}  // namespace qv::shell
