#include "platform/db/RowCheck.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/db/DbInternal.h"
#include "platform/db/FileNumber.h"
#include "platform/db/JetTokenizer.h"

namespace qv::db {

namespace {

using Column = RowRules::Column;

// The kind of values a declared type takes, by the engine's rules for a column's affinity.
char kindOf(std::string type) {
  for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto has = [&type](const char* part) { return type.find(part) != std::string::npos; };
  if (has("INT")) return 'N';
  if (has("CHAR") || has("CLOB") || has("TEXT")) return 'T';
  if (has("BLOB") || type.empty()) return 'B';
  return 'N';  // REAL, FLOA, DOUB and every other name are numbers
}

// The CREATE TABLE statement's words as the program's own reading of SQL splits them; a name in
// double quotes is a String there, told from a text by the quote it begins with.
bool isWord(const JetToken& t, const char* word) {
  return t.kind == JetTokenKind::Word && sqlite3_stricmp(t.text.c_str(), word) == 0;
}

bool isMark(const JetToken& t, const char* mark) {
  return t.kind == JetTokenKind::Op && t.text == mark;
}

bool isEmptyText(std::string_view sql, const JetToken& t) {
  return t.kind == JetTokenKind::String && t.text.empty() && sql[t.pos] == '\'';
}

// The column a name in a constraint names; nullopt when none.
std::optional<std::size_t> columnNamed(std::string_view sql,
                                       const std::vector<RowRules::Column>& columns,
                                       const JetToken& t) {
  const bool name = t.kind == JetTokenKind::Word || t.kind == JetTokenKind::Name ||
                    (t.kind == JetTokenKind::String && sql[t.pos] == '"');
  if (!name) return std::nullopt;
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (sqlite3_stricmp(columns[i].name.c_str(), t.text.c_str()) == 0) return i;
  return std::nullopt;
}

// Each CHECK constraint of the statement, when every one has a shape the rules know; nullopt
// else (a statement that cannot be read so too).
std::optional<std::vector<RowRules::Check>> checksOf(const std::string& sql,
                                                     const std::vector<Column>& columns) {
  std::vector<JetToken> t;
  try {
    t = tokenizeJetSql(sql);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  std::vector<RowRules::Check> checks;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (!isWord(t[i], "CHECK")) continue;
    const auto at = [&t, i](std::size_t k) -> const JetToken& {
      return t[std::min(i + k, t.size() - 1)];
    };
    // CHECK ( length ( c ) <= N )
    if (isMark(at(1), "(") && isWord(at(2), "length") && isMark(at(3), "(") && isMark(at(5), ")") &&
        isMark(at(6), "<=") && at(7).kind == JetTokenKind::Number && isMark(at(8), ")")) {
      const auto c = columnNamed(sql, columns, at(4));
      const std::string& n = at(7).text;
      if (!c || n.size() > 9 || !std::all_of(n.begin(), n.end(), [](char d) {
            return std::isdigit(static_cast<unsigned char>(d));
          }))
        return std::nullopt;
      checks.push_back({false, *c, std::stoll(n)});
      i += 8;
      continue;
    }
    // CHECK ( c <> '' )
    if (isMark(at(1), "(") && isMark(at(3), "<>") && isEmptyText(sql, at(4)) &&
        isMark(at(5), ")")) {
      const auto c = columnNamed(sql, columns, at(2));
      if (!c) return std::nullopt;
      checks.push_back({true, *c, 0});
      i += 5;
      continue;
    }
    return std::nullopt;
  }
  return checks;
}

// Separators of the rules' text, which no name of the program's holds.
constexpr char kApart = '\x1f', kChecks = '\x1e';

bool fitsText(const std::string& name) {
  return name.find(kApart) == std::string::npos && name.find(kChecks) == std::string::npos;
}

// The engine's count of a text's characters (its length()): up to the first zero byte, a
// byte of 0xc0 or more with the bytes of 0x80..0xbf after it one character.
std::uint64_t characters(const unsigned char* z, std::uint32_t n) {
  std::uint64_t count = 0;
  for (std::uint32_t i = 0; i < n; ++count) {
    const unsigned char c = z[i++];
    if (c == 0) break;
    if (c >= 0xc0)
      while (i < n && (z[i] & 0xc0) == 0x80) ++i;
  }
  return count;
}

bool blank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool digit(unsigned char c) { return c >= '0' && c <= '9'; }

// A text no reading makes a number: a byte no number holds, or a sign after a digit or a
// point (a sign begins a number or its exponent only).
bool neverANumber(const unsigned char* z, std::uint32_t n) {
  for (std::uint32_t i = 0; i < n; ++i) {
    const unsigned char c = z[i];
    if (digit(c) || c == '.' || c == 'e' || c == 'E' || blank(c)) continue;
    if (c == '+' || c == '-') {
      if (i > 0 && (digit(z[i - 1]) || z[i - 1] == '.')) return true;
      continue;
    }
    return true;
  }
  return false;
}

// The characters of a whole number written out.
std::uint64_t digitsOf(std::int64_t v) {
  std::uint64_t count = v < 0 ? 2 : 1;
  std::uint64_t m = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  while (m >= 10) m /= 10, ++count;
  return count;
}

// A whole number stored under serial type 1..6, 8 or 9.
std::int64_t storedInteger(std::uint64_t type, const unsigned char* p) {
  if (type == 8) return 0;
  if (type == 9) return 1;
  static const int bytes[] = {0, 1, 2, 3, 4, 6, 8};
  const int n = bytes[type];
  std::uint64_t v = (p[0] & 0x80) ? ~std::uint64_t{0} : 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return static_cast<std::int64_t>(v);
}

// Reads a row's header (its size, then each value's serial type) and calls
// field(i, type, start, length) for each value, in the row's bytes; false at the first value it
// refuses, or when the header is not sound as the engine reads one: it runs past its size or
// past the row, names more or fewer values than `columns`, a serial type kept back (10, 11), or
// values that end before or after the row does.
template <class Field>
bool eachValue(const unsigned char* record, std::uint32_t size, std::size_t columns,
               const Field& field) {
  const unsigned char* p = record;
  std::uint64_t headerSize = 0;
  if (!fileNumber(p, record + size, headerSize) || headerSize == 0 || headerSize > size)
    return false;
  const unsigned char* const headerEnd = record + headerSize;
  static const unsigned char small[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
  std::uint64_t offset = headerSize;
  std::size_t i = 0;
  for (; p < headerEnd; ++i) {
    std::uint64_t t = *p;
    if (i == columns) return false;
    if (t < 0x80)
      ++p;
    else if (!fileNumber(p, headerEnd, t))
      return false;
    if (t == 10 || t == 11) return false;
    const std::uint64_t length = t >= 12 ? (t - 12) / 2 : small[t];
    if (offset + length > size || !field(i, t, offset, length)) return false;
    offset += length;
  }
  return p == headerEnd && i == columns && offset == size;
}

// Whether a value certainly is of a kind its column takes: not missing where it must be, no
// number in a column of texts, no text that may read as a number in a column of numbers.
bool valueFits(const Column& c, std::uint64_t type, const unsigned char* value,
               std::uint64_t length) {
  if (type == 0) return !c.notNull;
  if (type < 12) return c.kind != 'T';
  return !(type & 1) || c.kind != 'N' || neverANumber(value, static_cast<std::uint32_t>(length));
}

// The function's own reading of the rules, kept with the statement.
void ruleFault(sqlite3_context* context, int argc, sqlite3_value** argv) {
  auto* rules = static_cast<RowRules*>(sqlite3_get_auxdata(context, 0));
  if (!rules) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    auto read = decodeRules(text ? text : "");
    if (!read) return sqlite3_result_error(context, "the row check's rules cannot be read", -1);
    sqlite3_set_auxdata(context, 0, new RowRules(std::move(*read)),
                        [](void* p) { delete static_cast<RowRules*>(p); });
    // Kept by the statement from now on, unless it could not be: then it is gone.
    rules = static_cast<RowRules*>(sqlite3_get_auxdata(context, 0));
    if (!rules) return sqlite3_result_error_nomem(context);
  }
  const std::vector<Column>& columns = rules->columns;
  if (static_cast<std::size_t>(argc) != columns.size() + rules->checks.size() + 1)
    return sqlite3_result_error(context, "the row check was given other values", -1);
  const auto told = [&](const std::string& words) {
    sqlite3_result_text(context, words.c_str(), -1, SQLITE_TRANSIENT);
  };
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const Column& c = columns[i];
    sqlite3_value* v = argv[i + 1];
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL && c.notNull)
      return told("NULL value in " + rules->table + "." + c.name);
    if (c.kind == 'T' && (type == SQLITE_INTEGER || type == SQLITE_FLOAT))
      return told("NUMERIC value in " + rules->table + "." + c.name);
    // A text the column's type would have made a number, had it been stored through it.
    if (c.kind == 'N' && type == SQLITE_TEXT && sqlite3_value_numeric_type(v) != SQLITE_TEXT)
      return told("TEXT value in " + rules->table + "." + c.name);
  }
  for (int i = static_cast<int>(columns.size()) + 1; i < argc; ++i)
    if (sqlite3_value_type(argv[i]) != SQLITE_NULL && sqlite3_value_int64(argv[i]) == 0)
      return told("CHECK constraint failed in " + rules->table);
  sqlite3_result_null(context);
}

}  // namespace

