#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "ledger/PostTransaction.h"
#include "payroll/paychecks/PaycheckRecord.h"
#include "platform/db/AttachedFiles.h"

// Saving, loading and deleting stored paychecks. A save writes the pay record, its lines, its
// H-2A hours and (when asked) its posting to the books in ONE database transaction over the
// payroll database, the H-2A hours database and the books, which are attached to the books'
// connection for it: a refusal or a failure leaves none of them changed, a save all of them.
//
//   PaycheckStore store(PaycheckStore::filesOf(company, h2aMode));
//   PaycheckSave s;
//   s.Record = record;               // Sequence 0: a new paycheck
//   s.Post = true;                   // "Post Transaction"
//   s.Payee = {name, address1, address2, csz};
//   s.StateTaxGroup = stateTaxGroup; // of the computation
//   const PaycheckSaveResult r = store.save(s, context);
//   if (!r.Done) ...;                // refused: r.Message was told, nothing was stored
namespace qv::db {
class Database;
class Recordset;
}  // namespace qv::db

namespace qv::payroll {

// The company's databases a paycheck lives in; H2AHours empty: H-2A support is off.
struct PaycheckFiles {
  QString Books;    // CompanyDefault.MDB
  QString Payroll;  // CompanyPayroll.MDB
  QString H2AHours;
};

// The payee of a check as the paycheck screen shows the employee: name (first name first) and
// the three mailing lines, the third being the city, state and ZIP line.
struct PaycheckPayee {
  QString Name, Address1, Address2, CSZ;
};

struct PaycheckSave {
  PaycheckRecord Record;  // Sequence 0 (or NewCheck): stored as a new paycheck
  bool NewCheck = false;  // true: a new paycheck even when Record.Sequence is the proposal
  bool Post = false;      // post (a new check) or re-post (a stored one) to the books
  // Whether the save stores a new paycheck rather than one stored before.
  bool isNew() const { return NewCheck || Record.Sequence <= 0; }
  PaycheckPayee Payee;
  // The group of the state withholding line: the tax group the computation found for the
  // employee's state tax table.
  QString StateTaxGroup = QStringLiteral(" ");
  // A new paycheck: the check number the screen proposed. While Record.Reference still holds
  // it, the save takes it again inside its transaction (qv::ledger::CheckRun::take); a number
  // the user typed is stored as typed.
  std::optional<double> ProposedCheckNumber;
  // A new paycheck whose number the user typed on the paycheck screen (not the proposal): when
  // another check of the group or a stored paycheck carries it at the save, read inside the
  // save's transaction, the user is asked before anything is stored or printed
  // (CheckNumberTypedQuestion, No by default); No stores nothing and gives NextCheckNumber. The
  // batch's numbers leave it false.
  bool AskOfTakenCheckNumber = false;
};

struct PaycheckSaveResult {
  bool Done = false;
  QString Message;                 // the refusal, as it was told
  long Sequence = 0;               // the paycheck's Sequence as stored
  long Transaction = 0;            // its transaction in the books; 0 when not posted
  long LastTransactionNumber = 0;  // the books' counter after the save
  double Reference = 0;            // the check number stored
  // Another check carries the proposed check number: what the user is told of the number
  // stored instead (before the check is printed).
  QString CheckNumberNotice;
  // The number a new paycheck of the group is offered next, read inside the save: in place of a
  // typed number another check carries that the user would not give again (not done), or, when
  // save() stored a new paycheck in a transaction of its own, for the paycheck after it.
  std::optional<double> NextCheckNumber;
  // With H-2A support on: the check's hours and the employee's hours of the payroll year, the
  // check included (for the stub).
  qv::basic::Money H2YearHoursWorked;
  qv::basic::Money H2YearHoursOffered;
};

struct PaycheckDeleteResult {
  bool Done = false;
  QString Message;
  long LastTransactionNumber = 0;
};

// The refusal of a paycheck whose net check would be below nothing.
QString NegativeNetCheckMessage(qv::basic::Money net);

// The figures of the current PayRecord row, each read to the cent; a Null MedicareTaxable (a
// check stored before the field) is the FICA wages.
PaycheckFigures StoredFiguresOf(const qv::db::Recordset& payRecord);

// One entry of the stored-check picker.
struct StoredCheck {
  long Sequence = 0;
  QString Item;  // "On mm, dd, yyyy - Check Number - 57"
};

// The refusal of a delete whose transaction is reconciled: five lines joined by carriage returns.
QString ReconciledPaycheckMessage(const QString& group, const qv::basic::Date& recDate);

class PaycheckStore {
 public:
  // The names under which attachTo() attaches the payroll and the H-2A hours databases.
  static constexpr const char* PayrollAlias = "qvpay";
  static constexpr const char* H2AAlias = "qvh2a";

