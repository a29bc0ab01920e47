// The invoice screen as a user meets it: entering, storing, calling back, deleting and printing
// documents.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "invoicing/CustomerFile.h"
#include "invoicing/Document.h"
#include "invoicing/ItemFile.h"
#include "invoicing/screens/QvSimpleInvoice.h"
#include "invoicing/screens/QvSimpleInvoiceMenu.h"
#include "invoicing_screens/InvoicingScreensFixture.h"
#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/TextBox.h"
#include "platform/print/ReportPainter.h"
#include "platform/report/KeepingReportSink.h"
#include "platform/report/ReportModel.h"
#include "support/qt/GridWalk.h"
#include "support/qt/Keys.h"

namespace qv::test {
namespace {

using namespace qv::invoicing;
using qv::forms::Answer;
using qv::forms::Screens;
using Mode = QvSimpleInvoice::Mode;

class InvoiceScreenTest : public InvoicingScreensTest {
 protected:
  void SetUp() override {
    InvoicingScreensTest::SetUp();
    auto db = invoices();
    db->execute("Update Owner Set Otax = 6.5, OMessage = 'Thank You', OName = 'Sample Farm'");
    CustomerFile customers(db);
    customers.save({1,
                    QStringLiteral("Jones"),
                    {QStringLiteral("1 Main St"), QStringLiteral("Town"), QStringLiteral(" ")}});
    customers.save({2,
                    QStringLiteral("Adams"),
                    {QStringLiteral("Route 2"), QStringLiteral(" "), QStringLiteral(" ")}});
    ItemFile items(db);
    items.save({QStringLiteral("Hay"), QStringLiteral("Bale"), qv::basic::Money::whole(10),
                QStringLiteral("Yes")});
    items.save({QStringLiteral("Hauling"), QStringLiteral("Load"), qv::basic::Money::whole(5),
                QStringLiteral("No")});
  }
  QvSimpleInvoice& screen() {
    auto& s = shown<QvSimpleInvoice>();
    s.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&s, qv::test::kWaitLimitMs));
    return s;
  }

  // Quantity typed, Enter, the item picked: the usual entry of a line.
  void enterLine(QvSimpleInvoice& s, int line, const QString& quantity, const QString& item) {
    s.openCell(line, QvSimpleInvoice::Quantity);
    s.quantityEditor->setText(quantity);
    QTest::keyClick(s.quantityEditor, Qt::Key_Return);
    ASSERT_EQ(s.editColumn(), QvSimpleInvoice::Descriptions);
    for (int i = 0; i < s.itemPicker->ListCount(); ++i) {
      if (s.itemPicker->List(i) == item) {
        s.itemPicker->setListIndex(i);
        return;
      }
    }
    ADD_FAILURE() << "no item " << item.toStdString();
  }
  QString cell(QvSimpleInvoice& s, int line, int column) {
    return s.lineGrid->TextMatrix(line, column);
  }
};

TEST_F(InvoiceScreenTest, OpensBrowsingACashInvoice) {
  auto& s = screen();
  EXPECT_EQ(s.windowTitle(), QStringLiteral("Sample Farm - Simple Invoicing"));
  EXPECT_TRUE(s.typeOptions[0]->isChecked());
  EXPECT_EQ(s.mode(), Mode::Browsing);
  EXPECT_EQ(s.dateBox->text(), shownDate(qv::basic::Date::today()));
  EXPECT_EQ(s.rateBox->text(), QStringLiteral("6.50"));
  EXPECT_TRUE(s.addButton->isEnabled());
  EXPECT_FALSE(s.updateButton->isEnabled());
  EXPECT_FALSE(s.dateBox->isEnabled());
  EXPECT_EQ(s.palette().color(QPalette::Window), QColor(255, 255, 0));
  EXPECT_EQ(lines(s.trackingPicker), QStringList{QStringLiteral(" Blank")});
}

TEST_F(InvoiceScreenTest, CashInvoiceIsStoredAndTheNextOneShown) {
  auto& s = screen();
  s.addButton->click();
  EXPECT_EQ(s.documentNumberBox->text(), QStringLiteral("1"));
  EXPECT_EQ(s.messageBox->text(), QStringLiteral("Thank You"));
  s.accountLookupBox->setText(QStringLiteral("1"));
  EXPECT_EQ(s.customerPicker->Text(), QStringLiteral("Jones"));
  EXPECT_EQ(s.addressBoxes[0]->text(), QStringLiteral("1 Main St"));
  s.checkBox->setText(QStringLiteral("1001"));
  enterLine(s, 1, QStringLiteral("2"), QStringLiteral("Hay"));
  EXPECT_EQ(s.editLine(), 2);  // the next line's quantity opened by itself
  EXPECT_EQ(s.editColumn(), QvSimpleInvoice::Quantity);
  enterLine(s, 2, QStringLiteral("1"), QStringLiteral("Hauling"));
  EXPECT_EQ(cell(s, 1, QvSimpleInvoice::Total), QStringLiteral("20.00"));
  EXPECT_EQ(s.totalBoxes[2]->text(), QStringLiteral("1.30"));
  EXPECT_EQ(s.totalBoxes[3]->text(), QStringLiteral("26.30"));
  s.updateButton->click();

  EXPECT_EQ(value("Select Total From Details Where Document = 1"), "26.3");
  EXPECT_EQ(value("Select Type From Details Where Document = 1"), "Cash");
  EXPECT_EQ(value("Select Customer From Details Where Document = 1"), "Jones");
  EXPECT_EQ(value("Select Account From Details Where Document = 1"), "1");
  EXPECT_EQ(value("Select [Check] From Details Where Document = 1"), "1001");
  EXPECT_EQ(count("Select * From Records Where Document = 1"), 2);
  EXPECT_EQ(value("Select Taxable From Records Where Line = 2"), "No");
  // The next new document, same type.
  EXPECT_EQ(s.mode(), Mode::Adding);
  EXPECT_EQ(s.documentNumberBox->text(), QStringLiteral("2"));
  EXPECT_EQ(cell(s, 1, QvSimpleInvoice::Total), QStringLiteral("0.00"));
  EXPECT_TRUE(s.typeOptions[0]->isChecked());
}

// The line grid keeps the keys of every grid (support/qt/GridWalk.h): a Tab into it lands on
// the first line's Quantity, Tab walks Quantity, Descriptions, Units and Per Unit of the lines
// in use and the empty line after them (on a new invoice line 1 alone) and leaves after that
// line's price, passing the empty lines below.
TEST_F(InvoiceScreenTest, TheLineGridIsWalkedByTheKeysOfEveryGrid) {
  auto& s = screen();
  qv::test::pressKey(Qt::Key_A, Qt::AltModifier);
  ASSERT_EQ(s.mode(), Mode::Adding);
  qv::test::walkGrid(
      qv::test::keyed(s.lineGrid),
      {"invoice lines", {1, QvSimpleInvoice::Quantity}, {1, QvSimpleInvoice::PerUnit}});
}

