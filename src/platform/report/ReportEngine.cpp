#include "platform/report/ReportEngine.h"

#include <sqlite3.h>

#include <QRegularExpression>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/basic/Date.h"
#include "platform/db/Database.h"
#include "platform/db/Statement.h"
#include "platform/report/ReportEngineParts.h"
#include "platform/report/ReportError.h"

namespace qv::report {

using namespace engine;

namespace {

// Summary objects keep their own totals, reset where their section repeats.
void addSummaryTotals(ReportTemplate& t) {
  for (TemplateSection& s : t.sections) {
    for (TemplateObject& o : s.objects) {
      if (o.kind != TemplateObject::Kind::Summary || o.total >= 0) continue;
      TemplateTotal total;
      total.kind = o.summary;
      total.line = o.line;
      total.expr = std::move(o.expr);
      if (s.kind == K::GroupHeader || s.kind == K::GroupFooter)
        total.resetLevel = s.level;
      else if (s.kind == K::PageHeader || s.kind == K::PageFooter)
        total.resetLevel = -1;
      o.total = static_cast<int>(t.totals.size());
      t.totals.push_back(std::move(total));
    }
  }
}

// The next row of a statement into the rows: its first columns, one for each kind, as the
// report reads them.
void readRow(sqlite3_stmt* s, const std::vector<ColumnKind>& kinds, std::vector<LastText>& last,
             Rows& rows) {
  std::vector<FormulaValue>& block = rows.next();
  for (size_t c = 0; c < kinds.size(); ++c)
    block.push_back(readValue(sqlite3_column_value(s, static_cast<int>(c)), kinds[c], last[c]));
}

// The report made from the engine's groups (see planGrouped), or null when they cannot stand
// for the rows: the report is then made from every row.
std::shared_ptr<ReportModel> groupedReport(const ReportTemplate& tpl, db::Database& database,
                                           const ReadSource& in, const Read& plan,
                                           const db::Statement& select,
                                           std::shared_ptr<ReportModel> model) {
  const std::optional<GroupedRead> g = planGrouped(tpl, plan, database, in, select);
  if (!g) return nullptr;
  Rows rows;
  rows.width = g->keys;
  GroupedRows grouped;
  grouped.width = tpl.totals.size();
  long long count = 0;
  try {
    db::Statement read = prepareGrouped(database.handle(), g->sql);
    if (!read) return nullptr;
    read.bind(plan.params);
    std::vector<LastText> last(g->keys);
    const int counted = static_cast<int>(g->keys);
    int rc;
    while ((rc = sqlite3_step(read.get())) == SQLITE_ROW) {
      const long long rowsOfGroup = sqlite3_column_int64(read.get(), counted);
      if (rowsOfGroup == 0) continue;  // no groups and no rows: the one row of no rows
      readRow(read.get(), g->keyKinds, last, rows);
      grouped.counts.push_back(rowsOfGroup);
      count += rowsOfGroup;
      for (size_t k = 0; k < tpl.totals.size(); ++k) {
        TotalState state;
        state.kind = tpl.totals[k].kind;
        const int at = g->totalAt[k];
        if (g->counted[k]) {
          state.count = sqlite3_column_int64(read.get(), at);
        } else if (!groupTotalOf(read.get(), at, state)) {
          return nullptr;
        }
        grouped.totals.push_back(std::move(state));
      }
    }
    if (rc != SQLITE_DONE) db::throwStepFailure(database.handle(), rc);
  } catch (const std::runtime_error& e) {
    passFileCondition(e);
    return nullptr;
  }
  model->recordCount = count;
  if (!layOut(tpl, rows, g->slotOf, plan.presorted, *model, &grouped)) return nullptr;
  model->rowsGrouped = true;
  return model;
}

}  // namespace

namespace engine {

ColumnKind kindOfDeclared(const char* decl) {
  const QString d = decl ? QString::fromUtf8(decl).toUpper() : QString();
  if (d.startsWith(u"DATE") || d == u"TIMESTAMP") return ColumnKind::Date;
  if (d.startsWith(u"YESNO") || d == u"BIT" || d == u"BOOLEAN") return ColumnKind::Bool;
  return ColumnKind::Plain;
}

bool isoSerial(const unsigned char* t, int n, double& serial) {
  auto digits = [&](int at, int count, int& out) {
    out = 0;
    for (int i = at; i < at + count; ++i) {
      if (i >= n || t[i] < '0' || t[i] > '9') return false;
      out = out * 10 + (t[i] - '0');
    }
    return true;
  };
  basic::Date d;
  if (n < 10 || t[4] != '-' || t[7] != '-' || !digits(0, 4, d.year) || !digits(5, 2, d.month) ||
      !digits(8, 2, d.day))
    return false;
  d.hour = d.minute = d.second = 0;
  if (n >= 19 && (!digits(11, 2, d.hour) || !digits(14, 2, d.minute) || !digits(17, 2, d.second)))
    return false;
  if (!d.valid()) return false;
  serial = d.serial();
  return true;
}

FormulaValue readValue(sqlite3_value* v, ColumnKind kind, LastText& last) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      return {};
    case SQLITE_INTEGER:
      if (kind == ColumnKind::Bool) return FormulaValue::ofBool(sqlite3_value_int64(v) != 0);
      return FormulaValue::ofNumber(static_cast<double>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
      if (kind == ColumnKind::Date) return FormulaValue::ofDate(sqlite3_value_double(v));
      return FormulaValue::ofNumber(sqlite3_value_double(v));
    default: {
      const unsigned char* t = sqlite3_value_text(v);
      const int n = sqlite3_value_bytes(v);
      double serial = 0;
      if (kind == ColumnKind::Date && isoSerial(t, n, serial)) return FormulaValue::ofDate(serial);
      const std::string_view bytes(reinterpret_cast<const char*>(t), static_cast<size_t>(n));
      if (bytes != last.bytes || last.text.isNull()) {
        last.bytes.assign(bytes);
        last.text = QString::fromUtf8(bytes.data(), n);
      }
      return FormulaValue::ofText(last.text);
    }
  }
}

}  // namespace engine

