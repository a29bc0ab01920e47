/*
 * Reads the employee screen's pick lists from the payroll and tax databases, and works out what a
 * typed text or a chosen pay type puts into the boxes. Each list or lookup opens its database anew
 * and copies the rows into Qt strings, so no connection or state is kept between calls. The rules
 * for single boxes take and return texts and touch no database. The tax-table check is the one
 * part that writes: it tidies names in the payroll database, then compares them with the tax
 * database, and its result is meant for missingTablesMessage().
 */
#include "payroll/employees/SetupsRules.h"

#include "payroll/employees/LineFigures.h"
#include "platform/basic/Format.h"
#include "platform/basic/ListOrder.h"
#include "platform/basic/RunTimeError.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/NameLists.h"
#include "platform/db/Recordset.h"
#include "shell/TypedAmount.h"

namespace qv::payroll {

using qv::db::Database;
using qv::db::Value;

namespace {

const QString kBlank = QStringLiteral(" ");

std::string s8(const QString& s) { return s.toStdString(); }
QString q(const Value& v) { return QString::fromStdString(v.toString()); }

// The whole text is put in capitals, code and description alike. The full lists and the single
// lookups both build their texts here, so a looked-up entry equals the list item made from the
// same row.
QString entry(const qv::db::Recordset& rs, const char* code) {
  return (q(rs.field(code)) + QStringLiteral(" - ") + q(rs.field("Description"))).toUpper();
}

// Only the first two characters are bound, so a whole entry such as "MI - MICHIGAN" finds the same
// row as "MI" does. When several rows share the code, the first in the statement's order is taken.
std::optional<QString> findEntry(const QString& taxDbPath, const char* sql, const char* code,
                                 const QString& value) {
  auto db = Database::open(s8(taxDbPath));
  auto rs = db->openRecordset(sql, {s8(value.left(2))});
  if (rs->EOF()) return std::nullopt;
  return entry(*rs, code);
}

// The statement must select ID and take one bound value. Names need not be unique: both callers
// order by ID, so of two employees with the same name the lower number is returned.
std::optional<long long> employeeBy(const QString& payrollDbPath, const char* sql,
                                    const QString& value) {
  auto db = Database::open(s8(payrollDbPath));
  auto rs = db->openRecordset(sql, {s8(value)});
  if (rs->EOF()) return std::nullopt;
  return static_cast<long long>(rs->field("ID").toDouble());
}

}  // namespace

// payTypeChosen() compares these texts letter for letter, the leading blank of " Blank" included.
// A text changed here and not there would match no branch and leave the line unchanged.
const QStringList& SetupsRules::payTypes() {
  static const QStringList list = {" Blank",     "Bonus",           "Hourly",   "Overtime 1",
                                   "Overtime 2", "Payment In Kind", "Per Unit", "Salary"};
  return list;
}

std::vector<SetupsRules::LaborChoice> SetupsRules::laborCodeChoices(const QString& payrollDbPath) {
  std::vector<LaborChoice> list;
  auto db = Database::open(s8(payrollDbPath));
  for (auto rs =
           db->openRecordset("Select * from LaborCodes where Active = True order by LaborCode");
       !rs->EOF(); rs->MoveNext())
    list.push_back({q(rs->field("LaborCode")), q(rs->field("typeofpay"))});
  // The rows are sorted again after the query, so the final order is that of sortForLists and not
  // the database's. Whole pairs are sorted, which keeps each code with its W-2 category.
  qv::basic::sortForLists(list, [](const LaborChoice& c) { return c.code; });
  return list;
}

QStringList SetupsRules::deductionChoices(const QString& payrollDbPath) {
  auto db = Database::open(s8(payrollDbPath));
  return qv::db::namesForList(
      db->openRecordset(
          "Select * from DefaultDeductions where Active = True order by Deductionname"),
      "DeductionName");
}

SetupsRules::TaxTableChoices SetupsRules::taxTableChoices(const QString& taxDbPath) {
  TaxTableChoices choices;
  auto db = Database::open(s8(taxDbPath));
  for (auto rs = db->openRecordset("ComboTableSort"); !rs->EOF(); rs->MoveNext()) {
    const double kind = rs->field("Indexer1").toDouble();
    // Rows of kind 2 go to the state list and rows of kind 1 to the local list; a row of any other
    // kind appears in neither.
    if (kind == 2)
      choices.state << q(rs->field("TableName"));
    else if (kind == 1)
      choices.local << q(rs->field("TableName"));
  }
  return choices;
}

QStringList SetupsRules::countryEntries(const QString& taxDbPath) {
  QStringList list;
  auto db = Database::open(s8(taxDbPath));
  for (auto rs = db->openRecordset("Select * from CountryAbr Order By Code, Country"); !rs->EOF();
       rs->MoveNext())
    list << entry(*rs, "Country");
  return list;
}

QStringList SetupsRules::stateEntries(const QString& taxDbPath) {
  QStringList list;
  auto db = Database::open(s8(taxDbPath));
  for (auto rs = db->openRecordset("Select * from StateAbr Order By Type Asc, State"); !rs->EOF();
       rs->MoveNext())
    list << entry(*rs, "State");
  return list;
}

std::optional<QString> SetupsRules::countryEntry(const QString& taxDbPath, const QString& code) {
  return findEntry(taxDbPath, "Select * from CountryAbr where Country = ? Order By Code", "Country",
                   code);
}

std::optional<QString> SetupsRules::stateEntry(const QString& taxDbPath, const QString& code) {
  return findEntry(taxDbPath, "Select * from StateAbr where State = ? Order By Type, State",
                   "State", code);
}

std::vector<SetupsRules::PickerRow> SetupsRules::employees(const QString& payrollDbPath) {
  std::vector<PickerRow> rows;
  auto db = Database::open(s8(payrollDbPath));
  for (auto rs = db->openRecordset("Select * from Employees Order By ID"); !rs->EOF();
       rs->MoveNext())
    rows.push_back({static_cast<long long>(rs->field("ID").toDouble()), q(rs->field("FirstLast")),
                    q(rs->field("LastFirst"))});
  return rows;
}

std::optional<long long> SetupsRules::employeeByFirstLast(const QString& payrollDbPath,
                                                          const QString& name) {
  return employeeBy(payrollDbPath, "Select ID from Employees where FirstLast = ? Order By ID",
                    name);
}

std::optional<long long> SetupsRules::employeeByLastFirst(const QString& payrollDbPath,
                                                          const QString& name) {
  return employeeBy(payrollDbPath, "Select ID from Employees where LastFirst = ? Order By ID",
                    name);
}

double SetupsRules::leadingNumber(const QString& text) { return qv::basic::Val(s8(text)); }

// A text that is not numeric comes back untouched, so a box never loses what was typed. The
// pattern also picks the reading rule: "0.00" ends in ".00" and is read to the cent, while "0.0"
// and "0.0000" do not and are read to four places.
QString SetupsRules::formatted(const QString& text, const char* pattern) {
  if (!qv::basic::IsNumeric(s8(text))) return text;
  // The figure the box holds, by the amount rule for a pattern of cents and by the rate rule for
  // the others; one too large to be kept stays as typed, for the save to refuse by its name.
  const bool cents = std::string_view(pattern).ends_with(".00");
  std::optional<qv::basic::FourPlaces> figure;
  if (cents) {
    // The amount is already held to the cent when it is widened to four places, so widening
    // changes nothing and one Format call serves both rules: "1,500" under "0.00" becomes 1500 and
    // then "1500.00".
    if (const auto amount = qv::shell::ReadTypedAmount(text).figure) figure = amount->to<4>();
  } else {
    figure = qv::shell::ReadTypedRate(text).figure;
  }
  return figure ? QString::fromStdString(qv::basic::Format(*figure, pattern)) : text;
}

// A rate or units left unset in the result means that the pay type has no say over that cell:
// "Hourly" gives a rate but no units, "Bonus" gives units but no rate. A pay type that matches no
// branch returns a change with nothing set.
SetupsRules::LineChange SetupsRules::payTypeChosen(const QString& payType, const BaseRates& base) {
  LineChange change;
  const auto rate = [](const QString& text) { return formatted(text, "0.0000"); };
  // The hourly rate times the factor, each box read as a pay line's rate cell is, the product
  // rounded once.
  const auto overtime = [&change](const QString& hourly, const QString& factor) {
    // With "10.00" hourly and a factor of "1.5" the rate becomes "15.0000". Reading either box can
    // fail as well as the product, so all of it stands inside the try. The rate is assigned last,
    // so when a refusal is set the rate is still unset.
    try {
      change.rate = FormatRate(qv::basic::multiply<4>(LineRate(hourly), LineRate(factor)));
    } catch (const qv::basic::RunTimeError&) {
      change.refusal = qv::shell::TooLargeAmountMessage();
    }
  };
  if (payType == QLatin1String("Hourly")) {
    change.rate = rate(base.hourly);
  } else if (payType == QLatin1String("Overtime 1")) {
    overtime(base.hourly, base.overtime1);
  } else if (payType == QLatin1String("Overtime 2")) {
    overtime(base.hourly, base.overtime2);
  } else if (payType == QLatin1String("Per Unit")) {
    change.rate = rate(base.perUnit);
  } else if (payType == QLatin1String("Salary")) {
    change.rate = rate(base.salary);
    change.units = QStringLiteral("1.00");
  } else if (payType == QLatin1String("Bonus") || payType == QLatin1String("Payment In Kind")) {
    change.units = QStringLiteral("1.00");
  } else if (payType == QLatin1String(" Blank")) {
    // The flag is set besides the zero figures because the line has cells that rate and units do
    // not cover, and those are to be emptied too.
    change.blanked = true;
    change.rate = QStringLiteral("0.0000");
    change.units = QStringLiteral("0.00");
  }
  return change;
}

// Despite its name this also updates the Employees table. Both databases are opened before
// anything is changed, so a tax database that fails to open leaves the payroll rows as they were.
QStringList SetupsRules::EmployeeTaxTableCheck(const QString& payrollDbPath,
                                               const QString& taxDbPath) {
  auto payroll = Database::open(s8(payrollDbPath));
  auto tax = Database::open(s8(taxDbPath));
  static const char* const fields[] = {"StateTaxTable", "Local1TaxTable", "Local2TaxTable"};
  // The names rewritten and checked in one transaction: a check that fails part-way leaves
  // them as they were.
  qv::db::TransactionGuard guard(*payroll);
  // The tidying must come before the search below, which passes over one blank only: a stored
  // "Blank" would otherwise be reported as a missing tax table. Column names cannot be bound, so
  // they are joined into the statement from the fixed array, while the values are bound.
  for (const char* field : fields)
    for (const char* old : {"", "Blank", " Blank"})
      payroll->execute(
          std::string("Update Employees Set ") + field + " = ' ' where " + field + " = ?",
          {std::string(old)});
  QStringList missing;
  for (const char* field : fields) {
    const std::string sql = std::string("Select Distinct ") + field + " from Employees where " +
                            field + " <> ' ' And " + field + " Is Not Null";
    for (auto rs = payroll->openRecordset(sql); !rs->EOF(); rs->MoveNext()) {
      const QString name = q(rs->field(field));
      // A name already found missing through an earlier column is not looked up again. This keeps
      // each name once and leaves the list in the order of the columns.
      if (missing.contains(name)) continue;
      // Table names are kept as typed; an exact compare, as the withholding looks them up.
      bool found = false;
      // The database may count texts that differ only in case as equal, so a returned row is not
      // yet a match. The rows are walked and each name compared again in code.
      for (auto d = tax->openRecordset("Select TableName from Descriptions where TableName = ?",
                                       {s8(name)});
           !d->EOF(); d->MoveNext())
        if (q(d->field("TableName")) == name) found = true;
      if (!found) missing << name;
    }
  }
  // Missing tables do not hold back the commit. They are only reported, and the employees keep
  // those names; what is stored here is the tidied blanks.
  guard.commit();
  return missing;
}

// Each name gets its own line, and the advice follows once at the end. With no names the result is
// empty, so a caller can test the text itself to decide whether to show it.
QString SetupsRules::missingTablesMessage(const QStringList& missing) {
  if (missing.isEmpty()) return {};
  QString text;
  for (const QString& name : missing)
    text += QStringLiteral("Tax Table ") + name +
            QStringLiteral(" no longer is in the Tax Table list.\n");
  text += QStringLiteral(
      "You will have to enter the tax table again, or choose another table for the employees "
      "who use it, before their paychecks can be updated.  The employees keep the table names "
      "until then.");
  return text;
}

}  // namespace qv::payroll
