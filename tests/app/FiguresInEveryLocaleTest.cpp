#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "ledger/RegisterRules.h"
#include "ledger/screens/CheckPrinting.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/print/RecordingPrinter.h"
#include "platform/report/KeepingReportSink.h"
#include "platform/report/ReportControl.h"
#include "platform/report/ReportModel.h"
#include "shell/TypedAmount.h"
#include "support/TempDir.h"
#include "support/TestLocale.h"
#include "upkeep/DatabaseVerification.h"

// A figure's text has "." for its point in every locale: the system's decimal comma changes
// nothing the program reads, stores, shows or prints. Each locale of the table is set in the C
// library as the system's would be (Qt's application object takes it whole), and every figure
// goes through the program's own readers and printers.
namespace qv::test {
namespace {

struct Figure {
  const char* text;        // as stored, typed and passed in a formula
  double value;            // what it reads as
  const char* shown;       // "#,##0.00"
  const char* scientific;  // "0.00E+00"
  const char* cents;       // the money reader's figure
  const char* fourPlaces;  // the rate reader's figure
  const char* words;       // the check's amount in words
  const char* lessACent;   // a cent less, as the verification shows it
};

const Figure kFigures[] = {
    {"1234.56", 1234.56, "1,234.56", "1.23E+03", "1234.56", "1234.5600",
     "ONE THOUSAND TWO HUNDRED THIRTY FOUR AND 56/100", "1234.55"},
    {"13.75", 13.75, "13.75", "1.38E+01", "13.75", "13.7500", "THIRTEEN AND 75/100", "13.74"},
    {"0.5", 0.5, "0.50", "5.00E-01", "0.50", "0.5000", "ZERO AND 50/100", "0.49"},
    {"512.25", 512.25, "512.25", "5.12E+02", "512.25", "512.2500", "FIVE HUNDRED TWELVE AND 25/100",
     "512.24"},
    {"99.99", 99.99, "99.99", "1.00E+02", "99.99", "99.9900", "NINETY NINE AND 99/100", "99.98"},
    {"0.1234", 0.1234, "0.12", "1.23E-01", "0.12", "0.1234", "ZERO AND 12/100", "0.1134"},
};

QString q(const char* text) { return QString::fromLatin1(text); }

class FiguresInEveryLocale : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    locale_ = std::make_unique<TestLocale>(GetParam());
    if (!locale_->active()) GTEST_SKIP() << GetParam() << " cannot be had: " << locale_->why();
    // The C library now writes decimals as the locale does: with a comma, but in the C locale.
    ASSERT_EQ(TestLocale::decimalPoint(), std::string(GetParam()) == "C" ? "." : ",");
  }
  void TearDown() override { locale_.reset(); }

  std::unique_ptr<TestLocale> locale_;
};

TEST_P(FiguresInEveryLocale, TheLanguagesFunctionsReadAndShowThem) {
  for (const Figure& f : kFigures) {
    SCOPED_TRACE(f.text);
    EXPECT_EQ(qv::basic::Val(f.text), f.value);
    EXPECT_TRUE(qv::basic::IsNumeric(f.text));
    EXPECT_EQ(qv::basic::CStr(f.value), f.text);
    EXPECT_EQ(qv::basic::FormatText(f.text, "#,##0.00"), f.shown);
    EXPECT_EQ(qv::basic::Format(f.value, "#,##0.00"), f.shown);
    EXPECT_EQ(qv::basic::Format(f.value, "0.00E+00"), f.scientific);
  }
  // A double that is no figure of four places, to fifteen digits.
  EXPECT_EQ(qv::basic::CStr(1234.56 / 3), "411.52");
  EXPECT_EQ(qv::basic::CStr(1.0 / 3), "0.333333333333333");
  EXPECT_EQ(qv::basic::Str(-2.0 / 3), "-.666666666666667");
  EXPECT_EQ(qv::basic::Val("1.5E-3"), 0.0015);
  EXPECT_EQ(qv::basic::RoundBankers(2.675, 2), 2.68);
}

TEST_P(FiguresInEveryLocale, TheTypedAmountReadersTakeThem) {
  for (const Figure& f : kFigures) {
    SCOPED_TRACE(f.text);
    const auto amount = qv::shell::ReadTypedAmount(q(f.text));
    ASSERT_TRUE(amount.figure.has_value());
    EXPECT_EQ(amount.figure->toString(), f.cents);
    const auto rate = qv::shell::ReadTypedRate(q(f.text));
    ASSERT_TRUE(rate.figure.has_value());
    EXPECT_EQ(rate.figure->toString(), f.fourPlaces);
    EXPECT_EQ(qv::shell::typedAmount(q(f.text)), f.value);
  }
}

