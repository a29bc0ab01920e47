#include "platform/report/ReportEngineParts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/report/ReportTotals.h"

// The layout of a report's rows on pages: sections, groups, page breaks and totals.

namespace qv::report::engine {

namespace {

bool sameFont(const ReportFont& a, const ReportFont& b) {
  return a.name == b.name && a.size == b.size && a.bold == b.bold && a.italic == b.italic;
}

// Lays the rows out on pages.
class Layout : public EvalEnv {
  // An object's font, its format as the formatting reads it, the dates it has shown.
  struct ObjectPlan {
    int font = 0;
    std::string format;
    bool pageCount = false;  // its text may hold the page count's mark
    std::unordered_map<double, QString> datesShown;
  };

 public:
  Layout(const ReportTemplate& t, const Rows& rows, const std::vector<int>& slotOf,
         ReportModel& model, const GroupedRows* grouped)
      : t_(t), rows_(rows), slotOf_(slotOf), m_(model), grouped_(grouped) {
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
    // What each object needs of its own for every row it is printed in, found once.
    plans_.resize(t.sections.size());
    for (size_t si = 0; si < t.sections.size(); ++si) {
      for (const TemplateObject& o : t.sections[si].objects) {
        size_t i = 0;
        while (i < m_.fonts.size() && !sameFont(m_.fonts[i], o.font)) ++i;
        if (i == m_.fonts.size()) m_.fonts.push_back(o.font);
        plans_[si].push_back({static_cast<int>(i),
                              o.format.toStdString(),
                              o.kind == TemplateObject::Kind::Field && namesPageCount(*o.expr),
                              {}});
      }
    }
    kept_.resize(t.formulas.size());
    for (size_t i = 0; i < t.formulas.size(); ++i) dependsOf(i);
    totals_.resize(t.totals.size());
    for (size_t i = 0; i < t.totals.size(); ++i) totals_[i].kind = t.totals[i].kind;
    bodyLimit_ = m_.pageHeight - m_.marginBottom - pfHeight_;
  }

  FormulaValue field(int column) const override {
    const int slot = slotOf_[static_cast<size_t>(column)];
    if (!row_ || slot < 0) return {};
    return row_[slot];
  }
  // A formula that reads nothing that changes is worked once; one that reads only the row's
  // fields once a row (a register names its movement in five places).
  FormulaValue formula(int index) override {
    const size_t i = static_cast<size_t>(index);
    Kept& kept = kept_[i];
    if (kept.depends == Depends::More) return evaluate(*t_.formulas[i].expr, *this);
    if (!kept.valid || (kept.depends == Depends::Row && kept.row != row_)) {
      kept.value = evaluate(*t_.formulas[i].expr, *this);
      kept.row = row_;
      kept.valid = true;
    }
    return kept.value;
  }
  FormulaValue total(int index) const override {
    return totals_[static_cast<size_t>(index)].value();
  }
  int pageNumber() const override { return std::max(1, m_.pageCount()); }
  long long recordNumber() const override { return recordNo_; }

  // The rows in the report's order: sorted by the groups' keys, then the sorts' (stable), unless
  // the query has sorted them already. Keeps each row's group keys. Grouped rows are sorted by
  // the groups' keys alone (a sort orders rows within a group).
  std::vector<size_t> order(bool presorted) {
    const size_t keyCount =
        presorted || grouped_ ? t_.groups.size() : t_.groups.size() + t_.sorts.size();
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
    // Texts and other values in one key compare as texts and as numbers by turns, an order that
    // only the rows' own sorting gives.
    if (grouped_ && !presorted && mixesTextsAndValues()) servable_ = false;
    auto before = [&](size_t a, size_t b) {
      for (size_t k = 0; k < keyCount; ++k) {
        int c = FormulaValue::compare(keys_[a * keyCount + k], keys_[b * keyCount + k]);
        if (all[k]->descending) c = -c;
        if (c) return c < 0;
      }
      return false;
    };
    // Rows that come in the report's order (a query sorted as the report sorts) stay as they
    // are, as a stable sort would leave them.
    if (!presorted && !std::is_sorted(order.begin(), order.end(), before))
      std::stable_sort(order.begin(), order.end(), before);
    if (grouped_) checkGroupsStandForTheirRows(order);
    return order;
  }

