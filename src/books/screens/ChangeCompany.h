#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "platform/forms/Form.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace qv::forms {
class ListBox;
}

namespace qv::db {
class Database;
class Recordset;
}  // namespace qv::db

namespace qv::books {

// Fills a list box with the company folders: every folder of the program folder that is not
// hidden, letter case ignored in the order. Leaves CompanyWork holding the program folder path
// and "/". The screens that let the user pick a company fill their lists with it.
void CompanyFolderList(QListWidget* list);

// The change-company screen: one click on a company, or Enter or space on the company marked by
// the keys, records it as the current company and returns to the menu, which loads anew for it.
class ChangeCompany : public qv::forms::Form {
  Q_OBJECT

 public:
  ChangeCompany();
  ~ChangeCompany() override;

  static QString captionFor(const QString& company);

  // How the screen returns while PayrollMode is set: the payroll menu installs its own
  // return here. Without one the screen returns to the main menu.
  static void setPayrollMenuReturn(std::function<void()> showPayrollMenu);

  qv::forms::ListBox* companyList;
  QPushButton* exitButton;
  QLabel* instructionLabel;  // instruction
  QLabel* exitingLabel;      // "Exiting"

  void List1_Click();
  void cExit_Click();

 protected:
  void load() override;
  void onUnload() override;
  void exitByWindowBox() override;

 private:
  std::shared_ptr<qv::db::Database> lastDb_;
  std::unique_ptr<qv::db::Recordset> currentCompanyRecords;
  bool leaving_ = false;
};

}  // namespace qv::books
