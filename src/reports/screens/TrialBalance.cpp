#include "reports/screens/TrialBalance.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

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
#include "reports/ReportPeriod.h"
#include "reports/TrialBalanceRun.h"
#include "reports/screens/ReportForm.h"
#include "shell/CompanyContext.h"
#include "shell/screens/ErrorEquals.h"
#include "shell/screens/PrinterDialogCheck.h"

namespace qv::reports {

namespace {

using qv::basic::Date;
using qv::forms::makeControl;
using qv::forms::TextBox;

// The boxes keep four-digit years: a date read back from "m/d/yy" after 2029 would fall in the
// previous century.
QString boxText(const Date& d) { return QString::fromStdString(qv::basic::Format(d, "m/d/yyyy")); }

QString storedShortDate(const qv::db::Value& v) {
  const auto d = qv::basic::parseDate(v.toString());
  return d ? ShortDateText(*d) : QString();
}

}  // namespace

TrialBalance::TrialBalance() {
  auto* layout = new QVBoxLayout(this);
  qv::forms::setCaption(this, QStringLiteral("Trial Balance Options"));
  instructionLabel = makeControl<QLabel>(
      this, QStringLiteral("Label3"),
      QStringLiteral("Set The Report Start Date and End Date.  Click Either General or Detailed to "
                     "Select The Trial Balance Report You Want To Produce.  Click Done When You "
                     "Are Finished Creating Trial Balance Reports To Return To The Previous "
                     "Screen."));
  instructionLabel->setWordWrap(true);
  layout->addWidget(instructionLabel);
  auto* grid = new QGridLayout;
  startDateLabel = makeControl<QLabel>(this, qv::forms::arrayName(QStringLiteral("Label1"), 4),
                                       QStringLiteral("Report Start Date"));
  endDateLabel = makeControl<QLabel>(this, qv::forms::arrayName(QStringLiteral("Label1"), 5),
                                     QStringLiteral("Report End Date"));
  startDateBox = makeControl<TextBox>(this, QStringLiteral("MyDate1"));
  endDateBox = makeControl<TextBox>(this, QStringLiteral("MyDate2"));
  grid->addWidget(startDateLabel, 0, 0);
  grid->addWidget(startDateBox, 0, 1);
  grid->addWidget(endDateLabel, 1, 0);
  grid->addWidget(endDateBox, 1, 1);
  layout->addLayout(grid);
  generalButton =
      makeControl<QPushButton>(this, QStringLiteral("Command2"), QStringLiteral("&General"));
  detailedButton =
      makeControl<QPushButton>(this, QStringLiteral("Command3"), QStringLiteral("&Detailed"));
  doneButton = makeControl<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("D&one"));
  runButton = makeControl<QPushButton>(this, QStringLiteral("cCalc"), QStringLiteral("&Calc"));
  runButton->hide();
  for (QPushButton* b : {generalButton, detailedButton, doneButton}) layout->addWidget(b);
  creatingLabel = makeControl<QLabel>(this, QStringLiteral("Label2"),
                                      QStringLiteral("Creating Report - Please wait"));
  creatingLabel->hide();
  layout->addWidget(creatingLabel);
  layout->addStretch();
  for (QLineEdit** t : {&businessYearBeginBox, &storedBeginBox, &storedEndBox, &headingDate1Box,
                        &headingDate2Box, &headingDate3Box}) {
    *t = makeControl<QLineEdit>(this, QString());
    (*t)->hide();
  }
  businessYearBeginBox->setObjectName(QStringLiteral("Text1"));
  storedBeginBox->setObjectName(QStringLiteral("Text3"));
  storedEndBox->setObjectName(QStringLiteral("Text4"));
  headingDate1Box->setObjectName(QStringLiteral("Text5"));
  headingDate2Box->setObjectName(QStringLiteral("Text6"));
  headingDate3Box->setObjectName(QStringLiteral("Text7"));

