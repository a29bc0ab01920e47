#include <gtest/gtest.h>

#include "platform/forms/QtPrinting.h"

#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <stdexcept>

#include "platform/forms/Controls.h"
#include "platform/forms/TabStrip.h"
#include "support/qt/Wait.h"

using namespace qv::forms;

namespace {

class TabStripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    strip = new TabStrip(nullptr, {"Receipts", "Purchases", "Credit On Account", "Charge It"});
    strip->setObjectName("SSTab1");
    QObject::connect(strip, &TabStrip::Click, [this](int previous) {
      clicks.push_back({previous, strip->Tab()});
    });
    strip->resize(600, 300);
    strip->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(strip, qv::test::kWaitLimitMs));
  }
  void TearDown() override { delete strip; }

  struct Change {
    int previous;
    int now;
    bool operator==(const Change&) const = default;
  };
  TabStrip* strip = nullptr;
  std::vector<Change> clicks;
};

}  // namespace

TEST_F(TabStripTest, TabSetByCodeFiresClickWithThePreviousTab) {
  EXPECT_EQ(strip->Tabs(), 4);
  EXPECT_EQ(strip->Tab(), 0);
  EXPECT_TRUE(clicks.empty());  // the first page is no change

  strip->setTab(1);
  strip->setTab(1);
  strip->setTab(3);
  EXPECT_EQ(clicks, (std::vector<Change>{{0, 1}, {1, 3}}));
  EXPECT_THROW(strip->setTab(4), std::out_of_range);
}

TEST_F(TabStripTest, TabSetWhileBlockedGivesNoClickButTheNextChangeKnowsItsTab) {
  {
    const QSignalBlocker block(strip);
    strip->setTab(1);
  }
  EXPECT_TRUE(clicks.empty());
  // Back to the first tab: a change, left from tab 1.
  strip->setTab(0);
  EXPECT_EQ(clicks, (std::vector<Change>{{1, 0}}));
}

TEST_F(TabStripTest, UserClickOnATabFiresClickButNotOnADisabledOne) {
  strip->setTabEnabled(2, false);
  EXPECT_FALSE(strip->TabEnabled(2));
  QTabBar* bar = strip->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
  EXPECT_EQ(strip->Tab(), 0);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(3).center());
  EXPECT_EQ(strip->Tab(), 3);
  EXPECT_EQ(clicks, (std::vector<Change>{{0, 3}}));
}

TEST_F(TabStripTest, CaptionsVisibilityAndPages) {
  strip->setTabCaption(0, "Capital Sales");
  EXPECT_EQ(strip->TabCaption(0), "Capital Sales");
  strip->setTabVisible(2, false);
  EXPECT_FALSE(strip->TabVisible(2));
  EXPECT_TRUE(strip->TabVisible(1));

  auto* button = makeControl<QPushButton>(strip->page(1), "RAdd", "&Add");
  EXPECT_EQ(strip->page(1)->findChild<QPushButton*>("RAdd"), button);
  strip->setTab(1);
  EXPECT_TRUE(button->isVisible());
  strip->setTab(0);
  EXPECT_FALSE(button->isVisible());
}
