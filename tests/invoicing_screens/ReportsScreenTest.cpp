// The reports screen: statements, reprints, sales reports and the tracking-code panel, as a user
// meets them; and a month of Sample Farm's invoicing from set-up to statement.

#include <gtest/gtest.h>

#include <cstdlib>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "invoicing/CustomerFile.h"
#include "invoicing/DocumentStore.h"
#include "invoicing/InvoiceReports.h"
#include "invoicing/ItemFile.h"
#include "invoicing/screens/QvSimpleCustomer.h"
#include "invoicing/screens/QvSimpleInventory.h"
#include "invoicing/screens/QvSimpleInvoice.h"
#include "invoicing/screens/QvSimpleInvoiceMenu.h"
#include "invoicing/screens/QvSimpleOwner.h"
#include "invoicing/screens/QvSimpleReports.h"
#include "invoicing_screens/InvoicingScreensFixture.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/TextBox.h"
#include "platform/print/ReportPainter.h"
#include "platform/report/KeepingReportSink.h"
#include "platform/report/ReportModel.h"
#include "support/qt/Wait.h"
#include "support/FixedToday.h"

namespace qv::test {
namespace {

using namespace qv::invoicing;
using qv::basic::Date;
using qv::forms::Answer;
using qv::forms::Screens;
using Report = QvSimpleReports::Report;

class ReportsScreenTest : public InvoicingScreensTest {
 protected:
  // A new document is dated today while the business year holds it, a statement covers
  // today's month: today lies in Sample Farm's year, so that the two meet on any day.
  FixedToday today_;
  void SetUp() override {
    InvoicingScreensTest::SetUp();
    auto db = invoices();
    CustomerFile customers(db);
    customers.save({1, QStringLiteral("Jones"), {QStringLiteral("1 Main St")}});
    customers.save({2, QStringLiteral("Adams"), {QStringLiteral("Route 2")}});
    db->execute("Insert Into Tracking (Tracking, Active) Values ('Barn', True)");
    db->execute("Insert Into Tracking (Tracking, Active) Values ('Old', False)");
    doc(DocumentType::Charge, 1, {2007, 3, 1}, 10, "Barn");
    doc(DocumentType::Cash, 2, {2007, 3, 15}, 20, " ");
    doc(DocumentType::Payment, 1, {2007, 3, 31}, 5, " ");
    doc(DocumentType::Charge, 2, {2007, 4, 1}, 40, "Barn");
  }
  void doc(DocumentType type, long account, Date date, double total, const char* tracking) {
    Document d;
    d.number = ++number_;
    d.type = type;
    d.account = account;
    d.customer = account == 1 ? QStringLiteral("Jones") : QStringLiteral("Adams");
    d.date = date;
    d.total = qv::basic::Money::ofDouble(total);
    d.tracking = QString::fromLatin1(tracking);
    if (type != DocumentType::Payment)
      d.lines.push_back({1, qv::basic::Money::whole(1), QStringLiteral("Hay"),
                         QStringLiteral("Bale"), d.total, d.total, QStringLiteral("No")});
    DocumentStore(invoices()).save(d, true);
  }
  QvSimpleReports& screen() {
    auto& s = shown<QvSimpleReports>();
    s.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&s, qv::test::kWaitLimitMs));
    return s;
  }
  std::string marked(const char* table) {
    std::string out;
    auto rs = invoices()->openRecordset(std::string("Select Document From ") + table +
                                        " Where UseMe = True Order By Document");
    for (; !rs->EOF(); rs->MoveNext()) out += rs->field("Document").toString() + " ";
    return out;
  }
  long number_ = 0;
  qv::report::KeepingReportSink sink_;
};

