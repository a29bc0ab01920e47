#pragma once

#include <QString>

#include "platform/forms/Form.h"

class QLabel;
class QPushButton;

namespace qv::forms {
class ListBox;
}

namespace qv::upkeep {

// The verification of the current company's books: the repairs are worked out, listed, and
// kept only when the user agrees; then the screen goes back to the main menu.
class VerifyForm : public qv::forms::Form {
  Q_OBJECT

 public:
  VerifyForm();

 protected:
  void load() override;
  void exitByWindowBox() override;

 private:
  void verify();
  void leave();

  QLabel* companyLabel_;
  QLabel* explanationLabel_;
  QLabel* progressLabel_;
  QLabel* stepLabel_;
  QPushButton* verifyButton_;
  QPushButton* exitButton_;
  QString company_;
};

// The debit and credit check of any company folder.
class CheckDBorCR : public qv::forms::Form {
  Q_OBJECT

 public:
  CheckDBorCR();

 protected:
  void load() override;
  void exitByWindowBox() override;

 private:
  void inspect();
  void leave();

  qv::forms::ListBox* companyList_;
  qv::forms::ListBox* balancedList_;
  qv::forms::ListBox* unbalancedList_;
  qv::forms::ListBox* badAccountList_;
  QLabel* progressLabel_;
  QPushButton* inspectButton_;
  QPushButton* exitButton_;
};

}  // namespace qv::upkeep
