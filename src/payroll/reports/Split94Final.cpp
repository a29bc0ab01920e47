#include "payroll/reports/Split94Final.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "payroll/reports/ReportWorkTables.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Statement.h"
#include "platform/db/StepFault.h"

namespace qv::payroll {

using qv::db::FieldInfo;
using qv::db::FieldType;

using qv::basic::Money;

namespace {

FieldInfo field(const char* name, FieldType type) { return qv::db::makeField(name, type); }

[[noreturn]] void tooLarge() {
  throw qv::db::DbError(qv::db::err::Unexpected,
                        "a figure of the split is too large to be kept to the cent");
}

// A check's date as its first line holds it, kept to be written again as it was read.
class Cell {
 public:
  explicit Cell(sqlite3_value* v = nullptr) {
    if (!v) return;
    type_ = sqlite3_value_type(v);
    if (type_ == SQLITE_TEXT || type_ == SQLITE_BLOB)
      text_.assign(static_cast<const char*>(sqlite3_value_blob(v)),
                   static_cast<std::size_t>(sqlite3_value_bytes(v)));
    else if (type_ == SQLITE_INTEGER)
      integer_ = sqlite3_value_int64(v);
    else if (type_ == SQLITE_FLOAT)
      number_ = sqlite3_value_double(v);
  }
  void bind(sqlite3_stmt* s, int index) const {
    switch (type_) {
      case SQLITE_NULL:
        sqlite3_bind_null(s, index);
        break;
      case SQLITE_INTEGER:
        sqlite3_bind_int64(s, index, integer_);
        break;
      case SQLITE_FLOAT:
        sqlite3_bind_double(s, index, number_);
        break;
      case SQLITE_TEXT:
        sqlite3_bind_text(s, index, text_.data(), static_cast<int>(text_.size()), SQLITE_STATIC);
        break;
      default:
        sqlite3_bind_blob(s, index, text_.data(), static_cast<int>(text_.size()), SQLITE_STATIC);
    }
  }

 private:
  int type_ = SQLITE_NULL;
  std::int64_t integer_ = 0;
  double number_ = 0;
  std::string text_;
};

// A check's period or total as its first line holds it: Null, a whole number or a double, as
// those columns hold (any other value is kept as the number it reads as).
class Number {
 public:
  explicit Number(sqlite3_value* v = nullptr) {
    if (!v) return;
    type_ = sqlite3_value_type(v);
    if (type_ == SQLITE_INTEGER) {
      integer_ = sqlite3_value_int64(v);
    } else if (type_ != SQLITE_NULL) {
      type_ = SQLITE_FLOAT;
      number_ = sqlite3_value_double(v);
    }
  }
  void bind(sqlite3_stmt* s, int index) const {
    if (type_ == SQLITE_INTEGER)
      sqlite3_bind_int64(s, index, integer_);
    else if (type_ == SQLITE_FLOAT)
      sqlite3_bind_double(s, index, number_);
    else
      sqlite3_bind_null(s, index);
  }
  // As the engine reads it as a number: Null is 0.
  double number() const {
    return type_ == SQLITE_INTEGER ? static_cast<double>(integer_) : number_;
  }

 private:
  int type_ = SQLITE_NULL;
  union {
    std::int64_t integer_;
    double number_ = 0;
  };
};

// A sum of a check's lines as the engine's Sum makes it: every figure added exactly, in
// ten-thousandths, and given as the nearest double to the total; Null when every value is Null.
class Total {
 public:
  static constexpr int Places = 4;
  void add(std::int64_t units) {
    if (__builtin_add_overflow(units_, units, &units_)) tooLarge();
    counted_ = true;
  }
  bool isNull() const { return !counted_; }
  double value() const { return qv::basic::money::doubleOfUnits(units_, Places); }
  void bind(sqlite3_stmt* s, int index) const {
    if (counted_)
      sqlite3_bind_double(s, index, value());
    else
      sqlite3_bind_null(s, index);
  }

