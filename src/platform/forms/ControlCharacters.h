#pragma once

#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace qv::forms {

// What a box keeps of a text pasted, dropped or typed into it: no control characters. A NUL,
// a line feed or a tab stored in a name ends the name for some readers, breaks a printed line
// or a file written from it, and cannot be seen or typed again on any screen.
//
// The one rule, for every text box, grid cell editor and input box of the program:
// - a line break or tab (a run of them, with any other control characters among them) between
//   two words becomes one blank; at either end of the text, or beside a blank, it goes;
// - in a box of several lines each line break stays a line break, a tab becomes a blank;
// - every other control character (NUL and the rest of U+0000..U+001F, U+007F..U+009F) goes.
// Text set by code is shown as it is; only what the user puts in is cleaned, and the user is
// told once per change (ControlCharactersMessage) that something was taken out.
enum class LineBreaks { Blank, Kept };

// The text by the rule; `cursor`, when given, is moved to the same place in the result.
QString withoutControlCharacters(const QString& text, LineBreaks lineBreaks = LineBreaks::Blank,
                                 int* cursor = nullptr);
bool hasControlCharacters(const QString& text, LineBreaks lineBreaks = LineBreaks::Blank);

// What the user is told when the rule changed what was put into a box.
QString ControlCharactersMessage();

// Puts the rule on a box (once; a second call does nothing). Every text box, grid cell editor
// and input box made by the layer has it (TextBox, prepareControl, makeInputBox, ComboBox):
// a screen never calls these itself.
void keepControlCharactersOut(QLineEdit* box);
void keepControlCharactersOut(QPlainTextEdit* box);

}  // namespace qv::forms
