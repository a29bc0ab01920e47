#include "reports/screens/Report1099.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/db/Database.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/Controls.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TextBox.h"
#include "platform/report/ReportControl.h"
#include "reports/Report1099Payer.h"
#include "reports/screens/CFlowScreens.h"
#include "reports/screens/Setup1099.h"
#include "shell/screens/PrinterDialogCheck.h"
#include "shell/screens/QvMenu.h"

namespace qv::reports {

namespace {

using qv::forms::makeControl;
using qv::forms::MousePointer;
using qv::forms::Screens;

}  // namespace

QString Report1099::fallbackMessage() {
  return QStringLiteral(
      "Forms for the selected year are not available yet.  I will report the data in the format "
      "used in 2000.");
}

Report1099::Report1099() : CrystalReport1(std::make_unique<qv::report::ReportControl>()) {
  setWindowState(Qt::WindowMaximized);
  auto* layout = new QVBoxLayout(this);
  Label3 = qv::forms::makeControlArray<QLabel>(
      this, QStringLiteral("Label3"),
      {QStringLiteral("This screen is used to finish the 1099.  Make sure the Payer information is "
                      "correct.  It will be printed on the 1099.  If you need to go back and "
                      "reselect recipients, use the Back Button.  Finish creates the report.  "
                      "Make sure it is correct before you print.  Exit will return you to the "
                      "Main Reports Menu."),
       QStringLiteral("Creating Report")});
  Label3[0]->setWordWrap(true);
  layout->addWidget(Label3[0]);

  auto* payer = new QGroupBox(QStringLiteral("Payer Information"), this);
  auto* grid = new QGridLayout(payer);
  Label1 = qv::forms::makeControlArray<QLabel>(
      payer, QStringLiteral("Label1"),
      {QStringLiteral("Name"), QStringLiteral("Address 1"), QStringLiteral("Address 2"),
       QStringLiteral("Address 3"), QStringLiteral("Phone Number"), QStringLiteral("Federal ID"),
       QStringLiteral("State ID")});
  for (int i = 0; i < 7; ++i) {
    auto* box =
        makeControl<qv::forms::TextBox>(payer, qv::forms::arrayName(QStringLiteral("Text1"), i));
    box->setProperty("index", i);
    // The boxes keep what is typed; Finish settles blanks and lengths.
    box->setMovesOnEnter(false);
    box->setBlankWhenEmptied(false);
    Text1.push_back(box);
    grid->addWidget(Label1[static_cast<size_t>(i)], i, 0);
    grid->addWidget(box, i, 1);
    qv::forms::watchEvents(box, [this, i](QEvent* event) {
      if (event->type() != QEvent::KeyPress) return false;
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
        moveBox(i, 1);
        return true;
      }
      if (key == Qt::Key_Up) {
        moveBox(i, -1);
        return true;
      }
      return false;
    });
  }
  layout->addWidget(payer);

  Text2 = makeControl<QLineEdit>(this, QStringLiteral("Text2"));
  Text2->hide();
  Label3[1]->hide();
  layout->addWidget(Label3[1]);
  Label4 = makeControl<QLabel>(this, QStringLiteral("Label4"));
  Label4->hide();
  layout->addWidget(Label4);

  Frame1 =
      makeControl<QGroupBox>(this, QStringLiteral("Frame1"), QStringLiteral("Select a Report"));
  auto* choices = new QVBoxLayout(Frame1);
  Option1 = makeControl<QRadioButton>(Frame1, QStringLiteral("Option1"),
                                      QStringLiteral("1099 Report - Copy A for IRS"));
  Option2 = makeControl<QRadioButton>(Frame1, QStringLiteral("Option2"),
                                      QStringLiteral("1099 Report - Copy B or Copy C"));
  for (QRadioButton* o : {Option1, Option2}) {
    o->setAutoExclusive(false);
    choices->addWidget(o);
  }
  Frame1->hide();
  layout->addWidget(Frame1);

  auto* buttons = new QHBoxLayout;
  cFinish = makeControl<QPushButton>(this, QStringLiteral("cFinish"), QStringLiteral("&Finish"));
  cBack = makeControl<QPushButton>(this, QStringLiteral("cBack"), QStringLiteral("&Back"));
  cExit = makeControl<QPushButton>(this, QStringLiteral("cExit"), QStringLiteral("E&xit"));
  for (QPushButton* b : {cFinish, cBack, cExit}) buttons->addWidget(b);
  layout->addLayout(buttons);
  layout->addStretch();

