#pragma once

#include <QAbstractButton>
#include <QKeySequence>
#include <QMap>
#include <QStringList>
#include <QWidget>

namespace qv::test {

// The access keys that two or more buttons of a window share, one line each ("Alt+P: &Process
// Group Timesheets | &Payroll Search"): such a key opens none of them. Buttons hidden in the
// window are left out.
inline QStringList sharedAccessKeys(const QWidget& window) {
  QMap<QString, QStringList> byKey;
  for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    if (!button->isVisibleTo(&window)) continue;
    const QKeySequence key = QKeySequence::mnemonic(button->text());
    if (!key.isEmpty()) byKey[key.toString()] << button->text();
  }
  QStringList shared;
  for (auto it = byKey.cbegin(); it != byKey.cend(); ++it)
    if (it.value().size() > 1) shared << it.key() + QStringLiteral(": ") + it.value().join(" | ");
  return shared;
}

}  // namespace qv::test
