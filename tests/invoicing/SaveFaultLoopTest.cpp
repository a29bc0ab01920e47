// Every save of simple invoicing run with its 1st, 2nd, 3rd ... database step failing: each
// failure leaves the invoicing database as it was, and the run that goes through writes all.

#include <gtest/gtest.h>

#include <functional>

#include "InvoiceFixture.h"
#include "invoicing/CustomerFile.h"
#include "invoicing/Document.h"
#include "invoicing/DocumentStore.h"
#include "invoicing/InvoiceReports.h"
#include "invoicing/ItemFile.h"
#include "invoicing/OwnerSettings.h"
#include "invoicing/TrackingCodes.h"
#include "platform/db/Recordset.h"
#include "support/FaultLoop.h"

namespace qv::invoicing::test {
namespace {

using qv::basic::Date;

class InvoiceSaveFaultLoop : public InvoiceFixture {
 protected:
  Document document(long number, long account, const QString& customer) {
    Document d;
    d.type = DocumentType::Charge;
    d.number = number;
    d.customer = customer;
    d.address = {QStringLiteral("1 Main"), QStringLiteral(" "), QStringLiteral(" ")};
    d.account = account;
    d.date = Date{2024, 3, 4};
    d.check = QStringLiteral(" ");
    d.tracking = QStringLiteral("A1");
    d.message = QStringLiteral(" ");
    for (int i = 1; i <= 3; ++i) {
      DocumentLine line;
      line.line = i;
      line.description = QStringLiteral("Hay");
      line.units = QStringLiteral("Bale");
      line.taxable = QStringLiteral("No");
      line.quantity = line.perUnit = line.total = qv::basic::Money::whole(1);
      d.lines.push_back(line);
    }
    d.nonTaxable = d.total = qv::basic::Money::whole(3);
    return d;
  }
  // What the invoicing database holds: a customer, an item, a tracking code, two documents.
  void stock() {
    CustomerFile customers(db_);
    ASSERT_TRUE(customers.save({7, QStringLiteral("Jones"), {"1 Main", " ", " "}}));
    ItemFile(db_).save({QStringLiteral("Hay"), QStringLiteral("Bale"), {}, QStringLiteral("No")});
    ASSERT_EQ(TrackingCodes(db_).add(QStringLiteral("A1")), TrackingCodes::AddResult::Added);
    DocumentStore store(db_);
    store.save(document(1, 7, QStringLiteral("Jones")), true);
    store.save(document(2, 7, QStringLiteral("Jones")), true);
  }
};

struct Save {
  const char* what;
  std::function<void(std::shared_ptr<qv::db::Database>)> run;
  long leastSteps;
};

TEST_F(InvoiceSaveFaultLoop, EverySaveIsWholeOrNotAtAll) {
  const Date march{2024, 3, 15};
  const std::vector<Save> saves = {
      {"a new customer",
       [](auto db) {
         ASSERT_TRUE(CustomerFile(db).save({8, "Smith", {"2 Elm", " ", " "}}));
       },
       2},
      {"a customer changed, with its documents' copies",
       [](auto db) {
         ASSERT_TRUE(CustomerFile(db).save({7, "Jones Farm", {"9 Oak", " ", " "}}));
       },
       3},
      {"a customer removed with its documents",
       [](auto db) { ASSERT_TRUE(CustomerFile(db).remove(7)); }, 3},
      {"a new item",
       [](auto db) {
         ItemFile(db).save({"Straw", "Bale", {}, "Yes"});
       },
       2},
      {"an item removed", [](auto db) { ASSERT_TRUE(ItemFile(db).remove("Hay")); }, 1},
      {"the owner settings",
       [](auto db) {
         OwnerFields f;
         f.texts = {"Green Acres", "1 Main", "Town", " ", "555", " ", " ", " "};
         f.taxRate = "6.00";
         f.message = "Thank you";
         OwnerSettings(db).save(f);
       },
       2},
      {"a new tracking code",
       [](auto db) {
         // A failed add is told as such, with nothing written.
         const auto added = TrackingCodes(db).add("B2");
         EXPECT_TRUE(added == TrackingCodes::AddResult::Added ||
                     added == TrackingCodes::AddResult::Failed);
       },
       1},
      {"a tracking code made inactive", [](auto db) { TrackingCodes(db).setActive("A1", false); },
       1},
      {"a tracking code removed", [](auto db) { TrackingCodes(db).remove("A1"); }, 1},
      {"a new document with its lines",
       [this](auto db) { DocumentStore(db).save(document(3, 7, "Jones"), true); }, 4},
      {"a document changed",
       [this](auto db) { DocumentStore(db).save(document(1, 7, "Jones"), false); }, 4},
      {"a document removed", [](auto db) { DocumentStore(db).remove(2); }, 2},
      {"a document marked alone", [](auto db) { DocumentStore(db).markOnly(1); }, 2},
      {"the documents of a month marked",
       [march](auto db) {
         InvoiceReports(db).markDocuments({2024, 3, 1}, march, DocumentType::Charge, std::nullopt);
       },
       2},
      {"the lines of a month marked",
       [march](auto db) {
         InvoiceReports(db).markLines({2024, 3, 1}, march, 7L);
       },
       2},
      {"the lines of a tracking code marked",
       [](auto db) { InvoiceReports(db).markTrackingLines("A1"); }, 2},
      {"the month's statements",
       [march](auto db) {
         InvoiceReports(db).runStatements(march, DueTerms{10, 0}, std::nullopt);
       },
       3},
      {"the next month's statement of one account, its balance carried",
       [](auto db) {
         InvoiceReports(db).runStatements({2024, 4, 15}, DueTerms{0, 1}, 7L);
       },
       5},
  };
  int i = 0;
  for (const Save& save : saves) {
    SCOPED_TRACE(save.what);
    // Each save on its own copy of the stocked database.
    db_ = qv::db::Database::open(
        dir_.copyFromProgram("SimpleInvoice.MDB", "case" + std::to_string(++i) + ".MDB"));
    stock();
    const long steps = qv::test::runFaultLoop({db_.get()}, [&] { save.run(db_); });
    EXPECT_GE(steps, save.leastSteps);
  }
}

// A table without the owner's row gets it with the first read of the settings: the row and
// what is read of it together.
TEST_F(InvoiceSaveFaultLoop, TheOwnersRowIsMadeWithItsFirstRead) {
  db_->execute("Delete From Owner");
  EXPECT_GE(qv::test::runFaultLoop({db_.get()},
                                   [&] { EXPECT_EQ(OwnerSettings(db_).load().months, "1"); }),
            3);
  db_->execute("Delete From Owner");
  EXPECT_GE(qv::test::runFaultLoop({db_.get()},
                                   [&] { EXPECT_EQ(OwnerSettings(db_).dueTerms().months, 1); }),
            3);
  EXPECT_EQ(db_->openRecordset("Select Count(*) From Owner")->field(0).toInt(), 1);
}

}  // namespace
}  // namespace qv::invoicing::test
