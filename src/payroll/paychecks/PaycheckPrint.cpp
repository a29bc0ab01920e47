/*
 * Turns the values of a computed paycheck into the texts placed on the printed page and into rows
 * of the check work tables. SetStubFigures first puts the figures into PaycheckPrintValues as
 * text; the layout, the net and the table rows then read that text, so the paper and the tables
 * show the same cents. One column list, stubColumns, serves both for making PayrollChecks and for
 * filling its row. WriteSingleCheckTables makes sure that table exists before it replaces the
 * contents through the settings connection. RecordCheckPrinted stands apart and touches just the
 * pay record.
 */
#include "payroll/paychecks/PaycheckPrint.h"

#include <functional>
#include <string>
#include <utility>

#include "ledger/CheckNumbers.h"
#include "ledger/LedgerText.h"
#include "ledger/NumberWords.h"
#include "ledger/PostTransaction.h"
#include "payroll/paychecks/PaycheckControllerLines.h"
#include "platform/basic/Format.h"
#include "platform/db/AttachedFiles.h"
#include "platform/db/Database.h"
#include "platform/db/FieldInfo.h"

namespace qv::payroll {

using qv::db::Value;
using qv::ledger::dbText;
using qv::ledger::number;

namespace {

// Height of one print line in twips: at 1440 twips to the inch, 240 gives six lines per inch.
constexpr double Line = 240;

using qv::basic::Money;

QString money(Money v) { return qv::ledger::formatMoney(v); }

// A stub figure's text ("0.00") as the figure it shows.
Value shownFigure(const QString& text) { return Value(LineFigure(text)); }

StubFigure figure(Money thisCheck, Money yearToDate) {
  return {money(thisCheck), money(yearToDate)};
}

// The columns of PayrollChecks that a printed check fills, in the table's order, each with its
// value; a stub figure fills two, this check's ("FedTax") and the year's ("FedTaxYTD").
struct StubColumn {
  const char* name;
  qv::db::FieldType type;
  // Given for the text columns; date and number columns leave it 0.
  int size = 0;
  bool withYearToDate = false;
  // Gives one value, or two when withYearToDate is set, this check's first. WriteSingleCheckTables
  // takes them with at(), which throws if the flag and the number of values disagree.
  std::function<std::vector<Value>(const PaycheckPrintValues&)> values;
};

// The list is built at the first call and kept. EnsurePayrollChecksTable makes the fields from it
// and WriteSingleCheckTables names its values from it, so a column added here reaches both; a
// table that already exists does not gain it. The lambdas copy their member pointers and tax, so
// they stay valid after this function returns.
const std::vector<StubColumn>& stubColumns() {
  using qv::db::FieldType;
  using V = PaycheckPrintValues;
  auto caption = [](const char* name, QString V::*field, StubTax tax) {
    return StubColumn{name, FieldType::Text, 255, false, [field, tax](const V& v) {
                        // Goes through StubTaxCaption as the layout does, so the stored caption
                        // equals the printed one even when the check holds no group.
                        return std::vector<Value>{dbText(StubTaxCaption(v.*field, tax))};
                      }};
  };
  auto figures = [](const char* name, StubFigure V::*field) {
    return StubColumn{name, FieldType::Double, 0, true, [field](const V& v) {
                        return std::vector<Value>{shownFigure((v.*field).ThisCheck),
                                                  shownFigure((v.*field).YearToDate)};
                      }};
  };
  static const std::vector<StubColumn> columns = {
      {"Date", FieldType::Date, 0, false,
       [](const V& v) {
         // A check date that cannot be read gives an empty Value here instead of a made-up day.
         const auto date = qv::ledger::ReadEntryDate(v.CheckDate);
         return std::vector<Value>{date ? Value(date->isoText()) : Value()};
       }},
      {"Amount", FieldType::Double, 0, false,
       [](const V& v) { return std::vector<Value>{Value(v.netCheck())}; }},
      {"Reference", FieldType::Text, 50, false,
       [](const V& v) { return std::vector<Value>{dbText(v.CheckNumber)}; }},
      {"Name", FieldType::Text, 50, false,
       [](const V& v) { return std::vector<Value>{dbText(v.Payee.Name)}; }},
      figures("RegularPay", &V::Regular),
      figures("OtherPay", &V::Other),
      figures("EIC", &V::EIC),
      figures("FedTax", &V::FedTax),
      figures("StateTax", &V::StateTax),
      caption("State", &V::StateTaxGroup, StubTax::State),
      figures("FICA", &V::FICA),
      figures("Medicare", &V::Medicare),
      figures("Local1Tax", &V::Local1),
      caption("Local1", &V::Local1TaxGroup, StubTax::Local1),
      figures("Local2Tax", &V::Local2),
      caption("Local2", &V::Local2TaxGroup, StubTax::Local2),
      figures("OtherDeductions", &V::OtherDeductions),
      figures("FederalTaxable", &V::FederalTaxable),
      figures("StateTaxable", &V::StateTaxable),
      figures("FICATaxable", &V::FICATaxable),
      {"RegularHours", FieldType::Double, 0, false,
       [](const V& v) { return std::vector<Value>{Value(v.RegularHours)}; }},
      {"RatePerHour", FieldType::Double, 0, false,
       [](const V& v) { return std::vector<Value>{Value(LineRate(v.RatePerHour))}; }},
      {"EmployeeID", FieldType::Double, 0, false,
       [](const V& v) { return std::vector<Value>{Value(number(v.EmployeeId))}; }},
  };
  return columns;
}

// A name or address line that is empty, or only the comma of an empty city line, prints blank.
QString faceText(const QString& text) {
  // Trimming serves the test only: a line with real text is returned with its own blanks.
  const QString t = text.trimmed();
  return t.isEmpty() || t == QStringLiteral(",") ? QStringLiteral(" ") : text;
}

}  // namespace

QString StubTaxCaption(const QString& group, StubTax tax) {
  // A group of blanks counts as none, which matters because PaycheckPrintValues starts its three
  // groups as one blank. A real group comes back untrimmed.
  if (!group.trimmed().isEmpty()) return group;
  switch (tax) {
    case StubTax::State:
      return QStringLiteral("State Tax");
    case StubTax::Local1:
      return QStringLiteral("Local Tax 1");
    case StubTax::Local2:
      return QStringLiteral("Local Tax 2");
  }
  // Reached just for a value outside the three enumerators; the switch has no default, so a
  // compiler can warn when a new tax is left out.
  return group;
}

// Works from the stub's text, not from the computation, so the amount in figures, the amount in
// words and the Net Check row cannot differ by a fraction of a cent. SetStubFigures has to run
// first, or the net is that of the initial "0.00".
Money PaycheckPrintValues::netCheck() const { return LineFigure(Net.ThisCheck); }

// The year's figures are taken as handed in: c is not added to y here, so the caller decides
// whether the year includes this check. Captions, payee, hours and rate are left untouched.
void SetStubFigures(PaycheckPrintValues& v, const PaycheckFigures& c, const PaycheckFigures& y) {
  v.Regular = figure(c.RegularEarnings, y.RegularEarnings);
  v.Other = figure(c.OtherEarnings, y.OtherEarnings);
  v.EIC = figure(c.EICTotal, y.EICTotal);
  v.FedTax = figure(c.FedTax, y.FedTax);
  v.StateTax = figure(c.StateTax, y.StateTax);
  v.FICA = figure(c.FICA, y.FICA);
  v.Medicare = figure(c.Medicare, y.Medicare);
  v.Local1 = figure(c.Local1, y.Local1);
  v.Local2 = figure(c.Local2, y.Local2);
  v.OtherDeductions = figure(c.OtherDeductions, y.OtherDeductions);
  v.FederalTaxable = figure(c.FederalTaxable, y.FederalTaxable);
  v.StateTaxable = figure(c.StateTaxable, y.StateTaxable);
  v.FICATaxable = figure(c.FICATaxable, y.FICATaxable);
  // The totals and the net are worked out by PaycheckFigures from the unformatted amounts and
  // formatted last, separately for the check and the year.
  v.TotalEarnings = figure(c.totalEarnings(), y.totalEarnings());
  v.TotalDeductions = figure(c.totalDeductions(), y.totalDeductions());
  v.Net = figure(c.netCheck(), y.netCheck());
}

std::vector<CheckPrintItem> CheckAndStubLayout(const PaycheckPrintValues& v,
                                               const qv::ledger::NumberWords& words,
                                               int extraLines) {
  std::vector<CheckPrintItem> items;
  auto at = [&](int line, double x, const QString& text, bool bold, bool right = false) {
    items.push_back({text, x, Line * (line + extraLines), bold, right});
  };
  const Money net = v.netCheck();
  const QString inWords = words.AmountInWords(net);
  const QString figures = QString::fromStdString(qv::basic::Format(net, "###,###,###,##0.00"));
  for (int pass = 0; pass < 2; ++pass) {
    const int down = 21 * pass;
    at(8 + down, 200, inWords, true);
    at(10 + down, 7400, v.CheckDate, true);
    at(10 + down, 10080, figures, true);
    at(12 + down, 1060, faceText(v.Payee.Name), true);
    at(13 + down, 1060, faceText(v.Payee.Address1), true);
    at(14 + down, 1060, faceText(v.Payee.Address2), true);
    at(15 + down, 1060, faceText(v.Payee.CSZ), true);
  }
  // The stub prints the payee's name as it is; the blank substitute of faceText is for the face's
  // lines alone.
  at(44, 200, v.EmployeeId.trimmed() + QStringLiteral(" - ") + v.Payee.Name, false);
  at(44, 4950,
     QStringLiteral("Check Date  ") + v.CheckDate + QStringLiteral("      Check Number  ") +
         v.CheckNumber,
     false);
  at(45, 2880, QStringLiteral("This Check"), false);
  at(45, 4950, QStringLiteral("Year-To-Date"), false);
  at(45, 8640, QStringLiteral("This Check"), false);
  at(45, 9720, QStringLiteral("Year-To-Date"), false);
  // The stub has two halves sharing the same lines. In each, the caption starts at the half's left
  // edge, while the figures are right-aligned so that their decimals line up: here they end at
  // 3780 and 6120, in the right half at 9540 and 10890.
  auto left = [&](int line, const QString& caption, const StubFigure& f) {
    at(line, 200, caption, false);
    at(line, 3780, f.ThisCheck, false, true);
    at(line, 6120, f.YearToDate, false, true);
  };
  auto right = [&](int line, const QString& caption, const StubFigure& f) {
    at(line, 6660, caption, false);
    at(line, 9540, f.ThisCheck, false, true);
    at(line, 10890, f.YearToDate, false, true);
  };
  left(47, QStringLiteral("Regular Pay"), v.Regular);
  right(47, QStringLiteral("Federal Taxable"), v.FederalTaxable);
  left(48, QStringLiteral("Other Pay"), v.Other);
  right(48, QStringLiteral("State Taxable"), v.StateTaxable);
  left(49, QStringLiteral("Earned Income Credit"), v.EIC);
  right(49, QStringLiteral("FICA Taxable"), v.FICATaxable);
  left(52, QStringLiteral("Federal Tax"), v.FedTax);
  right(52, QStringLiteral("Total Additions To Pay"), v.TotalEarnings);
  left(53, StubTaxCaption(v.StateTaxGroup, StubTax::State), v.StateTax);
  right(53, QStringLiteral("Total Deductions"), v.TotalDeductions);
  left(54, QStringLiteral("FICA"), v.FICA);
  right(54, QStringLiteral("Net Check"), v.Net);
  left(55, QStringLiteral("Medicare Tax"), v.Medicare);
  left(56, StubTaxCaption(v.Local1TaxGroup, StubTax::Local1), v.Local1);
  if (v.H2AMode)
    right(56, QStringLiteral("Hours Worked"),
          {money(v.H2CheckHoursWorked), money(v.H2YearHoursWorked)});
  left(57, StubTaxCaption(v.Local2TaxGroup, StubTax::Local2), v.Local2);
  if (v.H2AMode)
    right(57, QStringLiteral("Hours Offered"),
          {money(v.H2CheckHoursOffered), money(v.H2YearHoursOffered)});
  left(58, QStringLiteral("Other Deductions"), v.OtherDeductions);
  return items;
}

// Strictly above zero: 0.01 may be printed, 0.00 may not. CheckAndStubLayout does not ask this
// itself, so a caller has to.
bool PrintableNet(Money net) { return net > Money(); }

// An existing table is left exactly as it is, so withH2AHours counts only when the table is made
// here.
void EnsurePayrollChecksTable(qv::db::Database& payroll, bool withH2AHours) {
  if (payroll.hasTable("PayrollChecks")) return;
  using qv::db::FieldInfo;
  using qv::db::FieldType;
  std::vector<FieldInfo> fields;
  auto add = [&](const std::string& name, FieldType type, int size = 0) {
    fields.push_back(qv::db::makeField(name, type, size));
  };
  for (const StubColumn& column : stubColumns()) {
    add(column.name, column.type, column.size);
    // The year's column follows its figure directly and takes the same type: "FedTax", then
    // "FedTaxYTD". WriteSingleCheckTables builds the same name, so the suffix must stay equal in
    // both.
    if (column.withYearToDate) add(std::string(column.name) + "YTD", column.type);
  }
  // These fields, AmountWords and the hour fields are not in stubColumns, so the row
  // WriteSingleCheckTables inserts does not name them.
  for (const char* n : {"Address1", "Address2", "CSZ", "CheckMemo"}) add(n, FieldType::Text, 50);
  add("AmountWords", FieldType::Text, 255);
  if (withH2AHours)
    for (const char* n : {"H2Hours", "H2HoursOffered", "H2HoursYTD", "H2HoursOfferedYTD"})
      add(n, FieldType::Double);
  // The table with its index or neither: a table left without it would never get it.
  qv::db::TransactionGuard guard(payroll);
  payroll.createTable("PayrollChecks", fields);
  payroll.createIndex("PayrollChecks", "PayrollChecks_EmployeeID", {"EmployeeID"}, true);
  guard.commit();
}

void WriteSingleCheckTables(qv::db::Database& settings, qv::db::Database& payroll,
                            const PaycheckPrintValues& v) {
  qv::ledger::RegularCheck face;
  // When the date cannot be read, the face keeps the initial Date of RegularCheck.
  if (auto date = qv::ledger::ReadEntryDate(v.CheckDate)) face.Date = *date;
  face.Amount = v.netCheck();
  face.Reference = v.CheckNumber;
  face.Name = v.Payee.Name;
  face.address1 = v.Payee.Address1;
  face.Address2 = v.Payee.Address2;
  face.CSZ = v.Payee.CSZ;
  face.CheckMemo = QStringLiteral(" ");  // a paycheck carries no memo
  face.Group = v.PayFromGroup;

  // Comes before the attaching and the transaction below, because the DELETE and INSERT on the
  // settings connection need the table to be there already.
  EnsurePayrollChecksTable(payroll);
  std::vector<std::pair<std::string, Value>> stub;
  for (const StubColumn& column : stubColumns()) {
    std::vector<Value> values = column.values(v);
    // Moving out the first value leaves the second untouched for the next line.
    stub.emplace_back(column.name, std::move(values.at(0)));
    if (column.withYearToDate) stub.emplace_back(std::string(column.name) + "YTD", values.at(1));
  }
  // The check's face and its stub in one transaction: the settings file with the payroll file
  // attached, whose PayrollChecks the name finds (the settings hold none).
  const qv::db::AttachedFiles attached(settings,
                                       {{QString::fromStdString(payroll.path()), "qvstubs"}});
  // Declared after the attachment, so it is destroyed first: the transaction is over before the
  // attachment ends, also when a statement throws.
  qv::db::TransactionGuard guard(settings);
  qv::ledger::WriteRegularCheck(settings, face);
  settings.execute("DELETE FROM PayrollChecks");
  InsertPayrollCheck(settings, stub);
  guard.commit();
}

// Builds matching lists of names and marks: Date and FedTax give "[Date], [FedTax]" and "?, ?".
// The values are bound, but the names go into the SQL text, so they must be column names from
// code, not typed text. The stub needs at least one pair. Opens no transaction of its own.
void InsertPayrollCheck(qv::db::Database& db,
                        const std::vector<std::pair<std::string, Value>>& stub) {
  std::string columns, marks;
  std::vector<Value> values;
  for (const auto& [name, value] : stub) {
    columns += (columns.empty() ? "[" : ", [") + name + "]";
    marks += marks.empty() ? "?" : ", ?";
    values.push_back(value);
  }
  db.execute("INSERT INTO PayrollChecks (" + columns + ") VALUES (" + marks + ")", values);
}

// Writes the flag either way, so a failed print can clear an earlier mark. A sequence without a
// PayRecord row changes nothing.
void RecordCheckPrinted(qv::db::Database& payroll, long sequence, bool printed) {
  payroll.execute("UPDATE PayRecord SET PrintCheck = ? WHERE Sequence = ?",
                  {Value(printed), Value(sequence)});
}

}  // namespace qv::payroll
