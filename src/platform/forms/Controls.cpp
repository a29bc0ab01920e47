#include "platform/forms/Controls.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyleHints>
#include <memory>

#include "platform/forms/ControlCharacters.h"

namespace qv::forms {

namespace {

// Alt+X is Exit on every screen. A caption that marks another letter ("&Exit") keeps it, and
// Alt+X presses the button as well, while it is in sight and enabled.
void giveExitItsKey(QAbstractButton* button) {
  const QKeySequence altX(Qt::ALT | Qt::Key_X);
  QString plain = button->text();
  plain.remove(QLatin1Char('&'));
  auto* shortcut =
      button->findChild<QShortcut*>(QStringLiteral("exitKey"), Qt::FindDirectChildrenOnly);
  const bool wanted =
      plain == QLatin1String("Exit") && QKeySequence::mnemonic(button->text()) != altX;
  if (!wanted) {
    delete shortcut;
    return;
  }
  if (shortcut) return;
  shortcut = new QShortcut(altX, button);
  shortcut->setObjectName(QStringLiteral("exitKey"));
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, button, [button] {
    if (button->isVisible() && button->isEnabled()) button->animateClick();
  });
}

}  // namespace

void setCaption(QWidget* control, const QString& caption) {
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(caption);
    giveExitItsKey(button);
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(caption);
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setText(caption);
  } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
    frame->setTitle(caption);
  } else {
    control->setWindowTitle(caption);
  }
}

QString plainCaption(const QString& text) {
  QString shown = text;
  shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return shown;
}

