#include "books/screens/BusinessYear.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "books/BusinessYearSave.h"
#include "platform/basic/Date.h"
#include "platform/basic/Format.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/files/FileOps.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/Controls.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/SixDigitDateEntry.h"
#include "platform/forms/TextBox.h"
#include "shell/CompanyContext.h"
#include "shell/screens/QvMenu.h"

namespace qv::books {

namespace {

using qv::forms::makeControl;

constexpr const char* kDayFormat = "mm, dd, yyyy";
const QString kBlank = QStringLiteral(" ");

std::optional<qv::basic::Date> readDate(const QString& text) {
  return qv::basic::parseTypedDate(text.toStdString());
}

QString formatDay(const qv::basic::Date& day) {
  return QString::fromStdString(qv::basic::Format(day, kDayFormat));
}

// A stored day as the label shows it; a missing or unreadable one shows one blank.
QString storedDay(const qv::db::Value& value) {
  if (value.isNull()) return kBlank;
  const auto day = qv::basic::parseDate(value.toString());
  return day ? formatDay(*day) : kBlank;
}

}  // namespace

QString BusinessYear::captionFor(const QString& company) {
  return company + QStringLiteral(" - ") + QStringLiteral("Business Year Setup");
}

QString BusinessYear::explanationText() {
  return QStringLiteral(
      "Type the first day of the business year.  I will calculate the last day of the business "
      "year.  When you do a transaction, an information screen will appear and inform you if "
      "you enter a date outside the business year, but will allow the date if you say it is "
      "what you want to do.");
}

QString BusinessYear::noCompanyMessage() {
  return QStringLiteral("You will have to set up a company before") + QLatin1Char('\r') +
         QStringLiteral("you can enter any transactions");
}

QString BusinessYear::invalidDateMessage() {
  return QStringLiteral("You entered an invalid date.");
}

QString BusinessYear::noValidStartMessage() {
  return QStringLiteral("You do not have a valid starting date.") + QLatin1Char('\r') +
         QStringLiteral("Do you want me to Exit without saving the changes?");
}

QString BusinessYear::lastDayOf(const QString& firstDay) {
  const auto first = readDate(firstDay);
  if (!first) return {};
  // Twelve calendar months on (the month's last day where the day does not exist), less a day.
  const qv::basic::Date yearOn = qv::basic::DateAdd("m", 12, *first);
  return formatDay(qv::basic::DateAdd("d", -1, yearOn));
}

BusinessYear::BusinessYear() {
  setWindowState(Qt::WindowMaximized);
  auto* layout = new QVBoxLayout(this);

  auto* entry = new QHBoxLayout;
  promptLabel = makeControl<QLabel>(this, QStringLiteral("Label6"),
                                    QStringLiteral("Enter First Day of Business Year as 6 digits "
                                                   "------->"));
  firstDayBox = makeControl<qv::forms::TextBox>(this, QStringLiteral("Text1"));
  entry->addWidget(promptLabel);
  entry->addWidget(firstDayBox);
  layout->addLayout(entry);

  auto* days = new QGridLayout;
  firstDayCaption = makeControl<QLabel>(this, QStringLiteral("Label2"),
                                        QStringLiteral("First Day of Business Year"));
  lastDayCaption = makeControl<QLabel>(this, QStringLiteral("Label3"),
                                       QStringLiteral("Last Day of Business Year"));
  firstDayLabel = makeControl<QLabel>(this, QStringLiteral("Label5"));
  lastDayLabel = makeControl<QLabel>(this, QStringLiteral("Label1"));
  for (QLabel* day : {firstDayLabel, lastDayLabel}) {
    day->setFrameShape(QFrame::Box);
    day->setAlignment(Qt::AlignCenter);
  }
  days->addWidget(firstDayCaption, 0, 0);
  days->addWidget(lastDayCaption, 0, 1);
  days->addWidget(firstDayLabel, 1, 0);
  days->addWidget(lastDayLabel, 1, 1);
  layout->addLayout(days);

  invalidDateLabel =
      makeControl<QLabel>(this, QStringLiteral("Label7"), QStringLiteral("Not a Valid Date"));
  invalidDateLabel->setAlignment(Qt::AlignCenter);
  invalidDateLabel->setAutoFillBackground(true);
  invalidDateLabel->setStyleSheet(QStringLiteral("background-color: #C00000;"));
  QFont big = invalidDateLabel->font();
  big.setPointSize(24);
  invalidDateLabel->setFont(big);
  invalidDateLabel->hide();
  layout->addWidget(invalidDateLabel);

  explanationLabel = makeControl<QLabel>(this, QStringLiteral("Label4"), explanationText());
  explanationLabel->setWordWrap(true);
  layout->addWidget(explanationLabel);

  saveAndExitButton =
      makeControl<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("E&xit and Save"));
  layout->addWidget(saveAndExitButton);
  layout->addStretch();

