#include "payroll/batch/TimeSheetImport.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <array>
#include <map>
#include <memory>

#include "payroll/batch/TimeSheetBatchStore.h"
#include "payroll/paychecks/PayLineRates.h"
#include "platform/basic/Digits.h"
#include "platform/basic/Strings.h"
#include "platform/db/AttachedFiles.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FieldInfo.h"
#include "platform/db/Recordset.h"
#include "platform/db/Statement.h"
#include "platform/db/StepFault.h"
#include "platform/files/FileOps.h"
#include "platform/files/ReplacementSet.h"
#include "shell/Module1.h"
#include "shell/RunTimeError.h"

namespace qv::payroll {

using qv::basic::Date;
using qv::basic::FourPlaces;
using qv::basic::Money;
using qv::db::Database;
using qv::db::DbError;
using qv::db::FieldInfo;
using qv::db::FieldType;
using qv::db::Statement;
using qv::db::TransactionGuard;
using qv::db::Value;

namespace {

// A quantity as the time-keeping program wrote it, a number as the run-time reads one (an
// exponent, a sign behind, hexadecimal), to the cent exactly; nothing when no figure holds it. A
// file is no typed box: the strict rule of typed figures is not its rule.
std::optional<Money> fileQuantity(const std::string& numeric) {
  std::string plain;
  for (char c : numeric) {
    if (c == '$' || c == ' ' || c == '\t') continue;
    plain += (c == 'd' || c == 'D') ? 'E' : c;
  }
  if (plain.size() > 1 && (plain.back() == '-' || plain.back() == '+')) {
    plain.insert(plain.begin(), plain.back());
    plain.pop_back();
  }
  if (plain.find('&') == std::string::npos) return Money::fromText(plain);
  return Money::fromDouble(qv::basic::Val(plain));
}

std::string s8(const QString& s) { return s.toStdString(); }
QString q(const Value& v) { return qv::shell::textOf(v); }
QString blankIfEmpty(const QString& s) { return s.trimmed().isEmpty() ? QStringLiteral(" ") : s; }

FieldInfo field(const char* name, FieldType type, int size = 0) {
  return qv::db::makeField(name, type, size);
}

std::vector<FieldInfo> payLineFields() {
  return {field("Sequence", FieldType::Long),
          field("Reference", FieldType::Text, 30),
          field("typeofpay", FieldType::Text, 30),
          field("LaborCode", FieldType::Text, 30),
          field("Rate", FieldType::Double),
          field("Hours", FieldType::Double),
          field("Units", FieldType::Double),
          field("Amount", FieldType::Double),
          field("Entity", FieldType::Text, 30),
          field("Account", FieldType::Text, 30),
          field("Enterprise", FieldType::Text, 30),
          field("Group", FieldType::Text, 30),
          field("ExcludeFederal", FieldType::YesNo),
          field("ExcludeState", FieldType::YesNo),
          field("ExcludeFICA", FieldType::YesNo),
          field("LineNum", FieldType::Long),
          field("ID", FieldType::Long),
          field("TheYear", FieldType::Long)};
}

// A prepared plain-SQLite statement run once per row: the import's inserts go to tables of
// fixed layout, so no Jet text needs translating per line.
class Rows {
 public:
  Rows(Database& db, const char* sql) : db_(db.handle()), s_(db.handle(), sql) {}
  void run(const std::vector<Value>& values) {
    qv::db::StepFault::point();
    s_.bind(values);
    const int rc = sqlite3_step(s_.get());
    sqlite3_reset(s_.get());
    sqlite3_clear_bindings(s_.get());
    if (rc != SQLITE_DONE) qv::db::throwStepFailure(db_, rc);
  }

