// Customer numbering, the copies of a customer into its documents and the delete rules.

#include "invoicing/CustomerFile.h"

#include <gtest/gtest.h>

#include "invoicing/DocumentStore.h"
#include "invoicing/InvoiceFixture.h"
#include "platform/db/Recordset.h"

namespace qv::invoicing {
namespace {

using test::InvoiceFixture;

// Adds two helpers to the fixture. Documents are planted through DocumentStore rather than
// CustomerFile, so a test can hold documents for an account that has no customer row.
class Customers : public InvoiceFixture {
 protected:
  void document(long number, long account, int lines = 1) {
    Document d;
    d.number = number;
    d.account = account;
    // The name "Old" is the marker: a header that still reads "Old" was not touched by a customer
    // save.
    d.customer = QStringLiteral("Old");
    d.date = {2024, 3, 1};
    for (int i = 1; i <= lines; ++i)
      d.lines.push_back({i, qv::basic::Money::whole(1), "Hay", "Bale", qv::basic::Money::whole(2),
                         qv::basic::Money::whole(2), "No"});
    DocumentStore(db_).save(d, true);
  }
  long rows(const char* sql) { return db_->openRecordset(sql)->RecordCount(); }
};

TEST_F(Customers, NumbersAreHighestPlusOne) {
  CustomerFile file(db_);
  EXPECT_EQ(file.nextAccount(), 1);
  // The highest stored account decides, not the count or the first gap: after 1, 2 and 7 comes 8.
  // Once 7 is removed the highest is 2, so 3 is next.
  for (long a : {1, 2, 7}) ASSERT_TRUE(file.save({a, QStringLiteral("C"), {}}));
  EXPECT_EQ(file.nextAccount(), 8);
  ASSERT_TRUE(file.remove(7));
  EXPECT_EQ(file.nextAccount(), 3);
  // 32767 is the top of a signed 16-bit integer; numbering and saving must both carry on past it.
  ASSERT_TRUE(file.save({32767, QStringLiteral("Last"), {}}));
  EXPECT_EQ(file.nextAccount(), 32768);
  ASSERT_TRUE(file.save({32768, QStringLiteral("Beyond"), {}}));
  EXPECT_TRUE(file.find(32768));
}

TEST_F(Customers, SaveRewritesItsDocumentHeadersOnly) {
  document(1, 5);
  document(2, 6);
  CustomerFile file(db_);
  ASSERT_TRUE(file.save({5,
                         QStringLiteral("New Name"),
                         {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3")}}));
  auto five = DocumentStore(db_).load(1);
  EXPECT_EQ(five->customer, QStringLiteral("New Name"));
  EXPECT_EQ(five->address[2], QStringLiteral("A3"));
  EXPECT_EQ(DocumentStore(db_).load(2)->customer, QStringLiteral("Old"));
  // One Hay line per document, so 2 shows that the save neither dropped nor renamed a line.
  EXPECT_EQ(rows("Select * From Records Where Description = 'Hay'"), 2);
}

TEST_F(Customers, AccountZeroIsNeverACustomer) {
  // A document on account 0 exists first, so a save or remove that merely matched on the account
  // would rename or delete it.
  document(1, 0);
  CustomerFile file(db_);
  EXPECT_FALSE(file.save({0, QStringLiteral("Walk-in"), {}}));
  EXPECT_FALSE(file.remove(0));
  EXPECT_EQ(rows("Select * From Customers"), 0);
  EXPECT_EQ(DocumentStore(db_).load(1)->customer, QStringLiteral("Old"));
  EXPECT_EQ(rows("Select * From Details"), 1);
}

TEST_F(Customers, DeleteTakesTheDocumentsOfAStoredCustomerOnly) {
  CustomerFile file(db_);
  ASSERT_TRUE(file.save({3, QStringLiteral("Gone"), {}}));
  document(1, 3, 2);
  document(2, 3, 1);
  document(3, 9, 1);  // account 9 was never saved
  EXPECT_EQ(file.documentCount(3), 2);
  // Without a customer row the remove reports false and leaves document 3 in place.
  EXPECT_FALSE(file.remove(9));
  EXPECT_EQ(rows("Select * From Details Where Account = 9"), 1);
  EXPECT_TRUE(file.remove(3));
  EXPECT_EQ(rows("Select * From Customers"), 0);
  // Three headers and four lines were stored; removing account 3 takes two headers and three
  // lines, which leaves one of each.
  EXPECT_EQ(rows("Select * From Details"), 1);
  EXPECT_EQ(rows("Select * From Records"), 1);
}

TEST(CustomerField, CleanedAndCut) {
  EXPECT_EQ(CustomerFile::cleanedField(QStringLiteral("  O'Ha'ra")), QStringLiteral("OHara"));
  EXPECT_EQ(CustomerFile::cleanedField(QString(40, QLatin1Char('n'))).size(), 30);
  // A null string comes back as a single blank, not as an empty text.
  EXPECT_EQ(CustomerFile::cleanedField(QString()), QStringLiteral(" "));
}

}  // namespace
}  // namespace qv::invoicing
