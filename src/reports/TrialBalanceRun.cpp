#include "reports/TrialBalanceRun.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FieldInfo.h"
#include "platform/db/JetSql.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"
#include "platform/db/Statement.h"
#include "platform/db/StepFault.h"
#include "reports/DateWindowQueries.h"
#include "reports/ReportHeadingFormulas.h"

namespace qv::reports {

using qv::basic::Date;
using qv::db::Value;

const char* const kTrialBalDataSql =
    "SELECT MainIndexer, Indexer, Entity, Account, Enterprise, [Group], Type, Indicator, Class, "
    "TaxSchedule, TaxLine, Sum (DB0) as DB00, Sum (CR0) as CR00, Sum(Balance0) as Balance00, "
    "Sum (DB1) as DB11, Sum (CR1) as CR11, Sum(Balance1) as Balance11, Sum (DB2) as DB22, Sum "
    "(CR2) as CR22, Sum(Balance2) as Balance22 From PreTrialBal Group By MainIndexer, Indexer, "
    "Entity, Account, Enterprise, [Group], Type, Indicator, Class, TaxSchedule, TaxLine ORDER BY "
    "Indexer, Entity, Account, Enterprise, [Group]";

namespace {

QString shortText(const Date& d) { return QString::fromStdString(qv::basic::Format(d, "m/d/yy")); }

Date sameDayInYear(const Date& d, int year) {
  return Date{year, d.month, std::min(d.day, qv::basic::daysInMonth(year, d.month))};
}

Date dayBefore(const Date& d) { return Date::fromSerial(static_cast<double>(d.daySerial() - 1)); }

void createPreTrialBal(qv::db::Database& settings) {
  using qv::db::FieldInfo;
  using qv::db::FieldType;
  auto field = [](const char* name, FieldType type, int size = 0) {
    FieldInfo f = qv::db::makeField(name, type, size);
    if (type == FieldType::Double) f.defaultValue = Value(0);
    return f;
  };
  settings.createTable(
      "PreTrialBal",
      {field("MainIndexer", FieldType::Integer), field("Indexer", FieldType::Integer),
       field("Entity", FieldType::Text, 30),     field("Account", FieldType::Text, 30),
       field("Enterprise", FieldType::Text, 30), field("Group", FieldType::Text, 30),
       field("Type", FieldType::Text, 12),       field("Indicator", FieldType::Text, 2),
       field("Class", FieldType::Text, 13),      field("TaxSchedule", FieldType::Text, 4),
       field("TaxLine", FieldType::Text, 4),     field("DB0", FieldType::Double),
       field("CR0", FieldType::Double),          field("Balance0", FieldType::Double),
       field("DB1", FieldType::Double),          field("CR1", FieldType::Double),
       field("Balance1", FieldType::Double),     field("DB2", FieldType::Double),
       field("CR2", FieldType::Double),          field("Balance2", FieldType::Double)});
}

// A posting's date as the row holds it: its kind of value and, for a text, the text.
struct PostingDate {
  int type = SQLITE_NULL;
  std::string_view text;

  static PostingDate of(sqlite3_stmt* s, int column) {
    PostingDate d;
    d.type = sqlite3_column_type(s, column);
    if (d.type == SQLITE_TEXT)
      d.text = std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(s, column)),
                                static_cast<size_t>(sqlite3_column_bytes(s, column)));
    return d;
  }
};

// A window read into PreTrialBal: its number (0 before-year, 1 before-period, 2 period) and
// its first and last day as ISO text (no first day: every posting before the last; then the
// last day is the day after the window, not in it).
struct Window {
  int number;
  std::string first, last;
  bool lastIncluded = true;

  // As the base query's condition on the posting date compares it: text against the ISO day
  // (a number is less than any text, a Null is in no window).
  bool holds(const PostingDate& date) const {
    switch (date.type) {
      case SQLITE_TEXT:
        if (!first.empty() && date.text < first) return false;
        return lastIncluded ? date.text <= last : date.text < last;
      case SQLITE_INTEGER:
      case SQLITE_FLOAT:
        return first.empty();
      default:
        return false;
    }
  }
};

// The day as the window's condition writes it, without its "#" marks.
std::string isoDay(const Date& d) { return DateLiteral(d).substr(1, 10); }

std::vector<Window> windowsOf(const TrialBalanceDates& d) {
  std::vector<Window> w{{0, std::string(), isoDay(d.yearStart), false}};
  // The before-period window is not read when the report starts the year.
  if (!d.startsAtYearStart) w.push_back({1, isoDay(d.yearStart), isoDay(d.beforePeriodEnd)});
  w.push_back({2, isoDay(d.reportStart), isoDay(d.reportEnd)});
  return w;
}

