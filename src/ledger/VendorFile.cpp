#include "ledger/VendorFile.h"
#include "ledger/LedgerText.h"

#include <memory>
#include <optional>
#include <utility>

#include "platform/basic/Invisible.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shell/TypedAmount.h"

namespace qv::ledger {

namespace {

using qv::db::Database;
using qv::db::Recordset;
using qv::db::Value;

const QString kBlank = QStringLiteral(" ");
const QString kYes = QStringLiteral("Yes");
const QString kNo = QStringLiteral("No");
const QString kZero = QStringLiteral("0.00");

bool emptyOrBlank(const QString& s) { return s.isEmpty() || s == kBlank; }

bool sameText(const QString& a, const QString& b) { return sameBooksText(a, b); }

VendorRecord readVendor(const Recordset& rs) {
  VendorRecord v;
  v.vIndex = nullableText(rs.field("vIndex"));
  v.VName = nullableText(rs.field("VName"));
  v.vType = nullableText(rs.field("vType"));
  v.VAddress1 = nullableText(rs.field("VAddress1"));
  v.VAddress2 = nullableText(rs.field("VAddress2"));
  v.VCity = nullableText(rs.field("VCity"));
  v.VState = nullableText(rs.field("VState"));
  v.VZIP = nullableText(rs.field("VZIP"));
  v.VFederalID = nullableText(rs.field("VFederalID"));
  v.VPhone1 = nullableText(rs.field("VPhone1"));
  v.VPhone2 = nullableText(rs.field("VPhone2"));
  v.VFAX = nullableText(rs.field("VFAX"));
  v.VDefault = rs.field("VDefault").toMoney();
  v.CheckMemo = nullableText(rs.field("CheckMemo"));
  v.Use1099 = rs.field("Use1099").toBool();
  v.PaymentType = nullableText(rs.field("PaymentType"));
  return v;
}

QString cut(const QString& s, int width) { return leftChars(s, width); }

// The boxes' limits, applied again here so that a long text never fails the save.
VendorRecord fitted(VendorRecord v) {
  v.VName = cleanVendorName(v.VName);
  v.vType = cleanVendorName(v.vType);
  if (emptyOrBlank(v.vType)) v.vType = kBlank;
  v.VAddress1 = cut(v.VAddress1, 30);
  v.VAddress2 = cut(v.VAddress2, 30);
  v.VCity = cut(v.VCity, 18);
  v.VState = cut(v.VState, 3);
  v.VZIP = cut(v.VZIP, 10);
  v.VFederalID = cut(v.VFederalID, 15);
  v.VPhone1 = cut(v.VPhone1, 14);
  v.VPhone2 = cut(v.VPhone2, 14);
  v.VFAX = cut(v.VFAX, 14);
  v.CheckMemo = cut(v.CheckMemo, 30);
  return v;
}

// The fields the panel's boxes carry.
void writeBoxes(Recordset& rs, const VendorRecord& v, const QString& key) {
  rs.setField("vIndex", nullableValue(key));
  rs.setField("VName", nullableValue(v.VName));
  rs.setField("vType", nullableValue(v.vType));
  rs.setField("VAddress1", nullableValue(v.VAddress1));
  rs.setField("VAddress2", nullableValue(v.VAddress2));
  rs.setField("VCity", nullableValue(v.VCity));
  rs.setField("VState", nullableValue(v.VState));
  rs.setField("VZIP", nullableValue(v.VZIP));
  rs.setField("VFederalID", nullableValue(v.VFederalID));
  rs.setField("VPhone1", nullableValue(v.VPhone1));
  rs.setField("VPhone2", nullableValue(v.VPhone2));
  rs.setField("VFAX", nullableValue(v.VFAX));
  rs.setField("VDefault", Value(v.VDefault));
  rs.setField("CheckMemo", nullableValue(v.CheckMemo));
}

void deleteLinesOf(Database& books, const QString& key) {
  books.execute("DELETE FROM VendorDetails WHERE [Index] = ?", {nullableValue(key)});
}

void writeLines(Database& books, const QString& key, const std::vector<VendorLine>& lines) {
  for (const VendorLine& l : lines) {
    books.execute(
        "INSERT INTO VendorDetails ([Index], [Line], Entity, Account, Enterprise, [Group], "
        "Amount, [Percent], Balance, AccountType, Use1099) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?)",
        {nullableValue(key), Value(l.Line), nullableValue(l.Entity), nullableValue(l.Account),
         nullableValue(l.Enterprise), nullableValue(l.Group), Value(l.Amount), Value(l.Percent),
         Value(l.Balance), nullableValue(l.AccountType), Value(l.Use1099)});
  }
}

VendorSaveResult refused(VendorSaveOutcome outcome, const QString& key, const QString& message) {
  VendorSaveResult r;
  r.outcome = outcome;
  r.key = key;
  r.message = message;
  return r;
}

QString keyTakenMessage(const QString& key) {
  return QStringLiteral("You already have a vendor with this name.") + CR + key + CR +
         QStringLiteral("The combination of name and extension must be unique.");
}

const QString kNameMissing = QStringLiteral("You must enter a name for the vendor.");

std::optional<VendorSaveResult> figureRefusal(const VendorGridRows& rows, const QString& key) {
  if (auto refusal = templateLinesRefusal(rows))
    return refused(VendorSaveOutcome::AmountRefused, key, *refusal);
  return std::nullopt;
}

bool rowEmpty(const DistributionLine& row) { return row.Entity.isEmpty() || row.Account.isEmpty(); }

bool firstRowEmpty(const DistributionLine& row) {
  return emptyOrBlank(row.Entity) || emptyOrBlank(row.Account);
}

// The rows below the first whose entity or account is empty go; the first row always stays.
VendorGridRows withoutIncompleteRows(const VendorGridRows& rows) {
  VendorGridRows kept;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i == 0 || !rowEmpty(rows[i])) kept.push_back(rows[i]);
  }
  return kept;
}

