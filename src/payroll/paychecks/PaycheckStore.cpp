/*
 * Reads, saves and deletes paychecks kept in a company's payroll file, together with their
 * transaction in the books and, in H2A mode, an hours row in a third file. The read methods open
 * the files they need for one call. A save or delete opens the books, attaches the other files to
 * that connection and works in one transaction, so the pay record, its lines, its hours and the
 * posting are kept or taken back together. Writing runs in a fixed order: checks, sequence and
 * check number, record, lines, hours, then posting, which may bring back a transaction number to
 * store.
 */
#include "payroll/paychecks/PaycheckStore.h"

#include <algorithm>
#include <cmath>

#include "ledger/CheckNumbers.h"
#include "ledger/LedgerText.h"
#include "ledger/PostTransaction.h"
#include "payroll/paychecks/PayFromAccount.h"
#include "payroll/paychecks/PaycheckPosting.h"
#include "payroll/setup/PayrollFiles.h"
#include "platform/basic/Format.h"
#include "platform/db/AttachedFiles.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"
#include "shell/RunTimeError.h"

namespace qv::payroll {

using qv::basic::Date;
using qv::db::Database;
using qv::db::DbError;
using qv::db::Recordset;
using qv::db::Value;
using qv::ledger::dbText;
using qv::ledger::text;

// Takes the figures from the row the recordset stands on, so the caller must have tested EOF
// first. headerOf uses it for each paycheck it reads.
PaycheckFigures StoredFiguresOf(const Recordset& rs) {
  PaycheckFigures f;
  f.RegularEarnings = rs.field("RegularEarnings").toMoney();
  f.OtherEarnings = rs.field("OtherEarnings").toMoney();
  f.EICTotal = rs.field("EICTotal").toMoney();
  f.FedTax = rs.field("FedTax").toMoney();
  f.StateTax = rs.field("StateTax").toMoney();
  f.FICA = rs.field("FICA").toMoney();
  f.Medicare = rs.field("Medicare").toMoney();
  f.Local1 = rs.field("Local1").toMoney();
  f.Local2 = rs.field("Local2").toMoney();
  f.OtherDeductions = rs.field("OtherDeductions").toMoney();
  f.FederalTaxable = rs.field("FederalTaxable").toMoney();
  f.StateTaxable = rs.field("StateTaxable").toMoney();
  f.FICATaxable = rs.field("FICATaxable").toMoney();
  // A row with no Medicare wages of its own takes its FICA wages instead: Null beside a
  // FICATaxable of 1200.00 gives 1200.00. A stored zero is not Null and stays zero.
  const Value medicareWages = rs.field("MedicareTaxable");
  f.MedicareTaxable = medicareWages.isNull() ? f.FICATaxable : medicareWages.toMoney();
  return f;
}

// Gives the refusal that saveWithin shows for a net check below zero. A net of -12.5 reads "would
// be -12.50.", always with two decimals.
QString NegativeNetCheckMessage(qv::basic::Money net) {
  return QStringLiteral("The net check of this paycheck would be ") +
         QString::fromStdString(qv::basic::Format(net, "0.00")) +
         QStringLiteral(
             ".  A paycheck can not take money from the employee: lower its deductions or "
             "taxes, or complete its pay, before you Update.");
}

namespace {

// The aliases under which the payroll files are attached to the books' connection.
constexpr const char* kPayroll = PaycheckStore::PayrollAlias;
// Attaching uses both aliases, while the statements built with table() leave them out and rely on
// the order of attachment.
constexpr const char* kH2A = PaycheckStore::H2AAlias;

// Told when an update names a Sequence that PayRecord does not hold.
const QString NoRecordToUpdate =
    QStringLiteral("You can not update because there is no record selected.");
// Told when a delete is given a Sequence of zero or less, or one that PayRecord does not hold.
const QString NoRecordToDelete =
    QStringLiteral("You can not delete because there is no record selected.");
const QString NoEndDate =
    QStringLiteral("You must enter an ending date for the payroll period before you can update");

// The statements name the attached tables without their alias: the books hold no table of
// these names, so each name finds the attached file that has it, or, where a later attached
// file (the batch time sheets of a posting run) has one of the same name, the payroll's,
// attached first.
std::string table(const char*, const char* name) { return name; }

// Drops the time of day, so dates written here compare by day alone; a missing date is stored as
// Null.
Value dateValue(const std::optional<Date>& d) {
  if (!d) return Value();
  return Value(d->dateOnly().isoText());
}

// A Null column gives no date and never reaches the parser.
std::optional<Date> dateOf(const Value& v) {
  if (v.isNull()) return std::nullopt;
  return qv::basic::parseDate(v.toString());
}

// An empty reference is kept as one blank. packLines applies this before posting and writePayLines
// again on writing; a second pass changes nothing, since a blank is not empty.
QString storedText(const QString& t) { return t.isEmpty() ? QStringLiteral(" ") : t; }

// The PayRecord columns in the order a save writes them, and their values.
const std::vector<std::string>& payRecordColumns() {
  // The order must match payRecordValues entry for entry, because the two are paired only by
  // position: a column added here needs its value at the same place there. Sequence must stay
  // first, since updatePayRecord cuts off the first entry to use it as the key. Transaction and
  // Date are bracketed because they are reserved words in SQL.
  static const std::vector<std::string> columns = {"Sequence",
                                                   "[Transaction]",
                                                   "Reference",
                                                   "[Date]",
                                                   "PayrollPeriodEndDate",
                                                   "PayrollPeriodBeginDate",
                                                   "CashAccount",
                                                   "CashEntity",
                                                   "RegularEarnings",
                                                   "OtherEarnings",
                                                   "EICTotal",
                                                   "FedTax",
                                                   "StateTax",
                                                   "FICA",
                                                   "Medicare",
                                                   "Local1",
                                                   "Local2",
                                                   "OtherDeductions",
                                                   "FederalTaxable",
                                                   "StateTaxable",
                                                   "FICATaxable",
                                                   "MedicareTaxable",
                                                   "EmployeeID",
                                                   "FedStatus",
                                                   "FedAllow",
                                                   "FedAdd",
                                                   "ExemptFICA",
                                                   "EIC",
                                                   "PayCycle",
                                                   "HourlyRate",
                                                   "OT1",
                                                   "OT2",
                                                   "Salary",
                                                   "PerUnit",
                                                   "StateTaxTable",
                                                   "StateAllow",
                                                   "StateAdd",
                                                   "Local1Table",
                                                   "Local1Allow",
                                                   "Local1Add",
                                                   "Local2Table",
                                                   "Local2Allow",
                                                   "Local2Add",
                                                   "TheYear",
                                                   "PrintCheck"};
  return columns;
}

// Gives one value for each entry of payRecordColumns, in the same order. A swap between two
// columns of like type would raise no error and would store each figure under the other's name.
std::vector<Value> payRecordValues(const PaycheckRecord& r) {
  const PaycheckFigures& f = r.Figures;
  const WithholdingSnapshot& w = r.Withholding;
  return {Value(r.Sequence),
          Value(r.Transaction),
          Value(r.Reference),
          dateValue(r.Date),
          dateValue(r.PayrollPeriodEndDate),
          dateValue(r.PayrollPeriodBeginDate),
          dbText(r.CashAccount),
          dbText(r.CashEntity),
          Value(f.RegularEarnings),
          Value(f.OtherEarnings),
          Value(f.EICTotal),
          Value(f.FedTax),
          Value(f.StateTax),
          Value(f.FICA),
          Value(f.Medicare),
          Value(f.Local1),
          Value(f.Local2),
          Value(f.OtherDeductions),
          Value(f.FederalTaxable),
          Value(f.StateTaxable),
          Value(f.FICATaxable),
          Value(f.MedicareTaxable),
          Value(r.EmployeeID),
          Value(w.FedStatus),
          Value(w.FedAllow),
          Value(w.FedAdd),
          Value(w.ExemptFICA),
          Value(w.EIC),
          Value(w.PayCycle),
          Value(w.HourlyRate),
          Value(w.OT1),
          Value(w.OT2),
          Value(w.Salary),
          Value(w.PerUnit),
          dbText(w.StateTaxTable),
          Value(w.StateAllow),
          Value(w.StateAdd),
          dbText(w.Local1Table),
          Value(w.Local1Allow),
          Value(w.Local1Add),
          dbText(w.Local2Table),
          Value(w.Local2Allow),
          Value(w.Local2Add),
          Value(r.TheYear),
          Value(r.PrintCheck)};
}

// Appends `each` to every part and puts the separator between parts only. Parts A and B with " =
// ?" and ", " give "A = ?, B = ?"; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& parts, const std::string& each,
                   const std::string& separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += each.empty() ? parts[i] : parts[i] + each;
  }
  return out;
}