  connect(cFinish, &QPushButton::clicked, this, [this] { cFinish_Click(); });
  connect(cBack, &QPushButton::clicked, this, [this] { cBack_Click(); });
  connect(cExit, &QPushButton::clicked, this, [this] { cExit_Click(); });
  connect(Option1, &QRadioButton::clicked, this, [this] { Option1_Click(); });
  connect(Option2, &QRadioButton::clicked, this, [this] { Option2_Click(); });
}

Report1099::~Report1099() = default;

void Report1099::moveBox(int from, int step) {
  Text1[static_cast<size_t>((from + step + 7) % 7)]->setFocus();
}

void Report1099::load() {
  const QString company = currentCompanyOrEnd(QStringLiteral("you can enter any transactions"));
  qv::forms::setCaption(this,
                        company + QStringLiteral(" - ") + QStringLiteral("Print 1099 Reports"));
  booksPath_ = booksPathOf(company);
  books_ = qv::db::Database::open(booksPath_.toStdString());
  Report1099Payer payer(*books_);
  payer.EnsurePayerInfo();
  const auto boxes = payer.Load();
  for (size_t i = 0; i < 7; ++i) Text1[i]->setText(boxes[i]);
  const QSize screen = QGuiApplication::primaryScreen()->size();
  const auto place = qv::report::windowPlacementFor(screen.width(), screen.height());
  CrystalReport1->setWindow(place.left, place.top, place.width, place.height);
}

void Report1099::onUnload() { books_.reset(); }

void Report1099::exitByWindowBox() { cExit_Click(); }

void Report1099::cFinish_Click() {
  Frame1->hide();
  Label4->hide();
  Label3[1]->show();
  qv::forms::setMousePointer(MousePointer::ArrowHourglass);
  Report1099Payer::Boxes boxes;
  for (size_t i = 0; i < 7; ++i) boxes[i] = Text1[i]->text();
  boxes = Report1099Payer::Normalised(boxes);
  for (size_t i = 0; i < 7; ++i) Text1[i]->setText(boxes[i]);
  Report1099Payer::Totals totals;
  try {
    if (!books_) books_ = qv::db::Database::open(booksPath_.toStdString());
    totals = Report1099Payer(*books_).Finish(boxes);
  } catch (const std::exception& e) {
    qv::forms::setMousePointer(MousePointer::Default);
    Label3[1]->hide();
    qv::forms::msgBox(QStringLiteral("The 1099 report could not be created.") + QLatin1Char('\r') +
                      QString::fromUtf8(e.what()));
    return;
  }
  Label4->setText(Report1099Payer::Message1096(totals));
  qv::forms::setMousePointer(MousePointer::Default);
  Label3[1]->hide();
  Frame1->show();
  Label4->show();
  books_.reset();
  cFinish->hide();
}

void Report1099::printCopy(QRadioButton* option, const QString& base) {
  if (!option->isChecked()) return;
  const QString folder = qv::files::ProgramFolder::path();
  const QString general = Report1099Payer::GeneralTemplate(folder, base);
  QString path = Report1099Payer::YearTemplate(folder, base, Text2->text());
  for (;;) {
    qv::shell::PrinterDialogCheck();
    try {
      CrystalReport1->setReportFileName(path);
      CrystalReport1->setDataFiles(0, booksPath_);
      CrystalReport1->PrintReport();
      break;
    } catch (const qv::report::ReportError& e) {
      if (path != general && e.number() == qv::report::err::TemplateNotFound) {
        path = general;
        qv::forms::msgBox(fallbackMessage());
        continue;
      }
      qv::forms::msgBox(QStringLiteral("The 1099 forms could not be printed.") + QLatin1Char('\r') +
                        QString::fromStdString(e.description()));
      break;
    }
  }
  option->setChecked(false);
}

void Report1099::setYear(const QString& year) { Text2->setText(year); }

void Report1099::Option1_Click() { printCopy(Option1, QStringLiteral("My1099")); }
void Report1099::Option2_Click() { printCopy(Option2, QStringLiteral("My10992")); }

void Report1099::cBack_Click() {
  Frame1->hide();
  Label3[1]->hide();
  Label4->hide();
  Screens::get<Setup1099>().showForm();
  unloadForm();
}

void Report1099::cExit_Click() {
  Screens::get<qv::shell::QvMenu>().showForm();
  Screens::unload<Setup1099>();
  unloadForm();
}

}  // namespace qv::reports