PassedFormula parsePassedFormula(int slot, const QString& text) {
  static const QRegularExpression form(QStringLiteral("^\\s*([A-Za-z0-9_]+)\\s*=\\s*(.*?)\\s*$"),
                                       QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression number(
      QStringLiteral("^([+-]?)\\s*(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
  auto bad = [&](const QString& why) {
    fail(err::FormulaError, QStringLiteral("Formula %1 \"%2\": %3").arg(slot).arg(text, why));
  };
  const auto m = form.match(text);
  if (!m.hasMatch()) bad(QStringLiteral("a formula is written Name= 'text' or Name= number"));
  PassedFormula f;
  f.name = m.captured(1);
  const QString value = m.captured(2);
  if (value.startsWith(u'\'')) {
    if (value.size() < 2 || !value.endsWith(u'\''))
      bad(QStringLiteral("the text is not closed by its quote"));
    const QString inner = value.mid(1, value.size() - 2);
    QString out;
    for (qsizetype i = 0; i < inner.size(); ++i) {
      if (inner[i] == u'\'') {
        if (i + 1 < inner.size() && inner[i + 1] == u'\'') {
          out += u'\'';
          ++i;
          continue;
        }
        bad(QStringLiteral("an apostrophe inside the text must be doubled ('')"));
      }
      out += inner[i];
    }
    f.value = FormulaValue::ofText(out);
    return f;
  }
  const auto n = number.match(value);
  if (!n.hasMatch()) bad(QStringLiteral("the value is neither a quoted text nor a number"));
  QString digits = value;
  digits.remove(u' ');
  const double v = digits.toDouble();
  if (!std::isfinite(v)) bad(QStringLiteral("the number is too large"));
  f.value = FormulaValue::ofNumber(v);
  return f;
}

std::shared_ptr<ReportModel> buildReport(ReportTemplate& tpl, db::Database* database,
                                         const ReportInput& input) {
  // The formulas passed replace the template's by name.
  for (const auto& [slot, text] : input.formulas) {
    if (text.isEmpty()) continue;
    PassedFormula passed = parsePassedFormula(slot, text);
    const int index = tpl.formulaIndex(passed.name);
    if (index < 0)
      fail(err::FormulaError,
           QStringLiteral("%1: formula %2 \"%3\": the template has no formula %4")
               .arg(templateWhere(tpl))
               .arg(slot)
               .arg(text, passed.name));
    TemplateFormula& f = tpl.formulas[static_cast<size_t>(index)];
    f.expr = std::make_unique<ExprNode>();
    f.expr->value = passed.value;
    f.text = text;
    f.passed = true;
  }
  addSummaryTotals(tpl);

  const QString source = input.recordSource.trimmed().isEmpty() ? tpl.source : input.recordSource;
  ReadSource in{source, {}, {}, input.selectionFormula, nullptr};
  if (!input.recordSource.trimmed().isEmpty()) in.params = input.recordSourceParams;
  if (!source.trimmed().isEmpty()) {
    if (!database)
      fail(err::DataError, QStringLiteral("%1: no data file is set to read \"%2\" from.")
                               .arg(templateWhere(tpl), source));
    in.from = "(" + sourceSql(tpl, *database, source) + ") AS \"_qv_src\"";
  }

  // The source is prepared once: the read names the fields as the template writes them, and
  // preparing it finds them. Only when that fails are the source's own columns learnt, so that
  // the failure names what is wrong as a report's failure does.
  Read plan;
  db::Statement select;
  if (!in.from.empty()) {
    try {
      Columns named;
      named.open = true;
      plan = planRead(tpl, database, in, std::move(named));
      select = db::Statement(database->handle(), plan.sql);
      if (!readsItsColumns(select, plan)) select = db::Statement();
    } catch (const std::runtime_error& e) {
      passFileCondition(e);
      select = db::Statement();
    }
  }
  if (!select) {
    plan = planRead(tpl, database, in,
                    in.from.empty() ? Columns() : sourceColumns(tpl, *database, in));
    if (!in.from.empty()) {
      try {
        select = db::Statement(database->handle(), plan.sql);
      } catch (const std::runtime_error& e) {
        passFileCondition(e);
        fail(err::DataError, QStringLiteral("%1: the rows of \"%2\" cannot be read: %3")
                                 .arg(templateWhere(tpl), source, QString::fromUtf8(e.what())));
      }
    }
  }

  auto newModel = [&] {
    auto model = std::make_shared<ReportModel>();
    model->templateName = tpl.fileName;
    model->title = tpl.title;
    model->pageWidth = tpl.pageWidth;
    model->pageHeight = tpl.pageHeight;
    model->landscape = tpl.landscape;
    model->marginLeft = tpl.marginLeft;
    model->marginTop = tpl.marginTop;
    model->marginRight = tpl.marginRight;
    model->marginBottom = tpl.marginBottom;
    return model;
  };

  // A report that prints only its groups' keys and totals has the engine group and add up its
  // rows; where the groups cannot stand for their rows, every row is read as below.
  if (select && !input.everyRow) {
    if (auto model = groupedReport(tpl, *database, in, plan, select, newModel())) return model;
  }

  auto model = newModel();
  Rows rows;
  rows.width = plan.read.size();
  if (select) {
    try {
      // One statement: the rows are one consistent view of the file, taken now.
      select.bind(plan.params);
      const int width = static_cast<int>(plan.read.size());
      std::vector<ColumnKind> kinds;
      for (int c = 0; c < width; ++c)
        kinds.push_back(kindOfDeclared(sqlite3_column_decltype(select.get(), c)));
      std::vector<LastText> last(static_cast<size_t>(width));
      int rc;
      while ((rc = sqlite3_step(select.get())) == SQLITE_ROW)
        readRow(select.get(), kinds, last, rows);
      if (rc != SQLITE_DONE) db::throwStepFailure(database->handle(), rc);
    } catch (const std::runtime_error& e) {
      passFileCondition(e);
      fail(err::DataError, QStringLiteral("%1: the rows of \"%2\" cannot be read: %3")
                               .arg(templateWhere(tpl), source, QString::fromUtf8(e.what())));
    }
  }
  model->recordCount = static_cast<long long>(rows.size());

  layOut(tpl, rows, plan.slotOf, plan.presorted, *model);
  return model;
}

}  // namespace qv::report