  // False when the grouped rows could not stand for the rows (see layOut).
  bool servable() const { return servable_; }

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
      recordNo_ = grouped_ ? rowsBefore_ + 1 : static_cast<long long>(i) + 1;
      for (int level = changed; level <= groups_; ++level) {
        for (size_t k = 0; k < totals_.size(); ++k)
          if (t_.totals[k].resetLevel >= level) totals_[k].reset();
        for (const TemplateSection* s : gh_[static_cast<size_t>(level)]) placeBody(*s);
        openLevels_ = level;
      }
      groupRow_ = r;
      accumulate(false);
      pagePending_ = true;
      for (const TemplateSection* s : detail_) placeBody(*s);
      if (pagePending_) accumulate(true);
      if (grouped_) {
        rowsBefore_ += grouped_->counts[r];
        recordNo_ = rowsBefore_;
      }
    }
    if (n)
      for (int level = groups_; level >= 1; --level) footer(level);
    for (const TemplateSection* s : rf_) placeBody(*s);
    endPage();
    const QString mark = totalPageCountMark();
    const QString count = QString::number(m_.pageCount());
    for (const Marked& at : marked_)
      m_.pages[at.page].bands[at.band].items[at.item].text.replace(mark, count);
  }

 private:
  // What a formula's value depends on: nothing that changes, the row, or more (totals, the page
  // or record number, the clock).
  enum class Depends : unsigned char { Nothing, Row, More };
  struct Kept {
    Depends depends = Depends::More;
    bool known = false;
    bool valid = false;
    const FormulaValue* row = nullptr;
    FormulaValue value;
  };

  Depends dependsOf(size_t formula) {
    Kept& kept = kept_[formula];
    if (kept.known) return kept.depends;
    kept.known = true;  // a formula that names itself is refused before the layout
    kept.depends = dependsOfNode(*t_.formulas[formula].expr);
    return kept.depends;
  }

  // Whether a formula names TotalPageCount, itself or through the formulas it names.
  bool namesPageCount(const ExprNode& n) {
    if (isTotalPageCountCall(n)) return true;
    if (n.kind == ExprNode::Kind::Formula && n.index >= 0) {
      const size_t f = static_cast<size_t>(n.index);
      if (pageCountOf_.empty()) pageCountOf_.assign(t_.formulas.size(), -1);
      if (pageCountOf_[f] < 0) {
        pageCountOf_[f] = 0;  // a formula that names itself is refused before the layout
        pageCountOf_[f] = namesPageCount(*t_.formulas[f].expr) ? 1 : 0;
      }
      if (pageCountOf_[f] == 1) return true;
    }
    for (const auto& a : n.args)
      if (namesPageCount(*a)) return true;
    return false;
  }

  Depends dependsOfNode(const ExprNode& n) {
    Depends d = Depends::Nothing;
    switch (n.kind) {
      case ExprNode::Kind::Field:
        d = Depends::Row;
        break;
      case ExprNode::Kind::Total:
        return Depends::More;
      case ExprNode::Kind::Formula:
        if (n.index < 0) return Depends::More;
        d = dependsOf(static_cast<size_t>(n.index));
        break;
      default:
        if (isMomentCall(n)) return Depends::More;
        break;
    }
    for (const auto& a : n.args) d = std::max(d, dependsOfNode(*a));
    return d;
  }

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

  // A row counts toward the totals (or a group's rows, added up already).
  void accumulate(bool pageTotals) {
    for (size_t k = 0; k < totals_.size(); ++k) {
      const TemplateTotal& total = t_.totals[k];
      if ((total.resetLevel == -1) != pageTotals) continue;
      if (grouped_) {
        totals_[k].merge(grouped_->totals[groupRow_ * grouped_->width + k]);
        if (!totals_[k].sum.exact()) servable_ = false;
      } else {
        totals_[k].add(guarded(total.line, *total.expr));
      }
    }
    if (pageTotals) pagePending_ = false;
  }

