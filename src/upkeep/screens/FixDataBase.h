#pragma once

#include <QString>

#include "platform/forms/Form.h"

class QLabel;
class QPushButton;

namespace qv::forms {
class ListBox;
}

namespace qv::upkeep {

// The database update screen: lists the company folders with their state, runs the update
// over all of them and returns to the main menu, which then checks the data version again.
class FixDataBase : public qv::forms::Form {
  Q_OBJECT

 public:
  FixDataBase();

  static QString advice();

 protected:
  void load() override;
  void exitByWindowBox() override;

 private:
  void runUpdate();
  void leave();
  void showStatus(const QString& first, const QString& second);

  QLabel* heading_;
  qv::forms::ListBox* folderList_;
  qv::forms::ListBox* statusList_;
  QPushButton* updateButton_;
  QPushButton* exitButton_;
  QLabel* adviceLabel_;
  QLabel* statusLabel_;
  QLabel* waitLabel_;
};

// Gives the main menu its database screens: update, verification and the debit and credit check.
void registerUpkeepScreens();

}  // namespace qv::upkeep
