#pragma once

// The pieces buildReport is made of: the read of the rows (its columns, its condition and its one
// statement, in ReportEngineRead.cpp; the read grouped by the engine, ReportEngineGrouped.cpp)
// and the layout of the rows on pages (ReportEngineLayout.cpp); ReportEngine.cpp reads the rows
// and puts the pieces together.

#include <sqlite3.h>

#include <QString>
#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/Value.h"
#include "platform/report/Expression.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportTemplate.h"
#include "platform/report/ReportTotals.h"

namespace qv::db {
class Database;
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

// Called in a handler of a failure to read the data file: a file's condition (the file met
// damaged, held by another program too long, read-only) goes on as the layer's error, to be told
// in the layer's words (which file, what to do) as every other screen tells it; any other
// failure returns, for the report's own words.
inline void passFileCondition(const std::exception& e) {
  if (const auto* d = dynamic_cast<const db::DbError*>(&e);
      d && db::err::isFileCondition(d->number()))
    throw;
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
  std::string where;  // the condition of the filters and the selection; empty: every row
  std::string sql;
};

// How a column's values become the report's: by the type the source declares for it.
enum class ColumnKind { Plain, Date, Bool };
ColumnKind kindOfDeclared(const char* decl);

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" as a day serial; false for any other text.
bool isoSerial(const unsigned char* t, int n, double& serial);

// The last text read in a column: a text the row before held too (a group's or an account's
// name, read in its order) is shared with it rather than made again.
struct LastText {
  std::string bytes;
  QString text;
};

// A value of a row as the report reads it: a column of a statement's row
// (sqlite3_column_value, one look-up of the column) or what the engine hands a function of the
// read.
FormulaValue readValue(sqlite3_value* v, ColumnKind kind, LastText& last);

// The rows of a report the engine has grouped: a row per group of the finest level (its keys),
// with each total of the template added up over the group's rows and the count of its rows.
struct GroupedRows {
  size_t width = 0;                // totals a row
  std::vector<TotalState> totals;  // row by row
  std::vector<long long> counts;
};

// The read of a report that prints nothing per row and, in its groups, only their keys and
// totals: one statement grouping the rows by the keys, with the sums and counts the totals
// need (added up as the layout adds up rows, exactly).
struct GroupedRead {
  std::string sql;
  std::vector<int> slotOf;    // by column: its place among a row's keys, or -1
  size_t keys = 0;            // a row's first values: the keys, level by level
  std::vector<int> totalAt;   // by total: the column of the read that holds it
  std::vector<bool> counted;  // by total: a count (a whole number) rather than a sum
  std::vector<ColumnKind> keyKinds;
};

// The grouped read of a report, when its pages can be made from it alone: no row printed, the
// keys plain fields, every total a Sum, Count or Average of a plain field, nothing printed but
// the keys, totals and what needs no row. select is the report's read of every row, prepared.
std::optional<GroupedRead> planGrouped(const ReportTemplate& t, const Read& plan,
                                       db::Database& database, const ReadSource& in,
                                       const db::Statement& select);

// The grouped read prepared, the function it adds a group's values up with made on the
// connection when it has none; an empty statement when it cannot be prepared.
db::Statement prepareGrouped(sqlite3* db, const std::string& sql);
// A group's sum as the grouped read gives it in column i: false when it is not exact (its
// doubles would depend on the order of the rows).
bool groupTotalOf(sqlite3_stmt* s, int i, TotalState& total);

// A column's name as SQL names it: double-quoted.
std::string quoteName(const QString& name);
// A table's or saved query's name as a source names it, without its brackets.
QString sourceName(const QString& source);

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
// sorted them). With grouped, each row stands for a group's rows: false (the model half made)
// when the groups cannot stand for their rows (keys that the report takes for one but that
// differ, as "Cash" and "CASH", whose printed spelling would be a row's; a sum no longer exact).
bool layOut(const ReportTemplate& t, const Rows& rows, const std::vector<int>& slotOf,
            bool presorted, ReportModel& model, const GroupedRows* grouped = nullptr);

}  // namespace qv::report::engine