 private:
  std::int64_t units_ = 0;
  bool counted_ = false;
};

// The columns of the lines read, in the order of linesSql.
enum LineColumn {
  kSequence,
  kDate,
  kTheYear,                          // then TheDay, TheMonth, TheQuarter, OrdinalMonth
  kAmount941Regular = kTheYear + 5,  // then Amount941Other, Amount943Regular, Amount943Other
  kTS941 = kAmount941Regular + 4,
  kTS943,
  kTSTotal,
  kFed941,  // then Fed943, State941, State943, FICA941, FICA943, Medicare941, Medicare943
  kCheckTotalsAt = kFed941 + 8,  // the check's totals, in the order of CheckTotal
};
constexpr int kPeriods = kAmount941Regular - kTheYear;
constexpr int kFigures = kCheckTotalsAt - kAmount941Regular;  // the figures of a line summed
constexpr int kSums = kFed941 - kAmount941Regular;            // those written as their sums
constexpr int kKinds = 4;                                     // Fed, State, FICA, Medicare

// The stored check's totals, each divided into its two shares.
enum CheckTotal {
  kFederalTaxable,  // then StateTaxable, FICATaxable, MedicareTaxable: one of each kind
  kFedTax = kFederalTaxable + kKinds,
  kStateTax,
  kFICA,
  kMedicare,
  kLocal1,
  kLocal2,
  kEICTotal,
  kOtherDeductions,
  kCheckTotals
};

constexpr const char* kTotalsNames[kCheckTotals] = {
    "FederalTaxable", "StateTaxable", "FICATaxable", "MedicareTaxable",
    "FedTax",         "StateTax",     "FICA",        "Medicare",
    "Local1",         "Local2",       "EICTotal",    "OtherDeductions"};

// Each line of Split94 with its check's totals, from the stored check (a line whose check is
// not stored counts into no check) or from the copies the line carries.
std::string linesSql(CheckTotalsFrom from) {
  std::string sql =
      "SELECT S.Sequence, S.[Date], S.TheYear, S.TheDay, S.TheMonth, S.TheQuarter, "
      "S.OrdinalMonth, S.Amount941Regular, S.Amount941Other, S.Amount943Regular, "
      "S.Amount943Other, S.TS941, S.TS943, S.TSTotal, S.Fed941, S.Fed943, S.State941, "
      "S.State943, S.FICA941, S.FICA943, S.Medicare941, S.Medicare943";
  const char* holder = from == CheckTotalsFrom::StoredChecks ? "P." : "S.";
  for (const char* name : kTotalsNames) sql += std::string(", ") + holder + name;
  sql += " FROM Split94 AS S";
  if (from == CheckTotalsFrom::StoredChecks)
    sql += " JOIN PayRecord AS P ON P.Sequence = S.Sequence";
  return sql;
}

constexpr int kFinalColumns = 1 + kPeriods + kSums + 3 * kCheckTotals;

// The column list's end and the parameters of rows of an insert that writes several at once.
std::string valuesOf(int rows, int columns) {
  std::string sql = ") VALUES ";
  for (int r = 0; r < rows; ++r) {
    sql += r ? ", (?" : "(?";
    for (int i = 1; i < columns; ++i) sql += ", ?";
    sql += ")";
  }
  return sql;
}

// Runs an insert whose values are bound, and makes it ready for the next.
void runInsert(qv::db::Database& db, const qv::db::Statement& insert) {
  qv::db::StepFault::point();
  if (sqlite3_step(insert.get()) != SQLITE_DONE) qv::db::throwStepFailure(db.handle());
  sqlite3_reset(insert.get());
}

std::string insertSql(int checks) {
  std::string sql =
      "INSERT INTO Split94Final ([Date], TheYear, TheDay, TheMonth, TheQuarter, OrdinalMonth, "
      "Amount941Regular, Amount941Other, Amount943Regular, Amount943Other, TS941, TS943, "
      "TSTotal";
  for (const char* name : kTotalsNames) sql += std::string(", ") + name;
  for (const char* name : {"Fed", "State", "FICA", "Medicare", "FedTax", "StateTax", "FICATax",
                           "MedicareTax", "Local1Tax", "Local2Tax", "EICTotal", "OtherDeductions"})
    sql += std::string(", ") + name + "941, " + name + "943";
  return sql + valuesOf(checks, kFinalColumns);
}

// A line's summed figures in ten-thousandths, Null apart.
struct LineFigures {
  bool present[kFigures];
  double value[kFigures];
  std::int64_t units[kFigures];