 private:
  sqlite3* db_;
  Statement s_;
};

constexpr const char* kStageLine =
    "INSERT INTO RegularPay (Sequence, Reference, typeofpay, LaborCode, Rate, Hours, Units, "
    "Amount, Entity, Account, Enterprise, [Group], ExcludeFederal, ExcludeState, ExcludeFICA, "
    "LineNum, ID, TheYear) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

struct Code {
  QString pmtType;
  QString entity, account, enterprise, group;
  std::vector<Value> stored;  // pay type, then entity, account, enterprise, group, as staged
  FourPlaces amount;          // the per-unit rate
  bool excludeFederal = false, excludeState = false, excludeFica = false;
};

// The labor codes by name as the database compares them (without regard to case).
std::map<QString, Code> laborCodes(Database& payroll) {
  std::map<QString, Code> codes;
  for (auto rs = payroll.openRecordset("LaborCodes"); !rs->EOF(); rs->MoveNext()) {
    Code c;
    c.pmtType = q(rs->field("PmtType"));
    c.entity = q(rs->field("Entity"));
    c.account = q(rs->field("Account"));
    c.enterprise = q(rs->field("Enterprise"));
    c.group = q(rs->field("Group"));
    c.amount = rs->field("Amount").toFourPlaces();
    c.excludeFederal = rs->field("ExcludeFederal").toBool();
    c.excludeState = rs->field("ExcludeState").toBool();
    c.excludeFica = rs->field("ExcludeFICA").toBool();
    for (const QString* t : {&c.pmtType, &c.entity, &c.account, &c.enterprise, &c.group})
      c.stored.emplace_back(s8(blankIfEmpty(*t)));
    codes.emplace(q(rs->field("LaborCode")).toCaseFolded(), c);
  }
  return codes;
}

bool wholeNumber(const QString& text) {
  const QString t = text.trimmed();
  return t.size() <= 9 && qv::basic::AllDigits09(t);
}

}  // namespace

QString TimeSheetImport::reasonPrefix(FileKind kind) {
  return kind == FileKind::Hours
             ? QStringLiteral("This hour import line will fail is because ")
             : QStringLiteral("This piece rate import line will fail is because ");
}

QStringList TimeSheetImport::SplitImportLine(const QString& line) {
  QStringList fields = line.split(QLatin1Char(','));
  while (fields.size() < MaxFields) fields << QString();
  return fields;
}

TimeSheetImport::FileKind TimeSheetImport::DetectImportFileKind(const QString& header) {
  const QString kind = SplitImportLine(header).at(18);
  if (kind == QLatin1String("UnitCode")) return FileKind::Hours;
  if (kind == QLatin1String("ClientCode")) return FileKind::PieceRate;
  return FileKind::None;
}

QString TimeSheetImport::textOf(const QByteArray& bytes) {
  // A file that is UTF-8 from end to end (a spreadsheet on Linux or a newer Windows program
  // writes it, often after a byte-order mark) is read as UTF-8; any other is the single-byte text
  // of older Windows programs, read as Latin-1. Plain ASCII reads the same either way.
  QByteArrayView body(bytes);
  if (body.startsWith("\xEF\xBB\xBF")) body = body.sliced(3);
  QStringDecoder utf8(QStringDecoder::Utf8,
                      QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  QString text = utf8.decode(body);
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(bytes);
}

QStringList TimeSheetImport::linesOf(const QByteArray& bytes) {
  const QString text = textOf(bytes);
  QStringList lines;
  QString current;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      lines << current;
      current.clear();
      if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
    } else {
      current.append(c);
    }
  }
  if (!current.isEmpty()) lines << current;
  return lines;
}

