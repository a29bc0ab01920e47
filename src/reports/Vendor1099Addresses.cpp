/*
 * Finds the vendor names whose rows disagree on address or federal ID, lists the values each field
 * holds for such a name, and writes the chosen set to the name's rows. The two reading methods
 * each rewrite a saved query and read through it inside one transaction. Fields() fixes the order
 * of the six positions, which FieldChoices fills and Update expects back in the same order.
 */
#include "reports/Vendor1099Addresses.h"

#include "platform/basic/ListOrder.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "reports/ReportQueries.h"

namespace qv::reports {

namespace {

// The query's new text; the caller holds the transaction its reads of the query share, so that
// the query stays as it was when they fail.
void recreate(qv::db::Database& books, const char* name, const std::string& sql) {
  books.replaceQueryDef(name, sql);
}

// Indexed by the same k as Fields(), so the two lists must keep the same order, or a refusal would
// name the wrong box.
const char* kLabels[6] = {"Address 1", "Address 2", "City", "State", "ZIP", "Federal ID"};

}  // namespace

const std::array<const char*, 6>& Vendor1099Addresses::Fields() {
  static const std::array<const char*, 6> fields = {"VAddress1", "VAddress2", "VCity",
                                                    "VState",    "VZIP",      "VFederalID"};
  return fields;
}

QStringList Vendor1099Addresses::FindVendorsToSynchronize() {
  qv::db::TransactionGuard guard(books_);
  recreate(books_, "TempAddressCheck",
           "Select Distinct VName, VAddress1, VAddress2, VCity, VState, VZIP , VFederalID from "
           "VendorDescription where len(Vtype) > 0 and len(VFederalID) > 1 Order By VName");
  QStringList rows;
  auto rs = books_.openRecordset("Select VName from TempAddressCheck");
  for (; !rs->EOF(); rs->MoveNext()) rows << QString::fromStdString(rs->field(0).toString());
  QStringList names;
  // Distinct leaves one row per combination, so a name standing twice has two different ones.
  // Comparing neighbours suffices because the saved query orders by VName. Rows A, A, A, B give A
  // once: the third A matches its neighbour but is already in names.
  for (int i = 1; i < rows.size(); ++i)
    if (rows[i] == rows[i - 1] && !names.contains(rows[i])) names << rows[i];
  qv::basic::sortForLists(names);
  // The recordset is closed before the transaction it was read in ends.
  rs.reset();
  guard.commit();
  return names;
}

std::array<QStringList, 6> Vendor1099Addresses::FieldChoices(const QString& name) {
  // The name goes into the saved query as a quoted constant: vendor names hold no apostrophe,
  // and any that did would be doubled.
  qv::db::TransactionGuard guard(books_);
  recreate(books_, "TempAddressFix",
           "Select * from VendorDescription where VName = " + QuotedLiteral(name));
  std::array<QStringList, 6> choices;
  for (size_t k = 0; k < 6; ++k) {
    auto rs = books_.openRecordset(std::string("Select Distinct ") + Fields()[k] +
                                   " from TempAddressFix");
    for (; !rs->EOF(); rs->MoveNext()) {
      const auto v = rs->field(0);
      choices[k] << (v.isNull() ? QStringLiteral(" ") : QString::fromStdString(v.toString()));
    }
  }
  guard.commit();
  return choices;
}

QString Vendor1099Addresses::Update(const QString& name, std::array<QString, 6> values) {
  const auto fields = books_.fields("VendorDescription");
  for (size_t k = 0; k < 6; ++k) {
    // Done before the length check, so an empty value is measured, and later stored, as one blank.
    if (values[k].isEmpty()) values[k] = QStringLiteral(" ");
    for (const auto& f : fields) {
      // compare gives 0 for equal names, so any other result skips to the next field.
      if (QString::fromStdString(f.name).compare(QLatin1String(Fields()[k]), Qt::CaseInsensitive))
        continue;
      // A value exactly as long as the field passes: with a size of 30, 30 characters are accepted
      // and 31 refused. Returning here, ahead of the transaction, leaves the rows untouched even
      // when earlier values fitted.
      if (values[k].size() > f.size)
        return QStringLiteral("The %1 may hold at most %2 characters. Nothing was changed.")
            .arg(QLatin1String(kLabels[k]))
            .arg(f.size);
    }
  }
  qv::db::TransactionGuard guard(books_);
  for (size_t k = 0; k < 6; ++k)
    books_.execute(
        std::string("Update VendorDescription Set ") + Fields()[k] + " = ? where VName = ?",
        {values[k].toStdString(), name.toStdString()});
  guard.commit();
  return {};
}

}  // namespace qv::reports
