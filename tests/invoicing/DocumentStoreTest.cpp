// Storing, calling back and deleting documents; the entry-to-document rules.

#include "invoicing/DocumentStore.h"

#include <gtest/gtest.h>

#include "invoicing/InvoiceFixture.h"
#include "invoicing/TrackingCodes.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

namespace qv::invoicing {
namespace {

using test::InvoiceFixture;

// The baseline entry that the tests vary. Its used lines sit at indexes 0, 2 and 4, with gaps
// between them, so that grid positions can be checked. The figures are 2 x 10 = 20.00 taxable,
// 5.00 not, 6.5% of 20.00 = 1.30 tax, 26.30 in all.
DocumentEntry cashEntry() {
  DocumentEntry e;
  e.type = DocumentType::Cash;
  e.number = QStringLiteral("1");
  e.customer = QStringLiteral("Jones");
  e.address = {QStringLiteral("1 Main"), QStringLiteral("Town"), QStringLiteral(" ")};
  e.account = QStringLiteral(" 4");
  e.date = {2024, 3, 15};
  e.check = QStringLiteral("1001");
  e.tracking = QStringLiteral("Field 7");
  e.message = QStringLiteral("Thank You");
  e.amountPaid = QStringLiteral("0.00");
  e.rate = QStringLiteral("6.50");
  e.lines[0] = {"2", "Hay", "Bale", "10", "0", "Yes"};
  e.lines[2] = {"1", "Hauling", "Load", "5", "0", "No"};
  e.lines[4] = {"0", "Nothing", "Each", "9", "0", "Yes"};  // total 0.00: not stored
  // The line totals are typed above as "0" and filled in here, so this has to run before the
  // document totals are taken.
  DocumentAmounts::computeLineAmounts(e.lines);
  e.totals = DocumentAmounts::computeDocumentTotals(e.lines, e.rate);
  return e;
}

TEST(DocumentFromEntry, KeepsUsedLinesOnTheirGridLines) {
  const Document d = documentFromEntry(cashEntry());
  EXPECT_EQ(d.account, 4);
  EXPECT_EQ(d.check, QStringLiteral("1001"));
  ASSERT_EQ(d.lines.size(), 2u);
  EXPECT_EQ(d.lines[0].line, 1);
  EXPECT_EQ(d.lines[1].line, 3);
  EXPECT_EQ(d.taxable.toString(), "20.00");
  EXPECT_EQ(d.nonTaxable.toString(), "5.00");
  EXPECT_EQ(d.tax.toString(), "1.30");
  EXPECT_EQ(d.total.toString(), "26.30");
  EXPECT_EQ(d.taxRate.toString(), "6.5000");
}

TEST(DocumentFromEntry, ChargeKeepsNoCheckNumber) {
  DocumentEntry e = cashEntry();
  e.type = DocumentType::Charge;
  // The entry still carries check 1001; a charge replaces it with a single blank.
  EXPECT_EQ(documentFromEntry(e).check, QStringLiteral(" "));
}

TEST(DocumentFromEntry, PaymentIsItsAmountPaidToTheCent) {
  DocumentEntry e = cashEntry();
  e.type = DocumentType::Payment;
  // Half a cent goes up: 25.555 becomes 25.56. The entry keeps its lines and its 26.30 total, and
  // neither may reach the payment.
  e.amountPaid = QStringLiteral("25.555");
  const Document d = documentFromEntry(e);
  EXPECT_EQ(d.total.toString(), "25.56");
  EXPECT_TRUE(d.lines.empty());
  EXPECT_TRUE((d.taxable + d.nonTaxable + d.tax).isZero() && d.taxRate.isZero());
}

TEST_F(InvoiceFixture, SaveEditDeleteRoundTrip) {
  DocumentStore store(db_);
  store.save(documentFromEntry(cashEntry()), true);
  auto loaded = store.load(1);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->type, DocumentType::Cash);
  EXPECT_EQ(loaded->customer, QStringLiteral("Jones"));
  EXPECT_EQ(loaded->date, (qv::basic::Date{2024, 3, 15}));
  EXPECT_EQ(loaded->tracking, QStringLiteral("Field 7"));
  ASSERT_EQ(loaded->lines.size(), 2u);
  EXPECT_EQ(loaded->lines[1].description, QStringLiteral("Hauling"));
  EXPECT_EQ(loaded->lines[1].total.toString(), "5.00");
  // Each stored line repeats the account and tracking code of its header, so both tables must
  // agree after a save.
  auto rec = db_->openRecordset("Select * From Records Where Line = 1");
  EXPECT_EQ(rec->field("Account").toInt(), 4);
  EXPECT_EQ(rec->field("Tracking").toString(), "Field 7");
  EXPECT_FALSE(rec->field("UseMe").toBool());