QString TimeSheetImport::EnsureExceptionsDatabase(const QString& companyFolder) {
  const QString path = qv::files::FileOps::resolvePath(
      QDir(companyFolder).filePath(QString::fromLatin1(ExceptionsFile)));
  if (QFile::exists(path)) return path;
  // Built under a temporary name so that a failed build leaves no half-made database behind.
  const QString building = path + QStringLiteral(".building");
  QFile::remove(building);
  try {
    auto db = Database::create(s8(building));
    TransactionGuard tx(*db);
    db->createTable("FailedRecords",
                    {field("TheLine", FieldType::Memo), field("thereason", FieldType::Memo)});
    db->createTable("SequenceDelete", {field("Sequence", FieldType::Long)});
    db->createTable("TimeSheets",
                    {field("EmployeeID", FieldType::Long), field("DateUsed", FieldType::Date),
                     field("Sequence", FieldType::Long)});
    db->createTable("RegularPay", payLineFields());
    tx.commit();
  } catch (...) {
    QFile::remove(building);
    throw;
  }
  if (!qv::files::FileOps::renameFile(building, path))
    throw DbError(3024, "Could not create file '" + s8(path) + "'.");
  return path;
}

void TimeSheetImport::CompactExceptionsDatabase(const QString& companyFolder) {
  const QDir dir(companyFolder);
  const QString path =
      qv::files::FileOps::resolvePath(dir.filePath(QString::fromLatin1(ExceptionsFile)));
  if (!QFile::exists(path)) return;
  // The company's folder is held while its file is replaced: the backup utility replaces no
  // file of it meanwhile.
  const qv::files::FolderLock::Hold held =
      qv::files::ReplacementSet::use(QFile::encodeName(companyFolder).toStdString());
  Database::open(s8(path))->execute("Delete * from FailedRecords");
  const QString fresh = dir.filePath(QString::fromLatin1(CompactedFile));
  // A file left by an exit that stopped half-way is only an unfinished copy.
  QFile::remove(fresh);
  Database::compact(s8(path), s8(fresh));
  const QString old = path + QStringLiteral(".old");
  QFile::remove(old);
  // Renamed, never copied over (a copy would open and close the file in the process's own table
  // of descriptors, letting go of every lock the program holds on it).
  if (!qv::files::FileOps::renameFile(path, old)) {
    QFile::remove(fresh);
    return;
  }
  if (!qv::files::FileOps::renameFile(fresh, path)) {
    qv::files::FileOps::renameFile(old, path);
    return;
  }
  QFile::remove(old);
}

TimeSheetImport::TimeSheetImport(QString payrollDb, QString batchDb, QString exceptionsDb,
                                 QString h2aHoursDb)
    : payrollDb_(std::move(payrollDb)),
      batchDb_(std::move(batchDb)),
      exceptionsDb_(std::move(exceptionsDb)),
      h2aDb_(std::move(h2aHoursDb)) {}

int TimeSheetImport::failedCount() const {
  auto rs =
      Database::open(s8(exceptionsDb_))->openRecordset("Select Count(*) as N from FailedRecords");
  return rs->EOF() ? 0 : static_cast<int>(rs->field("N").toInt());
}

namespace {

// What an import run holds while it reads: the employees and codes read once, the staged
// sheets and their last line numbers, and the prepared inserts.
struct Staging {
  Database& work;
  std::map<long long, std::array<FourPlaces, 4>> employees;  // hourly, OT1, OT2, salary
  std::map<QString, Code> codes;
  std::map<long long, std::pair<long long, int>> sheets;  // employee -> staged sheet, last line
  long long lastSheet = 0;
  Rows failed{work, "INSERT INTO FailedRecords (TheLine, thereason) VALUES (?, ?)"};
  Rows sheet{work, "INSERT INTO TimeSheets (EmployeeID, DateUsed, Sequence) VALUES (?, ?, ?)"};
  Rows line{work, kStageLine};
  explicit Staging(Database& w) : work(w) {}
};

}  // namespace

