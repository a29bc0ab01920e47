#include "platform/forms/MsgForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColor>
#include <QEventLoop>
#include <QFont>
#include <QLabel>
#include <QPalette>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/forms/Controls.h"
#include "platform/forms/Screens.h"

namespace qv::forms {
namespace {

const QColor kBlue(0x00, 0x00, 0xFF);
const QColor kCyan(0x00, 0xFF, 0xFF);

QColor buttonTextColour() { return QApplication::palette().color(QPalette::ButtonText); }

}  // namespace

MsgForm::MsgForm() {
  // A tool window has no task-bar entry; without the close button hint it has no close box.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QStringLiteral("Please Wait"));
  setObjectName(QStringLiteral("MsgForm"));

  QPalette windowPalette = palette();
  windowPalette.setColor(QPalette::Window, kBlue);
  setPalette(windowPalette);
  setAutoFillBackground(true);

  Label1 = makeControl<QLabel>(this, QStringLiteral("Label1"),
                               QStringLiteral("Deleting.  Please Wait."));
  QFont font(QStringLiteral("Times New Roman"), 24);
  font.setStyleHint(QFont::Serif);
  Label1->setFont(font);
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setWordWrap(true);
  QPalette labelPalette = Label1->palette();
  labelPalette.setColor(QPalette::Window, kCyan);
  labelPalette.setColor(QPalette::WindowText, buttonTextColour());
  Label1->setPalette(labelPalette);
  Label1->setAutoFillBackground(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->addWidget(Label1);
  resize(480, 160);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(350);
  connect(Timer1, &QTimer::timeout, this, &MsgForm::blink);
  Timer1->start();
}

void MsgForm::blink() {
  QPalette labelPalette = Label1->palette();
  const QColor next =
      labelPalette.color(QPalette::WindowText) == buttonTextColour() ? kCyan : buttonTextColour();
  labelPalette.setColor(QPalette::WindowText, next);
  Label1->setPalette(labelPalette);
}

MsgForm& MsgForm::showWait(const QString& text) {
  MsgForm& form = Screens::get<MsgForm>();
  form.Label1->setText(text);
  form.showForm();
  // Let the window system map the new window before painting, so it is on the screen before
  // the caller's work starts.
  pumpEvents();
  repaintNow(&form);
  return form;
}

void MsgForm::pumpEvents() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void MsgForm::closeEvent(QCloseEvent* event) {
  // Only the program takes the wait window away.
  event->ignore();
}

WaitWindow::WaitWindow(const QString& text) { MsgForm::showWait(text); }

WaitWindow::~WaitWindow() { Screens::unload<MsgForm>(); }

}  // namespace qv::forms
