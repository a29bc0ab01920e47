/*
 * Passes one report's template, formulas, data file and selection to the report control and prints
 * it, and builds the text formulas that the reports put in the slots.
 */
#include "payroll/reports/DetailReportContext.h"

#include "platform/report/ReportControl.h"

namespace qv::payroll {

QString textFormula(const QString& name, const QString& value) {
  return name + QStringLiteral("= ") + qv::report::quotedFormulaText(value);
}

void printDetailReport(qv::report::ReportControl& control, const QString& templatePath,
                       const QString (&formulas)[5], const QString& dataFile,
                       const QString& selection) {
  control.setReportFileName(templatePath);
  for (int i = 0; i < 5; ++i) control.setFormulas(i, formulas[i]);
  control.setDataFiles(0, dataFile);
  control.setSelectionFormula(selection);
  // The destructor does the emptying, so it also happens when PrintReport leaves by an exception.
  struct ClearSelection {
    qv::report::ReportControl& control;
    ~ClearSelection() { control.setSelectionFormula(QString()); }
  } clear{control};
  control.PrintReport();
}

}  // namespace qv::payroll
