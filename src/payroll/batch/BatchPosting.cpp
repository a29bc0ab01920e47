#include "payroll/batch/BatchPosting.h"

#include <sqlite3.h>

#include <algorithm>

#include "ledger/CheckNumbers.h"
#include "payroll/batch/TimeSheetBatchDates.h"
#include "payroll/batch/TimeSheetBatchStore.h"
#include "payroll/paychecks/PayFromAccount.h"
#include "payroll/paychecks/PaycheckController.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "shell/CompanyContext.h"
#include "shell/RunTimeError.h"

namespace qv::payroll {

using qv::basic::Date;
using qv::db::Database;
using qv::db::DbError;

namespace {

QString plain(double v) { return QString::fromStdString(qv::basic::CStr(v)); }

// The sheet's figures go to the paycheck as they are stored.
QString asStored(int, qv::basic::FourPlaces v) { return plain(v.toDouble()); }

bool fits(const BatchSheet& s) {
  auto inside = [](const auto& lines, int rows) {
    for (const auto& l : lines)
      if (l.lineNum < 1 || l.lineNum > rows) return false;
    return true;
  };
  return inside(s.regular, TimeSheetBatchStore::RegularRows) &&
         inside(s.other, TimeSheetBatchStore::OtherRows) &&
         inside(s.deductions, TimeSheetBatchStore::DeductionRows);
}

// The controller stores through the run's transaction while this lives.
class HeldTransaction {
 public:
  HeldTransaction(PaycheckController& paycheck, Database& books) : paycheck_(paycheck) {
    paycheck_.holdTransaction(&books);
  }
  ~HeldTransaction() { paycheck_.holdTransaction(nullptr); }
  HeldTransaction(const HeldTransaction&) = delete;
  HeldTransaction& operator=(const HeldTransaction&) = delete;

