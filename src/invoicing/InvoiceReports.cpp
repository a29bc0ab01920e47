#include "invoicing/InvoiceReports.h"

#include <map>
#include <string>
#include <vector>

#include "invoicing/TrackingCodes.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::invoicing {

using qv::basic::Date;
using qv::db::Value;

namespace {

Value day(const Date& d) { return Value(d.dateOnly().isoText()); }

// A date range test that takes every time of its last day too.
constexpr const char* kInRange = "[Date] >= ? And [Date] < ?";

Value dayAfter(const Date& d) { return Value(qv::basic::DateAdd("d", 1, d.dateOnly()).isoText()); }

}  // namespace

InvoiceReports::InvoiceReports(std::shared_ptr<qv::db::Database> db) : db_(std::move(db)) {}

std::pair<Date, Date> InvoiceReports::ordered(const Date& start, const Date& end) {
  if (end < start) return {end, start};
  return {start, end};
}

std::optional<long> InvoiceReports::chosenAccount(const QString& text) {
  const int dash = text.indexOf(QLatin1Char('-'));
  if (dash < 0) return std::nullopt;
  const QString number = text.left(dash).trimmed();
  bool ok = false;
  const long account = number.toLong(&ok);
  if (!ok) return std::nullopt;
  return account;
}

QString InvoiceReports::customerItem(long account, const QString& name) {
  return QStringLiteral(" ") + QString::fromStdString(qv::basic::Str(account)) +
         QStringLiteral(" - ") + name;
}

void InvoiceReports::markDocuments(const Date& start, const Date& end, DocumentType type,
                                   std::optional<long> account) {
  qv::db::TransactionGuard guard(*db_);
  db_->execute("Update Details Set UseMe = False");
  std::string sql =
      std::string("Update Details Set UseMe = True Where ") + kInRange + " And Type = ?";
  if (account) sql += " And Account = ?";
  const Value typeValue(typeText(type).toStdString());
  db_->execute(sql, account
                        ? std::vector<Value>{day(start), dayAfter(end), typeValue, Value(*account)}
                        : std::vector<Value>{day(start), dayAfter(end), typeValue});
  guard.commit();
}

void InvoiceReports::markLines(const Date& start, const Date& end, std::optional<long> account) {
  qv::db::TransactionGuard guard(*db_);
  db_->execute("Update Records Set UseMe = False");
  std::string sql = std::string("Update Records Set UseMe = True Where ") + kInRange;
  if (account) sql += " And Account = ?";
  db_->execute(sql, account ? std::vector<Value>{day(start), dayAfter(end), Value(*account)}
                            : std::vector<Value>{day(start), dayAfter(end)});
  guard.commit();
}

void InvoiceReports::markTrackingLines(const QString& code) {
  qv::db::TransactionGuard guard(*db_);
  db_->execute("Update Records Set UseMe = False");
  // Every line that carries the code, also as it was written before codes were tidied ("e" and
  // a combining acute for "é").
  std::vector<std::string> carried;
  for (auto rs = db_->openRecordset("Select Distinct Tracking From Records"); !rs->EOF();
       rs->MoveNext()) {
    const Value stored = rs->field("Tracking");
    if (!stored.isNull() &&
        TrackingCodes::sameCode(QString::fromStdString(stored.toString()), code))
      carried.push_back(stored.toString());
  }
  for (const std::string& written : carried)
    db_->execute("Update Records Set UseMe = True Where Tracking = ?", {Value(written)});
  guard.commit();
}

InvoiceReports::StatementMonth InvoiceReports::statementMonth(const Date& anyDay,
                                                              const DueTerms& terms) {
  StatementMonth m;
  m.first = Date{anyDay.year, anyDay.month, 1};
  const Date next = qv::basic::DateAdd("m", 1, m.first);
  m.last = qv::basic::DateAdd("d", -1, next);
  m.due = next;
  if (terms.days != 0) m.due = qv::basic::DateAdd("d", terms.days - 1, m.due);
  if (terms.months != 0) m.due = qv::basic::DateAdd("m", terms.months, m.due);
  return m;
}

namespace {

// The account of a walk-in sale, made for no customer: it owes nothing and gets no statement.
constexpr long kNoCustomer = 0;

}  // namespace

