#include "platform/forms/MsgForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColor>
#include <QEventLoop>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>
#include <vector>

#include "platform/basic/DialogOpening.h"

#include "platform/forms/Controls.h"
#include "platform/forms/FocusReturn.h"
#include "platform/forms/Screens.h"

namespace qv::forms {
namespace {

const QColor kBlue(0x00, 0x00, 0xFF);
const QColor kCyan(0x00, 0xFF, 0xFF);

QColor buttonTextColour() { return QApplication::palette().color(QPalette::ButtonText); }

// The wait windows put aside while a dialog asks the user something in the middle of the work:
// none stays behind the dialog, empty, and they come back when it is answered.
std::vector<QPointer<QWidget>>& putAside() {
  static std::vector<QPointer<QWidget>> windows;
  return windows;
}

// True while the windows step aside: any other hiding or showing of one is its owner's.
bool steppingAside = false;

void stepAsideForDialogs(bool open) {
  if (open) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (!qobject_cast<MsgForm*>(window) || !window->isVisible()) continue;
      steppingAside = true;
      window->hide();
      steppingAside = false;
      putAside().emplace_back(window);
    }
    return;
  }
  for (const QPointer<QWidget>& window : std::exchange(putAside(), {})) {
    if (!window) continue;
    window->show();
    repaintNow(window);
  }
}

}  // namespace

MsgForm::MsgForm() {
  qv::basic::DialogOpening::setObserver(stepAsideForDialogs);
  // A tool window has no task-bar entry; without the close button hint it has no close box.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QStringLiteral("Please Wait"));
  setObjectName(QStringLiteral("MsgForm"));

  QPalette windowPalette = palette();
  windowPalette.setColor(QPalette::Window, kBlue);
  setPalette(windowPalette);
  setAutoFillBackground(true);

  messageLabel = makeControl<QLabel>(this, QStringLiteral("Label1"),
                                     QStringLiteral("Deleting.  Please Wait."));
  QFont font(QStringLiteral("Times New Roman"), 24);
  font.setStyleHint(QFont::Serif);
  messageLabel->setFont(font);
  messageLabel->setAlignment(Qt::AlignCenter);
  messageLabel->setWordWrap(true);
  QPalette labelPalette = messageLabel->palette();
  labelPalette.setColor(QPalette::Window, kCyan);
  labelPalette.setColor(QPalette::WindowText, buttonTextColour());
  messageLabel->setPalette(labelPalette);
  messageLabel->setAutoFillBackground(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->addWidget(messageLabel);
  resize(480, 160);

  blinkTimer = new QTimer(this);
  blinkTimer->setObjectName(QStringLiteral("Timer1"));
  blinkTimer->setInterval(350);
  connect(blinkTimer, &QTimer::timeout, this, &MsgForm::blink);
  blinkTimer->start();
}

void MsgForm::blink() {
  QPalette labelPalette = messageLabel->palette();
  const QColor next =
      labelPalette.color(QPalette::WindowText) == buttonTextColour() ? kCyan : buttonTextColour();
  labelPalette.setColor(QPalette::WindowText, next);
  messageLabel->setPalette(labelPalette);
}

MsgForm::~MsgForm() = default;

MsgForm& MsgForm::showWait(const QString& text) {
  MsgForm& form = Screens::get<MsgForm>();
  form.messageLabel->setText(text);
  if (!form.isVisible() && !form.giveBack_) form.giveBack_ = std::make_unique<FocusReturn>();
  form.showForm();
  // Let the window system map the new window before painting, so it is on the screen before
  // the caller's work starts.
  pumpEvents();
  repaintNow(&form);
  return form;
}

void MsgForm::pumpEvents() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void MsgForm::setVisible(bool visible) {
  // Taken away (or shown) by its owner while it stands aside for a dialog (the wait it told of
  // is over): it stays as its owner leaves it when the dialog is answered.
  if (!steppingAside) std::erase(putAside(), QPointer<QWidget>(this));
  Form::setVisible(visible);
  if (!visible && !steppingAside) giveBack_.reset();
}

void MsgForm::closeEvent(QCloseEvent* event) {
  // Only the program takes the wait window away.
  event->ignore();
}

WaitWindow::WaitWindow(const QString& text) { MsgForm::showWait(text); }

WaitWindow::~WaitWindow() { Screens::unload<MsgForm>(); }

}  // namespace qv::forms