  // As the lines' table holds them.
  explicit LineFigures(sqlite3_stmt* s) {
    for (int i = 0; i < kFigures; ++i) {
      sqlite3_value* v = sqlite3_column_value(s, kAmount941Regular + i);
      present[i] = sqlite3_value_type(v) != SQLITE_NULL;
      value[i] = sqlite3_value_double(v);
    }
    reckonUnits();
  }
  // A line that holds its amount in the columns that are on and 0 in the others.
  LineFigures(double amount, const bool (&on)[kFigures]) {
    for (int i = 0; i < kFigures; ++i) {
      present[i] = true;
      value[i] = on[i] ? amount : 0;
    }
    reckonUnits();
  }
  void reckonUnits() {
    // A line holds the same amount in most of its columns: each value is reckoned once.
    double last = 0;
    std::int64_t lastUnits = 0;
    for (int i = 0; i < kFigures; ++i) {
      if (value[i] != 0 && value[i] != last) {
        const std::optional<std::int64_t> u =
            qv::basic::money::unitsOfDouble(value[i], Total::Places);
        if (!u) tooLarge();
        last = value[i];
        lastUnits = *u;
      }
      units[i] = value[i] == 0 ? 0 : lastUnits;
    }
  }
  void addTo(Total& t, int column) const {
    const int i = column - kAmount941Regular;
    if (present[i]) t.add(units[i]);
  }
  void addSizeTo(Total& t, int column) const {
    const int i = column - kAmount941Regular;
    if (present[i]) t.add(units[i] < 0 ? -units[i] : units[i]);
  }
  // Of the two classes' columns of a kind, the one that holds the line's part of the base: the
  // 941 column when it is not zero.
  int holder(int column941) const {
    const int i = column941 - kAmount941Regular;
    return present[i] && value[i] != 0 ? column941 : column941 + 1;
  }
};

// One check of the split: what its first line carries, and the sums of its lines.
struct CheckSplit {
  Cell date;
  Number period[kPeriods];
  Number totals[kCheckTotals];
  Total sums[kSums];
  // Each line's size, per class: the last way to divide a check whose wages sum to zero.
  Total sizes941, sizes943;
  // For each taxable kind: the 941 part of the lines that count into its base, and all of
  // them (each line once).
  Total kindPart[kKinds], kindOf[kKinds];

  void add(const LineFigures& line) {
    for (int i = 0; i < kSums; ++i) line.addTo(sums[i], kAmount941Regular + i);
    line.addSizeTo(sizes941, kTS941);
    line.addSizeTo(sizes943, kTS943);
    for (int k = 0; k < kKinds; ++k) {
      line.addTo(kindPart[k], kFed941 + 2 * k);
      line.addTo(kindOf[k], line.holder(kFed941 + 2 * k));
    }
  }
};

// One way to divide a check's figure: the 941 share is amount x part / base, both as the
// check's sums read to the cent (nothing when a sum is beyond what a figure holds).
struct Candidate {
  std::optional<Money> part, base;

  Candidate(double p, double b) : part(Money::fromDouble(p)), base(Money::fromDouble(b)) {}
  Candidate(const Total& p, const Total& b)
      : Candidate(p.isNull() ? 0 : p.value(), b.isNull() ? 0 : b.value()) {}
};

// The figure divided by the first candidate whose base is not zero; all of it on the 941 side
// when none is.
SplitShares divide(const Number& amount, std::initializer_list<const Candidate*> candidates) {
  const std::optional<Money> whole = Money::fromDouble(amount.number());
  if (!whole) tooLarge();
  for (const Candidate* c : candidates) {
    if (!c->part || !c->base) tooLarge();
    if (!c->base->isZero()) return SplitCheckAmount(*whole, {{*c->part, *c->base}});
  }
  return {*whole, Money()};
}

// Binds a check's row of Split94Final after the first `at` values of the insert.
void bindCheck(sqlite3_stmt* insert, int at, const CheckSplit& check) {
  check.date.bind(insert, ++at);
  for (const Number& n : check.period) n.bind(insert, ++at);
  for (const Total& t : check.sums) t.bind(insert, ++at);
  for (const Number& n : check.totals) n.bind(insert, ++at);
  const auto put = [&](SplitShares s) {
    sqlite3_bind_double(insert, ++at, s.share941.toDouble());
    sqlite3_bind_double(insert, ++at, s.share943.toDouble());
  };
  // Taxable wages are divided by the class parts that count into the base, so a base earned
  // by one class stays with it; withholdings by the check's wages of each class. When wages of
  // both classes sum to zero, the sizes of the lines decide (a Null size in either class leaves
  // no base, as the sum of the two is Null), then the 941 side.
  const Candidate wages(check.sums[kTS941 - kAmount941Regular],
                        check.sums[kTSTotal - kAmount941Regular]);
  const Candidate bySize(check.sizes941.isNull() ? 0 : check.sizes941.value(),
                         check.sizes941.isNull() || check.sizes943.isNull()
                             ? 0
                             : check.sizes941.value() + check.sizes943.value());
  for (int k = 0; k < kKinds; ++k) {
    const Candidate kind(check.kindPart[k], check.kindOf[k]);
    put(divide(check.totals[kFederalTaxable + k], {&kind, &wages, &bySize}));
  }
  for (int t = kFedTax; t < kCheckTotals; ++t) put(divide(check.totals[t], {&wages, &bySize}));
}

// Rows written a batch to an insert (the last few in one insert of their own), in the order
// they are given: each statement run carries the work of a batch.
template <class Row>
class BatchedInsert {
 public:
  static constexpr int RowsPerInsert = 16;
  using Sql = std::string (*)(int rows);
  using Bind = void (*)(sqlite3_stmt* insert, int at, const Row& row);

