/*
 * Reads and writes the 1099 choices kept in VendorDescription and VendorDetails, with the vendor
 * name as the key throughout. Lists are read through column(), and template lines are reached
 * through the kOwnLines condition, which ties them to the name's own vendor rows. Writes that take
 * several statements run in a transaction of their own, while those of a single statement go
 * straight to the database. The minimum amount is handled as text from its box and touches no
 * table.
 */
#include "reports/Vendor1099Setup.h"

#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shell/TypedAmount.h"

namespace qv::reports {

namespace {

using qv::db::Value;

QString q(const Value& v) { return QString::fromStdString(v.toString()); }
std::string s(const QString& t) { return t.toStdString(); }

// Gives the first field of each row as text, in the order the query returns them; a query without
// rows gives an empty list.
QStringList column(qv::db::Database& books, const std::string& sql,
                   const std::vector<Value>& params = {}) {
  QStringList out;
  auto rs = books.openRecordset(sql, params);
  for (; !rs->EOF(); rs->MoveNext()) out << q(rs->field(0));
  return out;
}

// The template lines of a vendor name: those under the keys of its own vendor rows.
const char* kOwnLines = "[Index] In (Select vIndex from VendorDescription where VName = ?)";

}  // namespace

QStringList Vendor1099Setup::PaymentTypeCaptions() {
  return {QStringLiteral("Rents"), QStringLiteral("Royalties"), QStringLiteral("Other Income"),
          QStringLiteral("Nonemployee Compensation"), QStringLiteral("Attorney")};
}

void Vendor1099Setup::NormaliseVendorFields() {
  qv::db::TransactionGuard guard(books_);
  books_.execute("Update VendorDescription Set PaymentType = '0' where len(PaymentType) < 1 ");
  // Null rows need their own statement: the length of a Null is Null, and comparing that with 1
  // selects nothing.
  books_.execute(
      "Update VendorDescription Set PaymentType = '0' where IsNull(PaymentType) = True ");
  books_.execute("Update VendorDescription Set PaymentType = '0' where PaymentType = '' ");
  books_.execute("Update VendorDescription Set PaymentType = '0' where PaymentType = ' ' ");
  // A column name cannot be a bound parameter, so it is joined into the text; it comes from this
  // fixed list.
  for (const char* field : {"VAddress1", "VAddress2", "VCity", "VState", "VZIP", "VFederalID"})
    books_.execute(std::string("Update VendorDescription Set ") + field + " = ' ' where IsNull(" +
                   field + ") = True");
  guard.commit();
}

// The lists below re-create the query they read and read it in one transaction: a failed read
// leaves the query as it was.
bool Vendor1099Setup::CheckVendorAddresses() {
  qv::db::TransactionGuard guard(books_);
  books_.replaceQueryDef("TempAddressCheck",
                         "Select Distinct VName, VAddress1, VAddress2, VCity, VState, VZIP "
                         ", VFederalID from VendorDescription where len(Vtype) > 0 and "
                         "len(VFederalID) > 1 Order By VName");
  const QStringList names = column(books_, "Select VName from TempAddressCheck");
  guard.commit();
  // The saved query is distinct over name, address and federal ID and sorted by name, so two equal
  // neighbours are one name with two differing combinations. The first such pair settles the
  // answer.
  for (int i = 1; i < names.size(); ++i)
    if (names[i] == names[i - 1]) return true;
  return false;
}

QStringList Vendor1099Setup::Years(std::optional<int> businessYear) {
  qv::db::TransactionGuard guard(books_);
  books_.replaceQueryDef("TheYear",
                         "Select Date , Year ( [Details]![Date]) as TheYears from Details");
  // TheYear yields a row per transaction; Distinct reduces these to one per year. Transactions in
  // 2021, 2023 and 2023 give 2023, 2021.
  QStringList years = column(
      books_, "Select Distinct TheYears from TheYear where TheYears > 1998 Order By TheYears Desc");
  guard.commit();
  // Books without a transaction yet offer their business year, so that a new company can
  // have its first 1099s.
  if (years.isEmpty() && businessYear && *businessYear > 1998)
    years << QString::number(*businessYear);
  return years;
}

// More than 8 means at least nine characters. The mark is tested row by row, so a name whose rows
// carry different marks stands in both this list and NamesOnThe1099 until setUse gives its rows
// one mark.
QStringList Vendor1099Setup::NamesOffThe1099() {
  return column(books_,
                "Select Distinct VName from VendorDescription where len(VFederalID) > 8 and "
                "Use1099 = False");
}

QStringList Vendor1099Setup::NamesOnThe1099() {
  return column(books_,
                "Select Distinct VName from VendorDescription where len(VFederalID) > 8 and "
                "Use1099 = True");
}

// The mark lives in two tables, and the totals count a line when both the vendor row and the
// template line are marked. Both are therefore changed in one transaction. Taking a name off also
// clears the marks set singly through SetAccountUse; putting it on marks all its lines.
void Vendor1099Setup::setUse(const QString& name, bool use1099) {
  qv::db::TransactionGuard guard(books_);
  books_.execute("Update VendorDescription Set Use1099 = ? where VName = ?", {use1099, s(name)});
  books_.execute(std::string("Update VendorDetails Set Use1099 = ? where ") + kOwnLines,
                 {use1099, s(name)});
  guard.commit();
}

void Vendor1099Setup::PutOnThe1099(const QString& name) { setUse(name, true); }
void Vendor1099Setup::TakeOffThe1099(const QString& name) { setUse(name, false); }

// Use1099 is part of the distinct row, so a key whose lines carry different marks comes back
// twice, once with each mark. The name's placeholder sits inside kOwnLines.
std::vector<Vendor1099Setup::AccountLine> Vendor1099Setup::AccountLines(const QString& name) {
  std::vector<AccountLine> lines;
  auto rs = books_.openRecordset(
      std::string("Select Distinct Entity, Account, Enterprise, [Group], Use1099 from "
                  "VendorDetails where ") +
          kOwnLines + " Order By Entity, Account, Enterprise, [Group]",
      {s(name)});
  for (; !rs->EOF(); rs->MoveNext()) {
    AccountLine line;
    line.entity = q(rs->field("Entity"));
    line.account = q(rs->field("Account"));
    line.enterprise = q(rs->field("Enterprise"));
    line.group = q(rs->field("Group"));
    line.use1099 = rs->field("Use1099").toBool();
    lines.push_back(line);
  }
  return lines;
}

QString Vendor1099Setup::AccountLineText(int position, const AccountLine& line) {
  QString text = QStringLiteral("%1").arg(position, 3) + QStringLiteral("  ") + line.entity +
                 QStringLiteral(" * ") + line.account;
  // Left out when it is exactly one blank; the group is tested on its own, so a key may show a
  // group without an enterprise.
  if (line.enterprise != QLatin1String(" ")) text += QStringLiteral(" * ") + line.enterprise;
  if (line.group != QLatin1String(" ")) text += QStringLiteral(" * ") + line.group;
  return text;
}

// One statement reaches all lines of the name that share the four-part key, so duplicates of a key
// end with the same mark. The name is bound last because kOwnLines closes the condition.
void Vendor1099Setup::SetAccountUse(const QString& name, const AccountLine& line, bool use1099) {
  books_.execute(
      std::string("Update VendorDetails Set Use1099 = ? where Entity = ? and Account = "
                  "? and Enterprise = ? and [Group] = ? and ") +
          kOwnLines,
      {use1099, s(line.entity), s(line.account), s(line.enterprise), s(line.group), s(name)});
}

QString Vendor1099Setup::PaymentTypeOf(const QString& name) {
  const QStringList types =
      column(books_, "Select PaymentType from VendorDescription where VName = ?", {s(name)});
  return types.isEmpty() ? QString() : types.front();
}

void Vendor1099Setup::SetPaymentType(const QString& name, const QString& code) {
  books_.execute("Update VendorDescription Set PaymentType = ? where VName = ?",
                 {s(code), s(name)});
}

// Three ways out: text that is not a number falls back to the default, a readable one is rewritten
// with two decimals (750 becomes 750.00), and a refused one is handed back unchanged.
QString Vendor1099Setup::NormalisedMinimum(const QString& text) {
  if (!qv::basic::IsNumeric(s(text))) return QStringLiteral("600.00");
  const qv::shell::AmountReading minimum = MinimumOf(text);
  return minimum ? QString::fromStdString(qv::basic::Format(*minimum.figure, "0.00")) : text;
}

// NormalisedMinimum reads through this method too, so the box and the report judge a text by the
// same rule.
qv::shell::AmountReading Vendor1099Setup::MinimumOf(const QString& text) {
  return qv::shell::ReadTypedAmount(text,
                                    QStringLiteral("Minimum Amount for a Vendor to have a 1099"));
}

}  // namespace qv::reports