TEST_F(ReportsScreenTest, OpensWithTodayAndTheActiveCodes) {
  auto& s = screen();
  EXPECT_EQ(s.windowTitle(), QStringLiteral("Sample Farm - Simple Invoicing Reports"));
  EXPECT_EQ(s.startBox->text(), shownDate(Date::today()));
  EXPECT_EQ(lines(s.trackingList), QStringList{"Barn"});
  EXPECT_EQ(s.customerBox->ListCount(), 3);
  EXPECT_EQ(s.customerBox->List(1), QStringLiteral("  2 - Adams"));
  s.accountBox->setText(QStringLiteral("1"));
  EXPECT_EQ(s.customerBox->Text(), QStringLiteral("  1 - Jones"));
  s.accountBox->setText(QStringLiteral("99"));  // no such account: the box stays
  EXPECT_EQ(s.customerBox->Text(), QStringLiteral("  1 - Jones"));
}

TEST_F(ReportsScreenTest, ReprintsPutTheDatesInOrderAndKeepOneType) {
  auto& s = screen();
  s.startBox->setText(QStringLiteral("04, 30, 2007"));
  s.endBox->setText(QStringLiteral("03, 01, 2007"));
  s.reportOptions[1]->click();  // Print Invoices
  EXPECT_EQ(s.startBox->text(), QStringLiteral("03, 01, 2007"));
  EXPECT_EQ(s.endBox->text(), QStringLiteral("04, 30, 2007"));
  EXPECT_FALSE(s.reportOptions[1]->isChecked());
  EXPECT_EQ(marked("Details"), "1 4 ");
  EXPECT_TRUE(sink_.lastRequest().templatePath.endsWith(QStringLiteral("SimpleInvoice.rpt")));
  EXPECT_TRUE(sink_.lastRequest().formulas.empty());
  s.reportOptions[2]->click();  // Print Cash Slips
  EXPECT_EQ(marked("Details"), "2 ");
  s.customerBox->setText(QStringLiteral("  1 - Jones"));
  s.reportOptions[3]->click();  // Print Payments on Account
  EXPECT_EQ(marked("Details"), "3 ");
  EXPECT_TRUE(sink_.lastRequest().templatePath.endsWith(QStringLiteral("SimplePayment.rpt")));
  s.reportOptions[1]->click();
  EXPECT_EQ(marked("Details"), "1 ");
  EXPECT_EQ(sink_.requests.size(), 4u);
}