  // Edited into a payment: the same number, the amount paid, no lines.
  DocumentEntry e = cashEntry();
  e.type = DocumentType::Payment;
  e.amountPaid = QStringLiteral("40");
  // The flag is false because number 1 is already stored. The save must replace the header,
  // leaving one row, and clear the two old lines.
  store.save(documentFromEntry(e), false);
  EXPECT_EQ(db_->openRecordset("Details")->RecordCount(), 1);
  EXPECT_EQ(db_->openRecordset("Records")->RecordCount(), 0);
  loaded = store.load(1);
  EXPECT_EQ(loaded->type, DocumentType::Payment);
  EXPECT_EQ(loaded->total.toString(), "40.00");
  EXPECT_TRUE(loaded->taxRate.isZero());

  // The result is how many documents went: 1 the first time, 0 once the number is no longer
  // stored.
  EXPECT_EQ(store.remove(1), 1);
  EXPECT_FALSE(store.load(1));
  EXPECT_EQ(store.remove(1), 0);
}

// A line the database refuses leaves neither the header nor any line behind.
TEST_F(InvoiceFixture, HeaderAndLinesLandTogether) {
  DocumentStore store(db_);
  DocumentEntry e = cashEntry();
  e.lines[1] = {"1", QString(40, QLatin1Char('x')), "Each", "3", "0", "No"};
  // Needed again after the change: with its total still "0" the new line could be dropped as
  // unused and never reach the database.
  DocumentAmounts::computeLineAmounts(e.lines);
  EXPECT_THROW(store.save(documentFromEntry(e), true), qv::db::DbError);
  EXPECT_EQ(db_->openRecordset("Details")->RecordCount(), 0);
  EXPECT_EQ(db_->openRecordset("Records")->RecordCount(), 0);
}

TEST_F(InvoiceFixture, MarkOnlyLeavesOneDocumentMarked) {
  DocumentStore store(db_);
  for (int n = 1; n <= 3; ++n) {
    DocumentEntry e = cashEntry();
    e.number = QString::number(n);
    store.save(documentFromEntry(e), true);
  }
  // Marking all three first means markOnly has to clear 1 and 3; setting the mark on 2 alone would
  // not pass.
  db_->execute("Update Details Set UseMe = True");
  store.markOnly(2);
  auto rs = db_->openRecordset("Select Document From Details Where UseMe = True");
  ASSERT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(rs->field("Document").toInt(), 2);
}

TEST_F(InvoiceFixture, FinderFiltersByCustomerAndLiteralTrackingPrefix) {
  DocumentStore store(db_);
  const std::vector<std::pair<const char*, const char*>> docs = {
      {"Jones", "Field 7"}, {"Smith", "FIELD 8"}, {"Jones", "F*x"}, {"Smith", "Barn"}};
  int n = 0;
  for (const auto& [customer, tracking] : docs) {
    DocumentEntry e = cashEntry();
    e.number = QString::number(++n);
    e.customer = QString::fromLatin1(customer);
    e.tracking = QString::fromLatin1(tracking);
    store.save(documentFromEntry(e), true);
  }
  // Runs a finder source as it is handed out, its SQL together with its own parameters, and counts
  // the rows.
  auto count = [&](const DocumentStore::FinderSource& s) {
    return db_->openRecordset(s.sql.toStdString(), s.params)->RecordCount();
  };
  EXPECT_EQ(count(DocumentStore::allDocuments()), 4);
  EXPECT_EQ(count(DocumentStore::documentsOfCustomer(QStringLiteral("Smith"))), 2);
  // Case is ignored: "field" finds both "Field 7" and "FIELD 8".
  EXPECT_EQ(count(DocumentStore::documentsTracked(QStringLiteral("field"))), 2);
  // The star is an ordinary character here. As a wildcard, "F*" would also match the two Field
  // codes and give 3 instead of 1.
  EXPECT_EQ(count(DocumentStore::documentsTracked(QStringLiteral("F*"))), 1);
  // A blank prefix means no filter, so all four documents are listed.
  EXPECT_EQ(count(DocumentStore::documentsTracked(QStringLiteral(" "))), 4);
  // Typed as a code is not kept (its accent apart, blanks doubled), the code is found all the same.
  DocumentEntry cafe = cashEntry();
  cafe.number = QStringLiteral("5");
  cafe.tracking = qv::invoicing::TrackingCodes::cleanedCode(QStringLiteral("Caf\u00e9 Lot 2"));
  store.save(documentFromEntry(cafe), true);
  // The stored code was typed with a single accented letter, the search with a plain e plus a
  // combining accent and two blanks. Both have to be brought to the same form before the prefixes
  // are compared.
  EXPECT_EQ(count(DocumentStore::documentsTracked(QStringLiteral("Cafe\u0301  Lot"))), 1);
  EXPECT_EQ(count(DocumentStore::documentsTracked(QStringLiteral("  "))), 5);
  auto first = db_->openRecordset("InvoiceTypes");
  // All five documents share one date, so the date alone cannot put number 5 at the top.
  EXPECT_EQ(first->field("Document").toInt(), 5);  // newest first
}

}  // namespace
}  // namespace qv::invoicing