  BatchedInsert(qv::db::Database& db, Sql sql, int columns, Bind bind)
      : db_(db), sql_(sql), columns_(columns), bind_(bind) {}
  void add(Row row) {
    pending_[count_++] = std::move(row);
    if (count_ < RowsPerInsert) return;
    if (!batch_) batch_ = qv::db::Statement(db_.handle(), sql_(RowsPerInsert));
    flush(batch_);
  }
  void finish() {
    if (count_ == 0) return;
    qv::db::Statement rest(db_.handle(), sql_(count_));
    flush(rest);
  }

 private:
  void flush(const qv::db::Statement& insert) {
    for (int r = 0; r < count_; ++r) bind_(insert.get(), r * columns_, pending_[r]);
    runInsert(db_, insert);
    count_ = 0;
  }

  qv::db::Database& db_;
  Sql sql_;
  int columns_;
  Bind bind_;
  qv::db::Statement batch_;
  Row pending_[RowsPerInsert];
  int count_ = 0;
};

// The checks of a split in the order of their sequence numbers. A check's lines mostly come
// one after another, so the last check found is tried first.
class ChecksInOrder {
 public:
  // The check of a sequence number, and whether it was made just now.
  std::pair<CheckSplit*, bool> at(double sequence) {
    if (last_ && sequence == lastSequence_) return {last_, false};
    const auto [found, made] = checks_.try_emplace(sequence);
    last_ = &found->second;
    lastSequence_ = sequence;
    return {last_, made};
  }
  // Their rows, in their order.
  void write(qv::db::Database& db) const {
    BatchedInsert<const CheckSplit*> insert(
        db, insertSql, kFinalColumns,
        [](sqlite3_stmt* s, int at, const CheckSplit* const& check) { bindCheck(s, at, *check); });
    for (const auto& [sequence, check] : checks_) insert.add(&check);
    insert.finish();
  }

