#pragma once

#include "platform/report/ReportControl.h"

namespace qv::print {

// The program's report sink: a report for the window opens in a new preview window, placed
// where the control says; a Printer destination prints on the current printer, a File
// destination writes the PDF file. A failure to print is a ReportError 20599.
class ReportPreviewSink : public report::ReportSink {
 public:
  void deliver(const report::ReportRequest& request,
               std::shared_ptr<const report::ReportModel> report) override;
};

}  // namespace qv::print