long long countVendorsKeyed(Database& books, const QString& key) {
  auto rs = books.openRecordset("SELECT Count(*) AS N FROM VendorDescription WHERE vIndex = ?",
                                {nullableValue(key)});
  return rs->EOF() ? 0 : rs->field("N").toInt();
}

}  // namespace

QString cleanVendorName(const QString& typed) {
  QString s = qv::basic::tidyName(QString(typed).remove(QLatin1Char('\'')));
  s.replace(QLatin1Char('#'), QLatin1Char('/'));
  return qv::basic::cutName(s, 30);
}

QString vendorKey(const QString& name, const QString& extension) {
  if (emptyOrBlank(extension)) return name;
  return name + QLatin1Char('@') + extension;
}

std::optional<VendorRecord> findVendorByPrefix(Database& books, const QString& prefix,
                                               VendorOrder order) {
  if (prefix.isEmpty()) return std::nullopt;
  // The match is made here, not by Like, so that no typed character acts as a pattern.
  auto rs = books.openRecordset(order == VendorOrder::ByName ? "SortVName" : "VendorDescription");
  for (; !rs->EOF(); rs->MoveNext()) {
    const Value key = rs->field("vIndex");
    if (key.isNull()) continue;
    if (QString::fromStdString(key.toString()).startsWith(prefix, Qt::CaseInsensitive)) {
      return readVendor(*rs);
    }
  }
  return std::nullopt;
}

std::optional<VendorRecord> findVendorByKey(Database& books, const QString& key) {
  auto rs =
      books.openRecordset("SELECT * FROM VendorDescription WHERE vIndex = ?", {nullableValue(key)});
  if (rs->EOF()) return std::nullopt;
  return readVendor(*rs);
}

bool vendorKeyTaken(Database& books, const QString& key) {
  // "Smith " would stand beside "Smith" as a second vendor that looks the same and that every
  // look-up by key finds together with it.
  auto rs = books.openRecordset(
      "SELECT Count(*) AS N FROM VendorDescription WHERE RTrim(vIndex) = RTrim(?)",
      {nullableValue(key)});
  return rs->field("N").toInt() > 0;
}

