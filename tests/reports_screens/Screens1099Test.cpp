/*
 * Drives the 1099 screens from the menu button to the printed forms, and checks messages, lists,
 * database rows and delivered reports on the way. Tests write vendors and purchases straight into
 * the books before they open the set-up screen, which builds its lists from them. From there the
 * path leads to the payer screen and its two copy options, while vendors whose addresses disagree
 * lead to the address screen instead. Deletions of closed screens are deferred, so they are run
 * before a test asks which screens are left.
 */
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/db/Recordset.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/TextBox.h"
#include "platform/print/Printers.h"
#include "reports/screens/CheckingAddresses.h"
#include "reports/screens/Report1099.h"
#include "reports/screens/Setup1099.h"
#include "reports_screens/ReportsScreensFixture.h"
#include "shell/CompanyContext.h"
#include "shell/ProgramState.h"
#include "support/WriteLock.h"
#include "support/qt/Keys.h"
#include "support/qt/LayoutCheck.h"
#include "support/qt/PrintedLayout.h"

namespace qv::test {
namespace {

using qv::forms::Screens;
using qv::reports::CheckingAddresses;
using qv::reports::Report1099;
using qv::reports::Setup1099;

class Screens1099Test : public ReportsScreensFixture {
 protected:
  void vendor(const char* name, const char* ext, const char* zip = "93701") {
    // A single space stands for no extension and leaves the bare name as the key; otherwise the
    // two are joined, so Acme Supply with North becomes Acme Supply@North. The VendorDetails row
    // uses the same key, which gives the vendor one account to choose.
    const std::string key =
        std::string(ext) == " " ? std::string(name) : std::string(name) + "@" + ext;
    books->execute(
        "Insert Into VendorDescription (vIndex, VName, vType, VAddress1, VAddress2, VCity, "
        "VState, VZIP, VFederalID, Use1099) Values (?, ?, ?, '1 Main St', ' ', 'Fresno', 'CA', "
        "?, '12-3456789', False)",
        {key, name, ext, zip});
    books->execute(
        "Insert Into VendorDetails ([Index], Line, Entity, Account, Enterprise, [Group]) Values "
        "(?, 1, 'Farm', 'Test Seed', ' ', ' ')",
        {key});
  }
  void openFromMenu() {
    auto& menu = Screens::get<qv::shell::QvMenu>();
    menu.showForm();
    menu.button(QStringLiteral("Command15"))->click();
    // Lets the deferred deletions run, so that a test can ask right afterwards whether the menu is
    // gone.
    processDeletes();
    // No printer dialog: the report printer is the current one.
    qv::shell::CompanyContext::current().Printers.ReportPrinterName =
        qv::print::Printers::currentName();
  }
  // Acme Supply's purchase of 612.50 in 2025 and the 1099 set-up opened from the menu with the
  // first name off the list chosen; nullptr when the set-up did not open.
  Setup1099* openOnAcmeSupply() {
    // Vendor and purchase have to be in the books before the screen opens, since its lists are
    // made from them. Choosing the one name in the list also moves it to the chosen vendors.
    vendor("Acme Supply", " ");
    post("Purchases", "2025-03-01", "Acme Supply", "Test Seed", 612.5);
    openFromMenu();
    auto* setup = Screens::find<Setup1099>();
    if (setup) setup->offNamesList->setListIndex(0);
    return setup;
  }
  // Compares the whole text, case included. A missing text gives -1, so callers check for at least
  // 0 before they use the index.
  static int indexOf(qv::forms::ListBox* list, const QString& text) {
    for (int i = 0; i < list->ListCount(); ++i)
      if (list->List(i) == text) return i;
    return -1;
  }
};

TEST_F(Screens1099Test, FromTheMenuToPrintedForms) {
  vendor("Acme Supply", " ");
  post("Purchases", "2025-03-01", "Acme Supply", "Test Seed", 612.5);
  // Of the templates made for a year only the one for Copy B is installed. Its name is the general
  // name with the year added: My10992 and 2025 give My109922025. Copy A finds no such file and has
  // to fall back on My1099.
  installTemplate("My1099.rpt");
  installTemplate("My10992.rpt");
  installTemplate("My109922025.rpt");
  openFromMenu();
  auto* setup = Screens::find<Setup1099>();
  ASSERT_NE(setup, nullptr);
  EXPECT_EQ(setup->windowTitle(), QStringLiteral("Sample Farm - Setup for 1099 Reports"));
  EXPECT_EQ(Screens::find<qv::shell::QvMenu>(), nullptr);
  ASSERT_EQ(setup->offNamesList->ListCount(), 1);

  // No year chosen.
  setup->reportButton->click();
  // The kept messages are not cleared in this test, so the later counts go on from this one.
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(messages()[0], QStringLiteral("You must choose a year for the 1099 reports"));

  // Choosing the vendor moves it across, brings up the payment types and selects its one account.
  setup->offNamesList->setListIndex(0);
  EXPECT_EQ(setup->onNamesList->ListCount(), 1);
  EXPECT_FALSE(setup->paymentTypeFrame->isHidden());
  EXPECT_EQ(setup->onAccountsList->ListCount(), 1);  // all its accounts selected
  EXPECT_TRUE(setup->paymentTypeOptions[0]->isChecked());
  setup->paymentTypeOptions[3]->click();
  // The click alone writes the payment type to the vendor's row; no report has to be run first.
  EXPECT_EQ(number("Select Count(*) from VendorDescription where PaymentType = '3'"), 1);

  // The only purchase is dated 2025, so that is the first year offered, as the year box of the
  // next screen confirms.
  setup->yearCombo->setListIndex(0);
  setup->reportButton->click();
  // Still the one message from before: with a year chosen, the click goes through in silence.
  EXPECT_EQ(messages().size(), 1);
  auto* report = Screens::find<Report1099>();
  ASSERT_NE(report, nullptr);
  EXPECT_TRUE(setup->isHidden());
  EXPECT_EQ(report->yearBox->text(), QStringLiteral("2025"));

  // The apostrophe would end a quoted text if the name were pasted into an SQL statement. The row
  // read back from TempPrint1099 further down shows that the name is stored whole.
  report->payerBoxes[0]->setText(QStringLiteral("O'Neil Farms"));
  report->finishButton->click();
  // One vendor with one purchase of 612.50 makes one form and the same total. After that the
  // finish button gives way to the frame with the copies.
  EXPECT_EQ(report->totalsLabel->text(),
            QStringLiteral("For the 1096, Number of Forms =  1 and Total Dollars = 612.50"));
  EXPECT_TRUE(report->finishButton->isHidden());
  EXPECT_FALSE(report->reportFrame->isHidden());

  // Copy A has no template for the year: told once, then the general one.
  report->copyAOption->click();
  ASSERT_EQ(messages().size(), 2);
  EXPECT_EQ(messages()[1], Report1099::fallbackMessage());
  ASSERT_EQ(sink.requests.size(), 1u);
  EXPECT_TRUE(sink.requests[0].reportFileName.endsWith(QStringLiteral("/My1099.rpt")));
  EXPECT_EQ(sink.requests[0].dataFile.toStdString(), file("Sample Farm/CompanyDefault.MDB"));
  // No formulas travel with the request; what the forms show comes from the data file named in it.
  EXPECT_TRUE(sink.requests[0].formulas.empty());
  // The option does not stay checked after printing, so it acts as a button and not as a lasting
  // choice.
  EXPECT_FALSE(report->copyAOption->isChecked());
  report->copyBOption->click();
  ASSERT_EQ(sink.requests.size(), 2u);
  EXPECT_TRUE(sink.requests[1].reportFileName.endsWith(QStringLiteral("/My109922025.rpt")));
  // The forms carry the payer, the recipient and the amount in the box of its payment type.
  for (size_t i = 0; i < 2; ++i) {
    const QString text = sink.text(i);
    EXPECT_TRUE(text.contains(QStringLiteral("O'Neil Farms"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Acme Supply")));
    EXPECT_TRUE(text.contains(QStringLiteral("12-3456789")));
    EXPECT_TRUE(text.contains(QStringLiteral("612.50")));
  }
  // The same payment type 3 lands in a different box on each form: box 7 on the general form, and
  // box 1 of 1099-NEC on the one for 2025.
  EXPECT_TRUE(sink.text(0).contains(QStringLiteral("Box 7. Nonemployee compensation")));
  EXPECT_TRUE(sink.text(1).contains(QStringLiteral("1099-NEC box 1. Nonemployee compensation")));
  const QStringList faults = PrintedLayoutFaults(*sink.reports[1]);
  EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
  auto rs = books->openRecordset("Select PName, Amount from TempPrint1099");
  EXPECT_EQ(rs->field("PName").toString(), "O'Neil Farms");

  // The set-up screen was only hidden while the payer screen was open. Leaving the payer screen
  // has to end both and bring the menu back.
  report->exitButton->click();
  processDeletes();
  EXPECT_EQ(Screens::find<Setup1099>(), nullptr);
  EXPECT_EQ(Screens::find<Report1099>(), nullptr);
  EXPECT_TRUE(Screens::get<qv::shell::QvMenu>().isVisible());
}

// A vendor without template lines has no accounts to choose: a hint says where they come
// from.
TEST_F(Screens1099Test, AVendorWithoutAccountsGetsAHint) {
  vendor("Acme Supply", " ");
  vendor("Bare Vendor", " ");
  // vendor() gives each vendor a template line, so the one of Bare Vendor is taken out again. Its
  // purchase stays, so the vendor differs from Acme Supply in the missing line and not in having
  // no transactions.
  books->execute("Delete From VendorDetails Where [Index] = 'Bare Vendor'");
  post("Purchases", "2025-03-01", "Acme Supply", "Test Seed", 612.5);
  post("Purchases", "2025-03-02", "Bare Vendor", "Test Seed", 10.0);
  openFromMenu();
  auto* setup = Screens::find<Setup1099>();
  ASSERT_NE(setup, nullptr);
  auto* hint = setup->findChild<QLabel*>(QStringLiteral("AccountsHint"));
  ASSERT_NE(hint, nullptr);
  EXPECT_FALSE(hint->isVisible());
  // Both names are looked up before either is chosen, because choosing a name takes it off this
  // list. The index of Acme Supply is used after that, which holds as long as it stands before
  // Bare Vendor.
  const int bare = indexOf(setup->offNamesList, QStringLiteral("Bare Vendor"));
  const int acme = indexOf(setup->offNamesList, QStringLiteral("Acme Supply"));
  ASSERT_GE(bare, 0);
  ASSERT_GE(acme, 0);
  setup->offNamesList->setListIndex(bare);
  // The two account lists are added up, so an account would be noticed whether it was offered or
  // already selected.
  EXPECT_EQ(setup->offAccountsList->ListCount() + setup->onAccountsList->ListCount(), 0);
  EXPECT_TRUE(hint->isVisible());
  EXPECT_EQ(hint->text(), Setup1099::noAccountsHint());
  // The hint can be read: whole, and under no other control.
  showOnDisplay(*setup);
  EXPECT_EQ(layoutFaults(*setup).join(u'\n').toStdString(), "");
  for (const char* button : {"cReport", "cExit"}) {
    const QWidget* b = setup->findChild<QWidget*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(hint->geometry().intersects(b->geometry())) << button;
  }
  // heightForWidth gives the height the wrapped text needs at the label's present width; a lower
  // label would cut off its last lines.
  EXPECT_GE(hint->height(), hint->heightForWidth(hint->width()));
  keepPicture(*setup, QStringLiteral("Setup1099-hint"));
  // The hint goes with the vendor chosen last: one that has accounts takes it away again.
  setup->offNamesList->setListIndex(acme);
  EXPECT_FALSE(hint->isVisible());
}

// The forms of the current year have a layout of their own: no fallback to the general form,
// the form year and the copy head the sheet, and no text runs out of its box or over another.
TEST_F(Screens1099Test, TheCurrentYearHasItsOwnForms) {
  vendor("Acme Supply", " ");
  post("Purchases", "2026-03-01", "Acme Supply", "Test Seed", 2612.5);
  // The general templates are installed as well, so that falling back on them would be possible
  // and would show up as the wrong file name further down.
  for (const char* t : {"My1099.rpt", "My10992.rpt", "My10992026.rpt", "My109922026.rpt"})
    installTemplate(t);
  openFromMenu();
  auto* setup = Screens::find<Setup1099>();
  ASSERT_NE(setup, nullptr);
  setup->offNamesList->setListIndex(0);
  setup->paymentTypeOptions[3]->click();
  // The year is looked up by its text and not by a fixed position. findText gives -1 when it is
  // missing, so the index is checked before it is used.
  const int year = setup->yearCombo->findText(QStringLiteral("2026"));
  ASSERT_GE(year, 0);
  setup->yearCombo->setListIndex(year);
  setup->reportButton->click();
  auto* report = Screens::find<Report1099>();
  ASSERT_NE(report, nullptr);
  ASSERT_EQ(report->yearBox->text(), QStringLiteral("2026"));
  // Longer than the payer's name in the other tests, so that the layout check below has a box that
  // is harder to fill without running over.
  report->payerBoxes[0]->setText(QStringLiteral("O'Neil Farms of the Upper Valley"));
  report->finishButton->click();
  // Counts what was told up to here, so that the comparison after the two clicks is about the
  // copies alone.
  const qsizetype told = messages().size();
  report->copyAOption->click();
  report->copyBOption->click();
  EXPECT_EQ(messages().size(), told) << messages().join(u'|').toStdString();
  ASSERT_EQ(sink.requests.size(), 2u);
  EXPECT_TRUE(sink.requests[0].reportFileName.endsWith(QStringLiteral("/My10992026.rpt")));
  EXPECT_TRUE(sink.requests[1].reportFileName.endsWith(QStringLiteral("/My109922026.rpt")));
  for (size_t i = 0; i < 2; ++i) {
    const QString text = sink.text(i);
    EXPECT_TRUE(text.contains(QStringLiteral("Forms 1099-MISC and 1099-NEC 2026"))) << i;
    // The 2612.5 of the purchase is printed with a thousands comma and two decimals.
    EXPECT_TRUE(text.contains(QStringLiteral("2,612.50"))) << text.toStdString();
    const QStringList faults = PrintedLayoutFaults(*sink.reports[i]);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
  }
  EXPECT_TRUE(sink.text(0).contains(QStringLiteral("Copy A For Internal Revenue Service Center")));
  EXPECT_TRUE(sink.text(1).contains(QStringLiteral("Copy B For Recipient / Copy C For Payer")));
}

TEST_F(Screens1099Test, AddressConflictOpensTheSynchronisation) {
  // One name under two keys, Acme Supply and Acme Supply@North. Their addresses differ only in the
  // ZIP, which is enough for a conflict.
  vendor("Acme Supply", " ", "93701");
  vendor("Acme Supply", "North", "93702");
  openFromMenu();
  // The conflict stops the set-up from opening at all, and the address screen takes its place.
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(messages()[0], Setup1099::addressConflictMessage());
  EXPECT_EQ(Screens::find<Setup1099>(), nullptr);
  auto* sync = Screens::find<CheckingAddresses>();
  ASSERT_NE(sync, nullptr);
  ASSERT_EQ(sync->vendorList->ListCount(), 1);
  sync->vendorList->setListIndex(0);
  EXPECT_EQ(sync->fieldBoxes[0]->text(), QStringLiteral("Acme Supply"));
  // Box 1 holds a value both entries share. Box 5 is the ZIP, where 93701 stands against 93702, so
  // it shows a single space and leaves the decision to the user.
  EXPECT_FALSE(sync->disagrees(1));
  EXPECT_TRUE(sync->disagrees(5));
  EXPECT_EQ(sync->fieldBoxes[5]->text(), QStringLiteral(" "));
  sync->fieldBoxes[5]->setText(QStringLiteral("93702"));
  // The ZIP entered is written to both entries, hence the count of 2 below. With no conflict left
  // the screen says so, closes and returns to the menu.
  sync->updateButton->click();
  processDeletes();
  EXPECT_EQ(messages().back(), CheckingAddresses::noVendorsMessage());
  EXPECT_EQ(number("Select Count(*) from VendorDescription where VZIP = '93702'"), 2);
  EXPECT_EQ(Screens::find<CheckingAddresses>(), nullptr);
  EXPECT_TRUE(Screens::get<qv::shell::QvMenu>().isVisible());
}

// A company without a transaction yet is offered its business year.
TEST_F(Screens1099Test, ANewCompanyIsOfferedItsBusinessYear) {
  // With Details empty no transaction can supply a year, so the one entry in the list has to come
  // from the business year.
  books->execute("Delete from Details");
  const auto& begin = qv::shell::CompanyContext::current().businessYearBegin();
  ASSERT_TRUE(begin.has_value());
  openFromMenu();
  auto* setup = Screens::find<Setup1099>();
  ASSERT_NE(setup, nullptr);
  ASSERT_EQ(setup->yearCombo->ListCount(), 1);
  EXPECT_EQ(setup->yearCombo->List(0), QString::number(begin->year));
}

// The first 1099s of a company propose the payer from the company's own details; a payer
// once saved is what comes back.
TEST_F(Screens1099Test, TheFirstPayerIsProposedFromTheCompany) {
  {
    // The block lets go of this second database before any screen is opened. The shipped row for
    // the company is deleted first, so that only the row written here can be found.
    auto reg = open("QvDefault.MDB");
    reg->execute("Delete from Company where Company = 'Sample Farm'");
    reg->execute(
        "Insert Into Company (Company, CompanyFederalID, Address, City, State, ZIP, WorkPhone) "
        "Values ('Sample Farm', '12-7654321', ?, 'Fresno', 'CA', '93701', '559-555-0100')",
        {qv::db::Value(std::string("RR 2 Box 40\r\nNorth Field Rd"))});
  }
  Setup1099* setup = openOnAcmeSupply();
  ASSERT_NE(setup, nullptr);
  setup->yearCombo->setListIndex(0);
  setup->reportButton->click();
  auto* report = Screens::find<Report1099>();
  ASSERT_NE(report, nullptr);
  QStringList shown;
  for (auto* box : report->payerBoxes) shown << box->text();
  // The address is split at its line break into two boxes, while city, state and ZIP are joined
  // into "Fresno, CA 93701". The last box has no counterpart in the company's row and holds a
  // single space.
  EXPECT_EQ(shown, (QStringList{"Sample Farm", "RR 2 Box 40", "North Field Rd", "Fresno, CA 93701",
                                "559-555-0100", "12-7654321", " "}));
  // The name is changed before finishing, so that a saved payer can be told from a new proposal,
  // which would read "Sample Farm" again.
  report->payerBoxes[0]->setText(QStringLiteral("Sample Farm LLC"));
  report->finishButton->click();
  report->exitButton->click();
  processDeletes();
  openFromMenu();
  setup = Screens::find<Setup1099>();
  ASSERT_NE(setup, nullptr);
  // No vendor is chosen this time, yet the payer screen opens below, so the choice made in the
  // first run has lasted as well.
  setup->yearCombo->setListIndex(0);
  setup->reportButton->click();
  report = Screens::find<Report1099>();
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->payerBoxes[0]->text(), QStringLiteral("Sample Farm LLC"));
}

TEST_F(Screens1099Test, RunThatFindsNoVendorsSaysSo) {
  // The purchase gives the set-up a year to offer, but its name has no vendor entry, so there is
  // nobody to choose for a form.
  post("Purchases", "2024-03-01", "Nobody", "Test Seed", 10);
  openFromMenu();
  auto* setup = Screens::find<Setup1099>();
  ASSERT_NE(setup, nullptr);
  setup->yearCombo->setListIndex(0);
  setup->reportButton->click();
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(messages()[0], QStringLiteral("There are no Vendors set up for a 1099"));
  // A run that stops early has to take its calculating label away again, or the screen would seem
  // to be still at work.
  EXPECT_TRUE(setup->calculatingLabel->isHidden());
  EXPECT_EQ(Screens::find<Report1099>(), nullptr);
}

// The minimum box reads by the amount rule: a figure it cannot keep to the cent is refused
// naming the box and nothing is gathered; "$1,000" is a thousand dollars.
TEST_F(Screens1099Test, TheMinimumIsReadByTheAmountRule) {
  auto* setup = openOnAcmeSupply();
  ASSERT_NE(setup, nullptr);
  setup->yearCombo->setListIndex(0);
  // A one followed by twenty zeros: at that size neighbouring doubles lie thousands apart, so
  // cents cannot be kept.
  setup->minimumBox->setText(QStringLiteral("100000000000000000000"));
  setup->reportButton->click();
  ASSERT_EQ(messages().size(), 1);
  EXPECT_EQ(messages()[0], QStringLiteral("Minimum Amount for a Vendor to have a 1099: The number "
                                          "you entered is too large to be kept to the cent."));
  EXPECT_EQ(Screens::find<Report1099>(), nullptr);
  EXPECT_TRUE(setup->calculatingLabel->isHidden());
  // The missing table shows that the box is read before the gathering starts, so a refused figure
  // leaves nothing behind in the books.
  EXPECT_FALSE(books->hasTable("Datafor1099"));

  // Read as 1000, which is above the 612.50 of the only vendor, so this time the run starts and
  // finds nobody. Afterwards the box shows the amount in plain form, without the dollar sign and
  // the comma.
  setup->minimumBox->setText(QStringLiteral("$1,000"));
  setup->reportButton->click();
  ASSERT_EQ(messages().size(), 2);
  EXPECT_EQ(messages()[1], QStringLiteral("There are no Vendors that meet the 1099 criteria"));
  EXPECT_EQ(setup->minimumBox->text(), QStringLiteral("1000.00"));
}

TEST_F(Screens1099Test, AFailedOpeningIsToldAndTheMenuStays) {
  // The steps of openFromMenu are done by hand here, since the path has to change between showing
  // the menu and clicking its button.
  auto& menu = Screens::get<qv::shell::QvMenu>();
  menu.showForm();
  // The recorded company's folder has gone since the menu loaded.
  setLastPath(std::string("Gone Farm"));
  menu.button(QStringLiteral("Command15"))->click();
  processDeletes();
  ASSERT_EQ(messages().size(), 1);
  // Only the error number and the start of the text are compared; the wording after it is left
  // open.
  EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("Error = 3044 - ")))
      << messages()[0].toStdString();
  ASSERT_NE(Screens::find<qv::shell::QvMenu>(), nullptr);
  EXPECT_TRUE(menu.isVisible());
  // The wait label has to go when the opening fails, or the menu would look as if it were still
  // loading.
  EXPECT_TRUE(menu.waitLabel->isHidden());
  EXPECT_EQ(Screens::find<Setup1099>(), nullptr);
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// A payment type the books refuse (another program holds the file past the wait) is told, and
// the buttons show the type the file holds; once the file is free the same click sets it.
TEST_F(Screens1099Test, APaymentTypeTheBooksRefuseLeavesTheTypeTheyHold) {
  auto* setup = openOnAcmeSupply();
  ASSERT_NE(setup, nullptr);
  ASSERT_TRUE(setup->paymentTypeOptions[0]->isChecked());
  // Collects each button that is on, not just the first, so that two at once or none at all would
  // be noticed too.
  auto checked = [&] {
    std::vector<int> on;
    for (size_t i = 0; i < setup->paymentTypeOptions.size(); ++i)
      if (setup->paymentTypeOptions[i]->isChecked()) on.push_back(static_cast<int>(i));
    return on;
  };
  {
    // The lock lasts to the end of this block, and the second click below relies on that. held()
    // is asserted because without the lock the first click would simply succeed.
    WriteLock other(file("Sample Farm/CompanyDefault.MDB"));
    ASSERT_TRUE(other.held());
    // Earlier messages are dropped, so that the count of one belongs to the refused click.
    prompter_.clear();
    setup->paymentTypeOptions[3]->click();
    EXPECT_EQ(messages().size(), 1) << messages().join("|").toStdString();
    // The click has already switched the radio buttons to 3 by itself, so the screen has to set
    // them back to 0, the type in the file.
    EXPECT_EQ(checked(), std::vector<int>{0});
  }
  // Asked once the file is free again, which shows that the refused type was not written after all
  // when the lock went.
  EXPECT_EQ(number("Select Count(*) from VendorDescription where PaymentType = '3'"), 0);
  setup->paymentTypeOptions[3]->click();
  EXPECT_EQ(checked(), std::vector<int>{3});
  EXPECT_EQ(number("Select Count(*) from VendorDescription where PaymentType = '3'"), 1);
}

}  // namespace
}  // namespace qv::test

namespace qv::test {
namespace {

// The vendor lists by the keys: the arrows browse the names and move none across; space or
// Enter moves the name marked, and only that one.
TEST_F(Screens1099Test, TheArrowsBrowseTheVendorsAndSpaceOrEnterMovesTheOneMarked) {
  for (const char* name : {"Acme Supply", "Bayer Seed", "Corn Co"}) vendor(name, " ");
  openFromMenu();
  auto* setup = Screens::find<Setup1099>();
  ASSERT_NE(setup, nullptr);
  // Key presses go to the active window, so the set-up has to be active before the first one.
  ASSERT_TRUE(qv::test::activate(setup));
  ASSERT_EQ(setup->offNamesList->ListCount(), 3);
  // Only the focus is set, not a list index, because setting an index would already move a vendor
  // across.
  setup->offNamesList->setFocus();
  qv::test::pressKey(Qt::Key_Down);  // Acme Supply marked
  EXPECT_EQ(setup->onNamesList->ListCount(), 0);
  qv::test::pressKey(Qt::Key_Space);
  ASSERT_EQ(setup->onNamesList->ListCount(), 1);
  // The focus is put back on this list, since the keys that follow are meant for it whatever the
  // move did to the focus.
  setup->offNamesList->setFocus();
  qv::test::pressKey(Qt::Key_Down);
  qv::test::pressKey(Qt::Key_Down);
  // Two names are left of the three; the two presses of Down run over them and must leave both
  // where they are.
  EXPECT_EQ(setup->offNamesList->ListCount(), 2) << "browsing moved a vendor";
  EXPECT_EQ(setup->onNamesList->ListCount(), 1);
  // Remembered before Enter, because the name leaves this list with that key. The last check looks
  // for this very name, so it does not matter which of the two was marked.
  const QString marked = setup->offNamesList->Text();
  ASSERT_FALSE(marked.isEmpty());
  qv::test::pressKey(Qt::Key_Return);
  EXPECT_EQ(setup->offNamesList->ListCount(), 1);
  EXPECT_GE(indexOf(setup->onNamesList, marked), 0);
}

}  // namespace
}  // namespace qv::test
