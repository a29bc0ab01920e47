#include "platform/report/ReportEngine.h"

#include <sqlite3.h>

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/basic/Date.h"
#include "platform/basic/Money.h"
#include "platform/db/Database.h"
#include "platform/db/JetSql.h"
#include "platform/db/Statement.h"
#include "platform/report/ReportError.h"

namespace qv::report {

namespace {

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

[[noreturn]] void fail(int number, const QString& message) {
  throw ReportError(number, message.toStdString());
}

QString templateWhere(const ReportTemplate& t) {
  return QStringLiteral("Report template \"%1\"").arg(t.fileName);
}

std::string quoteName(const QString& name) {
  std::string out = "\"";
  for (char c : name.toStdString()) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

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
    fail(err::DataError, QStringLiteral("%1: the record source \"%2\" cannot be read: %3")
                             .arg(templateWhere(t), source, QString::fromStdString(e.what())));
  }
}

enum class ColumnKind { Plain, Date, Bool };

ColumnKind kindOfDeclared(const char* decl) {
  const QString d = decl ? QString::fromUtf8(decl).toUpper() : QString();
  if (d.startsWith(u"DATE") || d == u"TIMESTAMP") return ColumnKind::Date;
  if (d.startsWith(u"YESNO") || d == u"BIT" || d == u"BOOLEAN") return ColumnKind::Bool;
  return ColumnKind::Plain;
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

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" as a day serial; false for any other text.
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

// The last text read in a column: a text the row before held too (a group's or an account's
// name, read in its order) is shared with it rather than made again.
struct LastText {
  std::string bytes;
  QString text;
};

FormulaValue readColumn(sqlite3_stmt* s, int i, ColumnKind kind, LastText& last) {
  switch (sqlite3_column_type(s, i)) {
    case SQLITE_NULL:
      return {};
    case SQLITE_INTEGER:
      if (kind == ColumnKind::Bool) return FormulaValue::ofBool(sqlite3_column_int64(s, i) != 0);
      return FormulaValue::ofNumber(static_cast<double>(sqlite3_column_int64(s, i)));
    case SQLITE_FLOAT:
      if (kind == ColumnKind::Date) return FormulaValue::ofDate(sqlite3_column_double(s, i));
      return FormulaValue::ofNumber(sqlite3_column_double(s, i));
    default: {
      const unsigned char* t = sqlite3_column_text(s, i);
      const int n = sqlite3_column_bytes(s, i);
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

// A sum kept as the exact sum of the decimal figures its numbers show (to fifteen digits), so
// that a running total of amounts never drifts from the sum of what each row shows. A number
// that is no such figure of at most eight places (a third) leaves the sum to the doubles.
class DecimalSum {
 public:
  void reset() { *this = DecimalSum(); }
  void add(double v) {
    doubles_ += v;
    if (!exact_ || v == 0) return;
    std::int64_t units = 0;
    int places = 0;
    if (!figureOf(v, units, places)) {
      exact_ = false;
      return;
    }
    if (places > places_) {
      units_ *= qv::basic::money::pow10(places - places_);
      places_ = places;
    }
    units_ += static_cast<__int128>(units) * qv::basic::money::pow10(places_ - places);
    // Far beyond any figure: the doubles carry on.
    if (units_ > kLimit || units_ < -kLimit) exact_ = false;
  }
  double value() const {
    if (!exact_) return doubles_;
    if (units_ > -kExactDouble && units_ < kExactDouble)
      return static_cast<double>(static_cast<std::int64_t>(units_)) /
             static_cast<double>(qv::basic::money::pow10(places_));
    // The nearest double to the decimal figure, through its text.
    const bool negative = units_ < 0;
    __int128 magnitude = negative ? -units_ : units_;
    std::string digits;
    for (; magnitude > 0; magnitude /= 10)
      digits.insert(digits.begin(), char('0' + magnitude % 10));
    return std::strtod(((negative ? "-" : "") + digits + "e-" + std::to_string(places_)).c_str(),
                       nullptr);
  }

 private:
  static constexpr __int128 kLimit = static_cast<__int128>(1) << 100;
  static constexpr __int128 kExactDouble = static_cast<__int128>(1) << 53;

  // The figure v is the nearest double to: units of 10^-places, the fewest places that give it.
  static bool figureOf(double v, std::int64_t& units, int& places) {
    for (places = 0; places <= 8; ++places) {
      const double scale = static_cast<double>(qv::basic::money::pow10(places));
      const double scaled = v * scale;
      if (!(std::fabs(scaled) <= static_cast<double>(qv::basic::money::MaxUnits))) return false;
      units = std::llround(scaled);
      if (static_cast<double>(units) / scale == v) return true;
    }
    return false;
  }

  __int128 units_ = 0;
  int places_ = 0;
  bool exact_ = true;
  double doubles_ = 0;
};

struct TotalState {
  SummaryKind kind = SummaryKind::Sum;
  DecimalSum sum;
  long long count = 0;
  FormulaValue low, high;

  void reset() {
    sum.reset();
    count = 0;
    low = high = FormulaValue();
  }
  void add(const FormulaValue& v) {
    if (v.isNull()) return;
    ++count;
    if (kind == SummaryKind::Sum || kind == SummaryKind::Average) {
      sum.add(v.toNumber());
    } else if (kind == SummaryKind::Minimum) {
      if (low.isNull() || FormulaValue::compare(v, low) < 0) low = v;
    } else if (kind == SummaryKind::Maximum) {
      if (high.isNull() || FormulaValue::compare(v, high) > 0) high = v;
    }
  }
  FormulaValue value() const {
    switch (kind) {
      case SummaryKind::Sum:
        return FormulaValue::ofNumber(sum.value());
      case SummaryKind::Count:
        return FormulaValue::ofNumber(static_cast<double>(count));
      case SummaryKind::Average:
        return count ? FormulaValue::ofNumber(sum.value() / static_cast<double>(count))
                     : FormulaValue();
      case SummaryKind::Minimum:
        return low;
      case SummaryKind::Maximum:
        return high;
    }
    return {};
  }
};

bool sameFont(const ReportFont& a, const ReportFont& b) {
  return a.name == b.name && a.size == b.size && a.bold == b.bold && a.italic == b.italic;
}

// Lays the rows out on pages.
class Layout : public EvalEnv {
 public:
  Layout(const ReportTemplate& t, const Rows& rows, const std::vector<int>& slotOf,
         ReportModel& model)
      : t_(t), rows_(rows), slotOf_(slotOf), m_(model) {
    for (size_t i = 0; i < t.sections.size(); ++i) {
      const TemplateSection& s = t.sections[i];
      switch (s.kind) {
        case K::ReportHeader:
          rh_.push_back(&s);
          break;
        case K::PageHeader:
          ph_.push_back(&s);
          break;
        case K::Detail:
          detail_.push_back(&s);
          break;
        case K::PageFooter:
          pf_.push_back(&s), pfHeight_ += s.height;
          break;
        case K::ReportFooter:
          rf_.push_back(&s);
          break;
        default:
          break;
      }
    }
    groups_ = static_cast<int>(t.groups.size());
    gh_.resize(static_cast<size_t>(groups_) + 1);
    gf_.resize(static_cast<size_t>(groups_) + 1);
    for (const TemplateSection& s : t.sections) {
      if (s.kind == K::GroupHeader) gh_[static_cast<size_t>(s.level)].push_back(&s);
      if (s.kind == K::GroupFooter) gf_[static_cast<size_t>(s.level)].push_back(&s);
    }
    for (const TemplateSection& s : t.sections) {
      for (const TemplateObject& o : s.objects) {
        size_t i = 0;
        while (i < m_.fonts.size() && !sameFont(m_.fonts[i], o.font)) ++i;
        if (i == m_.fonts.size()) m_.fonts.push_back(o.font);
        fontIndex_[&o] = static_cast<int>(i);
      }
    }
    totals_.resize(t.totals.size());
    for (size_t i = 0; i < t.totals.size(); ++i) totals_[i].kind = t.totals[i].kind;
    bodyLimit_ = m_.pageHeight - m_.marginBottom - pfHeight_;
  }

  FormulaValue field(int column) const override {
    if (!row_) return {};
    return row_[slotOf_[static_cast<size_t>(column)]];
  }
  FormulaValue formula(int index) override {
    return evaluate(*t_.formulas[static_cast<size_t>(index)].expr, *this);
  }
  FormulaValue total(int index) const override {
    return totals_[static_cast<size_t>(index)].value();
  }
  int pageNumber() const override { return std::max(1, m_.pageCount()); }
  long long recordNumber() const override { return recordNo_; }

  // The rows in the report's order: sorted by the groups' keys, then the sorts' (stable), unless
  // the query has sorted them already. Keeps each row's group keys.
  std::vector<size_t> order(bool presorted) {
    const size_t keyCount = presorted ? t_.groups.size() : t_.groups.size() + t_.sorts.size();
    std::vector<size_t> order(rows_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    keyCount_ = keyCount;
    if (keyCount == 0) return order;
    keys_.assign(rows_.size() * keyCount, FormulaValue());
    std::vector<const TemplateKey*> all;
    for (const auto& g : t_.groups) all.push_back(&g);
    for (const auto& s : t_.sorts) all.push_back(&s);
    for (size_t r = 0; r < rows_.size(); ++r) {
      row_ = rows_[r];
      recordNo_ = static_cast<long long>(r) + 1;
      for (size_t k = 0; k < keyCount; ++k)
        keys_[r * keyCount + k] = guarded(all[k]->line, *all[k]->expr);
    }
    row_ = nullptr;
    if (presorted) return order;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      for (size_t k = 0; k < keyCount; ++k) {
        int c = FormulaValue::compare(keys_[a * keyCount + k], keys_[b * keyCount + k]);
        if (all[k]->descending) c = -c;
        if (c) return c < 0;
      }
      return false;
    });
    return order;
  }

  void run(const std::vector<size_t>& order) {
    const size_t n = order.size();
    row_ = n ? rows_[order[0]] : nullptr;
    recordNo_ = n ? 1 : 0;
    beginPage(true);
    for (size_t i = 0; i < n; ++i) {
      const size_t r = order[i];
      int changed = groups_ + 1;
      if (i == 0) {
        changed = 1;
      } else {
        for (int level = 1; level <= groups_; ++level) {
          if (groupKey(r, level).kind != groupKey(order[i - 1], level).kind ||
              FormulaValue::compare(groupKey(r, level), groupKey(order[i - 1], level)) != 0) {
            changed = level;
            break;
          }
        }
        for (int level = groups_; level >= changed; --level) footer(level);
      }
      row_ = rows_[r];
      recordNo_ = static_cast<long long>(i) + 1;
      for (int level = changed; level <= groups_; ++level) {
        for (size_t k = 0; k < totals_.size(); ++k)
          if (t_.totals[k].resetLevel >= level) totals_[k].reset();
        for (const TemplateSection* s : gh_[static_cast<size_t>(level)]) placeBody(*s);
        openLevels_ = level;
      }
      accumulate(false);
      pagePending_ = true;
      for (const TemplateSection* s : detail_) placeBody(*s);
      if (pagePending_) accumulate(true);
    }
    if (n)
      for (int level = groups_; level >= 1; --level) footer(level);
    for (const TemplateSection* s : rf_) placeBody(*s);
    endPage();
    const QString mark = totalPageCountMark();
    const QString count = QString::number(m_.pageCount());
    for (ReportPage& p : m_.pages)
      for (ReportBand& b : p.bands)
        for (ReportItem& item : b.items)
          if (item.text.contains(QChar(1))) item.text.replace(mark, count);
  }

 private:
  const FormulaValue& groupKey(size_t row, int level) const {
    return keys_[row * keyCount_ + static_cast<size_t>(level - 1)];
  }

  FormulaValue guarded(int line, const ExprNode& e) {
    try {
      return evaluate(e, *this);
    } catch (const FormulaError& x) {
      fail(err::FormulaError, QStringLiteral("%1, line %2: %3 (record %4)")
                                  .arg(templateWhere(t_))
                                  .arg(line)
                                  .arg(x.message())
                                  .arg(recordNo_));
    }
  }

  void accumulate(bool pageTotals) {
    for (size_t k = 0; k < totals_.size(); ++k) {
      const TemplateTotal& total = t_.totals[k];
      if ((total.resetLevel == -1) != pageTotals) continue;
      totals_[k].add(guarded(total.line, *total.expr));
    }
    if (pageTotals) pagePending_ = false;
  }

  void footer(int level) {
    for (const TemplateSection* s : gf_[static_cast<size_t>(level)]) placeBody(*s);
    openLevels_ = level - 1;
  }

  bool suppressed(const TemplateSection& s) {
    return s.suppressAlways || (s.suppress && guarded(s.line, *s.suppress).truth());
  }

  void beginPage(bool first) {
    m_.pages.emplace_back();
    y_ = m_.marginTop;
    for (size_t k = 0; k < totals_.size(); ++k)
      if (t_.totals[k].resetLevel == -1) totals_[k].reset();
    if (first)
      for (const TemplateSection* s : rh_)
        if (!suppressed(*s)) place(*s);
    for (const TemplateSection* s : ph_)
      if (!suppressed(*s)) place(*s);
    for (int level = 1; level <= openLevels_; ++level)
      for (const TemplateSection* s : gh_[static_cast<size_t>(level)])
        if (s->repeat && !suppressed(*s)) place(*s);
    atTop_ = true;
  }

  // The page footer reads the last row printed on its page.
  void endPage() {
    const FormulaValue* current = row_;
    const long long currentNo = recordNo_;
    if (printedRow_) row_ = printedRow_, recordNo_ = printedNo_;
    int y = m_.pageHeight - m_.marginBottom - pfHeight_;
    for (const TemplateSection* s : pf_) {
      if (!suppressed(*s)) placeAt(*s, y);
      y += s->height;
    }
    row_ = current;
    recordNo_ = currentNo;
  }

  void placeBody(const TemplateSection& s) {
    if (suppressed(s)) return;
    if (pendingBreak_ || (s.newPageBefore && !atTop_) || (y_ + s.height > bodyLimit_ && !atTop_)) {
      pendingBreak_ = false;
      endPage();
      beginPage(false);
    }
    if (pagePending_ && s.kind == K::Detail) accumulate(true);
    place(s);
    printedRow_ = row_;
    printedNo_ = recordNo_;
    atTop_ = false;
    if (s.newPageAfter) pendingBreak_ = true;
  }

  void place(const TemplateSection& s) {
    placeAt(s, y_);
    y_ += s.height;
  }

  void placeAt(const TemplateSection& s, int top) {
    ReportBand band;
    band.section = s.name;
    band.top = top;
    band.height = s.height;
    band.items.reserve(s.objects.size());
    for (const TemplateObject& o : s.objects) {
      if (o.suppressAlways || (o.suppress && guarded(o.line, *o.suppress).truth())) continue;
      ReportItem item;
      item.x = m_.marginLeft + o.x;
      item.y = top + o.y;
      item.width = o.width;
      item.height = o.height;
      item.font = fontIndex_[&o];
      item.align = o.align;
      switch (o.kind) {
        case TemplateObject::Kind::Text:
          item.text = o.text;
          break;
        case TemplateObject::Kind::Field:
          item.text = shown(o, guarded(o.line, *o.expr));
          break;
        case TemplateObject::Kind::Summary:
          item.text = shown(o, totals_[static_cast<size_t>(o.total)].value());
          break;
        case TemplateObject::Kind::Line:
          item.kind = ReportItem::Kind::Line;
          break;
        case TemplateObject::Kind::Box:
          item.kind = ReportItem::Kind::Box;
          break;
      }
      band.items.push_back(std::move(item));
    }
    m_.pages.back().bands.push_back(std::move(band));
  }

  QString shown(const TemplateObject& o, const FormulaValue& v) {
    try {
      // A printed date is formatted once per field: a listing prints the same days again and
      // again.
      if (v.kind == FormulaValue::Kind::Date && !o.format.isEmpty()) {
        auto& days = datesShown_[&o];
        if (const auto found = days.find(v.number); found != days.end()) return found->second;
        if (days.size() > 4096) days.clear();
        return days.emplace(v.number, formatFormulaValue(v, o.format)).first->second;
      }
      return formatFormulaValue(v, o.format);
    } catch (const std::exception& e) {
      fail(err::FormulaError,
           QStringLiteral("%1, line %2: the format \"%3\" cannot show the value: %4")
               .arg(templateWhere(t_))
               .arg(o.line)
               .arg(o.format, QString::fromUtf8(e.what())));
    }
  }

  const ReportTemplate& t_;
  const Rows& rows_;
  const std::vector<int>& slotOf_;
  ReportModel& m_;
  std::vector<const TemplateSection*> rh_, ph_, detail_, pf_, rf_;
  std::vector<std::vector<const TemplateSection*>> gh_, gf_;
  int groups_ = 0;
  int pfHeight_ = 0;
  int bodyLimit_ = 0;
  int y_ = 0;
  bool atTop_ = true;
  bool pendingBreak_ = false;
  bool pagePending_ = false;
  int openLevels_ = 0;
  std::vector<TotalState> totals_;
  std::vector<FormulaValue> keys_;
  size_t keyCount_ = 0;
  const FormulaValue* row_ = nullptr;
  long long recordNo_ = 0;
  std::map<const TemplateObject*, int> fontIndex_;
  std::unordered_map<const TemplateObject*, std::unordered_map<double, QString>> datesShown_;
  const FormulaValue* printedRow_ = nullptr;
  long long printedNo_ = 0;
};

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

QString linePlace(const ReportTemplate& t, int line) {
  return QStringLiteral("%1, line %2").arg(templateWhere(t)).arg(line);
}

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

// The source's columns as SQLite names them, from a statement prepared and never run.
Columns sourceColumns(const ReportTemplate& tpl, db::Database& database, const ReadSource& in) {
  Columns columns;
  try {
    db::Statement probe(database.handle(), "SELECT * FROM " + in.from);
    const int count = sqlite3_column_count(probe.get());
    for (int i = 0; i < count; ++i)
      columns.names.push_back(QString::fromUtf8(sqlite3_column_name(probe.get(), i)));
  } catch (const std::runtime_error& e) {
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

}  // namespace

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
    } catch (const std::runtime_error&) {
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
        fail(err::DataError, QStringLiteral("%1: the rows of \"%2\" cannot be read: %3")
                                 .arg(templateWhere(tpl), source, QString::fromUtf8(e.what())));
      }
    }
  }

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
      while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        std::vector<FormulaValue>& block = rows.next();
        for (int c = 0; c < width; ++c)
          block.push_back(readColumn(select.get(), c, kinds[static_cast<size_t>(c)],
                                     last[static_cast<size_t>(c)]));
      }
      if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(database->handle()));
    } catch (const std::runtime_error& e) {
      fail(err::DataError, QStringLiteral("%1: the rows of \"%2\" cannot be read: %3")
                               .arg(templateWhere(tpl), source, QString::fromUtf8(e.what())));
    }
  }
  model->recordCount = static_cast<long long>(rows.size());

  Layout layout(tpl, rows, plan.slotOf, *model);
  layout.run(layout.order(plan.presorted));
  return model;
}

}  // namespace qv::report
