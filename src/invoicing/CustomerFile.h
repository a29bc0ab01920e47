#pragma once

#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace qv::db {
class Database;
}

namespace qv::invoicing {

struct Customer {
  long account = 0;
  QString name;
  std::array<QString, 3> address;
};

// The customer accounts. Account 0 is the mark of documents stored without a customer and is
// never a customer. A customer's documents carry copies of its name and address lines, which
// every save brings up to date; a customer goes with its documents.
class CustomerFile {
 public:
  explicit CustomerFile(std::shared_ptr<qv::db::Database> db);

  // By name (ties in file order), for the lists.
  std::vector<Customer> byName() const;
  std::optional<Customer> find(long account) const;
  // The first customer of exactly that name.
  std::optional<Customer> findByName(const QString& name) const;
  // The highest account in use plus one; 1 for the first.
  long nextAccount() const;
  // How many documents carry the account.
  long documentCount(long account) const;

  // Adds or changes the customer and copies its name and address into its documents, in one
  // transaction. Account 0 (or less) is refused: false, nothing written.
  bool save(const Customer& customer);
  // Deletes a stored customer with its documents and their lines, in one transaction; a
  // number that is no stored customer (account 0 included) deletes nothing: false.
  bool remove(long account);

  // Names and addresses are stored cleaned as every name is (CleanNameText: apostrophes out,
  // what shows nothing out, blanks folded), at most 30 characters cut between whole ones
  // (qv::basic::cutName), an empty entry as one blank.
  static QString cleanedField(const QString& text);

 private:
  std::shared_ptr<qv::db::Database> db_;
};

}  // namespace qv::invoicing
