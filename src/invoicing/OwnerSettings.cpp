/*
 * Reads and writes the one Owner row: heading texts, tax rate, invoice message and due terms.
 * load, save and ownerFields work alike: open a transaction, have ensureRow supply a row to an
 * empty table, then work on the first row and commit. load turns nulls and contradictory due terms
 * into values the boxes can show, while save refuses unusable figures before it touches the
 * database. The single-value getters go through ownerFields and skip the screen's text handling.
 */
#include "invoicing/OwnerSettings.h"

#include <cmath>

#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shell/TypedAmount.h"

namespace qv::invoicing {

using qv::db::Value;

namespace {

// One index serves this list, OwnerFields::texts and SavedLengths, so the three must keep the same
// order. Index 4, for example, is OPhone, cut to 12 characters; moving a name here alone would put
// texts in the wrong columns.
constexpr std::array<const char*, 8> kTextFields = {"OName",  "OA1",  "OA2",   "OA3",
                                                    "OPhone", "OFAX", "OCell", "OEMail"};

double val(const QString& s) { return qv::basic::Val(s.toStdString()); }

// The due terms are whole numbers of a small field.
constexpr double kLargestDue = 32767;

}  // namespace

OwnerSettings::OwnerSettings(std::shared_ptr<qv::db::Database> db) : db_(std::move(db)) {}

// Inserts only into an empty table, with blanks for texts, a zero tax rate and one month due. It
// opens no transaction itself; the callers hold one, so the new row is committed with their own
// work.
void OwnerSettings::ensureRow() {
  auto rs = db_->openRecordset("Select * From Owner");
  if (!rs->EOF()) return;
  db_->execute(
      "Insert Into Owner (OName, OA1, OA2, OA3, OPhone, OFAX, OCell, OEMail, Otax, OMessage, "
      "DaysDue, MonthsDue) Values (' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0, ' ', 0, 1)");
}

OwnerFields OwnerSettings::load() {
  // A row made here lands with what is read of it.
  qv::db::TransactionGuard guard(*db_);
  ensureRow();
  auto rs = db_->openRecordset("Select * From Owner");
  rs->MoveFirst();
  OwnerFields f;
  for (int i = 0; i < 8; ++i) {
    const Value v = rs->field(kTextFields[i]);
    f.texts[i] = v.isNull() ? QStringLiteral(" ") : QString::fromStdString(v.toString());
  }
  const Value tax = rs->field("Otax");
  f.taxRate = tax.isNull() ? QStringLiteral("0.00") : QString::fromStdString(tax.toString());
  const Value days = rs->field("DaysDue");
  const Value months = rs->field("MonthsDue");
  f.days = days.isNull() ? QStringLiteral("0")
                         : QString::fromStdString(qv::basic::Format(days.toDouble(), "0"));
  f.months = months.isNull() ? QStringLiteral("0")
                             : QString::fromStdString(qv::basic::Format(months.toDouble(), "0"));
  // Zero days and zero months name no term, so one month stands in. This runs before the next
  // test, which settles the case where both are then set.
  if (val(f.days) + val(f.months) == 0) f.months = QStringLiteral("1");
  // With both terms set, neither is trusted: 30 days and 2 months become 0 days and 1 month.
  if (val(f.days) != 0 && val(f.months) != 0) {
    f.days = QStringLiteral("0");
    f.months = QStringLiteral("1");
  }
  // Taken after the corrections above, when one term at most is non-zero.
  f.dueInDays = val(f.days) != 0;
  f.taxRate = rateText(f.taxRate);
  const Value message = rs->field("OMessage");
  if (!message.isNull()) f.message = QString::fromStdString(message.toString());
  rs.reset();
  guard.commit();
  return f;
}

QString OwnerSettings::save(const OwnerFields& f) {
  // Just the term picked by dueInDays is checked; the other is written as 0, whatever its box
  // says.
  for (const QString& refused :
       {rateRefusal(f.taxRate), f.dueInDays ? dueRefusal(f.days, QStringLiteral("Days"))
                                            : dueRefusal(f.months, QStringLiteral("Months"))}) {
    if (!refused.isEmpty()) return refused;
  }
  qv::db::TransactionGuard guard(*db_);
  ensureRow();
  // The first row is the owner's; a table that somehow holds more keeps the others untouched.
  auto rs = db_->openRecordset("Select * From Owner");
  rs->MoveFirst();
  rs->Edit();
  for (int i = 0; i < 8; ++i)
    rs->setField(kTextFields[i], Value(cutText(f.texts[i], SavedLengths[i]).toStdString()));
  // Reading the figure without a test relies on the rate check above having returned for a refused
  // text.
  rs->setField("Otax", Value(*qv::shell::ReadTypedAmount(f.taxRate).figure));
  rs->setField("OMessage", Value(cutText(f.message, 30).toStdString()));
  // The cast drops a fraction, so "15.9" is stored as 15. dueRefusal has already limited the value
  // to a finite one that fits.
  const long long days = f.dueInDays ? static_cast<long long>(val(f.days)) : 0;
  const long long months = f.dueInDays ? 0 : static_cast<long long>(val(f.months));
  rs->setField("DaysDue", Value(days));
  rs->setField("MonthsDue", Value(months));
  rs->Update();
  guard.commit();
  return {};
}

double OwnerSettings::taxRate() { return ownerFields({"Otax"})[0].toDouble(); }

QString OwnerSettings::message() {
  return QString::fromStdString(ownerFields({"OMessage"})[0].toString());
}

DueTerms OwnerSettings::dueTerms() {
  const std::vector<Value> due = ownerFields({"DaysDue", "MonthsDue"});
  return {static_cast<int>(due[0].toInt()), static_cast<int>(due[1].toInt())};
}

// Values come back in the order of the names, which is what lets callers pick them by position.
std::vector<qv::db::Value> OwnerSettings::ownerFields(std::initializer_list<const char*> names) {
  // A row made here lands with what is read of it.
  qv::db::TransactionGuard guard(*db_);
  ensureRow();
  std::vector<Value> values;
  auto rs = db_->openRecordset("Select * From Owner");
  for (const char* name : names) values.push_back(rs->field(name));
  rs.reset();
  guard.commit();
  return values;
}

// The one blank for an empty text matches what ensureRow puts in a new row.
QString OwnerSettings::cutText(const QString& text, int length) {
  return text.isEmpty() ? QStringLiteral(" ") : text.left(length);
}

QString OwnerSettings::rateText(const QString& text) {
  const auto rate = qv::shell::ReadTypedAmount(text);
  return rate ? QString::fromStdString(qv::basic::Format(*rate.figure, "0.00")) : text;
}

QString OwnerSettings::rateRefusal(const QString& text) {
  return qv::shell::ReadTypedAmount(text, QStringLiteral("Sales Tax Rate")).refusal;
}

// The bound holds for both signs: 32767 passes and 32768 is refused. The finite test also stops a
// NaN or infinity.
QString OwnerSettings::dueRefusal(const QString& text, const QString& box) {
  const double due = val(text);
  if (std::isfinite(due) && std::fabs(due) <= kLargestDue) return {};
  return box + QStringLiteral(": The number you entered is too large.");
}

}  // namespace qv::invoicing
