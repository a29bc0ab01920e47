#include "books/MarketWorkTable.h"

#include <cctype>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <sqlite3.h>

#include "ledger/AssetRegister.h"
#include "platform/basic/Digits.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FieldInfo.h"
#include "platform/db/FileReadAhead.h"
#include "platform/db/JetSql.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowFields.h"
#include "platform/db/RowReader.h"
#include "platform/db/Statement.h"
#include "platform/db/StepFault.h"
#include "reports/ReportHeadingFormulas.h"

namespace qv::books {

namespace {

using qv::basic::FourPlaces;
using qv::basic::Money;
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

std::string textOf(const Value& value) { return value.toString(); }

// A name as the books' look-ups by key compare it: ASCII letters match either case, as the
// key columns compare a bound value. Look-ups made here in one pass must find what such a query
// would find.
std::string compared(const std::string& name) {
  std::string s = name;
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x80) c = static_cast<char>(std::tolower(c));
  return s;
}
std::string compared(const QString& name) { return compared(name.toStdString()); }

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

// A sum the engine gives (Null when no row was summed), as a figure of the layer.
Value sumAt(sqlite3_stmt* s, int column) {
  if (sqlite3_column_type(s, column) == SQLITE_NULL) return Value();
  return Value(sqlite3_column_double(s, column));
}

// An item the books once held and no longer hold (sold or traded: its postings net to nothing)
// is no asset any more, whatever market value its register row still carries. An item the
// books never held (entered for its market value alone) is kept. One read of both tables, the
// key's rows found through their statement indexes. What is left is compared exactly, each
// table's sums read back to the cent (units and weight to four places): units of 0.1 and 0.2
// sold as 0.3 are none left.
class LeftTheBooks {
 public:
  explicit LeftTheBooks(qv::db::Database& books) : books_(books), through_(countedThrough(books)) {
    // "Not ([Date] > ?)" is "[Date] <= ?", a Null date included; so written, the engine reads a
    // key's rows through the index of its four key parts rather than through one of its group
    // and date, which holds every row of a blank group.
    const std::string where = std::string(
                                  " WHERE Entity = ? AND Account = ? AND Enterprise = ? "
                                  "AND [Group] = ?") +
                              (through_ ? " AND Not ([Date] > ?)" : "");
    // Each table's sums by a statement of its own, translated once; the connection keeps it
    // prepared for every item.
    for (const char* table : {"Details", "Records"})
      sql_.push_back(qv::db::translateJetSql(
          std::string("SELECT Count(*) AS N, Sum(Adjustment + AmountAdjustment) AS A, "
                      "Sum(UnitAdjustment) AS U, Sum(WeightAdjustment) AS W FROM ") +
          table + where));
  }

  bool operator()(const AssetKey& key) {
    std::vector<Value> params;
    for (const QString* part : {&key.Entity, &key.Account, &key.Enterprise, &key.Group})
      params.push_back(v(*part));
    if (through_) params.emplace_back(*through_);
    // The columns in turn: each table's count, amount, units and weight.
    long long count = 0;
    Money amount;
    FourPlaces units, weight;
    for (const std::string& sql : sql_) {
      qv::db::StepFault::point();
      qv::db::LentStatement s = books_.lend(sql);
      s.bind(params);
      if (sqlite3_step(s.get()) != SQLITE_ROW) qv::db::throwStepFailure(books_.handle());
      count += sqlite3_column_int64(s.get(), 0);
      amount += sumAt(s.get(), 1).toMoney();
      units += sumAt(s.get(), 2).toFourPlaces();
      weight += sumAt(s.get(), 3).toFourPlaces();
    }
    return count > 0 && amount.isZero() && units.isZero() && weight.isZero();
  }

