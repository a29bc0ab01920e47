#include <sqlite3.h>

#include <cstring>
#include <map>
#include <utility>

#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/report/ReportEngineParts.h"

// The grouped read of a report that prints no row: one row per group of its finest level, the
// engine adding each group's values up as the layout would add up its rows.

namespace qv::report::engine {

namespace {

// What the grouped read's function hands back for a group: its sum and count, as the layout's
// total keeps them.
struct GroupSum {
  DecimalSum sum;
  long long count = 0;
};

// _qv_report_sum(value, kind): the value read as the report reads the column (kind: its
// ColumnKind) and added up as a total adds it up. The engine's memory for an aggregate is
// aligned for 64 bits only, so the sum itself lives on the heap.
void groupSumStep(sqlite3_context* context, int, sqlite3_value** argv) {
  auto** state = static_cast<TotalState**>(sqlite3_aggregate_context(context, sizeof(void*)));
  if (!state) return sqlite3_result_error_nomem(context);
  if (!*state) *state = new TotalState();
  LastText last;
  (*state)->add(readValue(argv[0], static_cast<ColumnKind>(sqlite3_value_int(argv[1])), last));
}

void groupSumFinal(sqlite3_context* context) {
  auto** state = static_cast<TotalState**>(sqlite3_aggregate_context(context, 0));
  GroupSum out;
  if (state && *state) {
    out.sum = (*state)->sum;
    out.count = (*state)->count;
    delete *state;
    *state = nullptr;
  }
  sqlite3_result_blob(context, &out, sizeof out, SQLITE_TRANSIENT);
}

// Whatever a formula reads of a row is one of the keys (a formula it names is looked at once).
bool readsOnlyKeys(const ExprNode& e, const ReportTemplate& t, const std::vector<int>& slotOf,
                   std::vector<char>& formulas) {
  switch (e.kind) {
    case ExprNode::Kind::Field:
      if (e.index < 0 || static_cast<size_t>(e.index) >= slotOf.size() ||
          slotOf[static_cast<size_t>(e.index)] < 0)
        return false;
      break;
    case ExprNode::Kind::Formula: {
      if (e.index < 0) return false;
      char& seen = formulas[static_cast<size_t>(e.index)];
      if (seen == 0) {
        seen = 1;  // a formula refers to itself nowhere (the read refuses that)
        seen = readsOnlyKeys(*t.formulas[static_cast<size_t>(e.index)].expr, t, slotOf, formulas)
                   ? 2
                   : 3;
      }
      if (seen == 3) return false;
      break;
    }
    default:
      break;
  }
  for (const auto& a : e.args)
    if (!readsOnlyKeys(*a, t, slotOf, formulas)) return false;
  return true;
}

// A table's column whose order the read's ORDER BY takes: where its collation ties two values
// the report tells apart ("Cash" and "Cash " under one that ignores blanks at the end), the
// rows of the one and the other would come mixed, and so would their groups.
bool tiesOnlyWhatTheReportTies(sqlite3* db, const QString& table, const QString& column) {
  const char* collation = nullptr;
  if (sqlite3_table_column_metadata(db, nullptr, table.toUtf8().constData(),
                                    column.toUtf8().constData(), nullptr, &collation, nullptr,
                                    nullptr, nullptr) != SQLITE_OK ||
      !collation)
    return false;
  return sqlite3_stricmp(collation, "BINARY") == 0 || sqlite3_stricmp(collation, "NOCASE") == 0;
}

}  // namespace

db::Statement prepareGrouped(sqlite3* db, const std::string& sql) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &s, nullptr) == SQLITE_OK)
      return db::Statement(s);
    sqlite3_finalize(s);
    // The function is made on a connection once, when a read first misses it: making it again
    // would put every statement the connection has prepared out of date.
    if (attempt > 0 || !std::strstr(sqlite3_errmsg(db), "_qv_report_sum")) break;
    sqlite3_create_function_v2(db, "_qv_report_sum", 2,
                               SQLITE_UTF8 | SQLITE_INNOCUOUS | SQLITE_DETERMINISTIC, nullptr,
                               nullptr, groupSumStep, groupSumFinal, nullptr);
  }
  return db::Statement();
}

bool groupTotalOf(sqlite3_stmt* s, int i, TotalState& total) {
  const void* blob = sqlite3_column_blob(s, i);
  if (!blob || sqlite3_column_bytes(s, i) != static_cast<int>(sizeof(GroupSum))) return false;
  GroupSum group;
  std::memcpy(&group, blob, sizeof group);
  if (!group.sum.exact()) return false;
  total.sum = group.sum;
  total.count = group.count;
  return true;
}

