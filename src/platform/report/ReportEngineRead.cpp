#include "platform/report/ReportEngine.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/JetSql.h"
#include "platform/db/Statement.h"
#include "platform/report/ReportEngineParts.h"

// The read of a report: the template's names bound to the source's columns, the condition its
// filters and the selection formula make, and the one statement that reads the rows.

namespace qv::report {

using namespace engine;

namespace {

bool startsWithWord(const QString& text, const char* word) {
  const QString w = QLatin1String(word);
  return text.size() > w.size() && text.startsWith(w, Qt::CaseInsensitive) &&
         !text[w.size()].isLetterOrNumber();
}

bool isSelectText(const QString& source) {
  const QString s = source.trimmed();
  return startsWithWord(s, "select") || startsWithWord(s, "transform") ||
         startsWithWord(s, "parameters") || s.startsWith(u'(');
}

// Where a formula names a field.
enum class Use {
  Shown,      // the report reads the column
  Hidden,     // where nothing is ever shown
  Condition,  // in the SQL condition only
};

// Binds every name of a formula: fields to the row's columns, {@Name} to formulas, {#Name} to
// totals. Marks the columns the report reads.

class Binder {
 public:
  Binder(const ReportTemplate& t, Columns& columns, db::Database* database, QString source)
      : t_(t), columns_(columns), db_(database), source_(std::move(source)) {}

  void bind(ExprNode& root, const QString& place, Use use = Use::Shown) {
    forEachNode(root, [&](ExprNode& n) {
      switch (n.kind) {
        case ExprNode::Kind::Field: {
          if (!knownTable(n.table))
            fail(err::FormulaError,
                 QStringLiteral("%1: unknown table \"%2\" in {%2.%3}").arg(place, n.table, n.name));
          n.index = columns_.find(n.name);
          if (n.index < 0)
            fail(err::FormulaError,
                 QStringLiteral("%1: unknown field {%2.%3}: the rows have no field \"%3\"")
                     .arg(place, n.table, n.name));
          const size_t i = static_cast<size_t>(n.index);
          if (used_.size() <= i) used_.resize(i + 1), inCondition_.resize(i + 1);
          if (use == Use::Shown) used_[i] = true;
          if (use == Use::Condition) inCondition_[i] = true;
          break;
        }
        case ExprNode::Kind::Formula:
          n.index = t_.formulaIndex(n.name);
          if (n.index < 0)
            fail(err::FormulaError, QStringLiteral("%1: unknown formula {@%2}").arg(place, n.name));
          break;
        case ExprNode::Kind::Total:
          n.index = t_.totalIndex(n.name);
          if (n.index < 0)
            fail(err::FormulaError, QStringLiteral("%1: unknown total {#%2}").arg(place, n.name));
          break;
        default:
          break;
      }
    });
  }

  bool used(size_t column) const { return column < used_.size() && used_[column]; }
  bool inCondition(size_t column) const {
    return column < inCondition_.size() && inCondition_[column];
  }

 private:
  bool knownTable(const QString& table) {
    if (table.compare(sourceName(source_), Qt::CaseInsensitive) == 0) return true;
    if (!db_) return true;
    const QString key = table.toLower();
    auto it = tables_.find(key);
    if (it != tables_.end()) return it->second;
    const std::string n = table.toStdString();
    const bool known = db_->hasTable(n) || db_->hasQuery(n);
    tables_[key] = known;
    return known;
  }

  const ReportTemplate& t_;
  Columns& columns_;
  db::Database* db_;
  QString source_;
  std::vector<bool> used_, inCondition_;
  std::map<QString, bool> tables_;
};

class ColumnSql : public SqlEnv {
 public:
  ColumnSql(const Columns& c, const ReportTemplate* t, bool indexRanges = false)
      : c_(c), t_(t), indexRanges_(indexRanges) {}
  std::string column(int index) const override {
    return quoteName(c_.names[static_cast<size_t>(index)]);
  }
  const ExprNode* formula(int index) const override {
    return t_ ? t_->formulas[static_cast<size_t>(index)].expr.get() : nullptr;
  }
  bool indexRanges() const override { return indexRanges_; }