std::vector<VendorLine> loadVendorLines(Database& books, const QString& key) {
  std::vector<VendorLine> lines;
  auto rs = books.openRecordset("SELECT * FROM VendorDetails WHERE [Index] = ? ORDER BY [Line]",
                                {nullableValue(key)});
  for (; !rs->EOF(); rs->MoveNext()) {
    VendorLine l;
    l.Line = static_cast<int>(rs->field("Line").toInt());
    l.Entity = nullableText(rs->field("Entity"));
    l.Account = nullableText(rs->field("Account"));
    l.Enterprise = nullableText(rs->field("Enterprise"));
    l.Group = nullableText(rs->field("Group"));
    l.Amount = rs->field("Amount").toMoney();
    l.Percent = rs->field("Percent").toFourPlaces();
    l.Balance = rs->field("Balance").toBool();
    l.AccountType = nullableText(rs->field("AccountType"));
    l.Use1099 = rs->field("Use1099").toBool();
    lines.push_back(std::move(l));
  }
  return lines;
}

VendorGridRows vendorGridRows(const std::vector<VendorLine>& lines) {
  VendorGridRows rows;
  for (const VendorLine& l : lines) {
    DistributionLine row;
    row.Entity = l.Entity;
    row.Account = l.Account;
    row.Enterprise = l.Enterprise;
    row.Group = l.Group;
    row.Amount = numberText(l.Amount);
    row.Percent = numberText(l.Percent);
    row.Balance = l.Balance ? kYes : kNo;
    row.Side = l.AccountType;
    rows.push_back(std::move(row));
  }
  rows.resize(lines.empty() ? 2 : rows.size() + 1);
  return rows;
}

void markLastLineBalance(VendorGridRows& rows) {
  if (rows.empty()) return;
  // The last row that survives the drop of incomplete rows; with the grid's one empty row
  // below the lines this is the row just above it.
  std::size_t last = 0;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    if (!rowEmpty(rows[i])) last = i;
  }
  DistributionLine& row = rows[last];
  if (row.Balance == kYes) return;
  row.Balance = kYes;
  row.Amount = kZero;
  row.Percent = kZero;
}

std::vector<VendorLine> templateLinesFromGrid(VendorGridRows rows) {
  markLastLineBalance(rows);
  const VendorGridRows kept = withoutIncompleteRows(rows);
  std::vector<VendorLine> lines;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const DistributionLine& row = kept[i];
    if (i == 0 && firstRowEmpty(row)) continue;
    VendorLine l;
    l.Line = static_cast<int>(i) + 1;
    l.Entity = row.Entity;
    l.Account = row.Account;
    l.Enterprise = row.Enterprise;
    l.Group = row.Group;
    l.Amount = typedCents(row.Amount);
    l.Percent = typedFourPlaces(row.Percent);
    l.Balance = row.Balance == kYes;
    l.AccountType = row.Side;
    lines.push_back(std::move(l));
  }
  return lines;
}

namespace {

// The result of a save that went through: the stored key, and whether another vendor has the
// same name (the same-address offer).
VendorSaveResult savedVendor(Database& books, const VendorRecord& vendor, const QString& key) {
  VendorSaveResult r;
  r.key = key;
  r.offerSameAddress = countVendorsNamed(books, vendor.VName) > 1;
  return r;
}

}  // namespace

std::optional<QString> templateLinesRefusal(const VendorGridRows& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int line = static_cast<int>(i) + 1;
    for (const QString& refusal :
         {lineCellRefusal(rows[i].Amount, line, QStringLiteral("Amount"), CellRule::Amount),
          lineCellRefusal(rows[i].Percent, line, QStringLiteral("Percent"), CellRule::FourPlaces)})
      if (!refusal.isEmpty()) return refusal + CR + QStringLiteral("Nothing was saved.");
  }
  return std::nullopt;
}

