#pragma once

#include <QString>
#include <map>
#include <memory>
#include <vector>

#include "platform/db/Value.h"
#include "platform/report/FormulaValue.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportTemplate.h"

namespace qv::db {
class Database;
}

namespace qv::report {

// A formula entry as a screen passes it: "Title= 'Check Register for O''Neil'" or
// "BC1=  1234.5". ReportError 20515 when the text is neither form.
struct PassedFormula {
  QString name;
  FormulaValue value;
};
PassedFormula parsePassedFormula(int slot, const QString& text);

struct ReportInput {
  QString recordSource;  // table, saved query or SELECT; empty: the template's Source
  std::vector<db::Value> recordSourceParams;
  std::map<int, QString> formulas;  // by slot
  QString selectionFormula;
  // Every row read and laid out, also where the engine could group them (for the tests that
  // hold the two reads' pages to each other).
  bool everyRow = false;
};

// Builds the finished report of a template over the rows of a database: the rows are read in
// one statement (one consistent view of the file), the selection formula and the template's
// filters become one bound SQL condition. A report that prints no row and, of its groups, only
// their keys and totals reads one row per group, the engine adding up each group's rows. Throws
// ReportError (20515 formulas, 20599 data). The template's formulas are bound to the rows in place.
std::shared_ptr<ReportModel> buildReport(ReportTemplate& tpl, db::Database* database,
                                         const ReportInput& input);

// The SQL condition and its parameters that a selection formula becomes for the rows of a
// source (for tests and the benchmark): columns are double-quoted names. (The report's read
// also puts beside a field's "=" to a text the NOCASE range that lets the column's index serve.)
struct SelectionSql {
  std::string condition;  // empty: every row
  std::vector<db::Value> params;
};
SelectionSql translateSelection(const QString& selection, const std::vector<QString>& columns,
                                const ReportTemplate* tpl = nullptr);

}  // namespace qv::report