// A cash invoice by the keys alone: Add by its key, the customer's account and the check typed,
// the grid reached by Tab and its lines entered along their cells, quantity, item, units and a
// price of its own, Update by its key.
TEST_F(InvoiceScreenTest, ACashInvoiceByTheKeys) {
  auto& s = screen();
  qv::test::pressKey(Qt::Key_A, Qt::AltModifier);
  ASSERT_EQ(s.mode(), Mode::Adding);
  ASSERT_TRUE(qv::test::tabTo(s.accountLookupBox));
  qv::test::typeKeys("1");
  ASSERT_TRUE(qv::test::tabTo(s.checkBox));
  qv::test::typeKeys("1001");
  ASSERT_TRUE(qv::test::tabTo(s.lineGrid));
  qv::test::pressKey(Qt::Key_Home);
  qv::test::pressKey(Qt::Key_Return);  // the first line's quantity
  ASSERT_TRUE(s.quantityEditor->hasFocus());
  qv::test::typeKeys("2");
  qv::test::pressKey(Qt::Key_Return);
  ASSERT_TRUE(s.descriptionEditor->hasFocus());
  qv::test::typeKeys("Hay");
  qv::test::pressKey(Qt::Key_Return);  // the item taken, on to its units
  ASSERT_TRUE(s.unitsEditor->hasFocus());
  EXPECT_EQ(s.unitsEditor->text(), QStringLiteral("Bale"));
  qv::test::pressKey(Qt::Key_Tab);  // on to its price
  ASSERT_TRUE(s.perUnitEditor->hasFocus());
  EXPECT_EQ(s.perUnitEditor->text(), QStringLiteral("10.00"));
  qv::test::typeKeys("12.50");
  qv::test::pressKey(Qt::Key_Return);
  ASSERT_TRUE(s.quantityEditor->hasFocus());  // the next line's
  EXPECT_EQ(s.editLine(), 2);
  EXPECT_EQ(cell(s, 1, QvSimpleInvoice::Total), QStringLiteral("25.00"));
  qv::test::typeKeys("1");
  qv::test::pressKey(Qt::Key_Tab);
  qv::test::typeKeys("Hau");
  qv::test::pressKey(Qt::Key_Tab);
  qv::test::pressKey(Qt::Key_Tab);
  qv::test::pressKey(Qt::Key_Tab);
  ASSERT_TRUE(s.quantityEditor->hasFocus());
  EXPECT_EQ(s.editLine(), 3);
  // Escape closes the editor, the cell as it was, and the arrows then move in the grid.
  qv::test::typeKeys("7");
  qv::test::pressKey(Qt::Key_Escape);
  EXPECT_TRUE(s.quantityEditor->isHidden());
  EXPECT_TRUE(s.lineGrid->hasFocus());
  EXPECT_EQ(cell(s, 3, QvSimpleInvoice::Quantity), QStringLiteral("0.00"));
  qv::test::pressKey(Qt::Key_Up);
  EXPECT_EQ(s.lineGrid->Row(), 2);
  EXPECT_TRUE(s.quantityEditor->isHidden());
  EXPECT_TRUE(s.descriptionEditor->isHidden());
  EXPECT_EQ(s.totalBoxes[2]->text(), QStringLiteral("1.63"));
  EXPECT_EQ(s.totalBoxes[3]->text(), QStringLiteral("31.63"));
  qv::test::pressKey(Qt::Key_U, Qt::AltModifier);
  EXPECT_EQ(value("Select Total From Details Where Document = 1"), "31.63");
  EXPECT_EQ(value("Select Customer From Details Where Document = 1"), "Jones");
  EXPECT_EQ(value("Select [Check] From Details Where Document = 1"), "1001");
  EXPECT_EQ(count("Select * From Records Where Document = 1"), 2);
  // The first line as it was typed, its own price included.
  const std::pair<const char*, const char*> stored[] = {{"Quantity", "2"}, {"Description", "Hay"},
                                                        {"Units", "Bale"}, {"PerUnit", "12.5"},
                                                        {"Total", "25"},   {"Taxable", "Yes"}};
  for (const auto& [field, expected] : stored)
    EXPECT_EQ(value(std::string("Select ") + field + " From Records Where Line = 1"), expected)
        << field;
  EXPECT_EQ(value("Select PerUnit From Records Where Line = 2"), "5");
}

TEST_F(InvoiceScreenTest, TaxableCellToggles) {
  auto& s = screen();
  s.addButton->click();
  s.openCell(3, QvSimpleInvoice::Taxable);
  EXPECT_EQ(cell(s, 3, QvSimpleInvoice::Taxable), QStringLiteral("Yes"));
  s.openCell(3, QvSimpleInvoice::Taxable);
  EXPECT_EQ(cell(s, 3, QvSimpleInvoice::Taxable), QStringLiteral("No"));
}

