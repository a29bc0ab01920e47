// The invoicing screens on the display, filled with the longest texts their fields hold: no
// text is cut while room sits empty, nothing overlaps, and no control moves when another is
// shown or hidden beside it.

#include <gtest/gtest.h>

#include <QApplication>

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>

#include "invoicing/CustomerFile.h"
#include "invoicing/DocumentStore.h"
#include "invoicing/ItemFile.h"
#include "invoicing/screens/QvSimpleCustomer.h"
#include "invoicing/screens/QvSimpleInventory.h"
#include "invoicing/screens/QvSimpleInvoice.h"
#include "invoicing/screens/QvSimpleInvoiceMenu.h"
#include "invoicing/screens/QvSimpleOwner.h"
#include "invoicing/screens/QvSimpleReports.h"
#include "invoicing/screens/SimpleTrackingNumber.h"
#include "invoicing_screens/InvoicingScreensFixture.h"
#include "platform/basic/Date.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/TextBox.h"
#include "support/qt/LayoutCheck.h"
#include "support/qt/Wait.h"

namespace qv::test {
namespace {

using namespace qv::invoicing;
using qv::basic::Money;

std::string faults(const QStringList& list) { return list.join(QLatin1Char('\n')).toStdString(); }
// Where a control stands in its window, as a text a failure can show.
std::string place(const QWidget* w, const QWidget& window) {
  const QPoint p = w->mapTo(&window, QPoint(0, 0));
  return std::to_string(p.x()) + "," + std::to_string(p.y());
}

class ScreenRoomTest : public InvoicingScreensTest {
 protected:
  void SetUp() override {
    InvoicingScreensTest::SetUp();
    auto db = invoices();
    db->execute("Update Owner Set Otax = 6.5, OMessage = ?",
                {qv::db::Value(widestText(30).toStdString())});
    CustomerFile customers(db);
    // Names and address lines of the 30 characters the file keeps.
    for (long account : {1L, 2L, 32767L}) {
      Customer c;
      c.account = account;
      c.name = widestText(30, QStringLiteral("%1 ").arg(account));
      for (QString& line : c.address) line = widestText(30);
      customers.save(c);
    }
    ItemFile items(db);
    items.save({widestText(30), QStringLiteral("LARGE SQUARE"), Money::whole(12345),
                QStringLiteral("Yes")});
    items.save(
        {QStringLiteral("Hay"), QStringLiteral("Bale"), Money::whole(4), QStringLiteral("No")});
    for (int i = 0; i < 3; ++i)
      db->execute("Insert Into Tracking (Tracking, Active) Values (?, True)",
                  {qv::db::Value(widestText(50, QString::number(i)).toStdString())});
    Document doc;
    doc.number = 99999;
    doc.type = DocumentType::Payment;
    doc.customer = widestText(30, QStringLiteral("1 "));
    doc.account = 1;
    doc.date = qv::basic::Date(2024, 12, 28);
    doc.check = widestText(30);
    doc.tracking = widestText(50, QStringLiteral("0"));
    doc.message = widestText(30);
    doc.total = Money::whole(9999999);
    DocumentStore(db).save(doc, true);
  }

  static std::vector<const QWidget*> editors(const QvSimpleInvoice& s) {
    return {s.quantityEditor, s.descriptionEditor, s.unitsEditor, s.perUnitEditor, s.itemPicker};
  }
  QvSimpleInvoice& invoice() {
    auto& s = shown<QvSimpleInvoice>();
    showOnDisplay(s);
    s.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&s, qv::test::kWaitLimitMs));
    return s;
  }
};