  connect(firstDayBox, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
  // Left without a first day it gives, the box is told once and takes back what it held.
  firstDayBox->setDateRefusal(
      [this](const QString&) { return readDate(firstDayLabel->text()).has_value(); },
      invalidDateMessage());
  connect(saveAndExitButton, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

BusinessYear::~BusinessYear() = default;

void BusinessYear::load() {
  auto& context = qv::shell::CompanyContext::current();
  const bool noCompany = !context.hasCompany();
  qv::forms::setCaption(this, captionFor(context.company()));
  if (noCompany) {
    qv::forms::msgBox(noCompanyMessage());
    qv::forms::endProgram();
  }

  firstDayBox->setText(QString());

  const QString settingsPath = context.settingsPath();
  settings_ = qv::db::Database::open(settingsPath.toStdString());
  year_ = settings_->openRecordset("BusinessYear");
  year_->MoveFirst();

  firstDayLabel->setText(storedDay(year_->field("BeginDate")));
  lastDayLabel->setText(storedDay(year_->field("EndDate")));

  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
  if (auto* menu = qv::forms::Screens::find<qv::shell::QvMenu>()) menu->hideWaitLabel();
}

void BusinessYear::onUnload() {
  year_.reset();
  settings_.reset();
}

void BusinessYear::blankDays() {
  firstDayLabel->setText(kBlank);
  lastDayLabel->setText(kBlank);
  invalidDateLabel->show();
}

void BusinessYear::Text1_Change() {
  const QString t = firstDayBox->text();
  if (t.size() < 6) {
    blankDays();
    return;
  }
  if (t.size() == 6 && !readDate(t)) {
    firstDayLabel->setText(qv::forms::SixDigitDateEntry::split(t));
  }
  if (const auto first = readDate(firstDayLabel->text())) {
    invalidDateLabel->hide();
    firstDayLabel->setText(formatDay(*first));
    lastDayLabel->setText(lastDayOf(firstDayLabel->text()));
    return;
  }
  // Told now, once: the box takes back what it held, to be typed again.
  blankDays();
  if (firstDayBox->checkRefusal()) qv::forms::msgBox(invalidDateMessage());
}

void BusinessYear::Command1_Click() {
  const auto first = readDate(firstDayLabel->text());
  const auto last = readDate(lastDayLabel->text());
  if (!first || !last) {
    const qv::forms::Answer answer =
        qv::forms::msgBox(noValidStartMessage(), qv::forms::Buttons::YesNo,
                          qv::forms::Icon::Critical, QString(), qv::forms::DefaultButton::Second);
    if (answer == qv::forms::Answer::Yes) returnToMenu();
    return;
  }
  SaveBusinessYear(*settings_, *first, *last);
  qv::shell::CompanyContext::current().setBusinessYear(*first, *last);
  returnToMenu();
}

void BusinessYear::returnToMenu() {
  qv::forms::Screens::get<qv::shell::QvMenu>().showForm();
  unloadForm();
}

void BusinessYear::exitByWindowBox() { Command1_Click(); }

}  // namespace qv::books
