#include "invoicing/DocumentStore.h"

#include "invoicing/TrackingCodes.h"

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

namespace qv::invoicing {

using qv::db::Value;

namespace {

Value text(const QString& s) { return Value(s.toStdString()); }
QString textOf(const Value& v) { return QString::fromStdString(v.toString()); }

qv::basic::Date dateOf(const Value& v) {
  auto d = qv::basic::parseDate(v.toString());
  return d ? d->dateOnly() : qv::basic::Date{};
}

}  // namespace

DocumentStore::DocumentStore(std::shared_ptr<qv::db::Database> db) : db_(std::move(db)) {}

void DocumentStore::save(const Document& doc, bool adding) {
  qv::db::TransactionGuard guard(*db_);
  const std::vector<Value> header = {
      text(typeText(doc.type)), text(doc.customer), text(doc.address[0]),      text(doc.address[1]),
      text(doc.address[2]),     Value(doc.account), Value(doc.date.isoText()), text(doc.check),
      Value(doc.number),        text(doc.tracking), text(doc.message),         Value(doc.taxable),
      Value(doc.nonTaxable),    Value(doc.tax),     Value(doc.total),          Value(doc.taxRate)};
  if (adding) {
    db_->execute(
        "Insert Into Details (Type, Customer, CAddress1, CAddress2, CAddress3, Account, [Date], "
        "[Check], Document, Tracking, Message, Taxable, NonTaxable, Tax, Total, TaxRate, UseMe) "
        "Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, False)",
        header);
  } else {
    std::vector<Value> params = header;
    params.push_back(Value(doc.number));
    const long long changed = db_->execute(
        "Update Details Set Type = ?, Customer = ?, CAddress1 = ?, CAddress2 = ?, CAddress3 = ?, "
        "Account = ?, [Date] = ?, [Check] = ?, Document = ?, Tracking = ?, Message = ?, "
        "Taxable = ?, NonTaxable = ?, Tax = ?, Total = ?, TaxRate = ? Where Document = ?",
        params);
    if (changed == 0) throw qv::db::DbError(qv::db::err::NoCurrentRecord, "No current record.");
  }
  db_->execute("Delete * From Records Where Document = ?", {Value(doc.number)});
  if (doc.type != DocumentType::Payment) {
    for (const DocumentLine& line : doc.lines) {
      db_->execute(
          "Insert Into Records (Total, Taxable, Quantity, Description, Units, PerUnit, Document, "
          "Line, Account, [Date], UseMe, Tracking) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, False, ?)",
          {Value(line.total), text(line.taxable), Value(line.quantity), text(line.description),
           text(line.units), Value(line.perUnit), Value(doc.number), Value(line.line),
           Value(doc.account), Value(doc.date.isoText()), text(doc.tracking)});
    }
  }
  guard.commit();
}

std::optional<Document> DocumentStore::load(long number) const {
  auto rs = db_->openRecordset("Select * From Details Where Document = ?", {Value(number)});
  if (rs->EOF()) return std::nullopt;
  Document doc;
  doc.type = typeFromText(textOf(rs->field("Type"))).value_or(DocumentType::Cash);
  doc.number = static_cast<long>(rs->field("Document").toInt());
  doc.customer = textOf(rs->field("Customer"));
  doc.address = {textOf(rs->field("CAddress1")), textOf(rs->field("CAddress2")),
                 textOf(rs->field("CAddress3"))};
  doc.account = static_cast<long>(rs->field("Account").toInt());
  doc.date = dateOf(rs->field("Date"));
  doc.check = textOf(rs->field("Check"));
  doc.tracking = textOf(rs->field("Tracking"));
  doc.message = textOf(rs->field("Message"));
  doc.taxable = rs->field("Taxable").toMoney();
  doc.nonTaxable = rs->field("NonTaxable").toMoney();
  doc.tax = rs->field("Tax").toMoney();
  doc.total = rs->field("Total").toMoney();
  doc.taxRate = rs->field("TaxRate").toFourPlaces();
  auto lines =
      db_->openRecordset("Select * From Records Where Document = ? Order By Line", {Value(number)});
  for (; !lines->EOF(); lines->MoveNext()) {
    DocumentLine line;
    line.line = static_cast<int>(lines->field("Line").toInt());
    line.quantity = lines->field("Quantity").toMoney();
    line.description = textOf(lines->field("Description"));
    line.units = textOf(lines->field("Units"));
    line.perUnit = lines->field("PerUnit").toMoney();
    line.total = lines->field("Total").toMoney();
    line.taxable = textOf(lines->field("Taxable"));
    doc.lines.push_back(line);
  }
  return doc;
}

long DocumentStore::remove(long number) {
  qv::db::TransactionGuard guard(*db_);
  db_->execute("Delete * From Records Where Document = ?", {Value(number)});
  const long long n = db_->execute("Delete * From Details Where Document = ?", {Value(number)});
  guard.commit();
  return static_cast<long>(n);
}

void DocumentStore::markOnly(long number) {
  qv::db::TransactionGuard guard(*db_);
  db_->execute("Update Details Set UseMe = False");
  db_->execute("Update Details Set UseMe = True Where Document = ?", {Value(number)});
  guard.commit();
}

DocumentStore::FinderSource DocumentStore::allDocuments() {
  return {QStringLiteral("InvoiceTypes"), {}};
}

DocumentStore::FinderSource DocumentStore::documentsOfCustomer(const QString& customer) {
  return {QStringLiteral("Select * From InvoiceTypes Where Customer = ? Order By Document Desc"),
          {text(customer)}};
}

DocumentStore::FinderSource DocumentStore::documentsTracked(const QString& prefix) {
  // What is typed is read as a code is kept (a letter and its accent one character, blanks
  // folded), so that a code typed another way finds the documents that carry it.
  const QString code = TrackingCodes::cleanedCode(prefix);
  if (code.isEmpty() || code == QLatin1String(" ")) return allDocuments();
  return {QStringLiteral("Select * From InvoiceTypes Where Tracking Like ? Order By Document Desc"),
          {text(likePrefixPattern(code))}};
}

QString likePrefixPattern(const QString& prefix) {
  QString pattern;
  for (QChar c : prefix) {
    if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
      pattern += QLatin1Char('[') + c + QLatin1Char(']');
    else
      pattern += c;
  }
  return pattern + QLatin1Char('*');
}

}  // namespace qv::invoicing
