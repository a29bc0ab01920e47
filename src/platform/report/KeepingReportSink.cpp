/*
 * Swaps itself in as the installed sink until it is destroyed, keeping each request and its report
 * at the same index of two lists.
 */
#include "platform/report/KeepingReportSink.h"

namespace qv::report {

KeepingReportSink::KeepingReportSink() : previous_(ReportSink::installed()) {
  ReportSink::install(this);
}

KeepingReportSink::~KeepingReportSink() { ReportSink::install(previous_); }

void KeepingReportSink::deliver(const ReportRequest& request,
                                std::shared_ptr<const ReportModel> report) {
  requests.push_back(request);
  reports.push_back(std::move(report));
}

}  // namespace qv::report
