#include "platform/forms/Form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "platform/db/HoldWait.h"
#include "platform/forms/FocusReturn.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"

namespace qv::forms {

namespace {

std::optional<QSize>& displaySize() {
  static std::optional<QSize> size;
  return size;
}

}  // namespace

QRect displayRoom(const QWidget* window) {
  if (displaySize()) return {QPoint(0, 0), *displaySize()};
  const QScreen* screen = window ? window->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  QRect room = screen->availableGeometry();
  if (const QWindow* handle = window ? window->windowHandle() : nullptr)
    room = room.marginsRemoved(handle->frameMargins());
  return room;
}

void setDisplaySize(std::optional<QSize> size) { displaySize() = size; }

std::optional<QSize> displaySizeSet() { return displaySize(); }

bool opensMaximized(const QWidget* window) {
  // A size given to a window that is not shown yet clears the widget's state, not the state
  // its window opens in.
  if (window->windowState() & Qt::WindowMaximized) return true;
  const QWindow* handle = window->windowHandle();
  return handle && (handle->windowStates() & Qt::WindowMaximized);
}

Form::Form(QWidget* parent) : QWidget(parent) {}

Form::~Form() {
  // The screen's own parts are gone by now; its window and boxes go after them. What a box
  // signals as it goes (the focus leaving it as the window is hidden) must not reach the
  // handlers of a screen that is no more.
  for (QObject* part : findChildren<QObject*>()) part->blockSignals(true);
  if (inRegistry_) Screens::remove(this);
}

void Form::loadForm() {
  if (state_ != State::NotLoaded) return;
  state_ = State::Loaded;
  const bool sized = opensMaximized(this) && takeDisplayRoom();
  // What the load waits for is told, and refused, as the screen's opening.
  const qv::db::WaitingWork opening(qv::db::WaitingWork::Kind::OpeningScreen);
  load();
  if (sized) forgetHiddenSizes();
}

bool Form::takeDisplayRoom() {
  // The window's frame is known once the window exists; its controls take their style first,
  // as they do when a window is shown, so that they are measured as they will be shown.
  create();
  ensurePolished();
  const QRect room = displayRoom(this);
  if (room.isEmpty()) return false;
  setGeometry(room);
  // A size given to the window takes its maximised state away; it opens maximised all the same.
  setWindowState(windowState() | Qt::WindowMaximized);
  if (layout()) layout()->activate();
  return true;
}

void Form::forgetHiddenSizes() {
  // A hidden control that keeps its room does not tell the layout when the load changes what
  // it needs: the sizes the layout measured before the load are measured again.
  for (QWidget* control : findChildren<QWidget*>())
    if (control->isHidden()) control->updateGeometry();
  if (layout()) layout()->invalidate();
}

void Form::widenForTitle() {
  if (!isWindow() || opensMaximized(this) || (windowState() & Qt::WindowFullScreen)) return;
  const int room = displayRoom(this).width();
  const int need =
      room > 0 ? std::min(widthForTitle(windowTitle()), room) : widthForTitle(windowTitle());
  if (width() < need) resize(need, height());
}

void Form::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The window has its own size by now (a window shown for the first time takes the size its
  // contents ask for as it is shown).
  widenForTitle();
}

void Form::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowTitleChange && isVisible()) widenForTitle();
}

bool Form::showForm() {
  loadForm();
  if (!isLoaded()) return false;
  show();
  raise();
  activateWindow();
  FocusReturn::handOver(this);
  return true;
}

void Form::hideForm() { hide(); }

void Form::unloadForm() {
  if (!isLoaded() || unloading_) return;
  unloading_ = true;
  struct Finish {
    Form* form;
    // The screen goes even when its unload code fails.
    ~Finish() {
      form->unloading_ = false;
      form->hide();
      if (form->inRegistry_) {
        form->state_ = State::Gone;
        Screens::remove(form);
        form->deleteLater();
      } else {
        form->state_ = State::NotLoaded;
      }
    }
  } finish{this};
  onUnload();
}

QString Form::leaveEntryQuestion() {
  return QStringLiteral("What you entered has not been saved.") + QChar(u'\r') +
         QStringLiteral("Do you want to leave this screen without saving it?");
}

void Form::closeEvent(QCloseEvent* event) {
  if (!isLoaded() || unloading_) {
    event->accept();
    return;
  }
  // The window stays unless the screen's own way out took it away: the window box never ends
  // the program behind the screen's back, nor drops an entry without asking.
  event->ignore();
  if (entryInProgress() && msgBox(leaveEntryQuestion(), Buttons::YesNo, Icon::Question, QString(),
                                  DefaultButton::Second) != Answer::Yes)
    return;
  runGuarded([this] { exitByWindowBox(); });
  if (!isLoaded() || isHidden()) event->accept();
}

}  // namespace qv::forms
