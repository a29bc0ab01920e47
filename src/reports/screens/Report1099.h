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

  std::vector<QLabel*> Label1;             // the payer box labels
  std::vector<qv::forms::TextBox*> Text1;  // Name, Address 1-3, Phone, Federal ID, State ID
  QLineEdit* Text2;                        // the year, hidden
  std::vector<QLabel*> Label3;             // the instructions, "Creating Report"
  QLabel* Label4;                          // the 1096 figures
  QGroupBox* Frame1;                       // "Select a Report"
  QRadioButton* Option1;                   // Copy A
  QRadioButton* Option2;                   // Copy B or Copy C
  QPushButton* cFinish;
  QPushButton* cBack;
  QPushButton* cExit;
  std::unique_ptr<qv::report::ReportControl> CrystalReport1;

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
