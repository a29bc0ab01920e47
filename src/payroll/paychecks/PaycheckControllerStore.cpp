#include "payroll/paychecks/PaycheckController.h"

#include <algorithm>

#include "ledger/CheckNumbers.h"
#include "payroll/paychecks/PayFromAccount.h"
#include "payroll/paychecks/PaycheckControllerShared.h"
#include "payroll/paychecks/PaycheckRunReads.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "shell/CompanyContext.h"
#include "shell/RunTimeError.h"
#include "shell/TypedAmount.h"

namespace qv::payroll {

using qv::basic::Date;
using qv::basic::FourPlaces;
using qv::db::Database;
using namespace controller;

// ---- pay-from account and check number

QStringList PaycheckController::accountTypes() { return {PayFromCash, PayFromLiabilities}; }

void PaycheckController::setAccountType(const QString& type) {
  accountType_ = type.isEmpty() ? QStringLiteral(" ") : type;
  auto books = Database::open(paths_->books);
  payFromGroups_ = PayFromGroups(*books, accountType_);
  if (!payFromGroups_.contains(payFromGroup_)) payFromGroup_ = QStringLiteral(" ");
}

void PaycheckController::setPayFromGroup(const QString& group) {
  // A group the books do not hold for the account type is no choice.
  payFromGroup_ = payFromGroups_.contains(group) ? group : QStringLiteral(" ");
  if (!newCheckMode_) return;
  proposeCheckNumber();
}

void PaycheckController::proposeCheckNumber() {
  if (!newCheckMode_) return;
  if (isBlankText(payFromGroup_)) {
    checkNumber_ = QStringLiteral("1");
    lastCheckNumber_ = 0;
    proposedCheckNumber_ = 1;
    return;
  }
  auto books = Database::open(paths_->books);
  auto payroll = Database::open(paths_->payroll);
  const double next = ProposedCheckNumber(*books, *payroll, accountType_, payFromGroup_);
  lastCheckNumber_ = next - 1;
  checkNumber_ = ProposedCheckNumberText(next);
  proposedCheckNumber_ = next;
  // The options of a new check follow the newest check paid from the group; a group no check
  // was paid from yet starts with neither.
  const auto newest = store_->newestOfGroup(payFromGroup_);
  printCheck_ = newest && newest->PrintCheck;
  postTransaction_ = newest && newest->posted();
}

void PaycheckController::leaveCheckNumber(const QString& typed) {
  const QString text =
      qv::basic::IsNumeric(typed.toStdString()) ? typed : ProposedCheckNumberText(lastCheckNumber_);
  lastCheckNumber_ = std::max(0.0, qv::basic::Val(text.toStdString()) - 1);
  checkNumber_ = CleanCheckNumber(text);
}

QString PaycheckController::accountBalance() const {
  auto books = Database::open(paths_->books);
  return QString::fromStdString(
      qv::basic::Format(PayFromBalance(*books, accountType_, payFromGroup_), "#0.00"));
}

// ---- update

qv::ledger::PostingContext PaycheckController::postingContext() const {
  qv::ledger::PostingContext context;
  context.PayrollMode = true;
  context.BusinessYearBegin = businessYearBegin_;
  context.BusinessYearEnd = businessYearEnd_;
  context.LastTransactionNumber = qv::shell::CompanyContext::current().LastTransactionNumber;
  context.Prompt = prompt_;
  context.Reads = heldReads_.get();
  return context;
}

PaycheckRecord PaycheckController::recordToStore() const {
  PaycheckRecord r;
  r.Sequence = newCheckMode_ ? 0 : paycheckSequence_;
  r.Transaction = newCheckMode_ ? 0 : currentTransaction_;
  r.Reference = qv::shell::typedAmount(CleanCheckNumber(checkNumber_));
  r.Date = checkDate_;
  r.PayrollPeriodEndDate = periodEnd_;
  r.CashAccount = payFromGroup_;
  r.CashEntity = accountType_;
  // The figures of the last computation, as its captions show them.
  r.Figures = shownFigures_.Period;
  r.EmployeeID = selectedEmployeeId_;
  r.Withholding = withholding_;
  r.TheYear = payrollYear_;
  r.PrintCheck = printCheck_;
  r.RegularPay = PayRowsInUse(regular_);
  r.OtherPay = PayRowsInUse(other_);
  r.Deductions = DeductionRowsInUse(deductions_);
  if (h2aMode_)
    r.H2A = H2AHoursRow{LineFigure(hoursWorked_), LineFigure(hoursOffered_), overridden_};
  return r;
}

PaycheckController::UpdateResult PaycheckController::update() {
  UpdateResult result;
  auto refuse = [&](const QString& message, PaycheckTab tab = PaycheckTab::Check) {
    result.Message = message;
    result.Tab = tab;
    tell(message);
    return result;
  };
  if (taxTableMissing_)
    return refuse(QStringLiteral(
        "You can not Update this Paycheck until the Tax Table problem is corrected.  This can be "
        "done by adding the appropriate table, or removing the Table from the Employee Setup."));
  if (isBlankText(payFromGroup_))
    return refuse(QStringLiteral("You must choose a Cash or Liability Account before you Update"));
  if (!newCheckMode_ && storedPosition_ < 1)
    return refuse(QStringLiteral("You can not update because there is no record selected."));
  // The check number is the check's and its posting's reference: never a text read as 0.
  if (!qv::basic::IsNumeric(CleanCheckNumber(checkNumber_).toStdString()))
    return refuse(QStringLiteral("The check number must be a number."));
  if (!periodEnd_)
    return refuse(QStringLiteral(
                      "You must enter an ending date for the payroll period before you can update"),
                  PaycheckTab::Employee);
  // Nobody to pay, or no date to pay on: nothing to store.
  if (!employee_)
    return refuse(QStringLiteral("Choose the employee to pay before you Update."),
                  PaycheckTab::Employee);
  if (!checkDate_)
    return refuse(QStringLiteral("You must have a date before you can continue"),
                  PaycheckTab::Employee);
  auto outside = [&](const char* side, const qv::basic::Date& limit) {
    return ask(QStringLiteral("The Date you have entered is ") + QString::fromLatin1(side) +
                   QStringLiteral(" ") + dateText(limit) + QStringLiteral("\r") +
                   QStringLiteral("Do you want to save this transaction ?"),
               qv::forms::Buttons::YesNo, qv::forms::Icon::Critical,
               QStringLiteral("Date is outside current business year!"),
               qv::forms::DefaultButton::Second) == qv::forms::Answer::Yes;
  };
  if (businessYearBegin_ && *checkDate_ < *businessYearBegin_ &&
      !outside("before", *businessYearBegin_))
    return result;
  if (businessYearEnd_ && *checkDate_ > *businessYearEnd_ && !outside("after", *businessYearEnd_))
    return result;
  // A cell still holding a text no figure is (typed, never left) refuses the check: its line
  // is neither dropped nor stored with another figure.
  for (const auto& [grid, tab] : {std::pair{PayGrid::Regular, PaycheckTab::TimeSheet},
                                  std::pair{PayGrid::Other, PaycheckTab::OtherPay},
                                  std::pair{PayGrid::Deductions, PaycheckTab::Deductions}})
    if (const QString why = GridRefusal(lines(grid), withholding_); !why.isEmpty())
      return refuse(why, tab);
  // The figures stored are this computation's; a refused one stores nothing.
  const ComputeResult computed = compute();
  if (!computed.Done) {
    result.Message = computed.Message;
    result.Tab = computed.Tab;
    return result;
  }
  if (taxTableMissing_)
    return refuse(QStringLiteral(
        "You can not Update this Paycheck until the Tax Table problem is corrected.  This can be "
        "done by adding the appropriate table, or removing the Table from the Employee Setup."));
  // A stored check changed: the year's paychecks worked with it (or dated after its new date)
  // keep the social security and Medicare they were figured with, as after a delete. Told
  // before it is stored.
  if (!newCheckMode_ && changedSinceOpened()) {
    std::optional<long> keptYear;
    try {
      keptYear = store_->yearWorkedLaterWith(paycheckSequence_, checkDate_->dateOnly());
    } catch (const qv::db::DbError& e) {
      return refuse(qv::shell::notSavedMessage(e, QStringLiteral("The paycheck was not stored.")));
    }
    if (keptYear) tell(LaterChecksWorkedWithMessage(*keptYear));
  }
  const std::shared_ptr<void> wait = showWait(QStringLiteral("Updating.  Please Wait"));
  // The hours worked are the check's own, also when the check tab was never shown (the batch
  // posting drives the paycheck unseen).
  sumRegularHours();
  PaycheckSave save;
  save.Record = recordToStore();
  save.NewCheck = newCheckMode_;
  // A stored check that was never posted is posted when the box is ticked.
  save.Post = postTransaction_ || (!newCheckMode_ && currentTransaction_ > 0);
  save.Payee = {employee_->FirstLast, employee_->Boxes[2], employee_->Boxes[3],
                employee_->Boxes[4]};
  save.StateTaxGroup = stateTaxGroup_;
  if (newCheckMode_) {
    save.ProposedCheckNumber = proposedCheckNumber_;
    // A number the screen proposed and the user typed over; the batch's numbers have none.
    save.AskOfTakenCheckNumber = proposedCheckNumber_.has_value();
  }
  if (runReads_) runReads_->storing(selectedEmployeeId_);
  const PaycheckSaveResult saved = held_ ? store_->saveWithin(*held_, save, postingContext())
                                         : store_->save(save, postingContext());
  auto& context = qv::shell::CompanyContext::current();
  context.LastTransactionNumber =
      std::max<long>(context.LastTransactionNumber, saved.LastTransactionNumber);
  if (!saved.Done) {
    if (saved.NextCheckNumber && newCheckMode_) {
      // The typed number is another check's: the entry comes back with the next free one.
      lastCheckNumber_ = *saved.NextCheckNumber - 1;
      checkNumber_ = ProposedCheckNumberText(*saved.NextCheckNumber);
      proposedCheckNumber_ = *saved.NextCheckNumber;
      result.Tab = PaycheckTab::Check;
    }
    result.Message = saved.Message;
    return result;
  }
  result.Stored = true;
  result.Sequence = saved.Sequence;
  result.Transaction = saved.Transaction;
  // Told before the check is printed: it carries the number stored, not the one proposed.
  if (!saved.CheckNumberNotice.isEmpty()) tell(saved.CheckNumberNotice);
  if (newCheckMode_) {
    lastPaySequence_ = std::max(lastPaySequence_, saved.Sequence);
    // The next check is offered the next free number (a number typed and given again by the
    // user leaves the run where it was); a run of the caller's one transaction goes on by one.
    lastCheckNumber_ = saved.NextCheckNumber ? *saved.NextCheckNumber - 1 : saved.Reference;
    lastCashAccount_ = payFromGroup_;
    lastCashEntity_ = accountType_;
  }
  if (printCheck_ && checkPrinter_)
    if (const auto stored = store_->load(saved.Sequence)) checkPrinter_(*stored, saved);
  backToEntry();
  return result;
}

void PaycheckController::holdTransaction(Database* books) {
  held_ = books;
  heldTaxTables_ = books ? TaxTablesOf(Database::open(paths_->tax)) : TaxTableLookup();
  heldReads_ = books ? std::make_unique<qv::ledger::PostingReads>() : nullptr;
  runReads_ =
      books ? std::make_unique<PaycheckRunReads>(*books, Database::open(paths_->payroll)) : nullptr;
}

void PaycheckController::backToEntry() {
  clearToNewRecord();
  if (newCheckMode_) {
    setCheckDate(dateText(defaultCheckDate_));
    checkNumber_ = ProposedCheckNumberText(lastCheckNumber_ + 1);
    proposedCheckNumber_ = lastCheckNumber_ + 1;
  }
}

// ---- stored paychecks

void PaycheckController::listStoredChecks() {
  storedChecks_.clear();
  storedPosition_ = 0;
  if (!employee_) return;
  storedChecks_ = store_->storedChecks(selectedEmployeeId_);
}

bool PaycheckController::loadStoredCheck(int position) {
  if (position < 1 || position > static_cast<int>(storedChecks_.size())) return false;
  const auto stored = store_->load(storedChecks_[static_cast<size_t>(position - 1)].Sequence);
  if (!stored) return false;
  taxTableMissing_ = false;
  clearLines();
  storedPosition_ = position;
  paycheckSequence_ = stored->Sequence;
  currentTransaction_ = stored->Transaction;
  checkNumber_ = CheckNumberText(stored->Reference);
  checkDate_ = stored->Date;
  payrollYear_ = static_cast<int>(stored->TheYear);
  periodEnd_ = stored->PayrollPeriodEndDate;
  accountType_ = stored->CashEntity.isEmpty() ? PayFromCash : stored->CashEntity;
  {
    auto books = Database::open(paths_->books);
    payFromGroups_ = PayFromGroups(*books, accountType_);
  }
  payFromGroup_ = stored->CashAccount;
  putManualTax(ManualTax::Eic, stored->Figures.EICTotal);
  putManualTax(ManualTax::Federal, stored->Figures.FedTax);
  putManualTax(ManualTax::State, stored->Figures.StateTax);
  putManualTax(ManualTax::Fica, stored->Figures.FICA);
  putManualTax(ManualTax::Medicare, stored->Figures.Medicare);
  putManualTax(ManualTax::Local1, stored->Figures.Local1);
  putManualTax(ManualTax::Local2, stored->Figures.Local2);
  withholding_ = stored->Withholding;
  printCheck_ = stored->PrintCheck;
  postTransaction_ = stored->posted();
  // Shown as the boxes show them: the rate to four places, the rest to cents.
  const CellNumber payShown = [](int column, FourPlaces v) {
    return column == PayRate ? FormatRate(v) : FormatAmount(v.to<2>());
  };
  const CellNumber deductionShown = [](int, FourPlaces v) { return FormatAmount(v.to<2>()); };
  auto payLines = [&](PayLineTable& t, const std::vector<PayLine>& lines) {
    int row = 0;
    for (const PayLine& line : lines) {
      if (++row >= t.rows()) break;
      PutPayRow(t, row, line, payShown);
      t.setCurrent(row, 0);
    }
  };
  payLines(regular_, stored->RegularPay);
  recomputeRegularRow(regular_.currentRow());
  payLines(other_, stored->OtherPay);
  int row = 0;
  for (const DeductionLine& line : stored->Deductions) {
    if (++row >= deductions_.rows()) break;
    PutDeductionRow(deductions_, row, line, deductionShown);
  }
  // The check as opened: its taxes are worked again once it differs from it.
  opened_ = std::make_unique<Opened>(openedNow());
  opened_->Taxes = {stored->Figures.FedTax,   stored->Figures.StateTax, stored->Figures.FICA,
                    stored->Figures.Medicare, stored->Figures.Local1,   stored->Figures.Local2,
                    stored->Figures.EICTotal};
  opened_->SocialSecurityWages = stored->Figures.FICATaxable;
  fromStored_.fill(true);
  overridden_ = false;
  hoursWorked_ = hoursOffered_ = QStringLiteral("0.00");
  if (stored->H2A) {
    overridden_ = stored->H2A->Overridden;
    hoursOffered_ = FormatAmount(stored->H2A->HoursOffered);
    hoursWorked_ = FormatAmount(stored->H2A->HoursWorked);
  }
  compute();
  return true;
}

QString PaycheckController::LaterChecksWorkedWithMessage(long year) {
  return QStringLiteral(
             "Later paychecks of this employee in %1 were worked with this one: their social "
             "security and Medicare stay as they were figured.")
      .arg(year);
}

bool PaycheckController::deleteStoredCheck() {
  if (newCheckMode_ || storedPosition_ < 1) {
    tell(QStringLiteral("You can not delete because there is no record selected."));
    return false;
  }
  // Told before the question: the later checks keep what they withheld.
  std::optional<long> workedLaterWith;
  try {
    workedLaterWith = store_->yearWorkedLaterWith(paycheckSequence_);
  } catch (const qv::db::DbError& e) {
    tell(qv::shell::notSavedMessage(e, QStringLiteral("The paycheck was not deleted.")));
    return false;
  }
  if (workedLaterWith)
    ask(LaterChecksWorkedWithMessage(*workedLaterWith), qv::forms::Buttons::Ok,
        qv::forms::Icon::Exclamation, QStringLiteral("Deleting is PERMANENT!"),
        qv::forms::DefaultButton::First);
  if (ask(QStringLiteral("Do you want to delete this transaction ?"), qv::forms::Buttons::YesNo,
          qv::forms::Icon::Critical, QStringLiteral("Deleting is PERMANENT!"),
          qv::forms::DefaultButton::Second) != qv::forms::Answer::Yes)
    return false;
  std::shared_ptr<void> wait = showWait(QStringLiteral("Deleting.  Please Wait."));
  // A refusal is told with the wait window closed.
  qv::ledger::PostingContext context = postingContext();
  context.Prompt = [&wait, this](const QString& text, qv::forms::Buttons buttons,
                                 qv::forms::Icon icon, const QString& title,
                                 qv::forms::DefaultButton defaultButton) {
    wait.reset();
    return ask(text, buttons, icon, title, defaultButton);
  };
  if (runReads_) runReads_->storing(selectedEmployeeId_);
  const PaycheckDeleteResult removed = store_->remove(paycheckSequence_, context);
  qv::shell::CompanyContext::current().LastTransactionNumber =
      removed.Done ? static_cast<int>(removed.LastTransactionNumber)
                   : qv::shell::CompanyContext::current().LastTransactionNumber;
  storedPosition_ = 0;
  overridden_ = false;
  taxTableMissing_ = false;
  return removed.Done;
}

}  // namespace qv::payroll