// A sum as the engine's exact sum makes it: the figures added exactly in ten-thousandths; once
// a value is no such figure, as doubles, compensated, from the exact total until then. Null
// values are not added.
class ExactSum {
 public:
  void addUnits(std::int64_t units, double value) {
    if (inexact_)
      addDouble(value);
    else
      units_ += units;
  }
  void addInexact(double value) {
    becomeInexact();
    addDouble(value);
  }
  void add(const ExactSum& o) {
    if (!inexact_ && !o.inexact_) {
      units_ += o.units_;
      return;
    }
    becomeInexact();
    addDouble(o.total());
  }
  // To the cent, as the work table keeps it.
  Value cents() const { return Value(Value(total()).toMoney()); }

  static constexpr int kPlaces = 4;

 private:
  double total() const {
    return inexact_ ? sum_ + compensation_ : qv::basic::money::doubleOfUnits(units_, kPlaces);
  }
  void becomeInexact() {
    if (inexact_) return;
    inexact_ = true;
    sum_ = qv::basic::money::doubleOfUnits(units_, kPlaces);
  }
  void addDouble(double v) {
    const double t = sum_ + v;
    compensation_ += std::fabs(sum_) >= std::fabs(v) ? (sum_ - t) + v : (v - t) + sum_;
    sum_ = t;
  }
  __int128 units_ = 0;
  bool inexact_ = false;
  double sum_ = 0, compensation_ = 0;
};

// A posting's figure: its ten-thousandths when it is a stored figure, or the double alone.
struct Figure {
  bool null = true;
  std::optional<std::int64_t> units;
  double value = 0;

  static Figure of(sqlite3_stmt* s, int column) {
    Figure f;
    if (sqlite3_column_type(s, column) == SQLITE_NULL) return f;
    f.null = false;
    f.value = sqlite3_column_double(s, column);
    // Told as the exact sum tells a stored figure from any other double.
    f.units = qv::basic::money::exactUnitsOfDouble(f.value, ExactSum::kPlaces);
    return f;
  }
  void addTo(ExactSum& sum) const {
    if (null) return;
    if (units)
      sum.addUnits(*units, value);
    else
      sum.addInexact(value);
  }
};

// Per window the sums of one account key: the sizes of its debits and of its credits (the
// size of the signed effect, on its side, as the base queries put it in DB or CR), its balance
// (the adjustments and the amount adjustments) and its number of postings.
struct WindowSums {
  ExactSum debits, credits, balance;
  long long rows = 0;

  void add(const WindowSums& o) {
    debits.add(o.debits);
    credits.add(o.credits);
    balance.add(o.balance);
    rows += o.rows;
  }
};

constexpr int kWindows = 3;

// An account key as the books group it: each part compared as the engine's NOCASE compares
// it, a Null part apart from every text.
struct AccountKey {
  std::optional<std::string> part[4];
};

int compareParts(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
  const int c =
      sqlite3_strnicmp(a->data(), b->data(), static_cast<int>(std::min(a->size(), b->size())));
  if (c != 0) return c;
  return (a->size() > b->size()) - (a->size() < b->size());
}

int compareKeys(const AccountKey& a, const AccountKey& b) {
  for (int i = 0; i < 4; ++i)
    if (const int c = compareParts(a.part[i], b.part[i])) return c;
  return 0;
}

// A text of the row as it stands (nothing for a Null), valid until the next step.
std::optional<std::string_view> textAt(sqlite3_stmt* s, int column) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  if (!t) return std::nullopt;
  return std::string_view(t, static_cast<size_t>(sqlite3_column_bytes(s, column)));
}

// Whether a part of the row's key equals the key's, as the grouping compares them.
bool samePart(const std::optional<std::string_view>& row, const std::optional<std::string>& part) {
  if (!row || !part) return !row && !part;
  return row->size() == part->size() &&
         (row->compare(*part) == 0 ||
          sqlite3_strnicmp(row->data(), part->data(), static_cast<int>(row->size())) == 0);
}

struct KeyTotals {
  AccountKey key;
  WindowSums window[kWindows];
};