TEST_F(InvoiceScreenTest, PaymentIsRoundedAndPrintedOnItsReceipt) {
  qv::report::KeepingReportSink sink;
  auto& s = screen();
  s.typeOptions[2]->click();
  EXPECT_TRUE(s.lineGrid->isHidden());
  EXPECT_FALSE(s.amountPaidBox->isHidden());
  s.addButton->click();
  s.accountLookupBox->setText(QStringLiteral("2"));
  s.amountPaidBox->setText(QStringLiteral("25.555"));
  s.printButton->click();
  EXPECT_EQ(value("Select Total From Details"), "25.56");
  EXPECT_EQ(value("Select Type From Details"), "Payment");
  EXPECT_EQ(count("Select * From Records"), 0);
  EXPECT_EQ(value("Select Document From Details Where UseMe = True"), "1");
  ASSERT_EQ(sink.requests.size(), 1u) << messages().join(QStringLiteral("\n")).toStdString();
  EXPECT_TRUE(sink.lastRequest().templatePath.endsWith(QStringLiteral("SimplePayment.rpt")));
  const QString text = qv::report::renderText(sink.lastReport());
  EXPECT_TRUE(text.contains(QStringLiteral("PAYMENT RECEIPT"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Adams")));
  EXPECT_TRUE(text.contains(QStringLiteral("25.56")));
  EXPECT_EQ(s.documentNumberBox->text(), QStringLiteral("2"));
}

TEST_F(InvoiceScreenTest, AnAmountTheAmountRuleRefusesIsNamedAndNothingIsStored) {
  qv::report::KeepingReportSink sink;
  auto& s = screen();
  auto told = [&] { return messages().isEmpty() ? QString() : messages().last(); };
  s.typeOptions[2]->click();
  s.addButton->click();
  s.accountLookupBox->setText(QStringLiteral("2"));
  s.amountPaidBox->setText(QStringLiteral("25abc"));
  s.printButton->click();
  EXPECT_EQ(told(), QStringLiteral("Amount Paid: \"25abc\" is not an amount.\rNothing was saved."));
  EXPECT_EQ(count("Select * From Details"), 0);
  EXPECT_TRUE(sink.requests.empty());
  EXPECT_EQ(s.mode(), Mode::Adding);
  s.amountPaidBox->setText(QStringLiteral("$1,500.255"));
  s.updateButton->click();
  EXPECT_EQ(value("Select Total From Details"), "1500.26");

  s.typeOptions[0]->click();
  s.addButton->click();
  enterLine(s, 1, QStringLiteral("99999999999999999999"), QStringLiteral("Hay"));
  s.updateButton->click();
  EXPECT_EQ(told(), QStringLiteral("Line 1, Quantity: The number you entered is too large to be "
                                   "kept to the cent.\rNothing was saved."));
  EXPECT_EQ(count("Select * From Details"), 1);
  EXPECT_EQ(count("Select * From Records"), 0);
}

// Each amount cell and box as typed: what the amount rule reads is kept to the cent, what it
// refuses stays in its cell, is told once when the cell is left, and Update names it again and
// stores nothing.
TEST_F(InvoiceScreenTest, EveryAmountCellReadsByTheAmountRule) {
  const QString tooLarge =
      QStringLiteral("The number you entered is too large to be kept to the cent.");
  struct Case {
    int column;
    const char* typed;
    const char* shown;    // the cell after the recalculation
    const char* total;    // the line's total
    const char* refusal;  // the message of Update, after its cell's name; nothing when stored
  };
  const Case cases[] = {
      {QvSimpleInvoice::Quantity, "100000000000000000000", "100000000000000000000", "0.00",
       "TOO LARGE"},
      {QvSimpleInvoice::Quantity, "NaN", "NaN", "0.00", "\"NaN\" is not an amount."},
      {QvSimpleInvoice::Quantity, "abc", "abc", "0.00", "\"abc\" is not an amount."},
      {QvSimpleInvoice::Quantity, "1,5", "1,5", "0.00", "\"1,5\" is not an amount."},
      {QvSimpleInvoice::Quantity, "12,345.67", "12345.67", "123456.70", nullptr},
      {QvSimpleInvoice::Quantity, "$5", "5.00", "50.00", nullptr},
      {QvSimpleInvoice::PerUnit, "100000000000000000000", "100000000000000000000", "0.00",
       "TOO LARGE"},
      {QvSimpleInvoice::PerUnit, "NaN", "NaN", "0.00", "\"NaN\" is not an amount."},
      {QvSimpleInvoice::PerUnit, "12abc", "12abc", "0.00", "\"12abc\" is not an amount."},
      {QvSimpleInvoice::PerUnit, "12,345.67", "12345.67", "24691.34", nullptr},
      {QvSimpleInvoice::PerUnit, "$5", "5.00", "10.00", nullptr},
      {QvSimpleInvoice::PerUnit, "-0", "0.00", "0.00", nullptr},
  };
  auto& s = screen();
  long stored = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column == QvSimpleInvoice::Quantity ? "Quantity " : "Per Unit ") +
                 c.typed);
    s.addButton->click();
    enterLine(s, 1, QStringLiteral("2"), QStringLiteral("Hay"));  // 2 x 10.00
    s.openCell(1, c.column);
    (c.column == QvSimpleInvoice::Quantity ? s.quantityEditor : s.perUnitEditor)
        ->setText(QString::fromLatin1(c.typed));
    const qsizetype told = messages().size();
    s.openCell(1, QvSimpleInvoice::Units);  // a click elsewhere recalculates
    const QString name = c.column == QvSimpleInvoice::Quantity
                             ? QStringLiteral("Line 1, Quantity: ")
                             : QStringLiteral("Line 1, Per Unit: ");
    const QString why = !c.refusal                              ? QString()
                        : std::string(c.refusal) == "TOO LARGE" ? tooLarge
                                                                : QString::fromLatin1(c.refusal);
    if (c.refusal) {
      ASSERT_EQ(messages().size(), told + 1) << messages().join(u'|').toStdString();
      EXPECT_EQ(messages().last(), name + why);
    } else {
      EXPECT_EQ(messages().size(), told) << messages().join(u'|').toStdString();
    }
    EXPECT_EQ(cell(s, 1, c.column).toStdString(), c.shown);
    EXPECT_EQ(cell(s, 1, QvSimpleInvoice::Total).toStdString(), c.total);
    s.updateButton->click();
    if (c.refusal) {
      ASSERT_FALSE(messages().isEmpty());
      EXPECT_EQ(messages().last(), name + why + QStringLiteral("\rNothing was saved."));
      EXPECT_EQ(s.mode(), Mode::Adding);
      s.cancelButton->click();
    } else {
      ++stored;  // a document without a used line is stored with its header alone
      if (std::string(c.total) != "0.00") {
        EXPECT_EQ(value("Select Format(Total, '0.00') From Records Where Document = " +
                        std::to_string(stored)),
                  c.total);
      }
    }
    EXPECT_EQ(count("Select * From Details"), stored);
  }
}

// Left by the keys that walk the line (Enter, Tab), a quantity or price cell holding what the
// amount rule refuses tells it once, and the next cell opens.
TEST_F(InvoiceScreenTest, ALineCellLeftByItsKeysTellsWhatIsNoAmountOnce) {
  auto& s = screen();
  s.addButton->click();
  const struct {
    int column;
    const char* typed;
    Qt::Key key;
    int nextColumn;
  } cases[] = {
      {QvSimpleInvoice::Quantity, "abc", Qt::Key_Tab, QvSimpleInvoice::Descriptions},
      {QvSimpleInvoice::PerUnit, "12abc", Qt::Key_Return, QvSimpleInvoice::Quantity},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    s.openCell(1, c.column);
    qv::forms::TextBox* editor =
        c.column == QvSimpleInvoice::Quantity ? s.quantityEditor : s.perUnitEditor;
    ASSERT_TRUE(editor->hasFocus());
    editor->selectAll();
    const qsizetype told = messages().size();
    QTest::keyClicks(editor, QString::fromLatin1(c.typed));
    EXPECT_EQ(messages().size(), told);
    QTest::keyClick(editor, c.key);
    ASSERT_EQ(messages().size(), told + 1) << messages().join(u'|').toStdString();
    EXPECT_EQ(messages().last(),
              (c.column == QvSimpleInvoice::Quantity ? QStringLiteral("Line 1, Quantity: \"")
                                                     : QStringLiteral("Line 1, Per Unit: \"")) +
                  QString::fromLatin1(c.typed) + QStringLiteral("\" is not an amount."));
    EXPECT_EQ(cell(s, 1, c.column), QString::fromLatin1(c.typed));
    EXPECT_EQ(s.editColumn(), c.nextColumn);
  }
  s.cancelButton->click();
}

