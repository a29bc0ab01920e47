#pragma once

// The pieces buildReport is made of: the read of the rows (its columns, its condition and its one
// statement, in ReportEngineRead.cpp) and the layout of the rows on pages (ReportEngineLayout.cpp);
// ReportEngine.cpp reads the rows and puts the two together.

#include <QString>
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/db/Value.h"
#include "platform/report/Expression.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportTemplate.h"

namespace qv::db {
class Database;
class Statement;
}  // namespace qv::db

namespace qv::report::engine {

// The rows read, width values a row, in blocks of rows that are never moved once filled.
struct Rows {
  static constexpr size_t kBlock = 4096;
  std::vector<std::vector<FormulaValue>> blocks;
  size_t width = 0;
  size_t count = 0;
  size_t size() const { return count; }
  const FormulaValue* operator[](size_t r) const {
    return blocks[r / kBlock].data() + (r % kBlock) * width;
  }
  std::vector<FormulaValue>& next() {
    if (count % kBlock == 0) {
      blocks.emplace_back();
      blocks.back().reserve(kBlock * width);
    }
    ++count;
    return blocks.back();
  }
};
using K = TemplateSection::Kind;

[[noreturn]] inline void fail(int number, const QString& message) {
  throw ReportError(number, message.toStdString());
}

inline QString templateWhere(const ReportTemplate& t) {
  return QStringLiteral("Report template \"%1\"").arg(t.fileName);
}

struct Columns {
  std::vector<QString> names;
  // Open: the source's columns are not known before its read is prepared. Each name the
  // template uses becomes a column of its own, and preparing the read checks that the source
  // has it.
  bool open = false;
  int find(const QString& name) {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i].compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    // Every row of a subquery has a rowid, always Null: only the source's own columns tell
    // whether it has a field of that name.
    static const char* const rowidNames[] = {"rowid", "oid", "_rowid_"};
    if (!open || std::any_of(std::begin(rowidNames), std::end(rowidNames), [&](const char* r) {
          return name.compare(QLatin1String(r), Qt::CaseInsensitive) == 0;
        }))
      return -1;
    names.push_back(name);
    return static_cast<int>(names.size()) - 1;
  }
};

// What a report reads from, and how it selects.
struct ReadSource {
  QString source;
  std::string from;  // "(<SQL>) AS ..."; empty: the template reads no rows
  std::vector<db::Value> params;
  QString selectionText;
  ExprPtr selection;  // parsed on first use
};

// The read of a report: its names bound to columns, its condition, its one statement.
struct Read {
  Columns columns;
  std::vector<size_t> read;  // the columns a row keeps, in order
  std::vector<int> slotOf;   // by column: its place in a row, or -1
  std::vector<db::Value> params;
  bool presorted = false;
  std::string sql;
};

// What the template reads from: one SQLite SELECT text.
std::string sourceSql(const ReportTemplate& t, db::Database& database, const QString& source);

// The source's columns as SQLite names them, from a statement prepared and never run.
Columns sourceColumns(const ReportTemplate& tpl, db::Database& database, const ReadSource& in);

// Binds every name of the template to the columns and writes the read: the columns the report
// shows or sorts by, the condition of the template's filters and the selection formula (every
// value bound), and the order when the query can sort.
Read planRead(ReportTemplate& tpl, db::Database* database, ReadSource& in, Columns columns);

// The read names each field as the template writes it; SQLite must have found the source's
// column of that name (compared as the report compares names).
bool readsItsColumns(const db::Statement& select, const Read& plan);

// Lays the rows out on the model's pages, in the report's order (sorted here unless the read
// sorted them).
void layOut(const ReportTemplate& t, const Rows& rows, const std::vector<int>& slotOf,
            bool presorted, ReportModel& model);

}  // namespace qv::report::engine
