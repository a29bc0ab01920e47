#include "platform/basic/DialogOpening.h"

#include <utility>

namespace qv::basic {

namespace {

struct Openings {
  std::function<void(bool)> observer;
  int open = 0;
};

Openings& openings() {
  static Openings o;
  return o;
}

}  // namespace

DialogOpening::DialogOpening() {
  Openings& o = openings();
  if (o.open++ == 0 && o.observer) o.observer(true);
}

DialogOpening::~DialogOpening() {
  Openings& o = openings();
  if (--o.open == 0 && o.observer) {
    try {
      o.observer(false);
    } catch (...) {
      // A window that cannot come back is no reason to lose the answer given.
    }
  }
}

void DialogOpening::setObserver(std::function<void(bool open)> observer) {
  openings().observer = std::move(observer);
}

}  // namespace qv::basic
