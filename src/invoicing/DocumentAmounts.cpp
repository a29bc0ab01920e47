#include "invoicing/DocumentAmounts.h"

#include "platform/basic/Format.h"
#include "platform/basic/RunTimeError.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shell/TypedAmount.h"

namespace qv::invoicing {

namespace {

using qv::shell::ReadTypedAmount;

const QString kZero = QStringLiteral("0.00");

QString named(const QString& box, const QString& message) {
  return box + QStringLiteral(": ") + message;
}

std::optional<Money> sum(Money a, Money b) {
  try {
    return a + b;
  } catch (const qv::basic::RunTimeError&) {
    return std::nullopt;
  }
}

QString shownOrZero(const std::optional<Money>& figure) {
  return figure ? DocumentAmounts::shown(*figure) : kZero;
}

// The subtotals, the tax and the total of the lines at the rate, with the first figure that
// could not be kept.
struct Computation {
  DocumentTotals totals;
  QString refusal;
};

Computation compute(const InvoiceLines& lines, const QString& rateText) {
  Computation c;
  auto refuse = [&c](const QString& why) {
    if (c.refusal.isEmpty()) c.refusal = why;
  };
  std::optional<Money> taxable = Money(), nonTaxable = Money();
  for (int i = 0; i < LineCount; ++i) {
    const InvoiceLine& line = lines[static_cast<size_t>(i)];
    const QString place = QStringLiteral("Line %1, ").arg(i + 1);
    const auto quantity = ReadTypedAmount(line.quantity, place + QStringLiteral("Quantity"));
    const auto perUnit = ReadTypedAmount(line.perUnit, place + QStringLiteral("Per Unit"));
    refuse(quantity.refusal);
    refuse(perUnit.refusal);
    if (quantity && perUnit && !DocumentAmounts::lineAmount(*quantity.figure, *perUnit.figure))
      refuse(named(place + QStringLiteral("Total"), qv::shell::TooLargeAmountMessage()));
    const auto total = ReadTypedAmount(line.total, place + QStringLiteral("Total"));
    refuse(total.refusal);
    const Money amount = total ? *total.figure : Money();
    std::optional<Money>& subtotal = line.taxable == QLatin1String("No") ? nonTaxable : taxable;
    if (subtotal) subtotal = sum(*subtotal, amount);
  }
  if (!taxable) refuse(named(QStringLiteral("Taxable"), qv::shell::TooLargeAmountMessage()));
  if (!nonTaxable) refuse(named(QStringLiteral("Non-Taxable"), qv::shell::TooLargeAmountMessage()));
  const auto rate = qv::shell::ReadTypedRate(rateText, QStringLiteral("Sales Tax Rate"));
  refuse(rate.refusal);
  std::optional<Money> tax = Money();
  if (taxable && rate) {
    tax = DocumentAmounts::salesTax(*taxable, *rate.figure);
    if (!tax) refuse(named(QStringLiteral("Sales Tax"), qv::shell::TooLargeAmountMessage()));
  }
  std::optional<Money> total;
  if (taxable && nonTaxable && tax) {
    total = sum(*taxable, *nonTaxable);
    if (total) total = sum(*total, *tax);
    if (!total) refuse(named(QStringLiteral("Total"), qv::shell::TooLargeAmountMessage()));
  }
  c.totals = {shownOrZero(taxable), shownOrZero(nonTaxable), shownOrZero(tax), shownOrZero(total)};
  return c;
}

}  // namespace

QString DocumentAmounts::shown(Money figure) {
  return QString::fromStdString(qv::basic::Format(figure, "0.00"));
}

Money DocumentAmounts::figureOf(const QString& text) {
  const auto reading = ReadTypedAmount(text);
  return reading ? *reading.figure : Money();
}

std::optional<Money> DocumentAmounts::lineAmount(Money quantity, Money perUnit) {
  try {
    return qv::basic::multiply<2>(quantity, perUnit);
  } catch (const qv::basic::RunTimeError&) {
    return std::nullopt;
  }
}

std::optional<Money> DocumentAmounts::salesTax(Money taxable, FourPlaces percent) {
  try {
    // percent in ten-thousandths of a percent: taxable x units / 1,000,000.
    return qv::basic::mulDiv<2>(taxable, percent.units(), 100 * FourPlaces::Scale);
  } catch (const qv::basic::RunTimeError&) {
    return std::nullopt;
  }
}

void DocumentAmounts::computeLineAmounts(InvoiceLines& lines) {
  for (InvoiceLine& line : lines) {
    const auto quantity = ReadTypedAmount(line.quantity);
    const auto perUnit = ReadTypedAmount(line.perUnit);
    if (quantity) line.quantity = shown(*quantity.figure);
    if (perUnit) line.perUnit = shown(*perUnit.figure);
    line.total =
        quantity && perUnit ? shownOrZero(lineAmount(*quantity.figure, *perUnit.figure)) : kZero;
  }
}

DocumentTotals DocumentAmounts::computeDocumentTotals(const InvoiceLines& lines,
                                                      const QString& rateText) {
  return compute(lines, rateText).totals;
}

QString DocumentAmounts::refusal(const InvoiceLines& lines, const QString& rateText) {
  return compute(lines, rateText).refusal;
}

QString DocumentAmounts::cellRefusal(const QString& text, int line, const QString& column) {
  return ReadTypedAmount(text, QStringLiteral("Line %1, ").arg(line) + column).refusal;
}

QString DocumentAmounts::rateText(double ownerRate) {
  if (const auto rate = Money::fromDouble(ownerRate)) return shown(*rate);
  return QString::fromStdString(qv::basic::CStr(ownerRate));
}

long DocumentAmounts::nextDocumentNumber(qv::db::Database& db) {
  auto rs = db.openRecordset("Select Document From Details Order By Document Desc");
  if (rs->EOF()) return 1;
  return static_cast<long>(rs->field("Document").toInt()) + 1;
}

}  // namespace qv::invoicing