 private:
  const Columns& c_;
  const ReportTemplate* t_;
  bool indexRanges_;
};

void checkFormulaCycles(const ReportTemplate& t) {
  // 0 unvisited, 1 on the path, 2 done.
  std::vector<int> state(t.formulas.size(), 0);
  std::function<void(size_t)> visit = [&](size_t i) {
    state[i] = 1;
    forEachNode(*t.formulas[i].expr, [&](ExprNode& n) {
      if (n.kind != ExprNode::Kind::Formula || n.index < 0) return;
      const size_t j = static_cast<size_t>(n.index);
      if (state[j] == 1)
        fail(err::FormulaError,
             QStringLiteral("%1, line %2: the formula %3 refers to itself through {@%4}")
                 .arg(templateWhere(t))
                 .arg(t.formulas[i].line)
                 .arg(t.formulas[i].name, n.name));
      if (state[j] == 0) visit(j);
    });
    state[i] = 2;
  };
  for (size_t i = 0; i < t.formulas.size(); ++i)
    if (state[i] == 0) visit(i);
}

QString linePlace(const ReportTemplate& t, int line) {
  return QStringLiteral("%1, line %2").arg(templateWhere(t)).arg(line);
}

}  // namespace

namespace engine {

std::string quoteName(const QString& name) {
  std::string out = "\"";
  for (char c : name.toStdString()) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

QString sourceName(const QString& source) {
  QString s = source.trimmed();
  if (s.size() >= 2 && s.startsWith(u'[') && s.endsWith(u']')) s = s.mid(1, s.size() - 2);
  return s;
}

// What the template reads from: one SQLite SELECT text.
std::string sourceSql(const ReportTemplate& t, db::Database& database, const QString& source) {
  try {
    if (isSelectText(source)) return db::translateJetSql(source.trimmed().toStdString());
    const QString name = sourceName(source);
    const std::string n = name.toStdString();
    if (name.contains(u']') || (!database.hasTable(n) && !database.hasQuery(n)))
      fail(err::DataError,
           QStringLiteral("%1: the data file \"%2\" has no table or saved query \"%3\".")
               .arg(templateWhere(t), QString::fromStdString(database.path()), name));
    // A saved query is read by its own text, so that the report gets the rows in the query's
    // order (its view is kept without it).
    if (!database.hasTable(n)) {
      std::string ordered = database.orderedQuerySql(n);
      if (!ordered.empty()) return ordered;
    }
    return db::translateJetSql("SELECT * FROM [" + n + "]");
  } catch (const db::DbError& e) {
    passFileCondition(e);
    fail(err::DataError, QStringLiteral("%1: the record source \"%2\" cannot be read: %3")
                             .arg(templateWhere(t), source, QString::fromStdString(e.what())));
  }
}

// The source's columns as SQLite names them, from a statement prepared and never run.
Columns sourceColumns(const ReportTemplate& tpl, db::Database& database, const ReadSource& in) {
  Columns columns;
  try {
    db::Statement probe(database.handle(), "SELECT * FROM " + in.from);
    const int count = sqlite3_column_count(probe.get());
    for (int i = 0; i < count; ++i)
      columns.names.push_back(QString::fromUtf8(sqlite3_column_name(probe.get(), i)));
  } catch (const std::runtime_error& e) {
    passFileCondition(e);
    fail(err::DataError, QStringLiteral("%1: the record source \"%2\" cannot be read: %3")
                             .arg(templateWhere(tpl), in.source, QString::fromUtf8(e.what())));
  }
  return columns;
}

// Binds every name of the template to the columns and writes the read: the columns the report
// shows or sorts by, the condition of the template's filters and the selection formula (every
// value bound), and the order when the query can sort.
Read planRead(ReportTemplate& tpl, db::Database* database, ReadSource& in, Columns columns) {
  Read plan;
  plan.columns = std::move(columns);
  Binder binder(tpl, plan.columns, database, in.source);
  for (TemplateFormula& f : tpl.formulas)
    binder.bind(*f.expr, f.passed ? templateWhere(tpl) + QStringLiteral(": formula ") + f.name
                                  : linePlace(tpl, f.line));
  for (TemplateTotal& total : tpl.totals) binder.bind(*total.expr, linePlace(tpl, total.line));
  for (TemplateKey& k : tpl.groups) binder.bind(*k.expr, linePlace(tpl, k.line));
  for (TemplateKey& k : tpl.sorts) binder.bind(*k.expr, linePlace(tpl, k.line));
  for (TemplateSection& s : tpl.sections) {
    const Use use = s.suppressAlways ? Use::Hidden : Use::Shown;
    if (s.suppress) binder.bind(*s.suppress, linePlace(tpl, s.line), use);
    for (TemplateObject& o : s.objects) {
      if (o.expr)
        binder.bind(*o.expr, linePlace(tpl, o.line),
                    o.kind == TemplateObject::Kind::Summary ? Use::Hidden : use);
      if (o.suppress) binder.bind(*o.suppress, linePlace(tpl, o.line), use);
    }
  }
  checkFormulaCycles(tpl);

  std::string condition;
  plan.params = in.params;
  ColumnSql sqlEnv(plan.columns, &tpl, true);
  auto addCondition = [&](ExprNode& e, const QString& place) {
    try {
      if (!condition.empty()) condition += " AND ";
      translateToSql(e, sqlEnv, condition, plan.params);
    } catch (const FormulaError& x) {
      fail(err::FormulaError,
           QStringLiteral("%1, at character %2: %3").arg(place).arg(x.position()).arg(x.message()));
    }
  };
  for (TemplateFilter& f : tpl.filters) {
    binder.bind(*f.expr, linePlace(tpl, f.line), Use::Condition);
    addCondition(*f.expr, linePlace(tpl, f.line));
  }
  if (!in.selectionText.trimmed().isEmpty()) {
    const QString place = QStringLiteral("%1: the selection formula \"%2\"")
                              .arg(templateWhere(tpl), in.selectionText);
    if (!in.selection) {
      try {
        in.selection = parseExpression(in.selectionText);
      } catch (const FormulaError& x) {
        fail(err::FormulaError, QStringLiteral("%1, at character %2: %3")
                                    .arg(place)
                                    .arg(x.position())
                                    .arg(x.message()));
      }
    }
    if (in.from.empty())
      fail(err::FormulaError, place + QStringLiteral(": the template reads no rows"));
    binder.bind(*in.selection, place, Use::Condition);
    addCondition(*in.selection, place);
  }

  // Only the columns the report shows or sorts by are kept. A name used only where nothing is
  // shown is still read, unkept, so that preparing the read finds it.
  const size_t count = plan.columns.names.size();
  plan.slotOf.assign(count, -1);
  std::vector<size_t> named;
  for (size_t i = 0; i < count; ++i) {
    if (binder.used(i)) {
      plan.slotOf[i] = static_cast<int>(plan.read.size());
      plan.read.push_back(i);
    } else if (plan.columns.open && !binder.inCondition(i)) {
      named.push_back(i);
    }
  }
  if (in.from.empty()) return plan;

  // Groups and sorts on plain fields of a table are sorted by the query itself. The rows of a
  // saved query or SELECT are sorted here, stably, so that rows of equal keys keep the order
  // the source gave them.
  plan.presorted = (!tpl.groups.empty() || !tpl.sorts.empty()) && !isSelectText(in.source) &&
                   database->hasTable(sourceName(in.source).toStdString());
  for (const auto* keys : {&tpl.groups, &tpl.sorts})
    for (const TemplateKey& k : *keys)
      plan.presorted = plan.presorted && k.expr->kind == ExprNode::Kind::Field;

  std::string sql = "SELECT ";
  if (plan.read.empty() && named.empty()) sql += "1";
  bool first = true;
  for (const auto* list : {&plan.read, &named}) {
    for (size_t c : *list) {
      if (!first) sql += ", ";
      first = false;
      sql += quoteName(plan.columns.names[c]);
    }
  }
  sql += " FROM " + in.from;
  if (!condition.empty()) sql += " WHERE " + condition;
  plan.where = condition;
  if (plan.presorted) {
    sql += " ORDER BY ";
    bool firstKey = true;
    for (const auto* keys : {&tpl.groups, &tpl.sorts}) {
      for (const TemplateKey& k : *keys) {
        if (!firstKey) sql += ", ";
        firstKey = false;
        sql += quoteName(plan.columns.names[static_cast<size_t>(k.expr->index)]);
        if (k.descending) sql += " DESC";
      }
    }
  }
  plan.sql = std::move(sql);
  return plan;
}

// The read names each field as the template writes it; SQLite must have found the source's
// column of that name (compared as the report compares names).
bool readsItsColumns(const db::Statement& select, const Read& plan) {
  for (size_t i = 0; i < plan.read.size(); ++i) {
    const char* name = sqlite3_column_name(select.get(), static_cast<int>(i));
    if (!name ||
        QString::fromUtf8(name).compare(plan.columns.names[plan.read[i]], Qt::CaseInsensitive) != 0)
      return false;
  }
  return true;
}

}  // namespace engine

SelectionSql translateSelection(const QString& selection, const std::vector<QString>& columnNames,
                                const ReportTemplate* tpl) {
  SelectionSql out;
  if (selection.trimmed().isEmpty()) return out;
  Columns columns;
  columns.names = columnNames;
  ExprPtr e;
  const QString where =
      QStringLiteral("%1the selection formula \"%2\"")
          .arg(tpl ? templateWhere(*tpl) + QStringLiteral(": ") : QString(), selection);
  try {
    e = parseExpression(selection);
  } catch (const FormulaError& x) {
    fail(err::FormulaError,
         QStringLiteral("%1, at character %2: %3").arg(where).arg(x.position()).arg(x.message()));
  }
  static const ReportTemplate none;
  Binder binder(tpl ? *tpl : none, columns, nullptr, QString());
  binder.bind(*e, where);
  ColumnSql env(columns, tpl);
  try {
    translateToSql(*e, env, out.condition, out.params);
  } catch (const FormulaError& x) {
    fail(err::FormulaError,
         QStringLiteral("%1, at character %2: %3").arg(where).arg(x.position()).arg(x.message()));
  }
  return out;
}

}  // namespace qv::report