TEST_F(ReportsScreenTest, SalesReportsWithFormulasThatDoNotLinger) {
  auto& s = screen();
  s.startBox->setText(QStringLiteral("03, 31, 2007"));
  s.endBox->setText(QStringLiteral("03, 01, 2007"));
  s.customerBox->setText(QStringLiteral("  2 - Adams"));
  s.reportOptions[4]->click();  // Sales Totals: every customer
  EXPECT_EQ(marked("Records"), "1 2 ");
  const auto& totals = sink_.lastRequest();
  EXPECT_TRUE(totals.templatePath.endsWith(QStringLiteral("SimpleSales.rpt")));
  EXPECT_EQ(totals.formulas.at(0),
            QStringLiteral("Headers= '") +
                InvoiceReports::salesHeading(false, {2007, 3, 1}, {2007, 3, 31}) +
                QStringLiteral("'"));
  const QString text = qv::report::renderText(sink_.lastReport());
  EXPECT_TRUE(text.contains(QStringLiteral("Total Sales"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("30.00"))) << text.toStdString();
  const char* look = std::getenv("QV_INVOICING_SALES_PDF");
  EXPECT_TRUE(
      qv::print::renderPdf(sink_.lastReport(), look ? QString::fromLocal8Bit(look)
                                                    : QString::fromStdString(file("s.pdf"))));
  s.reportOptions[5]->click();  // Sales By Customer: Adams only
  EXPECT_EQ(marked("Records"), "2 ");
  if (look)
    qv::print::renderPdf(sink_.lastReport(),
                         QString::fromLocal8Bit(look) + QStringLiteral(".c.pdf"));
  EXPECT_TRUE(sink_.lastRequest().templatePath.endsWith(QStringLiteral("SimpleCustomerSales.rpt")));
  s.reportOptions[1]->click();  // a reprint passes no formula
  EXPECT_TRUE(sink_.lastRequest().formulas.empty());
}

TEST_F(ReportsScreenTest, TrackingPanelPrintsEveryDateOfTheCode) {
  auto& s = screen();
  s.reportOptions[6]->click();
  EXPECT_TRUE(s.trackingFrame->isVisible());
  click(s.trackingList, QStringLiteral("Barn"));
  EXPECT_EQ(marked("Records"), "1 4 ");
  EXPECT_EQ(sink_.lastRequest().formulas.at(0),
            QStringLiteral("Headers= 'Items Sold for Tracking Code Barn'"));
  EXPECT_EQ(s.trackingList->ListIndex(), -1);
  s.doneButton->click();
  EXPECT_FALSE(s.trackingFrame->isVisible());
}

TEST_F(ReportsScreenTest, UnreadableCustomerTextIsTold) {
  auto& s = screen();
  s.customerBox->setText(QStringLiteral("Jones"));
  s.reportOptions[0]->click();
  EXPECT_EQ(messages().last(), QvSimpleReports::noAccountMessage());
  EXPECT_TRUE(sink_.requests.empty());
}

// Sample Farm's month: the owner, an item and two customers set up on their screens; a cash
// invoice, a charge and a payment written on the invoice screen; the invoice printed to PDF;
// the month's statements agree with the documents.
class SampleFarmMonth : public InvoicingScreensTest {
 protected:
  FixedToday today_;  // as for ReportsScreenTest
  qv::report::KeepingReportSink sink_;
};

// A cash slip rung up for nobody, as a walk-in buyer's, gets no statement: only customers with
// documents in the month are sent one.
TEST_F(ReportsScreenTest, AWalkInCashSlipGetsNoStatement) {
  ItemFile(invoices())
      .save({QStringLiteral("Hay"), QStringLiteral("Bale"), qv::basic::Money::whole(4),
             QStringLiteral("No")});
  invoices()->execute("Delete * From Details");
  doc(DocumentType::Charge, 1, Date::today(), 10, " ");
  {
    auto& inv = shown<QvSimpleInvoice>();
    inv.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&inv, qv::test::kWaitLimitMs));
    inv.addButton->click();
    inv.openCell(1, QvSimpleInvoice::Quantity);
    inv.quantityEditor->setText(QStringLiteral("3"));
    QTest::keyClick(inv.quantityEditor, Qt::Key_Return);
    inv.itemPicker->setListIndex(1);
    inv.updateButton->click();
    inv.cancelButton->click();
    inv.exitButton->click();
    processDeletes();
  }
  ASSERT_EQ(count("Select * From Details Where Account = 0 And Type = 'Cash'"), 1);
  auto& s = screen();
  s.reportOptions[0]->click();
  EXPECT_EQ(count("Select * From PStatement Where Account = 0"), 0);
  EXPECT_EQ(count("Select * From PStatement Where Account = 1"), 1);
  const QString text = qv::report::renderText(sink_.lastReport());
  EXPECT_EQ(text.count(QStringLiteral("Please pay by")), 1) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Jones"))) << text.toStdString();
}