  explicit PaycheckStore(PaycheckFiles files);

  // The files of a company folder under the program folder.
  static PaycheckFiles filesOf(const QString& company, bool h2aMode);
  const PaycheckFiles& files() const { return files_; }

  // The highest stored Sequence, 0 for an empty table.
  long lastSequence() const;
  // The newest pay record (highest Sequence), header only.
  std::optional<PaycheckRecord> newest() const;
  // The newest pay record paid from a group (the account type is not compared), header only.
  std::optional<PaycheckRecord> newestOfGroup(const QString& group) const;
  // A stored paycheck with its lines (and H-2A hours with H-2A support on).
  std::optional<PaycheckRecord> load(long sequence) const;
  // An employee's stored checks, newest date first, then by check number.
  std::vector<StoredCheck> storedChecks(long employeeId) const;
  // The payroll year of a stored paycheck when later paychecks of the employee's year were
  // worked with it: paychecks of that year dated after it or stored after it. None when there
  // are none (or no such paycheck). `movedTo`: the date a changed check is about to carry;
  // the paychecks dated after it now were worked without the check, and keep what they were
  // figured with too (those of its new year, when it moves into another year).
  std::optional<long> yearWorkedLaterWith(
      long sequence, const std::optional<qv::basic::Date>& movedTo = std::nullopt) const;
  // The employee's H-2A hours (worked, offered) of a payroll year.
  std::pair<qv::basic::Money, qv::basic::Money> h2aYearHours(long employeeId, long year) const;

  // Saves a paycheck: refusals first (told through context.Prompt and returned), then in one
  // transaction the pay record, its lines rewritten whole, its H-2A hours and its posting.
  // A new paycheck takes the Sequence after the highest stored (never one in use) and, when
  // posted, the number the books give its transaction. A stored paycheck keeps both; a stored
  // paycheck whose transaction has left the books is posted as a new one.
  PaycheckSaveResult save(const PaycheckSave& save, const qv::ledger::PostingContext& context);

  // The same save inside a transaction the caller holds on the books' connection, to which
  // attachTo() has attached the payroll files (a run that stores many paychecks and writes
  // files of its own beside them, committed once). The paycheck is written under a savepoint
  // of its own: a refusal or a failure takes back what this save wrote and nothing of the
  // caller's; what it wrote lands when the caller commits. It reads through that connection,
  // so paychecks saved earlier in the caller's transaction count.
  //
  //   auto books = Database::open(store.files().Books.toStdString());
  //   const auto attached = store.attachTo(*books);   // outside any transaction
  //   TransactionGuard run(*books);
  //   ... store.saveWithin(*books, s, context) ...
  //   run.commit();
  PaycheckSaveResult saveWithin(qv::db::Database& books, const PaycheckSave& save,
                                const qv::ledger::PostingContext& context);
  // Attaches the payroll database (and the H-2A hours database) to the books' connection under
  // the names the store's statements use, until the returned object goes. The statements name
  // the tables without a schema: a file attached later with tables of the same names leaves
  // them finding the payroll's.
  std::unique_ptr<qv::db::AttachedFiles> attachTo(qv::db::Database& books) const;

  // Deletes a stored paycheck: its transaction in the books first, and the pay record, its
  // lines and its H-2A row only when that delete was done (or there was none to do). A
  // reconciled transaction refuses, whatever the account paid from.
  PaycheckDeleteResult remove(long sequence, const qv::ledger::PostingContext& context);

 private:
  static long lastSequenceOn(qv::db::Database& db);
  static std::optional<PaycheckRecord> loadOn(qv::db::Database& payroll, qv::db::Database* h2a,
                                              long sequence);
  PaycheckFiles files_;
};

}  // namespace qv::payroll
