#pragma once

#include <QString>
#include <vector>

namespace qv::report {

// A finished report: pages of sections, each holding items placed on the page. All positions
// and sizes are in twips from the top left corner of the paper. Renderers (text, PDF, printer,
// preview) draw this and nothing else.
struct ReportFont {
  QString name = QStringLiteral("Times New Roman");
  double size = 10;
  bool bold = false;
  bool italic = false;
};

enum class Align { Left, Center, Right };

struct ReportItem {
  enum class Kind { Text, Line, Box };
  Kind kind = Kind::Text;
  int x = 0, y = 0, width = 0, height = 0;
  QString text;  // the shown text of a Text item
  int font = 0;  // in ReportModel::fonts
  Align align = Align::Left;
};

// One printed section (a band across the page): the report header, a page header, a group
// header or footer of level n, a detail row, the page or report footer.
struct ReportBand {
  QString section;  // "ReportHeader", "PageHeader", "GroupHeader1", "Detail", ...
  int top = 0, height = 0;
  std::vector<ReportItem> items;
};

struct ReportPage {
  std::vector<ReportBand> bands;
};

class ReportModel {
 public:
  QString templateName;  // the template's file name, for window titles and messages
  QString title;
  int pageWidth = 12240;  // Letter portrait
  int pageHeight = 15840;
  bool landscape = false;
  int marginLeft = 720, marginTop = 720, marginRight = 720, marginBottom = 720;
  std::vector<ReportFont> fonts;  // every font the items use, each once
  std::vector<ReportPage> pages;
  long long recordCount = 0;  // the rows the report read after selection
  bool rowsGrouped = false;   // the engine added up the groups' rows (no row was printed)

  int pageCount() const { return static_cast<int>(pages.size()); }
  const ReportFont& fontOf(const ReportItem& item) const {
    return fonts[static_cast<size_t>(item.font)];
  }
};

// The report as plain text, for tests and logs: one line per printed line of each band, every
// item at the column of its position (120 twips a character), right-aligned items ending at
// their right edge; each page starts with a line "=== Page n of m ===".
QString renderText(const ReportModel& model);

}  // namespace qv::report