// The record must already carry its final Sequence, as it is written like any other column. The
// question marks are counted from the column list, so only the values have to be kept in step with
// it.
void insertPayRecord(Database& books, const PaycheckRecord& r) {
  const auto& columns = payRecordColumns();
  const std::vector<std::string> marks(columns.size(), "?");
  books.execute("INSERT INTO " + table(kPayroll, "PayRecord") + " (" + joined(columns, "", ", ") +
                    ") VALUES (" + joined(marks, "", ", ") + ")",
                payRecordValues(r));
}

// Builds the SET list from the columns after Sequence and moves the Sequence value from the front
// to the end, where the WHERE clause takes it. With columns Sequence, A, B and values 7, x, y, the
// statement is "A = ?, B = ? WHERE Sequence = ?" with x, y, 7.
void updatePayRecord(Database& books, const PaycheckRecord& r) {
  std::vector<std::string> columns(payRecordColumns().begin() + 1, payRecordColumns().end());
  std::vector<Value> values = payRecordValues(r);
  values.erase(values.begin());
  values.push_back(Value(r.Sequence));
  books.execute("UPDATE " + table(kPayroll, "PayRecord") + " SET " + joined(columns, " = ?", ", ") +
                    " WHERE Sequence = ?",
                values);
}

// Serves both RegularPay and OtherPay, which share one layout; `name` goes into the SQL as it is,
// so it must be a fixed table name and not typed text. Lines are numbered from 1 in the order of
// the vector, and payLinesOf reads them back by that number. Employee and year are repeated on
// each line from the record.
void writePayLines(Database& books, const char* name, const PaycheckRecord& r,
                   const std::vector<PayLine>& lines) {
  long lineNum = 0;
  for (const PayLine& l : lines) {
    books.execute(
        "INSERT INTO " + table(kPayroll, name) +
            " (Sequence, Reference, typeofpay, LaborCode, Rate, Hours, Units, Amount, Entity, "
            "Account, Enterprise, [Group], ExcludeFederal, ExcludeState, ExcludeFICA, LineNum, ID, "
            "TheYear) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {Value(r.Sequence), dbText(storedText(l.Reference)), dbText(l.TypeOfPay),
         dbText(l.LaborCode), Value(l.Rate), Value(l.Hours), Value(l.Units), Value(l.Amount),
         dbText(l.Entity), dbText(l.Account), dbText(l.Enterprise), dbText(l.Group),
         Value(l.ExcludeFederal), Value(l.ExcludeState), Value(l.ExcludeFICA), Value(++lineNum),
         Value(r.EmployeeID), Value(r.TheYear)});
  }
}