TEST_F(InvoiceScreenTest, TheAmountPaidReadsByTheAmountRule) {
  const std::pair<const char*, const char*> cases[] = {
      {"100000000000000000000",
       "Amount Paid: The number you entered is too large to be kept to the cent.\rNothing was "
       "saved."},
      {"NaN", "Amount Paid: \"NaN\" is not an amount.\rNothing was saved."},
      {"12,345.67", "12345.67"},
      {"$5", "5"},
      {"-0", "0"}};
  auto& s = screen();
  s.typeOptions[2]->click();
  long stored = 0;
  for (const auto& [typed, outcome] : cases) {
    SCOPED_TRACE(typed);
    s.addButton->click();
    s.accountLookupBox->setText(QStringLiteral("2"));
    s.amountPaidBox->setFocus();
    s.amountPaidBox->selectAll();
    const QString held = s.amountPaidBox->text();
    QTest::keyClicks(s.amountPaidBox, QString::fromLatin1(typed));
    const qsizetype before = messages().size();
    QTest::keyClick(s.amountPaidBox, Qt::Key_Tab);  // told when the box is left
    const QString refused = QString::fromLatin1(outcome).section(u'\r', 0, 0);
    const bool refusal = QString::fromLatin1(outcome).contains(QLatin1String("Nothing was saved."));
    ASSERT_EQ(messages().size(), before + (refusal ? 1 : 0)) << messages().join(u'|').toStdString();
    if (refusal) {
      EXPECT_EQ(messages().last(), refused);
      // Told once: the box took back what it held, and passing it again says nothing.
      EXPECT_EQ(s.amountPaidBox->text(), held);
      s.amountPaidBox->setFocus();
      QTest::keyClick(s.amountPaidBox, Qt::Key_Tab);
      ASSERT_EQ(messages().size(), before + 1) << messages().join(u'|').toStdString();
      // A refused text the box holds by the program's hand is the Update's to refuse.
      s.amountPaidBox->setText(QString::fromLatin1(typed));
    }
    s.updateButton->click();
    if (refusal) {
      EXPECT_EQ(messages().last(), QString::fromLatin1(outcome));
      s.cancelButton->click();
    } else {
      ++stored;
      EXPECT_EQ(value("Select Total From Details Where Document = " + std::to_string(stored)),
                outcome);
    }
    EXPECT_EQ(count("Select * From Details"), stored);
  }
}

// A tax rate that an older version stored beyond what a figure holds no longer keeps the
// screen from opening: the rate is shown as stored and Update names it.
TEST_F(InvoiceScreenTest, AStoredRateNoFigureHoldsIsNamedAtUpdate) {
  invoices()->execute("Update Owner Set Otax = 1e308");
  auto& s = screen();
  EXPECT_TRUE(messages().isEmpty()) << messages().join(QStringLiteral("\n")).toStdString();
  EXPECT_EQ(s.rateBox->text(), QStringLiteral("1E+308"));
  s.addButton->click();
  enterLine(s, 1, QStringLiteral("2"), QStringLiteral("Hay"));
  EXPECT_EQ(s.totalBoxes[0]->text(), QStringLiteral("20.00"));
  EXPECT_EQ(s.totalBoxes[2]->text(), QStringLiteral("0.00"));
  s.updateButton->click();
  // Shown with an exponent, it is no figure the rate rule reads.
  EXPECT_EQ(messages().last(),
            QStringLiteral("Sales Tax Rate: \"1E+308\" is not an amount.\rNothing was saved."));
  EXPECT_EQ(count("Select * From Details"), 0);
}

