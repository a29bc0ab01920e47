#pragma once

#include "shell/TypedAmount.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qv::db {
class Database;
}

namespace qv::reports {

// The 1099 choices of a company's vendor file: which vendor names are reported, which of a
// name's template lines count toward its total, its payment type, and the year list. The unit
// is the vendor name: every vendor row of one name is written together, and a name's template
// lines are the lines of those rows' own keys (never those of another vendor whose name merely
// begins with the same letters).
class Vendor1099Setup {
 public:
  explicit Vendor1099Setup(qv::db::Database& books) : books_(books) {}

  // Payment types "0" to "4", in the order of the option buttons.
  static QStringList PaymentTypeCaptions();

  // An empty, Null or one-blank payment type becomes "0"; Null address fields and federal IDs
  // become one blank. One transaction.
  void NormaliseVendorFields();

  // The saved query TempAddressCheck re-created, and whether any vendor name stands in it with
  // more than one address or federal ID.
  bool CheckVendorAddresses();

  // TheYear re-created; the years after 1998 in which the books have transactions, newest
  // first; the business year when there are none yet.
  QStringList Years(std::optional<int> businessYear = std::nullopt);

  // Names with a federal ID of more than 8 characters, off and on the 1099.
  QStringList NamesOffThe1099();
  QStringList NamesOnThe1099();

  // Every row of the name and every template line of those rows set on (off) the 1099, in one
  // transaction.
  void PutOnThe1099(const QString& name);
  void TakeOffThe1099(const QString& name);

  struct AccountLine {
    QString entity, account, enterprise, group;
    bool use1099 = false;
  };
  // The distinct account keys of the name's template lines with their mark, in key order.
  std::vector<AccountLine> AccountLines(const QString& name);
  // "  0  Farm * Seed * Corn": position right-justified in three, two blanks, the key with the
  // blank enterprise and group left out.
  static QString AccountLineText(int position, const AccountLine& line);
  // Marks (unmarks) the key on the name's own template lines only.
  void SetAccountUse(const QString& name, const AccountLine& line, bool use1099);

  // The payment type of the name's first row ("" when the name has no row).
  QString PaymentTypeOf(const QString& name);
  // Writes the code to every row of the name.
  void SetPaymentType(const QString& name, const QString& code);

  // The minimum box on leaving: not numeric gives "600.00", otherwise the number (read by the
  // amount rule, to the cent) as "0.00"; a number too large to be kept to the cent stays as
  // typed, for the report to refuse (MinimumOf).
  static QString NormalisedMinimum(const QString& text);
  // The minimum of the box's text as the report compares it, or the refusal naming the box.
  static qv::shell::AmountReading MinimumOf(const QString& text);

 private:
  void setUse(const QString& name, bool use1099);
  qv::db::Database& books_;
};

}  // namespace qv::reports
