// Closing an invoicing screen by its window box takes the screen's own way back to the menu.

#include <gtest/gtest.h>

#include "invoicing/screens/QvSimpleCustomer.h"
#include "invoicing/screens/QvSimpleInventory.h"
#include "invoicing/screens/QvSimpleInvoice.h"
#include "invoicing/screens/QvSimpleInvoiceMenu.h"
#include "invoicing/screens/QvSimpleOwner.h"
#include "invoicing/screens/QvSimpleReports.h"
#include "invoicing/screens/SimpleTrackingNumber.h"
#include "invoicing_screens/InvoicingScreensFixture.h"
#include "platform/forms/TextBox.h"
#include "shell/screens/QvMenu.h"

#include <QPushButton>

namespace qv::test {
namespace {

using namespace qv::invoicing;
using qv::forms::Answer;
using qv::forms::Screens;

class WindowBoxTest : public InvoicingScreensTest {
 protected:
  template <class Screen>
  void closesBackToTheMenu() {
    Screen& s = shown<Screen>();
    Screens::find<QvSimpleInvoiceMenu>()->hideForm();
    s.close();
    processDeletes();
    EXPECT_FALSE(Screens::isLoaded<Screen>());
    ASSERT_TRUE(Screens::isLoaded<QvSimpleInvoiceMenu>());
    EXPECT_TRUE(Screens::find<QvSimpleInvoiceMenu>()->isVisible());
    EXPECT_FALSE(ended());
  }
};

TEST_F(WindowBoxTest, EveryScreenGoesBackToTheMenu) {
  closesBackToTheMenu<QvSimpleOwner>();
  closesBackToTheMenu<QvSimpleCustomer>();
  closesBackToTheMenu<QvSimpleInventory>();
  closesBackToTheMenu<SimpleTrackingNumber>();
  closesBackToTheMenu<QvSimpleReports>();
  closesBackToTheMenu<QvSimpleInvoice>();
}

TEST_F(WindowBoxTest, DocumentBeingAddedIsNotDroppedWithoutAsking) {
  auto& s = shown<QvSimpleInvoice>();
  s.addButton->click();
  prompter_.queueAnswer(Answer::No);
  s.close();
  processDeletes();
  EXPECT_TRUE(Screens::isLoaded<QvSimpleInvoice>());
  EXPECT_EQ(s.mode(), QvSimpleInvoice::Mode::Adding);
}

TEST_F(WindowBoxTest, MenuBoxGoesBackToTheAccountingMenu) {
  qv::shell::QvMenu::replaceOpener(QStringLiteral("Command23"), {});
  Screens::find<QvSimpleInvoiceMenu>()->close();
  processDeletes();
  EXPECT_FALSE(Screens::isLoaded<QvSimpleInvoiceMenu>());
  EXPECT_FALSE(ended());
}

}  // namespace
}  // namespace qv::test