namespace {

// The window system repeats a key held down (or released late on a busy machine); a held Enter
// is one press, as a held space already is, so a command never runs once per repeat.
bool isRepeatedEnter(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  return key->isAutoRepeat() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
}

// The options that `option` is chosen among: its exclusive button group, or the options of its
// frame that exclude one another.
QList<QAbstractButton*> optionsBeside(QAbstractButton* option) {
  if (const QButtonGroup* group = option->group())
    return group->exclusive() ? group->buttons() : QList<QAbstractButton*>{option};
  if (!option->autoExclusive() || !option->parentWidget()) return {option};
  QList<QAbstractButton*> options;
  for (QAbstractButton* b :
       option->parentWidget()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
    if (b->autoExclusive() && !b->group()) options << b;
  return options;
}

// Tab and Shift+Tab into a group of options land on the option chosen, as in a radio group
// anywhere, so that an arrow from there moves the choice on from what is chosen. Qt keeps the
// group's one Tab stop on the option that had the focus last, which a choice made by code (a
// page shown by a command) leaves behind on another option.
void tabIntoChosenOption(QAbstractButton* option) {
  watchEvents(option, [option](QEvent* event) {
    if (event->type() != QEvent::FocusIn || option->isChecked()) return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) return false;
    for (QAbstractButton* chosen : optionsBeside(option)) {
      if (chosen == option || !chosen->isChecked() || !chosen->isEnabled() || !chosen->isVisible())
        continue;
      chosen->setFocus(reason);
      return true;
    }
    return false;
  });
}

// Option buttons that each run a command (none stays chosen) are still one group: Tab and
// Shift+Tab pass the options of a frame whole, as a radio group's one Tab stop; the arrows move
// among them.
void passCommandOptionsWhole(QRadioButton* option) {
  watchEvents(option, [option](QEvent* event) {
    if (event->type() != QEvent::KeyPress || option->autoExclusive() || option->group())
      return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
    const bool back = key->key() == Qt::Key_Backtab ||
                      (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
    if (!back && key->key() != Qt::Key_Tab) return false;
    QWidget* frame = option->parentWidget();
    if (!frame) return false;
    QList<QWidget*> members;
    for (QRadioButton* b : frame->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
      if (!b->autoExclusive() && !b->group()) members << b;
    if (members.size() < 2) return false;
    const auto takesTab = [&](QWidget* w) {
      return w->window() == option->window() && (w->focusPolicy() & Qt::TabFocus) &&
             w->isVisible() && w->isEnabled() && !members.contains(w) && !w->focusProxy();
    };
    QWidget* next = option;
    do {
      next = back ? next->previousInFocusChain() : next->nextInFocusChain();
    } while (next != option && !takesTab(next));
    if (next == option) return false;
    next->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    return true;
  });
}

}  // namespace

void prepareControl(QWidget* control, const QString& name) {
  control->setObjectName(name);
  if (auto* label = qobject_cast<QLabel*>(control)) {
    // Company and vendor names are shown as typed, never read as markup.
    label->setTextFormat(Qt::PlainText);
  } else if (auto* button = qobject_cast<QPushButton*>(control)) {
    // Enter presses the focused button, as it did in the original screens.
    button->setAutoDefault(true);
    watchEvents(button, [](QEvent* event) { return isRepeatedEnter(event); });
  } else if (auto* box = qobject_cast<QLineEdit*>(control)) {
    keepControlCharactersOut(box);
  } else if (auto* lines = qobject_cast<QPlainTextEdit*>(control)) {
    keepControlCharactersOut(lines);
  } else if (auto* option = qobject_cast<QRadioButton*>(control)) {
    tabIntoChosenOption(option);
    passCommandOptionsWhole(option);
  }
}

QString arrayName(const QString& name, int index) {
  return QStringLiteral("%1(%2)").arg(name).arg(index);
}

QString withLineBreaks(const QString& text) {
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

void keepRoomWhenHidden(QWidget* control) {
  QSizePolicy policy = control->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  control->setSizePolicy(policy);
}

void repaintNow(QWidget* widget) {
  if (widget) widget->repaint();
}

void focusBackTo(QWidget* control) {
  if (control && control->isVisible() && control->isEnabled() &&
      control->window()->focusWidget() != control)
    control->setFocus(Qt::OtherFocusReason);
}

void clearOption(QRadioButton* option) {
  option->setAutoExclusive(false);
  option->setChecked(false);
  option->setAutoExclusive(true);
}

void sendTab(QWidget* from, bool backward) {
  if (!from) return;
  QKeyEvent press(QEvent::KeyPress, backward ? Qt::Key_Backtab : Qt::Key_Tab,
                  backward ? Qt::ShiftModifier : Qt::NoModifier);
  QCoreApplication::sendEvent(from, &press);
}

namespace {

class EventHook : public QObject {
 public:
  EventHook(QObject* target, std::function<bool(QEvent*)> handler)
      : QObject(target), handler_(std::move(handler)) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    bool filtered = false;
    runGuarded([&] { filtered = handler_(event); });
    return filtered;
  }

 private:
  std::function<bool(QEvent*)> handler_;
};

}  // namespace

void watchEvents(QObject* target, std::function<bool(QEvent*)> handler) {
  target->installEventFilter(new EventHook(target, std::move(handler)));
}

void clickOnceOnDoubleClick(QWidget* button) {
  // A double click reaches the button as press, release, press, double click, release: the
  // second press comes within the double-click interval of the first release (by the events'
  // own times, so a report that took long to print in between does not matter), and it and
  // what follows it up to its release are kept from the button.
  struct Clicks {
    bool released = false;
    ulong lastRelease = 0;
    bool swallowing = false;
  };
  auto clicks = std::make_shared<Clicks>();
  watchEvents(button, [clicks, button](QEvent* event) {
    switch (event->type()) {
      case QEvent::KeyPress: {
        // Enter runs the command as space does (a plain option button would drop it).
        if (isRepeatedEnter(event)) return true;
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* pressed = qobject_cast<QAbstractButton*>(button);
        if (!pressed || (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) ||
            (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter))
          return false;
        pressed->click();
        return true;
      }
      case QEvent::MouseButtonDblClick:
        return true;
      case QEvent::MouseButtonPress: {
        const ulong at = static_cast<QMouseEvent*>(event)->timestamp();
        const auto interval =
            static_cast<ulong>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        if (clicks->released && at >= clicks->lastRelease && at - clicks->lastRelease < interval) {
          clicks->swallowing = true;
          return true;
        }
        return false;
      }
      case QEvent::MouseButtonRelease:
        if (clicks->swallowing) {
          clicks->swallowing = false;
          clicks->released = false;
          return true;
        }
        clicks->released = true;
        clicks->lastRelease = static_cast<QMouseEvent*>(event)->timestamp();
        return false;
      default:
        return false;
    }
  });
}

}  // namespace qv::forms
