// A new record starts clean on the invoicing screens: a new customer, item or document after one
// was stored, cancelled or called back shows what the first new one showed, but for what
// carries over by design (the next number, the document list).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

#include "invoicing/CustomerFile.h"
#include "invoicing/ItemFile.h"
#include "invoicing/screens/QvSimpleCustomer.h"
#include "invoicing/screens/QvSimpleInventory.h"
#include "invoicing/screens/QvSimpleInvoice.h"
#include "invoicing_screens/InvoicingScreensFixture.h"
#include "platform/basic/Money.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/ScriptedPrompter.h"
#include "platform/forms/TextBox.h"
#include "platform/forms/UnsavedWork.h"
#include "support/qt/NewRecordBoxes.h"

namespace qv::test {
namespace {

using namespace qv::invoicing;
using qv::forms::Answer;
using qv::forms::Screens;

enum class Ending { Store, Cancel, CallBackAndCancel };

struct NewRecordCase {
  const char* name;
  enum { Customer, Item, Invoice } screen;
  Ending ending;
  QStringList carryOvers;
};

void PrintTo(const NewRecordCase& c, std::ostream* os) { *os << c.name; }

class InvoicingNewRecordTest : public InvoicingScreensTest,
                               public ::testing::WithParamInterface<NewRecordCase> {
 protected:
  void SetUp() override {
    InvoicingScreensTest::SetUp();
    auto db = invoices();
    CustomerFile customers(db);
    customers.save({1,
                    QStringLiteral("Jones"),
                    {QStringLiteral("1 Main St"), QStringLiteral("Town"), QStringLiteral(" ")}});
    ItemFile items(db);
    items.save({QStringLiteral("Hay"), QStringLiteral("Bale"), qv::basic::Money::whole(10),
                QStringLiteral("Yes")});
  }

  // --- customers: Add starts one; Update asks, stores and starts the next.
  void customerNew() { shown<QvSimpleCustomer>().addButton->click(); }
  void customerFill() {
    auto& s = shown<QvSimpleCustomer>();
    for (qv::forms::TextBox* b : s.entryBoxes) b->setText(b->objectName() + " typed");
  }
  void customerEnd(Ending ending) {
    auto& s = shown<QvSimpleCustomer>();
    if (ending == Ending::Store) {
      prompter_.queueAnswer(Answer::Yes);
      s.updateButton->click();
      return;
    }
    s.cancelButton->click();
    if (ending == Ending::CallBackAndCancel) {
      // Picked, changed, and left for a new one (Yes to putting the change aside).
      click(s.customerList, QStringLiteral("Jones - 1"));
      customerFill();
      prompter_.queueAnswer(Answer::Yes);
    }
    s.addButton->click();
  }

  // --- items: the screen has no modes; Clear and Update leave the boxes for a new item.
  void itemNew() { shown<QvSimpleInventory>().clearButton->click(); }
  void itemFill() {
    auto& s = shown<QvSimpleInventory>();
    s.descriptionBox->setText(QStringLiteral("Straw"));
    s.unitsBox->setText(QStringLiteral("Bale"));
    s.priceBox->setText(QStringLiteral("4.00"));
    s.toggleTaxable();
  }
  void itemEnd(Ending ending) {
    auto& s = shown<QvSimpleInventory>();
    if (ending == Ending::Store) {
      prompter_.queueAnswer(Answer::Yes);
      s.updateButton->click();
      return;
    }
    if (ending == Ending::CallBackAndCancel) {
      s.itemList->setListIndex(0);
      itemFill();
    }
    s.clearButton->click();
  }

  // --- documents: Add starts one; Update stores it and starts the next.
  void invoiceNew() { shown<QvSimpleInvoice>().add(); }
  void invoiceFill() {
    auto& s = shown<QvSimpleInvoice>();
    s.accountLookupBox->setText(QStringLiteral("1"));
    s.checkBox->setText(QStringLiteral("1001"));
    s.trackingBox->setText(QStringLiteral("T-1"));
    s.messageBox->setText(QStringLiteral("a message typed"));
    s.lineGrid->setTextMatrix(1, QvSimpleInvoice::Quantity, QStringLiteral("2"));
    s.lineGrid->setTextMatrix(1, QvSimpleInvoice::Descriptions, QStringLiteral("Hay"));
    s.lineGrid->setTextMatrix(1, QvSimpleInvoice::Units, QStringLiteral("Bale"));
    s.lineGrid->setTextMatrix(1, QvSimpleInvoice::PerUnit, QStringLiteral("10.00"));
    s.lineGrid->setTextMatrix(1, QvSimpleInvoice::Taxable, QStringLiteral("Yes"));
    s.rateBox->setText(QStringLiteral("7.00"));
    s.recalculate();
  }
  void invoiceEnd(Ending ending) {
    auto& s = shown<QvSimpleInvoice>();
    if (ending == Ending::Store) {
      s.updateButton->click();
      return;
    }
    s.cancel();
    if (ending == Ending::CallBackAndCancel) {
      // One stored, called back from the finder, changed and left.
      s.add();
      invoiceFill();
      s.updateButton->click();
      s.cancel();
      s.search();
      s.edit();
      invoiceFill();
      s.cancel();
    }
    s.add();
  }

  QWidget& window(const NewRecordCase& c) {
    switch (c.screen) {
      case NewRecordCase::Customer:
        return shown<QvSimpleCustomer>();
      case NewRecordCase::Item:
        return shown<QvSimpleInventory>();
      case NewRecordCase::Invoice:
        return shown<QvSimpleInvoice>();
    }
    return shown<QvSimpleCustomer>();
  }
};

TEST_P(InvoicingNewRecordTest, TheNextNewRecordShowsWhatTheFirstShowed) {
  const NewRecordCase& c = GetParam();
  QWidget& w = window(c);
  BoxTexts first;
  switch (c.screen) {
    case NewRecordCase::Customer:
      customerNew();
      first = newRecordBoxes(w);
      customerFill();
      customerEnd(c.ending);
      break;
    case NewRecordCase::Item:
      itemNew();
      first = newRecordBoxes(w);
      itemFill();
      itemEnd(c.ending);
      break;
    case NewRecordCase::Invoice:
      invoiceNew();
      first = newRecordBoxes(w);
      invoiceFill();
      invoiceEnd(c.ending);
      break;
  }
  EXPECT_EQ(carriedOver(first, newRecordBoxes(w), c.carryOvers).join('\n').toStdString(), "")
      << prompter_.texts().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    InvoicingScreens, InvoicingNewRecordTest,
    ::testing::Values(
        // A stored customer takes its number: the next one is offered the number after it.
        NewRecordCase{"CustomerStored", NewRecordCase::Customer, Ending::Store, {"Text2"}},
        NewRecordCase{"CustomerCancelled", NewRecordCase::Customer, Ending::Cancel, {}},
        NewRecordCase{
            "CustomerPickedAndLeft", NewRecordCase::Customer, Ending::CallBackAndCancel, {}},
        // After Update the price box shows "0.00" where Clear leaves one blank.
        NewRecordCase{"ItemStored", NewRecordCase::Item, Ending::Store, {"Text9"}},
        NewRecordCase{"ItemCleared", NewRecordCase::Item, Ending::Cancel, {}},
        NewRecordCase{"ItemPickedAndCleared", NewRecordCase::Item, Ending::CallBackAndCancel, {}},
        // A stored document takes its number; the finder lists it.
        NewRecordCase{"InvoiceStored", NewRecordCase::Invoice, Ending::Store, {"Text7", "Text20"}},
        NewRecordCase{"InvoiceCancelled", NewRecordCase::Invoice, Ending::Cancel, {}},
        NewRecordCase{"InvoiceCalledBackAndLeft",
                      NewRecordCase::Invoice,
                      Ending::CallBackAndCancel,
                      {"Text7", "Text20"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// Typed work is not thrown away by a choice in the list: another customer or item over texts
// typed and not stored asks first, No (the default) keeping them; nothing typed, nothing asked.
struct PickOverCase {
  const char* name;
  bool customers;
};

void PrintTo(const PickOverCase& c, std::ostream* os) { *os << c.name; }

class PickOverTypedWorkTest : public InvoicingScreensTest,
                              public ::testing::WithParamInterface<PickOverCase> {
 protected:
  void SetUp() override {
    InvoicingScreensTest::SetUp();
    auto db = invoices();
    CustomerFile customers(db);
    customers.save({1, QStringLiteral("Jones"), {QStringLiteral("1 Main St"), " ", " "}});
    customers.save({2, QStringLiteral("Adams"), {QStringLiteral("Route 2"), " ", " "}});
    ItemFile items(db);
    items.save({QStringLiteral("Hay"), QStringLiteral("Bale"), qv::basic::Money::whole(10),
                QStringLiteral("Yes")});
    items.save({QStringLiteral("Hauling"), QStringLiteral("Load"), qv::basic::Money::whole(5),
                QStringLiteral("No")});
  }
  qv::forms::ListBox* list() {
    return GetParam().customers ? shown<QvSimpleCustomer>().customerList
                                : shown<QvSimpleInventory>().itemList;
  }
  qv::forms::TextBox* typedBox() {
    return GetParam().customers ? shown<QvSimpleCustomer>().entryBoxes[1]
                                : shown<QvSimpleInventory>().unitsBox;
  }
  qv::forms::TextBox* nameBox() {
    return GetParam().customers ? shown<QvSimpleCustomer>().entryBoxes[0]
                                : shown<QvSimpleInventory>().descriptionBox;
  }
};

TEST_P(PickOverTypedWorkTest, AnotherChoiceOverTypedWorkAsksFirst) {
  qv::forms::ListBox* l = list();
  ASSERT_EQ(l->count(), 2);
  l->setListIndex(0);
  const QString firstName = nameBox()->text();
  l->setListIndex(1);
  EXPECT_TRUE(prompter_.prompts().empty());  // nothing typed
  l->setListIndex(0);
  typedBox()->setText(QStringLiteral("typed over"));
  l->setListIndex(1);
  ASSERT_EQ(prompter_.prompts().size(), 1u);
  EXPECT_EQ(prompter_.last().text, qv::forms::UnsavedWork::question());
  EXPECT_EQ(prompter_.last().defaultButton, qv::forms::DefaultButton::Second);
  EXPECT_EQ(nameBox()->text(), firstName);
  EXPECT_EQ(typedBox()->text(), QStringLiteral("typed over"));
  EXPECT_EQ(l->ListIndex(), 0);
  if (GetParam().customers) {
    // Add over the typed change asks the same.
    shown<QvSimpleCustomer>().addButton->click();
    EXPECT_EQ(prompter_.prompts().size(), 2u);
    EXPECT_EQ(typedBox()->text(), QStringLiteral("typed over"));
    EXPECT_EQ(shown<QvSimpleCustomer>().mode(), QvSimpleCustomer::Mode::List);
  }
  prompter_.queueAnswer(Answer::Yes);
  l->setListIndex(1);
  EXPECT_NE(nameBox()->text(), firstName);
  EXPECT_NE(typedBox()->text(), QStringLiteral("typed over"));
}

INSTANTIATE_TEST_SUITE_P(InvoicingLists, PickOverTypedWorkTest,
                         ::testing::Values(PickOverCase{"Customers", true},
                                           PickOverCase{"Items", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv::test