 private:
  std::map<double, CheckSplit> checks_;
  CheckSplit* last_ = nullptr;
  double lastSequence_ = 0;
};

// ---- both tables in one read of the pay tables

// A stored check as the split copies it onto its lines and into its row: its date, its period
// and its totals, each total as stored (for the lines) and as read as a number (for the row).
struct StoredCheck {
  Cell date;
  Number period[kPeriods];
  Cell copies[kCheckTotals];
  Number totals[kCheckTotals];
};

// The stored checks' columns the split copies, in the order of StoredCheck: the year asked
// for, then the day, month, quarter and month of the quarter of the check's date.
constexpr const char* kChecksSql =
    "SELECT Sequence, [Date], ?1, CAST(substr([Date], 9, 2) AS INTEGER), "
    "CAST(substr([Date], 6, 2) AS INTEGER), (CAST(substr([Date], 6, 2) AS INTEGER) + 2) / 3, "
    "(CAST(substr([Date], 6, 2) AS INTEGER) + 2) % 3 + 1, FederalTaxable, StateTaxable, "
    "FICATaxable, MedicareTaxable, FedTax, StateTax, FICA, Medicare, Local1, Local2, EICTotal, "
    "OtherDeductions FROM PayRecord";

StoredCheck storedCheck(sqlite3_stmt* s) {
  StoredCheck c;
  c.date = Cell(sqlite3_column_value(s, 1));
  for (int i = 0; i < kPeriods; ++i) c.period[i] = Number(sqlite3_column_value(s, 2 + i));
  for (int i = 0; i < kCheckTotals; ++i) {
    sqlite3_value* v = sqlite3_column_value(s, 2 + kPeriods + i);
    c.copies[i] = Cell(v);
    c.totals[i] = Number(v);
  }
  return c;
}

// The stored checks a year's lines belong to: those of the year read at once, any other one
// looked up by its sequence number when a line names it. A line matches the check whose
// sequence number equals its own, as the engine compares them.
class StoredChecks {
 public:
  StoredChecks(qv::db::Database& db, int year)
      : db_(db), byNumber_(db.handle(), std::string(kChecksSql) + " WHERE Sequence = ?2") {
    sqlite3_bind_int(byNumber_.get(), 1, year);
    qv::db::Statement ofYear(db.handle(), std::string(kChecksSql) + " WHERE TheYear = ?1");
    sqlite3_stmt* s = ofYear.get();
    sqlite3_bind_int(s, 1, year);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
      if (sqlite3_column_type(s, 0) == SQLITE_INTEGER)
        ofYear_.emplace(sqlite3_column_int64(s, 0), storedCheck(s));
    if (rc != SQLITE_DONE) fault();
  }

  // The check of a line's sequence number; nothing when no check is stored under it.
  const StoredCheck* find(sqlite3_value* sequence) {
    const int type = sqlite3_value_type(sequence);
    if (type == SQLITE_NULL) return nullptr;
    if (type == SQLITE_INTEGER) {
      const auto found = ofYear_.find(sqlite3_value_int64(sequence));
      if (found != ofYear_.end()) return &found->second;
    }
    sqlite3_stmt* s = byNumber_.get();
    sqlite3_reset(s);
    sqlite3_bind_value(s, 2, sequence);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_DONE) return nullptr;
    if (rc != SQLITE_ROW) fault();
    return &others_.emplace_back(storedCheck(s));
  }

 private:
  [[noreturn]] void fault() { qv::db::throwStepFailure(db_.handle()); }

  qv::db::Database& db_;
  qv::db::Statement byNumber_;
  std::unordered_map<std::int64_t, StoredCheck> ofYear_;
  std::deque<StoredCheck> others_;
};

// A classified pay line of the year: which columns of its row hold its amount.
struct PayLineSplit {
  Cell sequence;
  Cell amount;  // Null read as 0
  const StoredCheck* check = nullptr;
  bool other = false;  // of OtherPay
  bool c941 = false, c943 = false;
  bool excludeFederal = false, excludeState = false, excludeFICA = false;