  for (TextBox* box : {startDateBox, endDateBox}) {
    box->setMovesOnEnter(false);
    box->setBlankWhenEmptied(false);
    // A text that is no date is told once and the box takes back the date it held.
    box->setDateRefusal([](const QString& text) { return readTypedReportDate(text).has_value(); },
                        QString::fromLatin1(InvalidDateMessage));
    connect(box, &QLineEdit::textChanged, this, [this, box] { MyDate_Change(box); });
    connect(box, &TextBox::lostFocus, this, [this, box] { MyDate_LostFocus(box); });
    qv::forms::watchEvents(box, [this, box](QEvent* e) {
      if (e->type() != QEvent::KeyPress) return false;
      return MyDate_KeyDown(box, static_cast<QKeyEvent*>(e)->key());
    });
  }
  connect(doneButton, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(generalButton, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(detailedButton, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(runButton, &QPushButton::clicked, this, [this] { cCalc_Click(); });
}

TrialBalance::~TrialBalance() = default;

void TrialBalance::load() {
  qv::forms::setMousePointer(qv::forms::MousePointer::Hourglass);
  loading_ = true;
  restored_ = false;
  auto& company = qv::shell::CompanyContext::current();
  company_ = company.company();
  qv::forms::setCaption(this, QStringLiteral("Trial Balance Report For - ") + company_);
  // A recorded name that would lead out of the program folder names no company folder.
  booksPath_ = company.booksPath();
  settingsPath_ = company.settingsPath();
  books_ = qv::db::Database::open(booksPath_.toStdString());
  settings_ = qv::db::Database::open(settingsPath_.toStdString());
  {
    auto dr = books_->openRecordset("DateRanges");
    storedBeginBox->setText(storedShortDate(dr->field("BeginningDate")));
    storedEndBox->setText(storedShortDate(dr->field("EndingDate")));
    auto by = settings_->openRecordset("BusinessYear");
    businessYearBeginBox->setText(storedShortDate(by->field("BeginDate")));
  }
  startDateBox->setText(storedBeginBox->text());
  endDateBox->setText(storedEndBox->text());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const auto place =
        qv::report::windowPlacementFor(screen->geometry().width(), screen->geometry().height());
    reportControl.setWindow(place.left, place.top, place.width, place.height);
  }
  loading_ = false;
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

void TrialBalance::onUnload() {
  // However the screen is left, the report screen's windows come back.
  if (!restored_) {
    try {
      restoreWindows();
    } catch (const std::exception&) {
    }
  }
  books_.reset();
  settings_.reset();
}

// The window box is Done: the report screen comes back with the books' period restored.
void TrialBalance::exitByWindowBox() { Command1_Click(); }

TextBox* TrialBalance::other(TextBox* box) const {
  return box == startDateBox ? endDateBox : startDateBox;
}

void TrialBalance::MyDate_Change(TextBox* box) {
  if (changing_) return;
  QString t = box->text();
  if (t.size() != 6) return;
  changing_ = true;
  if (!ReadDateText(t)) {
    t = qv::forms::SixDigitDateEntry::split(t);
    box->setText(t);
  }
  if (const auto d = ReadDateText(t)) {
    box->setText(boxText(*d));
    changing_ = false;
    if (!loading_) other(box)->setFocus();
    return;
  }
  changing_ = false;
  // Told now, once: the box takes back what it held, to be typed over.
  if (box->checkRefusal()) qv::forms::msgBox(QString::fromLatin1(InvalidDateMessage));
  box->selectAll();
}

bool TrialBalance::MyDate_KeyDown(TextBox* box, int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Up && key != Qt::Key_Down)
    return false;
  if (ReadDateText(box->text())) {
    other(box)->setFocus();
  } else if (box->checkRefusal()) {
    // Refused, the box took back what it held; a text it held that is no date is told too.
    qv::forms::msgBox(QString::fromLatin1(InvalidDateMessage));
  }
  return true;
}

void TrialBalance::MyDate_LostFocus(TextBox* box) {
  if (const auto d = ReadDateText(box->text())) {
    changing_ = true;
    box->setText(boxText(*d));
    changing_ = false;
  }
  // A text that is no date was told as the box was left, and the box took back what it held.
}

void TrialBalance::Command2_Click() {
  kind_ = Kind::General;
  runButton->click();
}

void TrialBalance::Command3_Click() {
  kind_ = Kind::Detailed;
  runButton->click();
}

void TrialBalance::cCalc_Click() {
  const auto start = ReadDateText(startDateBox->text());
  const auto end = ReadDateText(endDateBox->text());
  if (!start || !end) return;
  if (*end < *start) {
    qv::forms::msgBox(QString::fromLatin1(EndBeforeStartMessage));
    return;
  }
  qv::forms::setMousePointer(qv::forms::MousePointer::Hourglass);
  creatingLabel->setText(QStringLiteral("Creating Report - Please wait"));
  creatingLabel->show();
  qv::forms::repaintNow(this);
  try {
    const auto yearStart = ReadDateText(businessYearBeginBox->text());
    const auto dates = ComputeTrialBalanceDates(yearStart ? *yearStart : *start, *start, *end);
    headingDate1Box->setText(dates.Text5());
    headingDate2Box->setText(dates.Text6());
    headingDate3Box->setText(dates.Text7());
    RunTrialBalance(*books_, *settings_, dates);
    qv::shell::PrinterDialogCheck();
    qv::forms::repaintNow(this);
    reportControl.setReportFileName(qv::files::ProgramFolder::path() +
                                    (kind_ == Kind::General
                                         ? QStringLiteral("/TrialBalance4.rpt")
                                         : QStringLiteral("/TrialBalance3.rpt")));
    for (const auto& [slot, text] : TrialBalanceFormulas(company_, dates, startDateBox->text(),
                                                         endDateBox->text(), StampMoment()))
      reportControl.setFormulas(slot, text);
    reportControl.setDataFiles(0, settingsPath_);
    reportControl.setRecordSource(QStringLiteral("TrialBalData"));
    creatingLabel->hide();
    qv::forms::setMousePointer(qv::forms::MousePointer::Default);
    reportControl.PrintReport();
  } catch (const qv::report::ReportError& e) {
    qv::shell::showErrorEquals(e);
  } catch (const qv::db::DbError& e) {
    qv::shell::showErrorEquals(e);
  }
  creatingLabel->hide();
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

void TrialBalance::restoreWindows() {
  const auto begin = ReadDateText(storedBeginBox->text());
  const auto end = ReadDateText(storedEndBox->text());
  if (books_ && begin && end) RestoreReportWindows(*books_, *begin, *end);
  restored_ = true;
}

void TrialBalance::Command1_Click() {
  qv::forms::setMousePointer(qv::forms::MousePointer::Hourglass);
  creatingLabel->setText(QStringLiteral("Resetting Database"));
  creatingLabel->show();
  qv::forms::repaintNow(this);
  try {
    restoreWindows();
  } catch (const qv::db::DbError& e) {
    qv::shell::showErrorEquals(e);
  }
  if (auto* reports = qv::forms::Screens::find<ReportForm>()) {
    reports->TrialBalanceClosed();
    reports->showForm();
  }
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
  unloadForm();
}

}  // namespace qv::reports
