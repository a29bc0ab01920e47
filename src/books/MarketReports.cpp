/*
 * Prints one of three market net worth reports through a ReportControl that the caller owns: the
 * kind picks the template, the query and the title. The control keeps its formulas by slot number,
 * so each print sets slots 0 to 2 anew. The face sheet also fills later slots with figures and
 * empties them when done.
 */
#include "books/MarketReports.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/report/ReportControl.h"
#include "reports/FaceSheet.h"
#include "reports/ReportHeadingFormulas.h"

namespace qv::books {

const char* MarketReportTemplate(MarketReport report) {
  switch (report) {
    case MarketReport::Face:
      return "FaceSheet.rpt";
    case MarketReport::General:
      return "MarketGeneral.rpt";
    case MarketReport::Detailed:
      return "MarketDetailed.rpt";
  }
  return "";
}

// Names the query that feeds the template of the same kind; the two switches must be kept in step.
// A value outside the enum gives an empty text.
const char* MarketReportSource(MarketReport report) {
  switch (report) {
    case MarketReport::Face:
      return "FaceMarketNW";
    case MarketReport::General:
      return "GeneralMarketNW";
    case MarketReport::Detailed:
      return "DetailedMarketNW";
  }
  return "";
}

namespace {

QString titleCaption(MarketReport report) {
  switch (report) {
    case MarketReport::Face:
      return QStringLiteral("Market Value NetWorth Statement for ");
    case MarketReport::General:
      return QStringLiteral("General Market Value NetWorth Statement for ");
    case MarketReport::Detailed:
      return QStringLiteral("Detailed Market Value NetWorth Statement for ");
  }
  return {};
}

// Slots 0 to 2 hold title, date range and time stamp, so the figures start at 3. A face sheet
// figure placed beyond 67 would not be emptied after printing.
constexpr int kFirstFaceSlot = 3;
constexpr int kLastFaceSlot = 67;

}  // namespace

void PrintMarketReport(qv::report::ReportControl& control, qv::db::Database& books,
                       MarketReport report, const QString& programFolder, const QString& company,
                       const MarketHeadings& headings) {
  const QString source = QString::fromLatin1(MarketReportSource(report));
  control.setReportFileName(programFolder + QLatin1Char('/') +
                            QString::fromLatin1(MarketReportTemplate(report)));
  control.setRecordSource(source);
  control.setDataFiles(0, QString::fromStdString(books.path()));
  // Emptied so that no selection set earlier on this control narrows the report.
  control.setSelectionFormula(QString());
  control.setFormulas(0, qv::reports::TitleFormula(titleCaption(report), company));
  control.setFormulas(1, headings.dateRange);
  control.setFormulas(2, headings.timeStamp);
  if (report != MarketReport::Face) {
    // The query opens before the template runs: a missing one stops the report.
    books.openRecordset(source.toStdString());
    control.PrintReport();
    return;
  }
  // Set up before the figures are read, so its destructor empties the slots on leaving even when
  // reading or printing throws. Otherwise the next report on this control would find the old
  // figures.
  struct EmptyFigures {
    qv::report::ReportControl& control;
    ~EmptyFigures() {
      for (int slot = kFirstFaceSlot; slot <= kLastFaceSlot; ++slot)
        control.setFormulas(slot, QString());
    }
  } emptied{control};
  for (const auto& [slot, text] :
       qv::reports::MarketFaceSheetFormulas(qv::reports::ReadFaceMarketNW(books)))
    control.setFormulas(slot, text);
  control.PrintReport();
}

}  // namespace qv::books
