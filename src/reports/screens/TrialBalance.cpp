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
  Label3 = makeControl<QLabel>(
      this, QStringLiteral("Label3"),
      QStringLiteral("Set The Report Start Date and End Date.  Click Either General or Detailed to "
                     "Select The Trial Balance Report You Want To Produce.  Click Done When You "
                     "Are Finished Creating Trial Balance Reports To Return To The Previous "
                     "Screen."));
  Label3->setWordWrap(true);
  layout->addWidget(Label3);
  auto* grid = new QGridLayout;
  Label1_4 = makeControl<QLabel>(this, qv::forms::arrayName(QStringLiteral("Label1"), 4),
                                 QStringLiteral("Report Start Date"));
  Label1_5 = makeControl<QLabel>(this, qv::forms::arrayName(QStringLiteral("Label1"), 5),
                                 QStringLiteral("Report End Date"));
  MyDate1 = makeControl<TextBox>(this, QStringLiteral("MyDate1"));
  MyDate2 = makeControl<TextBox>(this, QStringLiteral("MyDate2"));
  grid->addWidget(Label1_4, 0, 0);
  grid->addWidget(MyDate1, 0, 1);
  grid->addWidget(Label1_5, 1, 0);
  grid->addWidget(MyDate2, 1, 1);
  layout->addLayout(grid);
  Command2 = makeControl<QPushButton>(this, QStringLiteral("Command2"), QStringLiteral("&General"));
  Command3 =
      makeControl<QPushButton>(this, QStringLiteral("Command3"), QStringLiteral("&Detailed"));
  Command1 = makeControl<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("D&one"));
  cCalc = makeControl<QPushButton>(this, QStringLiteral("cCalc"), QStringLiteral("&Calc"));
  cCalc->hide();
  for (QPushButton* b : {Command2, Command3, Command1}) layout->addWidget(b);
  Label2 = makeControl<QLabel>(this, QStringLiteral("Label2"),
                               QStringLiteral("Creating Report - Please wait"));
  Label2->hide();
  layout->addWidget(Label2);
  layout->addStretch();
  for (QLineEdit** t : {&Text1, &Text3, &Text4, &Text5, &Text6, &Text7}) {
    *t = makeControl<QLineEdit>(this, QString());
    (*t)->hide();
  }
  Text1->setObjectName(QStringLiteral("Text1"));
  Text3->setObjectName(QStringLiteral("Text3"));
  Text4->setObjectName(QStringLiteral("Text4"));
  Text5->setObjectName(QStringLiteral("Text5"));
  Text6->setObjectName(QStringLiteral("Text6"));
  Text7->setObjectName(QStringLiteral("Text7"));

  for (TextBox* box : {MyDate1, MyDate2}) {
    box->setMovesOnEnter(false);
    box->setBlankWhenEmptied(false);
    connect(box, &QLineEdit::textChanged, this, [this, box] { MyDate_Change(box); });
    connect(box, &TextBox::lostFocus, this, [this, box] { MyDate_LostFocus(box); });
    qv::forms::watchEvents(box, [this, box](QEvent* e) {
      if (e->type() != QEvent::KeyPress) return false;
      return MyDate_KeyDown(box, static_cast<QKeyEvent*>(e)->key());
    });
  }
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(cCalc, &QPushButton::clicked, this, [this] { cCalc_Click(); });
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
    Text3->setText(storedShortDate(dr->field("BeginningDate")));
    Text4->setText(storedShortDate(dr->field("EndingDate")));
    auto by = settings_->openRecordset("BusinessYear");
    Text1->setText(storedShortDate(by->field("BeginDate")));
  }
  MyDate1->setText(Text3->text());
  MyDate2->setText(Text4->text());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const auto place =
        qv::report::windowPlacementFor(screen->geometry().width(), screen->geometry().height());
    CrystalReport1.setWindow(place.left, place.top, place.width, place.height);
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

TextBox* TrialBalance::other(TextBox* box) const { return box == MyDate1 ? MyDate2 : MyDate1; }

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
  qv::forms::msgBox(QString::fromLatin1(InvalidDateMessage));
  box->selectAll();
}

bool TrialBalance::MyDate_KeyDown(TextBox* box, int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Up && key != Qt::Key_Down)
    return false;
  if (ReadDateText(box->text())) {
    other(box)->setFocus();
  } else {
    qv::forms::msgBox(QString::fromLatin1(InvalidDateMessage));
  }
  return true;
}

void TrialBalance::MyDate_LostFocus(TextBox* box) {
  if (const auto d = ReadDateText(box->text())) {
    changing_ = true;
    box->setText(boxText(*d));
    changing_ = false;
    return;
  }
  qv::forms::msgBox(QString::fromLatin1(InvalidDateMessage));
  box->setFocus();
  box->selectAll();
}

void TrialBalance::Command2_Click() {
  kind_ = Kind::General;
  cCalc->click();
}

void TrialBalance::Command3_Click() {
  kind_ = Kind::Detailed;
  cCalc->click();
}

void TrialBalance::cCalc_Click() {
  const auto start = ReadDateText(MyDate1->text());
  const auto end = ReadDateText(MyDate2->text());
  if (!start || !end) return;
  if (*end < *start) {
    qv::forms::msgBox(QString::fromLatin1(EndBeforeStartMessage));
    return;
  }
  qv::forms::setMousePointer(qv::forms::MousePointer::Hourglass);
  Label2->setText(QStringLiteral("Creating Report - Please wait"));
  Label2->show();
  qv::forms::repaintNow(this);
  try {
    const auto yearStart = ReadDateText(Text1->text());
    const auto dates = ComputeTrialBalanceDates(yearStart ? *yearStart : *start, *start, *end);
    Text5->setText(dates.Text5());
    Text6->setText(dates.Text6());
    Text7->setText(dates.Text7());
    RunTrialBalance(*books_, *settings_, dates);
    qv::shell::PrinterDialogCheck();
    qv::forms::repaintNow(this);
    CrystalReport1.setReportFileName(qv::files::ProgramFolder::path() +
                                     (kind_ == Kind::General
                                          ? QStringLiteral("/TrialBalance4.rpt")
                                          : QStringLiteral("/TrialBalance3.rpt")));
    for (const auto& [slot, text] :
         TrialBalanceFormulas(company_, dates, MyDate1->text(), MyDate2->text(), Date::now()))
      CrystalReport1.setFormulas(slot, text);
    CrystalReport1.setDataFiles(0, settingsPath_);
    CrystalReport1.setRecordSource(QStringLiteral("TrialBalData"));
    Label2->hide();
    qv::forms::setMousePointer(qv::forms::MousePointer::Default);
    CrystalReport1.PrintReport();
  } catch (const qv::report::ReportError& e) {
    qv::shell::showErrorEquals(e);
  } catch (const qv::db::DbError& e) {
    qv::shell::showErrorEquals(e);
  }
  Label2->hide();
  qv::forms::setMousePointer(qv::forms::MousePointer::Default);
}

void TrialBalance::restoreWindows() {
  const auto begin = ReadDateText(Text3->text());
  const auto end = ReadDateText(Text4->text());
  if (books_ && begin && end) RestoreReportWindows(*books_, *begin, *end);
  restored_ = true;
}

void TrialBalance::Command1_Click() {
  qv::forms::setMousePointer(qv::forms::MousePointer::Hourglass);
  Label2->setText(QStringLiteral("Resetting Database"));
  Label2->show();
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
