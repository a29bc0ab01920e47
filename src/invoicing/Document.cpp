/*
 * Turns the text held by the entry screen into the Document to be stored, and converts document
 * types and dates to and from their shown text. The order of calls matters: refusedAmount is to
 * pass the entry first, because documentFromEntry reads the same amounts and reports no refusal.
 * Both treat a payment apart, with the amount paid as its only figure.
 */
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
  // Compares with typeText itself, so both directions share one spelling. Blanks around the word
  // are ignored but case is not: " Cash " is read, "cash" is not.
  for (DocumentType t : {DocumentType::Cash, DocumentType::Charge, DocumentType::Payment}) {
    if (text.trimmed() == typeText(t)) return t;
  }
  return std::nullopt;
}

QString shownDate(const qv::basic::Date& date) {
  return QString::fromStdString(qv::basic::Format(date, "mm, dd, yyyy"));
}

// Takes month, day and year in that order, blanks optional: "03, 15, 2024" and "3,15,2024" give
// the same date. Three whole numbers are not enough; the date must also pass valid().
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
  doc.number = entry.number.trimmed().toLong();
  doc.customer = entry.customer;
  doc.address = entry.address;
  // Blank text converts to 0, the account that marks a document without a customer.
  doc.account = entry.account.trimmed().toLong();
  doc.date = entry.date;
  // A charge stores one blank here, whatever the check box still holds.
  doc.check = entry.type == DocumentType::Charge ? QStringLiteral(" ") : entry.check;
  doc.tracking = entry.tracking;
  doc.message = entry.message;
  if (entry.type == DocumentType::Payment) {
    doc.total = DocumentAmounts::figureOf(entry.amountPaid);
    // Leaving here keeps the subtotals, tax, rate and lines at their defaults, even if the entry
    // still has some.
    return doc;
  }
  doc.taxable = DocumentAmounts::figureOf(entry.totals.taxable);
  doc.nonTaxable = DocumentAmounts::figureOf(entry.totals.nonTaxable);
  doc.tax = DocumentAmounts::figureOf(entry.totals.tax);
  doc.total = DocumentAmounts::figureOf(entry.totals.total);
  const auto rate = qv::shell::ReadTypedRate(entry.rate);
  doc.taxRate = rate ? *rate.figure : FourPlaces();
  for (int i = 0; i < LineCount; ++i) {
    const InvoiceLine& cell = entry.lines[i];
    if (!cell.used()) continue;
    DocumentLine line;
    // The number is the place in the grid, not a running count: with only the first and third
    // lines used, 1 and 3 are stored.
    line.line = i + 1;
    line.quantity = DocumentAmounts::figureOf(cell.quantity);
    line.description = cell.description;
    line.units = cell.units;
    line.perUnit = DocumentAmounts::figureOf(cell.perUnit);
    line.total = DocumentAmounts::figureOf(cell.total);
    line.taxable = cell.taxable;
    doc.lines.push_back(line);
  }
  return doc;
}

QString refusedAmount(const DocumentEntry& entry) {
  if (entry.type == DocumentType::Payment)
    return qv::shell::ReadTypedAmount(entry.amountPaid, QStringLiteral("Amount Paid")).refusal;
  // Lines and rate come before the boxes, so a refusal there is the one reported.
  QString refused = DocumentAmounts::refusal(entry.lines, entry.rate);
  if (!refused.isEmpty()) return refused;
  // The subtotal boxes as shown, which is what is stored.
  const std::pair<const QString*, const char*> boxes[] = {{&entry.totals.taxable, "Taxable"},
                                                          {&entry.totals.nonTaxable, "Non-Taxable"},
                                                          {&entry.totals.tax, "Sales Tax"},
                                                          {&entry.totals.total, "Total"}};
  for (const auto& [text, box] : boxes) {
    refused = qv::shell::ReadTypedAmount(*text, QString::fromLatin1(box)).refusal;
    if (!refused.isEmpty()) return refused;
  }
  return {};
}

}  // namespace qv::invoicing