TEST_P(FiguresInEveryLocale, TheDatabasesFunctionsAndDefaultsReadThem) {
  TempDir dir;
  auto books = qv::db::Database::open(dir.copyFromProgram("CompanyDefault.MDB", "Books.MDB"));
  int id = 0;
  for (const Figure& f : kFigures) {
    SCOPED_TRACE(f.text);
    auto rs = books->openRecordset(
        "Select Val(?) As V, CDbl(?) As D, Format(?, '#,##0.00') As F, Format(?, '0.00') As C",
        {f.text, f.text, f.text, f.value});
    EXPECT_EQ(rs->field("V").toDouble(), f.value);
    EXPECT_EQ(rs->field("D").toDouble(), f.value);
    EXPECT_EQ(rs->field("F").toString(), f.shown);
    EXPECT_EQ(rs->field("C").toString(), f.cents);
    // A field's default written into the table's definition and read back from it.
    const std::string table = "Defaults" + std::to_string(++id);
    books->execute("Create Table " + table + " (Id LONG, Amount DOUBLE DEFAULT " + f.text + ")");
    const auto fields = books->fields(table);
    ASSERT_EQ(fields.size(), 2u);
    ASSERT_TRUE(fields[1].defaultValue.has_value());
    EXPECT_EQ(fields[1].defaultValue->toDouble(), f.value);
    books->execute("Insert Into " + table + " (Id) Values (1)");
    EXPECT_EQ(books->openRecordset("Select Amount From " + table)->field("Amount").toDouble(),
              f.value);
    books->createTable(table + "Copy", fields);
    books->execute("Insert Into " + table + "Copy (Id) Values (1)");
    EXPECT_EQ(
        books->openRecordset("Select Amount From " + table + "Copy")->field("Amount").toDouble(),
        f.value);
  }
}

// The register's opening balance is passed to its report as a text formula, read there by Val.
TEST_P(FiguresInEveryLocale, AReportShowsTheFigureItIsPassed) {
  TempDir dir;
  const std::string books = dir.copyFromProgram("CompanyDefault.MDB", "Books.MDB");
  qv::report::KeepingReportSink sink;
  qv::report::ReportControl control;
  control.setReportFileName(QStringLiteral(QV_PROGRAM_DIR "/CheckRegister.rpt"));
  control.setDataFiles(0, QString::fromStdString(books));
  for (const Figure& f : kFigures) {
    SCOPED_TRACE(f.text);
    control.setFormulas(3, qv::ledger::RegisterBalanceFormula(*qv::basic::Money::fromText(f.text)));
    control.PrintReport();
    const QStringList lines = qv::report::renderText(sink.lastReport()).split(u'\n');
    const auto opening = std::find_if(lines.begin(), lines.end(), [](const QString& l) {
      return l.contains(QStringLiteral("Opening Balance"));
    });
    ASSERT_NE(opening, lines.end());
    EXPECT_TRUE(opening->trimmed().endsWith(QStringLiteral(" ") + q(f.shown)))
        << opening->toStdString();
  }
}

TEST_P(FiguresInEveryLocale, ACheckPrintsTheAmountInFiguresAndWords) {
  for (const Figure& f : kFigures) {
    SCOPED_TRACE(f.text);
    qv::ledger::CheckValues check;
    check.Date = QStringLiteral("03, 15, 2026");
    check.Amount = q(f.text);
    check.Name = QStringLiteral("Acme Feed");
    qv::print::RecordingPrinter printer;
    qv::ledger::PrintCheckOn(printer, check, 0);
    const QStringList printed = printer.texts();
    EXPECT_TRUE(printed.contains(q(f.words))) << printed.join(u'|').toStdString();
    EXPECT_TRUE(printed.contains(q(f.shown))) << printed.join(u'|').toStdString();
  }
}

// Each figure posted on both sides balances and shows as it is; a cent less on one side does not.
TEST_P(FiguresInEveryLocale, TheVerificationSumsThemAsTheyAre) {
  TempDir dir;
  auto books =
      qv::db::Database::open(dir.copyFromProgram("Sample Farm/2CompanyDefault.MDB", "Books.MDB"));
  auto post = [&](long number, double credit, const char* debit) {
    books->execute(
        "Insert Into Details ([Transaction], Type, [Date], Entity, Account, DRorCR, Adjustment, "
        "AmountAdjustment) Values (?, 'Purchases', #4/1/2025#, 'Cash', 'Cash', 'CR', 0, ?)",
        {number, -credit});
    books->execute(
        "Insert Into Records ([Transaction], Line, Entity, Account, DBorCR, Adjustment, "
        "AmountAdjustment) Values (?, 1, 'Farm', 'Feed', 'DB', 0, ?)",
        {number, qv::basic::Val(debit)});
  };
  long number = 9500;
  for (const Figure& f : kFigures) {
    post(number++, f.value, f.text);
    post(number++, f.value, f.lessACent);
  }
  const auto result = qv::upkeep::DebitCreditCheck::run(*books);
  auto listed = [](const QStringList& list, long transaction, const QString& end) {
    const QString start = QStringLiteral("Transaction   %1   ").arg(transaction);
    return std::any_of(list.begin(), list.end(), [&](const QString& line) {
      return line.startsWith(start) && line.endsWith(end);
    });
  };
  number = 9500;
  for (const Figure& f : kFigures) {
    SCOPED_TRACE(f.text);
    const QString credit = QStringLiteral("   C  ") + q(f.text);
    EXPECT_TRUE(listed(result.balanced, number++, QStringLiteral("D  ") + q(f.text) + credit));
    EXPECT_TRUE(
        listed(result.unbalanced, number++, QStringLiteral("D  ") + q(f.lessACent) + credit));
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, FiguresInEveryLocale,
                         ::testing::Values("C", "de_DE.UTF-8", "fr_CA.UTF-8"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           std::replace_if(
                               name.begin(), name.end(), [](char c) { return !std::isalnum(c); },
                               '_');
                           return name;
                         });

}  // namespace
}  // namespace qv::test
