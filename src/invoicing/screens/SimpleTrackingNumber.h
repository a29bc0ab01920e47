#pragma once

#include <memory>

#include "invoicing/TrackingCodes.h"
#include "platform/forms/Form.h"

class QPushButton;

namespace qv::forms {
class ListBox;
}

namespace qv::invoicing {

// The tracking codes: add, show or hide, delete; each action is stored at once.
class SimpleTrackingNumber : public qv::forms::Form {
  Q_OBJECT

 public:
  SimpleTrackingNumber();
  ~SimpleTrackingNumber() override;

  static QString caption(const QString& company);

  qv::forms::ListBox* stateList;  // List1: "Show - " / "Hide - " and the code
  qv::forms::ListBox* codeList;   // List2: the bare codes
  QPushButton* addButton;         // cAdd
  QPushButton* exitButton;        // cExit

  void addCode();
  void switchCode(int index);
  void deleteCode(int index);
  void exit();

 protected:
  void load() override;
  void exitByWindowBox() override { exit(); }

 private:
  void refill();
  std::unique_ptr<TrackingCodes> codes_;
};

}  // namespace qv::invoicing
