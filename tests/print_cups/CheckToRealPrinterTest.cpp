// Checks printed from Purchases as a user meets it on a machine with a real printer: a CUPS
// queue "CheckPrinter" beside the program's "PDF file", Qt's own printer and file dialogs
// answered as a user answers them, and what lands where read back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include "ledger/screens/LedgerScreens.h"
#include "ledger/screens/Transactions.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/Screens.h"
#include "platform/forms/TabStrip.h"
#include "platform/forms/TextBox.h"
#include "platform/print/PrinterDialog.h"
#include "platform/print/Printers.h"
#include "print_cups/PrivateCups.h"
#include "shell/screens/PrinterSettingsLoader.h"
#include "support/shell/ShellProgramFolder.h"

namespace qv::ledger {
namespace {

using qv::print::Printers;
using qv::test::PrivateCups;

const QString kQueue = QStringLiteral("CheckPrinter");

// Answers the modal dialogs one at a time as a user does: the printer dialog by its Print
// button on whatever it shows chosen (noting what that was), the file dialog by the file
// given; any other dialog is noted and closed.
class DialogAnswerer {
 public:
  explicit DialogAnswerer(QString pdfFile) : pdfFile_(std::move(pdfFile)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
    timer_.start(20);
  }

  QStringList printersShown;  // the printer each printer dialog showed chosen
  QStringList fileDialogs;    // the caption of each file dialog
  QStringList others;         // anything else that came up

 private:
  // The answer is given once this look is over: a dialog it opens runs its own event loop,
  // in which the next look must be able to answer it.
  static void later(QObject* target, const char* slot) {
    QMetaObject::invokeMethod(target, slot, Qt::QueuedConnection);
  }
  void look() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    // A dialog that will not take its answer is cancelled rather than answered for ever.
    if (++answers_ > 10) {
      others << QStringLiteral("(gave up on ") +
                    QString::fromLatin1(modal->metaObject()->className()) + QLatin1Char(')');
      later(modal, qobject_cast<QDialog*>(modal) ? "reject" : "close");
      return;
    }
    if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
      const auto* list = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
      printersShown << (list ? list->currentText() : QStringLiteral("(no printer list)"));
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      if (buttons && buttons->button(QDialogButtonBox::Ok))
        later(buttons->button(QDialogButtonBox::Ok), "click");
      else
        later(dialog, "accept");
    } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
      // The name is typed into the dialog's name box, as a user types it: selectFile() leaves
      // the box as it is once the box has the focus, which the dialog may have taken already on
      // a busy machine. Answered once the dialog holds the name.
      if (files != fileDialog_) {
        fileDialog_ = files;
        fileDialogs << files->windowTitle();
      }
      if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        name->setText(pdfFile_);
      else
        files->selectFile(pdfFile_);
      if (files->selectedFiles() != QStringList{pdfFile_} && ++namings_ < 3000) {
        --answers_;  // not answered yet (for a minute at the most)
        return;
      }
      later(files, "accept");
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      others << box->text();
      later(box, "reject");
    } else {
      others << QString::fromLatin1(modal->metaObject()->className());
      later(modal, "close");
    }
  }

  QString pdfFile_;
  QFileDialog* fileDialog_ = nullptr;
  int namings_ = 0;
  int answers_ = 0;
  QTimer timer_;
};

QString pdfText(const QString& file) {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) return {};
  QProcess process;
  process.start(pdftotext, {file, QStringLiteral("-")});
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished(2000);
    return {};
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

class CheckToRealPrinterTest : public qv::test::ShellProgramFolder {
 protected:
  void SetUp() override {
    ShellProgramFolder::SetUp();
    PrivateCups& cups = PrivateCups::instance();
    if (!cups.running()) {
      GTEST_SKIP() << "No CUPS scheduler could be started on this machine, so there is no real "
                      "print queue to print to: "
                   << cups.error().toStdString();
    }
    install(Layout::Working);
    emptySampleLedger();
    registerLedgerScreens();
    queueFile_ = QString::fromStdString(file("CheckPrinter.out"));
    ASSERT_TRUE(cups.addQueue(kQueue, queueFile_, true)) << cups.error().toStdString();
    queueAdded_ = true;
    Printers::useSystemPrinters();
  }
  void TearDown() override {
    qv::forms::Screens::reset();
    Printers::useSystemPrinters();
    if (queueAdded_) {
      EXPECT_TRUE(PrivateCups::instance().removeQueue(kQueue));
    }
    ShellProgramFolder::TearDown();
  }