namespace {

Staging* openStaging(Database& work, Database& payroll, std::unique_ptr<Staging>& holder) {
  holder = std::make_unique<Staging>(work);
  Staging& staging = *holder;
  for (auto rs = payroll.openRecordset("Select ID, HourlyRate, OT1, OT2, Salary from Employees");
       !rs->EOF(); rs->MoveNext())
    staging.employees[rs->field("ID").toInt()] = {
        rs->field("HourlyRate").toFourPlaces(), rs->field("OT1").toFourPlaces(),
        rs->field("OT2").toFourPlaces(), rs->field("Salary").toFourPlaces()};
  staging.codes = laborCodes(payroll);
  for (auto rs = work.openRecordset(
           "Select TimeSheets.EmployeeID, TimeSheets.Sequence, Max(RegularPay.LineNum) as Last "
           "from TimeSheets Left Join RegularPay On TimeSheets.Sequence = RegularPay.Sequence "
           "Group By TimeSheets.EmployeeID, TimeSheets.Sequence");
       !rs->EOF(); rs->MoveNext()) {
    const long long seq = rs->field("Sequence").toInt();
    staging.sheets[rs->field("EmployeeID").toInt()] = {seq,
                                                       static_cast<int>(rs->field("Last").toInt())};
    staging.lastSheet = std::max(staging.lastSheet, seq);
  }
  return holder.get();
}

using Rejected = TimeSheetImport::Rejected;
using FileKind = TimeSheetImport::FileKind;

std::optional<Rejected> stageLine(Staging& staging, const QString& text, FileKind kind,
                                  const Date& checkDate) {
  const QStringList fields = TimeSheetImport::SplitImportLine(text);
  const bool hours = kind == FileKind::Hours;
  const QString fieldTwo = fields.at(1);
  const QString reference = fields.at(3);
  const QString code = fields.at(25);
  bool failedFlag = false;
  QString reason;
  auto fail = [&](const QString& why) {
    if (!failedFlag) reason = TimeSheetImport::reasonPrefix(kind);
    failedFlag = true;
    reason += why;
  };

  if (fields.size() > TimeSheetImport::MaxFields)
    fail(QStringLiteral(" The line has more than 30 fields"));

  // The employee.
  long long employee = 0;
  std::array<FourPlaces, 4> rates{};
  const auto found = wholeNumber(fieldTwo) ? staging.employees.find(fieldTwo.trimmed().toLongLong())
                                           : staging.employees.end();
  if (found == staging.employees.end()) {
    fail(QStringLiteral(" Employee ID ") + fieldTwo + QStringLiteral(" is invalid"));
  } else {
    employee = found->first;
    rates = found->second;
  }

  // The quantity, to the hundredth; a text that is no number counts as none.
  const QString quantityText = fields.at(hours ? 14 : 16);
  Money quantity;
  bool tooLarge = false;
  if (qv::basic::IsNumeric(s8(quantityText))) {
    const auto read = fileQuantity(s8(quantityText));
    tooLarge = !read;
    quantity = read.value_or(Money());
  }
  if (tooLarge) {
    fail(hours ? QStringLiteral(" The hours on an hourly input are too large")
               : QStringLiteral(" The units on a piece rate input are too large"));
  } else if (quantity.isZero()) {
    fail(hours ? QStringLiteral(" The hours on an hourly input are zero")
               : QStringLiteral(" The units on a piece rate input are zero"));
  }
  // Negative hours or units pass: the time-keeping system corrects a line sent before with
  // them, and a paycheck takes such a line as the sheet screen does.

  // The labor code and its rate: an overtime rate is the hourly rate times the factor, rounded
  // once to four places.
  FourPlaces rate;
  std::optional<std::pair<FourPlaces, FourPlaces>> overtime;  // the hourly rate and the factor
  const auto c = staging.codes.find(code.toCaseFolded());
  if (c == staging.codes.end()) {
    fail(QStringLiteral("  Labor Code ") + code + QStringLiteral(" Not Valid."));
  } else if (found == staging.employees.end()) {
    // Without an employee there is no rate to test; the line has already failed.
  } else {
    const QString& pmt = c->second.pmtType;
    const QString zero = pmt + QStringLiteral(" is zero");
    const QString hourlyText = QStringLiteral(" Employee Hourly Pay Rate for ") + zero;
    const auto [hourly, ot1, ot2, salary] = rates;
    if (pmt == QLatin1String("Hourly")) {
      if (hourly.isZero()) fail(hourlyText);
      rate = hourly;
    } else if (pmt == QLatin1String("Overtime 1") || pmt == QLatin1String("Overtime 2")) {
      const bool one = pmt == QLatin1String("Overtime 1");
      const FourPlaces factor = one ? ot1 : ot2;
      if (hourly.isZero())
        fail(hourlyText);
      else if (factor.isZero())
        fail((one ? QStringLiteral(" Employee Overtime1 Rate for ")
                  : QStringLiteral(" Employee Overtime2 Rate for ")) +
             zero);
      else
        overtime = {hourly, factor};
    } else if (pmt == QLatin1String("Salary")) {
      if (salary.isZero()) fail(QStringLiteral(" Employee Salary Rate for ") + zero);
      rate = salary;
    } else if (pmt == QLatin1String("Per Unit")) {
      if (c->second.amount.isZero()) fail(QStringLiteral(" Per Unit Rate for ") + zero);
      rate = c->second.amount;
    } else {
      fail(QStringLiteral(" Labor Code ") + code + QStringLiteral(" Pay Type is invalid"));
    }
  }

  const QString stagedReference = (hours ? QStringLiteral("H") : QStringLiteral("U")) +
                                  QString::number(employee) + QLatin1Char(' ') + reference;
  if (!failedFlag && stagedReference.size() > 30)
    fail(QStringLiteral(" Reference ") + reference + QStringLiteral(" is too long"));

  // The line's pay: the quantity at the code's rate, to the cent, as far as a figure holds it.
  Money amount;
  if (!failedFlag) {
    try {
      if (overtime) rate = qv::basic::multiply<4>(overtime->first, overtime->second);
      amount = qv::basic::multiply<2>(quantity, rate);
    } catch (const qv::db::DbError&) {
      fail(QStringLiteral(" The amount of the line is too large to be kept to the cent"));
    }
  }

  if (failedFlag) {
    Rejected r;
    r.theLine = (hours ? QStringLiteral("Hours ") : QStringLiteral("Units ")) +
                QStringList(fields.mid(0, 5)).join(QLatin1Char(','));
    r.reason = reason;
    staging.failed.run({s8(r.theLine), s8(r.reason)});
    return r;
  }

  auto& [sheetNo, lastLine] = staging.sheets[employee];
  if (sheetNo == 0) {
    sheetNo = ++staging.lastSheet;
    staging.sheet.run({employee, isoDate(checkDate), sheetNo});
  }
  ++lastLine;
  const Code& lc = c->second;
  // The quantity stands where the pay rule of the code's pay type reads it (salary and per-unit
  // pay by the units, the others by the hours), so that the line keeps its amount when it is
  // priced again.
  const bool byUnits = PaidByUnits(PayKindOf(lc.pmtType));
  staging.line.run({sheetNo, s8(stagedReference), lc.stored[0], s8(blankIfEmpty(code)), Value(rate),
                    byUnits ? Value(Money()) : Value(quantity),
                    byUnits ? Value(quantity) : Value(Money()), Value(amount), lc.stored[1],
                    lc.stored[2], lc.stored[3], lc.stored[4], Value(!lc.excludeFederal),
                    Value(!lc.excludeState), Value(!lc.excludeFica), lastLine, employee,
                    checkDate.year});
  return std::nullopt;
}

}  // namespace

