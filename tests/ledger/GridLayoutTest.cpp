#include <gtest/gtest.h>

#include "ledger/GridLayout.h"

namespace qv::ledger {
namespace {

TEST(GridLayoutTest, DistributionGridOfSevenThousandTwips) {
  const DistributionGridLayout l = LayoutDistributionGrid(7000);
  EXPECT_EQ(l.w, 900);
  EXPECT_EQ(l.r, 1240);
  const std::array<int, 11> widths{900, 900, 900, 900, 675, 675, 891, 1, 1, 1, 868};
  EXPECT_EQ(l.columnWidths, widths);
  // Each list starts at the left edge of its column; the key lists reach over the next one.
  EXPECT_EQ(l.listLefts, (std::array<int, 4>{0, 900, 1800, 2700}));
  EXPECT_EQ(l.listWidths, (std::array<int, 4>{900, 1800, 1800, 1800}));
  EXPECT_EQ(l.editorLefts, (std::array<int, 4>{3600, 4275, 4995, 5936}));
  EXPECT_EQ(l.editorWidths, (std::array<int, 4>{743, 743, 941, 930}));
}

TEST(GridLayoutTest, VendorGridOfSevenThousandTwips) {
  const VendorGridLayout l = LayoutVendorGrid(7000);
  EXPECT_EQ(l.V, 6860);
  EXPECT_EQ(l.v, 980);
  EXPECT_EQ(l.columnWidths, (std::array<int, 8>{980, 980, 980, 980, 980, 980, 980, 1}));
  EXPECT_EQ(l.listLefts, (std::array<int, 4>{0, 980, 1960, 2940}));
  EXPECT_EQ(l.listWidth, 1960);
  EXPECT_EQ(l.editorLefts, (std::array<int, 2>{3920, 4900}));
  EXPECT_EQ(l.editorWidths, (std::array<int, 2>{1078, 1078}));
}

TEST(GridLayoutTest, HalvesGoToTheEvenNeighbour) {
  EXPECT_EQ(nearestWhole(2.5), 2);
  EXPECT_EQ(nearestWhole(3.5), 4);
  EXPECT_EQ(nearestWhole(-2.5), -2);
  EXPECT_EQ(nearestWhole(2.4999), 2);
}

TEST(GridLayoutTest, PickListSizes) {
  const PickListSize s = PickListSizes(3900, 3000);
  EXPECT_EQ(s.height, 1800);
  EXPECT_EQ(s.rows, 8);
  const PickListSize ten{2200, 10};
  struct Case {
    int entries, height;
  };
  for (const Case c :
       {Case{1, 400}, Case{3, 800}, Case{6, 1400}, Case{9, 2000}, Case{10, 2200}, Case{12, 2200}})
    EXPECT_EQ(PickListHeight(c.entries, ten), c.height) << c.entries;
  EXPECT_EQ(PickListHeight(12, PickListSize{}), 2600);
}

}  // namespace
}  // namespace qv::ledger