std::optional<RowRules> rowRulesOf(sqlite3* db, const std::string& table) {
  RowRules rules;
  rules.table = table;
  sqlite3_stmt* s = nullptr;
  // The engine's check of the table must be one it can make: its schema read whole, each of
  // its indexes' collations known. Made ready, never run.
  const std::string engines = "PRAGMA quick_check(" + detail::quoteLiteral(table) + ")";
  const bool compiles = sqlite3_prepare_v2(db, engines.c_str(), -1, &s, nullptr) == SQLITE_OK;
  sqlite3_finalize(s);
  s = nullptr;
  if (!compiles) return std::nullopt;
  const std::string sql = "SELECT name, type, \"notnull\", pk, hidden FROM pragma_table_xinfo(" +
                          detail::quoteLiteral(table) + ")";
  bool provable =
      fitsText(table) && sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK;
  int rc = SQLITE_DONE;
  while (provable && (rc = sqlite3_step(s)) == SQLITE_ROW) {
    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    if (!name || !fitsText(name) || sqlite3_column_int(s, 3) != 0 || sqlite3_column_int(s, 4) != 0)
      provable = false;
    rules.columns.push_back(
        {kindOf(type ? type : ""), sqlite3_column_int(s, 2) != 0, name ? name : ""});
  }
  sqlite3_finalize(s);
  s = nullptr;
  // The function takes each column and each constraint as an argument of its own.
  if (!provable || rc != SQLITE_DONE || rules.columns.empty() || rules.columns.size() > 60)
    return std::nullopt;
  // A table of rows (not STRICT, not WITHOUT ROWID), and its CREATE TABLE statement.
  bool rowTable = false;
  std::string create;
  if (sqlite3_prepare_v2(db,
                         "SELECT wr = 0 AND strict = 0, (SELECT sql FROM sqlite_master WHERE "
                         "type = 'table' AND name = ?1) FROM pragma_table_list(?1) WHERE schema = "
                         "'main' AND type = 'table'",
                         -1, &s, nullptr) == SQLITE_OK &&
      sqlite3_bind_text(s, 1, table.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
      sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 1)) {
    rowTable = sqlite3_column_int(s, 0) != 0;
    create = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
  }
  sqlite3_finalize(s);
  if (!rowTable) return std::nullopt;
  // A connection that only reads its file leaves CHECK constraints out of its schema, and its
  // check of a table proves none of them: neither do the rules made on one.
  if (sqlite3_db_readonly(db, "main") == 1) return rules;
  auto checks = checksOf(create, rules.columns);
  if (!checks || checks->size() > 60) return std::nullopt;
  rules.checks = std::move(*checks);
  return rules;
}

