#include "ledger/screens/LookupWindow.h"

#include <utility>

namespace qv::ledger {

namespace {

std::function<void()>& registered() {
  static std::function<void()> show;
  return show;
}

}  // namespace

void setLookupWindow(std::function<void()> show) { registered() = std::move(show); }

void showLookupWindow() {
  if (registered()) registered()();
}

}  // namespace qv::ledger
