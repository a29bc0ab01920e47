#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace qv::db {
class Database;
}

namespace qv::reports {

// One address and federal ID per vendor name: the names whose rows disagree, the values each
// field holds for a name, and the update that gives every row of the name the chosen values.
class Vendor1099Addresses {
 public:
  // VAddress1, VAddress2, VCity, VState, VZIP, VFederalID: the fields of boxes 1 to 6.
  static const std::array<const char*, 6>& Fields();

  explicit Vendor1099Addresses(qv::db::Database& books) : books_(books) {}

  // TempAddressCheck re-created; the names standing in it with more than one combination of
  // address and federal ID, each once, in name order.
  QStringList FindVendorsToSynchronize();

  // TempAddressFix re-created for the name; the distinct values of each field (a Null as one
  // blank). A field with one value is agreed; with more the user must choose.
  std::array<QStringList, 6> FieldChoices(const QString& name);

  // Writes the six values to every row of the name, as one transaction: all six land or none.
  // Empty values become one blank. A value longer than its field is refused before anything is
  // written: the result is then the message to show; empty when the update was made.
  QString Update(const QString& name, std::array<QString, 6> values);

 private:
  qv::db::Database& books_;
};

}  // namespace qv::reports