TEST_F(InvoiceScreenTest, CashInvoicePrintsWithItsLinesAndTotals) {
  qv::report::KeepingReportSink sink;
  auto& s = screen();
  s.addButton->click();
  s.accountLookupBox->setText(QStringLiteral("1"));
  enterLine(s, 1, QStringLiteral("2"), QStringLiteral("Hay"));
  s.printButton->click();
  ASSERT_EQ(sink.requests.size(), 1u) << messages().join(QStringLiteral("\n")).toStdString();
  EXPECT_TRUE(sink.lastRequest().templatePath.endsWith(QStringLiteral("SimpleInvoice.rpt")));
  const QString text = qv::report::renderText(sink.lastReport());
  for (const char* expected : {"CASH INVOICE", "Sample Farm", "Jones", "Hay", "20.00", "1.30",
                               "21.30", "Thank You", "Sales Tax at 6.50%"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << "\n"
                                                              << text.toStdString();
  // The page as printed (QV_INVOICING_PDF names a file to look at it).
  const char* look = std::getenv("QV_INVOICING_PDF");
  EXPECT_TRUE(
      qv::print::renderPdf(sink.lastReport(), look ? QString::fromLocal8Bit(look)
                                                   : QString::fromStdString(file("invoice.pdf"))));
}

TEST_F(InvoiceScreenTest, SearchEditKeepsTheNumberAndReplacesTheLines) {
  auto& s = screen();
  s.addButton->click();
  s.accountLookupBox->setText(QStringLiteral("1"));
  enterLine(s, 1, QStringLiteral("2"), QStringLiteral("Hay"));
  enterLine(s, 3, QStringLiteral("1"), QStringLiteral("Hauling"));
  s.updateButton->click();
  s.cancelButton->click();
  s.searchButton->click();
  EXPECT_EQ(s.mode(), Mode::Finding);
  EXPECT_TRUE(s.editButton->isEnabled());
  EXPECT_EQ(s.selectedDocumentBox->text(), QStringLiteral("1"));
  s.editButton->click();
  EXPECT_EQ(s.mode(), Mode::Editing);
  EXPECT_EQ(s.documentNumberBox->text(), QStringLiteral("1"));
  EXPECT_EQ(cell(s, 3, QvSimpleInvoice::Descriptions), QStringLiteral("Hauling"));
  EXPECT_EQ(cell(s, 2, QvSimpleInvoice::Total), QStringLiteral("0.00"));  // the gap stays
  EXPECT_EQ(cell(s, 1, QvSimpleInvoice::Quantity), QStringLiteral("2.00"));
  s.openCell(1, QvSimpleInvoice::Quantity);
  s.quantityEditor->setText(QStringLiteral("3"));
  s.updateButton->click();
  EXPECT_EQ(s.mode(), Mode::Browsing);
  EXPECT_EQ(count("Select * From Details"), 1);
  EXPECT_EQ(value("Select Total From Records Where Line = 1"), "30");
  EXPECT_EQ(value("Select Total From Details"), "36.95");  // 30 x 1.065 = 31.95 + 5.00
}

TEST_F(InvoiceScreenTest, AddAfterEditingStartsFromTheOwnersRate) {
  auto& s = screen();
  s.typeOptions[2]->click();
  s.addButton->click();
  s.amountPaidBox->setText(QStringLiteral("10"));
  s.updateButton->click();
  s.cancelButton->click();
  s.searchButton->click();
  s.editButton->click();
  EXPECT_EQ(s.rateBox->text(), QStringLiteral("0"));  // a payment's stored rate
  s.cancelButton->click();
  s.typeOptions[0]->click();
  s.addButton->click();
  EXPECT_EQ(s.rateBox->text(), QStringLiteral("6.50"));
}

TEST_F(InvoiceScreenTest, DeleteAsksAndActsOnTheListedDocumentOnly) {
  auto& s = screen();
  s.typeOptions[2]->click();
  s.addButton->click();
  s.amountPaidBox->setText(QStringLiteral("10"));
  s.updateButton->click();
  s.cancelButton->click();
  s.searchButton->click();
  prompter_.queueAnswer(Answer::No);
  s.deleteButton->click();
  EXPECT_EQ(prompter_.last().text, QStringLiteral("Do you want to delete invoice 1?"));
  EXPECT_EQ(prompter_.last().title, QStringLiteral("Deleting is Permanent"));
  EXPECT_EQ(count("Select * From Details"), 1);
  // A filter that lists nothing leaves nothing to act on.
  s.finderTrackingBox->setText(QStringLiteral("nothing"));
  EXPECT_EQ(s.documentList->rowCount(), 0);
  s.editButton->click();
  EXPECT_EQ(messages().last(), QvSimpleInvoice::noDocumentMessage());
  s.finderTrackingBox->setText(QString());
  prompter_.queueAnswer(Answer::Yes);
  s.deleteButton->click();
  EXPECT_EQ(count("Select * From Details"), 0);
  EXPECT_FALSE(s.editButton->isEnabled());
  EXPECT_FALSE(s.deleteButton->isEnabled());
}

TEST_F(InvoiceScreenTest, DateDigitsAndInvalidDates) {
  auto& s = screen();
  s.addButton->click();
  s.dateBox->setFocus();
  s.dateBox->setText(QStringLiteral("031524"));
  EXPECT_EQ(s.dateBox->text(), QStringLiteral("03/15/24"));
  s.checkBox->setFocus();
  EXPECT_EQ(s.dateBox->text(), QStringLiteral("03, 15, 2024"));
  // Typed, six digits that are no date are told once as the box is left, which takes back the
  // date it held.
  s.dateBox->setFocus();
  s.dateBox->selectAll();
  QTest::keyClicks(s.dateBox, QStringLiteral("134524"));
  s.checkBox->setFocus();
  EXPECT_EQ(messages(), QStringList{QStringLiteral("You entered an invalid date.")});
  EXPECT_EQ(s.dateBox->text(), QStringLiteral("03, 15, 2024"));
  // Typed with its slashes, by the keys, the date is read whole when the box is left.
  const qsizetype told = messages().size();
  s.dateBox->setFocus();
  s.dateBox->selectAll();
  QTest::keyClicks(s.dateBox, QStringLiteral("03/31/2026"));
  QTest::keyClick(s.dateBox, Qt::Key_Tab);
  EXPECT_EQ(messages().size(), told);
  EXPECT_EQ(s.dateBox->text(), QStringLiteral("03, 31, 2026"));
}

TEST_F(InvoiceScreenTest, GridKeysScrollAndBlankPick) {
  auto& s = screen();
  s.addButton->click();
  s.openCell(15, QvSimpleInvoice::Quantity);
  EXPECT_EQ(s.lineGrid->TopRow(), 6);
  s.lineGrid->setTopRow(1);
  s.openCell(5, QvSimpleInvoice::Quantity);
  EXPECT_EQ(s.lineGrid->TopRow(), 1);
  enterLine(s, 2, QStringLiteral("3"), QStringLiteral("Hay"));
  // " Blank" only blanks the description.
  s.openCell(2, QvSimpleInvoice::Descriptions);
  s.itemPicker->setListIndex(0);
  EXPECT_EQ(cell(s, 2, QvSimpleInvoice::Descriptions), QStringLiteral(" "));
  EXPECT_EQ(cell(s, 2, QvSimpleInvoice::Units), QStringLiteral("Bale"));
  EXPECT_EQ(cell(s, 2, QvSimpleInvoice::Quantity), QStringLiteral("3.00"));
  // Up in line 1's quantity goes to the message; Enter in the message opens line 1's quantity.
  s.openCell(1, QvSimpleInvoice::Quantity);
  QTest::keyClick(s.quantityEditor, Qt::Key_Up);
  EXPECT_TRUE(s.messageBox->hasFocus());
  QTest::keyClick(s.messageBox, Qt::Key_Return);
  EXPECT_TRUE(s.quantityEditor->hasFocus());
  EXPECT_EQ(s.editLine(), 1);
  // Typing in the description box only narrows the pick list.
  s.openCell(4, QvSimpleInvoice::Descriptions);
  s.descriptionEditor->setText(QStringLiteral("hau"));
  EXPECT_EQ(lines(s.itemPicker), (QStringList{" Blank", "Hauling"}));
  EXPECT_EQ(cell(s, 4, QvSimpleInvoice::Descriptions), QStringLiteral(" "));
}

// Tab walks a line's cells as Enter does, and Shift+Tab back: quantity, description, units and
// price, then the next line's quantity; the focus stays on the lines being entered, so no Enter
// meant for a line reaches Update.
TEST_F(InvoiceScreenTest, TabWalksTheLineAndStoresNothing) {
  auto& s = screen();
  s.addButton->click();
  auto key = [](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, static_cast<Qt::Key>(k), m);
  };
  auto at = [&s](int line, int column) { return s.editLine() == line && s.editColumn() == column; };
  s.openCell(1, QvSimpleInvoice::Quantity);
  QTest::keyClicks(s.quantityEditor, QStringLiteral("3"));
  key(Qt::Key_Tab);
  EXPECT_TRUE(at(1, QvSimpleInvoice::Descriptions));
  EXPECT_TRUE(s.descriptionEditor->hasFocus());
  EXPECT_EQ(cell(s, 1, QvSimpleInvoice::Quantity), QStringLiteral("3.00"));
  key(Qt::Key_Return);  // no item chosen: the line's units come next all the same
  EXPECT_TRUE(at(1, QvSimpleInvoice::Units));
  EXPECT_TRUE(s.unitsEditor->hasFocus());
  key(Qt::Key_Tab);
  EXPECT_TRUE(at(1, QvSimpleInvoice::PerUnit));
  EXPECT_TRUE(s.perUnitEditor->hasFocus());
  QTest::keyClicks(s.perUnitEditor, QStringLiteral("4"));
  key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_TRUE(at(1, QvSimpleInvoice::Units));
  key(Qt::Key_Return);
  EXPECT_TRUE(at(1, QvSimpleInvoice::PerUnit));
  key(Qt::Key_Tab);  // past the computed total and the taxable mark
  EXPECT_TRUE(at(2, QvSimpleInvoice::Quantity));
  EXPECT_TRUE(s.quantityEditor->hasFocus());
  EXPECT_EQ(cell(s, 1, QvSimpleInvoice::Total), QStringLiteral("12.00"));
  // Back along the line above, cell by cell, and from line 1's quantity to the message.
  const int back[] = {QvSimpleInvoice::PerUnit, QvSimpleInvoice::Units,
                      QvSimpleInvoice::Descriptions, QvSimpleInvoice::Quantity};
  for (int column : back) {
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(at(1, column)) << column;
  }
  key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_TRUE(s.messageBox->hasFocus());
  // Enter alone walks a line as Tab does.
  s.openCell(2, QvSimpleInvoice::Quantity);
  for (int column :
       {QvSimpleInvoice::Descriptions, QvSimpleInvoice::Units, QvSimpleInvoice::PerUnit}) {
    key(Qt::Key_Return);
    EXPECT_TRUE(at(2, column)) << column;
  }
  key(Qt::Key_Return);
  EXPECT_TRUE(at(3, QvSimpleInvoice::Quantity));
  // After the last line's price the date comes next.
  s.openCell(qv::invoicing::LineCount, QvSimpleInvoice::PerUnit);
  key(Qt::Key_Tab);
  EXPECT_TRUE(s.dateBox->hasFocus());
  EXPECT_TRUE(s.perUnitEditor->isHidden());
  // Nothing was stored by a key; Update is reached by its own click.
  EXPECT_EQ(s.mode(), Mode::Adding);
  EXPECT_EQ(count("Select * From Details"), 0);
  s.updateButton->click();
  EXPECT_EQ(count("Select * From Details"), 1);
  EXPECT_EQ(value("Select Total From Records Where Document = 1"), "12");
}

// Escape in a line's editor gives the cell back as it was and leaves the focus in the grid, for
// every editor of the line.
TEST_F(InvoiceScreenTest, EscapeLeavesALineCellAsItWas) {
  auto& s = screen();
  s.addButton->click();
  enterLine(s, 1, QStringLiteral("2"), QStringLiteral("Hay"));
  const struct {
    int column;
    qv::forms::TextBox* editor;
    const char* was;
  } cases[] = {
      {QvSimpleInvoice::Quantity, s.quantityEditor, "2.00"},
      {QvSimpleInvoice::Units, s.unitsEditor, "Bale"},
      {QvSimpleInvoice::PerUnit, s.perUnitEditor, "10.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.was);
    s.openCell(1, c.column);
    ASSERT_TRUE(c.editor->hasFocus());
    QTest::keyClicks(c.editor, QStringLiteral("9"));
    QTest::keyClick(c.editor, Qt::Key_Escape);
    EXPECT_TRUE(c.editor->isHidden());
    EXPECT_TRUE(s.lineGrid->hasFocus());
    EXPECT_EQ(cell(s, 1, c.column), QString::fromLatin1(c.was));
    EXPECT_EQ(s.lineGrid->Row(), 1);
    EXPECT_EQ(s.lineGrid->Col(), c.column);
  }
  EXPECT_EQ(cell(s, 1, QvSimpleInvoice::Total), QStringLiteral("20.00"));
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
  // Space on the taxable mark switches it; a letter typed on it does nothing.
  s.lineGrid->setFocus();
  s.lineGrid->setCell(1, QvSimpleInvoice::Taxable);
  QTest::keyClick(s.lineGrid->table(), Qt::Key_N);
  EXPECT_EQ(cell(s, 1, QvSimpleInvoice::Taxable), QStringLiteral("Yes"));
  QTest::keyClick(s.lineGrid->table(), Qt::Key_Space);
  EXPECT_EQ(cell(s, 1, QvSimpleInvoice::Taxable), QStringLiteral("No"));
}

// The item picker worked by the keys alone: what is typed marks the first item it begins, the
// arrows move the mark (the editor stays on its line), Enter or Tab takes the item, Escape
// leaves the line as it was.
TEST_F(InvoiceScreenTest, TheItemPickerIsWorkedByTheKeys) {
  auto& s = screen();
  s.addButton->click();
  s.openCell(1, QvSimpleInvoice::Quantity);
  QTest::keyClicks(s.quantityEditor, QStringLiteral("3"));
  QTest::keyClick(s.quantityEditor, Qt::Key_Tab);
  ASSERT_TRUE(s.descriptionEditor->hasFocus());
  QTest::keyClicks(s.descriptionEditor, QStringLiteral("Hau"));
  EXPECT_EQ(lines(s.itemPicker), (QStringList{" Blank", "Hauling"}));
  EXPECT_EQ(s.itemPicker->Text(), QStringLiteral("Hauling"));
  QTest::keyClick(s.descriptionEditor, Qt::Key_Up);
  EXPECT_EQ(s.itemPicker->Text(), QStringLiteral(" Blank"));
  QTest::keyClick(s.descriptionEditor, Qt::Key_Down);
  EXPECT_EQ(s.itemPicker->Text(), QStringLiteral("Hauling"));
  EXPECT_EQ(s.editLine(), 1);  // the arrows never move the editor to another line
  EXPECT_TRUE(s.descriptionEditor->isVisible());
  QTest::keyClick(s.descriptionEditor, Qt::Key_Return);
  EXPECT_EQ(cell(s, 1, QvSimpleInvoice::Descriptions), QStringLiteral("Hauling"));
  EXPECT_EQ(cell(s, 1, QvSimpleInvoice::Units), QStringLiteral("Load"));
  EXPECT_EQ(cell(s, 1, QvSimpleInvoice::Total), QStringLiteral("15.00"));
  EXPECT_EQ(s.editLine(), 1);  // on along the line, to the item's units
  EXPECT_TRUE(s.unitsEditor->hasFocus());
  // Tab takes the item as Enter does.
  s.openCell(2, QvSimpleInvoice::Quantity);
  QTest::keyClicks(s.quantityEditor, QStringLiteral("2"));
  QTest::keyClick(s.quantityEditor, Qt::Key_Tab);
  QTest::keyClicks(s.descriptionEditor, QStringLiteral("hay"));
  QTest::keyClick(s.descriptionEditor, Qt::Key_Tab);
  EXPECT_EQ(cell(s, 2, QvSimpleInvoice::Descriptions), QStringLiteral("Hay"));
  EXPECT_EQ(cell(s, 2, QvSimpleInvoice::Total), QStringLiteral("20.00"));
  EXPECT_EQ(s.editLine(), 2);
  EXPECT_TRUE(s.unitsEditor->hasFocus());
  // Escape closes the list; the line keeps its item.
  s.openCell(1, QvSimpleInvoice::Descriptions);
  QTest::keyClicks(s.descriptionEditor, QStringLiteral("Hay"));
  QTest::keyClick(s.descriptionEditor, Qt::Key_Escape);
  EXPECT_FALSE(s.itemPicker->isVisible());
  EXPECT_FALSE(s.descriptionEditor->isVisible());
  EXPECT_EQ(cell(s, 1, QvSimpleInvoice::Descriptions), QStringLiteral("Hauling"));
  EXPECT_EQ(cell(s, 1, QvSimpleInvoice::Total), QStringLiteral("15.00"));
  // Opening a line's description and pressing Enter leaves its price as it was.
  s.lineGrid->setTextMatrix(1, QvSimpleInvoice::PerUnit, QStringLiteral("6.00"));
  s.openCell(1, QvSimpleInvoice::Descriptions);
  QTest::keyClick(s.descriptionEditor, Qt::Key_Return);
  EXPECT_EQ(cell(s, 1, QvSimpleInvoice::PerUnit), QStringLiteral("6.00"));
  EXPECT_EQ(s.editLine(), 1);
  EXPECT_EQ(s.editColumn(), QvSimpleInvoice::Units);
}

// The item picker and its list open on the line being entered, whichever line that is.
TEST_F(InvoiceScreenTest, TheItemPickerOpensOnTheLineBeingEntered) {
  auto& s = screen();
  s.addButton->click();
  QApplication::processEvents();
  QWidget* area = s.descriptionEditor->parentWidget();
  auto cellRect = [&](int line, int column) {
    const int row = s.lineGrid->Row(), col = s.lineGrid->Col();
    s.lineGrid->setCell(line, column);
    const QRect r = s.lineGrid->cellRect(area);
    s.lineGrid->setCell(row, col);
    return r;
  };
  for (int line : {1, 2, 5, 10, 15}) {
    SCOPED_TRACE(line);
    s.openCell(line, QvSimpleInvoice::Descriptions);
    const QRect description = cellRect(line, QvSimpleInvoice::Descriptions);
    EXPECT_EQ(s.descriptionEditor->geometry(), description);
    ASSERT_TRUE(s.itemPicker->isVisible());
    const QRect list = s.itemPicker->geometry();
    // Under the line or over it, never over the line itself.
    EXPECT_TRUE(list.top() > description.bottom() || list.bottom() < description.top());
    EXPECT_GE(list.height(), 40);
    s.openCell(line, QvSimpleInvoice::Quantity);
    EXPECT_EQ(s.quantityEditor->geometry(), cellRect(line, QvSimpleInvoice::Quantity));
  }
}

TEST_F(InvoiceScreenTest, TrackingPickAndPaymentKeys) {
  invoices()->execute("Insert Into Tracking (Tracking, Active) Values ('Barn', True)");
  Screens::reset();
  processDeletes();
  Screens::get<QvSimpleInvoiceMenu>().showForm();
  auto& s = screen();
  EXPECT_EQ(lines(s.trackingPicker), (QStringList{" Blank", "Barn"}));
  s.typeOptions[2]->click();
  s.addButton->click();
  s.trackingBox->setFocus();
  EXPECT_TRUE(s.trackingPicker->isVisible());
  s.trackingPicker->setListIndex(1);
  EXPECT_EQ(s.trackingBox->text(), QStringLiteral("Barn"));
  EXPECT_FALSE(s.trackingPicker->isVisible());
  QTest::keyClick(s.trackingBox, Qt::Key_Return);
  EXPECT_TRUE(s.dateBox->hasFocus());
  QTest::keyClick(s.dateBox, Qt::Key_Up);
  EXPECT_TRUE(s.dateBox->hasFocus());
}

// A charge to an account by the keys: the customer found by its number keeps its address in
// sight while Tab passes the name list, and the Tracking # list opens as Tab enters the box.
TEST_F(InvoiceScreenTest, AChargeKeepsTheCustomersAddressInSightAndOpensTheTrackingList) {
  invoices()->execute("Insert Into Tracking (Tracking, Active) Values ('Barn', True)");
  Screens::reset();
  processDeletes();
  Screens::get<QvSimpleInvoiceMenu>().showForm();
  auto& s = screen();
  s.typeOptions[1]->click();
  s.addButton->click();
  s.accountLookupBox->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.accountLookupBox->hasFocus(); }));
  qv::test::typeKeys(QStringLiteral("1"));
  ASSERT_TRUE(s.addressBoxes[0]->isVisible());
  qv::test::pressKey(Qt::Key_Tab);
  ASSERT_TRUE(s.customerPicker->hasFocus());
  EXPECT_EQ(s.customerPicker->Text(), QStringLiteral("Jones"));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(s.addressBoxes[i]->isVisible()) << i;
  EXPECT_EQ(s.addressBoxes[0]->text(), QStringLiteral("1 Main St"));
  qv::test::pressKey(Qt::Key_Tab);
  ASSERT_TRUE(s.trackingBox->hasFocus());
  EXPECT_TRUE(s.trackingPicker->isVisible());
  EXPECT_TRUE(s.addressBoxes[0]->isVisible());
}

