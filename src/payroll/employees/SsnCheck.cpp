/*
 * Finds Social Security numbers that are badly formed or shared, and puts those that only lack the
 * usual form into it. Repairing runs in three steps: proposedRepairs() collects the changes
 * without writing, repairQuestion() words them for the user, and applyRepairs() stores the same
 * list once it is accepted. check() is separate and only reads; it fills lists of display lines,
 * headings included, and reports its progress through a callback. Repairs made beforehand are seen
 * by check(), since it reads the stored rows afresh.
 */
#include "payroll/employees/SsnCheck.h"

#include "platform/basic/Digits.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::payroll {

using qv::db::Database;

namespace {

QString text(const qv::db::Value& v) { return QString::fromStdString(v.toString()); }

const QString kSsnHeading = QStringLiteral(" ID ** Name ** Social Security Number");
const QString kInsHeading = QStringLiteral(" ID ** Name ** INS Number");

// Lists every employee that shares a value of the field with another one.
void listDuplicates(Database& db, const char* field, int minLength, QStringList& list,
                    const std::function<void(const QString&)>& progress) {
  // The field name is joined into the statements because a column cannot be bound, so it must be a
  // fixed name from the code and never typed text.
  const std::string f = field;
  progress(QStringLiteral("Checking for Duplicates"));
  auto values = db.openRecordset("Select Distinct " + f + " from Employees Order By " + f);
  for (; !values->EOF(); values->MoveNext()) {
    const qv::db::Value value = values->field(f);
    // The limit itself is still too short: with a minLength of 3, a value of three characters is
    // passed over and one of four is compared.
    if (value.isNull() || static_cast<int>(value.toString().size()) <= minLength) continue;
    progress(QStringLiteral("Checking ") + text(value));
    auto same = db.openRecordset(
        "Select ID, FirstLast, " + f + " from Employees where " + f + " = ? Order By ID", {value});
    // The lines are held back until the whole group is read, since the first employee belongs in
    // the list only if a second one follows. Groups come in order of value, and employees within a
    // group by number.
    std::vector<QString> lines;
    for (; !same->EOF(); same->MoveNext())
      lines.push_back(SsnCheck::employeeLine(same->field("ID").toInt(),
                                             text(same->field("FirstLast")), text(same->field(f))));
    if (lines.size() > 1)
      for (const QString& line : lines) list << line;
  }
}

}  // namespace

// Serves both the check's lists and the repair question, which passes a whole "stored to repaired"
// text as the value.
QString SsnCheck::employeeLine(long long id, const QString& name, const QString& value) {
  return QString::fromStdString(qv::basic::Str(static_cast<double>(id))) + QStringLiteral(" - ") +
         name + QStringLiteral("    ") + value;
}

bool SsnCheck::meetsCriteria(const QString& ssn) {
  // The length must be tested first, because the fixed positions read below exist only in a text
  // of eleven characters. "123-45-6789" splits into 123, 45 and 6789.
  if (ssn.size() != 11) return false;
  if (ssn[3] != u'-' || ssn[6] != u'-') return false;
  const QString area = ssn.mid(0, 3), group = ssn.mid(4, 2), serial = ssn.mid(7, 4);
  if (!qv::basic::AllDigits09(area) || !qv::basic::AllDigits09(group) ||
      !qv::basic::AllDigits09(serial))
    return false;
  if (ssn[0] == u'8' || ssn[0] == u'9') return false;
  return area != QStringLiteral("000") && group != QStringLiteral("00") &&
         serial != QStringLiteral("0000");
}

std::vector<SsnCheck::Repair> SsnCheck::proposedRepairs(const QString& payrollDbPath) {
  auto db = Database::open(payrollDbPath.toStdString());
  std::vector<Repair> repairs;
  auto rs = db->openRecordset("Select ID, FirstLast, SSN from Employees Order By ID");
  for (; !rs->EOF(); rs->MoveNext()) {
    if (rs->field("SSN").isNull()) continue;
    const QString stored = text(rs->field("SSN"));
    QString repaired = stored;
    // Only a text longer than the eleven characters of a full number is trimmed, and one that held
    // nothing but blanks becomes a single blank, the stored form of an empty text.
    if (repaired.size() > 11) {
      repaired = repaired.trimmed();
      if (repaired.isEmpty()) repaired = QStringLiteral(" ");
    }
    // This follows the trimming so that both repairs can apply to one number: "123456789" with two
    // blanks on each side is 13 long, is trimmed to nine digits and becomes "123-45-6789".
    if (repaired.size() == 9 && qv::basic::AllDigits09(repaired))
      repaired = repaired.mid(0, 3) + u'-' + repaired.mid(3, 2) + u'-' + repaired.mid(5, 4);
    if (repaired != stored)
      repairs.push_back({rs->field("ID").toInt(), text(rs->field("FirstLast")), stored, repaired});
  }
  return repairs;
}

