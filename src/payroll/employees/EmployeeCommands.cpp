/*
 * Carries the employee screen's Update and Delete through to the payroll database and words what
 * the user is asked or told. An Update takes two calls: updateQuestions tidies the SSN and INS
 * boxes and gathers the questions, then update checks the entry, prepares it and saves it. update
 * does not repeat the questions, so the caller must have them answered first. Both calls change
 * the entry they are given, and no other state is kept between them.
 */
#include "payroll/employees/EmployeeCommands.h"

#include <cmath>
#include <string>

#include "payroll/employees/EmployeeEntryRules.h"
#include "payroll/employees/EmployeeRecord.h"
#include "platform/basic/Digits.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::payroll {

namespace {

const QString kBlank = QStringLiteral(" ");
// May stand for any number of employees: it passes the SSN rules and is not searched for among the
// others.
const QString kPlaceholderSsn = QStringLiteral("000-00-0000");

std::string s8(const QString& s) { return s.toStdString(); }

QString blanked(const QString& text) { return text.isEmpty() ? kBlank : text; }

// The other employees holding the value in the field, as the question lists them.
QStringList holders(qv::db::Database& db, const char* field, const QString& value,
                    std::optional<long long> own) {
  QStringList lines;
  // The field name becomes part of the statement, since a parameter can stand only for a value. It
  // must therefore be a column name written in the code, never typed text; the value itself is
  // bound.
  auto rs = db.openRecordset(
      std::string("Select ID, FirstLast from Employees where ") + field + " = ? Order By ID",
      {s8(value)});
  for (; !rs->EOF(); rs->MoveNext()) {
    const long long id = rs->field("ID").toInt();
    if (own && *own == id) continue;
    lines << QString::number(id) + kBlank +
                 QString::fromStdString(rs->field("FirstLast").toString());
  }
  return lines;
}

QString holdersQuestion(const QString& heading, const QStringList& lines) {
  QString text = heading + QLatin1Char('\r');
  for (const QString& l : lines) text += l + QLatin1Char('\r');
  return text + QStringLiteral("Do You Still Want To Update?");
}

}  // namespace

std::optional<QString> EmployeeCommands::ssnRuleQuestion(const QString& ssn) {
  if (ssn == kBlank || ssn.isEmpty()) return std::nullopt;
  // The length comes first because the tests below count on the eleven places of 123-45-6789:
  // digits at 0-2, 4-5 and 7-10, dashes at 3 and 6. A shorter text could not be indexed that far.
  if (ssn.size() != 11)
    return QStringLiteral(
        "The length of the social security number is not 11.  Do you still want to update?");
  if (!qv::basic::AllDigits09(ssn.mid(0, 3)) || !qv::basic::AllDigits09(ssn.mid(4, 2)) ||
      !qv::basic::AllDigits09(ssn.mid(7, 4)) || ssn[3] != QLatin1Char('-') ||
      ssn[6] != QLatin1Char('-'))
    return QStringLiteral(
        "The Social Security Number is not in the form 123-45-6789.  Do you still want to "
        "update?");
  if (ssn.startsWith(QLatin1Char('8')))
    return QStringLiteral(
        "Valid Social Security Numbers can not start with 8.  Do you still want to update?");
  if (ssn.startsWith(QLatin1Char('9')))
    return QStringLiteral(
        "Valid Social Security Numbers can not start with 9.  Do you still want to update?");
  // Must stand before the three rules below, which the placeholder would break: it starts with
  // 000, has 00 in the middle and ends with 0000.
  if (ssn == kPlaceholderSsn) return std::nullopt;
  if (ssn.startsWith(QStringLiteral("000")))
    return QStringLiteral(
        "Valid Social Security Numbers can not start with 000.  Do you still want to update?");
  if (ssn.mid(4, 2) == QLatin1String("00"))
    return QStringLiteral(
        "The middle two digits of valid Social Security Numbers can not be 00.  Do you still "
        "want to update?");
  if (ssn.endsWith(QStringLiteral("0000")))
    return QStringLiteral(
        "Valid Social Security Numbers can not end with 0000.  Do you still want to update?");
  return std::nullopt;
}

