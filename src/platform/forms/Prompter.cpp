#include "platform/forms/Prompter.h"

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/basic/DialogOpening.h"
#include "platform/forms/ControlCharacters.h"
#include "platform/forms/Controls.h"
#include "platform/forms/FocusReturn.h"

namespace qv::forms {
namespace {

// The characters of a line of a long input prompt.
constexpr int kPromptLineCharacters = 60;

// Message texts are written with carriage returns as line breaks; Qt breaks on "\n".
QString shownText(const QString& text) { return withLineBreaks(text); }

QMessageBox::StandardButtons standardButtons(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok:
      return QMessageBox::Ok;
    case Buttons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel:
      return QMessageBox::Retry | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore:
      return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
  }
  return QMessageBox::Ok;
}

QMessageBox::StandardButton standardButton(Answer answer) {
  switch (answer) {
    case Answer::Ok:
      return QMessageBox::Ok;
    case Answer::Cancel:
      return QMessageBox::Cancel;
    case Answer::Yes:
      return QMessageBox::Yes;
    case Answer::No:
      return QMessageBox::No;
    case Answer::Retry:
      return QMessageBox::Retry;
    case Answer::Abort:
      return QMessageBox::Abort;
    case Answer::Ignore:
      return QMessageBox::Ignore;
  }
  return QMessageBox::Ok;
}

// A question (Yes and No) is shown with the question mark, also where it was written with the
// stop sign: the stop sign says that something went wrong, a question asks.
QMessageBox::Icon messageIcon(Icon icon, Buttons buttons) {
  const bool question = buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel;
  if (question && icon == Icon::Critical) return QMessageBox::Question;
  switch (icon) {
    case Icon::None:
      return QMessageBox::NoIcon;
    case Icon::Information:
      return QMessageBox::Information;
    case Icon::Question:
      return QMessageBox::Question;
    case Icon::Exclamation:
      return QMessageBox::Warning;
    case Icon::Critical:
      return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

Answer answerOf(int button, Buttons buttons) {
  switch (button) {
    case QMessageBox::Ok:
      return Answer::Ok;
    case QMessageBox::Cancel:
      return Answer::Cancel;
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    case QMessageBox::Retry:
      return Answer::Retry;
    case QMessageBox::Abort:
      return Answer::Abort;
    case QMessageBox::Ignore:
      return Answer::Ignore;
    default:
      break;
  }
  // Closed without a button: the box's way out.
  switch (buttons) {
    case Buttons::Ok:
      return Answer::Ok;
    case Buttons::YesNo:
      return Answer::No;
    case Buttons::AbortRetryIgnore:
      return Answer::Abort;
    default:
      return Answer::Cancel;
  }
}

// While a box waits for the user the pointer is the arrow, even when the screen has set the
// hourglass for its work; the screen's pointer comes back after the box.
class ArrowWhileAsking {
 public:
  ArrowWhileAsking() : busy_(QGuiApplication::overrideCursor() != nullptr) {
    if (busy_) QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
  }
  ~ArrowWhileAsking() {
    if (busy_) QGuiApplication::restoreOverrideCursor();
  }

 private:
  bool busy_;
};

// The program's prompter: Qt's message and input dialogs over the active window.
class QtPrompter : public Prompter {
 public:
  Answer message(const QString& text, Buttons buttons, Icon icon, const QString& title,
                 DefaultButton defaultButton) override {
    const FocusReturn back;
    const auto box = makeMessageBox(text, buttons, icon, title, defaultButton);
    ArrowWhileAsking arrow;
    return answerOf(box->exec(), buttons);
  }

  QString input(const QString& prompt, const QString& title, const QString& defaultText) override {
    const FocusReturn back;
    const auto box = makeInputBox(prompt, title, defaultText);
    ArrowWhileAsking arrow;
    return box->exec() == QDialog::Accepted ? box->textValue() : QString();
  }

  bool waitFor(const QString& text, const std::function<bool()>& ready) override {
    if (ready()) return true;
    const FocusReturn back;
    QDialog window;
    window.setObjectName(QStringLiteral("WaitFor"));
    window.setWindowTitle(Prompter::defaultTitle());
    window.setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(shownText(text), &window);
    label->setWordWrap(true);
    label->setMinimumWidth(420);
    layout->addWidget(label);
    auto* end = new QPushButton(QStringLiteral("&End"), &window);
    end->setObjectName(QStringLiteral("End"));
    layout->addWidget(end, 0, Qt::AlignHCenter);
    QObject::connect(end, &QPushButton::clicked, &window, &QDialog::reject);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
      if (ready()) window.accept();
    });
    poll.start(250);
    ArrowWhileAsking arrow;
    return window.exec() == QDialog::Accepted;
  }
};

QtPrompter& qtPrompter() {
  static QtPrompter prompter;
  return prompter;
}

Prompter* installed = nullptr;

QString& titleStore() {
  static QString title = QStringLiteral("Qv Accounting");
  return title;
}

// Ends the run at once: the windows go away and nothing after the call executes, so no
// screen code runs on a half-ended program.
void programEndHandler(int exitCode) {
  if (qApp) {
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) window->hide();
  }
  std::fflush(nullptr);
  std::exit(exitCode);
}

