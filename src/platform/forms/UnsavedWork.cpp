#include "platform/forms/UnsavedWork.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "platform/forms/FlexGrid.h"
#include "platform/forms/Prompter.h"

namespace qv::forms {

void UnsavedWork::markShown() {
  if (shown_) seen_ = shown_();
}

bool UnsavedWork::typed() const { return seen_ && shown_ && shown_() != *seen_; }

bool UnsavedWork::mayReplace(bool workOpen, const QString& asked) {
  if (!workOpen) return true;
  return msgBox(asked, Buttons::YesNo, Icon::Question, QString(), DefaultButton::Second) ==
         Answer::Yes;
}

QString UnsavedWork::question() {
  return QStringLiteral("What you entered has not been saved.") + QChar(u'\r') +
         QStringLiteral("Do you want to show another record without saving it?");
}

QStringList UnsavedWork::textsOf(std::initializer_list<const QWidget*> boxes) {
  QStringList texts;
  for (const QWidget* box : boxes) {
    if (const auto* combo = qobject_cast<const QComboBox*>(box)) {
      texts << combo->currentText();
    } else if (const auto* line = qobject_cast<const QLineEdit*>(box)) {
      texts << line->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(box)) {
      texts << (button->isChecked() ? QStringLiteral("1") : QStringLiteral("0")) + button->text();
    } else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(box)) {
      texts << plain->toPlainText();
    } else if (const auto* rich = qobject_cast<const QTextEdit*>(box)) {
      texts << rich->toPlainText();
    } else if (const auto* grid = qobject_cast<const FlexGrid*>(box)) {
      texts << QString::number(grid->Rows());
      for (int r = 0; r < grid->Rows(); ++r)
        for (int c = 0; c < grid->Cols(); ++c) texts << grid->TextMatrix(r, c);
    }
  }
  return texts;
}

}  // namespace qv::forms
