#include "reports/screens/MarketValuesHook.h"

#include <utility>

namespace qv::reports {

namespace {

std::function<bool()>& registered() {
  static std::function<bool()> show;
  return show;
}

}  // namespace

void setMarketValuesScreen(std::function<bool()> show) { registered() = std::move(show); }

bool hasMarketValuesScreen() { return static_cast<bool>(registered()); }

bool showMarketValuesScreen() { return registered() ? registered()() : false; }

}  // namespace qv::reports
