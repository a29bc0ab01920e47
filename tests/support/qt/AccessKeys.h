#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

namespace qv::test {

// The access keys that two or more controls of a window share, one line each ("Alt+P: &Process
// Group Timesheets | &Payroll Search"): such a key opens none of them. The controls that take an
// access key are the buttons (check boxes and option buttons among them), the frames, the tabs
// and the labels that lead to a box; those hidden in the window are left out.
inline QStringList sharedAccessKeys(const QWidget& window) {
  QMap<QString, QStringList> byKey;
  const auto add = [&](const QString& caption) {
    const QKeySequence key = QKeySequence::mnemonic(caption);
    if (!key.isEmpty()) byKey[key.toString()] << caption;
  };
  for (const QWidget* control : window.findChildren<QWidget*>()) {
    if (!control->isVisibleTo(&window)) continue;
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
      add(button->text());
    } else if (const auto* frame = qobject_cast<const QGroupBox*>(control)) {
      add(frame->title());
    } else if (const auto* label = qobject_cast<const QLabel*>(control)) {
      if (label->buddy() && label->textFormat() != Qt::RichText) add(label->text());
    } else if (const auto* tabs = qobject_cast<const QTabBar*>(control)) {
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i) && tabs->isTabEnabled(i)) add(tabs->tabText(i));
    }
  }
  QStringList shared;
  for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
    if (it.value().size() > 1) shared << it.key() + QStringLiteral(": ") + it.value().join(" | ");
  return shared;
}

// The buttons in sight of a window that have no access key, by their captions.
inline QStringList buttonsWithoutAccessKey(const QWidget& window) {
  QStringList missing;
  for (const QPushButton* button : window.findChildren<QPushButton*>())
    if (button->isVisibleTo(&window) && !button->text().trimmed().isEmpty() &&
        QKeySequence::mnemonic(button->text()).isEmpty())
      missing << button->objectName() + QStringLiteral(" \"") + button->text() + QLatin1Char('"');
  return missing;
}

}  // namespace qv::test