  // What the printer set-up stores for the bank account "Checking", loaded as the menu does.
  void setCheckPrinter(const QString& printer) {
    auto settings = open("Sample Farm/CompanyDefault2.MDB");
    settings->execute("Delete * from CheckPrinters");
    settings->execute(
        "Insert Into CheckPrinters ([Group], CheckPrinter, CheckType, CheckReportFileName) "
        "Values ('Checking', ?, 'Laser', 'None')",
        {printer.toStdString()});
    qv::shell::PrinterSettingsLoader::load(
        QString::fromStdString(file("Sample Farm/CompanyDefault2.MDB")));
  }

  Transactions& screen() { return qv::forms::Screens::get<Transactions>(); }
  void type(const char* name, const QString& text) {
    auto* box = screen().findChild<qv::forms::TextBox*>(QString::fromLatin1(name));
    ASSERT_NE(box, nullptr) << name;
    box->setText(text);
  }
  void click(const char* name) {
    auto* button = screen().findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
  }
  // A check to Acme Feed from Checking, entered on Purchases with Print Checks ticked.
  void payByCheck(const QString& number) {
    screen().tabStrip->setTab(Tab::Purchases);
    click("RAdd");
    screen().groupCombo->setEditText(QStringLiteral("Checking"));
    type("Text1", QStringLiteral("3/5/2026"));
    type("Text7", number);
    type("TextpAmount", QStringLiteral("40.00"));
    type("TextpName", QStringLiteral("Acme Feed"));
    auto* grid = screen().findChild<qv::forms::FlexGrid*>(QStringLiteral("Grid1"));
    ASSERT_NE(grid, nullptr);
    if (grid->Rows() <= 2) grid->setRows(3);
    grid->setTextMatrix(1, 0, QStringLiteral("Assets"));
    grid->setTextMatrix(1, 1, QStringLiteral("Inventory Adjustments"));
    grid->setTextMatrix(1, 2, QStringLiteral(" "));
    grid->setTextMatrix(1, 3, QStringLiteral(" "));
    grid->setTextMatrix(1, 6, QStringLiteral("40"));
    screen().printChecksCheck->setChecked(true);
    click("RUpdate");
    click("RCancel");
  }
  // Waits, within a limit, for the queue to have finished this many jobs and written its file.
  bool waitForJobs(int count) {
    const QDeadlineTimer deadline(120000);
    while (!deadline.hasExpired()) {
      if (PrivateCups::instance().completedJobs(kQueue).size() >= count &&
          QFileInfo(queueFile_).size() > 0)
        return true;
      QThread::msleep(200);
    }
    return false;
  }

  QString queueFile_;
  bool queueAdded_ = false;
};

// The queue is a printer of the system, and its default: the current printer of a program
// that has not chosen another.
TEST_F(CheckToRealPrinterTest, TheQueueIsTheSystemsDefaultPrinter) {
  EXPECT_TRUE(Printers::deviceNames().contains(kQueue));
  EXPECT_EQ(Printers::deviceNames().last(), QStringLiteral("PDF file"));
  EXPECT_EQ(Printers::systemDefaultName(), kQueue);
  EXPECT_EQ(Printers::currentName(), kQueue);
}