std::vector<EmployeeCommands::Question> EmployeeCommands::updateQuestions(
    const QString& payrollDbPath, EmployeeEntry& entry, std::optional<long long> storedId) {
  std::vector<Question> questions;
  // Nine bare digits get their dashes before the rules and the search, which look at the whole
  // text: 123456789 would fail the length rule and miss a stored 123-45-6789.
  entry.ssn = EmployeeEntryRules::FormatEmployeeSSN(entry.ssn);
  const QString ssnTitle = QStringLiteral("Social Security Number Entered ") + entry.ssn;
  if (const auto q = ssnRuleQuestion(entry.ssn)) questions.push_back({ssnTitle, *q});

  std::optional<long long> own = storedId;
  // In add mode the number box supplies the id to leave out of the lists, made whole and positive:
  // -12 gives 12. A box without a number leaves nobody out.
  if (!own && qv::basic::IsNumeric(s8(entry.number)))
    own = static_cast<long long>(std::llround(std::fabs(qv::basic::Val(s8(entry.number)))));
  auto db = qv::db::Database::open(s8(payrollDbPath));
  // A missing SSN or the placeholder would match unrelated employees, so neither is searched for.
  if (entry.ssn != kBlank && entry.ssn != kPlaceholderSsn) {
    const QStringList same = holders(*db, "SSN", entry.ssn, own);
    if (!same.isEmpty())
      questions.push_back(
          {ssnTitle,
           holdersQuestion(
               QStringLiteral("The following Employees Have This Same Social Security Number"),
               same)});
  }
  entry.ins = blanked(entry.ins.trimmed());
  if (entry.ins != kBlank) {
    const QStringList same = holders(*db, "INS", entry.ins, own);
    if (!same.isEmpty())
      questions.push_back(
          {QStringLiteral("INS Number Entered ") + entry.ins,
           holdersQuestion(QStringLiteral("The following Employees Have This Same INS Number"),
                           same)});
  }
  return questions;
}

QString EmployeeCommands::noNameMessage() {
  return QStringLiteral("You must have a Name before you can Update.");
}

EmployeeCommands::UpdateResult EmployeeCommands::update(const QString& payrollDbPath,
                                                        EmployeeEntry& entry,
                                                        std::optional<long long> storedId) {
  UpdateResult result;
  // The three blanks are a blank name, the joining blank and a blank last name. An empty text
  // counts as a blank one.
  if (blanked(entry.name) + kBlank + blanked(entry.lastMirror) == QLatin1String("   ")) {
    result.refusal = noNameMessage();
    result.nameMissing = true;
    return result;
  }
  if (storedId) entry.number = QString::number(*storedId);
  // A name box that cleaning would empty, or a box holding no figure it can keep, is refused
  // before the boxes are prepared: preparing gives a box without a number "0", and nothing may
  // be stored as 0 or blank that was typed otherwise.
  for (const QString& why :
       {EmployeeEntryRules::NameRefusal(entry), EmployeeEntryRules::FigureRefusal(entry)}) {
    if (why.isEmpty()) continue;
    result.refusal = why + QStringLiteral("\rThe employee was not saved.");
    return result;
  }
  // Checked before the preparation composes the mailing lines, so a refusal leaves the address
  // boxes as they were typed.
  if (EmployeeEntryRules::stateMissing(entry)) {
    result.refusal = EmployeeEntryRules::noStateMessage();
    result.stateMissing = true;
    return result;
  }
  // The forms the questions were asked about, also when no question was asked.
  entry.ssn = EmployeeEntryRules::FormatEmployeeSSN(entry.ssn);
  // updateQuestions searched for the trimmed INS number, so the same form has to be stored for a
  // later search to find it.
  entry.ins = blanked(entry.ins.trimmed());
  result.messages = EmployeeEntryRules::NormaliseEmployeeEntries(entry);
  const EmployeeRecord record = EmployeeEntryRules::toRecord(entry);
  const auto saved = EmployeeRecord::save(payrollDbPath, record, storedId);
  // The id is filled in even when the save refused, so a caller has to look at saved first.
  result.saved = saved.saved;
  result.id = record.id;
  result.refusal = saved.refusal;
  return result;
}

QString EmployeeCommands::deleteQuestion() {
  return QStringLiteral("Are you sure you want to delete this employee. ?");
}

QString EmployeeCommands::deleteTitle() { return QStringLiteral("Deleting is PERMANENT!"); }

QString EmployeeCommands::paychecksMessage() {
  return QStringLiteral(
      "Payroll checks exist for this employee.  It will be marked as inactive, but can not be "
      "deleted as long as Payroll checks exist for this employee.");
}

EmployeeCommands::DeleteOutcome EmployeeCommands::deleteEmployee(const QString& payrollDbPath,
                                                                 long long id) {
  // Looked up before anything is removed, so an employee with paychecks keeps every row. A false
  // from remove is reported as NotFound.
  if (EmployeeRecord::hasPaychecks(payrollDbPath, id)) return DeleteOutcome::HasPaychecks;
  return EmployeeRecord::remove(payrollDbPath, id) ? DeleteOutcome::Deleted
                                                   : DeleteOutcome::NotFound;
}

void EmployeeCommands::NewHireReportQuery(const QString& payrollDbPath, long long id) {
  // The id is part of the query text, so the saved query serves this one employee until the next
  // call replaces it. It has to be called again before the reports of another employee are opened.
  auto db = qv::db::Database::open(s8(payrollDbPath));
  // The number is the loaded employee's own, never typed text.
  db->replaceQueryDef("NewHireReport", "Select * from Employees where ID = " + std::to_string(id));
}

QString EmployeeCommands::newHireHeading(long long id, const QString& firstLast) {
  return QStringLiteral("New Hire Reports for Employee Number ") + QString::number(id) +
         QStringLiteral("  -  ") + firstLast;
}

}  // namespace qv::payroll
