/*
 * Fills W2PrintReport with the rows a W-2 template prints. FillW2PrintReport empties the table,
 * checks that there is an employer and a payroll for the year, loads the box 13 and box 14 entries
 * and the names into maps by employee, then walks W2Main and writes one or more rows for each
 * record. All of this happens in one transaction, and a run that ends in a refusal still commits,
 * with the table left empty. The template name is built apart from the filling, from the year and
 * the chosen layout.
 */
#include "payroll/reports/W2Forms.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/FieldInfo.h"
#include "platform/db/Recordset.h"
#include "platform/db/Value.h"
#include "shell/Module1.h"

namespace qv::payroll {

using qv::basic::Money;
using qv::db::Value;

namespace {

struct BoxEntry {
  Money amount;
  std::string text;
};

std::string trimmed(const std::string& s) {
  return QString::fromStdString(s).trimmed().toStdString();
}

bool isBlank(const Value& v) { return trimmed(v.toString()).empty(); }

// The entries of every employee of the year, by employee, in the order the query gives them.
// Only the report year's entries: a W-2 shows the pay of its own year.
std::map<long, std::vector<BoxEntry>> entries(qv::db::Database& payroll, const char* query,
                                              const char* amount, int year, int cut) {
  std::map<long, std::vector<BoxEntry>> byEmployee;
  auto rs =
      payroll.openRecordset(std::string("Select * from [") + query + "] Where TheYear = ?", {year});
  for (; !rs->EOF(); rs->MoveNext()) {
    QString text = QString::fromStdString(rs->field("Index1").toString());
    // A cut of 0 leaves the text whole; box 14 passes 20. The length is counted on the QString and
    // not on the UTF-8 bytes, so an accented letter is not split.
    if (cut && text.size() > cut) text = text.left(cut);
    byEmployee[static_cast<long>(rs->field("ID").toInt())].push_back(
        {rs->field(amount).toMoney(), text.toStdString()});
  }
  return byEmployee;
}

// A flag that is not set is written as a space, not as an empty text.
Value mark(const Value& flag) { return Value(flag.toBool() ? "X" : " "); }

}  // namespace

void AddW2PrintNameFields(qv::db::Database& payroll) {
  // Both fields or neither.
  qv::db::TransactionGuard transaction(payroll);
  // Fields already there are passed over, so the call can be repeated before each run.
  // FillW2PrintReport calls this while its own transaction on the same database is open.
  for (const char* name : {"FirstMiddle", "Last"}) {
    if (payroll.hasField("W2PrintReport", name)) continue;
    qv::db::FieldInfo f;
    f.name = name;
    f.type = qv::db::FieldType::Text;
    f.size = 30;
    payroll.addField("W2PrintReport", f);
  }
  transaction.commit();
}

QString W2TemplateName(int year, bool faceSheet) {
  return QStringLiteral("W2%1%2").arg(year).arg(faceSheet ? QStringLiteral("Face.rpt")
                                                          : QStringLiteral("Back.rpt"));
}

W2FillResult FillW2PrintReport(qv::db::Database& payroll, const W2Choice& choice) {
  W2FillResult result;
  qv::db::TransactionGuard transaction(payroll);
  payroll.execute("Delete * from W2PrintReport");
  AddW2PrintNameFields(payroll);

  auto employer = payroll.openRecordset("Select * from EmployerInfo");
  if (employer->EOF()) {
    // The commit keeps the deletion made above, so after a refusal the table holds no rows of an
    // earlier run.
    transaction.commit();
    result.refusal = QString::fromLatin1(W2NoEmployerMessage);
    return result;
  }
  // The agent's number stands in only where the employer's own is missing.
  const Value einValue = trimmed(employer->field("EINEmployer").toString()).empty()
                             ? employer->field("EINAgent")
                             : employer->field("EINEmployer");

  std::unique_ptr<qv::db::Recordset> main;
  if (choice.employeeId)
    main = payroll.openRecordset("Select * from W2Main Where TheYear = ? And EmployeeID = ?",
                                 {choice.year, static_cast<long long>(*choice.employeeId)});
  else
    main =
        payroll.openRecordset("Select * from W2Main Where TheYear = ? Order By SSN", {choice.year});
  if (main->EOF()) {
    transaction.commit();
    result.refusal = QString::fromLatin1(W2NoPayrollMessage);
    return result;
  }

  // The 53 columns are filled by position: 41 values from the row list below, then three amount
  // and text pairs for box 13 and three for box 14. A column added or moved here needs the same
  // change in the row.
  const std::string insert =
      "Insert Into W2PrintReport (ControlNumber, [Last], FirstMiddle, EIN, ERNAME, ERAD1, "
      "ERAD2, ERAD3, X161, X162, SSN, EENAME, EEAD1, EEAD2, EEAD3, EEAD4, X1, X2, X3, X4, X5, "
      "X6, X7, X8, X9, X10, X11, X12, X15A, X15B, X15C, X15D, X15E, X17, X18, X191, X192, "
      "X201, X202, X211, X212, X131, X13A, X132, X13B, X133, X13C, X141, X14A, X142, X14B, "
      "X143, X14C) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
      "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
      "?)";
  // Both boxes and the names are read once, ahead of the loop, and looked up by employee ID, so no
  // query runs for each employee.
  const auto allBox13 = entries(payroll, "W2Box13Print", "Box13PrintTotal", choice.year, 0);
  const auto allBox14 = entries(payroll, "W2Box14Print", "Box14PrintTotal", choice.year, 20);
  std::map<long, std::pair<Value, Value>> names;  // last name; first name and middle
  {
    auto person = payroll.openRecordset("Select ID, [First], Middle, [Last] from Employees");
    for (; !person->EOF(); person->MoveNext())
      names[static_cast<long>(person->field("ID").toInt())] = {
          person->field("Last"), Value(trimmed(person->field("First").toString()) + " " +
                                       trimmed(person->field("Middle").toString()))};
  }
  // Stands in for the list of an employee without entries. The references box13 and box14 may
  // point to it, so it has to outlive the loop.
  const std::vector<BoxEntry> none;
  for (; !main->EOF(); main->MoveNext()) {
    const long id = static_cast<long>(main->field("EmployeeID").toInt());
    const auto found13 = allBox13.find(id);
    const auto found14 = allBox14.find(id);
    const auto& box13 = found13 == allBox13.end() ? none : found13->second;
    const auto& box14 = found14 == allBox14.end() ? none : found14->second;
    // Both stay default values when the employee has no row in Employees; the form is written all
    // the same.
    Value last, firstMiddle;
    if (const auto n = names.find(id); n != names.end()) {
      last = n->second.first;
      firstMiddle = n->second.second;
    }
    // The year's sums are summed by the saved query over stored figures, each exact to the
    // cent: read back as the figures they stand for.
    const auto sum = [&](const char* name) { return main->field(name).toMoney(); };
    // With FICA wages of 120,000.00 and a wage base of 100,000.00, box 3 gets 100,000.00; with a
    // base of 0 it gets the full 120,000.00.
    const Money ficaWages = sum("SumOfFICATaxable");
    // Box 3 stops at the social security wage base; Medicare wages (box 5) have none.
    const Money box3 = choice.wageBase > Money() ? std::min(ficaWages, choice.wageBase) : ficaWages;
    const Money stateWages = sum("SumOfStateTaxable");
    // Local wages only for a locality whose tax the employee pays.
    const bool local1 = !isBlank(main->field("Local1TaxTable"));
    const bool local2 = !isBlank(main->field("Local2TaxTable"));
    // Three entries fit a form and the division rounds up: four box 13 entries and one box 14
    // entry give max(1, max(2, 1)) = 2 forms. Without entries the employee still gets one.
    const std::size_t forms =
        std::max<std::size_t>(1, std::max((box13.size() + 2) / 3, (box14.size() + 2) / 3));
    for (std::size_t k = 0; k < forms; ++k) {
      // The year's totals are repeated on each further form of an employee; only the box 13 and
      // box 14 pairs differ from form to form.
      std::vector<Value> row = {
          static_cast<long long>(id),
          last,
          firstMiddle,
          einValue,
          employer->field("Name"),
          employer->field("address1"),
          employer->field("Address2"),
          employer->field("Address3"),
          employer->field("EmpState"),
          employer->field("StateEIN"),
          qv::shell::CleanEntryText(QString::fromStdString(main->field("SSN").toString()))
              .toStdString(),
          main->field("FirstLast"),
          main->field("address1"),
          main->field("Address2"),
          main->field("Address3"),
          main->field("Address4"),
          sum("SumOfFederalTaxable"),
          sum("SumOfFedTax"),
          box3,
          sum("SumOfFICA"),
          sum("SumOfMedicareTaxable"),
          sum("SumOfMedicare"),
          0,
          0,
          sum("SumOfEICTotal"),
          0,
          0,
          0,
          mark(main->field("Statutory")),
          mark(main->field("Deceased")),
          mark(main->field("PensionPlan")),
          mark(main->field("LegalRep")),
          mark(main->field("DeferredCompensation")),
          stateWages,
          sum("SumOfStateTax"),
          main->field("Local1TaxTable"),
          main->field("Local2TaxTable"),
          local1 ? stateWages : Money(),
          local2 ? stateWages : Money(),
          sum("SumOfLocal1"),
          sum("SumOfLocal2"),
      };
      for (const auto* list : {&box13, &box14})
        for (std::size_t slot = 0; slot < 3; ++slot) {
          // The second form (k = 1) takes entries 3 to 5. With four entries only entry 3 exists,
          // so its other two slots get 0 and a space and the row keeps its full length.
          const std::size_t at = 3 * k + slot;
          if (at < list->size()) {
            row.emplace_back((*list)[at].amount);
            row.emplace_back((*list)[at].text);
          } else {
            row.emplace_back(0);
            row.emplace_back(" ");
          }
        }
      payroll.execute(insert, row);
      ++result.forms;
    }
    ++result.employees;
  }
  transaction.commit();
  return result;
}

}  // namespace qv::payroll
