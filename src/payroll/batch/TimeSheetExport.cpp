/*
 * Turns the payroll database's active employees and regular labor codes, plus a fixed list of
 * payment types, into three text lists in a folder. Export clears the old lists, collects all
 * lines in memory, then writes the files one after another. Each stored text passes through field
 * before the commas are joined in, and the encoding to bytes happens last, line by line.
 */
#include "payroll/batch/TimeSheetExport.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/files/FileOps.h"
#include "shell/RunTimeError.h"

namespace qv::payroll {

using qv::db::Database;

namespace {

// Windows-1252: Latin-1, with the printable characters that code page puts at 0x80..0x9F.
// A character it cannot hold is written as "?".
QByteArray windows1252(const QString& text) {
  // Entry i is the character of byte 0x80 + i, and 0 marks a byte with no character. For example,
  // 0x2019 stands at index 18 and is written as 0x92.
  static const char16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  QByteArray out;
  out.reserve(text.size());
  // The loop goes by UTF-16 unit, so a character stored as a surrogate pair comes out as two
  // question marks.
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      out.append(static_cast<char>(u));
      continue;
    }
    char b = '?';
    for (int i = 0; i < 32; ++i)
      if (high[i] != 0 && high[i] == u) b = static_cast<char>(0x80 + i);
    out.append(b);
  }
  return out;
}

// Writes the lines, each ending in CR LF, under a temporary name that takes the file's name
// only when everything was written.
QString writeLines(const QString& path, const QStringList& lines) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return path + QStringLiteral(": ") + file.errorString();
  // The result of each write is not tested here: QSaveFile remembers a write error and commit then
  // fails, leaving the target name untouched.
  for (const QString& line : lines) file.write(windows1252(line) + "\r\n");
  if (!file.commit()) return path + QStringLiteral(": ") + file.errorString();
  return QString();
}

QString text(const qv::db::Recordset& rs, const char* name) {
  return TimeSheetExport::field(qv::shell::textOf(rs.field(name)));
}

QString num(const qv::db::Recordset& rs, const char* name) {
  return TimeSheetExport::number(rs.field(name).toDouble());
}

}  // namespace

QString TimeSheetExport::field(const QString& text) {
  QString out = text;
  out.replace(QLatin1Char(','), QLatin1Char(';'));
  return out;
}

QString TimeSheetExport::number(double value) {
  return QString::fromStdString(qv::basic::CStr(value));
}

QString TimeSheetExport::Export(const QString& payrollDb, const QString& folder) {
  // The old lists go before the database is opened, so a run that fails later does not bring them
  // back.
  qv::files::FileOps::deleteMatching(folder, QStringLiteral("QvExp*.txt"));
  auto db = Database::open(payrollDb.toStdString());
  const QDir dir(folder);

  QStringList employees;
  for (auto rs = db->openRecordset("Employees"); !rs->EOF(); rs->MoveNext()) {
    if (!rs->field("Active").toBool()) continue;
    // With no header line, a column is known only by its position, so the order of these ten
    // fields is the file's format.
    employees << QStringList{num(*rs, "ID"),     text(*rs, "First"),     text(*rs, "Middle"),
                             text(*rs, "Last"),  text(*rs, "FirstLast"), num(*rs, "HourlyRate"),
                             num(*rs, "OT1"),    num(*rs, "OT2"),        num(*rs, "Salary"),
                             num(*rs, "PerUnit")}
                     .join(QLatin1Char(','));
  }
  QStringList labor;
  for (auto rs = db->openRecordset("LaborCodes"); !rs->EOF(); rs->MoveNext()) {
    if (!rs->field("Active").toBool()) continue;
    // A code with no type of pay stored counts as regular and is exported.
    const qv::db::Value kind = rs->field("typeofpay");
    // Compared exactly: only the regular codes are paid by the hour or the unit.
    if (!kind.isNull() && kind.toString() != "Regular Labor Code") continue;
    labor << text(*rs, "LaborCode") + QLatin1Char(',') + text(*rs, "PmtType");
  }
  // The empty first entry makes the file begin with a blank line, so Hourly stands on the second
  // line.
  const QStringList payments = {QString(),
                                QStringLiteral("Hourly"),
                                QStringLiteral("Overtime 1"),
                                QStringLiteral("Overtime 2"),
                                QStringLiteral("Per Unit"),
                                QStringLiteral("Salary")};

  using File = std::pair<const char*, const QStringList*>;
  // The first failure ends the run: if the labor file fails, the new employee file stays and the
  // payment file is not written.
  for (const File& file :
       {File{EmployeeFile, &employees}, File{LaborFile, &labor}, File{PaymentFile, &payments}}) {
    const QString error = writeLines(dir.filePath(QString::fromLatin1(file.first)), *file.second);
    if (!error.isEmpty()) return error;
  }
  return QString();
}

}  // namespace qv::payroll
