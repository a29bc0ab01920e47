#include "invoicing/Document.h"

#include <QStringList>

#include "platform/basic/Format.h"
#include "shell/TypedAmount.h"

namespace qv::invoicing {

QString typeText(DocumentType type) {
  switch (type) {
    case DocumentType::Cash:
      return QStringLiteral("Cash");
    case DocumentType::Charge:
      return QStringLiteral("Charge");
    case DocumentType::Payment:
      return QStringLiteral("Payment");
  }
  return {};
}

std::optional<DocumentType> typeFromText(const QString& text) {
  for (DocumentType t : {DocumentType::Cash, DocumentType::Charge, DocumentType::Payment}) {
    if (text.trimmed() == typeText(t)) return t;
  }
  return std::nullopt;
}

QString shownDate(const qv::basic::Date& date) {
  return QString::fromStdString(qv::basic::Format(date, "mm, dd, yyyy"));
}

std::optional<qv::basic::Date> readShownDate(const QString& text) {
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() != 3) return std::nullopt;
  bool okM = false, okD = false, okY = false;
  const int m = parts[0].trimmed().toInt(&okM);
  const int d = parts[1].trimmed().toInt(&okD);
  const int y = parts[2].trimmed().toInt(&okY);
  if (!okM || !okD || !okY) return std::nullopt;
  qv::basic::Date date{y, m, d};
  if (!date.valid()) return std::nullopt;
  return date;
}

Document documentFromEntry(const DocumentEntry& entry) {
  Document doc;
  doc.type = entry.type;
  doc.number = static_cast<long>(DocumentAmounts::number(entry.number));
  doc.customer = entry.customer;
  doc.address = entry.address;
  doc.account = static_cast<long>(DocumentAmounts::number(entry.account));
  doc.date = entry.date;
  doc.check = entry.type == DocumentType::Charge ? QStringLiteral(" ") : entry.check;
  doc.tracking = entry.tracking;
  doc.message = entry.message;
  if (entry.type == DocumentType::Payment) {
    doc.total = DocumentAmounts::typedCents(entry.amountPaid);
    return doc;
  }
  doc.taxable = DocumentAmounts::number(entry.totals.taxable);
  doc.nonTaxable = DocumentAmounts::number(entry.totals.nonTaxable);
  doc.tax = DocumentAmounts::number(entry.totals.tax);
  doc.total = DocumentAmounts::number(entry.totals.total);
  doc.taxRate = DocumentAmounts::number(entry.rate);
  for (int i = 0; i < LineCount; ++i) {
    const InvoiceLine& cell = entry.lines[i];
    if (!cell.used()) continue;
    DocumentLine line;
    line.line = i + 1;
    line.quantity = DocumentAmounts::number(cell.quantity);
    line.description = cell.description;
    line.units = cell.units;
    line.perUnit = DocumentAmounts::number(cell.perUnit);
    line.total = DocumentAmounts::number(cell.total);
    line.taxable = cell.taxable;
    doc.lines.push_back(line);
  }
  return doc;
}

QString refusedAmount(const DocumentEntry& entry) {
  auto refusal = [](const QString& text) { return qv::shell::ReadTypedAmount(text).refusal; };
  if (entry.type == DocumentType::Payment) return refusal(entry.amountPaid);
  for (int i = 0; i < LineCount; ++i) {
    const InvoiceLine& line = entry.lines[static_cast<size_t>(i)];
    for (const QString* amount : {&line.quantity, &line.perUnit, &line.total}) {
      const QString refused = refusal(*amount);
      if (!refused.isEmpty()) return QStringLiteral("Line %1: ").arg(i + 1) + refused;
    }
  }
  for (const QString* amount :
       {&entry.totals.taxable, &entry.totals.nonTaxable, &entry.totals.tax, &entry.totals.total}) {
    const QString refused = refusal(*amount);
    if (!refused.isEmpty()) return refused;
  }
  return {};
}

}  // namespace qv::invoicing