// One table's postings summed per account key and window, in key order: one read of the
// table's covering statement index, which hands the rows over in that order, every row placed
// in its windows here.
std::vector<KeyTotals> keyTotals(qv::db::Database& books, const char* table, const char* side,
                                 const std::vector<Window>& windows) {
  const std::string sql =
      std::string("SELECT Entity, Account, Enterprise, \"Group\", \"") + side +
      "\", \"Date\", Adjustment, AmountAdjustment FROM \"" + table +
      "\" ORDER BY Entity COLLATE NOCASE, Account COLLATE NOCASE, Enterprise COLLATE NOCASE, "
      "\"Group\" COLLATE NOCASE";
  qv::db::Statement read(books.handle(), sql);
  sqlite3_stmt* s = read.get();
  std::vector<KeyTotals> keys;
  qv::db::StepFault::point();
  int rc;
  // The side of the row before, and what it was found to be: most rows repeat it.
  std::string lastSide;
  bool lastSideNull = true, debit = false, credit = false;
  struct {
    int type = -1;
    std::string text;
  } lastDate;
  bool inWindow[kWindows] = {};
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    std::optional<std::string_view> part[4];
    for (int i = 0; i < 4; ++i) part[i] = textAt(s, i);
    bool sameKey = !keys.empty();
    for (int i = 0; i < 4 && sameKey; ++i) sameKey = samePart(part[i], keys.back().key.part[i]);
    if (!sameKey) {
      keys.emplace_back();
      for (int i = 0; i < 4; ++i)
        if (part[i]) keys.back().key.part[i] = std::string(*part[i]);
    }
    const std::optional<std::string_view> sideText = textAt(s, 4);
    if (sideText.has_value() == lastSideNull || (sideText && *sideText != lastSide)) {
      lastSideNull = !sideText;
      lastSide = sideText ? std::string(*sideText) : std::string();
      debit = sideText && qv::db::jetTextEquals(*sideText, "DB");
      credit = sideText && qv::db::jetTextEquals(*sideText, "CR");
    }
    // The rows of a key and side come in the order of their dates: a day's rows are placed
    // in their windows once.
    const PostingDate date = PostingDate::of(s, 5);
    if (date.type != lastDate.type || date.text != lastDate.text) {
      lastDate.type = date.type;
      lastDate.text.assign(date.text);
      for (size_t w = 0; w < windows.size(); ++w) inWindow[w] = windows[w].holds(date);
    }
    const Figure adjustment = Figure::of(s, 6), amountAdjustment = Figure::of(s, 7);
    for (size_t w = 0; w < windows.size(); ++w) {
      if (!inWindow[w]) continue;
      WindowSums& sums = keys.back().window[w];
      ++sums.rows;
      adjustment.addTo(sums.balance);
      amountAdjustment.addTo(sums.balance);
      if ((!debit && !credit) || adjustment.null || amountAdjustment.null) continue;
      ExactSum& sizes = debit ? sums.debits : sums.credits;
      if (adjustment.units && amountAdjustment.units) {
        const std::int64_t effect = *adjustment.units + *amountAdjustment.units;
        sizes.addUnits(effect < 0 ? -effect : effect,
                       std::fabs(adjustment.value + amountAdjustment.value));
      } else {
        sizes.addInexact(std::fabs(adjustment.value + amountAdjustment.value));
      }
    }
  }
  if (rc != SQLITE_DONE) qv::db::throwStepFailure(books.handle(), rc);
  return keys;
}

// Both tables' keys in key order, a key of both summed once.
std::vector<KeyTotals> merged(std::vector<KeyTotals> a, std::vector<KeyTotals> b) {
  std::vector<KeyTotals> out;
  out.reserve(a.size() + b.size());
  size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    const int c = i == a.size() ? 1 : j == b.size() ? -1 : compareKeys(a[i].key, b[j].key);
    if (c < 0) {
      out.push_back(std::move(a[i++]));
    } else if (c > 0) {
      out.push_back(std::move(b[j++]));
    } else {
      for (int w = 0; w < kWindows; ++w) a[i].window[w].add(b[j].window[w]);
      out.push_back(std::move(a[i++]));
      ++j;
    }
  }
  return out;
}

// An account's attributes as Sum2DBorCR joins them from Accounts2: type, indicator, class, tax
// schedule and tax line.
constexpr int kAttributes = 5;
struct AccountRow {
  std::optional<std::string> entity, account;
  Value attribute[kAttributes];
};

std::vector<AccountRow> accountRows(qv::db::Database& books) {
  std::vector<AccountRow> rows;
  auto rs = books.readRows(
      "SELECT Entity, Account, Type, Indicator, Class, TaxSchedule, TaxLine FROM Accounts2");
  while (rs->next()) {
    AccountRow r;
    for (int i = 0; i < 2; ++i) {
      const Value v = rs->value(i);
      if (!v.isNull()) (i ? r.account : r.entity) = v.toString();
    }
    for (int i = 0; i < kAttributes; ++i) r.attribute[i] = rs->value(2 + i);
    rows.push_back(std::move(r));
  }
  return rows;
}

