#include "payroll/BatchPosting.h"

#include "payroll/PaycheckController.h"
#include "payroll/TimeSheetBatchDates.h"
#include "payroll/TimeSheetBatchStore.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"

namespace qv::payroll {

using qv::basic::Date;

namespace {

QString plain(double v) { return QString::fromStdString(qv::basic::CStr(v)); }
QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

QStringList payCells(const BatchPayLine& l) {
  return {l.reference,         l.typeofpay,       l.laborCode,     plain(l.rate),
          plain(l.hours),      plain(l.units),    plain(l.amount), l.entity,
          l.account,           l.enterprise,      l.group,         flag(l.countsFederal),
          flag(l.countsState), flag(l.countsFica)};
}

QStringList deductionCells(const BatchDeductionLine& l) {
  return {l.deduction,         plain(l.units),    plain(l.weight),
          plain(l.amount),     l.entity,          l.account,
          l.enterprise,        l.group,           flag(l.exemptFederal),
          flag(l.exemptState), flag(l.exemptFica)};
}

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

BatchPosting::Result BatchPosting::Post(PaycheckController& paycheck, TimeSheetBatchStore& store,
                                        const Choices& choices, const Progress& progress) {
  Result result;
  long long checkNumber = choices.firstCheckNumber.trimmed().toLongLong();
  paycheck.add();
  paycheck.setPostTransaction(true);
  paycheck.setPrintCheck(false);
  paycheck.setAccountType(choices.accountType);
  paycheck.setPayFromGroup(choices.account);
  const QString dateText = BatchDates::boxText(choices.date);
  for (const long long sequence : store.sheetsOf(choices.date)) {
    const auto sheet = store.load(sequence);
    if (!sheet) continue;
    Sheet done;
    done.sequence = sequence;
    done.employeeId = sheet->employeeId;
    if (sheet->regular.empty() && sheet->other.empty()) {
      done.skipped = true;
      result.sheets.push_back(done);
      continue;
    }
    if (!fits(*sheet)) {
      done.message = QStringLiteral("Employee ") + QString::number(sheet->employeeId) +
                     QStringLiteral(" has more time-sheet lines than a paycheck holds.");
      result.sheets.push_back(done);
      continue;
    }
    if (progress)
      progress(BatchDates::listText(choices.date) + QStringLiteral(" Employee - ") +
               QString::number(sheet->employeeId));
    done.checkNumber = QString::number(checkNumber);
    if (!paycheck.chooseEmployee(static_cast<long>(sheet->employeeId))) {
      done.message = QStringLiteral("Employee ") + QString::number(sheet->employeeId) +
                     QStringLiteral(" could not be paid.");
      result.sheets.push_back(done);
      continue;
    }
    paycheck.setCheckDate(dateText);
    paycheck.setPeriodEndDate(BatchDates::boxText(choices.periodEnd));
    paycheck.setCheckNumber(done.checkNumber);
    // The employee's standing lines came with the employee; the sheet's lines replace them.
    paycheck.clearPaycheck();
    for (const BatchDeductionLine& l : sheet->deductions)
      paycheck.putLine(PayGrid::Deductions, l.lineNum, deductionCells(l));
    for (const BatchPayLine& l : sheet->regular)
      paycheck.putLine(PayGrid::Regular, l.lineNum, payCells(l));
    for (const BatchPayLine& l : sheet->other)
      paycheck.putLine(PayGrid::Other, l.lineNum, payCells(l));
    for (const BatchPayLine& l : sheet->other) paycheck.recomputeOtherRow(l.lineNum);
    for (const BatchPayLine& l : sheet->regular) paycheck.recomputeRegularRow(l.lineNum);
    if (paycheck.h2aMode()) {
      if (const auto h = store.h2aHours(sequence)) {
        paycheck.setHoursWorked(FormatAmount(h->hoursWorked));
        paycheck.setOverridden(h->overridden);
        if (h->overridden) paycheck.setHoursOffered(FormatAmount(h->h2Hours));
      }
    }
    const auto update = paycheck.update();
    if (!update.Stored) {
      // The sheet stays for another run, and its check number is still free.
      done.message = update.Message;
      result.sheets.push_back(done);
      continue;
    }
    done.stored = true;
    done.paycheck = update.Sequence;
    ++checkNumber;
    store.remove(sequence);
    store.moveWorksheetRows(sequence, update.Sequence);
    result.sheets.push_back(done);
  }
  // The sheets without pay lines go with the date; refused sheets stay.
  for (const Sheet& s : result.sheets)
    if (s.skipped) store.remove(s.sequence);
  paycheck.cancel();
  result.nextCheckNumber = QString::number(checkNumber);
  return result;
}

}  // namespace qv::payroll
