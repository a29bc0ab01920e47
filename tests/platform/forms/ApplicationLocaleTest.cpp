#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <clocale>
#include <iostream>

#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "support/TestLocale.h"

namespace qv::test {
namespace {

// The program's application object takes the system's locale for the C library as Qt does, all
// but its numbers: a program started under a decimal-comma locale reads and writes "1.5" with
// the C library too, and still has the rest (its characters) from the system.
TEST(ApplicationLocale, NumbersKeepTheirPointUnderADecimalCommaLocale) {
  std::string why;
  const auto folder = TestLocale::folderOf("de_DE.UTF-8", why);
  if (!folder) GTEST_SKIP() << "de_DE.UTF-8 cannot be had: " << why;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
  if (!folder->empty())
    environment.insert(QStringLiteral("LOCPATH"), QString::fromStdString(*folder));
  environment.insert(QStringLiteral("QV_TELL_LOCALE"), QStringLiteral("1"));
  QProcess child;
  child.setProcessEnvironment(environment);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=ApplicationLocale.ToldByAChild")});
  ASSERT_TRUE(child.waitForFinished(120000));
  const QString said = QString::fromUtf8(child.readAllStandardOutput());
  EXPECT_EQ(child.exitCode(), 0) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("characters de_DE.UTF-8\n"))) << said.toStdString();
  EXPECT_TRUE(said.contains(QStringLiteral("numbers C point . 1234.56 1,234.56\n")))
      << said.toStdString();
}

// What the test above reads, in the child it starts under the locale.
TEST(ApplicationLocale, ToldByAChild) {
  if (qEnvironmentVariableIsEmpty("QV_TELL_LOCALE")) GTEST_SKIP() << "run by the test above";
  std::cout << "characters " << TestLocale::current(LC_CTYPE) << "\n"
            << "numbers " << TestLocale::current(LC_NUMERIC) << " point "
            << TestLocale::decimalPoint() << " " << qv::basic::Val("1234.56") << " "
            << qv::basic::FormatText("1234.56", "#,##0.00") << "\n";
}

}  // namespace
}  // namespace qv::test
