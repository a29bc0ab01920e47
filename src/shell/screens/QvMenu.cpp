#include "shell/screens/QvMenu.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <optional>

#include "platform/db/DbError.h"
#include "platform/db/HoldWait.h"
#include "platform/forms/Controls.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "shell/ProgramState.h"
#include "shell/RunTimeError.h"
#include "shell/screens/HelpForm.h"
#include "shell/screens/StandardReport.h"

namespace qv::shell {

namespace {

using qv::forms::makeControl;
using qv::forms::MousePointer;
using qv::forms::Screens;
using A = QvMenu::Afterwards;
using W = QvMenu::Wait;
using T = QvMenu::Trap;

enum Frame { NewBooks, Everyday, Messages, Support, Reports, VersionFrame };

constexpr const char* kLoading = QvMenu::WaitText;
constexpr const char* kSorting = QvMenu::ReportsWaitText;

template <class Screen>
QvMenu::Opener opener() {
  return [] { return Screens::get<Screen>().showForm(); };
}

// The help comes back to the menu on its Exit.
QvMenu::Opener helpOpener() {
  return [] {
    auto& help = Screens::get<HelpForm>();
    help.setReturn([] { Screens::get<QvMenu>().showForm(); });
    return help.showForm();
  };
}

using Button = QvMenu::Button;

// A row of the table: its name, caption and frame over the settings it changes from the
// defaults (pointer first, wait window shown, the menu unloaded afterwards, no report mode, no
// trap, not usable in lock-down, no opener).
Button row(const char* name, const char* caption, int frame, Button settings = {}) {
  settings.name = name;
  settings.caption = caption;
  settings.frame = frame;
  return settings;
}

// The buttons that leave the menu at once, without pointer or wait window.
Button quick(QvMenu::Opener open = {}) {
  return {.pointer = false,
          .wait = W::None,
          .afterwards = A::HideLabelUntouched,
          .open = std::move(open)};
}
// The reports that sort first.
Button sorting(int reportMode) {
  return {.wait = W::Text, .waitText = kSorting, .afterwards = A::Hide, .reportMode = reportMode};
}
Button hides() { return {.afterwards = A::Hide}; }
// The long jobs that show "Loading" on the wait window's label only.
Button loading(bool usableInLockDown = false) {
  return {.wait = W::TextLabelOnly, .waitText = kLoading, .usableInLockDown = usableInLockDown};
}

// Every screen button of the menu, in frame order, with the screen it opens. A button whose
// screen is not part of the program yet has no opener and stays disabled; a new screen is
// made reachable by giving its button an opener here.
const std::vector<QvMenu::Button>& buttonTable() {
  // clang-format off
  static const std::vector<QvMenu::Button> table = {
      row("Command4",  "&1 New Set",               NewBooks),
      row("Command2",  "&2 Add Accounts",          NewBooks, hides()),
      row("Command1",  "&3 Acct Visibility",       NewBooks, hides()),
      row("Command3",  "&4 Enterprises",           NewBooks, hides()),
      row("Command7",  "&5 Beg Balances",          NewBooks, hides()),
      row("Command14", "&6 Printer Setup",         NewBooks),

      row("Command5",  "&7 Transactions",          Everyday, {.trap = T::MenuError}),
      row("Command8",  "&8 Change Company",        Everyday),
      row("Command18", "&Payroll System",          Everyday),
      row("Command23", "S&imple Invoicing",        Everyday, {.usableInLockDown = true}),
      row("Command24", "Bud&geting",               Everyday, {.usableInLockDown = true}),
      row("Command10", "&Help",                    Everyday, quick(helpOpener())),

      row("Command9",  "&9 Financial Reports",     Reports, sorting(0)),
      row("Command13", "&A Transaction Reports",   Reports, sorting(1)),
      row("Command11", "&B Reconciliation",        Reports, quick()),
      row("Command12", "&C Check Register",        Reports, quick()),
      row("Command20", "&D Cashflow",              Reports, {.wait = W::Text, .waitText = kLoading, .afterwards = A::Hide}),
      row("Command15", "&Reports - 1099 Series",   Reports, {.trap = T::Reports1099}),

      row("Command17", "&E Check DB and CR",       VersionFrame, {.wait = W::None}),
      row("Command21", "&Setup Business Year",     VersionFrame, {.wait = W::ShowNoRepaint, .afterwards = A::HideLabelVisible}),
      row("Command16", "&Verify Database",         VersionFrame, quick()),
      row("Command22", "C&onvert To Market Value", VersionFrame, loading()),
      row("Command19", "&Update Databases",        VersionFrame, loading(true)),
  };
  // clang-format on
  return table;
}

std::map<QString, QvMenu::Opener>& replacedOpeners() {
  static std::map<QString, QvMenu::Opener> openers;
  return openers;
}

// A failure of a screen's load, with its number and description.
struct Failure {
  int number;
  QString description;
};

}  // namespace

const std::vector<QvMenu::Button>& QvMenu::buttons() { return buttonTable(); }

const std::vector<QString>& QvMenu::frameCaptions() {
  static const std::vector<QString> captions = {
      QStringLiteral("Use Me to Create a New Set of Books"),
      QStringLiteral("Use Me for Everyday Entries"),
      QStringLiteral("Messages"),
      QStringLiteral("Support"),
      QStringLiteral("Use Me to Generate Reports"),
      QStringLiteral("Version"),
  };
  return captions;
}

void QvMenu::replaceOpener(const QString& button, Opener opener) {
  if (opener)
    replacedOpeners()[button] = std::move(opener);
  else
    replacedOpeners().erase(button);
}

QvMenu::Opener QvMenu::openerOf(const Button& spec) {
  auto it = replacedOpeners().find(QString::fromLatin1(spec.name));
  return it != replacedOpeners().end() ? it->second : spec.open;
}

QString QvMenu::caption(const QString& companyName) {
  return QStringLiteral("Menu for ") + companyName;
}

QString QvMenu::versionCaption() {
  return QStringLiteral("Version ") + QString::fromLatin1(ProgramVersionText);
}

QString QvMenu::menuErrorMessage(int errorNumber) {
  return QStringLiteral("Menu Error Number ") + QLatin1Char(' ') + QString::number(errorNumber) +
         QStringLiteral(" Has Occurred.  The program Will Terminate");
}

QvMenu::Frames QvMenu::buildFrames(QWidget* menu, const std::vector<QString>& captions,
                                   int messages, int support, const QString& waitFace) {
  Frames f;
  for (int i = 0; i < static_cast<int>(captions.size()); ++i)
    f.boxes.push_back(makeControl<QGroupBox>(menu, QStringLiteral("Frame%1").arg(i + 1),
                                             captions[static_cast<std::size_t>(i)]));
  QGroupBox* messagesFrame = f.boxes[static_cast<std::size_t>(messages)];
  QGroupBox* supportFrame = f.boxes[static_cast<std::size_t>(support)];

  f.waitLabel =
      makeControl<QLabel>(messagesFrame, QStringLiteral("Label1"), QString::fromLatin1(WaitText));
  f.waitLabel->setAlignment(Qt::AlignCenter);
  f.waitLabel->setWordWrap(true);
  f.waitLabel->setAutoFillBackground(true);
  f.waitLabel->setStyleSheet(QStringLiteral("color: #FF0000; background-color: #404040;"));
  QFont waitFont = waitFace.isEmpty() ? f.waitLabel->font() : QFont(waitFace);
  waitFont.setPointSize(18);
  f.waitLabel->setFont(waitFont);
  f.waitLabel->setMinimumHeight(80);
  f.waitLabel->hide();
  auto* messagesLayout = new QVBoxLayout(messagesFrame);
  messagesLayout->addWidget(f.waitLabel);
  messagesLayout->addStretch();

  f.supportLabel = makeControl<QLabel>(supportFrame, QStringLiteral("Label2"));
  f.supportContactLabel = makeControl<QLabel>(supportFrame, QStringLiteral("Label3"));
  auto* supportLayout = new QVBoxLayout(supportFrame);
  for (QLabel* label : {f.supportLabel, f.supportContactLabel}) {
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setMargin(6);
    supportLayout->addWidget(label);
  }
  supportLayout->addStretch();

  for (QGroupBox* frame : f.boxes)
    f.grids.push_back(frame->layout() ? nullptr : new QGridLayout(frame));
  f.placed.assign(f.boxes.size(), 0);
  return f;
}

void QvMenu::Frames::placeButton(QPushButton* button, int frame) {
  button->setMinimumHeight(32);
  place(button, frame);
}

void QvMenu::Frames::place(QWidget* control, int frame) {
  const auto i = static_cast<std::size_t>(frame);
  const int n = placed[i]++;
  if (frame == twoColumns)
    grids[i]->addWidget(control, n % 3, n / 3);
  else
    grids[i]->addWidget(control, n, 0);
}

void QvMenu::Frames::arrange(QWidget* menu, const std::array<int, 3>& top,
                             const std::array<int, 3>& bottom) const {
  auto* grid = new QGridLayout(menu);
  for (int column = 0; column < 3; ++column) {
    const auto c = static_cast<std::size_t>(column);
    grid->addWidget(boxes[static_cast<std::size_t>(top[c])], 0, column);
    grid->addWidget(boxes[static_cast<std::size_t>(bottom[c])], 1, column);
  }
}

QvMenu::QvMenu() {
  setObjectName(QStringLiteral("QvMenu"));
  setWindowState(Qt::WindowMaximized);

  Frames built = buildMenuFrames(*this, frameCaptions(), Messages, Support, VersionFrame,
                                 QStringLiteral("Times New Roman"));
  // The set-up frame has two columns of three, the others one column.
  built.twoColumns = NewBooks;
  for (const Button& spec : buttons()) {
    auto* button =
        makeControl<QPushButton>(built.boxes[static_cast<std::size_t>(spec.frame)],
                                 QString::fromLatin1(spec.name), QString::fromLatin1(spec.caption));
    button->setEnabled(static_cast<bool>(openerOf(spec)));
    connect(button, &QPushButton::clicked, this, [this, &spec] { buttonClick(spec); });
    buttons_[button->objectName()] = button;
    built.placeButton(button, spec.frame);
  }
  exitButton =
      makeControl<QPushButton>(versionFrame, QStringLiteral("Command6"), QStringLiteral("E&xit"));
  connect(exitButton, &QPushButton::clicked, this, [this] { Command6_Click(); });
  buttons_[exitButton->objectName()] = exitButton;
  built.placeButton(exitButton, VersionFrame);
  built.arrange(this, {NewBooks, Messages, Reports}, {Everyday, Support, VersionFrame});
}

QPushButton* QvMenu::button(const QString& name) const {
  auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : it->second;
}

void QvMenu::load() {
  {
    // The start-up's mends are the program's own work, not the menu's opening: a wait for
    // them is told, and refused, as a save is.
    const qv::db::WaitingWork startUp(qv::db::WaitingWork::Kind::Saving);
    startUp_ = MenuStartUp().run();
  }

  qv::forms::setCaption(this, caption(startUp_.companyName));
  supportLabel->setText(QStringLiteral("Qv Accounting support"));
  supportContactLabel->setText(
      QStringLiteral("Help on this menu explains the set-up of a new set of books and opens the "
                     "user's guide of the program folder."));
  versionFrame->setTitle(versionCaption());
  exitButton->setText(QStringLiteral("E&xit") + QLatin1Char(' ') + versionFrame->title());

  qv::forms::setMousePointer(MousePointer::Arrow);
  show();
  qv::forms::repaintNow(this);
  if (startUp_.diskFull) {
    closeDown();
    return;
  }
  // A damaged, foreign or read-only file, or one held too long, is told with the menu up; when
  // the company's books or settings cannot be used, another company can be chosen.
  if (startUp_.programRefused) {
    offerOnly({});
  } else if (startUp_.companyRefused) {
    offerOnly({QStringLiteral("Command8"), QStringLiteral("Command10")});
  }
  for (const QString& problem : startUp_.problems) qv::forms::msgBox(problem);
  if (!startUp_.programRefused && !startUp_.companyRefused && startUp_.outOfDate) lockDown();
}

void QvMenu::offerOnly(const QStringList& names) {
  for (const auto& [name, b] : buttons_)
    if (b != exitButton && !names.contains(name)) b->setEnabled(false);
}

void QvMenu::closeDown() {
  for (const auto& [name, b] : buttons_)
    if (b != exitButton) b->setEnabled(false);
  qv::forms::msgBox(MenuStartUp::diskFullMessage(startUp_.companyName, startUp_.diskFullFolder));
}

void QvMenu::lockDown() {
  for (const Button& spec : buttons()) {
    if (!spec.usableInLockDown) button(QString::fromLatin1(spec.name))->setEnabled(false);
  }
  MenuStartUp::showLockDownMessage();
}

void QvMenu::buttonClick(const Button& spec) {
  const Opener open = openerOf(spec);
  if (!open) return;

  if (spec.reportMode >= 0) state().ReportMode = spec.reportMode;
  if (spec.pointer) qv::forms::setMousePointer(MousePointer::ArrowHourglass);
  switch (spec.wait) {
    case Wait::None:
      break;
    case Wait::Show:
      waitLabel->show();
      qv::forms::repaintNow(this);
      break;
    case Wait::ShowNoRepaint:
      waitLabel->show();
      break;
    case Wait::Text:
      waitLabel->setText(QString::fromLatin1(spec.waitText));
      waitLabel->show();
      qv::forms::repaintNow(this);
      break;
    case Wait::TextLabelOnly:
      waitLabel->setText(QString::fromLatin1(spec.waitText));
      waitLabel->show();
      qv::forms::repaintNow(waitLabel);
      break;
  }

  std::optional<Failure> failure;
  bool shown = false;
  try {
    shown = open();
    if (!shown && spec.trap != Trap::None) {
      throw qv::db::DbError(UnloadedWhileLoading, "Object was unloaded");
    }
    if (shown && spec.afterwards == Afterwards::Unload) {
      unloadForm();
      return;
    }
  } catch (const qv::db::DbError& e) {
    if (qv::db::err::isFileCondition(e.number())) {
      // A file held by another program, damaged or read-only ends nothing: the user is told,
      // and the menu stays as the user left it.
      qv::forms::msgBox(QString::fromStdString(e.description()));
      shown = false;
    } else {
      failure = Failure{e.number(), QString::fromStdString(e.description())};
    }
  } catch (const qv::forms::FailureTold&) {
    shown = false;
  } catch (const std::exception& e) {
    failure = Failure{qv::db::err::Unexpected, QString::fromUtf8(e.what())};
  }

  if (failure) {
    switch (spec.trap) {
      case Trap::MenuError:
        qv::forms::msgBox(menuErrorMessage(failure->number));
        qv::forms::endProgram();
      case Trap::Reports1099:
        if (failure->number != UnloadedWhileLoading) return;
        // The screen went away while it loaded; the menu goes on as if it had shown.
        unloadForm();
        return;
      case Trap::None:
        endWithStandardReport(failure->number, failure->description);
    }
  }

  if (!shown) {
    // The screen unloaded itself while it loaded (after telling the user why): the menu stays
    // as the user left it instead of leaving no window on the screen.
    waitLabel->hide();
    waitLabel->setText(QString::fromLatin1(WaitText));
    qv::forms::setMousePointer(MousePointer::Arrow);
    qv::forms::repaintNow(this);
    // The keys come back to the menu, whatever window the screen made and took away again.
    activateWindow();
    return;
  }

  switch (spec.afterwards) {
    case Afterwards::Hide:
      hideForm();
      waitLabel->hide();
      waitLabel->setText(QString::fromLatin1(WaitText));
      qv::forms::repaintNow(this);
      break;
    case Afterwards::HideLabelUntouched:
    case Afterwards::HideLabelVisible:
      hideForm();
      break;
    case Afterwards::Unload:
      unloadForm();
      break;
  }
}

void QvMenu::hideWaitLabel() { waitLabel->hide(); }

void QvMenu::resetWaitLabel() {
  waitLabel->hide();
  waitLabel->setText(QString::fromLatin1(WaitText));
}

void QvMenu::Command6_Click() { qv::forms::endProgram(0); }

void QvMenu::exitByWindowBox() { Command6_Click(); }

}  // namespace qv::shell
