#pragma once

#include <array>

namespace qv::ledger {

// The layout the Transactions screen gives its distribution grid, the vendor grid of
// TranSetups and the pop-up pick lists of both, once per load. Every measure is in twips.

// A whole number, halves to the even neighbour.
int nearestWhole(double x);

struct DistributionGridLayout {
  int w = 0;  // the width of a key column
  int r = 0;  // what is left for the comment
  std::array<int, 11> columnWidths{};
  std::array<int, 4> listLefts{};   // List1..List4, from the grid's left edge
  std::array<int, 4> listWidths{};  // List1..List4
  std::array<int, 4> editorLefts{};  // Text8, Text9, Text10, Text12, from the grid's left edge
  std::array<int, 4> editorWidths{};
};
DistributionGridLayout LayoutDistributionGrid(int gridWidth);

struct VendorGridLayout {
  int V = 0, v = 0;
  std::array<int, 8> columnWidths{};
  std::array<int, 4> listLefts{};  // Listv1..Listv4, from the grid's left edge
  int listWidth = 0;
  std::array<int, 2> editorLefts{};  // Text21, Text22
  std::array<int, 2> editorWidths{};
};
VendorGridLayout LayoutVendorGrid(int gridWidth);

// LookupListHeight and LookupListRows from the grid's top and the tab strip's height.
struct PickListSize {
  int height = 0;
  int rows = 0;
};
PickListSize PickListSizes(int gridTop, int tabStripHeight);

// The height of a pick list of `entries` entries: 200 a row and 200 more while it holds fewer
// entries than `rows`, else `height`; as tall as the entries while no size is known.
int PickListHeight(int entries, const PickListSize& size);

}  // namespace qv::ledger
