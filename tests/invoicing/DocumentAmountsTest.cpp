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

// Every rounding of a document at the half cent, worked by hand on the decimal figures: a
// quantity or price is read to the cent, a line is quantity x price and a tax the taxable
// subtotal times the rate, each rounded once, half a cent away from zero.
TEST(DocumentAmounts, HalfCentsGoAwayFromZero) {
  struct Case {
    const char* quantity;
    const char* perUnit;
    const char* rate;
    const char* shownQuantity;
    const char* line;
    const char* tax;
  };
  const Case cases[] = {
      {"2.675", "1", "0", "2.68", "2.68", "0.00"},      // the quantity: 2.675 -> 2.68
      {"-2.675", "1", "0", "-2.68", "-2.68", "0.00"},   // and below zero -> -2.68
      {"1.5", "1.45", "0", "1.50", "2.18", "0.00"},     // 2.175 -> 2.18
      {"-1.5", "1.45", "0", "-1.50", "-2.18", "0.00"},  // -2.175 -> -2.18
      {"0.5", "0.01", "0", "0.50", "0.01", "0.00"},     // 0.005 -> 0.01
      {"3", "0.335", "0", "3.00", "1.02", "0.00"},      // the price first: 0.34 x 3
      {"1", "25", "6.5", "1.00", "25.00", "1.63"},      // 1.625 -> 1.63
      {"-1", "25", "6.5", "-1.00", "-25.00", "-1.63"},  // -1.625 -> -1.63
      {"1", "10.10", "5", "1.00", "10.10", "0.51"},     // 0.505 -> 0.51
      {"1", "10", "7.125", "1.00", "10.00", "0.71"},    // a stored rate: 0.7125 -> 0.71
      {"1", "100", "7.125", "1.00", "100.00", "7.13"},  // 7.125 -> 7.13
      {"1", "0.10", "5", "1.00", "0.10", "0.01"},       // 0.005 -> 0.01
      // 25,102,403.38 x 15,368.17 = 385,778,002,552.4146: beyond a double's fifteen digits.
      {"25102403.38", "15368.17", "0", "25102403.38", "385778002552.41", "0.00"},
      // 42,708,871.72 x 7,754.09 = 331,168,435,115.3348.
      {"42708871.72", "7754.09", "0", "42708871.72", "331168435115.33", "0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.quantity) + " x " + c.perUnit + " at " + c.rate);
    InvoiceLines lines;
    lines[0].quantity = QString::fromLatin1(c.quantity);
    lines[0].perUnit = QString::fromLatin1(c.perUnit);
    lines[0].taxable = QStringLiteral("Yes");
    DocumentAmounts::computeLineAmounts(lines);
    EXPECT_EQ(lines[0].quantity.toStdString(), c.shownQuantity);
    EXPECT_EQ(lines[0].total.toStdString(), c.line);
    const DocumentTotals t =
        DocumentAmounts::computeDocumentTotals(lines, QString::fromLatin1(c.rate));
    EXPECT_EQ(t.tax.toStdString(), c.tax);
    EXPECT_TRUE(DocumentAmounts::refusal(lines, QString::fromLatin1(c.rate)).isEmpty());
  }
}

// The owner's rate as the rate box shows it: its decimal value to the cent, half away.
TEST(DocumentAmounts, OwnerRateHalfCents) {
  const std::pair<double, const char*> cases[] = {
      {2.675, "2.68"}, {-2.675, "-2.68"}, {0.005, "0.01"}, {1.005, "1.01"}, {8.255, "8.26"}};
  for (const auto& [rate, shown] : cases)
    EXPECT_EQ(DocumentAmounts::rateText(rate).toStdString(), shown) << rate;
}

// Lines summed exactly: 0.10 + 0.20 is 0.30, ten lines of 0.01 are 0.10, and a tax is charged
// on the exact subtotal.
TEST(DocumentAmounts, SubtotalsAreExactSums) {
  InvoiceLines lines;
  for (int i = 0; i < 10; ++i) {
    lines[static_cast<size_t>(i)].quantity = QStringLiteral("1");
    lines[static_cast<size_t>(i)].perUnit = QStringLiteral("0.01");
    lines[static_cast<size_t>(i)].taxable = QStringLiteral("Yes");
  }
  lines[10] = {"1", "a", " ", "0.10", "0", "No"};
  lines[11] = {"1", "b", " ", "0.20", "0", "No"};
  DocumentAmounts::computeLineAmounts(lines);
  const DocumentTotals t = DocumentAmounts::computeDocumentTotals(lines, QStringLiteral("50"));
  EXPECT_EQ(t.taxable, QStringLiteral("0.10"));
  EXPECT_EQ(t.nonTaxable, QStringLiteral("0.30"));
  EXPECT_EQ(t.tax, QStringLiteral("0.05"));
  EXPECT_EQ(t.total, QStringLiteral("0.45"));
}

// A cell or a rate no figure can hold is kept as typed, counts as 0 in the totals shown, and is
// named as the reason the document cannot be stored; the computation itself never fails.
TEST(DocumentAmounts, WhatNoFigureHoldsIsNamedNotComputed) {
  struct Case {
    int column;  // 0 quantity, 1 per unit
    const char* typed;
    const char* kept;
    const char* refusal;
  };
  const QString tooLarge =
      QStringLiteral("The number you entered is too large to be kept to the cent.");
  const Case cases[] = {
      {0, "100000000000000000000", "100000000000000000000", "Line 2, Quantity: "},
      {1, "100000000000000000000", "100000000000000000000", "Line 2, Per Unit: "},
      {0, "NaN", "NaN", "Line 2, Quantity: \"NaN\" is not an amount."},
      {1, "12abc", "12abc", "Line 2, Per Unit: \"12abc\" is not an amount."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    InvoiceLines lines;
    lines[0] = {"1", "Hay", " ", "10", "0", "Yes"};
    lines[1] = {"2", "Corn", " ", "3", "0", "Yes"};
    (c.column == 0 ? lines[1].quantity : lines[1].perUnit) = QString::fromLatin1(c.typed);
    DocumentAmounts::computeLineAmounts(lines);
    EXPECT_EQ((c.column == 0 ? lines[1].quantity : lines[1].perUnit).toStdString(), c.kept);
    EXPECT_EQ(lines[1].total, QStringLiteral("0.00"));
    EXPECT_EQ(DocumentAmounts::computeDocumentTotals(lines, QStringLiteral("10")).total,
              QStringLiteral("11.00"));
    const QString expected = QString::fromLatin1(c.refusal);
    EXPECT_EQ(DocumentAmounts::refusal(lines, QStringLiteral("10")),
              expected.endsWith(QLatin1String(": ")) ? expected + tooLarge : expected);
  }
  // A line beyond what a figure holds: 99,999,999.99 x 99,999,999.99.
  InvoiceLines lines;
  lines[0] = {"99999999.99", "Hay", " ", "99999999.99", "0", "Yes"};
  DocumentAmounts::computeLineAmounts(lines);
  EXPECT_EQ(lines[0].total, QStringLiteral("0.00"));
  EXPECT_EQ(DocumentAmounts::refusal(lines, QStringLiteral("0")),
            QStringLiteral("Line 1, Total: ") + tooLarge);
  // Twenty lines of the largest figure: their sum is beyond it.
  InvoiceLines full;
  for (InvoiceLine& l : full) l = {"1", "x", " ", "9999999999999.99", "0", "No"};
  DocumentAmounts::computeLineAmounts(full);
  EXPECT_EQ(full[19].total, QStringLiteral("9999999999999.99"));
  EXPECT_EQ(DocumentAmounts::refusal(full, QStringLiteral("0")),
            QStringLiteral("Non-Taxable: ") + tooLarge);
  // The rate box: a stored rate no figure holds.
  InvoiceLines one;
  one[0] = {"1", "Hay", " ", "10", "0", "Yes"};
  DocumentAmounts::computeLineAmounts(one);
  EXPECT_EQ(DocumentAmounts::rateText(1e308), QStringLiteral("1E+308"));
  EXPECT_EQ(DocumentAmounts::computeDocumentTotals(one, QStringLiteral("1E+308")).tax,
            QStringLiteral("0.00"));
  // It is written with an exponent, which the rate rule reads as no figure.
  EXPECT_EQ(DocumentAmounts::refusal(one, QStringLiteral("1E+308")),
            QStringLiteral("Sales Tax Rate: \"1E+308\" is not an amount."));
  EXPECT_EQ(DocumentAmounts::refusal(one, QStringLiteral("100000000000000")),
            QStringLiteral("Sales Tax Rate: ") + tooLarge);
}

// Typed the way people write amounts: thousands commas and a dollar sign read whole, -0 is 0.
TEST(DocumentAmounts, CellsReadWholeWithCommasAndDollars) {
  const std::pair<const char*, const char*> cases[] = {
      {"12,345.67", "12345.67"}, {"$5", "5.00"}, {"-0", "0.00"}, {" 7 ", "7.00"}};
  for (const auto& [typed, shown] : cases) {
    InvoiceLines lines;
    lines[0].quantity = QString::fromLatin1(typed);
    lines[0].perUnit = QString::fromLatin1(typed);
    DocumentAmounts::computeLineAmounts(lines);
    EXPECT_EQ(lines[0].quantity.toStdString(), shown) << typed;
    EXPECT_EQ(lines[0].perUnit.toStdString(), shown) << typed;
  }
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