std::optional<GroupedRead> planGrouped(const ReportTemplate& t, const Read& plan,
                                       db::Database& database, const ReadSource& in,
                                       const db::Statement& select) {
  if (in.from.empty() || !select) return std::nullopt;
  // Nothing printed for a row.
  for (const TemplateSection& s : t.sections)
    if (s.kind == K::Detail && !s.suppressAlways) return std::nullopt;

  GroupedRead g;
  g.slotOf.assign(plan.columns.names.size(), -1);
  auto kindOf = [&](size_t column) {
    const int at = plan.slotOf[column];
    return kindOfDeclared(sqlite3_column_decltype(select.get(), at));
  };
  std::vector<size_t> keyColumns;
  for (const TemplateKey& k : t.groups) {
    if (k.expr->kind != ExprNode::Kind::Field || k.expr->index < 0) return std::nullopt;
    const size_t c = static_cast<size_t>(k.expr->index);
    if (plan.slotOf[c] < 0) return std::nullopt;
    if (g.slotOf[c] >= 0) continue;
    g.slotOf[c] = static_cast<int>(keyColumns.size());
    keyColumns.push_back(c);
    g.keyKinds.push_back(kindOf(c));
  }
  g.keys = keyColumns.size();
  // A sort orders rows within a group only; one of a plain field cannot fail on a row.
  for (const TemplateKey& k : t.sorts)
    if (k.expr->kind != ExprNode::Kind::Field) return std::nullopt;
  for (const TemplateTotal& total : t.totals) {
    if (total.expr->kind != ExprNode::Kind::Field || total.expr->index < 0 ||
        plan.slotOf[static_cast<size_t>(total.expr->index)] < 0)
      return std::nullopt;
    if (total.kind != SummaryKind::Sum && total.kind != SummaryKind::Count &&
        total.kind != SummaryKind::Average)
      return std::nullopt;
  }
  // Whatever is printed reads only keys, totals and what needs no row.
  std::vector<char> formulas(t.formulas.size(), 0);
  for (const TemplateSection& s : t.sections) {
    if (s.suppressAlways) continue;
    if (s.suppress && !readsOnlyKeys(*s.suppress, t, g.slotOf, formulas)) return std::nullopt;
    for (const TemplateObject& o : s.objects) {
      if (o.suppressAlways) continue;
      if (o.expr && !readsOnlyKeys(*o.expr, t, g.slotOf, formulas)) return std::nullopt;
      if (o.suppress && !readsOnlyKeys(*o.suppress, t, g.slotOf, formulas)) return std::nullopt;
    }
  }
  if (plan.presorted) {
    const QString table = sourceName(in.source);
    for (size_t c : keyColumns)
      if (!tiesOnlyWhatTheReportTies(database.handle(), table, plan.columns.names[c]))
        return std::nullopt;
  }

  // SELECT the keys, count(*), the totals FROM the source WHERE the selection GROUP BY the keys
  // as they are stored (a text in its letters; a date or Yes/No column's values also by their
  // storage, which the report reads apart), ORDER BY the keys as the read of every row orders
  // them.
  std::string sql = "SELECT ";
  for (size_t c : keyColumns) sql += quoteName(plan.columns.names[c]) + ", ";
  sql += "count(*)";
  int next = static_cast<int>(g.keys) + 1;
  std::map<std::pair<size_t, bool>, int> made;
  for (const TemplateTotal& total : t.totals) {
    const size_t c = static_cast<size_t>(total.expr->index);
    const bool counted = total.kind == SummaryKind::Count;
    auto [at, isNew] = made.try_emplace({c, counted}, next);
    if (isNew) {
      ++next;
      if (counted)
        sql += ", count(" + quoteName(plan.columns.names[c]) + ")";
      else
        sql += ", _qv_report_sum(" + quoteName(plan.columns.names[c]) + ", " +
               std::to_string(static_cast<int>(kindOf(c))) + ")";
    }
    g.totalAt.push_back(at->second);
    g.counted.push_back(counted);
  }
  sql += " FROM " + in.from;
  if (!plan.where.empty()) sql += " WHERE " + plan.where;
  for (size_t i = 0; i < keyColumns.size(); ++i) {
    const std::string name = quoteName(plan.columns.names[keyColumns[i]]);
    sql += i == 0 ? " GROUP BY " : ", ";
    sql += name + " COLLATE BINARY";
    if (g.keyKinds[i] != ColumnKind::Plain) sql += ", typeof(" + name + ")";
  }
  if (plan.presorted) {
    for (size_t i = 0; i < t.groups.size(); ++i) {
      sql += i == 0 ? " ORDER BY " : ", ";
      sql += quoteName(plan.columns.names[static_cast<size_t>(t.groups[i].expr->index)]);
      if (t.groups[i].descending) sql += " DESC";
    }
  }
  g.sql = std::move(sql);
  return g;
}

}  // namespace qv::report::engine
