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
  return qv::basic::parseDate(text.toStdString());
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
  Label6 = makeControl<QLabel>(this, QStringLiteral("Label6"),
                               QStringLiteral("Enter First Day of Business Year as 6 digits "
                                              "------->"));
  Text1 = makeControl<qv::forms::TextBox>(this, QStringLiteral("Text1"));
  entry->addWidget(Label6);
  entry->addWidget(Text1);
  layout->addLayout(entry);

  auto* days = new QGridLayout;
  Label2 = makeControl<QLabel>(this, QStringLiteral("Label2"),
                               QStringLiteral("First Day of Business Year"));
  Label3 = makeControl<QLabel>(this, QStringLiteral("Label3"),
                               QStringLiteral("Last Day of Business Year"));
  Label5 = makeControl<QLabel>(this, QStringLiteral("Label5"));
  Label1 = makeControl<QLabel>(this, QStringLiteral("Label1"));
  for (QLabel* day : {Label5, Label1}) {
    day->setFrameShape(QFrame::Box);
    day->setAlignment(Qt::AlignCenter);
  }
  days->addWidget(Label2, 0, 0);
  days->addWidget(Label3, 0, 1);
  days->addWidget(Label5, 1, 0);
  days->addWidget(Label1, 1, 1);
  layout->addLayout(days);

  Label7 = makeControl<QLabel>(this, QStringLiteral("Label7"), QStringLiteral("Not a Valid Date"));
  Label7->setAlignment(Qt::AlignCenter);
  Label7->setAutoFillBackground(true);
  Label7->setStyleSheet(QStringLiteral("background-color: #C00000;"));
  QFont big = Label7->font();
  big.setPointSize(24);
  Label7->setFont(big);
  Label7->hide();
  layout->addWidget(Label7);

  Label4 = makeControl<QLabel>(this, QStringLiteral("Label4"), explanationText());
  Label4->setWordWrap(true);
  layout->addWidget(Label4);

  Command1 =
      makeControl<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("E&xit and Save"));
  layout->addWidget(Command1);
  layout->addStretch();

  connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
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

  Text1->setText(QString());

  const QString settingsPath = context.settingsPath();
  settings_ = qv::db::Database::open(settingsPath.toStdString());
  year_ = settings_->openRecordset("BusinessYear");
  year_->MoveFirst();

  Label5->setText(storedDay(year_->field("BeginDate")));
  Label1->setText(storedDay(year_->field("EndDate")));

  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
  if (auto* menu = qv::forms::Screens::find<qv::shell::QvMenu>()) menu->hideWaitLabel();
}

void BusinessYear::onUnload() {
  year_.reset();
  settings_.reset();
}

void BusinessYear::blankDays() {
  Label5->setText(kBlank);
  Label1->setText(kBlank);
  Label7->show();
}

void BusinessYear::Text1_Change() {
  const QString t = Text1->text();
  if (t.size() < 6) {
    blankDays();
    return;
  }
  if (t.size() == 6 && !readDate(t)) {
    Label5->setText(qv::forms::SixDigitDateEntry::split(t));
  }
  if (const auto first = readDate(Label5->text())) {
    Label7->hide();
    Label5->setText(formatDay(*first));
    Label1->setText(lastDayOf(Label5->text()));
    return;
  }
  qv::forms::msgBox(invalidDateMessage());
  blankDays();
}

void BusinessYear::Command1_Click() {
  const auto first = readDate(Label5->text());
  const auto last = readDate(Label1->text());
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
