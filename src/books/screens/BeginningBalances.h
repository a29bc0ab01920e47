#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "ledger/AssetRegister.h"
#include "platform/basic/Date.h"
#include "platform/forms/Form.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qv::db {
class Database;
}
namespace qv::forms {
class ComboBox;
class TextBox;
}  // namespace qv::forms

namespace qv::books {

struct OpeningEntry;

// The opening balance of one account item: the user picks entity, account, enterprise and
// group, sees what is stored for that key, types the values and presses Update. The values are
// stored as typed, never added to what was stored before.
class BeginningBalances : public qv::forms::Form {
  Q_OBJECT

 public:
  BeginningBalances();
  ~BeginningBalances() override;

  static QString helpText();

  qv::forms::ComboBox* entityCombo;
  qv::forms::ComboBox* accountCombo;
  qv::forms::ComboBox* enterpriseCombo;
  qv::forms::ComboBox* groupCombo;               // the group
  std::vector<qv::forms::TextBox*> figureBoxes;  // units, weight, purchase price or balance
  std::vector<qv::forms::TextBox*> detailBoxes;  // model, serial, model year, date, market, unit
  qv::forms::TextBox* depreciationBox;           // accumulated depreciation
  QPlainTextEdit* notesBox;                      // notes
  std::vector<QLabel*> fieldLabels;
  QLabel* depreciationLabel;
  QLabel* helpLabel;     // the help text
  QLabel* exitingLabel;  // "Exiting"
  QGroupBox* helpFrame;
  QPushButton* okButton;
  QPushButton* updateButton;
  QPushButton* deleteButton;
  QPushButton* helpButton;
  QPushButton* exitButton;

  bool AssetMode = false;
  bool UpdateStopped = false;
  long BegLastTransaction = 0;
  long BegTransaction = 0;
  qv::basic::Date DefaultPurchaseDate{1980, 1, 1};

  void ComboEntity_Click();
  void ComboAccount_Click();
  void ComboEnterprise_Change();
  void ComboDescription_Change();
  void cUpdate_Click();
  void cDelete_Click();
  void cHelp_Click();
  void cOK_Click();
  void cExit_Click();

  void LoadOpeningDetails();

 protected:
  void load() override;
  void onUnload() override;
  bool entryInProgress() const override { return typed_; }
  // The window box has asked already.
  void exitByWindowBox() override { leaveScreen(); }

 private:
  void LoadEntityList();
  void LoadAccountList();
  void LoadGroupList();
  void ShowPlainFields();
  void ShowAssetFields();
  void ClearEntryFields();
  // After a save or a delete: the next item of the account chosen, from its blank enterprise
  // and group.
  void startNextItem();
  // What the books hold for the key the boxes now name, shown unless typed work would go.
  void showChosenKey();
  void resetKeyNames();
  qv::ledger::AssetKey key() const;
  bool readEntry(OpeningEntry& entry);
  void leaveNameBox(qv::forms::ComboBox* box);
  void leavePurchaseDate();
  void leaveModelYear();
  void leaveText1(int index);
  // A units, weight (0, 1) or price (2) box left.
  void leaveValueBox();
  void leaveDepreciation();
  void leaveScreen();

  std::shared_ptr<qv::db::Database> books_;
  bool typed_ = false;              // values typed since they were loaded or saved
  bool marketFollowsPrice_ = true;  // the market value box takes the price when it changes
  bool cleared_ = false;            // the boxes were cleared after a save and show no stored values
  int loading_ = 0;                 // boxes filled by the screen itself
};

}  // namespace qv::books
