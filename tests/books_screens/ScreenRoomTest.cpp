// The set-of-books screens on displays of 1600 x 1200 and 1280 x 1024: names are seen whole,
// nothing shrinks, slides or widens when a list appears, the opening-balance boxes stand still
// between their two layouts, and Tab takes them from the top down.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <functional>

#include "books/screens/AccountVisibility.h"
#include "books/screens/AddAccounts.h"
#include "books/screens/BeginningBalances.h"
#include "books/screens/BooksScreens.h"
#include "books/screens/Enterprises.h"
#include "books/screens/MarketValues.h"
#include "books_screens/SetupScreensFixture.h"
#include "platform/db/Database.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/ListBox.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "shell/ProgramState.h"
#include "support/qt/LayoutCheck.h"
#include "support/qt/Wait.h"

namespace qv::test::books_room {
namespace {

using qv::books::BeginningBalances;
using qv::forms::Screens;

// A screen that lists the companies, then the entities of the one clicked, then the lines of
// the entity clicked.
struct ListsScreen {
  // Names the screen in failure messages and in the kept pictures.
  const char* what;
  std::function<QWidget&()> open;
  // The company list, the entity list and the list that appears last.
  std::function<std::vector<QListWidget*>(QWidget&)> lists;
  // Shows the last list (an entity clicked, or Add on a company).
  std::function<void(QWidget&)> showLast;
};

class BooksScreenRoomTest : public SetupScreensTest {
 protected:
  // The screens are registered and the last company is set before a test opens its first screen.
  void SetUp() override {
    SetupScreensTest::SetUp();
    qv::books::registerBooksScreens();
    setLastPath("Sample Farm");
  }
  // A test opens screens several times over, so it calls this itself between rounds to start each
  // one with new screens and fresh program state.
  static void closeScreens() {
    Screens::reset();
    qv::shell::resetState();
  }
};

TEST_F(BooksScreenRoomTest, ListsKeepTheirPlacesAndShowTheirNamesWhole) {
  // The openers return std::ref because a lambda without a stated return type would return the
  // window by value, and a QWidget cannot be copied. The casts below are valid because each entry
  // receives only the window that its own opener made.
  const std::vector<ListsScreen> screens = {
      {"Enterprises", [] { return std::ref<QWidget>(openOnDisplay<qv::books::Enterprises>()); },
       [](QWidget& w) {
         auto& e = static_cast<qv::books::Enterprises&>(w);
         return std::vector<QListWidget*>{e.companyList, e.entityList, e.enterpriseLines};
       },
       [](QWidget& w) {
         auto& e = static_cast<qv::books::Enterprises&>(w);
         click(e.entityList, QStringLiteral("Partnership"));
       }},
      {"Acct Visibility",
       [] { return std::ref<QWidget>(openOnDisplay<qv::books::AccountVisibility>()); },
       [](QWidget& w) {
         auto& v = static_cast<qv::books::AccountVisibility&>(w);
         return std::vector<QListWidget*>{v.companyList, v.entityList, v.accountLines};
       },
       [](QWidget& w) {
         auto& v = static_cast<qv::books::AccountVisibility&>(w);
         click(v.entityList, QStringLiteral("Partnership"));
       }},
      {"Add Accounts", [] { return std::ref<QWidget>(openOnDisplay<qv::books::AddAccounts>()); },
       [](QWidget& w) {
         // The entity list is the last to appear here, and clicking the company is enough to show
         // it, so this entry has nothing to do in showLast.
         auto& a = static_cast<qv::books::AddAccounts&>(w);
         return std::vector<QListWidget*>{a.companyList, a.businessTypeList, a.entityList};
       },
       [](QWidget&) {}},
  };
  for (const DisplaySize& display : kDisplays) {
    for (const ListsScreen& s : screens) {
      // The display must be set before the window opens, so that the window is laid out for it,
      // and it stays set until the end of the round.
      ScopedDisplay on(display.width, display.height);
      QWidget& window = s.open();
      const auto lists = s.lists(window);
      // If the last list were already visible, the comparison below would not see it appear and
      // would prove nothing.
      ASSERT_TRUE(lists.back()->isHidden()) << s.what;
      const QSize size = window.size();
      // An empty text means that nothing moved. The company is clicked first, because its click
      // fills the entity list that showLast then clicks in.
      EXPECT_EQ(movedBy(window, {lists.begin(), lists.end()},
                        [&] {
                          click(lists[0], QStringLiteral("Sample Farm"));
                          s.showLast(window);
                        }),
                "")
          << s.what << " at " << displayName(display);
      ASSERT_FALSE(lists.back()->isHidden()) << s.what;
      EXPECT_EQ(window.size(), size) << s.what << " at " << displayName(display);
      keepPicture(window, s.what, display);
      QStringList names;
      for (const QListWidget* l : lists) names << l->objectName();
      EXPECT_EQ(cutTextsIn(window, names), "") << s.what << " at " << displayName(display);
      closeScreens();
    }
  }
}

TEST_F(BooksScreenRoomTest, TheOpeningBalanceBoxesStandStillAndTabGoesDown) {
  for (const DisplaySize& display : kDisplays) {
    ScopedDisplay on(display.width, display.height);
    auto& s = openOnDisplay<BeginningBalances>();
    // Changing the account can switch the layout, and Qt places widgets in later events, so the
    // screen must settle before anything is measured.
    const auto choose = [&](const char* entity, const char* account) {
      s.entityCombo->setText(QString::fromLatin1(entity));
      s.accountCombo->setText(QString::fromLatin1(account));
      settle();
    };
    choose("Liabilities", "Principle Payable - LT");
    ASSERT_FALSE(s.AssetMode);
    const std::vector<QWidget*> shownInBoth = {s.entityCombo, s.accountCombo, s.figureBoxes[0],
                                               s.figureBoxes[2], s.detailBoxes[5]};
    // The places in the liability layout are the measure for the asset layout. Only left edge and
    // width are compared; a box may stand at another height.
    std::vector<int> lefts, widths;
    for (const QWidget* box : shownInBoth) {
      lefts.push_back(placeIn(box, s).left());
      widths.push_back(box->width());
    }
    choose("Farm", "Business Mach & Equip");
    ASSERT_TRUE(s.AssetMode);
    keepPicture(s, "Beg Balances asset", display);
    for (std::size_t i = 0; i < shownInBoth.size(); ++i) {
      EXPECT_EQ(placeIn(shownInBoth[i], s).left(), lefts[i])
          << shownInBoth[i]->objectName().toStdString() << " at " << displayName(display);
      EXPECT_EQ(shownInBoth[i]->width(), widths[i])
          << shownInBoth[i]->objectName().toStdString() << " at " << displayName(display);
    }

    // Tab walks the boxes shown from the top down, in both layouts.
    s.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s, qv::test::kWaitLimitMs));
    for (const auto& [entity, account] :
         {std::pair{"Farm", "Business Mach & Equip"}, {"Liabilities", "Principle Payable - LT"}}) {
      choose(entity, account);
      s.entityCombo->setFocus();
      int previousTop = -1;
      QStringList walked;
      // The limit lies above the 15 boxes of the longer layout, so a Tab order that never reaches
      // the Update button ends the loop and fails the count below.
      for (int step = 0; step < 20; ++step) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // The focus may be on an unnamed inner widget, such as the editor of a combo box; climbing
        // to the first named parent finds the box it belongs to.
        while (focus->objectName().isEmpty() && focus->parentWidget())
          focus = focus->parentWidget();
        // The Update button ends the walk before it is noted, so it is not part of the expected 15
        // or 9 boxes.
        if (focus == s.updateButton) break;
        const int top = placeIn(focus, s).top();
        // Starting from -1 lets the first box pass at any height within the window. After that
        // each box must lie strictly lower, so two boxes at the same height would fail.
        EXPECT_GT(top, previousTop) << account << ": " << focus->objectName().toStdString()
                                    << " at " << displayName(display);
        previousTop = top;
        walked << focus->objectName();
        // The key goes to the widget that really has the focus, not to the named parent found
        // above.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      }
      // Every box of the layout was walked, down to the notes.
      EXPECT_EQ(walked.size(), s.AssetMode ? 15 : 9) << walked.join(' ').toStdString();
      // The count alone would not show where the walk ended, so the last box is checked by name.
      EXPECT_EQ(walked.value(walked.size() - 1), QStringLiteral("Text3"));
    }
    closeScreens();
  }
}

TEST_F(BooksScreenRoomTest, TheMarketValueGridShowsItsHeadingsWhole) {
  for (const DisplaySize& display : kDisplays) {
    ScopedDisplay on(display.width, display.height);
    auto& s = openOnDisplay<qv::books::MarketValues>();
    keepPicture(s, "Market values", display);
    // The check covers only the grid, found by its object name; an empty result means that no text
    // in it is cut off.
    EXPECT_EQ(cutTextsIn(s, {QStringLiteral("DBGrid1")}), "") << displayName(display);
    closeScreens();
  }
}

}  // namespace
}  // namespace qv::test::books_room