VendorSaveResult saveNewVendor(Database& books, VendorRecord vendor,
                               const VendorGridRows& gridRows) {
  vendor = fitted(std::move(vendor));
  const QString key = vendorKey(vendor.VName, vendor.vType);
  if (vendor.VName.trimmed().isEmpty()) {
    return refused(VendorSaveOutcome::NameMissing, key, kNameMissing);
  }
  if (auto refusal = figureRefusal(gridRows, key)) return *refusal;
  if (vendorKeyTaken(books, key)) {
    return refused(VendorSaveOutcome::KeyTaken, key, keyTakenMessage(key));
  }
  const std::vector<VendorLine> lines = templateLinesFromGrid(gridRows);

  qv::db::TransactionGuard guard(books);
  // Lines left under the key by a vendor deleted outside this file's rules would otherwise
  // become the new vendor's.
  deleteLinesOf(books, key);
  writeLines(books, key, lines);
  auto rs = books.openRecordset("VendorDescription");
  rs->AddNew();
  writeBoxes(*rs, vendor, key);
  rs->setField("PaymentType", Value("0"));
  rs->Update();
  rs->Close();
  // Read before the commit: a failure of this read must not report a saved vendor as not saved.
  VendorSaveResult saved = savedVendor(books, vendor, key);
  guard.commit();
  return saved;
}

VendorSaveResult saveEditedVendor(Database& books, VendorRecord vendor,
                                  const VendorGridRows& gridRows) {
  vendor = fitted(std::move(vendor));
  const QString key = vendorKey(vendor.VName, vendor.vType);
  const QString storedKey = vendor.vIndex.isEmpty() ? key : vendor.vIndex;
  if (vendor.VName.trimmed().isEmpty()) {
    return refused(VendorSaveOutcome::NameMissing, key, kNameMissing);
  }
  if (auto refusal = figureRefusal(gridRows, key)) return *refusal;
  auto rs = books.openRecordset("SELECT * FROM VendorDescription WHERE vIndex = ?",
                                {nullableValue(storedKey)});
  if (rs->EOF()) {
    return refused(VendorSaveOutcome::NotFound, key,
                   QStringLiteral("This vendor is no longer in the vendor file."));
  }
  if (!sameText(key, storedKey) && vendorKeyTaken(books, key)) {
    return refused(VendorSaveOutcome::KeyTaken, key, keyTakenMessage(key));
  }

  // The 1099 setup marks accounts of a vendor; rewriting the lines must not lose the marks.
  std::vector<std::pair<QString, QString>> marked;
  for (const VendorLine& old : loadVendorLines(books, storedKey)) {
    if (old.Use1099) marked.emplace_back(old.Entity, old.Account);
  }
  std::vector<VendorLine> lines = templateLinesFromGrid(gridRows);
  for (VendorLine& l : lines) {
    for (const auto& [entity, account] : marked) {
      if (sameText(l.Entity, entity) && sameText(l.Account, account)) l.Use1099 = true;
    }
  }

  qv::db::TransactionGuard guard(books);
  deleteLinesOf(books, storedKey);
  if (!sameText(key, storedKey)) deleteLinesOf(books, key);
  writeLines(books, key, lines);
  rs->Edit();
  writeBoxes(*rs, vendor, key);
  rs->Update();
  rs->Close();
  // Read before the commit: a failure of this read must not report a saved vendor as not saved.
  VendorSaveResult saved = savedVendor(books, vendor, key);
  guard.commit();
  return saved;
}

QString sameNameQuestion() {
  return QStringLiteral("Do you want me to make sure other vendors sharing this name") + CR +
         QStringLiteral("use the same address and Federal ID  ?");
}

long long shareVendorAddress(Database& books, const VendorRecord& vendor) {
  const VendorRecord v = fitted(vendor);
  qv::db::TransactionGuard guard(books);
  const long long n = books.execute(
      "UPDATE VendorDescription SET VAddress1 = ?, VAddress2 = ?, VCity = ?, VState = ?, "
      "VZIP = ?, VFederalID = ? WHERE VName = ?",
      {nullableValue(v.VAddress1), nullableValue(v.VAddress2), nullableValue(v.VCity),
       nullableValue(v.VState), nullableValue(v.VZIP), nullableValue(v.VFederalID),
       nullableValue(v.VName)});
  guard.commit();
  return n;
}

