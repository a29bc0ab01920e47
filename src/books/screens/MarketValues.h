#pragma once

#include <QString>
#include <memory>

#include "books/MarketReports.h"
#include "books/MarketWorkTable.h"
#include "platform/basic/Date.h"
#include "platform/forms/Form.h"
#include "platform/report/ReportControl.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace qv::db {
class Database;
}
namespace qv::forms {
class ComboBox;
class DataControl;
class DbGrid;
class TextBox;
}  // namespace qv::forms

namespace qv::books {

// The company's net worth at market value: the asset lines with their market values, units
// and weights, kept on this screen, and the market-value net-worth statements. Opened from the
// report screen, which it shows again on Exit. Each opening rebuilds the work table.
class MarketValues : public qv::forms::Form {
  Q_OBJECT

 public:
  MarketValues();
  ~MarketValues() override;

  static QString deleteQuestion();
  static QString nothingChosenMessage();
  static constexpr const char* DeleteTitle = "Deleting is PERMANENT!";
  static constexpr const char* NeedsEntityMessage = "You must have an entity before you can update";
  static constexpr const char* NeedsAccountMessage =
      "You must have an account before you can update";
  static constexpr const char* ChooseRowMessage =
      "You must choose an item in the list before you can edit it";
  static constexpr const char* NotAnAssetMessage =
      "Only asset accounts carry market values.  No update made";
  static constexpr const char* GroupExistedMessage = "This group already existed.  No update made";
  static QString unknownAccountMessage(const QString& entity, const QString& account);

  QLabel* gridCaption;  // the grid's caption
  qv::forms::DataControl* valuesData;
  qv::forms::DbGrid* valuesGrid;
  qv::forms::ComboBox* entityCombo;
  qv::forms::ComboBox* accountCombo;
  qv::forms::ComboBox* enterpriseCombo;
  qv::forms::ComboBox* groupCombo;
  qv::forms::TextBox* unitsBox;
  qv::forms::TextBox* weightBox;
  qv::forms::TextBox* marketValueBox;
  QPushButton* addButton;
  QPushButton* editButton;
  QPushButton* cancelButton;
  QPushButton* deleteButton;
  QPushButton* updateButton;
  QPushButton* exitButton;
  QGroupBox* reportsFrame;  // Market Value NetWorth Reports
  QRadioButton* faceSheetOption;
  QRadioButton* generalOption;
  QRadioButton* detailedOption;

  qv::report::ReportControl reportControl;

  bool MarketAddMode() const { return addMode_; }
  bool MarketEditMode() const { return editMode_; }
  const QString& MarketCompanyName() const { return company_; }
  const QString& MarketDatabasePath() const { return booksPath_; }
  const qv::basic::Date& AsOfDate() const { return asOf_; }
  const MarketHeadings& headings() const { return headings_; }

  void cAdd_Click();
  void cEdit_Click();
  void cCancel_Click();
  void cUpdate_Click();
  void cDelete_Click();
  void cExit_Click();
  void ComboEntity_Click();
  void ComboAccount_Click();
  void ComboGroup_Click();
  void DBGrid1_RowColChange();
  void Option_Click(MarketReport report);

 protected:
  void load() override;
  void onUnload() override;
  bool entryInProgress() const override { return addMode_ || editMode_; }
  void exitByWindowBox() override { cExit_Click(); }
  void resizeEvent(QResizeEvent* event) override;

 private:
  enum class Mode { Browsing, Adding, Editing };
  void buildControls();
  void setMode(Mode mode);
  void refreshGrid();
  void alignFigures();
  void fillList(qv::forms::ComboBox* box, const QStringList& entries);
  void showFailure(const std::exception& e);

  bool addMode_ = false;
  bool editMode_ = false;
  QString company_;
  QString booksPath_;
  qv::basic::Date asOf_;
  MarketHeadings headings_;
  std::shared_ptr<qv::db::Database> books_;
};

}  // namespace qv::books