InvoiceReports::StatementMonth InvoiceReports::runStatements(const Date& anyDay,
                                                             const DueTerms& terms,
                                                             std::optional<long> account) {
  const StatementMonth m = statementMonth(anyDay, terms);
  qv::db::TransactionGuard guard(*db_);
  db_->execute("Delete * From PStatement");

  // What each customer owed before the month, summed exactly. Stored totals are whole cents;
  // one that is not (an older file's) is summed as it stands, to four places, so that a
  // balance of half a cent or less is no balance, and a carried balance is rounded once.
  db_->execute("Update Details Set UseMe = False");
  db_->execute("Update Details Set UseMe = True Where [Date] < ?", {day(m.first)});
  std::map<long, qv::basic::FourPlaces> balances;
  for (auto rows =
           db_->openRecordset("Select Account, Charge, Payment From Statement Where UseMe = True");
       !rows->EOF(); rows->MoveNext()) {
    qv::basic::FourPlaces& owed = balances[static_cast<long>(rows->field("Account").toInt())];
    owed += rows->field("Charge").toFourPlaces() - rows->field("Payment").toFourPlaces();
  }
  const auto halfACent = qv::basic::FourPlaces::fromUnits(50);
  const Value carriedDate = day(qv::basic::DateAdd("d", -1, m.first));
  for (const auto& [a, owed] : balances) {
    if (a == kNoCustomer || owed.abs() <= halfACent) continue;
    const qv::basic::Money balance = owed.to<2>();
    auto c = db_->openRecordset("Select * From Customers Where Account = ?", {Value(a)});
    // A balance of an account no longer on file still shows, under its documents' name.
    std::unique_ptr<qv::db::Recordset> names;
    qv::db::Recordset* source = c.get();
    if (c->EOF()) {
      names = db_->openRecordset(
          "Select Customer, CAddress1, CAddress2, CAddress3 From Details Where Account = ? "
          "Order By Document Desc",
          {Value(a)});
      source = names->EOF() ? nullptr : names.get();
    }
    auto field = [source](const char* name) { return source ? source->field(name) : Value(" "); };
    db_->execute(
        "Insert Into PStatement (Account, Customer, CAddress1, CAddress2, CAddress3, [Date], "
        "Document, Type, Total, [Check], Charge, Payment) Values (?, ?, ?, ?, ?, ?, 0, "
        "'Balance Carried Forward', 0, ' ', ?, ?)",
        {Value(a), field("Customer"), field("CAddress1"), field("CAddress2"), field("CAddress3"),
         carriedDate, Value(balance.sign() > 0 ? balance : qv::basic::Money()),
         Value(balance.sign() < 0 ? -balance : qv::basic::Money())});
  }

  // The documents of the month.
  db_->execute("Update Details Set UseMe = False");
  db_->execute(std::string("Update Details Set UseMe = True Where ") + kInRange,
               {day(m.first), dayAfter(m.last)});
  db_->execute(
      "Insert Into PStatement (Account, Customer, CAddress1, CAddress2, CAddress3, [Date], "
      "Document, Type, Total, [Check], Charge, Payment) Select Account, Customer, CAddress1, "
      "CAddress2, CAddress3, [Date], Document, Type, Total, [Check], Charge, Payment From "
      "Statement Where UseMe = True And Account <> ?",
      {Value(kNoCustomer)});
  if (account) db_->execute("Delete * From PStatement Where Account <> ?", {Value(*account)});
  guard.commit();
  return m;
}

QString InvoiceReports::longDate(const Date& date) {
  return QString::fromStdString(qv::basic::Format(date, "Long Date"));
}

QString InvoiceReports::salesHeading(bool byCustomer, const Date& start, const Date& end) {
  return (byCustomer ? QStringLiteral("Sales by Customer Between ")
                     : QStringLiteral("Sales by Item Between ")) +
         longDate(start) + QStringLiteral(" and ") + longDate(end);
}

QString InvoiceReports::trackingHeading(const QString& code) {
  return QStringLiteral("Items Sold for Tracking Code ") + code;
}

QString InvoiceReports::printDateFormula(const Date& today) {
  return QStringLiteral("Printed ") + longDate(today);
}

QString InvoiceReports::statementDateFormula(const Date& last) {
  return QStringLiteral("Statement as of ") + longDate(last);
}

QString InvoiceReports::paymentDueFormula(const Date& due) { return longDate(due); }

}  // namespace qv::invoicing
