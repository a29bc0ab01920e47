#include "shell/screens/PrinterSettingsLoader.h"

#include <QFileInfo>
#include <memory>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/TemplateFiles.h"
#include "platform/files/FileOps.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/Prompter.h"
#include "shell/CompanyContext.h"
#include "shell/RunTimeError.h"

namespace qv::shell {

namespace {

using qv::db::Database;
using qv::db::DbError;
using qv::db::Recordset;

void copyTemplate(const QString& templatePath, const QString& settingsPath) {
  qv::db::TemplateFiles::refuseDamaged({templatePath.toStdString()});
  QString error;
  if (qv::files::FileOps::copyFile(templatePath, settingsPath, qv::files::FileOps::Overwrite::No,
                                   &error)) {
    return;
  }
  if (!QFileInfo::exists(templatePath)) throw DbError(FileNotFoundError, "File not found");
  throw DbError(PathFileAccessError, "Path/File access error");
}

// Rows 1 to n of the check-printer table, in table order.
void readCheckPrinters(Recordset& checkPrinters) {
  PrinterSettings& s = CompanyContext::current().Printers;
  std::vector<CheckPrinterRow> table(1);
  for (checkPrinters.MoveFirst(); !checkPrinters.EOF(); checkPrinters.MoveNext()) {
    CheckPrinterRow row;
    row[1] = textOf(checkPrinters.field("Group"));
    row[2] = textOf(checkPrinters.field("CheckType"));
    row[3] = textOf(checkPrinters.field("CheckPrinter"));
    row[4] = textOf(checkPrinters.field("CheckReportFileName"));
    table.push_back(row);
  }
  s.CheckPrinterCount = static_cast<int>(table.size()) - 1;
  s.CheckPrinterTable = std::move(table);
}

}  // namespace

QString PrinterSettingsLoader::failureMessage(int errorNumber) {
  return QStringLiteral("Error Number ") + QLatin1Char(' ') + QString::number(errorNumber) +
         QStringLiteral(" has occurred.  The program will be terminated.");
}

void PrinterSettingsLoader::terminate(int errorNumber) {
  qv::forms::msgBox(failureMessage(errorNumber));
  qv::forms::endProgram();
}

void PrinterSettingsLoader::load(const QString& settingsPath, const QString& templatePath) {
  PrinterSettings& s = CompanyContext::current().Printers;
  std::shared_ptr<Database> db;
  std::unique_ptr<Recordset> checkPrinters;

  // Reading the printer names is trapped: a missing settings file is replaced by the
  // template, anything else ends the program with the loader's own message. A failure while
  // the template is put in place is not trapped.
  bool failureToCaller = false;
  try {
    try {
      db = Database::open(settingsPath.toStdString());
    } catch (const DbError& e) {
      if (e.number() != qv::db::err::FileNotFound) throw;
      failureToCaller = true;
      copyTemplate(templatePath.isEmpty()
                       ? qv::files::ProgramFolder::filePath(QStringLiteral("CompanyDefault2.MDB"))
                       : templatePath,
                   settingsPath);
      db = Database::open(settingsPath.toStdString());
      failureToCaller = false;
    }
    auto printerStuff = db->openRecordset("PrinterStuff");
    s.DefaultPrinterName = textOf(printerStuff->field("DefaultPrinter"));
    s.ReportPrinterName = textOf(printerStuff->field("ReportPrinter"));
    printerStuff->Close();
    checkPrinters = db->openRecordset("CheckPrinters");
  } catch (const DbError& e) {
    // A damaged, foreign, read-only or held settings file is the caller's to tell: it ends
    // nothing.
    if (failureToCaller || qv::db::err::isFileCondition(e.number())) throw;
    terminate(e.number());
  }

  // From here on a failure goes to the caller.
  if (checkPrinters->EOF() && checkPrinters->BOF()) {
    std::vector<CheckPrinterRow> table(2);
    for (int c = 1; c <= 4; ++c) table[1][c] = QStringLiteral("None");
    s.CheckPrinterTable = std::move(table);
    // The earlier count is kept, but never beyond the table's last row, so that readers
    // scanning rows 1 to CheckPrinterCount stay inside the table.
    if (s.CheckPrinterCount > 1) s.CheckPrinterCount = 1;
    return;
  }
  readCheckPrinters(*checkPrinters);
}

void PrinterSettingsLoader::loadForPayrollMenu(const QString& settingsPath) {
  PrinterSettings& s = CompanyContext::current().Printers;
  auto db = Database::open(settingsPath.toStdString());
  auto printerStuff = db->openRecordset("PrinterStuff");
  s.DefaultPrinterName = textOf(printerStuff->field("DefaultPrinter"));
  s.ReportPrinterName = textOf(printerStuff->field("ReportPrinter"));
  printerStuff->Close();
  auto checkPrinters = db->openRecordset("CheckPrinters");
  if (checkPrinters->EOF() && checkPrinters->BOF()) {
    std::vector<CheckPrinterRow> table(1);
    for (int c = 1; c <= 4; ++c) table[0][c] = QStringLiteral(" ");
    s.CheckPrinterTable = std::move(table);
    s.CheckPrinterCount = 0;
    return;
  }
  readCheckPrinters(*checkPrinters);
}

}  // namespace qv::shell
