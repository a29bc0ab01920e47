#include <gtest/gtest.h>

#include "platform/print/PrinterDialog.h"
#include "platform/print/Printers.h"
#include "shell/CompanyContext.h"
#include "shell/screens/PrinterDialogCheck.h"

namespace {

using qv::print::Printers;

class PrinterDialogCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Printers::setSystemPrinters({QStringLiteral("Office Laser"), QStringLiteral("Check Jet")},
                                QStringLiteral("Office Laser"));
    saved_ = qv::shell::CompanyContext::current().Printers.ReportPrinterName;
  }
  void TearDown() override {
    Printers::useSystemPrinters();
    qv::shell::CompanyContext::current().Printers.ReportPrinterName = saved_;
  }
  qv::print::ScriptedPrinterDialog dialog_;
  qv::print::ScopedPrinterDialog scoped_{dialog_};
  QString saved_;
};

// A company whose printers were never set up holds a blank report printer, which the printer
// set-up reads as the default printer: printing on the default printer asks nothing.
TEST_F(PrinterDialogCheckTest, TheDialogOpensOnlyWhenTheReportPrinterIsAnother) {
  struct Case {
    const char* reportPrinter;
    std::size_t openings;
  };
  const Case cases[] = {{" ", 0}, {"", 0}, {"Office Laser", 0}, {"PDF file", 1}, {"Check Jet", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reportPrinter);
    Printers::setCurrentName(QStringLiteral("Office Laser"));
    const std::size_t before = dialog_.openings().size();
    qv::shell::CompanyContext::current().Printers.ReportPrinterName =
        QString::fromLatin1(c.reportPrinter);
    qv::shell::PrinterDialogCheck();
    ASSERT_EQ(dialog_.openings().size() - before, c.openings);
    if (c.openings == 0) continue;
    // The dialog opens with the report printer chosen, so that OK prints there.
    EXPECT_EQ(dialog_.openings().back(), QString::fromLatin1(c.reportPrinter));
    EXPECT_EQ(Printers::currentName(), QString::fromLatin1(c.reportPrinter));
  }
  EXPECT_EQ(qv::shell::ReportPrinterDevice(), QStringLiteral("Check Jet"));
  qv::shell::CompanyContext::current().Printers.ReportPrinterName = QStringLiteral(" ");
  EXPECT_EQ(qv::shell::ReportPrinterDevice(), QStringLiteral("Office Laser"));
}

}  // namespace