// Tabbed into with no tracking code set up, Tracking # opens no list (it would offer " Blank"
// alone, what the box holds already) and takes a typed code; once a code is set up, entering
// the box shows the list of codes.
TEST_F(InvoiceScreenTest, TheTrackingListStaysClosedWithNoCodeToChoose) {
  auto& s = screen();
  s.addButton->click();
  s.customerPicker->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.customerPicker->hasFocus(); }));
  qv::test::pressKey(Qt::Key_Tab);
  ASSERT_TRUE(s.trackingBox->hasFocus());
  EXPECT_FALSE(s.trackingPicker->isVisible());
  qv::test::typeKeys(QStringLiteral("Barn"));
  qv::test::pressKey(Qt::Key_Tab);
  EXPECT_TRUE(s.messageBox->hasFocus());
  EXPECT_EQ(s.trackingBox->text(), QStringLiteral("Barn"));

  s.cancelButton->click();
  invoices()->execute("Insert Into Tracking (Tracking, Active) Values ('Barn', True)");
  Screens::reset();
  processDeletes();
  Screens::get<QvSimpleInvoiceMenu>().showForm();
  auto& again = screen();
  again.addButton->click();
  again.customerPicker->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return again.customerPicker->hasFocus(); }));
  qv::test::pressKey(Qt::Key_Tab);
  ASSERT_TRUE(again.trackingBox->hasFocus());
  EXPECT_TRUE(again.trackingPicker->isVisible());
}

