#pragma once

#include <functional>
#include <string>

#include "platform/db/HoldWait.h"
#include "platform/forms/HoldWaitWindow.h"
#include "platform/forms/MsgForm.h"
#include "support/OtherHold.h"

namespace qv::test {

// Another program holding a file so that no connection may even read it, until the program's
// wait window for the file is up; then it lets go, as a user who waited with the window shown
// sees it. `whileShown` runs at that moment (what the screen shows then). The program's own
// wait windows come back when it goes.
class HeldUntilTheWaitShows {
 public:
  explicit HeldUntilTheWaitShows(const std::string& file, std::function<void()> whileShown = {})
      : whileShown_(std::move(whileShown)),
        hold_(file, OtherHold::Kind::Exclusive, 60000, "python3") {
    qv::db::setHoldWaitObserver([this](const qv::db::HoldWait& wait) {
      qv::forms::showHoldWait(wait);
      qv::forms::MsgForm* window = qv::forms::holdWaitWindow();
      if (wait.phase != qv::db::HoldWait::Phase::GoesOn || !window || !window->isVisible())
        return;
      shown_ = true;
      if (whileShown_) whileShown_();
      hold_.letGo();
    });
  }
  ~HeldUntilTheWaitShows() { qv::forms::showHoldWaits(); }
  HeldUntilTheWaitShows(const HeldUntilTheWaitShows&) = delete;
  HeldUntilTheWaitShows& operator=(const HeldUntilTheWaitShows&) = delete;

  bool held() const { return hold_.held(); }
  // Whether the wait window was up while the file was held.
  bool waitShown() const { return shown_; }

 private:
  std::function<void()> whileShown_;
  bool shown_ = false;
  OtherHold hold_;
};

}  // namespace qv::test
