#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/basic/Date.h"

namespace qv::payroll {

// The import of time-sheet files written by an outside time-keeping system: the hours file
// (kind "UnitCode" in field 19 of its header) and the piece-rate file ("ClientCode"). Every
// line is checked against the employees and the labor codes; rejected lines are kept with
// their reasons in FailedRecords, good lines are staged per employee in the import working
// database QvImportExceptions.MDB, and Finalize turns the staged sheets into batch sheets of
// the check date. Values from the files reach SQL only bound.
class TimeSheetImport {
 public:
  enum class FileKind { None, Hours, PieceRate };
  static constexpr int MaxFields = 30;
  static constexpr const char* ExceptionsFile = "QvImportExceptions.MDB";
  static constexpr const char* CompactedFile = "NewQvImportExceptions.MDB";

  // The fields of a line, cut at every comma (no quoting); at least MaxFields entries, more
  // when the line has more fields.
  static QStringList SplitImportLine(const QString& line);
  static FileKind DetectImportFileKind(const QString& header);
  // A file's text: UTF-8 when the file is valid UTF-8 (with or without a byte-order mark, which
  // is dropped), Latin-1 otherwise.
  static QString textOf(const QByteArray& bytes);
  // The lines of a file's text (as textOf reads it), ending in CR, CR LF or LF.
  static QStringList linesOf(const QByteArray& bytes);

  // The working database of a company, created with its four tables when the company has none.
  static QString EnsureExceptionsDatabase(const QString& companyFolder);
  // Empties FailedRecords and compacts the working database into a new file that then takes
  // its name: a new file left by an earlier exit is removed first, and the old file is
  // replaced only once the new one is complete, so the working database is never lost.
  static void CompactExceptionsDatabase(const QString& companyFolder);

  // One rejected line as the review lists it.
  struct Rejected {
    QString theLine;  // "Hours " or "Units ", then fields 1 to 5
    QString reason;   // the kind's prefix and the texts of every failed check
    QString listText() const { return theLine + QLatin1Char(' ') + reason; }
  };
  struct RunResult {
    std::vector<Rejected> rejected;
    int invalidFiles = 0;    // files whose header names no kind ("Invalid Import File")
    int unreadable = 0;      // files that could not be opened
    QStringList emptyFiles;  // files without a line, not even the header
    int staged = 0;
  };

  // exceptionsDb: the working database; h2aHoursDb: the company's H2AHours.MDB when it has
  // one (its H2Prelim rows of removed sheets go with them), empty otherwise.
  TimeSheetImport(QString payrollDb, QString batchDb, QString exceptionsDb,
                  QString h2aHoursDb = QString());

  // Empties the staging tables and FailedRecords, then reads the hours path and the units path
  // (either may be empty) for the check date. One transaction over the working database.
  RunResult Import(const QString& hoursPath, const QString& unitsPath,
                   const qv::basic::Date& checkDate);
  // Checks and stages one line of a file of the given kind; a rejected line is returned.
  std::optional<Rejected> importLine(const QString& line, FileKind kind,
                                     const qv::basic::Date& checkDate);

  // Turns the staged sheets into batch sheets of the date: replace removes the employees'
  // sheets of the date first; a new sheet gets the employee's standing deductions; the
  // staged lines follow the sheet's last line. One transaction over the batch database.
  void Finalize(bool replace, const qv::basic::Date& checkDate);
  // Removes the batch sheets of the date, or every batch sheet when there is no date, with
  // their lines. One transaction.
  void DeleteSheets(const std::optional<qv::basic::Date>& date);

  int failedCount() const;

  // Reason texts.
  static QString reasonPrefix(FileKind kind);

 private:
  QString payrollDb_, batchDb_, exceptionsDb_, h2aDb_;
};

}  // namespace qv::payroll
