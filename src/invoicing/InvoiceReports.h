#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <utility>

#include "invoicing/Document.h"
#include "invoicing/OwnerSettings.h"
#include "platform/basic/Date.h"

namespace qv::db {
class Database;
}

namespace qv::invoicing {

// What the report choices select and the statement run builds. Every report chooses its rows
// through the UseMe marks of Details or Records: all cleared, then the wanted ones set, in one
// transaction; the marks stay until the next report.
class InvoiceReports {
 public:
  explicit InvoiceReports(std::shared_ptr<qv::db::Database> db);

  // The two dates, the earlier first.
  static std::pair<qv::basic::Date, qv::basic::Date> ordered(const qv::basic::Date& start,
                                                             const qv::basic::Date& end);
  // The account of a customer-box text (" 12 - Jones"): the whole number in front of the
  // first "-"; nothing when the text holds none.
  static std::optional<long> chosenAccount(const QString& customerBoxText);
  // The customer-box item of a customer: a blank, the number with its sign's place, " - ",
  // the name.
  static QString customerItem(long account, const QString& name);

  // The documents of one type dated in the range (both days in), of one account or all.
  void markDocuments(const qv::basic::Date& start, const qv::basic::Date& end, DocumentType type,
                     std::optional<long> account);
  // The lines dated in the range, of one account or all.
  void markLines(const qv::basic::Date& start, const qv::basic::Date& end,
                 std::optional<long> account);
  // Every line carrying the tracking code, of any date (a code that reads alike is the code:
  // TrackingCodes::sameCode).
  void markTrackingLines(const QString& code);

  // The month's statements: what the run worked out, for the screen and its formulas.
  struct StatementMonth {
    qv::basic::Date first;
    qv::basic::Date last;
    qv::basic::Date due;
  };
  static StatementMonth statementMonth(const qv::basic::Date& anyDay, const DueTerms& terms);
  // Empties and refills PStatement: a carried-forward row per customer whose balance before
  // the month, summed exactly, is more than half a cent either way (carried to the cent),
  // then every document of the month; of one account or all. A walk-in sale (account 0, no
  // customer) is left out: it is paid when it is made and there is nobody to send it to.
  StatementMonth runStatements(const qv::basic::Date& anyDay, const DueTerms& terms,
                               std::optional<long> account);

  // Formula texts.
  static QString longDate(const qv::basic::Date& date);
  static QString salesHeading(bool byCustomer, const qv::basic::Date& start,
                              const qv::basic::Date& end);
  static QString trackingHeading(const QString& code);
  static QString printDateFormula(const qv::basic::Date& today);
  static QString statementDateFormula(const qv::basic::Date& last);
  static QString paymentDueFormula(const qv::basic::Date& due);

 private:
  std::shared_ptr<qv::db::Database> db_;
};

}  // namespace qv::invoicing