// Attributes compared as the grouping compares those columns: Null first, numbers before
// texts, texts without regard to case.
int compareValues(const Value& a, const Value& b) {
  const auto rank = [](const Value& v) { return v.isNull() ? 0 : v.isText() ? 2 : 1; };
  if (rank(a) != rank(b)) return rank(a) - rank(b);
  if (a.isNull()) return 0;
  if (!a.isText()) {
    const double x = a.toDouble(), y = b.toDouble();
    return (x > y) - (x < y);
  }
  return compareParts(a.toString(), b.toString());
}

// The class and order numbers of an account type, as Sum2DBorCR gives them.
std::pair<int, int> indexersOf(const Value& type) {
  const std::string t = type.isNull() ? std::string() : qv::basic::Trim(type.toString());
  const auto is = [&](const char* name) {
    return !type.isNull() && qv::db::jetTextEquals(t, name);
  };
  if (is("Expense")) return {1, 5};
  if (is("Income")) return {2, 4};
  if (is("Asset")) return {3, 1};
  if (is("Liability")) return {4, 2};
  return {5, 3};
}

// Per account key each window's debits, credits, balance and number of postings, joined to the
// account's attributes as Sum2DBorCR joins them (a key without an account row keeps Null ones;
// one with several rows of equal attributes is summed once for each, as the join repeats it).
// The figures are those of the three Sum2 totals, read in one pass over each table instead of
// three.
struct TotalsRow {
  std::vector<Value> attributes;  // the eleven columns before the sums
  const WindowSums* window;
  int times;
};

// PreTrialBal keeps one row per account key per window that has a posting of that key, the
// windows in turn, each in the order its Sum2 query gives its keys.
void fillPreTrialBal(qv::db::Database& books, qv::db::Database& settings,
                     const std::vector<Window>& windows) {
  const std::vector<KeyTotals> keys = merged(keyTotals(books, "Details", "DRorCR", windows),
                                             keyTotals(books, "Records", "DBorCR", windows));
  std::map<std::pair<std::string, std::string>, std::vector<const AccountRow*>> accounts;
  const std::vector<AccountRow> accountList = accountRows(books);
  const auto folded = [](const std::string& text) {
    std::string f = text;
    for (char& c : f)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return f;
  };
  for (const AccountRow& a : accountList)
    if (a.entity && a.account) accounts[{folded(*a.entity), folded(*a.account)}].push_back(&a);
  std::vector<TotalsRow> rows;
  for (const KeyTotals& k : keys) {
    // The account rows of the key, their equal attributes counted together, in the order the
    // grouping gives them.
    std::vector<const AccountRow*> matches;
    if (k.key.part[0] && k.key.part[1]) {
      const auto found = accounts.find({folded(*k.key.part[0]), folded(*k.key.part[1])});
      if (found != accounts.end()) matches = found->second;
    }
    const auto attributeOrder = [](const AccountRow* a, const AccountRow* b) {
      for (int i = 0; i < kAttributes; ++i)
        if (const int c = compareValues(a->attribute[i], b->attribute[i])) return c < 0;
      return false;
    };
    std::stable_sort(matches.begin(), matches.end(), attributeOrder);
    static const AccountRow none;
    if (matches.empty()) matches.push_back(&none);
    for (size_t m = 0; m < matches.size();) {
      size_t n = m + 1;
      while (n < matches.size() && !attributeOrder(matches[m], matches[n])) ++n;
      const AccountRow& a = *matches[m];
      const auto [mainIndexer, indexer] = indexersOf(a.attribute[0]);
      TotalsRow r;
      r.attributes = {Value(mainIndexer), Value(indexer)};
      for (const auto& part : k.key.part) r.attributes.push_back(part ? Value(*part) : Value());
      for (const Value& v : a.attribute) r.attributes.push_back(v);
      r.window = k.window;
      r.times = static_cast<int>(n - m);
      rows.push_back(std::move(r));
      m = n;
    }
  }
  for (size_t w = 0; w < windows.size(); ++w) {
    const std::string n = std::to_string(windows[w].number);
    const std::string insert =
        "INSERT INTO PreTrialBal (MainIndexer, Indexer, Entity, Account, Enterprise, [Group], "
        "Type, Indicator, Class, TaxSchedule, TaxLine, DB" +
        n + ", CR" + n + ", Balance" + n + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    size_t at = 0;
    settings.executeRows(insert, [&](std::vector<Value>& values) {
      for (; at < rows.size(); ++at) {
        const TotalsRow& r = rows[at];
        WindowSums sums;
        for (int t = 0; t < r.times; ++t) sums.add(r.window[w]);
        if (sums.rows <= 0) continue;  // no posting of the key in the window
        values = r.attributes;
        // The window's sums of the books' cents, to the cent.
        for (const ExactSum* s : {&sums.debits, &sums.credits, &sums.balance})
          values.push_back(s->cents());
        ++at;
        return true;
      }
      return false;
    });
  }
}

}  // namespace