std::string encodeRules(const RowRules& rules) {
  std::string text = rules.table;
  for (const Column& c : rules.columns) {
    text += kApart;
    text += c.kind;
    text += c.notNull ? '!' : '-';
    text += c.name;
  }
  for (const RowRules::Check& k : rules.checks) {
    text += kChecks;
    text += k.nonEmpty ? 'E' : 'L';
    text += std::to_string(k.column) + ":" + std::to_string(k.most);
  }
  return text;
}

std::optional<RowRules> decodeRules(std::string_view text) {
  RowRules rules;
  const std::size_t checksAt = std::min(text.find(kChecks), text.size());
  std::string_view columns = text.substr(0, checksAt);
  std::size_t at = columns.find(kApart);
  rules.table = std::string(columns.substr(0, at));
  while (at != std::string_view::npos) {
    const std::size_t next = columns.find(kApart, at + 1);
    const std::string_view part = columns.substr(
        at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
    if (part.size() < 2) return std::nullopt;
    rules.columns.push_back({part[0], part[1] == '!', std::string(part.substr(2))});
    at = next;
  }
  for (std::size_t k = checksAt; k < text.size();) {
    const std::size_t next = std::min(text.find(kChecks, k + 1), text.size());
    const std::string part(text.substr(k + 1, next - k - 1));
    const std::size_t colon = part.find(':');
    if (part.size() < 4 || colon == std::string::npos || (part[0] != 'E' && part[0] != 'L'))
      return std::nullopt;
    RowRules::Check check{part[0] == 'E', 0, 0};
    try {
      check.column = std::stoul(part.substr(1, colon - 1));
      check.most = std::stoll(part.substr(colon + 1));
    } catch (const std::exception&) {
      return std::nullopt;
    }
    if (check.column >= rules.columns.size()) return std::nullopt;
    rules.checks.push_back(check);
    k = next;
  }
  return rules;
}

bool rowSoundAsStored(const RowRules& rules, const unsigned char* record, std::uint32_t size) {
  const Column* const columns = rules.columns.data();
  const std::size_t n = rules.columns.size();
  const auto fits = [&](std::size_t i, std::uint64_t type, std::uint64_t at, std::uint64_t length) {
    return valueFits(columns[i], type, record + at, length);
  };
  if (rules.checks.empty()) return eachValue(record, size, n, fits);
  // Each value's serial type and where it begins, for the constraints.
  constexpr std::size_t kMost = 64;
  std::uint64_t types[kMost];
  std::uint64_t starts[kMost];
  if (n > kMost ||
      !eachValue(record, size, n,
                 [&](std::size_t i, std::uint64_t type, std::uint64_t at, std::uint64_t length) {
                   types[i] = type;
                   starts[i] = at;
                   return fits(i, type, at, length);
                 }))
    return false;
  for (const RowRules::Check& k : rules.checks) {
    const std::uint64_t t = types[k.column];
    const unsigned char* value = record + starts[k.column];
    if (t == 0) continue;
    const bool text = t >= 13 && (t & 1);
    if (k.nonEmpty) {
      if (!text || t == 13) return false;
      continue;
    }
    std::uint64_t length = 0;
    if (text)
      length = characters(value, static_cast<std::uint32_t>((t - 13) / 2));
    else if (t >= 12)
      length = (t - 12) / 2;
    else if (t != 7)
      length = digitsOf(storedInteger(t, value));
    else
      return false;  // a real number's written form is the engine's to tell
    if (length > static_cast<std::uint64_t>(k.most)) return false;
  }
  return true;
}

std::string rowFaultStatement(const RowRules& rules) {
  std::string fault = "qv_row_fault(" + detail::quoteLiteral(encodeRules(rules));
  for (const Column& c : rules.columns) fault += ", " + detail::quoteIdent(c.name);
  for (const RowRules::Check& k : rules.checks) {
    const std::string column = detail::quoteIdent(rules.columns[k.column].name);
    fault += k.nonEmpty ? ", (" + column + " <> '')"
                        : ", (length(" + column + ") <= " + std::to_string(k.most) + ")";
  }
  fault += ")";
  return "SELECT coalesce((SELECT " + fault + " FROM " + detail::quoteIdent(rules.table) +
         " WHERE rowid = ?1), 'ok')";
}

void registerRowCheck(sqlite3* db) {
  sqlite3_create_function_v2(db, "qv_row_fault", -1, SQLITE_UTF8, nullptr, ruleFault, nullptr,
                             nullptr, nullptr);
}

}  // namespace qv::db