 private:
  qv::db::Database& books_;
  std::optional<std::string> through_;
  std::vector<std::string> sql_;
};

// An asset item as the rebuild reads it.
struct Item {
  AssetKey key;  // as stored, or with one blank for an empty part (keyed)
  double marketValue = 0, units = 0, weight = 0;
  bool same = false;
};

// Every asset item in table order, with each item's key as stored (Null parts kept apart) and
// as the work table keys it.
struct Items {
  std::vector<Item> keyed;  // the key parts prepared as the work table's
  // The first item of each key as stored, by that key compared as a key column compares it
  // (a part stored Null matches nothing).
  std::unordered_map<std::string, std::size_t> firstByStoredKey;
};

Items readItems(qv::db::Database& books) {
  Items items;
  auto rows = books.readRows(
      "SELECT Entity, Account, Enterprise, [Group], Units, Weight, MarketValue, Same FROM "
      "AssetStuff ORDER BY rowid");
  qv::db::RowFields row(*rows);
  while (row.next()) {
    Item item;
    const Value parts[] = {row.field("Entity"), row.field("Account"), row.field("Enterprise"),
                           row.field("Group")};
    item.key = {keyPart(parts[0]), keyPart(parts[1]), keyPart(parts[2]), keyPart(parts[3])};
    item.marketValue = row.field("MarketValue").toDouble();
    item.units = row.field("Units").toDouble();
    item.weight = row.field("Weight").toDouble();
    item.same = row.field("Same").toBool();
    bool stored = true;
    std::string key;
    for (const Value& part : parts) {
      stored = stored && !part.isNull();
      key += (key.empty() ? "" : "\x1f") + compared(textOf(part));
    }
    if (stored) items.firstByStoredKey.emplace(key, items.keyed.size());
    items.keyed.push_back(std::move(item));
  }
  return items;
}

// The tax line of each entity and account: the first row of the report chart that names them.
std::unordered_map<std::string, int> chartTaxLines(qv::db::Database& books) {
  std::unordered_map<std::string, int> taxLines;
  auto rows = books.readRows("SELECT Entity, Account, TaxLine FROM Accounts2 ORDER BY rowid");
  qv::db::RowFields row(*rows);
  while (row.next())
    taxLines.emplace(comparedKey(text(row.field("Entity")), text(row.field("Account"))),
                     TaxLineNumber(text(row.field("TaxLine"))));
  return taxLines;
}

void classify(MarketLine& line, const std::unordered_map<std::string, int>& taxLines) {
  // An account missing from the report chart has no tax line: its line sorts first in its
  // class and reaches no face-sheet line.
  const auto found = taxLines.find(comparedKey(line.key.Entity, line.key.Account));
  line.taxLine = found == taxLines.end() ? 0 : found->second;
  line.mainIndexer = MarketClass(line.type);
  line.indexer = line.mainIndexer * 1000 + line.taxLine;
}

// Whether a line's balance, units and weight add up to zero, added exactly: the balance to the
// cent, units and weight to four places. A stored figure beyond what one holds is not zero.
bool addUpToZero(double balance, double units, double weight) {
  const auto b = Money::fromDouble(balance);
  const auto u = FourPlaces::fromDouble(units);
  const auto w = FourPlaces::fromDouble(weight);
  if (!b || !u || !w) return false;
  // In ten-thousandths; the sum of three figures in range is far within 128 bits.
  return static_cast<__int128>(b->units()) * 100 + u->units() + w->units() == 0;
}

void label(MarketLine& line) {
  line.showMe = !addUpToZero(line.balance, line.units, line.weight) &&
                line.key.Entity != QLatin1String("Cash");
  line.label = MarketLabel(line.key);
}

// The lines of the table in table order, as they stand.
std::vector<MarketLine> storedLines(qv::db::Database& books) {
  std::vector<MarketLine> lines;
  auto rows = books.readRows(
      "SELECT rowid AS Id, Entity, Account, Enterprise, [Group], Type, AccountBalance, Units, "
      "Weight FROM MarketValueStuff ORDER BY rowid");
  qv::db::RowFields row(*rows);
  while (row.next()) {
    MarketLine l;
    l.rowId = row.field("Id").toInt();
    l.key = {text(row.field("Entity")), text(row.field("Account")), text(row.field("Enterprise")),
             text(row.field("Group"))};
    l.type = text(row.field("Type"));
    l.balance = row.field("AccountBalance").toDouble();
    l.units = row.field("Units").toDouble();
    l.weight = row.field("Weight").toDouble();
    lines.push_back(std::move(l));
  }
  return lines;
}

}  // namespace

