// Line amounts, subtotals, sales tax and numbering, checked against figures worked by hand.

#include "invoicing/DocumentAmounts.h"

#include <gtest/gtest.h>

#include <vector>

#include "invoicing/DocumentStore.h"
#include "invoicing/InvoiceFixture.h"

namespace qv::invoicing {
namespace {

using test::InvoiceFixture;

struct LineIn {
  const char* quantity;
  const char* perUnit;
  const char* taxable;
};

struct TotalsCase {
  const char* name;
  std::vector<LineIn> lines;
  const char* rate;
  // Worked by hand: each line's quantity and price to cents, quantity x price to cents; the
  // "No" lines are non-taxable, all others taxable; tax = rate% x taxable to cents (half up).
  std::vector<const char*> lineTotals;
  const char* taxable;
  const char* nonTaxable;
  const char* tax;
  const char* total;
};

const std::vector<TotalsCase>& totalsCases() {
  static const std::vector<TotalsCase> cases = {
      {"no lines", {}, "6.50", {}, "0.00", "0.00", "0.00", "0.00"},
      // 2 x 10 = 20.00 taxable, 1 x 5 = 5.00 not; 6.5% of 20.00 = 1.30.
      {"taxable and not",
       {{"2", "10", "Yes"}, {"1", "5", "No"}},
       "6.50",
       {"20.00", "5.00"},
       "20.00",
       "5.00",
       "1.30",
       "26.30"},
      // 25.00 at 6.5% = 1.625, half a cent up: 1.63.
      {"half cent of tax goes up",
       {{"1", "25", "Yes"}},
       "6.50",
       {"25.00"},
       "25.00",
       "0.00",
       "1.63",
       "26.63"},
      // 1.234 shows 1.23; 1.23 x 2.50 = 3.075 -> 3.08.
      {"quantity to cents first",
       {{"1.234", "2.5", "No"}},
       "5.00",
       {"3.08"},
       "0.00",
       "3.08",
       "0.00",
       "3.08"},
      // Only exactly "No" is non-taxable: "no" and " " are taxed. 3 x 1.00 = 3.00 at 10% = 0.30.
      {"anything but No is taxed",
       {{"1", "1", "no"}, {"1", "1", " "}, {"1", "1", "Yes"}},
       "10.00",
       {"1.00", "1.00", "1.00"},
       "3.00",
       "0.00",
       "0.30",
       "3.30"},
      // -2 x 4.00 = -8.00 taxable; 5% = -0.40; total -8.40.
      {"negative quantity",
       {{"-2", "4", "Yes"}},
       "5.00",
       {"-8.00"},
       "-8.00",
       "0.00",
       "-0.40",
       "-8.40"},
      {"rate nil", {{"3", "7.5", "Yes"}}, "0.00", {"22.50"}, "22.50", "0.00", "0.00", "22.50"},
      // Text that is no number counts as 0.
      {"no number", {{"abc", "12", "Yes"}}, "6.50", {"0.00"}, "0.00", "0.00", "0.00", "0.00"},
      // Tax once on the subtotal: 3 lines of 0.10 at 5%: per line 0.005 -> 0.01 each would be
      // 0.03; once on 0.30 it is 0.015 -> 0.02.
      {"tax once per document",
       {{"1", "0.10", "Yes"}, {"1", "0.10", "Yes"}, {"1", "0.10", "Yes"}},
       "5.00",
       {"0.10", "0.10", "0.10"},
       "0.30",
       "0.00",
       "0.02",
       "0.32"},
      // A rate the owner set at 7.125 applies as 7.13 (see rateText); 100.00 x 7.13% = 7.13.
      {"rate with two decimals",
       {{"4", "25", "Yes"}},
       "7.13",
       {"100.00"},
       "100.00",
       "0.00",
       "7.13",
       "107.13"},
  };
  return cases;
}

TEST(DocumentAmounts, TotalsWorkedByHand) {
  for (const TotalsCase& c : totalsCases()) {
    SCOPED_TRACE(c.name);
    InvoiceLines lines;
    for (size_t i = 0; i < c.lines.size(); ++i) {
      lines[i].quantity = QString::fromLatin1(c.lines[i].quantity);
      lines[i].perUnit = QString::fromLatin1(c.lines[i].perUnit);
      lines[i].taxable = QString::fromLatin1(c.lines[i].taxable);
    }
    DocumentAmounts::computeLineAmounts(lines);
    for (size_t i = 0; i < c.lineTotals.size(); ++i)
      EXPECT_EQ(lines[i].total.toStdString(), c.lineTotals[i]) << "line " << i + 1;
    for (size_t i = c.lineTotals.size(); i < lines.size(); ++i)
      EXPECT_EQ(lines[i].total.toStdString(), "0.00");
    const DocumentTotals t =
        DocumentAmounts::computeDocumentTotals(lines, QString::fromLatin1(c.rate));
    EXPECT_EQ(t.taxable.toStdString(), c.taxable);
    EXPECT_EQ(t.nonTaxable.toStdString(), c.nonTaxable);
    EXPECT_EQ(t.tax.toStdString(), c.tax);
    EXPECT_EQ(t.total.toStdString(), c.total);
  }
}

TEST(DocumentAmounts, CellsAreRewrittenWithTwoDecimals) {
  InvoiceLines lines;
  lines[0].quantity = QStringLiteral("1.234");
  lines[0].perUnit = QStringLiteral("2.5");
  DocumentAmounts::computeLineAmounts(lines);
  EXPECT_EQ(lines[0].quantity, QStringLiteral("1.23"));
  EXPECT_EQ(lines[0].perUnit, QStringLiteral("2.50"));
}

TEST(DocumentAmounts, OwnerRateShowsWithTwoDecimals) {
  EXPECT_EQ(DocumentAmounts::rateText(7), QStringLiteral("7.00"));
  EXPECT_EQ(DocumentAmounts::rateText(7.125), QStringLiteral("7.13"));
  EXPECT_EQ(DocumentAmounts::rateText(5.25), QStringLiteral("5.25"));
}

TEST_F(InvoiceFixture, NumberingIsOneSeriesOfHighestPlusOne) {
  EXPECT_EQ(DocumentAmounts::nextDocumentNumber(*db_), 1);
  DocumentStore store(db_);
  for (long n = 1; n <= 5; ++n) {
    Document doc;
    doc.number = n;
    doc.type = n % 2 ? DocumentType::Cash : DocumentType::Payment;
    doc.date = {2024, 3, 1};
    store.save(doc, true);
  }
  EXPECT_EQ(DocumentAmounts::nextDocumentNumber(*db_), 6);
  store.remove(5);
  EXPECT_EQ(DocumentAmounts::nextDocumentNumber(*db_), 5);
  store.remove(2);  // a gap below the highest is never filled
  EXPECT_EQ(DocumentAmounts::nextDocumentNumber(*db_), 5);
  db_->execute("Update Details Set Document = 41 Where Document = 4");
  EXPECT_EQ(DocumentAmounts::nextDocumentNumber(*db_), 42);
}

}  // namespace
}  // namespace qv::invoicing
