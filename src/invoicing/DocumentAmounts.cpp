#include "invoicing/DocumentAmounts.h"

#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shell/Module1.h"
#include "shell/TypedAmount.h"

namespace qv::invoicing {

QString DocumentAmounts::rounded(double amount) {
  const double cents = qv::shell::RoundCents(QString::number(amount, 'g', 15));
  return QString::fromStdString(qv::basic::Format(cents, "0.00"));
}

double DocumentAmounts::number(const QString& text) { return qv::shell::typedAmount(text); }

double DocumentAmounts::typedCents(const QString& text) { return number(rounded(number(text))); }

void DocumentAmounts::computeLineAmounts(InvoiceLines& lines) {
  for (InvoiceLine& line : lines) {
    line.quantity = rounded(number(line.quantity));
    line.perUnit = rounded(number(line.perUnit));
    line.total = rounded(number(line.quantity) * number(line.perUnit));
  }
}

DocumentTotals DocumentAmounts::computeDocumentTotals(const InvoiceLines& lines,
                                                      const QString& rateText) {
  const double rate = number(rateText) / 100;
  double taxable = 0;
  double nonTaxable = 0;
  for (const InvoiceLine& line : lines) {
    if (line.taxable == QLatin1String("No"))
      nonTaxable += number(line.total);
    else
      taxable += number(line.total);
  }
  DocumentTotals totals;
  totals.taxable = rounded(taxable);
  totals.nonTaxable = rounded(nonTaxable);
  totals.tax = rounded(rate * taxable);
  totals.total = rounded(number(totals.taxable) + number(totals.nonTaxable) + number(totals.tax));
  return totals;
}

QString DocumentAmounts::rateText(double ownerRate) {
  return rounded(qv::shell::RoundCents(QString::number(ownerRate, 'g', 15)));
}

long DocumentAmounts::nextDocumentNumber(qv::db::Database& db) {
  auto rs = db.openRecordset("Select Document From Details Order By Document Desc");
  if (rs->EOF()) return 1;
  return static_cast<long>(rs->field("Document").toInt()) + 1;
}

}  // namespace qv::invoicing