TEST_F(ScreenRoomTest, TheInvoiceScreenShowsEveryTextWhole) {
  QvSimpleInvoice& s = invoice();
  EXPECT_EQ(faults(layoutFaults(s)), "");
  keepPicture(s, QStringLiteral("QvSimpleInvoice-browsing"));

  s.add();
  s.accountLookupBox->setText(QStringLiteral("32767"));
  s.trackingBox->setText(widestText(50));
  s.checkBox->setText(widestText(30));
  s.openCell(1, QvSimpleInvoice::Descriptions);
  // The widest item: its description, units and price.
  s.pickItem(static_cast<int>(lines(s.itemPicker).indexOf(widestText(30))));
  s.lineGrid->setTextMatrix(1, QvSimpleInvoice::Quantity, QStringLiteral("99999.99"));
  s.recalculate();
  QApplication::processEvents();
  // The next line's quantity is open for typing: its editor lies over the grid.
  EXPECT_EQ(faults(layoutFaults(s, editors(s))), "");
  keepPicture(s, QStringLiteral("QvSimpleInvoice-invoice"));

  // The pick lists are laid over the header and the grid; what they show is whole.
  s.trackingBox->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(s.trackingPicker->isVisible());
  std::vector<const QWidget*> laidOver = editors(s);
  laidOver.push_back(s.trackingPicker);
  EXPECT_EQ(faults(layoutFaults(s, laidOver)), "");
  keepPicture(s, QStringLiteral("QvSimpleInvoice-tracking"));
  s.openCell(2, QvSimpleInvoice::Descriptions);
  QApplication::processEvents();
  ASSERT_TRUE(s.itemPicker->isVisible());
  EXPECT_EQ(faults(layoutFaults(s, editors(s))), "");
  keepPicture(s, QStringLiteral("QvSimpleInvoice-items"));

  s.chooseType(DocumentType::Payment);
  QApplication::processEvents();
  EXPECT_EQ(faults(layoutFaults(s)), "");
  keepPicture(s, QStringLiteral("QvSimpleInvoice-payment"));
  s.cancel();

  s.search();
  QApplication::processEvents();
  EXPECT_EQ(faults(layoutFaults(s)), "");
  keepPicture(s, QStringLiteral("QvSimpleInvoice-finder"));
}

// A remembered click lands on the same line whether or not a customer is shown above it.
TEST_F(ScreenRoomTest, TheInvoiceGridKeepsItsPlace) {
  QvSimpleInvoice& s = invoice();
  const std::string browsing = place(s.lineGrid, s);
  s.add();
  s.accountLookupBox->setText(QStringLiteral("1"));
  QApplication::processEvents();
  ASSERT_TRUE(s.addressBoxes[0]->isVisible());
  EXPECT_EQ(place(s.lineGrid, s), browsing);
  // Going to the name list keeps the address in sight, and the grid where it is.
  s.customerPicker->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(s.addressBoxes[0]->isVisible());
  EXPECT_EQ(place(s.lineGrid, s), browsing);
  for (DocumentType type : {DocumentType::Charge, DocumentType::Cash}) {
    s.chooseType(type);
    QApplication::processEvents();
    EXPECT_EQ(place(s.lineGrid, s), browsing);
  }
  // The totals below the grid stay too when a payment hides the grid.
  const std::string totals = place(s.totalBoxes[0], s);
  const std::string buttons = place(s.addButton, s);
  s.chooseType(DocumentType::Payment);
  QApplication::processEvents();
  EXPECT_EQ(place(s.addButton, s), buttons);
  s.chooseType(DocumentType::Cash);
  QApplication::processEvents();
  EXPECT_EQ(place(s.totalBoxes[0], s), totals);
}

TEST_F(ScreenRoomTest, TheReportsScreenKeepsItsOptionsInPlaceAndWhole) {
  auto& s = shown<QvSimpleReports>();
  showOnDisplay(s);
  EXPECT_EQ(faults(layoutFaults(s)), "");
  std::vector<std::string> places;
  for (QRadioButton* o : s.reportOptions) places.push_back(place(o, s));
  const std::string exit = place(s.exitButton, s);
  s.run(QvSimpleReports::Report::TrackingCodes);
  QApplication::processEvents();
  ASSERT_TRUE(s.trackingFrame->isVisible());
  for (size_t i = 0; i < places.size(); ++i)
    EXPECT_EQ(place(s.reportOptions[i], s), places[i]) << i;
  EXPECT_EQ(place(s.exitButton, s), exit);
  EXPECT_EQ(faults(layoutFaults(s)), "");
  keepPicture(s, QStringLiteral("QvSimpleReports-tracking"));
}

// Add holds the customer list still while a new customer is typed: the boxes and the buttons
// stay where they were, as wide as they were.
TEST_F(ScreenRoomTest, TheCustomerScreenKeepsItsPlace) {
  auto& s = shown<QvSimpleCustomer>();
  showOnDisplay(s);
  const std::vector<QWidget*> controls = {s.entryBoxes[0], s.entryBoxes[3], s.addButton,
                                          s.updateButton, s.exitButton};
  auto places = [&] {
    std::vector<std::string> all;
    for (QWidget* w : controls) all.push_back(place(w, s) + " " + std::to_string(w->width()));
    return all;
  };
  const std::vector<std::string> listed = places();
  s.addButton->click();
  QApplication::processEvents();
  ASSERT_FALSE(s.customerList->isEnabled());
  EXPECT_EQ(places(), listed);
  s.cancelButton->click();
  QApplication::processEvents();
  ASSERT_TRUE(s.customerList->isEnabled());
  EXPECT_EQ(places(), listed);
}

