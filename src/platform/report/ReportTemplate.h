#pragma once

#include <QString>
#include <vector>

#include "platform/report/Expression.h"
#include "platform/report/ReportModel.h"

namespace qv::report {

// A report template as read from its .rpt file (the format is described in
// data/reports/FORMAT.md). Formulas are parsed here and bound to the rows when the report is
// built.
enum class SummaryKind { Sum, Count, Minimum, Maximum, Average };

struct TemplateObject {
  enum class Kind { Text, Field, Summary, Line, Box };
  Kind kind = Kind::Text;
  int line = 0;  // of the template file
  int x = 0, y = 0, width = 1440, height = 240;
  ReportFont font;
  Align align = Align::Left;
  QString format;
  QString text;  // Text: the caption; Field and Summary: the formula as written
  ExprPtr expr;
  ExprPtr suppress;
  bool suppressAlways = false;
  SummaryKind summary = SummaryKind::Sum;
  int total = -1;  // Summary: the total it shows
};

struct TemplateSection {
  enum class Kind {
    ReportHeader,
    PageHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    PageFooter,
    ReportFooter
  };
  Kind kind = Kind::Detail;
  int level = 0;  // group level of a group header or footer, from 1
  QString name;   // "GroupHeader1", "Detail", ...
  int line = 0;
  int height = 240;
  ExprPtr suppress;
  bool suppressAlways = false;
  bool newPageBefore = false, newPageAfter = false;
  bool repeat = false;  // a group header printed again at the top of each page of its group
  std::vector<TemplateObject> objects;
};

struct TemplateFormula {
  QString name;
  QString text;
  ExprPtr expr;
  int line = 0;
  bool passed = false;
};

struct TemplateTotal {
  QString name;  // empty for a summary object's own total
  SummaryKind kind = SummaryKind::Sum;
  int resetLevel = 0;  // 0: never (the report); n: at each group of level n; -1: each page
  ExprPtr expr;
  int line = 0;
};

struct TemplateKey {
  ExprPtr expr;
  bool descending = false;
  int line = 0;
};

struct TemplateFilter {
  ExprPtr expr;
  QString text;
  int line = 0;
};

struct ReportTemplate {
  QString fileName;  // for messages: "Deposits.rpt"
  QString title;
  int pageWidth = 12240, pageHeight = 15840;
  bool landscape = false;
  int marginLeft = 720, marginTop = 720, marginRight = 720, marginBottom = 720;
  ReportFont font;
  QString source;
  int sourceLine = 0;
  std::vector<TemplateFilter> filters;
  std::vector<TemplateKey> groups;
  std::vector<TemplateKey> sorts;
  std::vector<TemplateFormula> formulas;
  std::vector<TemplateTotal> totals;
  std::vector<TemplateSection> sections;

  int formulaIndex(const QString& name) const;  // case-blind; -1
  int totalIndex(const QString& name) const;
};

// Reads a template; ReportError 20504 for a text that is not a template, 20515 for a formula
// the language does not hold, both naming the file and the line.
ReportTemplate parseTemplate(const QString& text, const QString& fileName);
// Reads the file; 20504 when it is missing or cannot be read.
ReportTemplate loadTemplate(const QString& path);

}  // namespace qv::report