QString TrialBalanceDates::Text5() const { return shortText(yearStart); }
QString TrialBalanceDates::Text6() const { return shortText(beforePeriodEnd); }
QString TrialBalanceDates::Text7() const { return shortText(dayBeforeYear); }

TrialBalanceDates ComputeTrialBalanceDates(const Date& businessYearStart, const Date& reportStart,
                                           const Date& reportEnd) {
  TrialBalanceDates d;
  d.reportStart = reportStart.dateOnly();
  d.reportEnd = reportEnd.dateOnly();
  d.yearStart = sameDayInYear(businessYearStart, d.reportStart.year);
  if (d.reportStart < d.yearStart)
    d.yearStart = sameDayInYear(businessYearStart, d.reportStart.year - 1);
  d.dayBeforeYear = dayBefore(d.yearStart);
  d.startsAtYearStart = d.reportStart == d.yearStart;
  d.beforePeriodEnd = d.startsAtYearStart ? d.yearStart : dayBefore(d.reportStart);
  return d;
}

void RunTrialBalance(qv::db::Database& books, qv::db::Database& settings,
                     const TrialBalanceDates& dates) {
  // The three windows' totals read every line of the books: they are read ahead meanwhile.
  const qv::db::FileReadAhead ahead(books);
  // The books' windows as they stand, to be put back should the settings fail to commit after
  // the books did: a failed run leaves neither file changed.
  std::vector<std::pair<std::string, std::optional<std::string>>> windowsBefore;
  for (const char* name : kBaseQueryNames) {
    windowsBefore.emplace_back(name, books.hasQuery(name)
                                         ? std::optional<std::string>(books.querySql(name))
                                         : std::nullopt);
  }
  qv::db::TransactionGuard booksSave(books);
  qv::db::TransactionGuard settingsSave(settings);
  RecreateBaseQueries(books, DateWindow::between(dates.yearStart, dates.beforePeriodEnd),
                      DateWindow::between(dates.reportStart, dates.reportEnd),
                      DateWindow::before(dates.yearStart));
  if (!settings.hasTable("PreTrialBal")) createPreTrialBal(settings);
  settings.execute("Delete * from PreTrialBal");
  fillPreTrialBal(books, settings, windowsOf(dates));
  RecreateQuery(settings, "TrialBalData", kTrialBalDataSql);
  booksSave.commit();
  try {
    settingsSave.commit();
  } catch (...) {
    qv::db::TransactionGuard undo(books);
    for (const auto& [name, text] : windowsBefore) {
      if (text) {
        books.replaceQueryDef(name, *text);
      } else if (books.hasQuery(name)) {
        books.deleteQueryDef(name);
      }
    }
    undo.commit();
    throw;
  }
}

void RestoreReportWindows(qv::db::Database& books, const Date& begin, const Date& end) {
  RecreateBaseQueries(books, DateWindow::between(begin, end), DateWindow::upTo(end),
                      DateWindow::before(begin));
}

QString BeforePeriodFormula(const TrialBalanceDates& dates) {
  // A report that starts the year has no days before its period: the heading says so rather
  // than naming the year start as a window of its own.
  if (dates.startsAtYearStart)
    return QStringLiteral("BeforePeriod= 'None: the period starts ") + dates.Text5() +
           QStringLiteral("'");
  return QStringLiteral("BeforePeriod= '") + dates.Text5() + QStringLiteral(" Through ") +
         dates.Text6() + QStringLiteral("'");
}

std::map<int, QString> TrialBalanceFormulas(const QString& company, const TrialBalanceDates& dates,
                                            const QString& myDate1, const QString& myDate2,
                                            const Date& now) {
  const HeadingFormulas h = ReportHeadingFormulas(dates.reportStart, dates.reportEnd, now);
  return {{0, TitleFormula(QStringLiteral("Trial Balance for "), company)},
          {1, h.periodRange},
          {2, h.timeStamp},
          {3, QStringLiteral("BegYr= '") + dates.Text7() + QStringLiteral("'")},
          {4, BeforePeriodFormula(dates)},
          {5, QStringLiteral("AfterPeriod= '") + myDate1 + QStringLiteral(" Through ") + myDate2 +
                  QStringLiteral("'")}};
}

}  // namespace qv::reports
