/*
 * Moves an employee between the payroll database's Employees, EmployeeTS and EmployeeDeductions
 * tables and an EmployeeRecord. Both ways of reading, one employee or all of them, turn rows into
 * fields through the same templates, which take a recordset or a forward read alike. Saving checks
 * the number, the line numbers and the text lengths first, then removes the replaced rows, makes
 * sure the number is free and inserts the new rows in one transaction. Functions given a path open
 * a database of their own; those given a Database work on the caller's connection and leave
 * transactions to the caller.
 */
#include "payroll/employees/EmployeeRecord.h"

#include <vector>

#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/basic/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowFields.h"
#include "platform/db/RowReader.h"
#include "shell/RunTimeError.h"

namespace qv::payroll {

using qv::db::Database;
using qv::db::RowFields;
using qv::db::Value;

namespace {

std::string s8(const QString& s) { return s.toStdString(); }

// A recordset's current row, or a forward read's (RowFields), read by field name.
template <typename Row>
QString text(const Row& rs, const char* field, const char* whenNull = " ") {
  // Null becomes one blank unless the caller passes another filler; State and CountryCode pass
  // two. A stored empty text is not null and comes back empty.
  const Value v = rs.field(field);
  return v.isNull() ? QString::fromLatin1(whenNull) : QString::fromStdString(v.toString());
}

// Accepts a date stored as a serial number or as text and drops its time of day. Null, unreadable
// text and an absent column all give an unknown date, so a bad value never stops an employee from
// loading.
template <typename Row>
std::optional<qv::basic::Date> date(const Row& rs, const char* field) {
  // Asked before the field is read, because the Employees table may have no DOB or DOH column yet;
  // writeRows makes the same allowance.
  if (!rs.hasField(field)) return std::nullopt;
  const Value v = rs.field(field);
  if (v.isNull()) return std::nullopt;
  if (v.isNumber()) return qv::basic::Date::fromSerial(v.toDouble()).dateOnly();
  const auto d = qv::basic::parseDate(v.toString());
  if (!d) return std::nullopt;
  return d->dateOnly();
}

Value dateValue(const std::optional<qv::basic::Date>& d) {
  return d ? Value(d->dateOnly().isoText()) : Value();
}

QString numberText(long long id) { return QString::number(id); }

}  // namespace

namespace {

// The employee of the recordset's current Employees row, without its lines.
template <typename Row>
EmployeeRecord employeeOf(const Row& rs) {
  // The wage lines and deductions stay empty here; load and loadAll add them from their own
  // tables.
  EmployeeRecord e;
  e.id = rs.field("ID").toInt();
  e.first = text(rs, "First");
  e.last = text(rs, "Last");
  e.middle = text(rs, "Middle");
  e.firstLast = text(rs, "FirstLast");
  e.lastFirst = text(rs, "LastFirst");
  e.address1 = text(rs, "address1");
  e.address2 = text(rs, "Address2");
  e.address3 = text(rs, "Address3");
  e.address4 = text(rs, "Address4");
  e.ssn = text(rs, "SSN");
  e.ins = text(rs, "INS");
  e.phone = text(rs, "Phone");
  e.umpCode = text(rs, "UmpCode");
  e.locationAddress = text(rs, "LocationAddress");
  e.deliveryAddress = text(rs, "DeliveryAddress");
  e.city = text(rs, "City");
  e.state = text(rs, "State", "  ");
  e.zip = text(rs, "ZIP");
  e.zipExtension = text(rs, "ZIPExtension");
  e.foreignState = text(rs, "ForeignState");
  e.foreignPostalCode = text(rs, "ForeignPostalCode");
  e.countryCode = text(rs, "CountryCode", "  ");
  e.countryName = text(rs, "CountryName");
  e.fedStatus = static_cast<int>(rs.field("FedStatus").toInt());
  // Allowances and pay rates are read to four places, the additional tax amounts as money. A field
  // added here needs the conversion that fits its kind, or digits may be lost between load and
  // save.
  e.fedAllow = rs.field("FedAllow").toFourPlaces();
  e.fedAdd = rs.field("FedAdd").toMoney();
  e.exemptFica = rs.field("ExemptFICA").toBool();
  e.eic = static_cast<int>(rs.field("EIC").toInt());
  e.payCycle = static_cast<int>(rs.field("PayCycle").toInt());
  e.hourlyRate = rs.field("HourlyRate").toFourPlaces();
  e.ot1 = rs.field("OT1").toFourPlaces();
  e.ot2 = rs.field("OT2").toFourPlaces();
  e.salary = rs.field("Salary").toFourPlaces();
  e.perUnit = rs.field("PerUnit").toFourPlaces();
  e.stateTaxTable = text(rs, "StateTaxTable");
  e.stateAllow = rs.field("StateAllow").toFourPlaces();
  e.stateAdd = rs.field("StateAdd").toMoney();
  e.local1TaxTable = text(rs, "Local1TaxTable");
  e.local1Allow = rs.field("Local1Allow").toFourPlaces();
  e.local1Add = rs.field("Local1Add").toMoney();
  e.local2TaxTable = text(rs, "Local2TaxTable");
  e.local2Allow = rs.field("Local2Allow").toFourPlaces();
  e.local2Add = rs.field("Local2Add").toMoney();
  e.active = rs.field("Active").toBool();
  e.statutory = rs.field("Statutory").toBool();
  e.deceased = rs.field("Deceased").toBool();
  e.pensionPlan = rs.field("PensionPlan").toBool();
  e.legalRep = rs.field("LegalRep").toBool();
  e.deferredCompensation = rs.field("DeferredCompensation").toBool();
  e.dob = date(rs, "DOB");
  e.doh = date(rs, "DOH");
  return e;
}

// The row's employee number is not kept in the line, so the caller must already know, or look up,
// whose line it is. The rate has four places, while hours and units are read as money.
template <typename Row>
EmployeeWageLine wageLineOf(const Row& ts) {
  EmployeeWageLine l;
  l.lineNum = static_cast<int>(ts.field("LineNum").toInt());
  l.type = text(ts, "Type");
  l.laborCode = text(ts, "LaborCode");
  l.rate = ts.field("Rate").toFourPlaces();
  l.hours = ts.field("Hours").toMoney();
  l.units = ts.field("Units").toMoney();
  l.typeofPay = text(ts, "typeofpay");
  return l;
}

// As with wage lines, the employee number is left to the caller; units, weight and amount are all
// read as money.
template <typename Row>
EmployeeDeductionLine deductionOf(const Row& d) {
  EmployeeDeductionLine l;
  l.lineNum = static_cast<int>(d.field("LineNum").toInt());
  l.type = text(d, "Type");
  l.units = d.field("Units").toMoney();
  l.weight = d.field("Weight").toMoney();
  l.amount = d.field("Amount").toMoney();
  return l;
}

}  // namespace

// A middle name of exactly one blank means none: "Ann", " ", "Lee" gives "Ann Lee", and with "B"
// it gives "Ann B Lee". An empty text is not that blank and would leave two blanks in a row, so
// callers pass one blank for no middle name.
QString EmployeeRecord::composeFirstLast(const QString& first, const QString& middle,
                                         const QString& last) {
  QString name = first;
  if (middle != QLatin1String(" ")) name += QLatin1Char(' ') + middle;
  return name + QLatin1Char(' ') + last;
}

// Last name first, without a comma: "Ann", "B", "Lee" gives "Lee Ann B". The one-blank rule for
// the middle name is that of composeFirstLast.
QString EmployeeRecord::composeLastFirst(const QString& first, const QString& middle,
                                         const QString& last) {
  QString name = last + QLatin1Char(' ') + first;
  if (middle != QLatin1String(" ")) name += QLatin1Char(' ') + middle;
  return name;
}

// To be called after first, middle or last changes. Neither load nor save does it; they take
// firstLast and lastFirst as they stand, so a skipped call stores the old composed names.
void EmployeeRecord::composeNames() {
  firstLast = composeFirstLast(first, middle, last);
  lastFirst = composeLastFirst(first, middle, last);
}

// Returns copies in the order of wageLines; changing them does not change the record. Each line
// lands either here or in otherPayLines, since both ask regularPay().
std::vector<EmployeeWageLine> EmployeeRecord::regularLines() const {
  std::vector<EmployeeWageLine> lines;
  for (const auto& l : wageLines)
    if (l.regularPay()) lines.push_back(l);
  return lines;
}

std::vector<EmployeeWageLine> EmployeeRecord::otherPayLines() const {
  std::vector<EmployeeWageLine> lines;
  for (const auto& l : wageLines)
    if (!l.regularPay()) lines.push_back(l);
  return lines;
}

std::optional<EmployeeRecord> EmployeeRecord::load(const QString& payrollDbPath, long long id) {
  auto db = Database::open(s8(payrollDbPath));
  return load(*db, id);
}

// None when no employee has the number; lines left in the other tables under that number are then
// not read. An employee without lines gets empty lists.
std::optional<EmployeeRecord> EmployeeRecord::load(Database& db, long long id) {
  auto rs = db.openRecordset("Select * from Employees where ID = ?", {id});
  if (rs->EOF()) return std::nullopt;
  EmployeeRecord e = employeeOf(*rs);
  for (auto ts = db.openRecordset("Select * from EmployeeTS where ID = ? Order By LineNum", {id});
       !ts->EOF(); ts->MoveNext())
    e.wageLines.push_back(wageLineOf(*ts));
  for (auto d =
           db.openRecordset("Select * from EmployeeDeductions where ID = ? Order By LineNum", {id});
       !d->EOF(); d->MoveNext())
    e.deductions.push_back(deductionOf(*d));
  return e;
}

// The employees are read first, since the lines are attached by looking their number up in the
// map. The map also hands the employees out in rising number order.
std::map<long long, EmployeeRecord> EmployeeRecord::loadAll(Database& db) {
  // Three reads for every employee; each employee's lines in the order load() reads them
  // (the line number, two lines of one number as they were stored).
  // Each read forward once, no row kept.
  std::map<long long, EmployeeRecord> all;
  {
    // The block ends this reader and its row view before the next read begins.
    auto reader = db.readRows("Select * from Employees");
    RowFields rs(*reader);
    while (rs.next()) {
      EmployeeRecord e = employeeOf(rs);
      // try_emplace keeps the first row of a number; a second row with the same ID would be
      // dropped, not overwrite it.
      all.try_emplace(rs.field("ID").toInt(), std::move(e));
    }
  }
  {
    // Lines whose number has no employee are passed over, just as load() never reaches them.
    auto reader = db.readRows("Select * from EmployeeTS Order By ID, LineNum, rowid");
    RowFields ts(*reader);
    while (ts.next())
      if (auto it = all.find(ts.field("ID").toInt()); it != all.end())
        it->second.wageLines.push_back(wageLineOf(ts));
  }
  // Deductions follow the same pattern: ordered by employee and line, with unmatched ones passed
  // over.
  auto reader = db.readRows("Select * from EmployeeDeductions Order By ID, LineNum, rowid");
  RowFields d(*reader);
  while (d.next())
    if (auto it = all.find(d.field("ID").toInt()); it != all.end())
      it->second.deductions.push_back(deductionOf(d));
  return all;
}

bool EmployeeRecord::exists(Database& db, long long id) {
  return !db.openRecordset("Select ID from Employees where ID = ?", {id})->EOF();
}

// Gaps are not filled: with 1, 2 and 7 stored, the next number is 8. The number is not reserved,
// so another save may take it first; save() checks again that it is free.
long long EmployeeRecord::nextNumber(Database& db) {
  auto rs = db.openRecordset("Select Max(ID) As MaxID from Employees");
  // Max over an empty table still returns a row, with null in it, so the null test is what starts
  // an empty file at 1.
  if (rs->EOF() || rs->field("MaxID").isNull()) return 1;
  return rs->field("MaxID").toInt() + 1;
}

long long EmployeeRecord::nextNumber(const QString& payrollDbPath) {
  auto db = Database::open(s8(payrollDbPath));
  return nextNumber(*db);
}

// Clears all three tables, so that no old line is left for a later employee given the same number.
// It opens no transaction; save and remove wrap it in theirs, so the three deletes stand or fall
// together.
void EmployeeRecord::removeRows(Database& db, long long id) {
  db.execute("Delete * from Employees where ID = ?", {id});
  db.execute("Delete * from EmployeeDeductions where ID = ?", {id});
  db.execute("Delete * from EmployeeTS where ID = ?", {id});
}

// Only inserts: the caller must have removed any earlier rows of this number and must hold the
// transaction, since one employee takes several statements.
void EmployeeRecord::writeRows(Database& db, const EmployeeRecord& e) {
  // The columns in the table's own order: a report copies the rows by position.
  std::vector<Value> v = {e.id,
                          s8(e.first),
                          s8(e.last),
                          s8(e.middle),
                          s8(e.firstLast),
                          s8(e.lastFirst),
                          s8(e.address1),
                          s8(e.address2),
                          s8(e.address3),
                          s8(e.address4),
                          s8(e.ssn),
                          s8(e.ins),
                          s8(e.phone),
                          s8(e.umpCode),
                          s8(e.locationAddress),
                          s8(e.deliveryAddress),
                          s8(e.city),
                          s8(e.state),
                          s8(e.zip),
                          s8(e.zipExtension),
                          s8(e.foreignState),
                          s8(e.foreignPostalCode),
                          s8(e.countryCode),
                          s8(e.countryName),
                          e.fedStatus,
                          e.fedAllow,
                          e.fedAdd,
                          Value(e.exemptFica),
                          e.eic,
                          e.payCycle,
                          e.hourlyRate,
                          e.ot1,
                          e.ot2,
                          e.salary,
                          e.perUnit,
                          s8(e.stateTaxTable),
                          e.stateAllow,
                          e.stateAdd,
                          s8(e.local1TaxTable),
                          e.local1Allow,
                          e.local1Add,
                          s8(e.local2TaxTable),
                          e.local2Allow,
                          e.local2Add,
                          Value(e.active),
                          Value(e.statutory),
                          Value(e.deceased),
                          Value(e.pensionPlan),
                          Value(e.legalRep),
                          Value(e.deferredCompensation)};
  // The names must follow the values in v one for one, as the marks bind by position; a name moved
  // alone would put values in the wrong columns. First and Last are bracketed so that they are
  // read as column names.
  std::string columns =
      "ID, [First], [Last], Middle, FirstLast, LastFirst, address1, Address2, Address3, "
      "Address4, SSN, INS, Phone, UmpCode, LocationAddress, DeliveryAddress, City, State, ZIP, "
      "ZIPExtension, ForeignState, ForeignPostalCode, CountryCode, CountryName, FedStatus, "
      "FedAllow, FedAdd, ExemptFICA, EIC, PayCycle, HourlyRate, OT1, OT2, Salary, PerUnit, "
      "StateTaxTable, StateAllow, StateAdd, Local1TaxTable, Local1Allow, Local1Add, "
      "Local2TaxTable, Local2Allow, Local2Add, Active, Statutory, Deceased, PensionPlan, "
      "LegalRep, DeferredCompensation";
  // An older file gets its date columns at the payroll menu's start; until then there is
  // nowhere to keep the dates.
  if (db.hasField("Employees", "DOB")) {
    // The name and its value are added together, which keeps the list and v the same length when
    // only one of the date columns exists.
    columns += ", DOB";
    v.push_back(dateValue(e.dob));
  }
  if (db.hasField("Employees", "DOH")) {
    columns += ", DOH";
    v.push_back(dateValue(e.doh));
  }
  // One mark per value, counted after the dates are added: 50 without date columns, 52 with both.
  std::string marks;
  for (std::size_t i = 0; i < v.size(); ++i) marks += i ? ", ?" : "?";
  db.execute("Insert Into Employees (" + columns + ") Values (" + marks + ")", v);

  // Lines are stored under the employee's number and keep their own line numbers, gaps included;
  // nothing is renumbered here.
  for (const auto& d : e.deductions)
    db.execute(
        "Insert Into EmployeeDeductions (ID, LineNum, Type, Units, Weight, Amount) "
        "Values (?, ?, ?, ?, ?, ?)",
        {e.id, d.lineNum, s8(d.type), d.units, d.weight, d.amount});
  for (const auto& l : e.wageLines)
    db.execute(
        "Insert Into EmployeeTS (ID, LineNum, Type, LaborCode, Rate, Hours, Units, typeofpay) "
        "Values (?, ?, ?, ?, ?, ?, ?, ?)",
        {e.id, l.lineNum, s8(l.type), s8(l.laborCode), l.rate, l.hours, l.units, s8(l.typeofPay)});
}

namespace {

// Line numbers 0 to 9, each once, in rising order.
template <typename Line>
bool linesInPlace(const std::vector<Line>& lines) {
  int previous = -1;
  for (const auto& l : lines) {
    if (l.lineNum <= previous || l.lineNum >= EmployeeRecord::MaxLines) return false;
    previous = l.lineNum;
  }
  return true;
}

// The first text longer than its column holds, named for the user; none when all fit.
std::optional<QString> tooLong(Database& db, const EmployeeRecord& e) {
  using Texts = std::vector<std::pair<const char*, QString>>;
  // Compares each text with the size the open file gives its column, so no lengths are fixed in
  // the code. Column names match regardless of case, a text of exactly the column's size fits, and
  // a column the table lacks is passed over.
  auto check = [&db](const char* table, const Texts& texts) -> std::optional<QString> {
    const auto fields = db.fields(table);
    for (const auto& [column, value] : texts)
      for (const auto& f : fields)
        if (f.type == qv::db::FieldType::Text &&
            QString::fromStdString(f.name).compare(QLatin1String(column), Qt::CaseInsensitive) ==
                0 &&
            value.size() > f.size)
          return QStringLiteral(
                     "The %1 \"%2\" is longer than the %3 characters the employee "
                     "file keeps.  Shorten it and update again.")
              .arg(QLatin1String(column), value)
              .arg(f.size);
    return std::nullopt;
  };
  // The composed names are checked too: first, middle and last may each fit while their joined
  // form is too long.
  const Texts employee = {{"First", e.first},
                          {"Last", e.last},
                          {"Middle", e.middle},
                          {"FirstLast", e.firstLast},
                          {"LastFirst", e.lastFirst},
                          {"address1", e.address1},
                          {"Address2", e.address2},
                          {"Address3", e.address3},
                          {"Address4", e.address4},
                          {"SSN", e.ssn},
                          {"INS", e.ins},
                          {"Phone", e.phone},
                          {"UmpCode", e.umpCode},
                          {"LocationAddress", e.locationAddress},
                          {"DeliveryAddress", e.deliveryAddress},
                          {"City", e.city},
                          {"State", e.state},
                          {"ZIP", e.zip},
                          {"ZIPExtension", e.zipExtension},
                          {"ForeignState", e.foreignState},
                          {"ForeignPostalCode", e.foreignPostalCode},
                          {"CountryCode", e.countryCode},
                          {"CountryName", e.countryName},
                          {"StateTaxTable", e.stateTaxTable},
                          {"Local1TaxTable", e.local1TaxTable},
                          {"Local2TaxTable", e.local2TaxTable}};
  // The employee's own texts come first, then wage lines, then deductions; the user hears of one
  // text at a time.
  if (auto m = check("Employees", employee)) return m;
  for (const auto& l : e.wageLines)
    if (auto m = check("EmployeeTS",
                       {{"Type", l.type}, {"LaborCode", l.laborCode}, {"typeofpay", l.typeofPay}}))
      return m;
  for (const auto& d : e.deductions)
    if (auto m = check("EmployeeDeductions", {{"Type", d.type}})) return m;
  return std::nullopt;
}

}  // namespace

// The replacing number is the one whose rows give way: none for a new employee, the record's own
// for an update, another for a change of number. Replacing 12 with a record numbered 15 removes 12
// and needs 15 to be free. When saved is not set, refusal holds the text for the user.
EmployeeRecord::SaveResult EmployeeRecord::save(const QString& payrollDbPath,
                                                const EmployeeRecord& record,
                                                std::optional<long long> replacing) {
  SaveResult result;
  result.id = record.id;
  // The commands take a number of 0 for "no employee" (Delete and Update do nothing with it),
  // so a new employee 0 could never be deleted. One stored earlier keeps its number.
  if (record.id < 1 && replacing != record.id) {
    // An empty replacing equals no number, so a new employee 0 ends here, while 0 replacing 0 goes
    // on.
    result.refusal = QStringLiteral("Employee numbers start at 1.  Type a number of 1 or more.");
    return result;
  }
  // Repeated or unordered line numbers are refused here as well, with the same message as too many
  // lines.
  if (!linesInPlace(record.wageLines) || !linesInPlace(record.deductions)) {
    result.refusal = QStringLiteral("An employee has at most ten wage lines and ten deductions.");
    return result;
  }
  try {
    auto db = Database::open(s8(payrollDbPath));
    // Checked before the transaction begins, so this refusal has nothing to undo.
    if (const auto message = tooLong(*db, record)) {
      result.refusal = *message;
      return result;
    }
    // From here on, leaving without commit, by the refusal below or by an exception, must bring
    // the removed rows back; the guard's scope covers every such way out.
    qv::db::TransactionGuard tx(*db);
    // Must come before the search for a holder: an employee saved under its own number would
    // otherwise find itself and be refused.
    if (replacing) removeRows(*db, *replacing);
    auto holder = db->openRecordset("Select FirstLast from Employees where ID = ?", {record.id});
    if (!holder->EOF()) {
      result.refusal = QStringLiteral("Employee number ") + numberText(record.id) +
                       QStringLiteral(" is already used by ") +
                       text(*holder, "FirstLast").trimmed() +
                       QStringLiteral(".  Choose another number.");
      return result;
    }
    // The recordset is let go before the table it reads is written.
    holder.reset();
    writeRows(*db, record);
    tx.commit();
    // Set only after commit has returned, so a commit that throws is not reported as saved.
    result.saved = true;
  } catch (const qv::db::DbError& e) {
    // The guard and the connection are already gone when this runs, as both were declared inside
    // the try. Only database errors become a refusal; other exceptions reach the caller.
    result.refusal = qv::shell::notSavedMessage(
        e, QStringLiteral("The employee was not saved.  The stored employee is unchanged."));
  }
  return result;
}

// Tells whether there was an employee to remove. Database errors are not caught here, unlike in
// save, and paychecks are not looked at; a caller who cares asks hasPaychecks first.
bool EmployeeRecord::remove(const QString& payrollDbPath, long long id) {
  auto db = Database::open(s8(payrollDbPath));
  qv::db::TransactionGuard tx(*db);
  // Asked before the delete, as afterwards the answer would be no. The delete runs either way and
  // so also clears lines left without an employee.
  const bool there = exists(*db, id);
  removeRows(*db, id);
  tx.commit();
  return there;
}

// One PayRecord row under the number is enough; neither the count nor the contents matter.
bool EmployeeRecord::hasPaychecks(const QString& payrollDbPath, long long id) {
  auto db = Database::open(s8(payrollDbPath));
  return !db->openRecordset("Select EmployeeID from PayRecord where EmployeeID = ?", {id})->EOF();
}

}  // namespace qv::payroll
