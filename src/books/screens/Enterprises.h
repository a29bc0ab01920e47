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
class TextBox;
}  // namespace qv::forms

namespace qv::books {

// Enterprises of the entities of any company: add, delete, and switch each between shown
// (offered in the entry screens' enterprise lists) and hidden. Every change is saved at once.
class Enterprises : public qv::forms::Form {
  Q_OBJECT

 public:
  Enterprises();
  ~Enterprises() override;

  static QString instructionsText();

  qv::forms::ListBox* companyList;  // companies
  qv::forms::ListBox* entityList;   // entities of the chosen company
  QListWidget* enterpriseLines;     // enterprises of the chosen entity, "Show"/"Hide" lines
  qv::forms::TextBox* enterpriseNameBox;
  QLabel* instructionLabel;  // instructions
  QPushButton* addButton;
  QPushButton* deleteButton;
  QPushButton* exitButton;

  const QString& company() const { return choice_.company; }
  const QString& entity() const { return choice_.entity; }

  void List1_Click();
  void List2_Click();
  void List3_Click();
  void cAdd_Click();
  void cDelete_Click();
  void cExit_Click();

 protected:
  void load() override;
  void onUnload() override;
  void exitByWindowBox() override;

 private:
  bool checksPass(const QString& emptyNameMessage);
  void rebuildEnterpriseList();

  ShowHideChoice choice_;
};

}  // namespace qv::books
