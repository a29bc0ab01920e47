#include "platform/forms/HoldWaitWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include "platform/db/FileChecks.h"
#include "platform/db/HoldWait.h"
#include "platform/forms/MsgForm.h"
#include "platform/forms/Prompter.h"

namespace qv::forms {

namespace {

constexpr int kBlinkMs = 350;
constexpr int kWindowWidth = 620;

struct HoldWindow {
  QPointer<MsgForm> form;  // made at the first wait, kept hidden between waits
  bool shown = false;
  QElapsedTimer blinked;
};

HoldWindow& holdWindow() {
  static HoldWindow window;
  return window;
}

bool onScreensThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && qobject_cast<QApplication*>(app) && QThread::currentThread() == app->thread();
}

MsgForm& formForWaits() {
  HoldWindow& w = holdWindow();
  if (!w.form) {
    w.form = new MsgForm();
    // It blinks as the wait goes on, by the wait's own clock: no timer runs inside the wait.
    w.form->blinkTimer->stop();
    w.form->setAttribute(Qt::WA_ShowWithoutActivating);
    QFont font = w.form->messageLabel->font();
    font.setPointSize(16);
    w.form->messageLabel->setFont(font);
  }
  return *w.form;
}

// Draws the window now. The window system's word that the window is on the screen comes
// through the event loop, which does not run here: the window is taken as shown, and drawn.
void paintNow(MsgForm& form) {
  form.setAttribute(Qt::WA_Mapped);
  form.repaint();
}

void hideWindow() {
  HoldWindow& w = holdWindow();
  if (!w.shown) return;
  w.shown = false;
  if (w.form) w.form->hide();
}

void showWait(const qv::db::HoldWait& wait) {
  HoldWindow& w = holdWindow();
  MsgForm& form = formForWaits();
  QString text = QString::fromStdString(wait.text);
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  form.messageLabel->setText(text);
  // As wide as it is, as tall as its text wrapped at that width needs.
  const QMargins margins = form.layout() ? form.layout()->contentsMargins() : QMargins();
  const int labelWidth = kWindowWidth - margins.left() - margins.right();
  const int labelHeight = form.messageLabel->heightForWidth(labelWidth);
  form.resize(kWindowWidth, labelHeight + margins.top() + margins.bottom() + 24);
  form.show();
  w.shown = true;
  w.blinked.start();
  paintNow(form);
  // Should the layer not say that the wait is over (a statement outside its own calls), the
  // window goes as soon as the event loop runs again, when every statement has returned.
  QTimer::singleShot(0, &form, [] { hideWindow(); });
}

}  // namespace

void showHoldWait(const qv::db::HoldWait& wait) {
  if (!onScreensThread()) return;
  switch (wait.phase) {
    case qv::db::HoldWait::Phase::Begins:
      showWait(wait);
      break;
    case qv::db::HoldWait::Phase::GoesOn: {
      HoldWindow& w = holdWindow();
      if (!w.shown || !w.form) return;
      if (w.blinked.elapsed() >= kBlinkMs) {
        w.form->blink();
        w.blinked.restart();
      }
      paintNow(*w.form);
      break;
    }
    case qv::db::HoldWait::Phase::Ends:
      hideWindow();
      break;
  }
}

void showHoldWaits() { qv::db::setHoldWaitObserver(showHoldWait); }

MsgForm* holdWaitWindow() {
  HoldWindow& w = holdWindow();
  return w.shown ? w.form.data() : nullptr;
}

void tellFileProblemsFound() {
  qv::db::FileChecks::setFoundObserver([](const std::string& path) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(
        app,
        [path] {
          const qv::db::FileProblem problem = qv::db::FileChecks::takeUntold(path);
          if (!problem) return;
          try {
            msgBox(QString::fromStdString(problem.message));
          } catch (const ProgramEnded&) {
            throw;
          } catch (...) {
          }
        },
        Qt::QueuedConnection);
  });
}

}  // namespace qv::forms
