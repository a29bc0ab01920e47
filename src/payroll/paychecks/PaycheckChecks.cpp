/*
 * Feeds the batch check screen's lists and gathers the chosen paychecks into the check work
 * tables. RunBatchChecks first makes sure the stub table has its fields, then reads the pay
 * records of the choice, finds the books' header of each one and builds face and stub in memory.
 * The rows are written last, in one transaction over both files, so a failure while gathering
 * leaves the previous rows in place. The pay record supplies the taxes and earnings, the books the
 * date, amount, name and address.
 */
#include "payroll/paychecks/PaycheckChecks.h"

#include <algorithm>
#include <map>
#include <set>

#include "ledger/CheckNumbers.h"
#include "ledger/LedgerText.h"
#include "ledger/NumberWords.h"
#include "payroll/paychecks/PaycheckPrint.h"
#include "payroll/paychecks/PaycheckRecord.h"
#include "platform/basic/Money.h"
#include "platform/db/AttachedFiles.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FieldInfo.h"
#include "platform/db/NameLists.h"
#include "platform/db/Recordset.h"

namespace qv::payroll {

using qv::basic::Date;
using qv::basic::Money;
using qv::db::Database;
using qv::db::Value;
using qv::ledger::dbText;
using qv::ledger::text;

namespace {

// The name under which the stubs' file is attached to the settings connection. The statements
// below use plain table names, so the settings file must not hold a PayrollChecks of its own.
constexpr const char* kStubs = "qvstubs";

// The time of day is dropped, so the equal and up-to comparisons in the queries work on whole
// days.
Value dateValue(const Date& d) { return Value(d.dateOnly().isoText()); }

// The year-to-date sums of the stub, by PayRecord field.
const std::vector<std::pair<const char*, const char*>>& ytdFields() {
  // The first name of a pair is the stub column and the alias in the sum query, the second the
  // PayRecord field added up. A new pair joins the query by itself, but PayrollChecks needs the
  // column.
  static const std::vector<std::pair<const char*, const char*>> fields = {
      {"RegularPayYTD", "RegularEarnings"},
      {"OtherPayYTD", "OtherEarnings"},
      {"EICYTD", "EICTotal"},
      {"FedTaxYTD", "FedTax"},
      {"StateTaxYTD", "StateTax"},
      {"FICAYTD", "FICA"},
      {"MedicareYTD", "Medicare"},
      {"Local1TaxYTD", "Local1"},
      {"Local2TaxYTD", "Local2"},
      {"OtherDeductionsYTD", "OtherDeductions"},
      {"FederalTaxableYTD", "FederalTaxable"},
      {"StateTaxableYTD", "StateTaxable"},
      {"FICATaxableYTD", "FICATaxable"}};
  return fields;
}

// The stub fields taken from the pay record as they are stored.
const std::vector<std::pair<const char*, const char*>>& checkFields() {
  // Pairs run the same way, stub column first. State, Local1 and Local2 arrive as tax table names
  // and are replaced by captions before printing.
  static const std::vector<std::pair<const char*, const char*>> fields = {
      {"RegularPay", "RegularEarnings"},
      {"OtherPay", "OtherEarnings"},
      {"EIC", "EICTotal"},
      {"FedTax", "FedTax"},
      {"StateTax", "StateTax"},
      {"State", "StateTaxTable"},
      {"FICA", "FICA"},
      {"Medicare", "Medicare"},
      {"Local1Tax", "Local1"},
      {"Local1", "Local1Table"},
      {"Local2Tax", "Local2"},
      {"Local2", "Local2Table"},
      {"OtherDeductions", "OtherDeductions"},
      {"FederalTaxable", "FederalTaxable"},
      {"StateTaxable", "StateTaxable"},
      {"FICATaxable", "FICATaxable"},
      {"EmployeeID", "EmployeeID"}};
  return fields;
}

// An amount per hour to the cent, rounded once half away from zero: the pay over the hours
// (hours to the hundredth, not 0).
Money perHour(Money pay, Money hours) { return qv::basic::mulDiv<2>(pay, 100, hours.units()); }

// One pay record held in memory while its transaction is looked up in the books; Sequence later
// finds its H2Final row.
struct Candidate {
  double Number = 0;
  long Transaction = 0;
  long Sequence = 0;
  long EmployeeID = 0;
  std::map<std::string, Value> Pay;  // the pay record's stub fields
};

}  // namespace

std::vector<Date> BatchCheckDates(Database& payroll) {
  std::vector<Date> dates;
  auto rs = payroll.openRecordset("SELECT DISTINCT [Date] FROM PayRecord ORDER BY [Date] DESC");
  for (; !rs->EOF(); rs->MoveNext()) {
    const Value v = rs->field("Date");
    // Records without a date, or with one that cannot be parsed, give no entry in the list.
    if (v.isNull()) continue;
    if (auto d = qv::basic::parseDate(v.toString())) dates.push_back(d->dateOnly());
  }
  return dates;
}

QStringList BatchCheckAccounts(Database& payroll, const QString& accountType) {
  // An unknown account type returns an empty list without a query.
  if (accountType != PayFromCash && accountType != PayFromLiabilities) return {};
  auto rs = payroll.openRecordset(
      "SELECT DISTINCT CashAccount FROM PayRecord WHERE CashEntity = ? ORDER BY CashAccount",
      {dbText(accountType)});
  return qv::db::namesForList(rs, "CashAccount");
}

QStringList BatchCheckNumbers(Database& payroll, const QString& accountType, const QString& account,
                              const Date& date) {
  QStringList numbers;
  auto rs = payroll.openRecordset(
      "SELECT Reference FROM PayRecord WHERE CashEntity = ? AND CashAccount = ? AND [Date] = ? "
      "AND Reference Is Not Null ORDER BY Reference",
      {dbText(accountType), dbText(account), dateValue(date)});
  for (; !rs->EOF(); rs->MoveNext()) numbers << CheckNumberText(rs->field("Reference").toDouble());
  return numbers;
}

void AddPayrollChecksFields(Database& payroll) {
  // The table and every field it lacks, or nothing.
  qv::db::TransactionGuard guard(payroll);
  // Comes first because the fields below are added to this table, which an older company may lack.
  EnsurePayrollChecksTable(payroll);
  for (const char* name : {"Address1", "Address2", "CSZ", "CheckMemo"}) {
    // Fields already there are passed over, so the call can be repeated; RunBatchChecks makes it
    // for each batch.
    if (payroll.hasField("PayrollChecks", name)) continue;
    // As wide as the books' address lines they are copied from.
    payroll.addField("PayrollChecks", qv::db::makeField(name, qv::db::FieldType::Text, 50));
  }
  // The check's amount in words, written by the single check's rule.
  if (!payroll.hasField("PayrollChecks", "AmountWords")) {
    payroll.addField("PayrollChecks",
                     qv::db::makeField("AmountWords", qv::db::FieldType::Text, 255));
  }
  guard.commit();
}

QString BatchSkippedMessage(const std::vector<BatchCheckSkipped>& skipped) {
  QString message;
  for (const auto& s : skipped) {
    if (!message.isEmpty()) message += qv::ledger::CR;
    message += QStringLiteral("There is a second check for ") + s.Name.trimmed() +
               QStringLiteral(".") + qv::ledger::CR + QStringLiteral("It is Check Number ") +
               s.Reference + QStringLiteral(".");
  }
  // Nothing skipped means no message, so the closing advice never stands alone. It is added once,
  // after the entries of the skipped checks.
  if (message.isEmpty()) return message;
  return message + qv::ledger::CR +
         QStringLiteral("It was left out of this batch; the other checks were printed.") +
         qv::ledger::CR +
         QStringLiteral("You can print it in another batch by starting at this check number.") +
         qv::ledger::CR +
         QStringLiteral(
             "If this is in error, you can go back to Individual Time Sheet to make corrections.");
}

BatchCheckResult RunBatchChecks(const BatchCheckFiles& files, const BatchCheckChoice& choice,
                                const std::function<void(const QString&)>& progress) {
  BatchCheckResult result;
  // This one switch picks the template, the file that receives the stubs and the extra hours
  // figures, so the three stay in step.
  const bool h2a = !files.H2AHours.isEmpty();
  result.Template =
      h2a ? QStringLiteral("PH2ChecksLaser2.rpt") : QStringLiteral("PChecksLaser2.rpt");
  result.DataFile = h2a ? files.H2AHours : files.Payroll;
  auto books = Database::open(files.Books.toStdString());
  auto payroll = Database::open(files.Payroll.toStdString());
  auto settings = Database::open(files.Settings.toStdString());
  if (h2a) {
    auto hours = Database::open(files.H2AHours.toStdString());
    // Must run before AddPayrollChecksFields, which makes the same call without the flag and would
    // otherwise be the one to create a missing table.
    EnsurePayrollChecksTable(*hours, true);
    AddPayrollChecksFields(*hours);
  } else {
    AddPayrollChecksFields(*payroll);
  }
  qv::ledger::NumberWords words;
  words.LoadNumberWords();
  // Compared as numbers, not texts: as texts, "1000" would sort before "999".
  const double first = qv::ledger::number(choice.FirstCheck);
  const double last = qv::ledger::number(choice.LastCheck);
  const long year = choice.Date.year;

  // The posted paychecks of the date and account within the range, by check number.
  std::vector<Candidate> candidates;
  {
    // Both ends of the range are included. The order also decides which of an employee's checks is
    // printed: the lowest number comes first, and Sequence settles equal numbers.
    auto rs = payroll->openRecordset(
        "SELECT * FROM PayRecord WHERE [Date] = ? AND CashEntity = ? AND CashAccount = ? AND "
        "[Transaction] > 0 AND Reference >= ? AND Reference <= ? ORDER BY Reference, Sequence",
        {dateValue(choice.Date), dbText(choice.AccountType), dbText(choice.Account), Value(first),
         Value(last)});
    for (; !rs->EOF(); rs->MoveNext()) {
      Candidate c;
      c.Number = rs->field("Reference").toDouble();
      c.Transaction = static_cast<long>(rs->field("Transaction").toInt());
      c.Sequence = static_cast<long>(rs->field("Sequence").toInt());
      c.EmployeeID = static_cast<long>(rs->field("EmployeeID").toInt());
      for (const auto& [stub, pay] : checkFields()) c.Pay[stub] = rs->field(pay);
      candidates.push_back(std::move(c));
    }
  }

  struct Check {
    qv::ledger::RegularCheckRow Face;  // the books' header
    std::map<std::string, Value> Stub;
  };
  std::vector<Check> checks;
  // The employees already given a check in this batch.
  std::set<long> employees;
  for (const Candidate& c : candidates) {
    auto header =
        books->openRecordset("SELECT * FROM Details WHERE [Transaction] = ? AND Type = 'Payroll'",
                             {Value(c.Transaction)});
    if (header->EOF()) continue;  // not posted (any more), or not a paycheck's transaction
    // The number printed and reported is the one in the books' header, not the one in the pay
    // record.
    const QString reference = text(header->field("Reference")).trimmed();
    if (progress) progress(QStringLiteral("Processing Check ") + reference);
    // insert reports false for an employee already in the set. With checks 1001 and 1004 for one
    // employee, 1001 is printed and 1004 is listed as skipped. The test stands after the header
    // lookup, so a paycheck without a header does not use up the employee's place.
    if (!employees.insert(c.EmployeeID).second) {
      result.Skipped.push_back({text(header->field("Name")), reference});
      continue;
    }
    Check check;
    // Filled by position, so this order must match the fields of RegularCheckRow.
    check.Face = {header->field("Date"), header->field("Amount"),    dbText(reference),
                  header->field("Name"), header->field("Address1"),  header->field("Address2"),
                  header->field("CSZ"),  header->field("CheckMemo"), header->field("Group")};
    // The pay record's fields go in first; the assignments that follow add to them or replace them
    // by key.
    check.Stub = c.Pay;
    // The stub's tax rows are labelled as the single check labels them.
    for (const auto& [column, tax] :
         {std::pair{"State", StubTax::State}, std::pair{"Local1", StubTax::Local1},
          std::pair{"Local2", StubTax::Local2}})
      check.Stub[column] = dbText(StubTaxCaption(text(c.Pay.at(column)), tax));
    // Taken from the same header as the face, so stub and check agree on date, amount and payee.
    for (const char* f : {"Date", "Amount", "Name", "Address1", "Address2", "CSZ", "CheckMemo"})
      check.Stub[f] = header->field(f);
    check.Stub["Reference"] = dbText(reference);
    check.Stub["AmountWords"] = dbText(words.AmountInWords(header->field("Amount").toMoney()));
    {
      // Builds one query of the form "SELECT Sum(RegularEarnings) AS RegularPayYTD,
      // Sum(OtherEarnings) AS OtherPayYTD, ...". The names come from the fixed list above, and the
      // values are bound.
      std::string sql = "SELECT ";
      for (size_t i = 0; i < ytdFields().size(); ++i) {
        if (i) sql += ", ";
        sql += std::string("Sum(") + ytdFields()[i].second + ") AS " + ytdFields()[i].first;
      }
      // Records dated on the check date count too, so the year-to-date figures take in the pay of
      // that day.
      sql += " FROM PayRecord WHERE [Date] <= ? AND EmployeeID = ? AND TheYear = ?";
      auto ytd =
          payroll->openRecordset(sql, {dateValue(choice.Date), Value(c.EmployeeID), Value(year)});
      // A sum without grouping returns one row even when no record matches, so no end test is
      // needed.
      for (const auto& [alias, field] : ytdFields()) check.Stub[alias] = ytd->field(alias);
    }
    // Both start at 0 and keep it when H-2A support is off or when there are no hours to divide
    // by.
    check.Stub["RegularHours"] = Value(0.0);
    check.Stub["RatePerHour"] = Value(0.0);
    if (h2a) {
      auto hoursDb = Database::open(files.H2AHours.toStdString());
      // Hours to the hundredth, as the check keeps them.
      Money worked, offered;
      {
        auto row =
            hoursDb->openRecordset("SELECT * FROM H2Final WHERE Sequence = ?", {Value(c.Sequence)});
        // A paycheck without an H2Final row keeps 0 for both figures, and its RatePerHour then
        // stays 0.
        if (!row->EOF()) {
          worked = row->field("HoursWorked").toMoney();
          offered = row->field("H2Hours").toMoney();
        }
      }
      Money yearWorked, yearOffered;
      {
        auto sums = hoursDb->openRecordset(
            "SELECT Sum(HoursWorked) AS W, Sum(H2Hours) AS O FROM H2Final WHERE EmployeeID = ? "
            "AND TheYear = ?",
            {Value(c.EmployeeID), Value(year)});
        yearWorked = sums->field("W").toMoney();
        yearOffered = sums->field("O").toMoney();
      }
      Money hoursYtd;  // the pay lines' hours of the year
      // The hours of both pay line tables are added; their ID column is matched with the
      // employee's number.
      for (const char* t : {"RegularPay", "OtherPay"}) {
        auto sum = payroll->openRecordset(
            std::string("SELECT Sum(Hours) AS H FROM ") + t + " WHERE ID = ? AND TheYear = ?",
            {Value(c.EmployeeID), Value(year)});
        hoursYtd += sum->field("H").toMoney();
      }
      // The pay lines give the hours worked, and the surplus of offered over worked hours is put
      // on top: 400.00 hours paid, 380.00 offered and 360.00 worked in H2Final give 420.00.
      const Money offeredYtd = hoursYtd + (yearOffered - yearWorked);
      check.Stub["H2Hours"] = Value(worked);
      check.Stub["H2HoursOffered"] = Value(offered);
      check.Stub["H2HoursYTD"] = Value(hoursYtd);
      check.Stub["H2HoursOfferedYTD"] = Value(offeredYtd);
      const Money pay = c.Pay.at("RegularPay").toMoney() + c.Pay.at("OtherPay").toMoney();
      // Pay of 500.00 over 40.00 hours gives 12.50; the zero test guards the division.
      if (!worked.isZero()) check.Stub["RatePerHour"] = Value(perHour(pay, worked));
      // Reads the sums stored in the stub above, so it must stay after the year-to-date query.
      const Money payYtd =
          check.Stub["RegularPayYTD"].toMoney() + check.Stub["OtherPayYTD"].toMoney();
      // RegularHours receives the year's pay per hour, the counterpart of RatePerHour for this
      // check.
      if (!hoursYtd.isZero()) check.Stub["RegularHours"] = Value(perHour(payYtd, hoursYtd));
    }
    checks.push_back(std::move(check));
  }

  // Both work tables in one transaction: the settings file with the stubs' file attached.
  {
    // Declared before the guard and so destroyed after it: the transaction has ended by the time
    // the attachment is released.
    qv::db::AttachedFiles attached(*settings, {{result.DataFile, kStubs}});
    qv::db::TransactionGuard guard(*settings);
    // Both tables are emptied even when no check was found, so rows of an earlier batch cannot be
    // printed again. If an insert fails, the guard is left without a commit and the old rows
    // remain.
    settings->execute("DELETE FROM RegularChecks");
    settings->execute("DELETE FROM PayrollChecks");  // the settings hold none: the stubs' file
    for (const Check& check : checks) {
      qv::ledger::InsertRegularCheck(*settings, check.Face);
      // The keys of the stub map serve as column names, so a key added above needs a matching
      // column in PayrollChecks.
      InsertPayrollCheck(*settings, {check.Stub.begin(), check.Stub.end()});
    }
    guard.commit();
  }
  // Counts the rows written; skipped checks and paychecks without a header are not in it.
  result.Checks = static_cast<int>(checks.size());
  return result;
}

}  // namespace qv::payroll