// The Tracking # list by the keys alone, as every pick list: tabbed into with codes set up, the
// list opens; the arrows and page keys move its mark, Enter or Tab take the marked code and go on
// to the message (Shift+Tab back to the customer), typing marks the first code it begins (also
// typed with its accent apart), Escape closes the list with the box as it was, and Alt+Down or
// F4 open it again. Update stores the code chosen.
TEST_F(InvoiceScreenTest, TheTrackingListIsWorkedByTheKeys) {
  for (const char* code : {"Barn", "Caf\xC3\xA9", "Field 7"})
    invoices()->execute("Insert Into Tracking (Tracking, Active) Values (?, True)", {code});
  Screens::reset();
  processDeletes();
  Screens::get<QvSimpleInvoiceMenu>().showForm();
  auto& s = screen();
  ASSERT_EQ(lines(s.trackingPicker), (QStringList{" Blank", "Barn", "Caf\u00E9", "Field 7"}));
  const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, k, m);
  };
  // Character by character as a keyboard sends them, a combining accent too.
  const auto type = [](const QString& text) {
    for (const QChar c : text)
      QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c),
                          Qt::NoModifier);
  };
  const QString accentApart = QString::fromUtf16(u"Cafe\u0301");
  struct Case {
    const char* what;
    std::function<void()> keys;
    QString kept;
    QWidget* next;
  };
  const Case cases[] = {
      {"the arrows to the second code, Enter",
       [&] {
         for (int i = 0; i < 3; ++i) key(Qt::Key_Down);
         key(Qt::Key_Return);
       },
       QString::fromUtf16(u"Caf\u00E9"), s.messageBox},
      {"typed, Tab",
       [&] {
         type(QStringLiteral("fi"));
         key(Qt::Key_Tab);
       },
       QStringLiteral("Field 7"), s.messageBox},
      {"typed with its accent apart, Enter",
       [&] {
         type(accentApart);
         key(Qt::Key_Return);
       },
       QString::fromUtf16(u"Caf\u00E9"), s.messageBox},
      {"typed with its accent apart, the list closed, Tab",
       [&] {
         type(accentApart);
         key(Qt::Key_Escape);
         EXPECT_TRUE(s.trackingPicker->isHidden());
         EXPECT_EQ(s.trackingBox->text(), accentApart);
         key(Qt::Key_Tab);
       },
       QString::fromUtf16(u"Caf\u00E9"), s.messageBox},
      {"Escape, then Alt+Down and the arrows, Tab",
       [&] {
         key(Qt::Key_Down);
         key(Qt::Key_Escape);
         EXPECT_TRUE(s.trackingPicker->isHidden());
         key(Qt::Key_Down, Qt::AltModifier);
         EXPECT_TRUE(s.trackingPicker->isVisible());
         for (int i = 0; i < 4; ++i) key(Qt::Key_Down);
         key(Qt::Key_Tab);
       },
       QStringLiteral("Field 7"), s.messageBox},
      {"Escape, then F4, Page Down and Up, Enter",
       [&] {
         key(Qt::Key_Escape);
         key(Qt::Key_F4);
         EXPECT_TRUE(s.trackingPicker->isVisible());
         key(Qt::Key_PageDown);
         key(Qt::Key_Up);
         key(Qt::Key_Return);
       },
       QString::fromUtf16(u"Caf\u00E9"), s.messageBox},
      {"Escape: the box as it was",
       [&] {
         key(Qt::Key_Down);
         key(Qt::Key_Down);
         key(Qt::Key_Escape);
         key(Qt::Key_Tab);
       },
       QStringLiteral(" "), s.messageBox},
      {"Shift+Tab takes the code and goes back",
       [&] {
         key(Qt::Key_Down);
         key(Qt::Key_Down);
         key(Qt::Key_Backtab, Qt::ShiftModifier);
       },
       QStringLiteral("Barn"), s.customerPicker},
  };
  s.addButton->click();
  s.accountLookupBox->setText(QStringLiteral("1"));
  enterLine(s, 1, QStringLiteral("2"), QStringLiteral("Hay"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s.trackingBox->setText(QStringLiteral(" "));
    s.customerPicker->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.customerPicker->hasFocus(); }));
    key(Qt::Key_Tab);
    ASSERT_TRUE(s.trackingBox->hasFocus());
    ASSERT_TRUE(s.trackingPicker->isVisible());
    c.keys();
    EXPECT_EQ(s.trackingBox->text(), c.kept);
    EXPECT_TRUE(c.next->hasFocus()) << QApplication::focusWidget()->objectName().toStdString();
    EXPECT_TRUE(s.trackingPicker->isHidden());
  }
  // The code chosen is the one Update stores, on the document and on its lines.
  s.trackingBox->setText(QStringLiteral(" "));
  s.customerPicker->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.customerPicker->hasFocus(); }));
  key(Qt::Key_Tab);
  for (int i = 0; i < 3; ++i) key(Qt::Key_Down);
  key(Qt::Key_Return);
  ASSERT_EQ(s.trackingBox->text(), QString::fromUtf16(u"Caf\u00E9"));
  s.updateButton->click();
  EXPECT_EQ(value("Select Tracking From Details Where Document = 1"), "Caf\xC3\xA9");
  EXPECT_EQ(value("Select Tracking From Records Where Document = 1"), "Caf\xC3\xA9");
}

