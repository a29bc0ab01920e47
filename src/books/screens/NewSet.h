#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/forms/Form.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace qv::db {
class Database;
class Recordset;
}  // namespace qv::db

namespace qv::books {

// "New Set of Books": creates a company (its folder with the two template databases), keeps
// its tax-return details in the company register, changes them, and deletes a company. Opened
// by the main menu, which unloads itself; Exit loads the menu again, which reads the current
// company afresh.
class NewSet : public qv::forms::Form {
  Q_OBJECT

 public:
  NewSet();
  ~NewSet() override;

  // The help panel's text: paragraphs apart by two carriage returns.
  static QString helpText();

  // The boxes bound to the register, in tab order (registerFields()); the address box is a
  // QPlainTextEdit, all the others are QLineEdit.
  QWidget* box(const QString& name) const;
  QString boxText(const QString& name) const;
  void setBoxText(const QString& name, const QString& text);

  bool addingCompany() const { return AddingCompany; }
  bool editingCompany() const { return EditingCompany; }
  int addressEnterCount() const { return AddressEnterCount; }

  QLineEdit* companyBox;
  QPlainTextEdit* addressBox;
  QPushButton* addButton;
  QPushButton* editButton;
  QPushButton* deleteButton;
  QPushButton* updateButton;
  QPushButton* cancelButton;
  QPushButton* exitButton;
  QPushButton* helpButton;
  QPushButton* okButton;
  QListWidget* companyList;  // the company folders
  QLabel* statusLabel;       // "Updating" / "Exiting"
  QGroupBox* helpFrame;      // help panel
  QLabel* helpLabel;         // help text

  void cAdd_Click();
  void cEdit_Click();
  void cCancel_Click();
  void cUpdate_Click();
  void cDelete_Click();
  void cExit_Click();
  void cHelp_Click();
  void cOK_Click();
  void List1_Click();

 protected:
  void load() override;
  void onUnload() override;
  bool entryInProgress() const override;
  void exitByWindowBox() override;

 private:
  void SyncCompanyRegister();
  void SetBrowseMode();
  void SetEntryMode();
  void showCurrentRow();
  void tCompany_LostFocus();
  // The company name as it is kept: tidied and cut between whole characters.
  void tidyCompanyBox();
  QStringList registeredNames() const;
  void tAddress_GotFocus();
  bool tAddress_Enter();
  void currentCompanyCheck();
  void showNotice(const QString& caption);
  void hideNotice();
  bool createCompany(const QString& name);
  void saveRow(const QString& name);

  std::vector<QWidget*> boxes_;  // in registerFields() order
  std::shared_ptr<qv::db::Database> registerDb_;
  std::unique_ptr<qv::db::Recordset> registerRecords;  // the register
  std::shared_ptr<qv::db::Database> lastDb_;
  std::unique_ptr<qv::db::Recordset> currentCompanyRecords;  // the current company
  bool AddingCompany = false;
  bool EditingCompany = false;
  int AddressEnterCount = 0;
  bool checkingName_ = false;
};

}  // namespace qv::books