// Numbers the deductions from 1 on their own, apart from the pay lines, so that deductionLinesOf
// gives them back in the order they were saved.
void writeDeductionLines(Database& books, const PaycheckRecord& r) {
  long lineNum = 0;
  for (const DeductionLine& d : r.Deductions) {
    books.execute(
        "INSERT INTO " + table(kPayroll, "Deductions") +
            " (Sequence, Deduction, Units, Weight, Amount, Entity, Account, Enterprise, [Group], "
            "ExemptFederal, ExemptState, ExemptFICA, LineNum, ID, TheYear) VALUES (?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {Value(r.Sequence), dbText(d.Deduction), Value(d.Units), Value(d.Weight), Value(d.Amount),
         dbText(d.Entity), dbText(d.Account), dbText(d.Enterprise), dbText(d.Group),
         Value(d.ExemptFederal), Value(d.ExemptState), Value(d.ExemptFICA), Value(++lineNum),
         Value(r.EmployeeID), Value(r.TheYear)});
  }
}

// Clears the three line tables for one paycheck and leaves PayRecord alone. saveWithin calls it
// before writing lines, so a save that has fewer lines than the stored paycheck leaves none of the
// old ones behind.
void deleteLines(Database& books, long sequence) {
  for (const char* name : {"RegularPay", "OtherPay", "Deductions"})
    books.execute("DELETE FROM " + table(kPayroll, name) + " WHERE Sequence = ?",
                  {Value(sequence)});
}

// Keeps one hours row per paycheck by trying an update first and inserting only when no row was
// there. A record without hours writes the default row, which also replaces hours stored earlier
// for that Sequence.
void writeH2A(Database& books, const PaycheckRecord& r) {
  const H2AHoursRow h = r.H2A.value_or(H2AHoursRow{});
  // Sequence stands last so that the same list fits both statements: it is the WHERE key of the
  // update and the last column of the insert. HoursOffered goes to the column H2Hours.
  const std::vector<Value> values = {Value(h.HoursWorked), Value(h.HoursOffered),
                                     Value(h.Overridden),  Value(r.TheYear),
                                     Value(r.EmployeeID),  Value(r.Sequence)};
  const long long changed =
      books.execute("UPDATE " + table(kH2A, "H2Final") +
                        " SET HoursWorked = ?, H2Hours = ?, Overridden = ?, TheYear = ?, "
                        "EmployeeID = ? WHERE Sequence = ?",
                    values);
  // A count of zero means this Sequence has no row yet, as with a new paycheck or one first saved
  // without the hours file.
  if (changed == 0)
    books.execute("INSERT INTO " + table(kH2A, "H2Final") +
                      " (HoursWorked, H2Hours, Overridden, TheYear, EmployeeID, Sequence) VALUES "
                      "(?, ?, ?, ?, ?, ?)",
                  values);
}

// The lines as they are stored and posted: those with an amount, a pay line's empty reference
// as one blank.
void packLines(PaycheckRecord& r) {
  // Works on the caller's copy in place. Only the amount decides: a line with hours but a zero
  // amount is dropped, and the line numbers given later count the lines that remain. With amounts
  // 100, 0 and 50, the last line is stored as number 2.
  for (auto* lines : {&r.RegularPay, &r.OtherPay}) {
    std::erase_if(*lines, [](const PayLine& l) { return l.Amount.isZero(); });
    for (PayLine& l : *lines) l.Reference = storedText(l.Reference);
  }
  // Deductions carry no reference, so they are only thinned out.
  std::erase_if(r.Deductions, [](const DeductionLine& d) { return d.Amount.isZero(); });
}

// Reads the PayRecord part of a paycheck from the current row. The pay lines, deductions and H2A
// hours stay empty; loadOn adds them.
PaycheckRecord headerOf(Recordset& rs) {
  PaycheckRecord r;
  r.Sequence = static_cast<long>(rs.field("Sequence").toInt());
  r.Transaction = static_cast<long>(rs.field("Transaction").toInt());
  r.Reference = rs.field("Reference").toDouble();
  r.Date = dateOf(rs.field("Date"));
  r.PayrollPeriodEndDate = dateOf(rs.field("PayrollPeriodEndDate"));
  r.PayrollPeriodBeginDate = dateOf(rs.field("PayrollPeriodBeginDate"));
  r.CashAccount = text(rs.field("CashAccount"));
  const QString entity = text(rs.field("CashEntity"));
  // An empty paying entity is read as cash, so the code that picks the account or posting tab by
  // entity always has a name to work with. The stored row itself is not changed.
  r.CashEntity = entity.isEmpty() ? PayFromCash : entity;
  r.Figures = StoredFiguresOf(rs);
  r.EmployeeID = static_cast<long>(rs.field("EmployeeID").toInt());
  WithholdingSnapshot& w = r.Withholding;
  w.FedStatus = static_cast<int>(rs.field("FedStatus").toInt());
  w.FedAllow = rs.field("FedAllow").toFourPlaces();
  w.FedAdd = rs.field("FedAdd").toMoney();
  w.ExemptFICA = rs.field("ExemptFICA").toBool();
  w.EIC = static_cast<int>(rs.field("EIC").toInt());
  w.PayCycle = static_cast<int>(rs.field("PayCycle").toInt());
  w.HourlyRate = rs.field("HourlyRate").toFourPlaces();
  w.OT1 = rs.field("OT1").toFourPlaces();
  w.OT2 = rs.field("OT2").toFourPlaces();
  w.Salary = rs.field("Salary").toFourPlaces();
  w.PerUnit = rs.field("PerUnit").toFourPlaces();
  w.StateTaxTable = text(rs.field("StateTaxTable"));
  w.StateAllow = rs.field("StateAllow").toFourPlaces();
  w.StateAdd = rs.field("StateAdd").toMoney();
  w.Local1Table = text(rs.field("Local1Table"));
  w.Local1Allow = rs.field("Local1Allow").toFourPlaces();
  w.Local1Add = rs.field("Local1Add").toMoney();
  w.Local2Table = text(rs.field("Local2Table"));
  w.Local2Allow = rs.field("Local2Allow").toFourPlaces();
  w.Local2Add = rs.field("Local2Add").toMoney();
  r.TheYear = static_cast<long>(rs.field("TheYear").toInt());
  r.PrintCheck = rs.field("PrintCheck").toBool();
  return r;
}

