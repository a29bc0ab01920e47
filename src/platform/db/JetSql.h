#pragma once

#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace qv::db {

// Translates one Jet SQL statement into SQLite SQL: "#m/d/yyyy#" dates, True/False,
// "Delete *", "[Table]![Field]", "&", Like with "*" and "?", Top n, the Jet functions
// (as jet_* SQLite functions), names that are SQLite keywords or begin with a digit, the
// engine's field types in Create Table and Alter Table. "?" parameters pass through.
// A statement it cannot read is DbError 3000.
std::string translateJetSql(std::string_view jetSql);

// Translates a criterion (the WHERE part, as FindFirst and the filters take it).
std::string translateJetCriterion(std::string_view criterion);

// The NOCASE range that holds every text the JETTEXT "=" matches to `text` (the texts that begin
// with it lowered and right-trimmed): low <= value < high (no upper bound when high is empty).
// Beside that "=" it lets a NOCASE index of the column serve; the "=" still decides. None for
// a text of blanks, one beyond ASCII, or one SQLite could read as a number (on a column of
// numbers "-5" would compare as a number and fall outside the range).
struct NocaseRange {
  std::string low, high;
};
std::optional<NocaseRange> nocaseRangeOf(std::string_view text);

// Registers the Jet functions and aggregates the translated SQL calls, and the NOCASE-like
// behaviour it relies on, on one connection: the collation JETTEXT compares text as Jet's "="
// does (case-blind, trailing blanks ignored: "Expense     " = "Expense"), except that a text
// of blanks alone is kept as it is ("", " " and "  " stay apart).
void registerJetFunctions(sqlite3* db);
// sum() of figures exact (see ExactSum.cpp); registered by registerJetFunctions.
void registerExactSum(sqlite3* db);

// Two texts as the JETTEXT collation compares them ("Asset  " equals "asset"): for a caller
// that finds in memory what such a compare would find.
bool jetTextEquals(std::string_view a, std::string_view b);

// The kind of statement, for the layer to route it.
enum class JetStatementKind {
  Select,
  Insert,
  Update,
  Delete,
  CreateTable,
  AlterTable,
  DropTable,
  CreateIndex,
  DropIndex,
  SelectInto,
  Other
};
JetStatementKind jetStatementKind(std::string_view jetSql);

}  // namespace qv::db
