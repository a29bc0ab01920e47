#pragma once

#include <QString>
#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

namespace qv::db {
class Database;
class Value;
}  // namespace qv::db

namespace qv::invoicing {

// The boxes of the owner screen as text, the way the one Owner row is shown and stored.
struct OwnerFields {
  // Name, three address lines, phone, FAX, cell phone, e-mail, in this order.
  std::array<QString, 8> texts;
  QString taxRate = QStringLiteral("0.00");
  QString message = QStringLiteral(" ");
  bool dueInDays = false;
  QString days = QStringLiteral("0");
  QString months = QStringLiteral("1");
};

// The statement due terms (at most one of them is non-zero).
struct DueTerms {
  int days = 0;
  int months = 0;
};

// The owner settings: the heading of invoices, the default sales-tax rate, the invoice
// message and the statement due terms, on the one row of Owner.
class OwnerSettings {
 public:
  explicit OwnerSettings(std::shared_ptr<qv::db::Database> db);

  // The row as the screen shows it; a table without its row is given one first.
  OwnerFields load();
  // Writes the boxes by the saving rules (every press, changed or not). A tax rate or due term
  // the field cannot hold is refused: its message, naming the box, and nothing written. Empty
  // when the row was written.
  QString save(const OwnerFields& fields);

  double taxRate();
  QString message();
  DueTerms dueTerms();

  // Box rules shared by leaving a box and saving.
  static QString cutText(const QString& text, int length);  // empty -> one blank, cut
  // The tax rate to the cent, "0.00"; a text the typed-amount rule refuses stays as it is, for
  // the save to name.
  static QString rateText(const QString& text);
  // Why the box's text cannot be stored; empty when it can.
  static QString rateRefusal(const QString& text);
  static QString dueRefusal(const QString& text, const QString& box);
  static constexpr std::array<int, 8> SavedLengths = {30, 30, 30, 30, 12, 12, 12, 30};

 private:
  void ensureRow();
  std::vector<qv::db::Value> ownerFields(std::initializer_list<const char*> names);
  std::shared_ptr<qv::db::Database> db_;
};

}  // namespace qv::invoicing