long long countVendorsNamed(Database& books, const QString& name) {
  auto rs = books.openRecordset("SELECT Count(*) AS N FROM VendorDescription WHERE VName = ?",
                                {nullableValue(name)});
  return rs->EOF() ? 0 : rs->field("N").toInt();
}

bool deleteVendor(Database& books, const QString& key) {
  qv::db::TransactionGuard guard(books);
  deleteLinesOf(books, key);
  const long long n =
      books.execute("DELETE FROM VendorDescription WHERE vIndex = ?", {nullableValue(key)});
  guard.commit();
  return n > 0;
}

namespace {

const char* const kPickerVendors = "Select * from vendordescription where Vtype <> 'POS Vendor'";

// A vendor's key, name and extension, as the picker fill reads them.
struct PickerVendor {
  QString Key, Name, Type;
  bool operator==(const PickerVendor&) const = default;
};

PickerVendor pickerVendorOf(const qv::db::Recordset& rs) {
  return {nullableText(rs.field("vIndex")), nullableText(rs.field("VName")),
          nullableText(rs.field("vType"))};
}

// The vendor as the picker fill leaves it: none when it has no key or no name (it goes), else
// with every "#" of its key, name and extension made "/". The one rule of both the fill's
// passes: the read that finds whether anything needs mending, and the mending.
std::optional<PickerVendor> pickerMended(const PickerVendor& vendor) {
  if (emptyOrBlank(vendor.Key) || emptyOrBlank(vendor.Name)) return std::nullopt;
  PickerVendor mended = vendor;
  for (QString* text : {&mended.Key, &mended.Name, &mended.Type})
    text->replace(QLatin1Char('#'), QLatin1Char('/'));
  return mended;
}

}  // namespace

QStringList loadVendorPickerKeys(Database& books) {
  QStringList keys;
  // Vendors that need nothing are only read: the screen then opens without a write lock, and
  // so waits neither for another program's save nor for the opening's check of the books.
  {
    bool mends = false;
    auto rs = books.openRecordset(kPickerVendors);
    for (; !rs->EOF() && !mends; rs->MoveNext()) {
      const PickerVendor vendor = pickerVendorOf(*rs);
      mends = pickerMended(vendor) != vendor;
      keys << vendor.Key;
    }
    if (!mends) return keys;
    keys.clear();
  }
  qv::db::TransactionGuard guard(books);
  auto rs = books.openRecordset(kPickerVendors);
  for (; !rs->EOF(); rs->MoveNext()) {
    const PickerVendor vendor = pickerVendorOf(*rs);
    const std::optional<PickerVendor> mended = pickerMended(vendor);
    if (!mended) {
      // Its lines go with it, unless another vendor still answers to the key.
      if (!vendor.Key.isNull() && countVendorsKeyed(books, vendor.Key) == 1)
        deleteLinesOf(books, vendor.Key);
      rs->Delete();
      continue;
    }
    keys << mended->Key;
    if (*mended == vendor) continue;
    rs->Edit();
    rs->setField("VName", nullableValue(mended->Name));
    rs->setField("vType", nullableValue(mended->Type));
    rs->setField("vIndex", nullableValue(mended->Key));
    rs->Update();
    if (mended->Key != vendor.Key) {
      books.execute("UPDATE VendorDetails SET [Index] = ? WHERE [Index] = ?",
                    {nullableValue(mended->Key), nullableValue(vendor.Key)});
    }
  }
  rs->Close();
  guard.commit();
  return keys;
}

QStringList allVendorKeys(Database& books) {
  QStringList keys;
  auto rs = books.openRecordset("VendorDescription");
  for (; !rs->EOF(); rs->MoveNext()) keys << nullableText(rs->field("vIndex"));
  return keys;
}

}  // namespace qv::ledger