Money BookBalance(const Value& balance) { return balance.toMoney(); }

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
  for (int digits = 0; i < taxLine.size() && qv::basic::isDigit09(taxLine.at(i)) && digits < 4;
       ++i, ++digits)
    number = number * 10 + (taxLine.at(i).unicode() - u'0');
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

std::vector<MarketLine> FillMarketFromNetWorth(qv::db::Database& books) {
  std::vector<MarketLine> lines;
  auto rows = books.readRows("Select * from DetailedNetWorthAfter");
  qv::db::RowFields row(*rows);
  while (row.next()) {
    MarketLine l;
    l.key = {keyPart(row.field("Entity")), keyPart(row.field("Account")),
             keyPart(row.field("Enterprise")), keyPart(row.field("Group"))};
    if (l.key.Entity == kBlank || l.key.Account == kBlank) continue;
    l.mainIndexer = row.field("MainIndexer").toInt();
    l.indexer = row.field("Indexer").toInt();
    l.type = text(row.field("Type"));
    l.balance = BookBalance(row.field("AccountBalance")).toDouble();
    l.units = row.field("Units").toDouble();
    l.weight = row.field("Weight").toDouble();
    lines.push_back(std::move(l));
  }
  return lines;
}

namespace {

// Each line's key as the books' look-ups compare it, made once for both steps below.
std::vector<std::string> comparedKeys(const std::vector<MarketLine>& lines) {
  std::vector<std::string> keys;
  keys.reserve(lines.size());
  for (const MarketLine& line : lines) keys.push_back(comparedKey(line.key));
  return keys;
}

// The two steps over the asset items, on items read once and one look-up of what left the
// books; keys holds the compared key of each line.
void applyMarketValues(std::vector<MarketLine>& lines, const std::vector<std::string>& keys,
                       const Items& items, LeftTheBooks& left) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    MarketLine& line = lines[i];
    // The lines of type "Asset" as a text compare of the books finds them.
    if (!qv::db::jetTextEquals(line.type.toStdString(), "Asset")) continue;
    const auto found = items.firstByStoredKey.find(keys[i]);
    if (found == items.firstByStoredKey.end()) continue;
    const Item& item = items.keyed[found->second];
    if (item.same || left(line.key)) continue;
    line.units = item.units;
    line.weight = item.weight;
    line.balance = item.marketValue;
  }
}

void addMissingLines(std::vector<MarketLine>& lines, const std::vector<std::string>& lineKeys,
                     const Items& items, LeftTheBooks& left) {
  std::unordered_set<std::string> keys(lineKeys.begin(), lineKeys.end());
  for (const Item& item : items.keyed) {
    // An item with no entity or account has no place in a statement.
    if (item.key.Entity == kBlank || item.key.Account == kBlank) continue;
    if (!keys.insert(comparedKey(item.key)).second) continue;
    if (left(item.key)) continue;
    MarketLine l;
    l.key = item.key;
    l.type = QStringLiteral("Asset");
    l.balance = item.marketValue;
    l.units = item.units;
    l.weight = item.weight;
    l.assetStuff = true;
    l.detailedNW = false;
    lines.push_back(std::move(l));
  }
}

}  // namespace

void ApplyAssetMarketValues(qv::db::Database& books, std::vector<MarketLine>& lines) {
  LeftTheBooks left(books);
  applyMarketValues(lines, comparedKeys(lines), readItems(books), left);
}

