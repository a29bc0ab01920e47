#pragma once

#include <QString>
#include <array>

namespace qv::db {
class Database;
}

namespace qv::invoicing {

// One line of a document as the line grid holds it: every cell is text.
struct InvoiceLine {
  QString quantity = QStringLiteral("0.00");
  QString description = QStringLiteral(" ");
  QString units = QStringLiteral(" ");
  QString perUnit = QStringLiteral("0.00");
  QString total = QStringLiteral("0.00");
  QString taxable = QStringLiteral("No");

  // A line counts (is stored) when its amount is not nil.
  bool used() const { return total != QLatin1String("0.00"); }
};

inline constexpr int LineCount = 20;
using InvoiceLines = std::array<InvoiceLine, LineCount>;

// The four subtotal boxes, as shown.
struct DocumentTotals {
  QString taxable = QStringLiteral("0.00");
  QString nonTaxable = QStringLiteral("0.00");
  QString tax = QStringLiteral("0.00");
  QString total = QStringLiteral("0.00");
};

// Amounts are computed on the entry itself: every figure is rounded to cents (a half cent up)
// and shown "0.00"; what is stored is what these leave in the cells and boxes.
class DocumentAmounts {
 public:
  // A computed amount as shown: its decimal text rounded to cents, "0.00".
  static QString rounded(double amount);
  // The number a cell or box holds, read as a typed amount ("1,500" is 1500): its leading
  // number, 0 when there is none.
  static double number(const QString& text);
  // A typed amount rounded to cents.
  static double typedCents(const QString& text);
  // Each line's quantity and price rounded to cents, its total quantity x price.
  static void computeLineAmounts(InvoiceLines& lines);
  // The subtotals at the rate shown (percent): a line is non-taxable only when its Taxable
  // cell reads exactly "No"; tax is charged once on the taxable subtotal.
  static DocumentTotals computeDocumentTotals(const InvoiceLines& lines, const QString& rateText);
  // The owner's rate as the rate box shows it.
  static QString rateText(double ownerRate);
  // The number Add gives a new document: the highest in use plus one, 1 for the first.
  static long nextDocumentNumber(qv::db::Database& db);
};

}  // namespace qv::invoicing