// The table name is set into the statement and must come from the code; the sequence goes in as a
// value. A paycheck without lines gives an empty vector, not an error.
std::vector<PayLine> payLinesOf(Database& payroll, const char* name, long sequence) {
  std::vector<PayLine> lines;
  auto rs = payroll.openRecordset(
      std::string("SELECT * FROM ") + name + " WHERE Sequence = ? ORDER BY LineNum",
      {Value(sequence)});
  for (; !rs->EOF(); rs->MoveNext()) {
    PayLine l;
    l.Reference = text(rs->field("Reference"));
    l.TypeOfPay = text(rs->field("typeofpay"));
    l.LaborCode = text(rs->field("LaborCode"));
    l.Rate = rs->field("Rate").toFourPlaces();
    l.Hours = rs->field("Hours").toMoney();
    l.Units = rs->field("Units").toMoney();
    l.Amount = rs->field("Amount").toMoney();
    l.Entity = text(rs->field("Entity"));
    l.Account = text(rs->field("Account"));
    l.Enterprise = text(rs->field("Enterprise"));
    l.Group = text(rs->field("Group"));
    l.ExcludeFederal = rs->field("ExcludeFederal").toBool();
    l.ExcludeState = rs->field("ExcludeState").toBool();
    l.ExcludeFICA = rs->field("ExcludeFICA").toBool();
    lines.push_back(l);
  }
  return lines;
}

// Follows LineNum, the order in which writeDeductionLines numbered them; no rows give an empty
// vector.
std::vector<DeductionLine> deductionLinesOf(Database& payroll, long sequence) {
  std::vector<DeductionLine> lines;
  auto rs = payroll.openRecordset("SELECT * FROM Deductions WHERE Sequence = ? ORDER BY LineNum",
                                  {Value(sequence)});
  for (; !rs->EOF(); rs->MoveNext()) {
    DeductionLine d;
    d.Deduction = text(rs->field("Deduction"));
    d.Units = rs->field("Units").toMoney();
    d.Weight = rs->field("Weight").toMoney();
    d.Amount = rs->field("Amount").toMoney();
    d.Entity = text(rs->field("Entity"));
    d.Account = text(rs->field("Account"));
    d.Enterprise = text(rs->field("Enterprise"));
    d.Group = text(rs->field("Group"));
    d.ExemptFederal = rs->field("ExemptFederal").toBool();
    d.ExemptState = rs->field("ExemptState").toBool();
    d.ExemptFICA = rs->field("ExemptFICA").toBool();
    lines.push_back(d);
  }
  return lines;
}

// Zero marks a paycheck that was never posted, so the books are asked only for a positive number.
// save uses the answer to choose between editing and adding, remove to decide whether the books
// have anything to delete.
bool transactionInBooks(Database& books, long transaction) {
  return transaction > 0 && qv::ledger::TransactionInBooks(books, transaction);
}

// Tells a refusal (when the caller gave a way to tell) and returns it.
template <typename Result>
Result refusedWith(const qv::ledger::PostingContext& context, const QString& message) {
  // Without a Prompt, as when no one is there to answer, the refusal is only returned. The caller
  // must not show the returned Message again if it gave a Prompt, or the user reads it twice.
  if (context.Prompt && !message.isEmpty())
    context.Prompt(message, qv::forms::Buttons::Ok, qv::forms::Icon::None, QString(),
                   qv::forms::DefaultButton::First);
  // Done keeps its default, and the last transaction number goes back as it came in, so a caller
  // that copies it from the result loses nothing by a refusal.
  Result r;
  r.Message = message;
  r.LastTransactionNumber = context.LastTransactionNumber;
  return r;
}

}  // namespace

// `recDate` is the date of the reconciliation, not of the paycheck. remove shows this text when it
// refuses to delete a cleared check.
QString ReconciledPaycheckMessage(const QString& group, const Date& recDate) {
  const QString cr = qv::ledger::CR;
  return QStringLiteral("This transaction has been reconciled for account ") + group + cr +
         QStringLiteral("on ") + QString::fromStdString(qv::basic::Format(recDate, "mm/dd/yyyy")) +
         QStringLiteral(" You will have to remove this transaction from") + cr +
         QStringLiteral("the reconciliation before you can delete and add the appropriate") + cr +
         QStringLiteral("transaction to reconciliation.") + cr +
         QStringLiteral("This keeps the reconciliation correct.");
}

// Keeps the paths only; no file is opened until a method needs it.
PaycheckStore::PaycheckStore(PaycheckFiles files) : files_(std::move(files)) {}

// The H2A path is set only in H2A mode. An empty path is what the other methods test to leave the
// hours out, so there is no separate flag to keep in step.
PaycheckFiles PaycheckStore::filesOf(const QString& company, bool h2aMode) {
  PaycheckFiles f;
  f.Books = PayrollFiles::companyFile(company, QStringLiteral("CompanyDefault.MDB"));
  f.Payroll = PayrollFiles::companyFile(company, QString::fromLatin1(PayrollFiles::CompanyPayroll));
  if (h2aMode)
    f.H2AHours = PayrollFiles::companyFile(company, QString::fromLatin1(PayrollFiles::H2AHours));
  return f;
}

