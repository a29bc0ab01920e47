#include "books/MarketWorkTable.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ledger/AssetRegister.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FieldInfo.h"
#include "platform/db/Recordset.h"
#include "reports/ReportHeadingFormulas.h"

namespace qv::books {

namespace {

using qv::db::FieldInfo;
using qv::db::FieldType;
using qv::db::Value;
using qv::ledger::AssetKey;

const QString kBlank = QStringLiteral(" ");

QString text(const Value& value) { return QString::fromStdString(value.toString()); }
Value v(const QString& s) { return Value(s.toStdString()); }

// An empty key part is stored as one blank, as every writer of the books stores it.
QString keyPart(const Value& value) {
  const QString s = text(value);
  return s.trimmed().isEmpty() ? kBlank : s;
}

struct WorkLine {
  long long rowId = 0;
  AssetKey key;
  QString type;
  double balance = 0, units = 0, weight = 0;
};

constexpr const char* kInsertLine =
    "INSERT INTO MarketValueStuff (MainIndexer, Indexer, Entity, Account, Enterprise, [Group], "
    "Type, AccountBalance, Units, Weight, Same, AssetStuff, DetailedNW, ShowMe, EAEG, TaxLine) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, True, ?, ?, False, ' ', 0)";

std::vector<WorkLine> readLines(qv::db::Database& books, const std::string& where = {}) {
  std::vector<WorkLine> lines;
  auto rs = books.openRecordset(
      "SELECT rowid AS Id, Entity, Account, Enterprise, [Group], Type, AccountBalance, Units, "
      "Weight FROM MarketValueStuff" +
      where + " ORDER BY rowid");
  for (; !rs->EOF(); rs->MoveNext()) {
    WorkLine l;
    l.rowId = rs->field("Id").toInt();
    l.key = {text(rs->field("Entity")), text(rs->field("Account")), text(rs->field("Enterprise")),
             text(rs->field("Group"))};
    l.type = text(rs->field("Type"));
    l.balance = rs->field("AccountBalance").toDouble();
    l.units = rs->field("Units").toDouble();
    l.weight = rs->field("Weight").toDouble();
    lines.push_back(std::move(l));
  }
  return lines;
}

// A name as the books' look-ups by key compare it: ASCII letters match either case, as the
// key columns compare a bound value. Look-ups made here in one pass must find what such a query
// would find.
std::string compared(const QString& name) {
  std::string s = name.toStdString();
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(std::tolower(c));
  return s;
}

std::string comparedKey(const QString& entity, const QString& account) {
  return compared(entity) + '\x1f' + compared(account);
}

std::string comparedKey(const AssetKey& key) {
  return comparedKey(key.Entity, key.Account) + '\x1f' + compared(key.Enterprise) + '\x1f' +
         compared(key.Group);
}

// The last day the statements count postings to: the report period's end, when the books
// hold one.
std::optional<std::string> countedThrough(qv::db::Database& books) {
  auto rs = books.openRecordset("Select EndingDate from DateRanges");
  if (rs->EOF() || rs->field("EndingDate").isNull()) return std::nullopt;
  const auto date = qv::basic::parseDate(rs->field("EndingDate").toString());
  if (!date) return std::nullopt;
  return date->dateOnly().isoText();
}

// An item the books once held and no longer hold (sold or traded: its postings net to nothing)
// is no asset any more, whatever market value its register row still carries. An item the
// books never held (entered for its market value alone) is kept.
bool leftTheBooks(qv::db::Database& books, const AssetKey& key,
                  const std::optional<std::string>& through) {
  double amount = 0, units = 0, weight = 0;
  long long rows = 0;
  for (const char* table : {"Details", "Records"}) {
    std::string sql = std::string(
                          "SELECT Count(*) AS N, Sum(Adjustment + AmountAdjustment) AS A, "
                          "Sum(UnitAdjustment) AS U, Sum(WeightAdjustment) AS W FROM ") +
                      table +
                      " WHERE Entity = ? AND Account = ? AND Enterprise = ? AND [Group] = ?";
    std::vector<Value> params{v(key.Entity), v(key.Account), v(key.Enterprise), v(key.Group)};
    if (through) {
      sql += " AND [Date] <= ?";
      params.emplace_back(*through);
    }
    auto rs = books.openRecordset(sql, params);
    rows += rs->field("N").toInt();
    amount += rs->field("A").toDouble();
    units += rs->field("U").toDouble();
    weight += rs->field("W").toDouble();
  }
  return rows > 0 && std::fabs(amount) < 0.005 && units == 0 && weight == 0;
}

}  // namespace

double CutToCents(double balance) { return std::floor(balance * 100 + 0.005) / 100; }

QString MarketLabel(const AssetKey& key) {
  const auto part = [](const QString& s) { return s == kBlank ? QString() : s; };
  QString label = key.Entity + QStringLiteral(" * ") + key.Account + QStringLiteral(" * ") +
                  part(key.Enterprise) + QStringLiteral(" * ") + part(key.Group);
  // Four full key parts are longer than the field: the end of the label goes.
  if (label.size() > MarketLabelSize) {
    int cut = MarketLabelSize;
    if (label.at(cut - 1).isHighSurrogate()) --cut;
    label.truncate(cut);
  }
  return label;
}

int MarketClass(const QString& type) {
  if (type.startsWith(QLatin1String("Asset"))) return 3;
  if (type.startsWith(QLatin1String("Liability"))) return 4;
  if (type.startsWith(QLatin1String("NetWorth"))) return 5;
  return 0;
}

int TaxLineNumber(const QString& taxLine) {
  int i = 0;
  while (i < taxLine.size() && taxLine.at(i) == u' ') ++i;
  int number = 0;
  // The field holds four characters; more digits than that are no tax line.
  for (int digits = 0; i < taxLine.size() && taxLine.at(i).isDigit() && digits < 4; ++i, ++digits)
    number = number * 10 + taxLine.at(i).digitValue();
  return number;
}

void CreateMarketValueStuff(qv::db::Database& books) {
  books.createTable(
      MarketTable,
      {FieldInfo{"MainIndexer", FieldType::Integer}, FieldInfo{"Indexer", FieldType::Integer},
       FieldInfo{"Entity", FieldType::Text, 30}, FieldInfo{"Account", FieldType::Text, 30},
       FieldInfo{"Enterprise", FieldType::Text, 30}, FieldInfo{"Group", FieldType::Text, 30},
       FieldInfo{"Type", FieldType::Text, 20}, FieldInfo{"AccountBalance", FieldType::Double},
       FieldInfo{"Units", FieldType::Double}, FieldInfo{"Weight", FieldType::Double},
       FieldInfo{"Same", FieldType::YesNo}, FieldInfo{"AssetStuff", FieldType::YesNo},
       FieldInfo{"DetailedNW", FieldType::YesNo}, FieldInfo{"ShowMe", FieldType::YesNo},
       FieldInfo{"EAEG", FieldType::Text, MarketLabelSize},
       FieldInfo{"TaxLine", FieldType::Integer}});
}

void FillMarketFromNetWorth(qv::db::Database& books) {
  books.execute("Delete * from MarketValueStuff");
  auto rs = books.openRecordset("Select * from DetailedNetWorthAfter");
  for (; !rs->EOF(); rs->MoveNext()) {
    const AssetKey key{keyPart(rs->field("Entity")), keyPart(rs->field("Account")),
                       keyPart(rs->field("Enterprise")), keyPart(rs->field("Group"))};
    if (key.Entity == kBlank || key.Account == kBlank) continue;
    books.execute(kInsertLine, {Value(rs->field("MainIndexer").toInt()),
                                Value(rs->field("Indexer").toInt()), v(key.Entity), v(key.Account),
                                v(key.Enterprise), v(key.Group), v(text(rs->field("Type"))),
                                Value(CutToCents(rs->field("AccountBalance").toDouble())),
                                Value(rs->field("Units").toDouble()),
                                Value(rs->field("Weight").toDouble()), Value(false), Value(true)});
  }
}

void ApplyAssetMarketValues(qv::db::Database& books) {
  const auto through = countedThrough(books);
  for (const WorkLine& line : readLines(books, " WHERE Type = 'Asset'")) {
    const auto item =
        qv::ledger::FindAssetItem(books, qv::ledger::AssetTable::AssetStuff, line.key);
    if (!item || item->Same) continue;
    if (leftTheBooks(books, line.key, through)) continue;
    books.execute(
        "UPDATE MarketValueStuff SET Units = ?, Weight = ?, AccountBalance = ? WHERE rowid = ?",
        {Value(item->Units), Value(item->Weight), Value(item->MarketValue), Value(line.rowId)});
  }
}

void AddMissingAssetLines(qv::db::Database& books) {
  const auto through = countedThrough(books);
  std::unordered_set<std::string> keys;
  for (const WorkLine& line : readLines(books)) keys.insert(comparedKey(line.key));
  auto rs = books.openRecordset(
      "SELECT Entity, Account, Enterprise, [Group], Units, Weight, MarketValue FROM AssetStuff "
      "ORDER BY rowid");
  for (; !rs->EOF(); rs->MoveNext()) {
    const AssetKey key{keyPart(rs->field("Entity")), keyPart(rs->field("Account")),
                       keyPart(rs->field("Enterprise")), keyPart(rs->field("Group"))};
    // An item with no entity or account has no place in a statement.
    if (key.Entity == kBlank || key.Account == kBlank) continue;
    if (!keys.insert(comparedKey(key)).second) continue;
    if (leftTheBooks(books, key, through)) continue;
    books.execute(kInsertLine,
                  {Value(0), Value(0), v(key.Entity), v(key.Account), v(key.Enterprise),
                   v(key.Group), Value("Asset"), Value(rs->field("MarketValue").toDouble()),
                   Value(rs->field("Units").toDouble()), Value(rs->field("Weight").toDouble()),
                   Value(true), Value(false)});
  }
  ClassifyMarketLines(books);
}

void LabelMarketLines(qv::db::Database& books) {
  for (const WorkLine& line : readLines(books)) {
    const double total = line.balance + line.units + line.weight;
    const bool show = total != 0 && line.key.Entity != QLatin1String("Cash");
    books.execute("UPDATE MarketValueStuff SET EAEG = ?, ShowMe = ? WHERE rowid = ?",
                  {v(MarketLabel(line.key)), Value(show), Value(line.rowId)});
  }
}

void ClassifyMarketLines(qv::db::Database& books) {
  // The first row of each entity and account, as a search from the first row finds it.
  std::unordered_map<std::string, int> taxLines;
  auto chart = books.openRecordset("SELECT Entity, Account, TaxLine FROM Accounts2 ORDER BY rowid");
  for (; !chart->EOF(); chart->MoveNext())
    taxLines.emplace(comparedKey(text(chart->field("Entity")), text(chart->field("Account"))),
                     TaxLineNumber(text(chart->field("TaxLine"))));
  chart->Close();
  for (const WorkLine& line : readLines(books)) {
    // An account missing from the report chart has no tax line: its line sorts first in its
    // class and reaches no face-sheet line.
    const auto found = taxLines.find(comparedKey(line.key.Entity, line.key.Account));
    const int taxLine = found == taxLines.end() ? 0 : found->second;
    const int cls = MarketClass(line.type);
    books.execute(
        "UPDATE MarketValueStuff SET MainIndexer = ?, Indexer = ?, TaxLine = ? WHERE rowid = ?",
        {Value(cls), Value(cls * 1000 + taxLine), Value(taxLine), Value(line.rowId)});
  }
}

void CreateMarketQueries(qv::db::Database& books) {
  static const std::pair<const char*, const char*> queries[] = {
      {"MarketFiller",
       "Select [EAEG], [Units], [Weight], [AccountBalance] as [Amount], Entity, Account, "
       "Enterprise, [Group] from MarketValueStuff  where [Type] = 'Asset' Order By EAEG"},
      {"GeneralMarketNW",
       "Select [MainIndexer], [Indexer], [Entity], [Account], sum([Units]) as UnitsN, "
       "sum([Weight]) as WeightN, sum ([AccountBalance]) as [Amount], [TaxLine] from "
       "MarketValueStuff  where [AccountBalance] <> 0 Group By [MainIndexer], [Indexer], "
       "[Entity], [Account], [TaxLine] Order By [MainIndexer], [Indexer], [Entity], [Account]"},
      {"FaceMarketNW",
       "Select [MainIndexer], [Indexer], sum ([AccountBalance]) as [Amount], [TaxLine] from "
       "MarketValueStuff  where [AccountBalance] <> 0 Group By [MainIndexer], [Indexer], "
       "[TaxLine] Order By [MainIndexer], [Indexer]"},
      {"DetailedMarketNW",
       "Select * from MarketValueStuff  where [AccountBalance] <> 0 Order By [MainIndexer], "
       "[Indexer], [Entity], [Account]"},
  };
  for (const auto& [name, sql] : queries) {
    if (books.hasQuery(name)) books.deleteQueryDef(name);
    books.createQueryDef(name, sql);
  }
}

void BuildMarketWorkTable(qv::db::Database& books) {
  qv::db::TransactionGuard build(books);
  // The saved queries stand on the table: they go first and come back last.
  for (const char* name : {"MarketFiller", "GeneralMarketNW", "FaceMarketNW", "DetailedMarketNW"})
    if (books.hasQuery(name)) books.deleteQueryDef(name);
  if (books.hasTable(MarketTable)) books.execute("Drop Table MarketValueStuff");
  CreateMarketValueStuff(books);
  FillMarketFromNetWorth(books);
  ApplyAssetMarketValues(books);
  AddMissingAssetLines(books);
  LabelMarketLines(books);
  ClassifyMarketLines(books);
  CreateMarketQueries(books);
  build.commit();
}

qv::basic::Date MarketAsOfDate(qv::db::Database& books) {
  auto rs = books.openRecordset("Select * from DateRanges");
  if (rs->EOF() || rs->field("EndingDate").isNull())
    throw qv::db::DbError(3021, "No current record.");
  const auto date = qv::basic::parseDate(rs->field("EndingDate").toString());
  if (!date) throw qv::db::DbError(3021, "No current record.");
  return date->dateOnly();
}

MarketHeadings MarketHeadingFormulas(const qv::basic::Date& asOf, const qv::basic::Date& now) {
  return {
      QStringLiteral("DateRange= 'As of ") + qv::reports::HeadingDate(asOf) + QStringLiteral("'"),
      QStringLiteral("TimeStamp= 'Created on ") + qv::reports::HeadingDate(now) +
          QStringLiteral(" At ") + qv::reports::HeadingTime(now) + QStringLiteral("'")};
}

}  // namespace qv::books
