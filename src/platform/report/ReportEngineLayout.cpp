#include "platform/report/ReportEngineParts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/basic/Money.h"

// The layout of a report's rows on pages: sections, groups, page breaks and totals.

namespace qv::report::engine {

namespace {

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

}  // namespace

void layOut(const ReportTemplate& t, const Rows& rows, const std::vector<int>& slotOf,
            bool presorted, ReportModel& model) {
  Layout layout(t, rows, slotOf, model);
  layout.run(layout.order(presorted));
}

}  // namespace qv::report::engine
