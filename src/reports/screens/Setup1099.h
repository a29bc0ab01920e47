#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "platform/forms/Form.h"
#include "reports/Vendor1099Setup.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace qv::db {
class Database;
}
namespace qv::forms {
class ComboBox;
class ListBox;
class TextBox;
}  // namespace qv::forms

namespace qv::reports {

// "Setup for 1099 Reports": which vendor names are reported on a 1099, which of their accounts
// count, their payment types, the minimum and the year; "&Report" gathers the year's totals and
// opens the printing screen.
class Setup1099 : public qv::forms::Form {
  Q_OBJECT

 public:
  Setup1099();
  ~Setup1099() override;

  // The main menu's command: the vendor file is normalised and checked first; when rows of one
  // vendor name disagree in address or federal ID, the user is told and the synchronisation
  // screen opens instead of this one. True when a screen was shown.
  static bool openFromMenu();
  static QString addressConflictMessage();

  std::vector<QLabel*> nameListLabels;  // headings of offNamesList to chosenNamesList
  qv::forms::ListBox* offNamesList;     // names off the 1099
  qv::forms::ListBox* onNamesList;      // names on the 1099
  qv::forms::ListBox* chosenNamesList;  // names on the 1099: choose accounts and payment type
  std::vector<QLabel*> sideLabels;      // "Minimum ...", "Year for 1099", the chosen name
  QGroupBox* paymentTypeFrame;          // "Payment Type"
  std::vector<QRadioButton*> paymentTypeOptions;
  qv::forms::TextBox* minimumBox;  // the minimum
  qv::forms::ComboBox* yearCombo;
  std::vector<QLabel*> accountListLabels;  // headings of offAccountsList and onAccountsList
  qv::forms::ListBox* offAccountsList;     // account lines not on the 1099
  qv::forms::ListBox* onAccountsList;      // account lines on the 1099
  QLabel* calculatingLabel;                // "Calculating Totals"
  QLabel* accountsHint;                    // shown while the vendor has no accounts to choose from
  static QString noAccountsHint();
  QPushButton* reportButton;
  QPushButton* exitButton;

  void List1_Click();
  void List2_Click();
  void List3_Click();
  void List4_Click();
  void List5_Click();
  void Option1_Click(int index);
  void Text1_LostFocus();
  void cReport_Click();
  void cExit_Click();
  void OpenReport1099();

 protected:
  void load() override;
  void onUnload() override;
  void exitByWindowBox() override;

 private:
  void FillVendorLists();
  void ShowPaymentType();
  void FillAccountLists();
  void hideAccountLists();
  void accountClick(qv::forms::ListBox* list, bool use1099);
  // Runs a change of the vendor file; a failure is told and false comes back.
  bool guarded(const std::function<void()>& step);
  // Ticks the payment type the file holds for the chosen name (none: -1).
  void showStoredType();

  std::shared_ptr<qv::db::Database> books_;
  std::unique_ptr<Vendor1099Setup> rules_;
  QString chosen_;  // the name chosen in chosenNamesList
  std::vector<Vendor1099Setup::AccountLine> accounts_;
  bool showingType_ = false;
  int storedType_ = -1;  // the payment type the file holds for chosen_, as last read or saved
};

}  // namespace qv::reports