void AddMissingAssetLines(qv::db::Database& books, std::vector<MarketLine>& lines) {
  LeftTheBooks left(books);
  addMissingLines(lines, comparedKeys(lines), readItems(books), left);
  ClassifyMarketLines(books, lines);
}

void LabelMarketLines(std::vector<MarketLine>& lines) {
  for (MarketLine& line : lines) label(line);
}

void ClassifyMarketLines(qv::db::Database& books, std::vector<MarketLine>& lines) {
  const auto taxLines = chartTaxLines(books);
  for (MarketLine& line : lines) classify(line, taxLines);
}

void WriteMarketLines(qv::db::Database& books, const std::vector<MarketLine>& lines) {
  books.execute("Delete * from MarketValueStuff");
  std::size_t at = 0;
  books.executeRows(
      "INSERT INTO MarketValueStuff (MainIndexer, Indexer, Entity, Account, Enterprise, [Group], "
      "Type, AccountBalance, Units, Weight, Same, AssetStuff, DetailedNW, ShowMe, EAEG, TaxLine) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, True, ?, ?, ?, ?, ?)",
      [&](std::vector<Value>& params) {
        if (at == lines.size()) return false;
        const MarketLine& l = lines[at++];
        params = {Value(l.mainIndexer), Value(l.indexer), v(l.key.Entity),     v(l.key.Account),
                  v(l.key.Enterprise),  v(l.key.Group),   v(l.type),           Value(l.balance),
                  Value(l.units),       Value(l.weight),  Value(l.assetStuff), Value(l.detailedNW),
                  Value(l.showMe),      v(l.label),       Value(l.taxLine)};
        return true;
      });
}

void LabelMarketLines(qv::db::Database& books) {
  for (MarketLine& line : storedLines(books)) {
    label(line);
    books.execute("UPDATE MarketValueStuff SET EAEG = ?, ShowMe = ? WHERE rowid = ?",
                  {v(line.label), Value(line.showMe), Value(line.rowId)});
  }
}

void ClassifyMarketLines(qv::db::Database& books) {
  const auto taxLines = chartTaxLines(books);
  for (MarketLine& line : storedLines(books)) {
    classify(line, taxLines);
    books.execute(
        "UPDATE MarketValueStuff SET MainIndexer = ?, Indexer = ?, TaxLine = ? WHERE rowid = ?",
        {Value(line.mainIndexer), Value(line.indexer), Value(line.taxLine), Value(line.rowId)});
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
  // The net worth's read goes through the books' lines: they are read ahead meanwhile.
  std::optional<qv::db::FileReadAhead> ahead(std::in_place, books);
  qv::db::TransactionGuard build(books);
  // The saved queries stand on the table: they go first and come back last.
  for (const char* name : {"MarketFiller", "GeneralMarketNW", "FaceMarketNW", "DetailedMarketNW"})
    if (books.hasQuery(name)) books.deleteQueryDef(name);
  if (books.hasTable(MarketTable)) books.execute("Drop Table MarketValueStuff");
  CreateMarketValueStuff(books);
  // The lines are made in memory step by step, as the steps would leave them in the table,
  // and written once.
  std::vector<MarketLine> lines = FillMarketFromNetWorth(books);
  ahead.reset();
  // The asset items and the lines' keys are made once for both of their steps; the lines are
  // classed once, at the end (classing them also before the labels, as the steps alone do, gives
  // the same).
  const Items items = readItems(books);
  const std::vector<std::string> keys = comparedKeys(lines);
  LeftTheBooks left(books);
  applyMarketValues(lines, keys, items, left);
  addMissingLines(lines, keys, items, left);
  LabelMarketLines(lines);
  ClassifyMarketLines(books, lines);
  WriteMarketLines(books, lines);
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
      qv::reports::TimeStampFormula(now)};
}

}  // namespace qv::books
