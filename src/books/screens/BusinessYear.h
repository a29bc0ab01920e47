#pragma once

#include <QString>
#include <memory>

#include "platform/forms/Form.h"

class QLabel;
class QPushButton;

namespace qv::db {
class Database;
class Recordset;
}  // namespace qv::db
namespace qv::forms {
class TextBox;
}

namespace qv::books {

// The business year of the current company: the user types the first day as six digits, the
// screen shows the last day (twelve months later, less one day), and "E&xit and Save" stores
// both in BusinessYear of the company's CompanyDefault2.MDB. Opened from the main menu, which
// it shows again when it leaves.
class BusinessYear : public qv::forms::Form {
  Q_OBJECT

 public:
  BusinessYear();
  ~BusinessYear() override;

  static QString captionFor(const QString& company);
  static QString explanationText();
  static QString noCompanyMessage();
  static QString invalidDateMessage();
  static QString noValidStartMessage();
  // The last day of a business year that begins on the given day, as "mm, dd, yyyy"; an
  // empty text when the text is not a date.
  static QString lastDayOf(const QString& firstDay);

  qv::forms::TextBox* firstDayBox;  // the first day, six digits
  QLabel* lastDayLabel;             // last day
  QLabel* firstDayCaption;          // "First Day of Business Year"
  QLabel* lastDayCaption;           // "Last Day of Business Year"
  QLabel* explanationLabel;         // the explanation
  QLabel* firstDayLabel;            // first day
  QLabel* promptLabel;              // the prompt beside firstDayBox
  QLabel* invalidDateLabel;         // "Not a Valid Date"
  QPushButton* saveAndExitButton;   // "E&xit and Save"

  void Text1_Change();
  void Command1_Click();

 protected:
  void load() override;
  void onUnload() override;
  void exitByWindowBox() override;

 private:
  void blankDays();
  void returnToMenu();

  std::shared_ptr<qv::db::Database> settings_;
  std::unique_ptr<qv::db::Recordset> year_;  // Data1 on the table BusinessYear
};

}  // namespace qv::books
