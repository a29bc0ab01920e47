#pragma once

// The buttons, icons and answers of a message box: plain values with no window behind them, so
// that a rule can say how it asks (through a function the screen supplies) without knowing the
// prompter. The screens' prompter (platform/forms/Prompter.h) takes the same values; they keep
// their qv::forms names so that rules and screens spell them alike.
namespace qv::basic {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Icon { None, Information, Question, Exclamation, Critical };
enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };
// Which of a box's buttons Enter gives: the first unless a question says otherwise (No of a
// Yes/No question is the second).
enum class DefaultButton { First, Second, Third };

}  // namespace qv::basic

namespace qv::forms {
using qv::basic::Answer;
using qv::basic::Buttons;
using qv::basic::DefaultButton;
using qv::basic::Icon;
}  // namespace qv::forms
