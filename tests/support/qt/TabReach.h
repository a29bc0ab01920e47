#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>

namespace qv::test {

// The control that takes the focus given to `w`.
inline QWidget* focusTaker(QWidget* w) {
  while (w && w->focusProxy()) w = w->focusProxy();
  return w;
}

// A control the user types into or chooses with: a box that can be typed into, a list, a
// grid, a check box or an option button. A box that only shows (read-only), and the parts of
// a combo or spin box, are none.
inline bool isInputControl(const QWidget* w) {
  const QWidget* parent = w->parentWidget();
  if (const auto* box = qobject_cast<const QLineEdit*>(w))
    return !box->isReadOnly() && !qobject_cast<const QComboBox*>(parent) &&
           !qobject_cast<const QAbstractSpinBox*>(parent);
  if (const auto* text = qobject_cast<const QTextEdit*>(w)) return !text->isReadOnly();
  if (const auto* text = qobject_cast<const QPlainTextEdit*>(w)) return !text->isReadOnly();
  // A list is chosen from; a table that takes no focus is a grid's heading.
  if (qobject_cast<const QListView*>(w)) return true;
  if (const auto* view = qobject_cast<const QAbstractItemView*>(w))
    return view->focusPolicy() != Qt::NoFocus;
  return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w);
}

// The option buttons that one choice is made among, or that are one frame's commands: Tab
// reaches the group, the arrows move in it.
inline QList<QWidget*> choiceOf(QWidget* w) {
  auto* option = qobject_cast<QRadioButton*>(w);
  if (!option) return {w};
  QList<QWidget*> members;
  if (QButtonGroup* group = option->group()) {
    for (QAbstractButton* b : group->buttons()) members << b;
  } else if (option->parentWidget()) {
    // Options that exclude one another, or that each run a command, are one Tab stop.
    for (QRadioButton* b :
         option->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
      if (b->autoExclusive() == option->autoExclusive() && !b->group()) members << b;
  }
  return members.isEmpty() ? QList<QWidget*>{w} : members;
}

// Presses Tab in an active window, from where its focus is, at most `presses` times, and names
// the enabled input controls in sight that the focus never reached. A press that takes the focus
// out of the window ends the round.
inline QStringList inputControlsNotReachedByTab(QWidget& window, int presses = 2000) {
  QList<QWidget*> wanted;
  for (QWidget* w : window.findChildren<QWidget*>())
    if (w->isVisibleTo(&window) && w->isEnabled() && isInputControl(w)) wanted << w;
  QSet<QWidget*> reached;
  const auto note = [&] {
    QWidget* focus = focusTaker(QApplication::focusWidget());
    if (!focus || focus->window() != &window) return false;
    for (QWidget* member : choiceOf(focus)) reached.insert(member);
    return true;
  };
  note();
  for (int i = 0; i < presses && note(); ++i) {
    bool all = true;
    for (QWidget* w : wanted) all = all && reached.contains(w);
    if (all) break;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  QStringList missed;
  for (QWidget* w : wanted)
    if (!reached.contains(w))
      missed << w->objectName() + QStringLiteral(" (") +
                    QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(')');
  return missed;
}

// Walks Tab once round an active window from where its focus is and names what breaks the
// reading order: a frame whose controls the round enters more than once (a frame is read whole),
// and a box that only shows (read-only) yet takes a Tab stop.
inline QStringList tabStopsOutOfOrder(QWidget& window, int presses = 400) {
  QStringList faults;
  QList<QWidget*> stops;
  for (int i = 0; i < presses; ++i) {
    QWidget* focus = focusTaker(QApplication::focusWidget());
    if (!focus || focus->window() != &window || stops.contains(focus)) break;
    stops << focus;
    if (const auto* box = qobject_cast<const QLineEdit*>(focus);
        box && box->isReadOnly() && !qobject_cast<const QComboBox*>(box->parentWidget()))
      faults << focus->objectName() + QStringLiteral(" only shows");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  const auto frameOf = [&](const QWidget* w) {
    const QWidget* frame = nullptr;
    for (const QWidget* p = w->parentWidget(); p && p != &window; p = p->parentWidget())
      if (qobject_cast<const QGroupBox*>(p)) frame = p;  // the outermost frame
    return frame;
  };
  // The round read from a frame's edge, so that a start inside a frame counts it once.
  const int n = static_cast<int>(stops.size());
  int start = 0;
  while (start < n && frameOf(stops[start]) == frameOf(stops[(start + n - 1) % n])) ++start;
  if (start == n) return faults;
  QList<const QWidget*> framesLeft;
  const QWidget* lastFrame = nullptr;
  for (int k = 0; k < n; ++k) {
    const QWidget* focus = stops[(start + k) % n];
    const QWidget* frame = frameOf(focus);
    if (frame == lastFrame) continue;
    if (lastFrame) framesLeft << lastFrame;
    if (frame && framesLeft.contains(frame))
      faults << frame->objectName() + QStringLiteral(" entered again at ") + focus->objectName();
    lastFrame = frame;
  }
  return faults;
}

// The controls of a window that Tab stops at, by where they stand: visible, enabled, taking the
// focus by Tab (a box that only shows takes none; a combo box or a grid takes it for its parts).
inline QList<QWidget*> tabStopsInSight(QWidget& window) {
  QList<QWidget*> stops;
  for (QWidget* w : window.findChildren<QWidget*>())
    if (!w->focusProxy() && w->isVisibleTo(&window) && w->isEnabled() &&
        (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
      stops << w;
  return stops;
}

// The controls in the order they are read on the screen: row by row from the top, each row
// from the left. Controls whose middles stand within `rowRoom` pixels of each other share a row.
inline QList<QWidget*> inReadingOrder(QWidget& window, QList<QWidget*> controls, int rowRoom = 8) {
  const auto middle = [&window](const QWidget* w) {
    return QRect(w->mapTo(&window, QPoint(0, 0)), w->size()).center();
  };
  std::stable_sort(controls.begin(), controls.end(), [&](const QWidget* a, const QWidget* b) {
    return middle(a).y() < middle(b).y();
  });
  QList<QWidget*> ordered;
  for (qsizetype first = 0; first < controls.size();) {
    qsizetype end = first + 1;
    while (end < controls.size() &&
           middle(controls[end]).y() - middle(controls[end - 1]).y() <= rowRoom)
      ++end;
    QList<QWidget*> row = controls.mid(first, end - first);
    std::stable_sort(row.begin(), row.end(), [&](const QWidget* a, const QWidget* b) {
      return middle(a).x() < middle(b).x();
    });
    ordered << row;
    first = end;
  }
  return ordered;
}

// Presses Tab from where the focus is until it comes back there (at most `presses` times) and
// gives the controls it stopped at, in order; the stops inside one control (a grid's cells)
// count once.
inline QList<QWidget*> tabRound(int presses = 200) {
  QList<QWidget*> round;
  QWidget* start = focusTaker(QApplication::focusWidget());
  for (int i = 0; i < presses; ++i) {
    QWidget* focus = focusTaker(QApplication::focusWidget());
    if (!focus || (i > 0 && focus == start)) break;
    if (round.isEmpty() || round.last() != focus) round << focus;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  return round;
}

// The object names of the controls, a blank between two.
inline QString namesOf(const QList<QWidget*>& controls) {
  QStringList names;
  for (const QWidget* w : controls) {
    QString name = w->objectName();
    // A grid's table is named by its grid.
    if (name.isEmpty() && w->parentWidget()) name = w->parentWidget()->objectName();
    names << name;
  }
  return names.join(u' ');
}

}  // namespace qv::test