TEST_F(SampleFarmMonth, FromSetUpToStatement) {
  invoices()->execute("Delete * From Details");
  {
    auto& owner = shown<QvSimpleOwner>();
    owner.headingBoxes[0]->setText(QStringLiteral("Sample Farm"));
    owner.headingBoxes[1]->setText(QStringLiteral("100 County Road"));
    owner.taxRateBox->setText(QStringLiteral("5"));
    owner.dueOptions[0]->click();
    owner.dueBoxes[0]->setText(QStringLiteral("15"));
    owner.saveButton->click();
    processDeletes();
  }
  {
    auto& items = shown<QvSimpleInventory>();
    items.descriptionBox->setText(QStringLiteral("Sweet Corn"));
    items.unitsBox->setText(QStringLiteral("Dozen"));
    items.priceBox->setText(QStringLiteral("4.50"));
    QTest::mouseClick(items.taxableToggle, Qt::LeftButton);
    prompter_.queueAnswer(Answer::Yes);
    items.updateButton->click();
    items.exitButton->click();
    processDeletes();
  }
  {
    auto& customers = shown<QvSimpleCustomer>();
    customers.addButton->click();
    for (const char* name : {"Miller Market", "Hill Diner"}) {
      customers.entryBoxes[0]->setText(QString::fromLatin1(name));
      prompter_.queueAnswer(Answer::Yes);
      customers.updateButton->click();
    }
    customers.exitButton->click();
    processDeletes();
  }
  Screens::find<QvSimpleInvoiceMenu>()->invoiceButton->click();
  processDeletes();
  auto& inv = *Screens::find<QvSimpleInvoice>();
  inv.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&inv, qv::test::kWaitLimitMs));
  auto enterCorn = [&](const QString& quantity) {
    inv.openCell(1, QvSimpleInvoice::Quantity);
    inv.quantityEditor->setText(quantity);
    QTest::keyClick(inv.quantityEditor, Qt::Key_Return);
    inv.itemPicker->setListIndex(1);
  };
  const QString today = shownDate(Date::today());
  // A cash invoice for Miller Market: 10 dozen at 4.50 = 45.00, tax 5% 2.25, 47.25.
  inv.addButton->click();
  inv.accountLookupBox->setText(QStringLiteral("1"));
  enterCorn(QStringLiteral("10"));
  EXPECT_EQ(inv.totalBoxes[3]->text(), QStringLiteral("47.25"));
  inv.printButton->click();
  ASSERT_EQ(sink_.requests.size(), 1u) << messages().join(QStringLiteral("\n")).toStdString();
  EXPECT_TRUE(qv::print::renderPdf(sink_.lastReport(), QString::fromStdString(file("cash.pdf"))));
  // A charge to Hill Diner: 20 dozen = 90.00 + 4.50 = 94.50.
  inv.typeOptions[1]->click();
  inv.addButton->click();
  inv.accountLookupBox->setText(QStringLiteral("2"));
  enterCorn(QStringLiteral("20"));
  inv.updateButton->click();
  // Hill Diner pays 50.00 on account.
  inv.typeOptions[2]->click();
  inv.addButton->click();
  inv.accountLookupBox->setText(QStringLiteral("2"));
  inv.amountPaidBox->setText(QStringLiteral("50"));
  inv.checkBox->setText(QStringLiteral("2231"));
  inv.updateButton->click();
  inv.cancelButton->click();
  inv.exitButton->click();
  processDeletes();
  EXPECT_EQ(count("Select * From Details"), 3);

  Screens::find<QvSimpleInvoiceMenu>()->reportsButton->click();
  auto& reports = *Screens::find<QvSimpleReports>();
  reports.reportOptions[0]->click();
  const Date t = Date::today();
  const Date last =
      qv::basic::DateAdd("d", -1, qv::basic::DateAdd("m", 1, Date{t.year, t.month, 1}));
  EXPECT_EQ(reports.startBox->text(), shownDate(Date{t.year, t.month, 1}));
  EXPECT_EQ(reports.endBox->text(), shownDate(last));
  const auto& request = sink_.lastRequest();
  EXPECT_TRUE(request.templatePath.endsWith(QStringLiteral("SimpleStatement.rpt")));
  EXPECT_EQ(request.formulas.at(0), QStringLiteral("StatementDate= 'Statement as of ") +
                                        InvoiceReports::longDate(last) + QStringLiteral("'"));
  EXPECT_EQ(request.formulas.at(1),
            QStringLiteral("PaymentDue= '") +
                InvoiceReports::longDate(qv::basic::DateAdd("d", 15, last)) + QStringLiteral("'"));
  // Hill Diner owes 94.50 - 50.00 = 44.50; Miller Market's cash slip leaves nothing owed.
  const QString text = qv::report::renderText(sink_.lastReport());
  EXPECT_TRUE(text.contains(QStringLiteral("Hill Diner"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("44.50"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("47.25"))) << text.toStdString();
  const char* look = std::getenv("QV_INVOICING_STATEMENT_PDF");
  EXPECT_TRUE(
      qv::print::renderPdf(sink_.lastReport(), look ? QString::fromLocal8Bit(look)
                                                    : QString::fromStdString(file("st.pdf"))));
  (void)today;
}

}  // namespace
}  // namespace qv::test
