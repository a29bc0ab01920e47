#include "ledger/GridLayout.h"

#include <cmath>

namespace qv::ledger {

int nearestWhole(double x) { return static_cast<int>(std::nearbyint(x)); }

DistributionGridLayout LayoutDistributionGrid(int gridWidth) {
  DistributionGridLayout l;
  const double W = gridWidth;
  const int w = nearestWhole(W / 7 * 0.9);
  l.w = w;
  for (int c = 0; c < 4; ++c) l.columnWidths[static_cast<std::size_t>(c)] = w;
  l.columnWidths[4] = l.columnWidths[5] = nearestWhole(w * 0.75);
  l.columnWidths[6] = nearestWhole(w * 1.1 * 0.9);
  l.columnWidths[7] = l.columnWidths[8] = l.columnWidths[9] = 1;
  l.r = nearestWhole((W - 4.0 * w) - 2.0 * w * 0.75 - w * 0.9);
  l.columnWidths[10] = nearestWhole(l.r * 0.7);

  l.listLefts[0] = 0;
  l.listWidths[0] = w;
  for (int k = 1; k < 4; ++k) {
    l.listLefts[static_cast<std::size_t>(k)] = l.listLefts[static_cast<std::size_t>(k - 1)] + w;
    l.listWidths[static_cast<std::size_t>(k)] = 2 * w;
  }
  l.editorLefts[0] = nearestWhole(l.listLefts[3] + w);
  l.editorWidths[0] = nearestWhole(w * 1.1 * 0.75);
  l.editorLefts[1] = nearestWhole(l.editorLefts[0] + w * 0.75);
  l.editorWidths[1] = nearestWhole(w * 1.1 * 0.75);
  l.editorLefts[2] = nearestWhole(l.editorLefts[1] + w * 0.8);
  l.editorWidths[2] = nearestWhole(w * 1.1 * 0.95);
  l.editorLefts[3] = nearestWhole(l.editorLefts[2] + w * 0.95 * 1.1);
  l.editorWidths[3] = nearestWhole(l.r * 0.75);
  return l;
}

VendorGridLayout LayoutVendorGrid(int gridWidth) {
  VendorGridLayout l;
  l.V = nearestWhole(nearestWhole(gridWidth) * 0.98);
  l.v = nearestWhole(l.V / 7.0);
  for (int c = 0; c < 6; ++c) l.columnWidths[static_cast<std::size_t>(c)] = l.v;
  l.columnWidths[6] = l.V - 6 * l.v;
  l.columnWidths[7] = 1;
  l.listWidth = 2 * l.v;
  for (int k = 1; k < 4; ++k)
    l.listLefts[static_cast<std::size_t>(k)] = l.listLefts[static_cast<std::size_t>(k - 1)] + l.v;
  l.editorLefts[0] = l.listLefts[3] + l.v;
  l.editorWidths[0] = nearestWhole(l.v * 1.1);
  l.editorLefts[1] = l.editorLefts[0] + l.v;
  l.editorWidths[1] = nearestWhole((l.V - 6 * l.v) * 1.1);
  return l;
}

PickListSize PickListSizes(int gridTop, int tabStripHeight) {
  PickListSize s;
  const int height = nearestWhole(gridTop - tabStripHeight / 1.5);
  s.height = height > 0 ? (height / 200) * 200 : 0;
  s.rows = s.height / 200 - 1;
  return s;
}

int PickListHeight(int entries, const PickListSize& size) {
  // No size known yet (the lists were not laid out): as tall as the entries.
  if (size.height <= 0 || entries < size.rows) return entries * 200 + 200;
  return size.height;
}

}  // namespace qv::ledger
