#include "platform/forms/ControlCharacters.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QValidator>
#include <algorithm>
#include <utility>

#include "platform/forms/HandlerGuard.h"
#include "platform/forms/Prompter.h"

namespace qv::forms {

namespace {

const char* const kKept = "qvControlCharactersOut";
const char* const kTellPending = "qvControlCharactersTellPending";

bool isControl(QChar c) {
  const char16_t u = c.unicode();
  return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
}

// A control character that parts words: a line break, a tab, a page break.
bool parts(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x09 && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

bool breaksLine(QChar c) {
  const char16_t u = c.unicode();
  return u == 0x0A || u == 0x0D || u == 0x0B || u == 0x0C || u == 0x85 || u == 0x2028 ||
         u == 0x2029;
}

// Tells the user once that a box's text was cleaned, after the change is done: every handler
// of the change has seen the clean text by then, and a burst of changes is told once.
void tellLater(QWidget* box) {
  if (box->property(kTellPending).toBool()) return;
  box->setProperty(kTellPending, true);
  QPointer<QWidget> guard(box);
  QMetaObject::invokeMethod(
      box,
      [guard] {
        if (!guard) return;
        guard->setProperty(kTellPending, false);
        runGuarded([] { msgBox(ControlCharactersMessage()); });
      },
      Qt::QueuedConnection);
}

// Cleans what the user puts into a line box before the box takes it, so that no change
// handler ever sees a control character; text set by code (the box not modified) is left.
class EntryValidator : public QValidator {
 public:
  explicit EntryValidator(QLineEdit* box) : QValidator(box), box_(box) {}

  State validate(QString& input, int& pos) const override {
    if (box_->isModified() && hasControlCharacters(input)) {
      input = withoutControlCharacters(input, LineBreaks::Blank, &pos);
      cleaned_ = true;
    }
    return Acceptable;
  }

  // Whether the last change was cleaned; asking clears it.
  bool takeCleaned() const { return std::exchange(cleaned_, false); }

 private:
  QLineEdit* box_;
  mutable bool cleaned_ = false;
};

}  // namespace

QString withoutControlCharacters(const QString& text, LineBreaks lineBreaks, int* cursor) {
  QString out;
  out.reserve(text.size());
  const qsizetype n = text.size();
  qsizetype movedCursor = cursor ? -1 : 0;
  for (qsizetype i = 0; i < n;) {
    if (cursor && movedCursor < 0 && i >= *cursor) movedCursor = out.size();
    if (!isControl(text.at(i))) {
      out.append(text.at(i++));
      continue;
    }
    // A run of control characters.
    bool parted = false;
    int lines = 0;
    for (; i < n && isControl(text.at(i)); ++i) {
      if (cursor && movedCursor < 0 && i >= *cursor) movedCursor = out.size();
      const QChar c = text.at(i);
      if (!parts(c)) continue;
      parted = true;
      if (breaksLine(c) && !(c == QLatin1Char('\n') && i > 0 && text.at(i - 1) == u'\r')) ++lines;
    }
    if (lineBreaks == LineBreaks::Kept && lines > 0) {
      out.append(QString(lines, QLatin1Char('\n')));
    } else if (parted && !out.isEmpty() && !out.endsWith(QLatin1Char(' ')) &&
               !out.endsWith(QLatin1Char('\n')) && i < n && text.at(i) != QLatin1Char(' ')) {
      out.append(QLatin1Char(' '));
    }
  }
  if (cursor) *cursor = static_cast<int>(movedCursor < 0 ? out.size() : movedCursor);
  return out;
}

bool hasControlCharacters(const QString& text, LineBreaks lineBreaks) {
  for (QChar c : text)
    if (isControl(c) && !(lineBreaks == LineBreaks::Kept && c == QLatin1Char('\n'))) return true;
  return false;
}

QString ControlCharactersMessage() {
  return QStringLiteral(
      "The text held line breaks, tabs or other control characters, which a box cannot keep; "
      "they were taken out.");
}

void keepControlCharactersOut(QLineEdit* box) {
  if (!box || box->property(kKept).toBool()) return;
  box->setProperty(kKept, true);
  auto* validator = new EntryValidator(box);
  box->setValidator(validator);
  QObject::connect(box, &QLineEdit::textEdited, validator, [box, validator] {
    if (validator->takeCleaned()) tellLater(box);
  });
}

void keepControlCharactersOut(QPlainTextEdit* box) {
  if (!box || box->property(kKept).toBool()) return;
  box->setProperty(kKept, true);
  QObject::connect(box, &QPlainTextEdit::textChanged, box, [box] {
    // Text set by code (setPlainText) leaves nothing to undo; what the user put in does.
    if (box->document()->availableUndoSteps() == 0) return;
    const QString text = box->toPlainText();
    if (!hasControlCharacters(text, LineBreaks::Kept)) return;
    int position = box->textCursor().position();
    const QString cleaned = withoutControlCharacters(text, LineBreaks::Kept, &position);
    box->setPlainText(cleaned);  // a change of its own, seen clean by every handler
    QTextCursor at = box->textCursor();
    at.setPosition(std::min(position, static_cast<int>(cleaned.size())));
    box->setTextCursor(at);
    tellLater(box);
  });
}

}  // namespace qv::forms
