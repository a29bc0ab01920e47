#pragma once

#include <QString>
#include <array>
#include <optional>

#include "platform/basic/Money.h"

namespace qv::db {
class Database;
}

namespace qv::invoicing {

using qv::basic::FourPlaces;
using qv::basic::Money;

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

// Amounts are computed on the entry itself, in exact cents: quantities and prices are read to
// the cent (half a cent away from zero), a line is quantity x price rounded once, the tax is
// the taxable subtotal times the rate rounded once, and the subtotals and the total are exact
// sums. What is stored is what these leave in the cells and boxes. A cell the typed-amount rule
// refuses keeps its text and counts as 0 here; Update names it (refusedAmount).
class DocumentAmounts {
 public:
  // A figure as a cell or box shows it: "0.00".
  static QString shown(Money figure);
  // The figure of a cell or box, as the typed-amount rule reads it ("1,500" is 1500.00); 0
  // when the rule refuses the text.
  static Money figureOf(const QString& text);
  // quantity x price to the cent, rounded once; nothing when the result is beyond what a
  // figure holds.
  static std::optional<Money> lineAmount(Money quantity, Money perUnit);
  // The tax of a taxable subtotal at a rate in percent (6.5 for 6.5 %), rounded once.
  static std::optional<Money> salesTax(Money taxable, FourPlaces percent);
  // Each line's quantity and price shown to the cent, its total quantity x price.
  static void computeLineAmounts(InvoiceLines& lines);
  // The subtotals at the rate shown (percent): a line is non-taxable only when its Taxable
  // cell reads exactly "No"; tax is charged once on the taxable subtotal.
  static DocumentTotals computeDocumentTotals(const InvoiceLines& lines, const QString& rateText);
  // Why the lines and the rate cannot make a document: the first cell, rate or total that no
  // figure can hold, named ("Line 3, Quantity: ..."); empty when every one can.
  static QString refusal(const InvoiceLines& lines, const QString& rateText);
  // Why the amount rule refuses a line's cell, named as refusal() names it ("Line 3,
  // Quantity: ..."); empty when the text is taken. What the screen tells when the cell is left.
  static QString cellRefusal(const QString& text, int line, const QString& column);
  // The owner's rate as the rate box shows it, to the cent ("7.13" for 7.125); a stored rate
  // no figure holds is shown as it is stored, for Update to refuse.
  static QString rateText(double ownerRate);
  // The number Add gives a new document: the highest in use plus one, 1 for the first.
  static long nextDocumentNumber(qv::db::Database& db);
};

}  // namespace qv::invoicing