  bool mixesTextsAndValues() const {
    for (size_t k = 0; k < keyCount_; ++k) {
      bool texts = false, values = false;
      for (size_t r = 0; r < rows_.size(); ++r) {
        const FormulaValue& v = keys_[r * keyCount_ + k];
        if (v.kind == FormulaValue::Kind::Text)
          texts = true;
        else if (!v.isNull())
          values = true;
      }
      if (texts && values) return true;
    }
    return false;
  }

  // Groups the report takes for one are one group of the read: every key of the one the same
  // as the other's, down to its letters. Otherwise the key printed would be a row's.
  void checkGroupsStandForTheirRows(const std::vector<size_t>& order) {
    for (size_t i = 1; i < order.size(); ++i) {
      for (int level = 1; level <= groups_; ++level) {
        const FormulaValue& a = groupKey(order[i - 1], level);
        const FormulaValue& b = groupKey(order[i], level);
        if (FormulaValue::compare(a, b) != 0) break;
        if (a.kind != b.kind || a.number != b.number || a.text != b.text) {
          servable_ = false;
          return;
        }
      }
    }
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
    std::vector<ObjectPlan>& plans = plans_[static_cast<size_t>(&s - t_.sections.data())];
    for (size_t oi = 0; oi < s.objects.size(); ++oi) {
      const TemplateObject& o = s.objects[oi];
      ObjectPlan& plan = plans[oi];
      if (o.suppressAlways || (o.suppress && guarded(o.line, *o.suppress).truth())) continue;
      ReportItem item;
      item.x = m_.marginLeft + o.x;
      item.y = top + o.y;
      item.width = o.width;
      item.height = o.height;
      item.font = plan.font;
      item.align = o.align;
      switch (o.kind) {
        case TemplateObject::Kind::Text:
          item.text = o.text;
          break;
        case TemplateObject::Kind::Field:
          item.text = shown(o, plan, guarded(o.line, *o.expr));
          if (plan.pageCount && item.text.contains(QChar(1)))
            marked_.push_back(
                {m_.pages.size() - 1, m_.pages.back().bands.size(), band.items.size()});
          break;
        case TemplateObject::Kind::Summary:
          item.text = shown(o, plan, totals_[static_cast<size_t>(o.total)].value());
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

  QString shown(const TemplateObject& o, ObjectPlan& plan, const FormulaValue& v) {
    try {
      // A printed date is formatted once per field: a listing prints the same days again and
      // again.
      if (v.kind == FormulaValue::Kind::Date && !plan.format.empty()) {
        auto& days = plan.datesShown;
        if (const auto found = days.find(v.number); found != days.end()) return found->second;
        if (days.size() > 4096) days.clear();
        return days.emplace(v.number, formatFormulaValue(v, plan.format)).first->second;
      }
      return formatFormulaValue(v, plan.format);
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
  std::vector<Kept> kept_;
  std::vector<int> pageCountOf_;  // by formula: -1 not yet known, 0 or 1
  // The items whose text holds the page count's mark, put in when every page is laid out.
  struct Marked {
    size_t page, band, item;
  };
  std::vector<Marked> marked_;
  const GroupedRows* grouped_ = nullptr;
  size_t groupRow_ = 0;
  long long rowsBefore_ = 0;
  bool servable_ = true;
  std::vector<FormulaValue> keys_;
  size_t keyCount_ = 0;
  const FormulaValue* row_ = nullptr;
  long long recordNo_ = 0;
  std::vector<std::vector<ObjectPlan>> plans_;  // section by section, object by object
  const FormulaValue* printedRow_ = nullptr;
  long long printedNo_ = 0;
};

}  // namespace

bool layOut(const ReportTemplate& t, const Rows& rows, const std::vector<int>& slotOf,
            bool presorted, ReportModel& model, const GroupedRows* grouped) {
  Layout layout(t, rows, slotOf, model, grouped);
  const std::vector<size_t> order = layout.order(presorted);
  if (!layout.servable()) return false;
  layout.run(order);
  return layout.servable();
}

}  // namespace qv::report::engine