TEST_F(InvoiceScreenTest, AddThenCancelUsesUpNoNumberAndAChargeKeepsNoCheck) {
  auto& s = screen();
  s.addButton->click();
  EXPECT_EQ(s.documentNumberBox->text(), QStringLiteral("1"));
  s.cancelButton->click();
  EXPECT_EQ(count("Select * From Details"), 0);
  s.addButton->click();
  EXPECT_EQ(s.documentNumberBox->text(), QStringLiteral("1"));
  s.checkBox->setText(QStringLiteral("555"));
  s.typeOptions[1]->click();
  EXPECT_TRUE(s.checkBox->isHidden());
  EXPECT_EQ(s.palette().color(QPalette::Window), QColor(255, 0, 0));
  s.accountLookupBox->setText(QStringLiteral("2"));
  enterLine(s, 1, QStringLiteral("1"), QStringLiteral("Hauling"));
  s.updateButton->click();
  EXPECT_EQ(value("Select [Check] From Details"), " ");
  EXPECT_EQ(value("Select Type From Details"), "Charge");
  EXPECT_EQ(value("Select Customer From Details"), "Adams");
}

TEST_F(InvoiceScreenTest, ExitGoesBackToANewlyLoadedMenu) {
  auto& s = screen();
  s.exitButton->click();
  processDeletes();
  EXPECT_FALSE(Screens::isLoaded<QvSimpleInvoice>());
  EXPECT_TRUE(Screens::isLoaded<QvSimpleInvoiceMenu>());
}

}  // namespace
}  // namespace qv::test
