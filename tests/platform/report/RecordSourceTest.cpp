#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>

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
