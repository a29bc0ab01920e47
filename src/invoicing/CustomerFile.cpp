/*
 * Reads and writes the Customers table and keeps the copies of a customer's name and address in
 * Details in step with it. The lookups turn rows into Customer values through customerOf. save and
 * remove ask find whether the account is stored, and make their changes to the tables under one
 * TransactionGuard that they commit at the end.
 */
#include "invoicing/CustomerFile.h"

#include <algorithm>

#include "platform/basic/Invisible.h"
#include "platform/basic/ListOrder.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shell/Module1.h"

namespace qv::invoicing {

using qv::db::Value;

namespace {

QString textOf(const Value& v) { return QString::fromStdString(v.toString()); }
Value text(const QString& s) { return Value(s.toStdString()); }

// Reads the row the recordset stands on, so callers test EOF first. The values follow the order of
// Customer's fields.
Customer customerOf(const qv::db::Recordset& rs) {
  return {static_cast<long>(rs.field("Account").toInt()),
          textOf(rs.field("Customer")),
          {textOf(rs.field("CAddress1")), textOf(rs.field("CAddress2")),
           textOf(rs.field("CAddress3"))}};
}

}  // namespace

CustomerFile::CustomerFile(std::shared_ptr<qv::db::Database> db) : db_(std::move(db)) {}

std::vector<Customer> CustomerFile::byName() const {
  std::vector<Customer> all;
  auto rs = db_->openRecordset("Select * From Customers Order By Customer, Account");
  for (; !rs->EOF(); rs->MoveNext()) all.push_back(customerOf(*rs));
  // As a person reads names: an accented letter beside its plain one, not after Z.
  std::stable_sort(all.begin(), all.end(), [](const Customer& a, const Customer& b) {
    // The sort is stable: names that rank equal keep the query's order, by account.
    return qv::basic::listsBefore(a.name, b.name);
  });
  return all;
}

std::optional<Customer> CustomerFile::find(long account) const {
  auto rs = db_->openRecordset("Select * From Customers Where Account = ?", {Value(account)});
  if (rs->EOF()) return std::nullopt;
  return customerOf(*rs);
}

std::optional<Customer> CustomerFile::findByName(const QString& name) const {
  auto rs = db_->openRecordset("Select * From Customers Where Customer = ? Order By Account",
                               {text(name)});
  for (; !rs->EOF(); rs->MoveNext()) {
    Customer c = customerOf(*rs);
    // This comparison decides, whatever the database counts as equal text. Among several exact
    // matches the lowest account wins.
    if (c.name == name) return c;
  }
  return std::nullopt;
}

long CustomerFile::nextAccount() const {
  auto rs = db_->openRecordset("Select Max(Account) As Highest From Customers");
  // Max over an empty table yields a row holding null, not zero. With accounts 3 and 41 the answer
  // is 42; gaps are not filled.
  if (rs->EOF() || rs->field("Highest").isNull()) return 1;
  return static_cast<long>(rs->field("Highest").toInt()) + 1;
}

long CustomerFile::documentCount(long account) const {
  auto rs =
      db_->openRecordset("Select Count(*) As N From Details Where Account = ?", {Value(account)});
  // A Count query gives one row even when nothing matches, so EOF needs no test.
  return static_cast<long>(rs->field("N").toInt());
}

bool CustomerFile::save(const Customer& c) {
  if (c.account <= 0) return false;
  qv::db::TransactionGuard guard(*db_);
  // One list serves all three statements, because each names the columns in this order with
  // Account last. A change to one must be made in all.
  const std::vector<Value> fields = {text(c.name), text(c.address[0]), text(c.address[1]),
                                     text(c.address[2]), Value(c.account)};
  if (find(c.account)) {
    db_->execute(
        "Update Customers Set Customer = ?, CAddress1 = ?, CAddress2 = ?, CAddress3 = ? "
        "Where Account = ?",
        fields);
  } else {
    db_->execute(
        "Insert Into Customers (Customer, CAddress1, CAddress2, CAddress3, Account) "
        "Values (?, ?, ?, ?, ?)",
        fields);
  }
  // Runs after an insert too, so documents already carrying this number take the new name and
  // address.
  db_->execute(
      "Update Details Set Customer = ?, CAddress1 = ?, CAddress2 = ?, CAddress3 = ? "
      "Where Account = ?",
      fields);
  guard.commit();
  return true;
}

bool CustomerFile::remove(long account) {
  if (account <= 0 || !find(account)) return false;
  qv::db::TransactionGuard guard(*db_);
  db_->execute("Delete * From Customers Where Account = ?", {Value(account)});
  // The lines must go before the Details rows, since the subquery finds their documents through
  // Details.
  db_->execute(
      "Delete * From Records Where Account = ? Or Document In (Select Document From Details Where "
      "Account = ?)",
      {Value(account), Value(account)});
  db_->execute("Delete * From Details Where Account = ?", {Value(account)});
  guard.commit();
  return true;
}

QString CustomerFile::cleanedField(const QString& text) {
  // Cleaned first and cut second, so characters that are dropped do not count towards the 30.
  return qv::basic::cutName(qv::shell::CleanNameText(text), 30);
}

}  // namespace qv::invoicing