std::optional<TimeSheetImport::Rejected> TimeSheetImport::importLine(const QString& line,
                                                                     FileKind kind,
                                                                     const Date& checkDate) {
  auto work = Database::open(s8(exceptionsDb_));
  auto payroll = Database::open(s8(payrollDb_));
  std::unique_ptr<Staging> holder;
  TransactionGuard tx(*work);
  auto result = stageLine(*openStaging(*work, *payroll, holder), line, kind, checkDate);
  holder.reset();
  tx.commit();
  return result;
}

TimeSheetImport::RunResult TimeSheetImport::Import(const QString& hoursPath,
                                                   const QString& unitsPath,
                                                   const Date& checkDate) {
  auto work = Database::open(s8(exceptionsDb_));
  auto payroll = Database::open(s8(payrollDb_));
  RunResult result;
  TransactionGuard tx(*work);
  for (const char* table : {"RegularPay", "TimeSheets", "FailedRecords"})
    work->execute(std::string("Delete * from ") + table);
  std::unique_ptr<Staging> holder;
  Staging& staging = *openStaging(*work, *payroll, holder);
  for (const QString& path : {hoursPath, unitsPath}) {
    if (path.trimmed().isEmpty()) continue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      ++result.unreadable;
      continue;
    }
    const QStringList lines = linesOf(file.readAll());
    if (lines.isEmpty()) {
      result.emptyFiles << path;
      continue;
    }
    const FileKind kind = DetectImportFileKind(lines.first());
    if (kind == FileKind::None) {
      ++result.invalidFiles;
      continue;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
      if (lines.at(i).isEmpty()) continue;
      if (auto r = stageLine(staging, lines.at(i), kind, checkDate))
        result.rejected.push_back(*r);
      else
        ++result.staged;
    }
  }
  holder.reset();
  tx.commit();
  return result;
}

