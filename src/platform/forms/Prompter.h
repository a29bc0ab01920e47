#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/basic/MsgBox.h"

class QInputDialog;
class QMessageBox;

namespace qv::forms {

// Every message box, question and input box of the program goes through the current prompter:
// Qt dialogs in the program, a scripted prompter in tests (it records every text and gives the
// answers the test set).
class Prompter {
 public:
  virtual ~Prompter() = default;

  // An empty title means the program's default title.
  virtual Answer message(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                         const QString& title = {},
                         DefaultButton defaultButton = DefaultButton::First) = 0;
  // The typed text, or an empty text when the user cancels (as the original input box does).
  virtual QString input(const QString& prompt, const QString& title = {},
                        const QString& defaultText = {}) = 0;
  // Waits until `ready` gives true, telling the user what the program waits for, with a way to
  // end the wait (the program's prompter shows a window with an End button and asks `ready`
  // again and again). True when ready, false when the user chose End.
  virtual bool waitFor(const QString& text, const std::function<bool()>& ready);

  static Prompter& current();
  // Installs a prompter (not owned); nullptr restores the program's Qt prompter.
  static void install(Prompter* prompter);

  // The title boxes get when none is given ("Qv Accounting" unless a program sets its own).
  static QString defaultTitle();
  static void setDefaultTitle(const QString& title);
};

// Shorthands for the current prompter; the one way the program asks. While a box is open the
// wait window steps aside (qv::basic::DialogOpening) and comes back when it is answered.
Answer msgBox(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
              const QString& title = {}, DefaultButton defaultButton = DefaultButton::First);
// Tells the user why a typed text is not taken (a box or a cell left with what its rule
// refuses); an empty refusal tells nothing.
void tellRefusal(const QString& refusal);
// The answers of a box's buttons, in the order they are shown.
std::vector<Answer> buttonAnswers(Buttons buttons);
// The answer of the box's default button (the last button when there are fewer).
Answer defaultAnswer(Buttons buttons, DefaultButton defaultButton);
QString inputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {});

// The program's own boxes as the Qt prompter shows them, at least as wide as their title needs
// beside the title bar's buttons, so that no title is cut (the tests look at them unshown).
std::unique_ptr<QMessageBox> makeMessageBox(const QString& text, Buttons buttons, Icon icon,
                                            const QString& title, DefaultButton defaultButton);
std::unique_ptr<QInputDialog> makeInputBox(const QString& prompt, const QString& title,
                                           const QString& defaultText);
// The width a window needs for its whole title: the text and the title bar's icon and buttons.
int widthForTitle(const QString& title);

// Thrown by endProgram() once the end handler has run, so that nothing after it executes.
struct ProgramEnded {
  int exitCode = 0;
};

// Ends the program, the one way every screen and routine does it. The handler that is
// installed runs first (the program's hides every window and calls std::exit, so nothing
// runs after it; a test's records the call); then ProgramEnded is thrown.
[[noreturn]] void endProgram(int exitCode = 0);
using EndHandler = void (*)(int exitCode);
// nullptr restores the program's handler.
void setEndHandler(EndHandler handler);
// The handler now installed (never nullptr).
EndHandler endHandler();

}  // namespace qv::forms
