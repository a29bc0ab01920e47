#pragma once

#include <QString>
#include <memory>

#include "books/screens/SetupControls.h"
#include "platform/forms/Form.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace qv::db {
class Database;
}

namespace qv::forms {
class ListBox;
}

namespace qv::books {

// Shows and hides the accounts of any company in the entry screens' account lists without
// deleting them: a click switches an account, and the switch is saved at once.
class AccountVisibility : public qv::forms::Form {
  Q_OBJECT

 public:
  AccountVisibility();
  ~AccountVisibility() override;

  static QString instructionsText();

  qv::forms::ListBox* companyList;  // companies
  qv::forms::ListBox* entityList;   // entities in table order
  QListWidget* accountLines;        // accounts of the chosen entity, "Show"/"Hide" lines
  QLabel* instructionLabel;         // instructions
  QLabel* exitingLabel;             // "Exiting"
  QPushButton* exitButton;

  const QString& company() const { return choice_.company; }
  const QString& entity() const { return choice_.entity; }

  void List1_Click();
  void List2_Click();
  void List3_Click();
  void cExit_Click();

 protected:
  void load() override;
  void onUnload() override;
  void exitByWindowBox() override;

 private:
  void rebuildAccountList();

  ShowHideChoice choice_;
};

}  // namespace qv::books
