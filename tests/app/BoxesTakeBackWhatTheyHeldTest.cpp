// Every amount box and every date box of the two programs, found on each screen by its kind
// (the rule that reads it), takes back what it held: a text its rule refuses, typed and left by
// Tab, is told once, and the box shows again what it showed before. The screens are opened as a
// user opens them (the menus' buttons, the entry screen's tabs, the screens those open) and
// taken from the screen registry; a box that waits for an Add or for its page is made ready as
// the screen would make it, and put back after.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ProgramWindowsFolder.h"
#include "books/screens/MarketValues.h"
#include "ledger/screens/CapitalPurchases.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "reports/screens/ReportForm.h"
#include "support/qt/Keys.h"
#include "support/qt/Wait.h"

namespace {

using qv::forms::Form;
using qv::forms::Screens;
using qv::forms::TextBox;
using qv::test::processDeletes;

class BoxesTakeBackWhatTheyHeldTest : public qv::test::ProgramWindowsFolder {
 protected:
  // Types a text the box's rule refuses and leaves the box by Tab; what went wrong, "" when the
  // box took back what it held and told it once.
  QString refuseAndLeave(Form& form, TextBox* box, const QString& refused) {
    // The box as an entry opens it: its frame or page shown, the box and its frame enabled.
    std::vector<QWidget*> shown, enabled;
    for (QWidget* w = box; w && w != &form; w = w->parentWidget()) {
      if (w->isHidden()) {
        w->show();
        shown.push_back(w);
      }
      if (w->testAttribute(Qt::WA_ForceDisabled)) {
        w->setEnabled(true);
        enabled.push_back(w);
      }
    }
    QString fault;
    form.show();
    const bool read = box->isReadOnly();
    if (!qv::test::activate(&form)) {
      fault = QStringLiteral("its window does not become active");
    } else if (read) {
      fault = QStringLiteral("it only shows");
    } else {
      // Passed once untouched first, the box shows what it holds in its own form.
      box->setFocus();
      box->clearFocus();
      const QString held = box->text();
      const qsizetype before = prompter_.texts().size();
      box->setFocus();
      if (!qv::test::waitFor([box] { return box->hasFocus(); })) {
        fault = QStringLiteral("it takes no focus");
      } else {
        box->selectAll();
        QTest::keyClicks(box, refused);
        QTest::keyClick(box, Qt::Key_Tab);
        if (box->hasFocus()) box->clearFocus();
        QApplication::processEvents();
        const QStringList told = prompter_.texts().mid(before);
        if (box->text() != held)
          fault = QStringLiteral("it shows \"%1\" for \"%2\"").arg(box->text(), held);
        if (told.size() != 1)
          fault += QStringLiteral("%1 told %2 times [%3]")
                       .arg(fault.isEmpty() ? QString() : QStringLiteral(";"))
                       .arg(told.size())
                       .arg(told.join(QStringLiteral(" | ")));
      }
    }
    for (auto it = enabled.rbegin(); it != enabled.rend(); ++it) (*it)->setEnabled(false);
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) (*it)->hide();
    return fault;
  }

  // Opens a way to screens and tries every amount and date box of every screen it loaded that
  // was not tried before.
  void tryScreens(const std::string& route, const std::function<void()>& open) {
    prompter_.clear();
    try {
      open();
      for (Form* form : Screens::loaded()) {
        const std::string screen = form->metaObject()->className();
        if (!tried_.insert(screen).second) continue;
        // What a screen asks for before its amounts are typed.
        if (auto* capital = qobject_cast<qv::ledger::CapitalPurchases*>(form))
          capital->cashAccountCombos[0]->setCurrentIndex(0);
        for (TextBox* box : form->findChildren<TextBox*>()) {
          if (box->kind() == TextBox::Kind::Text) continue;
          const std::string name = screen + " " + box->objectName().toStdString() +
                                   (box->kind() == TextBox::Kind::Date ? " (date)" : " (amount)");
          boxes_.push_back(name);
          // Letters in a figure; for a date six digits that are none too, which a date box
          // reads as they are typed.
          QStringList refused = {QStringLiteral("12x0")};
          if (box->kind() == TextBox::Kind::Date) refused << QStringLiteral("134525");
          for (const QString& text : refused)
            if (const QString fault = refuseAndLeave(*form, box, text); !fault.isEmpty())
              faults_ << QString::fromStdString(name) + QStringLiteral(" \"") + text +
                             QStringLiteral("\": ") + fault;
        }
      }
    } catch (const qv::forms::ProgramEnded&) {
      ADD_FAILURE() << route
                    << " ended the program: " << messages().join(QLatin1Char('|')).toStdString();
    }
    Screens::reset();
    processDeletes();
  }

  std::set<std::string> tried_;
  std::vector<std::string> boxes_;
  QStringList faults_;
};

TEST_F(BoxesTakeBackWhatTheyHeldTest, EveryAmountAndDateBoxOfBothPrograms) {
  // The accounting program: its menu's screens, the entry screen's tabs and the screens they
  // open, the payroll and invoicing menus' screens.
  tryScreens("main menu", [] { mainMenu(); });
  for (const Route& route : mainMenuRoutes()) tryScreens(route.name, route.open);
  tryScreens("Financial Reports' trial balance", [] {
    click(mainMenu(), "Command9");
    if (auto* reports = Screens::find<qv::reports::ReportForm>())
      reports->reportOptions[15]->click();
    processDeletes();
  });
  tryScreens("market values", [] { Screens::get<qv::books::MarketValues>().showForm(); });
  for (const Route& route : payrollMenuRoutes()) tryScreens(route.name, route.open);
  for (const Route& route : invoicingMenuRoutes()) tryScreens(route.name, route.open);
  // The backup utility.
  for (const Route& route : backupUtilityRoutes()) tryScreens(route.name, route.open);

  EXPECT_TRUE(faults_.isEmpty()) << faults_.join(QLatin1Char('\n')).toStdString();
  // Every entry screen's boxes were found by their kind, the header of Transactions among them.
  const std::set<std::string> found(boxes_.begin(), boxes_.end());
  for (const char* box :
       {"qv::ledger::Transactions TextpAmount (amount)", "qv::ledger::Transactions Text1 (date)",
        "qv::ledger::BankDeposits Text1 (date)", "qv::ledger::DBandCR tDate (date)",
        "qv::ledger::CapitalPurchases Text1 (date)", "qv::payroll::TimeSheet MyDate1 (date)",
        "qv::reports::TrialBalance MyDate1 (date)", "qv::invoicing::QvSimpleInvoice Text6 (date)"})
    EXPECT_TRUE(found.count(box)) << box;
  EXPECT_GE(boxes_.size(), 100u);
}

}  // namespace