namespace {

constexpr const char* kWorkAlias = "qvwork";

// The batch sheet of each employee on the date.
std::map<long long, long long> batchSheetsOf(Database& batch, const Date& date) {
  std::map<long long, long long> sheets;
  for (auto rs = batch.openRecordset(
           "Select EmployeeID, Sequence from TimeSheets where DateUsed = ? order by Sequence",
           {isoDate(date)});
       !rs->EOF(); rs->MoveNext())
    sheets.emplace(rs->field("EmployeeID").toInt(), rs->field("Sequence").toInt());
  return sheets;
}

void deleteSheet(Database& batch, const AttachedH2AHours& hours, long long sequence) {
  for (const char* table : {"TimeSheets", "Deductions", "OtherPay", "RegularPay"})
    batch.execute(std::string("Delete * from ") + table + " where Sequence = ?", {sequence});
  hours.run("DELETE FROM h2a.H2Prelim WHERE Sequence = ?", {sequence});
}

}  // namespace

void TimeSheetImport::Finalize(bool replace, const Date& checkDate) {
  auto work = Database::open(s8(exceptionsDb_));
  auto payroll = Database::open(s8(payrollDb_));
  auto batch = Database::open(s8(batchDb_));

  // The staged sheets in stored order.
  std::vector<long long> staged;
  for (auto rs = work->openRecordset("Select EmployeeID from TimeSheets order by Sequence");
       !rs->EOF(); rs->MoveNext())
    staged.push_back(rs->field("EmployeeID").toInt());

  std::map<long long, long long> sheets = batchSheetsOf(*batch, checkDate);

  // The list of the sheets replaced is kept in the working database: attached, it is written in
  // the one transaction of the batch.
  qv::db::AttachedFiles working(*batch, {{replace ? exceptionsDb_ : QString(), kWorkAlias}});
  AttachedH2AHours hours(*batch, h2aDb_);
  TransactionGuard tx(*batch);
  if (replace) {
    Rows(*batch, "DELETE FROM qvwork.SequenceDelete").run({});
    Rows listed(*batch, "INSERT INTO qvwork.SequenceDelete (Sequence) VALUES (?)");
    for (long long employee : staged)
      if (auto s = sheets.find(employee); s != sheets.end()) listed.run({s->second});
    for (long long employee : staged)
      if (auto s = sheets.find(employee); s != sheets.end()) {
        deleteSheet(*batch, hours, s->second);
        sheets.erase(s);
      }
  }
  long long next = 0;
  {
    auto rs = batch->openRecordset("Select Max(Sequence) as Highest from TimeSheets");
    if (!rs->EOF()) next = rs->field("Highest").toInt();
  }
  std::map<QString, std::vector<Value>> defaults;  // deduction name -> its account and flags
  for (auto rs = payroll->openRecordset("DefaultDeductions"); !rs->EOF(); rs->MoveNext())
    defaults.emplace(
        q(rs->field("DeductionName")).toCaseFolded(),
        std::vector<Value>{rs->field("Entity"), rs->field("Account"), rs->field("Enterprise"),
                           rs->field("Group"), Value(rs->field("ExemptFederal").toBool()),
                           Value(rs->field("ExemptState").toBool()),
                           Value(rs->field("ExemptFICA").toBool())});
  for (long long employee : staged) {
    if (sheets.count(employee)) continue;
    const long long seq = ++next;
    sheets[employee] = seq;
    // A row of an earlier sheet of this number must not pass to the new one.
    hours.run("DELETE FROM h2a.H2Prelim WHERE Sequence = ?", {seq});
    batch->execute("Insert Into TimeSheets (EmployeeID, DateUsed, Sequence) Values (?, ?, ?)",
                   {employee, isoDate(checkDate), seq});
    for (auto rs =
             payroll->openRecordset("Select * from EmployeeDeductions where ID = ?", {employee});
         !rs->EOF(); rs->MoveNext()) {
      const QString name = q(rs->field("Type"));
      const auto d = defaults.find(name.toCaseFolded());
      if (d == defaults.end()) continue;
      std::vector<Value> row = {seq,
                                s8(name),
                                rs->field("Units").toMoney(),
                                rs->field("Weight").toMoney(),
                                rs->field("Amount").toMoney(),
                                employee,
                                checkDate.year,
                                rs->field("LineNum").toInt() + 1};
      row.insert(row.end(), d->second.begin(), d->second.end());
      batch->execute(
          "Insert Into Deductions (Sequence, Deduction, Units, Weight, Amount, ID, TheYear, "
          "LineNum, Entity, Account, Enterprise, [Group], ExemptFederal, ExemptState, "
          "ExemptFICA) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
          row);
    }
  }

  // The staged lines follow each sheet's last line, in file order.
  std::map<long long, int> lastLine;
  for (auto rs = batch->openRecordset(
           "Select Sequence, Max(LineNum) as Last from RegularPay Group By Sequence");
       !rs->EOF(); rs->MoveNext())
    lastLine[rs->field("Sequence").toInt()] = static_cast<int>(rs->field("Last").toInt());
  Rows insert(*batch, kStageLine);
  for (auto rs = work->openRecordset("Select * from RegularPay order by Sequence, LineNum");
       !rs->EOF(); rs->MoveNext()) {
    const long long seq = sheets[rs->field("ID").toInt()];
    std::vector<Value> row;
    row.reserve(18);
    row.push_back(seq);
    for (int i = 1; i < 15; ++i) row.push_back(rs->field(i));
    row.push_back(++lastLine[seq]);
    row.push_back(rs->field(16));
    row.push_back(rs->field(17));
    insert.run(row);
  }
  tx.commit();
}

void TimeSheetImport::DeleteSheets(const std::optional<Date>& date) {
  auto batch = Database::open(s8(batchDb_));
  AttachedH2AHours hours(*batch, h2aDb_);
  TransactionGuard tx(*batch);
  if (!date) {
    for (const char* table : {"TimeSheets", "RegularPay", "OtherPay", "Deductions"})
      batch->execute(std::string("Delete * from ") + table);
    hours.run("DELETE FROM h2a.H2Prelim", {});
  } else {
    for (long long seq : TimeSheetBatchStore(batchDb_).sheetsOf(*date))
      deleteSheet(*batch, hours, seq);
  }
  tx.commit();
}

}  // namespace qv::payroll
