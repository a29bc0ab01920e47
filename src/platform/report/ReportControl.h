#pragma once

#include <QString>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/Value.h"
#include "platform/report/ReportError.h"

namespace qv::report {

class ReportModel;

enum class Destination { Window, Printer, File };

// Everything one print action was given, as the control held it at that moment.
struct ReportRequest {
  QString reportFileName;           // as set by the caller
  QString templatePath;             // the template file found (letter case ignored)
  QString dataFile;                 // DataFiles(0)
  std::map<int, QString> formulas;  // the non-empty formula entries by slot, as passed
  QString selectionFormula;         // as passed; empty: no selection
  QString recordSource;             // table, saved query or SELECT text; empty: template's
  std::vector<db::Value> recordSourceParams;
  Destination destination = Destination::Window;
  QString printFileName;  // the PDF file of Destination::File
  int windowLeft = 0, windowTop = 0, windowWidth = 0, windowHeight = 0;  // in pixels; 0: default
};

// Where finished reports go. The program's screens install the preview window (it shows the
// report and offers printing and saving as PDF; a Printer destination prints on the current
// printer, a File destination writes the PDF); tests install one that keeps what it is given.
class ReportSink {
 public:
  virtual ~ReportSink() = default;
  virtual void deliver(const ReportRequest& request, std::shared_ptr<const ReportModel> report) = 0;

  static ReportSink& current();
  // Installs a sink (not owned); nullptr restores the default one, which only keeps the last
  // report (see lastRequest()).
  static void install(ReportSink* sink);
  // The sink installed, nullptr when the default one is current.
  static ReportSink* installed();
};

// The report control of a report screen: a template, the data file its tables are read from,
// numbered formula entries, a selection formula and an optional record source (the rows of
// the screen's bound data control). Everything set stays from one print action to the next,
// as long as the control lives; callers empty what the next template must not get.
class ReportControl {
 public:
  ReportControl();
  ~ReportControl();
  ReportControl(const ReportControl&) = delete;
  ReportControl& operator=(const ReportControl&) = delete;

  // The template, "<program folder>/Deposits.rpt"; found at the print action with its letter
  // case ignored.
  void setReportFileName(const QString& path);
  QString ReportFileName() const;

  // Slot 0 is the database file the template's tables and saved queries are read from.
  void setDataFiles(int slot, const QString& path);
  QString DataFiles(int slot) const;

  // A formula entry in the form the screens write it: a text formula "Title= 'Check Register
  // for ...'" (an apostrophe inside the value doubled) or a numeric one "BC1=  1234.5". The
  // empty text passes no formula.
  void setFormulas(int slot, const QString& text);
  QString Formulas(int slot) const;

  // "{Details.Type} = 'Beginning'" and the like; the empty text selects every row. It becomes a
  // bound SQL condition, never pasted text.
  void setSelectionFormula(const QString& text);
  QString SelectionFormula() const;

  // The rows the report lists, as the screen's bound data control reads them: a table, a saved
  // query or a SELECT text with "?" parameters. Empty: the template's own record source.
  void setRecordSource(const QString& source, const std::vector<db::Value>& params = {});
  QString RecordSource() const;

  void setDestination(Destination destination);
  Destination destination() const;
  void setPrintFileName(const QString& path);

  // The preview window's place and size in pixels (set once when a report screen loads).
  void setWindow(int left, int top, int width, int height);

  // The print action: reads the template, the rows and the formulas as they are now, builds
  // the report and hands it to the current sink. Throws ReportError (nothing is delivered).
  void PrintReport();

  // The request and the report of this control's last successful print action.
  const ReportRequest* lastRequest() const;
  std::shared_ptr<const ReportModel> lastReport() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The preview window's place for a screen of the given size in pixels: left 0, top 0, the
// screen's width and 0.95 of its height, rounded (1920 x 1080 gives 1920 x 1026).
struct WindowPlace {
  int left = 0, top = 0, width = 0, height = 0;
};
WindowPlace windowPlacementFor(long long screenWidth, long long screenHeight);

// A text formula's value as a formula passes it: the text inside quotes, every apostrophe
// doubled ("O'Neil" gives 'O''Neil').
QString quotedFormulaText(const QString& value);

}  // namespace qv::report