// Nothing cut or overlapping on the screen as it is now; a picture of it kept under its name.
void expectWhole(QWidget& screen, const QString& name) {
  EXPECT_EQ(faults(layoutFaults(screen)), "") << name.toStdString();
  keepPicture(screen, name);
}

TEST_F(ScreenRoomTest, TheSetupScreensShowEveryTextWhole) {
  auto& customers = shown<QvSimpleCustomer>();
  showOnDisplay(customers);
  customers.customerList->setListIndex(0);
  QApplication::processEvents();
  expectWhole(customers, QStringLiteral("QvSimpleCustomer"));
  customers.exit();

  auto& tracking = shown<SimpleTrackingNumber>();
  showOnDisplay(tracking);
  expectWhole(tracking, QStringLiteral("SimpleTrackingNumber"));
  tracking.hide();

  auto& items = shown<QvSimpleInventory>();
  showOnDisplay(items);
  items.itemList->setListIndex(items.itemList->ListCount() - 1);  // the widest item
  QApplication::processEvents();
  ASSERT_EQ(items.unitsBox->text(), QStringLiteral("LARGE SQUARE"));
  expectWhole(items, QStringLiteral("QvSimpleInventory"));
  items.hide();

  // The owner's headings as long as the file keeps them.
  std::vector<qv::db::Value> headings;
  for (int length : {30, 30, 30, 30, 12, 12, 12, 30})
    headings.emplace_back(widestText(length).toStdString());
  invoices()->execute(
      "Update Owner Set OName = ?, OA1 = ?, OA2 = ?, OA3 = ?, OPhone = ?, OFAX = ?, OCell = ?, "
      "OEMail = ?",
      headings);
  auto& owner = shown<QvSimpleOwner>();
  showOnDisplay(owner);
  expectWhole(owner, QStringLiteral("QvSimpleOwner"));
  owner.hide();

  auto& menu = shown<QvSimpleInvoiceMenu>();
  showOnDisplay(menu);
  expectWhole(menu, QStringLiteral("QvSimpleInvoiceMenu"));
}

}  // namespace
}  // namespace qv::test
namespace qv::test {
namespace {

// WCAG's relative luminance of a colour and the contrast of two.
double luminance(const QColor& c) {
  const auto channel = [](double v) {
    v /= 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}
double contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// On each of the three pages every caption on the page's colour and every box that only shows
// a figure or an address is read at a contrast of 7 to 1 at least: no dark text on red, no
// grey on grey.
TEST_F(ScreenRoomTest, EveryPageOfTheInvoiceScreenReadsClearly) {
  QvSimpleInvoice& s = invoice();
  s.add();
  s.accountLookupBox->setText(QStringLiteral("1"));
  for (DocumentType type : {DocumentType::Cash, DocumentType::Charge, DocumentType::Payment}) {
    SCOPED_TRACE(static_cast<int>(type));
    s.chooseType(type);
    QApplication::processEvents();
    QStringList faint;
    for (const QWidget* w : s.findChildren<QWidget*>()) {
      if (!w->isVisibleTo(&s)) continue;
      const QPalette p = w->palette();
      const auto group = w->isEnabled() ? QPalette::Active : QPalette::Disabled;
      double ratio = 0;
      if (qobject_cast<const QLabel*>(w) || qobject_cast<const QRadioButton*>(w)) {
        if (!w->autoFillBackground()) continue;
        ratio = contrast(p.color(group, QPalette::WindowText), p.color(group, QPalette::Window));
      } else if (qobject_cast<const qv::forms::TextBox*>(w) && !w->isEnabled()) {
        ratio = contrast(p.color(group, QPalette::Text), p.color(group, QPalette::Base));
      } else {
        continue;
      }
      if (ratio < 7.0) faint << w->objectName() + QStringLiteral(" %1").arg(ratio, 0, 'f', 1);
    }
    EXPECT_TRUE(faint.isEmpty()) << faint.join(QStringLiteral(", ")).toStdString();
  }
}

}  // namespace
}  // namespace qv::test
