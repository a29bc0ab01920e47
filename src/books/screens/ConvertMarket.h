#pragma once

#include <QString>

#include "platform/forms/Form.h"

class QLabel;
class QPushButton;

namespace qv::books {

// Converts the current company, once, to keeping its assets at market value. Opened from the
// main menu, which it shows again when it is left; the sample company cannot be converted.
class ConvertMarket : public qv::forms::Form {
  Q_OBJECT

 public:
  ConvertMarket();
  ~ConvertMarket() override;

  static QString explanationText();
  static QString sampleCompanyMessage();
  static QString backupQuestion();
  static QString convertQuestion();
  static constexpr const char* QuestionTitle = "Are you Sure?";

  QLabel* companyLabel;        // The Current Company Is
  QLabel* explanationLabel;    // what the conversion does
  QPushButton* convertButton;  // &Convert
  QPushButton* exitButton;     // E&xit

  const QString& companyName() const { return company_; }
  const QString& booksPath() const { return booksPath_; }

  void Command1_Click();
  void Command2_Click();

 protected:
  void load() override;
  void exitByWindowBox() override { Command2_Click(); }

 private:
  QString company_;
  QString booksPath_;
};

}  // namespace qv::books
