// The invoicing screens' saves meeting a full disk, as a user meets them: each says which disk is
// full, that nothing was saved and what to do, then what was not saved (they showed the bare
// "Run-time error '3035'"); the file holds what it held, the entry stays on the screen and goes
// in once there is room.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "invoicing/CustomerFile.h"
#include "invoicing/screens/QvSimpleCustomer.h"
#include "invoicing/screens/QvSimpleInventory.h"
#include "invoicing/screens/QvSimpleInvoice.h"
#include "invoicing/screens/QvSimpleOwner.h"
#include "invoicing_screens/InvoicingScreensFixture.h"
#include "platform/forms/TextBox.h"
#include "support/FaultLoop.h"
#include "support/FullDisk.h"

namespace qv::test {
namespace {

const bool kFullDiskReady = FullDisk::install();

using namespace qv::invoicing;
using qv::forms::Answer;

class InvoicingFullDiskTest : public InvoicingScreensTest {
 protected:
  // Presses the button with the disk full (after the question it asks, if any): the failure
  // told once, with what was not done, and the file as it was.
  void pressOnAFullDisk(QPushButton* button, const QString& notDone) {
    ASSERT_TRUE(kFullDiskReady);
    const FileImage before = imageOf(*invoices());
    const qsizetype told = messages().size();
    {
      FullDisk full;
      button->click();
      EXPECT_GT(FullDisk::refusedWrites(), 0);
    }
    const QStringList now = messages().mid(told);
    ASSERT_FALSE(now.isEmpty());
    const std::string folder =
        std::filesystem::path(invoices()->path()).parent_path().lexically_normal().string();
    EXPECT_EQ(now.last().toStdString(),
              "The disk that holds the company's files (" + folder +
                  ") is full: nothing was saved.\rFree some space on the disk (delete or move "
                  "files you no longer need), then save again.\r" +
                  notDone.toStdString());
    EXPECT_EQ(now.filter(QStringLiteral("is full")).size(), 1) << now.join('|').toStdString();
    EXPECT_TRUE(imageOf(*invoices()) == before) << "the file changed";
  }
};

TEST_F(InvoicingFullDiskTest, ADocumentKeepsItsEntryAndIsStoredOnceThereIsRoom) {
  auto& s = shown<QvSimpleInvoice>();
  s.typeOptions[2]->click();
  s.addButton->click();
  s.amountPaidBox->setText(QStringLiteral("10"));
  pressOnAFullDisk(s.updateButton, QStringLiteral("The document was not saved."));
  EXPECT_EQ(s.mode(), QvSimpleInvoice::Mode::Adding);
  EXPECT_EQ(s.documentNumberBox->text(), QStringLiteral("1"));
  EXPECT_EQ(s.amountPaidBox->text(), QStringLiteral("10"));
  s.updateButton->click();
  EXPECT_EQ(count("Select * From Details"), 1);

  s.cancelButton->click();
  s.searchButton->click();
  prompter_.queueAnswer(Answer::Yes);
  pressOnAFullDisk(s.deleteButton, QStringLiteral("The document was not deleted."));
  EXPECT_EQ(count("Select * From Details"), 1);
}

TEST_F(InvoicingFullDiskTest, AnItemACustomerAndTheOwnerSettingsKeepTheirEntries) {
  auto& items = shown<QvSimpleInventory>();
  items.descriptionBox->setText(QStringLiteral("Hay"));
  items.priceBox->setText(QStringLiteral("12.5"));
  prompter_.queueAnswer(Answer::Yes);
  pressOnAFullDisk(items.updateButton, QStringLiteral("The item was not saved."));
  EXPECT_EQ(items.descriptionBox->text(), QStringLiteral("Hay"));
  prompter_.queueAnswer(Answer::Yes);
  items.updateButton->click();
  EXPECT_EQ(count("Select * From Inventory"), 1);

  auto& customers = shown<QvSimpleCustomer>();
  customers.addButton->click();
  customers.entryBoxes[0]->setText(QStringLiteral("Jones"));
  prompter_.queueAnswer(Answer::Yes);
  pressOnAFullDisk(customers.updateButton, QStringLiteral("The account was not saved."));
  EXPECT_EQ(customers.entryBoxes[0]->text(), QStringLiteral("Jones"));
  prompter_.queueAnswer(Answer::Yes);
  customers.updateButton->click();
  EXPECT_EQ(count("Select * From Customers"), 1);

  auto& owner = shown<QvSimpleOwner>();
  owner.headingBoxes[0]->setText(QStringLiteral("Hill Farm"));
  pressOnAFullDisk(owner.saveButton, QStringLiteral("The owner settings were not saved."));
  EXPECT_TRUE(owner.isVisible());
  EXPECT_EQ(owner.headingBoxes[0]->text(), QStringLiteral("Hill Farm"));
  owner.saveButton->click();
  EXPECT_EQ(value("Select OName From Owner"), "Hill Farm");
}

}  // namespace
}  // namespace qv::test
