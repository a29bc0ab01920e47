/*
 * Gathers the settings of a report and, on PrintReport, turns them into a finished model for the
 * current sink. The setters only store, so a missing template or a data file that cannot be opened
 * shows up when printing. PrintReport works in a fixed order: copy the settings, find and load the
 * template, open the data, build, deliver, remember. The sink is one pointer shared by all
 * controls, with a fallback that keeps the last report.
 */
#include "platform/report/ReportControl.h"

#include <QFileInfo>
#include <cmath>

#include "platform/db/Database.h"
#include "platform/files/FileOps.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportTemplate.h"

namespace qv::report {

namespace {

// Without a screen the report is only kept (see ReportControl::lastReport()).
class KeepingSink : public ReportSink {
 public:
  void deliver(const ReportRequest&, std::shared_ptr<const ReportModel> report) override {
    last = std::move(report);
  }
  std::shared_ptr<const ReportModel> last;
};

KeepingSink& keepingSink() {
  static KeepingSink sink;
  return sink;
}

ReportSink* installedSink = nullptr;

}  // namespace

// Falls back to the keeping sink when none is installed, so callers need no null check.
ReportSink& ReportSink::current() { return installedSink ? *installedSink : keepingSink(); }

// The pointer is not owned: a sink must be replaced here before it is destroyed. Null brings the
// fallback back.
void ReportSink::install(ReportSink* sink) { installedSink = sink; }

// Unlike current(), this may be null, so a caller can save the state and restore it exactly.
ReportSink* ReportSink::installed() { return installedSink; }

struct ReportControl::State {
  ReportRequest settings;
  std::map<int, QString> dataFiles;
  std::unique_ptr<ReportRequest> last;
  std::shared_ptr<const ReportModel> lastReport;
};

ReportControl::ReportControl() : state_(std::make_unique<State>()) {}
ReportControl::~ReportControl() = default;

void ReportControl::setReportFileName(const QString& path) {
  state_->settings.reportFileName = path;
}
QString ReportControl::ReportFileName() const { return state_->settings.reportFileName; }

void ReportControl::setDataFiles(int slot, const QString& path) { state_->dataFiles[slot] = path; }
QString ReportControl::DataFiles(int slot) const {
  auto it = state_->dataFiles.find(slot);
  return it == state_->dataFiles.end() ? QString() : it->second;
}

void ReportControl::setFormulas(int slot, const QString& text) {
  // An empty text removes the slot, so the request carries only formulas that were really set.
  if (text.isEmpty())
    state_->settings.formulas.erase(slot);
  else
    state_->settings.formulas[slot] = text;
}
QString ReportControl::Formulas(int slot) const {
  auto it = state_->settings.formulas.find(slot);
  return it == state_->settings.formulas.end() ? QString() : it->second;
}

void ReportControl::setSelectionFormula(const QString& text) {
  state_->settings.selectionFormula = text;
}
QString ReportControl::SelectionFormula() const { return state_->settings.selectionFormula; }

void ReportControl::setRecordSource(const QString& source, const std::vector<db::Value>& params) {
  state_->settings.recordSource = source;
  state_->settings.recordSourceParams = params;
}
QString ReportControl::RecordSource() const { return state_->settings.recordSource; }

void ReportControl::setDestination(Destination destination) {
  state_->settings.destination = destination;
}
Destination ReportControl::destination() const { return state_->settings.destination; }
void ReportControl::setPrintFileName(const QString& path) { state_->settings.printFileName = path; }

void ReportControl::setWindow(int left, int top, int width, int height) {
  auto& s = state_->settings;
  s.windowLeft = left;
  s.windowTop = top;
  s.windowWidth = width;
  s.windowHeight = height;
}

namespace {

// The template file as the screens name it: "\\" or "/" between folders, letter case ignored.
QString templateFile(const QString& name) {
  QString path = name;
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Repeated because one pass may leave pairs: four slashes become two, then one.
  while (path.contains(QStringLiteral("//")))
    path.replace(QStringLiteral("//"), QStringLiteral("/"));
  return files::FileOps::resolvePath(path);
}

}  // namespace

void ReportControl::PrintReport() {
  // A copy is completed, so the resolved template path and the data file do not leak into the
  // control's settings.
  ReportRequest request = state_->settings;
  // Slot 0 alone supplies the data file; an unset slot reads as empty.
  request.dataFile = DataFiles(0);
  request.templatePath = templateFile(request.reportFileName);
  // The name itself is tested too, as a blank one names no template whatever path it resolves to.
  if (request.reportFileName.trimmed().isEmpty() || !QFileInfo(request.templatePath).isFile())
    throw ReportError(err::TemplateNotFound, "Report template not found: \"" +
                                                 request.reportFileName.toStdString() + "\"");
  ReportTemplate tpl = loadTemplate(request.templatePath);
  // Stays null when no data file is set, and the report is then built without a database.
  std::shared_ptr<db::Database> database;
  if (!request.dataFile.isEmpty()) {
    try {
      database = db::Database::open(files::FileOps::resolvePath(request.dataFile).toStdString());
    } catch (const db::DbError& e) {
      // A file's condition is told in the layer's words, as every screen tells it.
      if (db::err::isFileCondition(e.number())) throw;
      throw ReportError(err::DataError,
                        "Report template \"" + tpl.fileName.toStdString() + "\": the data file \"" +
                            request.dataFile.toStdString() + "\" cannot be opened: " + e.what());
    }
  }
  ReportInput input;
  input.recordSource = request.recordSource;
  input.recordSourceParams = request.recordSourceParams;
  input.formulas = request.formulas;
  input.selectionFormula = request.selectionFormula;
  std::shared_ptr<const ReportModel> report = buildReport(tpl, database.get(), input);
  // Delivery comes before the two assignments, so if anything up to here throws, lastRequest() and
  // lastReport() still describe the previous report.
  ReportSink::current().deliver(request, report);
  state_->last = std::make_unique<ReportRequest>(request);
  state_->lastReport = report;
}

// Null before the first successful print. The pointer is valid only until the next one or the end
// of the control.
const ReportRequest* ReportControl::lastRequest() const { return state_->last.get(); }
std::shared_ptr<const ReportModel> ReportControl::lastReport() const { return state_->lastReport; }

WindowPlace windowPlacementFor(long long screenWidth, long long screenHeight) {
  WindowPlace place;
  place.width = static_cast<int>(screenWidth);
  // The height is 95 percent of the screen's, rounded: 768 gives 729.6 and so 730.
  place.height = static_cast<int>(std::llround(static_cast<double>(screenHeight) * 0.95));
  return place;
}

QString quotedFormulaText(const QString& value) {
  QString doubled = value;
  // Doubling matches how the formula lexer reads quotes: O'Brien becomes 'O''Brien' and is read
  // back as O'Brien. Undoubled, the text would end after the O.
  doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

}  // namespace qv::report