// Opens its own connection and so does not see a paycheck that another connection has written but
// not committed. Inside a save, lastSequenceOn must be used with the connection that writes.
long PaycheckStore::lastSequence() const {
  return lastSequenceOn(*Database::open(files_.Payroll.toStdString()));
}

// Works on the payroll file itself or on the books with that file attached, because the table is
// named without an alias. Max over an empty table still gives one row, holding Null.
long PaycheckStore::lastSequenceOn(Database& db) {
  const auto last = db.readRows("SELECT Max(Sequence) AS Last FROM PayRecord");
  return last->next() ? static_cast<long>(last->value(0).toInt()) : 0;
}

// Gives the header of the paycheck with the highest Sequence, which need not be the latest by
// date. Lines and hours are not loaded; use load for a full paycheck.
std::optional<PaycheckRecord> PaycheckStore::newest() const {
  auto payroll = Database::open(files_.Payroll.toStdString());
  auto rs = payroll->openRecordset("SELECT * FROM PayRecord ORDER BY Sequence DESC");
  if (rs->EOF()) return std::nullopt;
  return headerOf(*rs);
}

// Like newest, but among the paychecks paid from one group, matched on CashAccount alone and not
// on CashEntity. Only the header is filled.
std::optional<PaycheckRecord> PaycheckStore::newestOfGroup(const QString& group) const {
  auto payroll = Database::open(files_.Payroll.toStdString());
  auto rs = payroll->openRecordset(
      "SELECT * FROM PayRecord WHERE CashAccount = ? ORDER BY Sequence DESC", {dbText(group)});
  if (rs->EOF()) return std::nullopt;
  return headerOf(*rs);
}

// Opens the hours file only when the store has one and hands a null pointer on otherwise, which
// leaves the H2A part of the record unset.
std::optional<PaycheckRecord> PaycheckStore::load(long sequence) const {
  auto payroll = Database::open(files_.Payroll.toStdString());
  std::shared_ptr<Database> h2a;
  if (!files_.H2AHours.isEmpty()) h2a = Database::open(files_.H2AHours.toStdString());
  return loadOn(*payroll, h2a.get(), sequence);
}

// `payroll` and `h2a` may be the same connection: saveWithin passes the books for both, with the
// files attached. A null `h2a` skips the hours. Nothing is returned when the Sequence is not
// stored.
std::optional<PaycheckRecord> PaycheckStore::loadOn(Database& payroll, Database* h2a,
                                                    long sequence) {
  std::optional<PaycheckRecord> r;
  {
    // The inner block lets go of the header's recordset before the line tables are read on the
    // same connection.
    auto rs =
        payroll.openRecordset("SELECT * FROM PayRecord WHERE Sequence = ?", {Value(sequence)});
    if (rs->EOF()) return std::nullopt;
    r = headerOf(*rs);
  }
  r->RegularPay = payLinesOf(payroll, "RegularPay", sequence);
  r->OtherPay = payLinesOf(payroll, "OtherPay", sequence);
  r->Deductions = deductionLinesOf(payroll, sequence);
  if (h2a) {
    auto rs = h2a->openRecordset("SELECT * FROM H2Final WHERE Sequence = ?", {Value(sequence)});
    // A paycheck without an hours row keeps H2A unset, which is different from a row of zero
    // hours.
    if (!rs->EOF())
      r->H2A = H2AHoursRow{rs->field("HoursWorked").toMoney(), rs->field("H2Hours").toMoney(),
                           rs->field("Overridden").toBool()};
  }
  return r;
}

// Lists an employee's checks with the latest date first; checks of one day follow by number and
// then by Sequence, so the order is the same on each call.
std::vector<StoredCheck> PaycheckStore::storedChecks(long employeeId) const {
  auto payroll = Database::open(files_.Payroll.toStdString());
  auto rs = payroll->openRecordset(
      "SELECT Sequence, [Date], Reference FROM PayRecord WHERE EmployeeID = ? "
      "ORDER BY [Date] DESC, Reference, Sequence",
      {Value(employeeId)});
  std::vector<StoredCheck> checks;
  for (; !rs->EOF(); rs->MoveNext()) {
    StoredCheck c;
    c.Sequence = static_cast<long>(rs->field("Sequence").toInt());
    const auto date = dateOf(rs->field("Date"));
    const Value reference = rs->field("Reference");
    // March 5, 2021 gives "On 03, 05, 2021 - Check Number - " and the number. A missing date or
    // number leaves its place empty, so the check can still be chosen from the list by its
    // Sequence.
    c.Item = QStringLiteral("On ") +
             (date ? QString::fromStdString(qv::basic::Format(*date, "mm, dd, yyyy")) : QString()) +
             QStringLiteral(" - Check Number - ") +
             (reference.isNull() ? QString() : CheckNumberText(reference.toDouble()));
    checks.push_back(c);
  }
  return checks;
}

