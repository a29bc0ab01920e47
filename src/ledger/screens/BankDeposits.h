#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "ledger/BankDeposit.h"
#include "platform/forms/Form.h"

class QPushButton;

namespace qv::db {
class Database;
}
namespace qv::forms {
class ComboBox;
class DataControl;
class DbGrid;
class ListBox;
class TextBox;
}  // namespace qv::forms
namespace qv::report {
class ReportControl;
}

namespace qv::ledger {

// "Bank Deposits": received funds waiting in "Undistributed Cash", and currency, taken to a bank
// account in one deposit; the deposits made, their delete and their slip.
class BankDeposits : public qv::forms::Form {
  Q_OBJECT

 public:
  BankDeposits();
  ~BankDeposits() override;

  qv::forms::TextBox *dateBox, *referenceBox, *cashDepositedBox, *subtotalBox, *cashReceivedBox,
      *totalDepositBox;
  qv::forms::ComboBox* accountCombo;
  qv::forms::ListBox* itemList;
  qv::forms::DataControl* depositsData;
  qv::forms::DbGrid* depositsGrid;
  QPushButton *addButton, *updateButton, *deleteButton, *cancelButton, *printButton, *exitButton;
  qv::report::ReportControl& report() { return *report_; }

  void cAdd_Click();
  void cUpdate_Click();
  void cDelete_Click();
  void cCancel_Click();
  void cPrint_Click();
  void cExit_Click();

  void UndepositedItemList();
  void BankAccountList();
  void DepositTotals();

  // The item table: one entry per line of itemList.
  std::vector<DepositItem> Items;
  int LastItemIndex = -1;
  bool ListReady = false;
  std::optional<qv::basic::Date> BusinessYearBegin, BusinessYearEnd;
  QString CompanyBooksPath;

 protected:
  void load() override;
  void onUnload() override;
  void clearFigures();
  void exitByWindowBox() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  enum class AmountFocus { None, CashDeposited, CashReceived };
  void buildControls();
  void setAddState(bool adding);
  void referenceLeft();
  void dateLeft();
  long browsedDeposit() const;

  std::shared_ptr<qv::db::Database> books_;
  std::unique_ptr<qv::report::ReportControl> report_;
  AmountFocus focus_ = AmountFocus::None;
};

}  // namespace qv::ledger
