#pragma once

// What a screen shows as a new record starts: every box, list choice, mark, grid cell and label
// of the window, by the control's name (a second control of one name gets "#2"), and the window
// title. Two new records compared show what one carried over from the record before it.

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <map>

#include "platform/forms/FlexGrid.h"

namespace qv::test {

using BoxTexts = std::map<QString, QString>;

inline BoxTexts newRecordBoxes(const QWidget& window) {
  BoxTexts texts;
  texts[QStringLiteral("(title)")] = window.windowTitle();
  auto put = [&](const QWidget* w, const QString& text) {
    QString name = w->objectName();
    if (name.isEmpty()) return;
    for (int n = 2; texts.count(name); ++n) name = w->objectName() + QStringLiteral("#%1").arg(n);
    texts[name] = text;
  };
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
      put(w, combo->currentText());
    } else if (const auto* line = qobject_cast<const QLineEdit*>(w)) {
      if (qobject_cast<const QComboBox*>(line->parentWidget())) continue;
      put(w, line->text());
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
      if (button->isCheckable()) put(w, button->isChecked() ? "checked" : "unchecked");
    } else if (const auto* label = qobject_cast<const QLabel*>(w)) {
      put(w, label->text());
    } else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w)) {
      put(w, plain->toPlainText());
    } else if (const auto* list = qobject_cast<const QListWidget*>(w)) {
      put(w, list->currentItem() && list->currentItem()->isSelected() ? list->currentItem()->text()
                                                                      : QString());
    } else if (const auto* grid = qobject_cast<const qv::forms::FlexGrid*>(w)) {
      QStringList cells;
      for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
        for (int c = 0; c < grid->Cols(); ++c) cells << grid->TextMatrix(r, c);
      put(w, cells.join(QLatin1Char('|')));
    }
  }
  return texts;
}

// The controls whose texts differ between the two new records, but for those named (the ones
// that carry over by design), as "name: first -> second" lines.
inline QStringList carriedOver(const BoxTexts& first, const BoxTexts& second,
                               const QStringList& carryOvers = {}) {
  QStringList lines;
  for (const auto& [name, text] : second) {
    QString base = name.section(QLatin1Char('#'), 0, 0);
    if (carryOvers.contains(name) || carryOvers.contains(base)) continue;
    const auto was = first.find(name);
    const QString before = was == first.end() ? QStringLiteral("(none)") : was->second;
    if (before != text)
      lines << name + QStringLiteral(": \"") + before + QStringLiteral("\" -> \"") + text +
                   QStringLiteral("\"");
  }
  return lines;
}

}  // namespace qv::test
