#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/forms/Form.h"

class QLabel;
class QPushButton;

namespace qv::shell {

// The help window: a few pages on setting up a new set of books, one topic per button, and a
// button that opens the user's guide of the program folder in the desktop's viewer. Opened by
// the main menu, which hides itself; Exit shows the menu again and unloads the window.
class HelpForm : public qv::forms::Form {
  Q_OBJECT

 public:
  HelpForm();

  // The user's guide in the program folder.
  static constexpr const char* GuideFileName = "UserGuide.html";

  // The header and the seven topic texts (title, two carriage returns, body), as the window
  // builds them when it loads.
  static QString headerText();
  static QStringList topicTexts();
  // Carriage returns end the lines of these texts; labels break lines on "\n".
  static QString shownText(const QString& text);

  QLabel* headerLabel;                     // header: the account-number system
  QLabel* topicLabel;                      // the chosen topic
  QLabel* exitingLabel;                    // "Exiting", while the menu comes back
  std::vector<QPushButton*> topicButtons;  // the seven topics
  QPushButton* guideButton;                // the user's guide
  QPushButton* exitButton;

  // What Exit brings back: the screen that opened the help (the menu) sets it.
  void setReturn(std::function<void()> back) { back_ = std::move(back); }

  void Command1_Click(int index);
  void Command2_Click();
  void cExit_Click();

 protected:
  void load() override;
  void exitByWindowBox() override;

 private:
  std::function<void()> back_;
  QStringList topics_;
};

}  // namespace qv::shell
