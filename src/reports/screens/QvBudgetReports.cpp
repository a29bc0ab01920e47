/*
 * Runs the report side of the budget screen: it prepares data for a chosen period, settles
 * starting cash, prints a picked report and sets the budget to actual up to a cut-off.
 * cReports_Click leaves its results in Period, ReportStampFormula and StartingCash.
 * PrintBudgetReport later passes the last two to the report as formulas, so preparation has to
 * come before printing.
 */
#include <QGroupBox>
#include <QRadioButton>

#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/files/ProgramFolder.h"
#include "platform/forms/ComboBox.h"
#include "platform/forms/Controls.h"
#include "platform/forms/MousePointer.h"
#include "platform/forms/MsgForm.h"
#include "platform/forms/Prompter.h"
#include "platform/forms/TextBox.h"
#include "platform/report/ReportControl.h"
#include "reports/BudgetReportData.h"
#include "reports/BudgetToActual.h"
#include "reports/screens/QvBudget.h"

namespace qv::reports {

void QvBudget::cReports_Click() {
  runGuarded([this] {
    if (!HasBudget(*budget_)) {
      qv::forms::msgBox(NoBudgetMessage());
      return;
    }
    // A false return ends the click before the pointer, the stamp or the options have changed.
    if (!takePeriod()) return;
    qv::forms::setMousePointer(qv::forms::MousePointer::Hourglass);
    {
      // The inner block closes the wait window before ComputeStartingCash opens its input box.
      qv::forms::WaitWindow wait(QStringLiteral("Getting Your Budget"));
      // Stamped once per preparation rather than per print, so reports printed from the same data
      // share one stamp.
      ReportStampFormula = BudgetReportStamp(qv::basic::Now());
      for (auto* o : reportOptions) o->setChecked(false);
      startingCashOption->setChecked(false);
      showWorking(reportsFrame);
      qv::forms::setCaption(reportsFrame, BudgetReportsCaption(Period));
      PrepareBudgetReportData(*budget_, Period);
    }
    qv::forms::setMousePointer(qv::forms::MousePointer::Default);
    ComputeStartingCash();
  });
}

void QvBudget::ComputeStartingCash() {
  // The proposal is dated the first day of the period: start year 2024 and start month 4 give 1
  // April 2024.
  const qv::basic::Money proposal = StartingCashProposal(
      *books_, *budget_, qv::basic::DateSerial(Period.startYear, Period.startMonth, 1));
  const QString answer =
      qv::forms::inputBox(StartingCashPrompt(), StartingCashTitle(),
                          QString::fromStdString(qv::basic::CStr(proposal.toDouble())));
  const StartingCashAnswer accepted = AcceptedStartingCash(answer, StartingCash);
  // A refusal does not end the method; accepted.cash is stored and shown either way.
  if (!accepted.refusal.isEmpty()) qv::forms::msgBox(accepted.refusal);
  StartingCash = accepted.cash;
  startingCashBox->setText(AmountCell(StartingCash));
}

void QvBudget::Option13_Click() {
  if (!startingCashOption->isChecked()) return;
  runGuarded([this] { ComputeStartingCash(); });
  startingCashOption->setChecked(false);
}

void QvBudget::PrintBudgetReport(int member) {
  // The same index picks the option and the entry in BudgetReports(), so both must keep one order
  // and member must be valid in each.
  QRadioButton* option = reportOptions[member];
  if (!option->isChecked()) return;
  qv::forms::repaintNow(this);
  runGuarded([&] {
    const BudgetReport& report = BudgetReports()[member];
    reportControl->setReportFileName(
        qv::files::ProgramFolder::filePath(QString::fromLatin1(report.fileName)));
    const auto formulas = BudgetReportFormulas(report, CompanyName, ReportStampFormula,
                                               ReportHeaders(*budget_), StartingCash);
    for (const auto& [entry, formula] : formulas) reportControl->setFormulas(entry, formula);
    reportControl->setDataFiles(0, BudgetDatabasePath);
    reportControl->PrintReport();
  });
  option->setChecked(false);
}

void QvBudget::cUpdateActual_Click() {
  // ListIndex counts from zero, so the first entry, 0, becomes month 1 and the twelfth, 11,
  // becomes month 12.
  const auto cutOff =
      SetToActualCutOff(toActualMonthCombo->ListIndex() + 1, toActualYearBox->text());
  if (!cutOff) {
    qv::forms::msgBox(InvalidSetToActualYearMessage());
    toActualYearBox->setFocus();
    return;
  }
  // The second button is the default, so a stray Enter does not start the update; an answer other
  // than Yes leaves the budget as it is.
  if (qv::forms::msgBox(SetToActualQuestion(*cutOff), qv::forms::Buttons::YesNo,
                        qv::forms::Icon::Critical, SetToActualTitle(),
                        qv::forms::DefaultButton::Second) != qv::forms::Answer::Yes)
    return;
  runGuarded([&] {
    qv::forms::WaitWindow wait(QStringLiteral("Updating Budget"));
    SetBudgetToActual(*budget_, *cutOff);
  });
}

}  // namespace qv::reports