  // The columns of the figures (in the order of LineColumn) that hold the amount.
  void figuresOn(bool (&on)[kFigures]) const {
    const bool in[kFigures] = {c941 && !other,
                               c941 && other,
                               c943 && !other,
                               c943 && other,
                               c941,
                               c943,
                               true,
                               c941 && excludeFederal,
                               c943 && excludeFederal,
                               c941 && excludeState,
                               c943 && excludeState,
                               c941 && excludeFICA,
                               c943 && excludeFICA,
                               c941 && excludeFICA,
                               c943 && excludeFICA};
    std::copy(std::begin(in), std::end(in), std::begin(on));
  }
};

// The lines' table's columns as a line's row fills them: the line's figures, its year and its
// check's period, the advance EIC's two sides by the FICA flag, the check's totals.
constexpr int kLineColumns = 1 + 1 + kFigures + kPeriods + 2 + kCheckTotals;

std::string lineInsertSql(int lines) {
  std::string sql =
      "INSERT INTO Split94 (Sequence, [Date], Amount941Regular, Amount941Other, "
      "Amount943Regular, Amount943Other, TS941, TS943, TSTotal, Fed941, Fed943, State941, "
      "State943, FICA941, FICA943, Medicare941, Medicare943, TheYear, TheDay, TheMonth, "
      "TheQuarter, OrdinalMonth, EIC941, EIC943";
  for (const char* name : kTotalsNames) sql += std::string(", ") + name;
  return sql + valuesOf(lines, kLineColumns);
}

void bindLine(sqlite3_stmt* insert, int at, const PayLineSplit& line) {
  line.sequence.bind(insert, ++at);
  line.check->date.bind(insert, ++at);
  bool on[kFigures];
  line.figuresOn(on);
  const auto amountOr0 = [&](bool holds) {
    if (holds)
      line.amount.bind(insert, ++at);
    else
      sqlite3_bind_int(insert, ++at, 0);
  };
  for (bool holds : on) amountOr0(holds);
  for (const Number& n : line.check->period) n.bind(insert, ++at);
  amountOr0(line.c941 && line.excludeFICA);
  amountOr0(line.c943 && line.excludeFICA);
  for (const Cell& c : line.check->copies) c.bind(insert, ++at);
}

// A pay line's labor code as the split matches codes: text without regard to the case of
// ASCII letters, compared up to a first NUL character and of the same length; bytes exactly.
// Nothing for a code without a value, which matches none.
std::optional<std::string> codeKey(sqlite3_value* code) {
  const int type = sqlite3_value_type(code);
  if (type != SQLITE_TEXT && type != SQLITE_BLOB) return std::nullopt;
  const auto* bytes = static_cast<const char*>(sqlite3_value_blob(code));
  const std::size_t size = static_cast<std::size_t>(sqlite3_value_bytes(code));
  std::string key(1, type == SQLITE_TEXT ? 't' : 'b');
  if (type == SQLITE_BLOB) return key.append(bytes, size);
  std::size_t at = 0;
  for (; at < size && bytes[at] != '\0'; ++at)
    key += bytes[at] >= 'A' && bytes[at] <= 'Z' ? static_cast<char>(bytes[at] + ('a' - 'A'))
                                                : bytes[at];
  if (at < size) key += '\0' + std::to_string(size);
  return key;
}

struct CodeClass {
  bool c941 = false, c943 = false;
};

// The labor codes of a 941 or a 943 class. A flag counts as set only when it holds True (one
// without a value is not set).
std::unordered_map<std::string, CodeClass> classifiedCodes(qv::db::Database& db) {
  std::unordered_map<std::string, CodeClass> codes;
  qv::db::Statement read(db.handle(),
                         "SELECT LaborCode, CASE WHEN C941 THEN 1 ELSE 0 END, CASE WHEN C943 "
                         "THEN 1 ELSE 0 END FROM LaborCodes WHERE C941 OR C943");
  sqlite3_stmt* s = read.get();
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW)
    if (const auto key = codeKey(sqlite3_column_value(s, 0)))
      codes[*key] = {sqlite3_column_int(s, 1) != 0, sqlite3_column_int(s, 2) != 0};
  if (rc != SQLITE_DONE) qv::db::throwStepFailure(db.handle());
  return codes;
}

// The lines of a pay table of the year, in the order the table holds them.
std::string payLinesSql(const char* table) {
  return std::string(
             "SELECT Sequence, IFNULL(Amount, 0), LaborCode, CASE WHEN ExcludeFederal THEN 1 "
             "ELSE 0 END, CASE WHEN ExcludeState THEN 1 ELSE 0 END, CASE WHEN ExcludeFICA THEN "
             "1 ELSE 0 END FROM ") +
         table + " WHERE TheYear = ?1";
}

// Whether a unique index of the table (of all its rows) holds the column alone, with the
// collation given when one is.
bool uniqueIndexOn(sqlite3* db, const char* table, const char* column, const char* collation) {
  qv::db::Statement indexes(
      db, "SELECT name FROM pragma_index_list(?1) WHERE \"unique\" AND NOT partial");
  sqlite3_bind_text(indexes.get(), 1, table, -1, SQLITE_STATIC);
  qv::db::Statement keys(db, "SELECT name, coll FROM pragma_index_xinfo(?1) WHERE key");
  while (sqlite3_step(indexes.get()) == SQLITE_ROW) {
    sqlite3_reset(keys.get());
    sqlite3_bind_value(keys.get(), 1, sqlite3_column_value(indexes.get(), 0));
    int count = 0;
    bool matches = false;
    while (sqlite3_step(keys.get()) == SQLITE_ROW) {
      ++count;
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(keys.get(), 0));
      const auto* coll = reinterpret_cast<const char*>(sqlite3_column_text(keys.get(), 1));
      matches = name && sqlite3_stricmp(name, column) == 0 &&
                (!collation || (coll && sqlite3_stricmp(coll, collation) == 0));
    }
    if (count == 1 && matches) return true;
  }
  return false;
}