// Tells which year, if any, has other paychecks of the employee whose figures were worked with
// this one counted in. The check's stored year is tried first; the year of `movedTo` is looked at
// only when the first finds nothing. An unknown Sequence gives no year.
std::optional<long> PaycheckStore::yearWorkedLaterWith(
    long sequence, const std::optional<qv::basic::Date>& movedTo) const {
  auto payroll = Database::open(files_.Payroll.toStdString());
  auto rs = payroll->openRecordset(
      "SELECT EmployeeID, TheYear, [Date] FROM PayRecord WHERE Sequence = ?", {Value(sequence)});
  if (rs->EOF()) return std::nullopt;
  // The values are passed on as they were read, so the date is compared in its stored form. If it
  // is Null the date test matches nothing, and only a higher Sequence counts.
  const Value employee = rs->field("EmployeeID");
  const Value year = rs->field("TheYear");
  const Value date = rs->field("Date");
  // A check dated after it counts it among its earlier checks; one stored after it found it
  // stored when its year's Medicare was worked.
  auto later = payroll->openRecordset(
      "SELECT Count(*) AS N FROM PayRecord WHERE EmployeeID = ? AND TheYear = ? AND Sequence <> "
      "? AND (Sequence > ? OR [Date] > ?)",
      {employee, year, Value(sequence), Value(sequence), date});
  // Take Sequence 10 dated March 5. Sequence 12 of the same year counts even if dated February 1,
  // since it was stored later; Sequence 8 counts if dated March 19, but not if dated February 19.
  if (later->field("N").toInt() > 0) return static_cast<long>(year.toInt());
  if (!movedTo) return std::nullopt;
  // Dated after the new date: on or after the next day, so a stored time of day counts too.
  const long movedYear = movedTo->year;
  // Only dates matter here, not the order of storing. Moved to March 5, the test is on or after
  // March 6: a check stored as March 5 with an afternoon time is left out, where a plain "later
  // than March 5" would take it in.
  auto after = payroll->openRecordset(
      "SELECT Count(*) AS N FROM PayRecord WHERE EmployeeID = ? AND TheYear = ? AND Sequence <> "
      "? AND [Date] >= ?",
      {employee, Value(movedYear), Value(sequence),
       Value(qv::basic::DateAdd("d", 1, movedTo->dateOnly()).isoText())});
  if (after->field("N").toInt() == 0) return std::nullopt;
  return movedYear;
}

// Gives hours worked first and hours offered second, summed over the employee's checks of that
// year. Without an hours file both are zero.
std::pair<qv::basic::Money, qv::basic::Money> PaycheckStore::h2aYearHours(long employeeId,
                                                                          long year) const {
  if (files_.H2AHours.isEmpty()) return {};
  auto h2a = Database::open(files_.H2AHours.toStdString());
  auto rs = h2a->openRecordset(
      "SELECT Sum(HoursWorked) AS W, Sum(H2Hours) AS O FROM H2Final WHERE EmployeeID = ? AND "
      "TheYear = ?",
      {Value(employeeId), Value(year)});
  if (rs->EOF()) return {};
  return {rs->field("W").toMoney(), rs->field("O").toMoney()};
}

// The payroll file must come first, because statements name tables without an alias and the first
// file attached wins. The caller has to hold the returned object for as long as it runs such
// statements.
std::unique_ptr<qv::db::AttachedFiles> PaycheckStore::attachTo(Database& books) const {
  return std::make_unique<qv::db::AttachedFiles>(
      books, std::vector<std::pair<QString, const char*>>{{files_.Payroll, kPayroll},
                                                          {files_.H2AHours, kH2A}});
}

// The complete save for a caller with no transaction of its own: it opens the books, attaches the
// files, and commits only if saveWithin reports success. A caller that saves several paychecks
// together uses saveWithin on its own connection instead.
PaycheckSaveResult PaycheckStore::save(const PaycheckSave& s,
                                       const qv::ledger::PostingContext& given) {
  try {
    auto books = Database::open(files_.Books.toStdString());
    // Declared before the guard, so it is destroyed after it: the transaction has ended by the
    // time the attached files are let go.
    const auto files = attachTo(*books);
    qv::db::TransactionGuard guard(*books);
    PaycheckSaveResult result = saveWithin(*books, s, given);
    if (result.Done) {
      // Only a new paycheck brings back a next number to propose, and only when the paying account
      // has check numbers. It is worked out before the commit, so a failure here leaves the
      // paycheck unsaved and not saved but reported as failed.
      if (const auto checks =
              s.isNew() ? PayFromChecks(*books, *books, s.Record.CashEntity, s.Record.CashAccount)
                        : std::nullopt)
        result.NextCheckNumber = static_cast<double>(checks->proposal());
      guard.commit();
    }
    return result;
  } catch (const DbError& e) {
    // Database errors inside saveWithin are already turned into refusals there; this catches those
    // from opening, attaching, the next number and the commit.
    qv::ledger::PostingContext context = given;
    return refusedWith<PaycheckSaveResult>(
        context, qv::shell::notSavedMessage(e, QStringLiteral("The paycheck was not saved.")));
  }
}

