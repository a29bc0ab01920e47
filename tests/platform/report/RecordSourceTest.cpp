#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

#include "ReportTestSupport.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportModel.h"

namespace qv::report {
namespace {

using testing::failureOf;
using testing::makeLedger;

// SQLite asks the authorizer about every column a statement names while it prepares the
// statement, and never after. A statement over "SELECT * FROM Details" names each column of
// Details at least once (a column in a condition more often), so the fewest look-ups of any of
// its columns is the number of times such a source was prepared.
class ColumnLookups {
 public:
  explicit ColumnLookups(db::Database& database) : db_(database.handle()) {
    sqlite3_set_authorizer(db_, &ColumnLookups::authorize, this);
  }
  ~ColumnLookups() { sqlite3_set_authorizer(db_, nullptr, nullptr); }
  ColumnLookups(const ColumnLookups&) = delete;
  ColumnLookups& operator=(const ColumnLookups&) = delete;

  int preparesOver(const std::string& table) const {
    int fewest = 0;
    for (const auto& [key, count] : counts_)
      if (key.first == table && (fewest == 0 || count < fewest)) fewest = count;
    return fewest;
  }

 private:
  static int authorize(void* self, int action, const char* table, const char* column, const char*,
                       const char*) {
    if (action == SQLITE_READ && table && column)
      ++static_cast<ColumnLookups*>(self)->counts_[{table, column}];
    return SQLITE_OK;
  }

  sqlite3* db_;
  std::map<std::pair<std::string, std::string>, int> counts_;
};

struct Source {
  const char* what;
  const char* source;  // empty: the template's
  const char* templateText;
  const char* selection;
  long long rows;
};

const char* const kByTable =
    "Source : Details\n"
    "Group : {Details.Group}\n"
    "Sort : {Details.Transaction}\n"
    "Section Detail height=240\n"
    "  field x=0 w=1200 : {Details.Transaction}\n"
    "  field x=1300 w=1200 format=\"0.00\" : {Details.Amount}\n";

const char* const kByQuery =
    "Source : Purchases Only\n"
    "Sort : {Purchases Only.Date}\n"
    "Section Detail height=240\n"
    "  field x=0 w=1200 : {Purchases Only.Name}\n";

const Source kSources[] = {
    {"a table sorted by the query", "", kByTable, "{Details.UseMe} = True", 8},
    {"a table, every row", "", kByTable, "", 9},
    {"a saved query", "", kByQuery, "{Purchases Only.Amount} < -50", 3},
    {"a SELECT text", "SELECT * FROM Details WHERE Type = 'Receipts'", kByTable,
     "{Details.Amount} > 100", 2},
};

TEST(RecordSource, IsPreparedOnceForARun) {
  qv::test::TempDir dir;
  auto database = makeLedger(dir);
  database->createQueryDef("Purchases Only",
                           "SELECT * FROM Details WHERE Type = 'Purchases' ORDER BY Name");
  for (const Source& s : kSources) {
    ReportTemplate tpl =
        parseTemplate(QString::fromLatin1(s.templateText), QStringLiteral("Source.rpt"));
    ReportInput input;
    input.recordSource = QString::fromUtf8(s.source);
    input.selectionFormula = QString::fromUtf8(s.selection);
    ColumnLookups lookups(*database);
    auto model = buildReport(tpl, database.get(), input);
    EXPECT_EQ(model->recordCount, s.rows) << s.what;
    EXPECT_EQ(lookups.preparesOver("Details"), 1) << s.what;
  }
}

// The plan SQLite chose for each statement the report ran, with its values in place.
class Plans {
 public:
  explicit Plans(db::Database& database) : db_(database.handle()) {
    sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &Plans::traced, this);
  }
  ~Plans() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
  Plans(const Plans&) = delete;
  Plans& operator=(const Plans&) = delete;

  // The plan of the run statement that reads `from`.
  std::string of(const std::string& from) const {
    for (const std::string& sql : sql_) {
      if (sql.find(from) == std::string::npos) continue;
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(db_, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &s, nullptr) !=
          SQLITE_OK)
        return "cannot explain: " + sql;
      std::string plan;
      while (sqlite3_step(s) == SQLITE_ROW)
        plan += reinterpret_cast<const char*>(sqlite3_column_text(s, 3)) + std::string("\n");
      sqlite3_finalize(s);
      return plan;
    }
    return "not run";
  }

 private:
  static int traced(unsigned, void* self, void* statement, void*) {
    auto* plans = static_cast<Plans*>(self);
    if (char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement))) {
      plans->sql_.emplace_back(sql);
      sqlite3_free(sql);
    }
    return 0;
  }

  sqlite3* db_;
  std::vector<std::string> sql_;
};

// A selection of one bank group reads that group's rows through an index of the group, not
// every row of the table; the rows are the ones the text compare picks (any case, trailing
// blanks).
TEST(RecordSource, AGroupSelectedIsReadThroughItsIndex) {
  qv::test::TempDir dir;
  auto database = makeLedger(dir);
  for (const char* selection :
       {"{Details.Group} = 'Savings'", "{Details.Group} = 'SAVINGS  '",
        "{Details.Group} = 'Savings' And {Details.Date} >= Date (2024, 01, 01) And "
        "{Details.Date} <= Date (2024, 12, 31)"}) {
    ReportTemplate tpl = parseTemplate(QString::fromLatin1(kByTable), QStringLiteral("Source.rpt"));
    ReportInput input;
    input.selectionFormula = QString::fromLatin1(selection);
    Plans plans(*database);
    auto model = buildReport(tpl, database.get(), input);
    EXPECT_EQ(model->recordCount, 3) << selection;
    const std::string plan = plans.of("FROM (SELECT * FROM \"Details\")");
    EXPECT_NE(plan.find("USING"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("SCAN Details"), std::string::npos) << plan;
  }
}

// A field the rows do not have is still named as before, wherever the template names it.
TEST(RecordSource, AFieldTheRowsLackIsNamed) {
  qv::test::TempDir dir;
  auto database = makeLedger(dir);
  const char* const texts[] = {
      "Source : Details\n"
      "Section Detail height=240\n"
      "  field x=0 w=1200 : {Details.Nope}\n",
      "Source : Details\n"
      "Section Detail height=240 suppress\n"
      "  field x=0 w=1200 : {Details.Nope}\n",
      "Source : Details\n"
      "Section Detail height=240\n"
      "  field x=0 w=1200 : {Details.rowid}\n",
      "Source : Details\n"
      "Sort : {Details.Nope}\n"
      "Section Detail height=240\n"
      "  field x=0 w=1200 : {Details.Name}\n",
  };
  for (const char* text : texts) {
    ReportTemplate tpl = parseTemplate(QString::fromLatin1(text), QStringLiteral("Lack.rpt"));
    auto failure = failureOf([&] { buildReport(tpl, database.get(), ReportInput{}); });
    EXPECT_EQ(failure.number, err::FormulaError) << text;
    EXPECT_NE(failure.description.find(": the rows have no field"), std::string::npos)
        << failure.description;
  }
}

}  // namespace
}  // namespace qv::report