// Whether a line matches at most one check and one labor code, the code compared without
// regard to case, as the read once takes it.
bool matchesAreUnique(sqlite3* db) {
  const char* collation = nullptr;
  if (sqlite3_table_column_metadata(db, "main", "LaborCodes", "LaborCode", nullptr, &collation,
                                    nullptr, nullptr, nullptr) != SQLITE_OK ||
      !collation || sqlite3_stricmp(collation, "NOCASE") != 0)
    return false;
  return uniqueIndexOn(db, "PayRecord", "Sequence", nullptr) &&
         uniqueIndexOn(db, "LaborCodes", "LaborCode", "NOCASE");
}

}  // namespace

SplitShares SplitCheckAmount(Money amount, std::initializer_list<SplitRatio> ratios) {
  SplitShares shares{amount, Money()};
  for (const SplitRatio& r : ratios) {
    if (r.base.isZero()) continue;
    shares.share941 = qv::basic::mulDiv<2>(amount, r.part.units(), r.base.units());
    shares.share943 = amount - shares.share941;
    break;
  }
  return shares;
}

const std::vector<FieldInfo>& Split94FinalFields() {
  static const std::vector<FieldInfo> fields = [] {
    std::vector<FieldInfo> f;
    f.push_back(field("Date", FieldType::Date));
    for (const char* n : {"Amount941Regular", "Amount941Other", "Amount943Regular",
                          "Amount943Other", "TS941", "TS943", "TSTotal"})
      f.push_back(field(n, FieldType::Double));
    for (const char* n : {"TheYear", "TheDay", "TheMonth", "TheQuarter", "OrdinalMonth"})
      f.push_back(field(n, FieldType::Integer));
    for (const char* n : {"Fed941",
                          "Fed943",
                          "State941",
                          "State943",
                          "FICA941",
                          "FICA943",
                          "Medicare941",
                          "Medicare943",
                          "EICTotal941",
                          "EICTotal943",
                          "FedTax941",
                          "StateTax941",
                          "FICATax941",
                          "MedicareTax941",
                          "Local1Tax941",
                          "Local2Tax941",
                          "OtherDeductions941",
                          "FedTax943",
                          "StateTax943",
                          "FICATax943",
                          "MedicareTax943",
                          "Local1Tax943",
                          "Local2Tax943",
                          "OtherDeductions943",
                          "OtherDeductions",
                          "FederalTaxable",
                          "StateTaxable",
                          "FICATaxable",
                          "MedicareTaxable",
                          "FedTax",
                          "StateTax",
                          "FICA",
                          "Medicare",
                          "Local1",
                          "Local2",
                          "EICTotal"})
      f.push_back(field(n, FieldType::Double));
    return f;
  }();
  return fields;
}

void RenewSplit94Final(qv::db::Database& payroll) {
  RenewWorkTable(payroll, "Split94Final", Split94FinalFields());
}

std::string SplitPeriodQuerySql(const char* form, const char* period) {
  std::string text =
      "Select TheMonth, Sum(Amount941Regular) As 941Regular, Sum(Amount941Other) As 941Other, "
      "Sum(TS941) As 941TS,"
      "Sum(Fed941) As 941Fed, Sum(FedTax941) As 941FedTax, Sum(FICA941) As 941FICA, "
      "Sum(FICATax941) As 941FICATax, "
      "Sum(Medicare941) As 941Medicare, Sum(MedicareTax941) As 941MedicareTax, "
      "Sum(EICTotal941) As 941EIC, Sum(State941) As 941State, "
      "Sum(StateTax941) As 941StateTax, Sum(Local1Tax941) As 941Local1Tax, Sum(Local2Tax941) As "
      "941Local2Tax, Sum(OtherDeductions941) As 941OtherDeductions "
      "from Split94Final "
      "Group By TheMonth";
  auto replaceAll = [&text](const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  };
  replaceAll("941", form);
  replaceAll("TheMonth", period);
  return text;
}