void SsnCheck::applyRepairs(const QString& payrollDbPath, const std::vector<Repair>& repairs) {
  auto db = Database::open(payrollDbPath.toStdString());
  qv::db::TransactionGuard tx(*db);
  for (const Repair& r : repairs) {
    auto rs = db->openRecordset("Select * from Employees where ID = ?", {r.id});
    // The user may take time to answer, so the row is read again and must still hold the text the
    // repair was worked out from. An employee since removed or given another number is skipped,
    // and the other repairs go on.
    if (rs->EOF() || text(rs->field("SSN")) != r.stored) continue;
    rs->Edit();
    rs->setField("SSN", r.repaired.toStdString());
    rs->Update();
  }
  tx.commit();
}

SsnCheck::Lists SsnCheck::check(const QString& payrollDbPath,
                                const std::function<void(const QString&)>& told) {
  // The callback may be empty; this wrapper lets the steps below report without testing for it
  // each time.
  const auto progress = [&told](const QString& step) {
    if (told) told(step);
  };
  auto db = Database::open(payrollDbPath.toStdString());
  Lists lists;
  progress(QStringLiteral("Checking 11 Digit Numbers"));
  // Headings are entries of the lists, so no list is ever empty. A list of duplicates with one
  // entry means that none were found, and the invalid list has five entries before any employee is
  // added.
  lists.invalid << kSsnHeading << QStringLiteral(" ")
                << QStringLiteral("Eleven Characters Do Not Meet Acceptable Criteria");
  auto eleven =
      db->openRecordset("Select ID, FirstLast, SSN from Employees where len(SSN) = 11 Order By ID");
  for (; !eleven->EOF(); eleven->MoveNext()) {
    const QString ssn = text(eleven->field("SSN"));
    if (!meetsCriteria(ssn))
      lists.invalid << employeeLine(eleven->field("ID").toInt(), text(eleven->field("FirstLast")),
                                    ssn);
  }
  lists.invalid << QStringLiteral(" ") << QStringLiteral("Not 11 Characters Long");
  progress(QStringLiteral("Adding Numbers <> 11"));
  // An employee with no number at all is listed too: a missing number is no right one.
  auto other = db->openRecordset(
      "Select ID, FirstLast, SSN from Employees where len(SSN) <> 11 or SSN Is Null Order By ID");
  // The finished line is trimmed because a blank or missing number would leave the separating
  // blanks at its end.
  for (; !other->EOF(); other->MoveNext())
    lists.invalid << employeeLine(other->field("ID").toInt(), text(other->field("FirstLast")),
                                  text(other->field("SSN")))
                         .trimmed();
  lists.duplicateSsn << kSsnHeading;
  listDuplicates(*db, "SSN", 0, lists.duplicateSsn, progress);
  lists.duplicateIns << kInsHeading;
  listDuplicates(*db, "INS", 3, lists.duplicateIns, progress);
  return lists;
}

QString SsnCheck::repairQuestion(const std::vector<Repair>& repairs) {
  QString text =
      QStringLiteral("These Social Security Numbers can be put in the form 123-45-6789:");
  // At most 20 repairs are spelled out, which keeps the question readable: 25 repairs give 20
  // lines and "and 5 more." An empty list still yields the question, so the caller must check for
  // repairs first.
  const int shown = std::min<int>(static_cast<int>(repairs.size()), 20);
  for (int i = 0; i < shown; ++i)
    text += u'\r' + employeeLine(repairs[i].id, repairs[i].name,
                                 QStringLiteral("\"") + repairs[i].stored +
                                     QStringLiteral("\" to ") + repairs[i].repaired);
  if (static_cast<int>(repairs.size()) > shown)
    text += QStringLiteral("\rand ") + QString::number(repairs.size() - shown) +
            QStringLiteral(" more.");
  return text + QStringLiteral("\rDo you want to store these corrections?");
}

}  // namespace qv::payroll
