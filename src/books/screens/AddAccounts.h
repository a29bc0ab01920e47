#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "books/EntityChart.h"
#include "platform/forms/Form.h"

class QLabel;
class QPushButton;

namespace qv::db {
class Database;
}
namespace qv::forms {
class ListBox;
class TextBox;
}  // namespace qv::forms

namespace qv::books {

// Entities of any company: adds an entity with the chart of accounts and the adjustment rules
// of a type of business, edits its owner and federal ID (refreshing its chart and rules from
// its templates), deletes it. Works on the company clicked in its own list; the current
// company is neither read nor changed.
class AddAccounts : public qv::forms::Form {
  Q_OBJECT

 public:
  enum class Mode { Browsing, Adding, Editing };

  AddAccounts();
  ~AddAccounts() override;

  // Lines of the instructions, ended by carriage returns.
  static QString instructionsText();

  qv::forms::ListBox* companyList;       // companies
  qv::forms::ListBox* businessTypeList;  // types of business
  qv::forms::ListBox* entityList;        // existing entities
  qv::forms::ListBox* entityNameList;    // the same names, for the duplicate check; never shown
  qv::forms::TextBox* entityNameBox;
  qv::forms::TextBox* ownerOperatorBox;
  qv::forms::TextBox* federalIdBox;
  qv::forms::TextBox* businessTypeBox;
  QPushButton* addButton;
  QPushButton* editButton;
  QPushButton* updateButton;
  QPushButton* deleteButton;
  QPushButton* cancelButton;
  QPushButton* exitButton;
  QLabel* instructionLabel;  // instructions
  QLabel* exitingLabel;      // "Exiting"

  Mode mode() const { return mode_; }
  const QString& company() const { return company_; }

  void List1_Click();
  void List1_LostFocus();
  void List2_Click();
  void List3_Click();
  void tEntityName_LostFocus();
  void cAddEntity_Click();
  void cEditEntity_Click();
  void cUpdateEntity_Click();
  void cDeleteEntity_Click();
  void cCancel_Click();
  void cExit_Click();

 protected:
  void load() override;
  void onUnload() override;
  bool entryInProgress() const override;
  void exitByWindowBox() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CompanyFolderList();
  void ListChartTemplates();
  void LoadCompanyEntities();
  bool chooseCompany(const QString& company);
  void showEntity(const std::optional<EntityFields>& fields);
  void setBrowsing();
  bool reportProblem(ChartProblem problem, const QString& name);

  Mode mode_ = Mode::Browsing;
  QString company_;
  QString defaultsPath_;
  std::shared_ptr<qv::db::Database> books_;
  std::optional<EntityFields> current_;
};

}  // namespace qv::books