 private:
  PaycheckController& paycheck_;
};

}  // namespace

int BatchPosting::Result::stored() const {
  int n = 0;
  for (const Sheet& s : sheets) n += s.stored ? 1 : 0;
  return n;
}

int BatchPosting::Result::refused() const {
  int n = 0;
  for (const Sheet& s : sheets) n += (!s.stored && !s.skipped) ? 1 : 0;
  return n;
}

QStringList BatchPosting::Result::checkNumberNotices() const {
  QStringList notices;
  for (const Sheet& s : sheets)
    if (s.stored && !s.checkNumberNotice.isEmpty()) notices << s.checkNumberNotice;
  return notices;
}

QString BatchPosting::Result::summary(const qv::basic::Date& date) const {
  QStringList numbers;
  for (const Sheet& s : sheets)
    if (s.stored) numbers << s.checkNumber;
  const QString day = BatchDates::listText(date);
  QString text;
  if (numbers.isEmpty())
    text = QStringLiteral("No check was made for ") + day + u'.';
  else if (numbers.size() == 1)
    text = QStringLiteral("1 check was made for ") + day + QStringLiteral(": number ") +
           numbers.first() + u'.';
  else
    text = QString::number(numbers.size()) + QStringLiteral(" checks were made for ") + day +
           QStringLiteral(": numbers ") + numbers.first() + QStringLiteral(" to ") +
           numbers.last() + u'.';
  if (refused() > 0)
    text += u'\r' + QString::number(refused()) +
            QStringLiteral(" time sheet(s) were not posted and are kept for the date.");
  for (const Sheet& s : sheets)
    if (!s.stored && s.toldAtTheEnd) text += u'\r' + s.message;
  return text;
}

QString BatchPosting::InactiveEmployeeNotice(long long employeeId) {
  return QStringLiteral("Employee ") + QString::number(employeeId) +
         QStringLiteral(
             " is an In-Active Employee.  Its timesheet is kept, but no check is made from it "
             "until the employee is made active in Setup Employees.");
}

long long BatchPosting::FreeCheckNumber(Database& books, Database& payroll,
                                        const QString& accountType, const QString& account,
                                        long long from) {
  const auto checks = PayFromChecks(books, payroll, accountType, account);
  return checks ? checks->freeFrom(static_cast<long>(from)) : from;
}

QString BatchPosting::CheckNumberNotice(const QString& account, long long wanted, long long given) {
  return qv::ledger::CheckNumberTakenMessage(account, QString::number(wanted),
                                             QString::number(given));
}

BatchPosting::Result BatchPosting::Post(PaycheckController& paycheck, TimeSheetBatchStore& store,
                                        const Choices& choices, const Progress& progress) {
  Result result;
  const long long firstCheck = choices.firstCheckNumber.trimmed().toLongLong();
  long long checkNumber = firstCheck;
  auto& company = qv::shell::CompanyContext::current();
  const long lastTransaction = company.LastTransactionNumber;
  const QString dateText = BatchDates::boxText(choices.date);
  try {
    // Held open for the run, from its first read: each read would open its file anew.
    const auto payroll = Database::open(paycheck.store().files().Payroll.toStdString());
    auto books = Database::open(paycheck.store().files().Books.toStdString());
    paycheck.add();
    paycheck.setAccountType(choices.accountType);
    paycheck.setPayFromGroup(choices.account);
    // Every paycheck of the run is posted and none is printed here (the batch check printing
    // prints them), whatever the newest check of the group was.
    paycheck.setPostTransaction(true);
    paycheck.setPrintCheck(false);
    // The sheets are read before the run writes: inside it the batch database is read and
    // written only through the books' connection.
    const auto batch = store.db();
    std::vector<PendingSheet> pending;
    for (BatchSheet& sheet : store.loadDate(choices.date)) {
      std::optional<BatchH2AHours> hours;
      if (paycheck.h2aMode()) hours = store.h2aHours(sheet.sequence);
      pending.push_back({std::move(sheet), hours});
    }
    const auto payrollFiles = paycheck.store().attachTo(*books);
    const auto batchFiles = store.attachTo(*books, PaycheckStore::H2AAlias);
    // One transaction for the date: a sheet is posted and gone, or kept whole, and nothing of
    // the run lands before its end (a run cut short leaves the date as it was).
    qv::db::TransactionGuard run(*books);
    HeldTransaction held(paycheck, *books);
    for (const PendingSheet& p : pending) {
      Sheet done = postOne(paycheck, store, *books, p, choices, dateText, checkNumber, progress);
      // The next paycheck follows the number this one took; a refused one took none.
      if (done.stored) checkNumber = done.checkNumber.toLongLong() + 1;
      result.sheets.push_back(done);
      // A failure the engine answered by undoing the whole transaction leaves no savepoint
      // to post the next sheets under.
      if (sqlite3_get_autocommit(books->handle()))
        throw DbError(qv::db::err::Unexpected, "The posting run's transaction was lost.");
    }
    // The sheets without pay lines go with the date; refused sheets stay.
    for (const Sheet& s : result.sheets)
      if (s.skipped) store.removeWithin(*books, PaycheckStore::H2AAlias, s.sequence);
    run.commit();
  } catch (const DbError& e) {
    // Nothing of the run was stored: every sheet is kept and no check number was used.
    for (Sheet& s : result.sheets) {
      s.stored = false;
      s.paycheck = 0;
    }
    result.failure =
        qv::shell::notSavedMessage(e, QStringLiteral("No time sheet of the date was posted."));
    checkNumber = firstCheck;
    company.LastTransactionNumber = lastTransaction;
  }
  paycheck.cancel();
  result.nextCheckNumber = QString::number(checkNumber);
  return result;
}

BatchPosting::Sheet BatchPosting::postOne(PaycheckController& paycheck,
                                          const TimeSheetBatchStore& store, Database& books,
                                          const PendingSheet& pending, const Choices& choices,
                                          const QString& dateText, long long wanted,
                                          const Progress& progress) {
  const BatchSheet& sheet = pending.sheet;
  Sheet done;
  done.sequence = sheet.sequence;
  done.employeeId = sheet.employeeId;
  if (sheet.regular.empty() && sheet.other.empty()) {
    done.skipped = true;
    return done;
  }
  if (!fits(sheet)) {
    done.message = QStringLiteral("Employee ") + QString::number(sheet.employeeId) +
                   QStringLiteral(" has more time-sheet lines than a paycheck holds.");
    return done;
  }
  if (progress)
    progress(BatchDates::listText(choices.date) + QStringLiteral(" Employee - ") +
             QString::number(sheet.employeeId));
  auto& company = qv::shell::CompanyContext::current();
  const long lastTransaction = company.LastTransactionNumber;
  try {
    // The sheet's own savepoint: its paycheck and its leaving the batch database land together.
    qv::db::TransactionGuard guard(books);
    // Taken under the run's write lock, the payroll attached: a number another check of the
    // account carries, an individual paycheck or a check in the books, is passed over.
    const long long number =
        FreeCheckNumber(books, books, choices.accountType, choices.account, wanted);
    done.checkNumber = QString::number(number);
    // An in-active employee's sheet was told of when it was entered; the run says it once, at
    // its end, rather than stopping at each such sheet.
    const auto& active = paycheck.activeEmployees();
    if (std::none_of(active.begin(), active.end(), [&](const PaycheckController::EmployeeItem& e) {
          return e.ID == sheet.employeeId;
        })) {
      done.message = InactiveEmployeeNotice(sheet.employeeId);
      done.toldAtTheEnd = true;
      return done;
    }
    if (!paycheck.chooseEmployee(static_cast<long>(sheet.employeeId))) {
      done.message = QStringLiteral("Employee ") + QString::number(sheet.employeeId) +
                     QStringLiteral(" could not be paid.");
      return done;
    }
    paycheck.setCheckDate(dateText);
    paycheck.setPeriodEndDate(BatchDates::boxText(choices.periodEnd));
    // Free, taken above under the run's lock: stored as it stands, with no question.
    paycheck.setTypedCheckNumber(done.checkNumber);
    // The employee's standing lines came with the employee; the sheet's lines replace them.
    paycheck.clearPaycheck();
    for (const BatchDeductionLine& l : sheet.deductions) {
      PutDeductionRow(paycheck.lines(PayGrid::Deductions), l.lineNum, l, asStored);
      paycheck.lines(PayGrid::Deductions).setCurrent(l.lineNum, 0);
    }
    for (const auto& [grid, lines] :
         {std::pair{PayGrid::Regular, &sheet.regular}, std::pair{PayGrid::Other, &sheet.other}})
      for (const BatchPayLine& l : *lines) {
        PutPayRow(paycheck.lines(grid), l.lineNum, l, asStored);
        paycheck.lines(grid).setCurrent(l.lineNum, 0);
      }
    // Each line is paid as the sheet holds it: the sheet's screen or the import priced it.
    if (const auto& h = pending.h2a) {
      paycheck.setHoursWorked(FormatAmount(h->hoursWorked));
      paycheck.setOverridden(h->overridden);
      if (h->overridden) paycheck.setHoursOffered(FormatAmount(h->h2Hours));
    }
    const auto update = paycheck.update();
    if (!update.Stored) {
      // The sheet stays for another run, and its check number is still free.
      done.message = update.Message;
      return done;
    }
    store.removeWithin(books, PaycheckStore::H2AAlias, sheet.sequence, update.Sequence);
    guard.commit();
    done.stored = true;
    done.paycheck = update.Sequence;
    if (number != wanted)
      done.checkNumberNotice = QStringLiteral("Employee ") + QString::number(sheet.employeeId) +
                               QStringLiteral(": ") +
                               CheckNumberNotice(choices.account, wanted, number);
  } catch (const DbError& e) {
    // Taken back with the sheet's savepoint: the sheet stays, and so does its check number.
    company.LastTransactionNumber = lastTransaction;
    done.message = qv::shell::notSavedMessage(e, QStringLiteral("The time sheet of employee ") +
                                                     QString::number(sheet.employeeId) +
                                                     QStringLiteral(" was not posted."));
  }
  return done;
}

}  // namespace qv::payroll