// `books` must already have the payroll file attached, and the hours file too if the store has
// one. The caller owns the outer transaction and must commit it for the save to last. A refusal or
// database error comes back as a result with Done unset and leaves the caller's earlier work in
// place.
PaycheckSaveResult PaycheckStore::saveWithin(Database& books, const PaycheckSave& s,
                                             const qv::ledger::PostingContext& given) {
  using Result = PaycheckSaveResult;
  qv::ledger::PostingContext context = given;
  context.PayrollMode = true;  // a paycheck's transaction is of type "Payroll"
  // All changes go into this copy. The caller's record stays as it was, so it must take Sequence,
  // Transaction and Reference from the result.
  PaycheckRecord r = s.Record;
  const bool isNew = s.isNew();
  const bool h2a = !files_.H2AHours.isEmpty();
  try {
    // These checks come before the savepoint and the first write, so a refusal here has nothing to
    // take back.
    if (r.CashAccount.trimmed().isEmpty())
      return refusedWith<Result>(
          context, QStringLiteral("You must choose a Cash or Liability Account before you Update"));
    if (!r.PayrollPeriodEndDate) return refusedWith<Result>(context, NoEndDate);
    if (!r.Date)
      return refusedWith<Result>(context, QStringLiteral("You entered an invalid date."));
    // A non-empty text is the reason why this entity and account can not pay; it is shown as it
    // is.
    const QString payFrom = PayFromRefusal(books, r.CashEntity, r.CashAccount, context.Reads);
    if (!payFrom.isEmpty()) return refusedWith<Result>(context, payFrom);
    // A check pays the employee: one that would take money from him is no paycheck.
    if (r.Figures.netCheck() < qv::basic::Money())
      return refusedWith<Result>(context, NegativeNetCheckMessage(r.Figures.netCheck()));

    // Read through the connection that writes: paychecks saved earlier in the caller's
    // transaction count.
    std::optional<PaycheckRecord> stored;
    if (isNew) {
      const long last = lastSequenceOn(books);
      // With 41 as the highest stored Sequence, a record that asks for 0 or 41 gets 42, while one
      // that asks for 45 keeps 45. A new paycheck therefore never lands on a stored one.
      r.Sequence = std::max(r.Sequence, last + 1);
      // The row is first written with transaction 0, the mark of an unposted paycheck; the real
      // number follows once the posting has given it.
      r.Transaction = 0;
    } else {
      // The hours are read through the books too, since that file is attached to the same
      // connection.
      stored = loadOn(books, h2a ? &books : nullptr, r.Sequence);
      if (!stored) return refusedWith<Result>(context, NoRecordToUpdate);
      r.Transaction = stored->Transaction;  // a stored paycheck keeps its transaction
    }
    // A missing start is worked back from the period's end by the pay cycle, and a missing year is
    // taken from the check's date. Both must be set before the rows are written, as the lines and
    // the hours row repeat the year.
    if (!r.PayrollPeriodBeginDate)
      r.PayrollPeriodBeginDate =
          PayPeriodBeginDate(*r.PayrollPeriodEndDate, r.Withholding.PayCycle);
    if (r.TheYear == 0) r.TheYear = r.Date->year;
    packLines(r);
    // A paycheck that was posted before is posted again on every update, even when the caller did
    // not ask for it; otherwise the books would keep the old amounts.
    const bool repost = stored && stored->posted();
    const bool post = s.Post || repost;

    // Its own savepoint: a refusal takes back this paycheck and nothing else of the caller's.
    qv::db::TransactionGuard guard(books);
    // A proposed check number is taken here, under the save's write lock: another program's
    // save may have given it to a check since it was shown.
    QString checkNumberNotice;
    const auto checks = PayFromChecks(books, books, r.CashEntity, r.CashAccount);
    // The number counts as proposed only if the user left it as shown and it is whole. With 1042
    // proposed, 1042 goes to take(); 1043 or 1042.5 is a typed number and goes to the question
    // below.
    const bool proposed = isNew && s.ProposedCheckNumber && r.Reference == *s.ProposedCheckNumber &&
                          std::floor(r.Reference) == r.Reference;
    if (checks && proposed) {
      const auto taken = checks->take(static_cast<long>(r.Reference));
      // If 1042 was shown but is gone by now, the paycheck gets the number that take() gives and
      // the notice goes back with the result. This must happen before the row is written, since
      // Reference is stored and posted from the record.
      if (taken.Number != r.Reference) {
        checkNumberNotice = taken.Notice;
        r.Reference = static_cast<double>(taken.Number);
      }
    } else if (checks && isNew && s.AskOfTakenCheckNumber &&
               checks->carries(CheckNumberText(r.Reference))) {
      // A typed number another check carries is the user's to give again, asked before
      // anything is stored.
      const bool same =
          context.Prompt &&
          context.Prompt(
              qv::ledger::CheckNumberTypedQuestion(r.CashAccount, CheckNumberText(r.Reference)),
              qv::forms::Buttons::YesNo, qv::forms::Icon::Question, QString(),
              qv::forms::DefaultButton::Second) == qv::forms::Answer::Yes;
      // Having no Prompt counts as No, so an unattended save never doubles a number. The refusal
      // carries no Message, as the user has just answered the question; it gives a free number to
      // propose instead.
      if (!same) {
        Result refused;
        refused.LastTransactionNumber = context.LastTransactionNumber;
        refused.NextCheckNumber = static_cast<double>(checks->proposal());
        return refused;
      }
    }
    if (isNew)
      insertPayRecord(books, r);
    else
      updatePayRecord(books, r);
    // Lines are not matched one by one: the old set goes and the new one is written whole. This
    // follows the record's own row, for a new paycheck as well as an update.
    deleteLines(books, r.Sequence);
    writePayLines(books, "RegularPay", r, r.RegularPay);
    writePayLines(books, "OtherPay", r, r.OtherPay);
    writeDeductionLines(books, r);
    if (h2a) writeH2A(books, r);

    Result result;
    // Set before the posting, so that the early return below also gives the caller a usable last
    // transaction number.
    result.LastTransactionNumber = context.LastTransactionNumber;
    result.Reference = r.Reference;
    result.CheckNumberNotice = checkNumberNotice;
    // An unposted paycheck saved without Post ends here with its record and lines only; it can be
    // posted by a later save.
    if (post) {
      // A posted paycheck whose transaction has left the books is posted afresh.
      const bool edit = repost && transactionInBooks(books, r.Transaction);
      const qv::ledger::PostingResult posted = qv::ledger::PostTransaction(
          books,
          PaycheckPostingOf(r, s.Payee, s.StateTaxGroup,
                            edit ? qv::ledger::PostingMode::Edit : qv::ledger::PostingMode::Add),
          context);
      // Returning without commit takes back the savepoint, so the record, lines and hours written
      // above do not stay without their transaction.
      if (!posted.Done) {
        // Told by the posting; the pay record and its lines go back with it.
        result.Message =
            posted.Message.isEmpty() ? QStringLiteral("Nothing was posted.") : posted.Message;
        return result;
      }
      // True for a first posting and for one posted afresh. An edit that keeps its number needs no
      // second write.
      if (posted.Transaction != r.Transaction) {
        r.Transaction = posted.Transaction;
        books.execute(
            "UPDATE " + table(kPayroll, "PayRecord") + " SET [Transaction] = ? WHERE Sequence = ?",
            {Value(r.Transaction), Value(r.Sequence)});
      }
      // Editing old transaction 300 while the last one is 512 leaves 512; a new transaction 513
      // raises it to 513.
      result.LastTransactionNumber = std::max(context.LastTransactionNumber, r.Transaction);
    }
    if (h2a) {
      // Read inside the save: once it is committed nothing may fail it any more.
      auto sums =
          books.openRecordset("SELECT Sum(HoursWorked) AS W, Sum(H2Hours) AS O FROM " +
                                  table(kH2A, "H2Final") + " WHERE EmployeeID = ? AND TheYear = ?",
                              {Value(r.EmployeeID), Value(r.TheYear)});
      // The sums already include this paycheck's hours, as its row was written above on the same
      // connection.
      result.H2YearHoursWorked = sums->field("W").toMoney();
      result.H2YearHoursOffered = sums->field("O").toMoney();
    }
    // Ends only this paycheck's savepoint. The rows become lasting when the caller's own
    // transaction commits, as save does after this returns.
    guard.commit();
    result.Done = true;
    result.Sequence = r.Sequence;
    result.Transaction = r.Transaction;
    return result;
  } catch (const DbError& e) {
    return refusedWith<Result>(
        context, qv::shell::notSavedMessage(e, QStringLiteral("The paycheck was not saved.")));
  }
}

