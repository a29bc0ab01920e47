#pragma once

#include <memory>
#include <vector>

#include "platform/report/ReportControl.h"
#include "platform/report/ReportModel.h"

namespace qv::report {

// A sink that keeps every report it is given, in order (tests and runs without a screen).
// Installs itself for its lifetime and puts back the sink that was current.
class KeepingReportSink : public ReportSink {
 public:
  KeepingReportSink();
  ~KeepingReportSink() override;
  KeepingReportSink(const KeepingReportSink&) = delete;
  KeepingReportSink& operator=(const KeepingReportSink&) = delete;

  void deliver(const ReportRequest& request, std::shared_ptr<const ReportModel> report) override;

  std::vector<ReportRequest> requests;
  std::vector<std::shared_ptr<const ReportModel>> reports;

  const ReportRequest& lastRequest() const { return requests.back(); }
  const ReportModel& lastReport() const { return *reports.back(); }

 private:
  ReportSink* previous_;
};

}  // namespace qv::report