EndHandler currentHandler = &programEndHandler;

}  // namespace

Prompter& Prompter::current() { return installed ? *installed : qtPrompter(); }

bool Prompter::waitFor(const QString&, const std::function<bool()>& ready) {
  while (!ready()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return true;
}

void Prompter::install(Prompter* prompter) { installed = prompter; }

QString Prompter::defaultTitle() { return titleStore(); }

void Prompter::setDefaultTitle(const QString& title) { titleStore() = title; }

// Every box asks with the windows of long work (the wait window) out of its way: they step
// aside while it is open and come back when it is answered.
Answer msgBox(const QString& text, Buttons buttons, Icon icon, const QString& title,
              DefaultButton defaultButton) {
  const qv::basic::DialogOpening asking;
  return Prompter::current().message(text, buttons, icon, title, defaultButton);
}

void tellRefusal(const QString& refusal) {
  if (!refusal.isEmpty()) msgBox(refusal);
}

std::vector<Answer> buttonAnswers(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok:
      return {Answer::Ok};
    case Buttons::OkCancel:
      return {Answer::Ok, Answer::Cancel};
    case Buttons::YesNo:
      return {Answer::Yes, Answer::No};
    case Buttons::YesNoCancel:
      return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::RetryCancel:
      return {Answer::Retry, Answer::Cancel};
    case Buttons::AbortRetryIgnore:
      return {Answer::Abort, Answer::Retry, Answer::Ignore};
  }
  return {Answer::Ok};
}

Answer defaultAnswer(Buttons buttons, DefaultButton defaultButton) {
  const std::vector<Answer> answers = buttonAnswers(buttons);
  const auto index = std::min(static_cast<std::size_t>(defaultButton), answers.size() - 1);
  return answers[index];
}

QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) {
  const qv::basic::DialogOpening asking;
  return Prompter::current().input(prompt, title, defaultText);
}

int widthForTitle(const QString& title) {
  // The window manager draws the title, commonly in a bold face of the desktop's font, beside
  // the window's icon and its three buttons.
  QFont font = QApplication::font();
  font.setBold(true);
  const int decoration = 4 * QFontMetrics(font).height() + 48;
  return QFontMetrics(font).horizontalAdvance(title) + decoration;
}

std::unique_ptr<QMessageBox> makeMessageBox(const QString& text, Buttons buttons, Icon icon,
                                            const QString& title, DefaultButton defaultButton) {
  const QString shownTitle = title.isEmpty() ? Prompter::defaultTitle() : title;
  auto box = std::make_unique<QMessageBox>(messageIcon(icon, buttons), shownTitle, shownText(text),
                                           standardButtons(buttons), QApplication::activeWindow());
  box->setTextFormat(Qt::PlainText);  // names typed by users must not be read as markup
  box->setDefaultButton(standardButton(defaultAnswer(buttons, defaultButton)));
  // The box sizes itself to its text; a row of room keeps it as wide as its title.
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
    grid->addItem(
        new QSpacerItem(widthForTitle(shownTitle), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
        grid->rowCount(), 0, 1, grid->columnCount());
  return box;
}

std::unique_ptr<QInputDialog> makeInputBox(const QString& prompt, const QString& title,
                                           const QString& defaultText) {
  auto box = std::make_unique<QInputDialog>(QApplication::activeWindow());
  const QString shownTitle = title.isEmpty() ? Prompter::defaultTitle() : title;
  box->setWindowTitle(shownTitle);
  // The prompt's label takes the text box as its buddy, which reads "&" as an access key; a
  // prompt is plain text, and the names in it ("Cap Pur Machinery & Equip") show as stored.
  const QString shown = shownText(prompt);
  box->setLabelText(plainCaption(shown));
  box->setTextValue(defaultText);
  if (auto* field = box->findChild<QLineEdit*>()) keepControlCharactersOut(field);
  // The box sizes itself to its prompt: a prompt as wide as the title keeps the title whole,
  // and a long prompt is read whole in lines of a readable length instead of running past the
  // screen's edge.
  if (auto* label = box->findChild<QLabel*>()) {
    const int margins = box->style()->pixelMetric(QStyle::PM_LayoutLeftMargin) +
                        box->style()->pixelMetric(QStyle::PM_LayoutRightMargin);
    const QFontMetrics metrics(label->font());
    int longest = 0;
    for (const QString& line : shown.split(QLatin1Char('\n')))
      longest = std::max(longest, metrics.horizontalAdvance(line));
    const int lineRoom = kPromptLineCharacters * metrics.averageCharWidth();
    label->setWordWrap(true);
    label->setMinimumWidth(
        std::max(widthForTitle(shownTitle) - margins, std::min(longest, lineRoom)));
  }
  return box;
}

void endProgram(int exitCode) {
  currentHandler(exitCode);
  throw ProgramEnded{exitCode};
}

void setEndHandler(EndHandler handler) { currentHandler = handler ? handler : &programEndHandler; }

EndHandler endHandler() { return currentHandler; }

}  // namespace qv::forms
