#pragma once

#include <QString>

class QPainter;

namespace qv::report {
class ReportModel;
}

namespace qv::print {

// Draws one page of a report (from 0) with the painter's coordinates in twips from the paper's
// top left corner; the caller sets the scale of its device.
void paintReportPage(QPainter& painter, const report::ReportModel& model, int page);

// Writes the report as a PDF file, page size and orientation as the template gives them. The
// file is written under a temporary name and takes its name only when complete. False (and
// the reason in error) when it cannot be written.
bool renderPdf(const report::ReportModel& model, const QString& path, QString* error = nullptr);

// Prints the report on a printer by its device name. On "PDF file" the file's name is asked
// through the printer dialog's PDF question (a cancelled question prints nothing and returns
// true with cancelled set). False (and the reason) when the printer cannot be used.
// The PDF file name proposed for a report, on the preview's Save as PDF and on the "PDF file"
// printer alike: its printed title (else its template's name).
QString reportPdfName(const report::ReportModel& model);
bool printReport(const report::ReportModel& model, const QString& deviceName,
                 QString* error = nullptr, bool* cancelled = nullptr);

}  // namespace qv::print
