#include "platform/print/ReportPreviewSink.h"

#include "platform/print/Printers.h"
#include "platform/print/ReportPainter.h"
#include "platform/print/ReportPreview.h"
#include "platform/report/ReportModel.h"

namespace qv::print {

void ReportPreviewSink::deliver(const report::ReportRequest& request,
                                std::shared_ptr<const report::ReportModel> report) {
  using report::Destination;
  QString error;
  switch (request.destination) {
    case Destination::Window: {
      auto* preview = new ReportPreview(std::move(report));
      preview->setAttribute(Qt::WA_DeleteOnClose);
      if (request.windowWidth > 0 && request.windowHeight > 0)
        preview->setGeometry(request.windowLeft, request.windowTop, request.windowWidth,
                             request.windowHeight);
      else
        preview->resize(900, 700);
      preview->show();
      return;
    }
    case Destination::Printer:
      if (printReport(*report, Printers::currentName(), &error)) return;
      break;
    case Destination::File:
      if (renderPdf(*report, request.printFileName, &error)) return;
      break;
  }
  throw report::ReportError(report::err::DataError, error.toStdString());
}

}  // namespace qv::print
