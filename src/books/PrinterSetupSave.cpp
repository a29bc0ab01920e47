#include "books/PrinterSetupSave.h"

#include <algorithm>
#include <cmath>

#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::books {

namespace {

using qv::db::Database;
using qv::db::Value;

const QString kNone = QStringLiteral("None");

QString text(const Value& value) { return QString::fromStdString(value.toString()); }

Value lineCountValue(const QString& typed) {
  const double count = qv::basic::Val(typed.toStdString());
  return Value(static_cast<long long>(std::nearbyint(count)));
}

void writeLineCount(Database& lines, const Value& count) {
  lines.execute("Update PrinterLines Set PrinterLines = ?", {count});
}

}  // namespace

std::vector<CheckStyle> ReadCheckStyles(Database& settings) {
  std::vector<CheckStyle> styles;
  auto rs = settings.openRecordset("CheckStyles");
  for (; !rs->EOF(); rs->MoveNext())
    styles.push_back({text(rs->field("CheckType")), text(rs->field("CheckReportFileName"))});
  return styles;
}

void SavePrinterSetup(Database& settings, Database& lines, const PrinterSetup& setup) {
  const std::vector<CheckStyle> styles = ReadCheckStyles(settings);
  Value oldCount;
  {
    auto rs = lines.openRecordset("PrinterLines");
    if (!rs->EOF()) oldCount = rs->field("PrinterLines");
  }

  qv::db::TransactionGuard settingsSave(settings);
  qv::db::TransactionGuard linesSave(lines);

  settings.execute("Delete * from CheckPrinters");
  for (const CheckPrinterSetting& row : setup.Rows) {
    auto style = std::find_if(styles.begin(), styles.end(), [&](const CheckStyle& s) {
      return s.type.compare(row.CheckType, Qt::CaseInsensitive) == 0;
    });
    const QString reportFile = style != styles.end() ? style->reportFile : kNone;
    settings.execute(
        "Insert Into CheckPrinters ([Group], CheckPrinter, CheckType, CheckReportFileName) "
        "Values (?, ?, ?, ?)",
        {Value(row.Group.toStdString()), Value(row.Printer.toStdString()),
         Value(row.CheckType.toStdString()), Value(reportFile.toStdString())});
  }

  QString reportPrinter = setup.ReportPrinter;
  if (reportPrinter.isEmpty() || reportPrinter == QLatin1String(" "))
    reportPrinter = setup.DefaultPrinter;
  settings.execute("Update PrinterStuff Set DefaultPrinter = ?, ReportPrinter = ?",
                   {Value(setup.DefaultPrinter.toStdString()), Value(reportPrinter.toStdString())});

  writeLineCount(lines, lineCountValue(setup.LineCount));

  linesSave.commit();
  try {
    settingsSave.commit();
  } catch (...) {
    // The line count is already in its file: put the old one back so neither file changed.
    qv::db::TransactionGuard undo(lines);
    writeLineCount(lines, oldCount);
    undo.commit();
    throw;
  }
}

}  // namespace qv::books
