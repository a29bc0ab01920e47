#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QShortcut>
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
  // Keys a window gives besides its captions' (Alt+X for an Exit captioned "&Exit").
  for (const QShortcut* shortcut : window.findChildren<QShortcut*>()) {
    const auto* owner = qobject_cast<const QWidget*>(shortcut->parent());
    if (!shortcut->isEnabled() || !owner || !owner->isVisibleTo(&window)) continue;
    const auto* button = qobject_cast<const QAbstractButton*>(owner);
    byKey[shortcut->key().toString()] << QStringLiteral("(key of ") +
                                             (button ? button->text() : owner->objectName()) +
                                             QLatin1Char(')');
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

// The Exit buttons in sight of a window that Alt+X does not press, by their names: Alt+X is
// Exit on every screen, by the caption's access key or a key of its own.
inline QStringList exitsWithoutAltX(const QWidget& window) {
  const QKeySequence altX(Qt::ALT | Qt::Key_X);
  QStringList missing;
  for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    QString plain = button->text();
    plain.remove(QLatin1Char('&'));
    if (!button->isVisibleTo(&window) || plain != QLatin1String("Exit")) continue;
    bool pressed = QKeySequence::mnemonic(button->text()) == altX;
    for (const QShortcut* s : button->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly))
      pressed = pressed || (s->isEnabled() && s->key() == altX);
    if (!pressed) missing << button->objectName() + QStringLiteral(" \"") + button->text() + '"';
  }
  return missing;
}

}  // namespace qv::test