// Removes the transaction from the books first and the payroll rows after it, in one transaction,
// so a refusal by the books leaves the paycheck whole. Unlike saveWithin it opens its own
// connection and can not join a caller's transaction.
PaycheckDeleteResult PaycheckStore::remove(long sequence, const qv::ledger::PostingContext& given) {
  using Result = PaycheckDeleteResult;
  qv::ledger::PostingContext context = given;
  context.PayrollMode = true;  // the books' delete asks nothing more
  try {
    auto books = Database::open(files_.Books.toStdString());
    std::optional<PaycheckRecord> r;
    // The header alone is enough: it gives the transaction and the paying entity. It is read
    // through a separate connection that is released before the payroll file is attached to the
    // books.
    if (sequence > 0) {
      auto payroll = Database::open(files_.Payroll.toStdString());
      auto rs =
          payroll->openRecordset("SELECT * FROM PayRecord WHERE Sequence = ?", {Value(sequence)});
      if (!rs->EOF()) r = headerOf(*rs);
    }
    if (!r) return refusedWith<Result>(context, NoRecordToDelete);

    // A paycheck never posted, or whose transaction has left the books, skips both the
    // reconciliation check and the books' delete; only its payroll rows are removed.
    const bool inBooks = transactionInBooks(*books, r->Transaction);
    if (inBooks) {
      // Only a check cleared on a bank statement holds the delete back: the mark a posting to
      // a loan gets from the books themselves is no reconciliation.
      auto rs = books->openRecordset(
          "SELECT Reconciled, RecDate, [Group], Entity FROM Details WHERE [Transaction] = ?",
          {Value(r->Transaction)});
      const auto bank = PayFromAccountOf(PayFromCash);
      // The entity must be that of the cash account: a row marked Reconciled under another entity
      // does not stop the delete.
      if (rs->field("Reconciled").toBool() && bank && text(rs->field("Entity")) == bank->Entity) {
        // A reconciled row without a date still refuses the delete; the message then shows
        // 01/01/1940.
        const auto recDate = dateOf(rs->field("RecDate"));
        return refusedWith<Result>(
            context, ReconciledPaycheckMessage(text(rs->field("Group")),
                                               recDate.value_or(Date{1940, 1, 1, 0, 0, 0})));
      }
    }

    // Attached only after the checks that can refuse, and declared before the guard so that the
    // transaction ends first.
    qv::db::AttachedFiles files(*books, {{files_.Payroll, kPayroll}, {files_.H2AHours, kH2A}});
    qv::db::TransactionGuard guard(*books);
    Result result;
    result.LastTransactionNumber = context.LastTransactionNumber;
    if (inBooks) {
      // The tab follows from what paid the check; an entity without a tab of its own is deleted as
      // a purchase.
      const auto posted = qv::ledger::DeletePostedTransaction(
          *books, r->Transaction,
          PaycheckPostingTab(r->CashEntity).value_or(qv::ledger::Tab::Purchases), context);
      if (!posted.Done) {
        // Told by the books' delete; the paycheck stays with its transaction.
        result.Message = posted.Message;
        return result;
      }
      result.LastTransactionNumber = posted.LastTransactionNumber;
    }
    // Record and lines go together, since the lines are found only by their Sequence and would
    // otherwise be left without a paycheck.
    for (const char* name : {"PayRecord", "RegularPay", "OtherPay", "Deductions"})
      books->execute("DELETE FROM " + table(kPayroll, name) + " WHERE Sequence = ?",
                     {Value(sequence)});
    // Without an hours file no H2Final table is attached, and naming it would make the whole
    // delete fail.
    if (!files_.H2AHours.isEmpty())
      books->execute("DELETE FROM " + table(kH2A, "H2Final") + " WHERE Sequence = ?",
                     {Value(sequence)});
    guard.commit();
    result.Done = true;
    return result;
  } catch (const DbError& e) {
    // Reached with the guard uncommitted if a statement failed, so the books and the payroll rows
    // both stay as they were.
    return refusedWith<Result>(
        context, qv::shell::notSavedMessage(e, QStringLiteral("The paycheck was not deleted.")));
  }
}

}  // namespace qv::payroll
