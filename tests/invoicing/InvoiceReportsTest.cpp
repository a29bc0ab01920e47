// The statement run, the due dates and the marking of the reprints and sales reports, against
// figures worked by hand.

#include "invoicing/InvoiceReports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "invoicing/CustomerFile.h"
#include "invoicing/DocumentStore.h"
#include "invoicing/InvoiceFixture.h"
#include "platform/basic/Format.h"
#include "platform/db/Recordset.h"

namespace qv::invoicing {
namespace {

using qv::basic::Date;
using test::InvoiceFixture;

TEST(StatementMonth, MonthAndDueDates) {
  struct Case {
    Date day;
    DueTerms terms;
    Date first, last, due;
  };
  const std::vector<Case> cases = {
      // March 2007: due the last day plus 10 days, or the first of the month after next, or
      // the first of the next month.
      {{2007, 3, 17}, {10, 0}, {2007, 3, 1}, {2007, 3, 31}, {2007, 4, 10}},
      {{2007, 3, 17}, {0, 1}, {2007, 3, 1}, {2007, 3, 31}, {2007, 5, 1}},
      {{2007, 3, 17}, {0, 0}, {2007, 3, 1}, {2007, 3, 31}, {2007, 4, 1}},
      {{2008, 2, 10}, {30, 0}, {2008, 2, 1}, {2008, 2, 29}, {2008, 3, 30}},
      {{2007, 12, 31}, {0, 2}, {2007, 12, 1}, {2007, 12, 31}, {2008, 3, 1}},
  };
  for (const Case& c : cases) {
    const auto m = InvoiceReports::statementMonth(c.day, c.terms);
    EXPECT_EQ(m.first, c.first);
    EXPECT_EQ(m.last, c.last);
    EXPECT_EQ(m.due, c.due);
  }
}

TEST(ChosenAccount, NumberInFrontOfTheFirstDash) {
  EXPECT_EQ(InvoiceReports::chosenAccount(QStringLiteral("  12 - Jones")), 12);
  EXPECT_EQ(InvoiceReports::chosenAccount(QStringLiteral(" 5 - Smith-Jones")), 5);
  EXPECT_EQ(InvoiceReports::chosenAccount(QStringLiteral(" 40000 - Big")), 40000);
  EXPECT_FALSE(InvoiceReports::chosenAccount(QStringLiteral("Jones")));
  EXPECT_FALSE(InvoiceReports::chosenAccount(QStringLiteral("x - Jones")));
  EXPECT_EQ(InvoiceReports::customerItem(12, QStringLiteral("Jones")),
            QStringLiteral("  12 - Jones"));
}

TEST(Formulas, LongDates) {
  const QString longDate =
      QString::fromStdString(qv::basic::Format(Date{2007, 3, 31}, "Long Date"));
  EXPECT_EQ(InvoiceReports::statementDateFormula({2007, 3, 31}),
            QStringLiteral("Statement as of ") + longDate);
  EXPECT_TRUE(InvoiceReports::salesHeading(true, {2007, 3, 1}, {2007, 3, 31})
                  .startsWith(QStringLiteral("Sales by Customer Between ")));
  EXPECT_EQ(InvoiceReports::trackingHeading(QStringLiteral("F7")),
            QStringLiteral("Items Sold for Tracking Code F7"));
}

class Statements : public InvoiceFixture {
 protected:
  void SetUp() override {
    InvoiceFixture::SetUp();
    CustomerFile customers(db_);
    for (long a : {1, 2, 3, 4})
      customers.save(
          {a, QStringLiteral("Customer %1").arg(a), {QStringLiteral("Street %1").arg(a)}});
  }
  // A document of the total; the total is stored as it is given, also one that is no whole
  // number of cents (as an older file may hold).
  void doc(DocumentType type, long account, Date date, double total) {
    Document d;
    d.number = ++number_;
    d.type = type;
    d.account = account;
    d.date = date;
    d.total = qv::basic::Money::ofDouble(total);
    if (type != DocumentType::Payment)
      d.lines.push_back({1, qv::basic::Money::whole(1), "Hay", "Bale", d.total, d.total, "No"});
    DocumentStore(db_).save(d, true);
    db_->execute("Update Details Set Total = ? Where Document = ?", {total, d.number});
  }
  // PStatement as "account|date|document|type|charge|payment", in account, date, document order.
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    auto rs = db_->openRecordset("Select * From PStatement Order By Account, [Date], Document");
    for (; !rs->EOF(); rs->MoveNext()) {
      out.push_back(rs->field("Account").toString() + "|" + rs->field("Date").toString() + "|" +
                    rs->field("Document").toString() + "|" + rs->field("Type").toString() + "|" +
                    qv::basic::Format(rs->field("Charge").toDouble(), "0.00") + "|" +
                    qv::basic::Format(rs->field("Payment").toDouble(), "0.00"));
    }
    return out;
  }
  long number_ = 0;
};

// Worked by hand for March 2007:
//   1: February charge 100.00, payment 30.00 -> carried 70.00 owed; March charge 50.00 (on the
//      first) and payment 20.00 (on the last).
//   2: January charge 10.00, February payment 35.00 -> carried 25.00 owed to the customer.
//   3: February charge 40.00 and payment 40.00 -> nothing carried, nothing in March: no rows.
//   4: a cash slip of 12.50 on March 15 only: both columns 12.50.
//   A charge of account 1 on April 1 is in no row.
TEST_F(Statements, CarriedForwardAndTheMonthsDocuments) {
  doc(DocumentType::Charge, 1, {2007, 2, 10}, 100);
  doc(DocumentType::Payment, 1, {2007, 2, 28}, 30);
  doc(DocumentType::Charge, 1, {2007, 3, 1}, 50);
  doc(DocumentType::Payment, 1, {2007, 3, 31}, 20);
  doc(DocumentType::Charge, 2, {2007, 1, 5}, 10);
  doc(DocumentType::Payment, 2, {2007, 2, 5}, 35);
  doc(DocumentType::Charge, 3, {2007, 2, 5}, 40);
  doc(DocumentType::Payment, 3, {2007, 2, 6}, 40);
  doc(DocumentType::Cash, 4, {2007, 3, 15}, 12.5);
  doc(DocumentType::Charge, 1, {2007, 4, 1}, 99);

  InvoiceReports reports(db_);
  const auto m = reports.runStatements({2007, 3, 17}, {10, 0}, std::nullopt);
  EXPECT_EQ(m.due, (Date{2007, 4, 10}));
  const std::vector<std::string> expected = {
      "1|2007-02-28|0|Balance Carried Forward|70.00|0.00",
      "1|2007-03-01|3|Charge|50.00|0.00",
      "1|2007-03-31|4|Payment|0.00|20.00",
      "2|2007-02-28|0|Balance Carried Forward|0.00|25.00",
      "4|2007-03-15|9|Cash|12.50|12.50",
  };
  EXPECT_EQ(rows(), expected);
  auto carried = db_->openRecordset("Select * From PStatement Where Document = 0 And Account = 1");
  EXPECT_EQ(carried->field("Customer").toString(), "Customer 1");
  EXPECT_EQ(carried->field("CAddress1").toString(), "Street 1");
  // The month's documents stay marked.
  EXPECT_EQ(db_->openRecordset("Select * From Details Where UseMe = True")->RecordCount(), 3);

  // What the statement says is owed is what the documents say at the month's end: 100.00.
  auto owed = db_->openRecordset(
      "Select Sum(Charge) - Sum(Payment) As Owed From PStatement Where Account = 1");
  EXPECT_DOUBLE_EQ(owed->field("Owed").toDouble(), 100 - 30 + 50 - 20);

  // April carries March's balances: 1 owes 100.00 and has the April charge; 2 is owed 25.00; 4
  // is square.
  reports.runStatements({2007, 4, 2}, {0, 0}, std::nullopt);
  const std::vector<std::string> april = {
      "1|2007-03-31|0|Balance Carried Forward|100.00|0.00",
      "1|2007-04-01|10|Charge|99.00|0.00",
      "2|2007-03-31|0|Balance Carried Forward|0.00|25.00",
  };
  EXPECT_EQ(rows(), april);

  // One customer; and a second run gives the same rows.
  reports.runStatements({2007, 3, 1}, {0, 0}, 1);
  reports.runStatements({2007, 3, 1}, {0, 0}, 1);
  EXPECT_EQ(rows(), (std::vector<std::string>{expected[0], expected[1], expected[2]}));
}

TEST_F(Statements, BalanceOfHalfACentIsNotCarried) {
  doc(DocumentType::Charge, 1, {2007, 2, 10}, 0.005);  // exactly half a cent
  doc(DocumentType::Charge, 2, {2007, 2, 10}, 10.004);
  doc(DocumentType::Payment, 2, {2007, 2, 11}, 10);
  InvoiceReports(db_).runStatements({2007, 3, 1}, {0, 0}, std::nullopt);
  EXPECT_TRUE(rows().empty());
}

// The carried balance is summed exactly and stored as its cents: charges of 0.10 and 0.20 less
// nothing carry 0.30 (not a double sum's 0.30000000000000004), and cents split over many
// documents that net to a cent carry that cent.
TEST_F(Statements, CarriedBalancesAreExactSums) {
  doc(DocumentType::Charge, 1, {2007, 2, 10}, 0.1);
  doc(DocumentType::Charge, 1, {2007, 2, 11}, 0.2);
  for (int i = 0; i < 10; ++i) doc(DocumentType::Charge, 2, {2007, 2, 1 + i}, 0.1);
  doc(DocumentType::Payment, 2, {2007, 2, 20}, 0.99);
  for (int i = 0; i < 3; ++i) doc(DocumentType::Payment, 3, {2007, 2, 1 + i}, 0.1);
  doc(DocumentType::Charge, 3, {2007, 2, 20}, 0.3);
  InvoiceReports(db_).runStatements({2007, 3, 1}, {0, 0}, std::nullopt);
  auto rs = db_->openRecordset("Select Account, Charge, Payment From PStatement Order By Account");
  ASSERT_FALSE(rs->EOF());
  EXPECT_EQ(rs->field("Account").toString(), "1");
  EXPECT_EQ(rs->field("Charge").toDouble(), 0.3);  // the very double of 0.3
  rs->MoveNext();
  ASSERT_FALSE(rs->EOF());
  EXPECT_EQ(rs->field("Account").toString(), "2");
  EXPECT_EQ(rs->field("Charge").toDouble(), 0.01);
  rs->MoveNext();
  EXPECT_TRUE(rs->EOF());  // account 3 nets to nothing
}

TEST_F(Statements, ReprintsAndSalesMarkTheirRange) {
  doc(DocumentType::Charge, 1, {2007, 3, 1}, 1);
  doc(DocumentType::Cash, 1, {2007, 3, 15}, 2);
  doc(DocumentType::Charge, 2, {2007, 3, 31}, 3);
  doc(DocumentType::Charge, 2, {2007, 4, 1}, 4);
  doc(DocumentType::Payment, 2, {2007, 3, 20}, 5);
  InvoiceReports reports(db_);
  auto marked = [&](const char* table) {
    std::string out;
    auto rs = db_->openRecordset(std::string("Select Document From ") + table +
                                 " Where UseMe = True Order By Document");
    for (; !rs->EOF(); rs->MoveNext()) out += rs->field("Document").toString() + " ";
    return out;
  };
  reports.markDocuments({2007, 3, 1}, {2007, 3, 31}, DocumentType::Charge, std::nullopt);
  EXPECT_EQ(marked("Details"), "1 3 ");
  reports.markDocuments({2007, 3, 1}, {2007, 3, 31}, DocumentType::Charge, 2);
  EXPECT_EQ(marked("Details"), "3 ");
  reports.markDocuments({2007, 3, 1}, {2007, 3, 31}, DocumentType::Payment, std::nullopt);
  EXPECT_EQ(marked("Details"), "5 ");
  reports.markLines({2007, 3, 1}, {2007, 3, 31}, std::nullopt);
  EXPECT_EQ(marked("Records"), "1 2 3 ");  // payments have no lines
  reports.markLines({2007, 3, 1}, {2007, 4, 30}, 2);
  EXPECT_EQ(marked("Records"), "3 4 ");
  db_->execute("Update Records Set Tracking = 'Barn' Where Document = 2");
  reports.markTrackingLines(QStringLiteral("barn"));
  EXPECT_EQ(marked("Records"), "2 ");
  // A code that reads alike is the code: a line written before codes were tidied (its accent
  // apart, a blank of another width) carries it too.
  const std::pair<int, const char*> written[] = {
      {1, "Cafe\xCC\x81 North"}, {3, "caf\xC3\xA9\xC2\xA0North"}, {4, "Caf\xC3\xA9 North"}};
  for (const auto& [document, code] : written)
    db_->execute("Update Records Set Tracking = ? Where Document = ?", {code, document});
  reports.markTrackingLines(QString::fromUtf16(u"Caf\u00E9 North"));
  EXPECT_EQ(marked("Records"), "1 3 4 ");
}

}  // namespace
}  // namespace qv::invoicing