// Qt's printer dialog opens with the printer asked for chosen: the queue, or its own "Print to
// File (PDF)" for "PDF file"; OK gives it back.
TEST_F(CheckToRealPrinterTest, ThePrinterDialogShowsThePrinterItIsOpenedOn) {
  DialogAnswerer answerer(QString::fromStdString(file("unused.pdf")));
  auto& dialog = qv::print::PrinterDialog::current();
  EXPECT_EQ(dialog.choosePrinter(QStringLiteral("PDF file")), QStringLiteral("PDF file"));
  Printers::setCurrentName(QStringLiteral("PDF file"));
  EXPECT_EQ(dialog.choosePrinter(kQueue), kQueue);
  EXPECT_EQ(answerer.printersShown, (QStringList{QStringLiteral("Print to File (PDF)"), kQueue}));
  EXPECT_TRUE(answerer.others.isEmpty()) << answerer.others.join(u'|').toStdString();
  EXPECT_TRUE(answerer.fileDialogs.isEmpty());
}

// "PDF file" set up for the account, the queue current: the dialog opens on "PDF file", OK
// goes on to the "Print to PDF File" question, and the check lands in the file named there,
// none on paper.
TEST_F(CheckToRealPrinterTest, ACheckSetUpForPdfFileLandsInTheNamedFile) {
  setCheckPrinter(QStringLiteral("PDF file"));
  const QString pdf = QString::fromStdString(file("check 1001.pdf"));
  DialogAnswerer answerer(pdf);
  payByCheck(QStringLiteral("1001"));
  EXPECT_EQ(answerer.printersShown, QStringList{QStringLiteral("Print to File (PDF)")})
      << messages().join(u'|').toStdString();
  EXPECT_EQ(answerer.fileDialogs, QStringList{QStringLiteral("Print to PDF File")});
  EXPECT_TRUE(answerer.others.isEmpty()) << answerer.others.join(u'|').toStdString();
  ASSERT_TRUE(QFileInfo::exists(pdf));
  const QString text = pdfText(pdf);
  if (!text.isEmpty()) {
    EXPECT_EQ(text.count(QStringLiteral("FORTY AND 00/100")), 2) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Acme Feed")));
  }
  // Nothing went to the queue: a job sent after the check, once the queue has finished it, is
  // the only one the queue was ever sent.
  EXPECT_EQ(QFileInfo(queueFile_).size(), 0);
  const auto sent = PrivateCups::instance().run(QStringLiteral("lp"), {"-d", kQueue, pdf});
  ASSERT_TRUE(sent.has_value());
  const QString marker = sent->section(QLatin1Char(' '), 3, 3);  // "request id is <id> (1 file(s))"
  ASSERT_TRUE(marker.startsWith(kQueue)) << sent->toStdString();
  ASSERT_TRUE(waitForJobs(1));
  const QStringList jobs = PrivateCups::instance().allJobs(kQueue);
  ASSERT_EQ(jobs.size(), 1) << jobs.join(u'|').toStdString();
  EXPECT_TRUE(jobs.front().startsWith(marker + QLatin1Char(' '))) << jobs.front().toStdString();
}

// The queue set up for the account, "PDF file" current: the dialog opens on the queue and OK
// sends the check there as a print job; once the queue is the current printer the next check
// goes there without a dialog.
TEST_F(CheckToRealPrinterTest, ACheckSetUpForTheQueueLandsAsAPrintJob) {
  setCheckPrinter(kQueue);
  Printers::setCurrentName(QStringLiteral("PDF file"));
  DialogAnswerer answerer(QString::fromStdString(file("unused.pdf")));
  payByCheck(QStringLiteral("1001"));
  EXPECT_EQ(answerer.printersShown, QStringList{kQueue}) << messages().join(u'|').toStdString();
  EXPECT_TRUE(answerer.fileDialogs.isEmpty());
  ASSERT_TRUE(waitForJobs(1)) << PrivateCups::instance().allJobs(kQueue).join(u'|').toStdString();
  QString text = pdfText(queueFile_);
  if (!text.isEmpty()) {
    EXPECT_EQ(text.count(QStringLiteral("FORTY AND 00/100")), 2) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Acme Feed")));
  }

  payByCheck(QStringLiteral("1002"));
  EXPECT_EQ(answerer.printersShown.size(), 1);
  ASSERT_TRUE(waitForJobs(2));
  EXPECT_TRUE(answerer.others.isEmpty()) << answerer.others.join(u'|').toStdString();
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(file("unused.pdf"))));
}

}  // namespace
}  // namespace qv::ledger
