#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "platform/forms/Form.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qv::db {
class Database;
}
namespace qv::forms {
class TextBox;
}
namespace qv::report {
class ReportControl;
}

namespace qv::reports {

// "Print 1099 Reports": the payer block, the 1096 figures and the 1099 copies of the year.
class Report1099 : public qv::forms::Form {
  Q_OBJECT

 public:
  Report1099();
  ~Report1099() override;

  static QString fallbackMessage();

  std::vector<QLabel*> payerLabels;             // the payer box labels
  std::vector<qv::forms::TextBox*> payerBoxes;  // Name, Address 1-3, Phone, Federal ID, State ID
  QLineEdit* yearBox;                           // the year, hidden
  std::vector<QLabel*> instructionLabels;       // the instructions, "Creating Report"
  QLabel* totalsLabel;                          // the 1096 figures
  QGroupBox* reportFrame;                       // "Select a Report"
  QRadioButton* copyAOption;                    // Copy A
  QRadioButton* copyBOption;                    // Copy B or Copy C
  QPushButton* finishButton;
  QPushButton* backButton;
  QPushButton* exitButton;
  std::unique_ptr<qv::report::ReportControl> reportControl;

  void cFinish_Click();
  void cBack_Click();
  void cExit_Click();
  // The year of the 1099s, set by the set-up screen that opens this one.
  void setYear(const QString& year);
  void Option1_Click();
  void Option2_Click();

 protected:
  void load() override;
  void onUnload() override;
  void exitByWindowBox() override;

 private:
  void printCopy(QRadioButton* option, const QString& base);
  void moveBox(int from, int step);

  QString booksPath_;
  std::shared_ptr<qv::db::Database> books_;
};

}  // namespace qv::reports
