#pragma once

#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/basic/Date.h"
#include "platform/forms/Form.h"
#include "platform/report/ReportControl.h"
#include "reports/ReportHeadingFormulas.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace qv::db {
class Database;
}
namespace qv::forms {
class ComboBox;
class TextBox;
}  // namespace qv::forms

namespace qv::reports {

// A typed report date: six digits are month, day and year; any other text is read as a date.
std::optional<qv::basic::Date> readTypedReportDate(const QString& typed);

// The report screen: the company's report period, the statements and the transaction reports.
// Opened by the main menu in the mode ReportMode names (0 financial statements, 1 transaction
// reports); it hands over to the trial balance and comes back when that screen is done.

class ReportForm : public qv::forms::Form {
  Q_OBJECT

 public:
  ReportForm();
  ~ReportForm() override;

  static QString noCompanyMessage();
  static constexpr const char* InvalidDateMessage = "You entered an invalid date.";

  QPushButton* exitButton;           // E&xit
  QPushButton* changeDatesButton;    // C&hange Dates
  QPushButton* saveDatesButton;      // &Save Date Change
  qv::forms::TextBox* beginDateBox;  // Beginning Date
  qv::forms::TextBox* endDateBox;    // Ending Date
  QLabel* beginDateLabel;
  QLabel* endDateLabel;
  QLabel* taxYearLabel;                           // Tax Reports on Forms for Tax Year
  qv::forms::ComboBox* taxYearCombo;              // tax year
  QLabel* creatingLabel;                          // Creating Report
  QLabel* changingDatesLabel;                     // Changing Dates
  std::vector<QGroupBox*> reportFrames;           // 0 to 7
  std::array<QRadioButton*, 21> reportOptions{};  // reportOptions(1) to reportOptions(20)
  // Transaction listing panel and transactions-by-account panel: made when the screen opens
  // for the transaction reports (or one of their options is taken), none before.
  QGroupBox* listingFrame = nullptr;
  qv::forms::ComboBox *listingEntityCombo = nullptr, *listingAccountCombo = nullptr,
                      *listingEnterpriseCombo = nullptr, *listingGroupCombo = nullptr,
                      *vendorCombo = nullptr, *referenceCombo = nullptr, *commentCombo = nullptr;
  qv::forms::TextBox *vendorBox = nullptr, *referenceBox = nullptr, *commentBox = nullptr;
  std::vector<QCheckBox*> typeChecks;  // 0 to 14
  QPushButton *journalButton = nullptr, *listingReportButton = nullptr,
              *listingCancelButton = nullptr;
  QGroupBox* byAccountFrame = nullptr;
  std::vector<qv::forms::ComboBox*> filterCombos;  // 0 to 7
  std::vector<QLabel*> filterCaptions;             // 0 to 7
  QPushButton *byAccountCreateButton = nullptr, *byAccountCancelButton = nullptr;
  // Income-by-enterprise panel (reportFrames(7)).
  std::vector<QLabel*> incomeLabels;
  qv::forms::ComboBox *incomeEntityCombo, *incomeEnterpriseCombo;
  QPushButton *incomeCancelButton, *incomeCreateButton;

  qv::report::ReportControl reportControl;

  // What the screen keeps while it is loaded.
  const QString& companyName() const { return company_; }
  const QString& booksPath() const { return booksPath_; }
  const HeadingFormulas& headings() const { return headings_; }

  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void DateBox_LostFocus(qv::forms::TextBox* box);
  void Option_Click(int index);
  // The trial balance option, set while the trial balance screen is open, is cleared when it
  // closes.
  void TrialBalanceClosed();
  void Check1_Click(int index);
  void Combo5_Click();
  void Combo6_Click();
  void Combo2_Click(int index);
  void Combo3_Click();
  void cTrPrint(bool journal);
  void cTrCancel_Click();
  void cCreate_Click();
  void cCancel_Click();
  void Command4_Click();
  void Command5_Click();

 protected:
  void load() override;
  void onUnload() override;
  // The company's business year from its settings file; nothing when it cannot be read.
  std::optional<std::pair<qv::basic::Date, qv::basic::Date>> businessYear() const;
  void exitByWindowBox() override;

 private:
  void buildControls();
  void buildTransactionPanels();
  void blankListingLimits();
  void setUpReportPeriod(const QString& taxYear);
  void ensureDates();
  std::pair<qv::basic::Date, qv::basic::Date> takeDates();
  void setOption(int index, bool on);
  void statementReport(int index);
  void faceSheet();
  void beginningBalances();
  // Template, data source, formulas 0 to 2 and the selection; false when the print failed (the
  // user was told).
  bool runReport(const QString& templateName, const QString& source, const QString& title,
                 const QString& range, const QString& selection = {});
  void setFramesEnabled(bool on);
  void fillBlankRow(qv::forms::ComboBox* box, const QStringList& values);
  void showFailure(const std::exception& e);

  QString company_;
  QString booksPath_;
  QString taxYear_;
  qv::basic::Date begin_, end_;
  HeadingFormulas headings_;
  std::shared_ptr<qv::db::Database> books_;
  std::shared_ptr<qv::db::Database> defaults_;
};

}  // namespace qv::reports