void FillSplit94Final(qv::db::Database& payroll) {
  qv::db::TransactionGuard transaction(payroll);
  FillSplit94FinalRows(payroll, CheckTotalsFrom::StoredChecks);
  ReplaceSplitPeriodQueries(payroll);
  transaction.commit();
}

void FillSplit94FinalRows(qv::db::Database& payroll, CheckTotalsFrom from) {
  EmptySplitTable(payroll, "Split94Final");
  ChecksInOrder checks;
  qv::db::Statement lines(payroll.handle(), linesSql(from));
  sqlite3_stmt* s = lines.get();
  qv::db::StepFault::point();
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    if (sqlite3_column_type(s, kSequence) == SQLITE_NULL) continue;  // of no stored check
    const auto [check, made] = checks.at(sqlite3_column_double(s, kSequence));
    if (made) {
      // Every line of a check carries the same date, period and check totals: its first
      // line's are taken.
      check->date = Cell(sqlite3_column_value(s, kDate));
      for (int i = 0; i < kPeriods; ++i)
        check->period[i] = Number(sqlite3_column_value(s, kTheYear + i));
      for (int i = 0; i < kCheckTotals; ++i)
        check->totals[i] = Number(sqlite3_column_value(s, kCheckTotalsAt + i));
    }
    check->add(LineFigures(s));
  }
  if (rc != SQLITE_DONE) qv::db::throwStepFailure(payroll.handle(), rc);
  checks.write(payroll);
}

bool FillSplitTablesFromPay(qv::db::Database& payroll, int year) {
  if (!matchesAreUnique(payroll.handle())) return false;
  EmptySplitTable(payroll, "Split94");
  EmptySplitTable(payroll, "Split94Final");
  const auto codes = classifiedCodes(payroll);
  StoredChecks stored(payroll, year);
  BatchedInsert<PayLineSplit> lines(payroll, lineInsertSql, kLineColumns, bindLine);
  ChecksInOrder checks;
  // The regular pay's lines, then the other pay's.
  for (const bool other : {false, true}) {
    qv::db::Statement read(payroll.handle(), payLinesSql(other ? "OtherPay" : "RegularPay"));
    sqlite3_stmt* s = read.get();
    sqlite3_bind_int(s, 1, year);
    qv::db::StepFault::point();
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      const auto key = codeKey(sqlite3_column_value(s, 2));
      const auto code = key ? codes.find(*key) : codes.end();
      if (code == codes.end()) continue;  // of no class
      PayLineSplit line;
      line.check = stored.find(sqlite3_column_value(s, 0));
      if (!line.check) continue;  // of no stored check
      line.sequence = Cell(sqlite3_column_value(s, 0));
      line.amount = Cell(sqlite3_column_value(s, 1));
      line.other = other;
      line.c941 = code->second.c941;
      line.c943 = code->second.c943;
      line.excludeFederal = sqlite3_column_int(s, 3);
      line.excludeState = sqlite3_column_int(s, 4);
      line.excludeFICA = sqlite3_column_int(s, 5);
      bool on[kFigures];
      line.figuresOn(on);
      // Each check is made from its first line's stored check.
      const auto [check, made] = checks.at(sqlite3_column_double(s, 0));
      if (made) {
        check->date = line.check->date;
        std::copy(std::begin(line.check->period), std::end(line.check->period),
                  std::begin(check->period));
        std::copy(std::begin(line.check->totals), std::end(line.check->totals),
                  std::begin(check->totals));
      }
      check->add(LineFigures(sqlite3_column_double(s, 1), on));
      lines.add(std::move(line));
    }
    if (rc != SQLITE_DONE) qv::db::throwStepFailure(payroll.handle(), rc);
  }
  lines.finish();
  checks.write(payroll);
  return true;
}

void ReplaceSplitPeriodQueries(qv::db::Database& payroll) {
  for (const char* period : {"TheMonth", "TheQuarter"})
    for (const char* form : {"941", "943"}) {
      const std::string name =
          std::string(form) + "S" + (period[3] == 'M' ? "ByMonth" : "ByQuarter");
      ReplaceQueryWhenChanged(payroll, name, SplitPeriodQuerySql(form, period));
    }
}

}  // namespace qv::payroll
