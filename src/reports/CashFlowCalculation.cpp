#include "reports/CashFlowCalculation.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "reports/CashFlowClassification.h"
#include "reports/CashFlowMoves.h"
#include "reports/DateWindowQueries.h"
#include "platform/db/FileReadAhead.h"

namespace qv::reports {

namespace {

using qv::db::FieldInfo;
using qv::db::FieldType;
using qv::db::Value;

FieldInfo text(const char* name, int size) { return FieldInfo{name, FieldType::Text, size}; }
FieldInfo typed(std::string name, FieldType type) { return FieldInfo{std::move(name), type}; }

std::string str(const QString& s) { return s.toStdString(); }

// The account of a cash move, found as the engine's "=" finds it: letter case and trailing
// blanks ignored; the first row of a key wins.
struct AccountRow {
  QString type, indicator;
  bool secondary = false, inv = false, capital = false;
};

QString keyPart(const QString& text) {
  QString key = text.toCaseFolded();
  while (key.size() > 1 && key.endsWith(u' ')) key.chop(1);
  return key;
}

using AccountMap = std::map<std::pair<QString, QString>, AccountRow>;

AccountMap readAccounts(qv::db::Database& books) {
  AccountMap accounts;
  auto rs = books.openRecordset(
      "Select Entity, Account, Type, Indicator, Secondary, Inv, Capital from Accounts");
  for (; !rs->EOF(); rs->MoveNext()) {
    const auto key =
        std::make_pair(keyPart(QString::fromStdString(rs->field("Entity").toString())),
                       keyPart(QString::fromStdString(rs->field("Account").toString())));
    if (accounts.count(key)) continue;
    AccountRow row;
    row.type = QString::fromStdString(rs->field("Type").toString());
    row.indicator = QString::fromStdString(rs->field("Indicator").toString());
    row.secondary = rs->field("Secondary").toBool();
    row.inv = rs->field("Inv").toBool();
    row.capital = rs->field("Capital").toBool();
    accounts.emplace(key, row);
  }
  return accounts;
}

// One row of CFlow as it is written.
struct CashFlowRow {
  long long transaction = 0;
  Value date;
  QString theMonth, typeCodeName, topBottom, entity, account, type;
  Value enterprise, group;
  int moIndex = 0, qIndex = 0;
  Value amount;  // Null on the balance and total rows
  std::array<qv::basic::Money, 12> m{};
  std::array<qv::basic::Money, 4> q{};
  int typeCode = 0;
  bool secondary = false, inv = false, capital = false, header = false;
};

// One insert of a CFlow row, prepared once for the whole calculation by the database layer.
const std::string& insertSql() {
  static const std::string sql = [] {
    std::string names =
        "[Transaction], [Date], TheMonth, TypeCodeName, TopBottom, Entity, Account, Enterprise, "
        "[Group], [Type], MoIndex, QIndex, Amount";
    for (int i = 1; i <= 12; ++i) names.append(", M").append(std::to_string(i));
    for (int i = 1; i <= 4; ++i) names.append(", Q").append(std::to_string(i));
    names += ", TypeCode, Secondary, Inv, Capital, Header";
    std::string marks = "?";
    for (int i = 1; i < 13 + 12 + 4 + 5; ++i) marks += ", ?";
    return "Insert Into CFlow (" + names + ") Values (" + marks + ")";
  }();
  return sql;
}

void insertRow(qv::db::Database& books, const CashFlowRow& row) {
  std::vector<Value> values = {Value(row.transaction),
                               row.date,
                               str(row.theMonth),
                               str(row.typeCodeName),
                               str(row.topBottom),
                               str(row.entity),
                               str(row.account),
                               row.enterprise,
                               row.group,
                               str(row.type),
                               row.moIndex,
                               row.qIndex,
                               row.amount};
  values.reserve(34);
  for (qv::basic::Money v : row.m) values.emplace_back(v);
  for (qv::basic::Money v : row.q) values.emplace_back(v);
  values.emplace_back(row.typeCode);
  for (bool flag : {row.secondary, row.inv, row.capital, row.header}) values.emplace_back(flag);
  books.execute(insertSql(), values);
}

// An empty enterprise or group of a distribution line is kept as one blank; Null stays Null.
Value blankForEmpty(const Value& v) {
  if (v.isText() && v.text().empty()) return Value(" ");
  return v;
}

std::string monthSums(const char* column, const char* alias, int count) {
  std::string s;
  for (int i = 1; i <= count; ++i) {
    s += "sum(" + std::string(column) + std::to_string(i) + ") as " + alias + std::to_string(i);
    s += i < count ? ", " : " ";
  }
  return s;
}

}  // namespace

void CashFlowCalculation::CreateCashFlowTable() {
  std::vector<FieldInfo> fields = {typed("Transaction", FieldType::Long),
                                   typed("Date", FieldType::Date),
                                   text("TheMonth", 3),
                                   text("TypeCodeName", 30),
                                   text("TopBottom", 1),
                                   text("Entity", 30),
                                   text("Account", 30),
                                   text("Enterprise", 30),
                                   text("Group", 30),
                                   text("Type", 20),
                                   typed("MoIndex", FieldType::Integer),
                                   typed("QIndex", FieldType::Integer),
                                   typed("Amount", FieldType::Double)};
  // Names built by appending: a prefix added before a temporary trips -O3's overlap check.
  for (int i = 1; i <= 12; ++i)
    fields.push_back(typed(std::string("M").append(std::to_string(i)), FieldType::Double));
  for (int i = 1; i <= 4; ++i)
    fields.push_back(typed(std::string("Q").append(std::to_string(i)), FieldType::Double));
  fields.push_back(typed("TypeCode", FieldType::Integer));
  for (const char* flag : {"Secondary", "Inv", "Capital", "Header"})
    fields.push_back(typed(flag, FieldType::YesNo));
  books_.createTable("CFlow", fields);
}

void CashFlowCalculation::CreateMonthHeadersTable() {
  books_.createTable("MonthHeaders", {typed("MoIndex", FieldType::Integer), text("TheMonth", 3)});
}

void CashFlowCalculation::RebuildCashFlowTables() {
  qv::db::TransactionGuard guard(books_);
  // A table of an older layout is replaced, never altered.
  if (books_.hasTable("CFlow")) books_.execute("Drop Table CFlow");
  CreateCashFlowTable();
  if (books_.hasTable("MonthHeaders")) books_.execute("Drop Table MonthHeaders");
  CreateMonthHeadersTable();
  guard.commit();
}

void CashFlowCalculation::Calculate(const CashFlowWindow& window) {
  // The calculation reads every line of the books, most of the file: it is read ahead in long
  // runs rather than page by page as the reads meet its pages.
  const qv::db::FileReadAhead ahead(books_);
  qv::db::TransactionGuard guard(books_);
  books_.execute("Delete * from CFlow");
  books_.execute("Delete * from MonthHeaders");
  WriteMonthHeaders(window);
  CashTransactionSelection(window);
  CashBalanceRows(window);
  RecreateSummaryQueries();
  guard.commit();
}

void CashFlowCalculation::WriteMonthHeaders(const CashFlowWindow& window) {
  for (int i = 1; i <= 12; ++i)
    books_.execute("Insert Into MonthHeaders (MoIndex, TheMonth) Values (?, ?)",
                   {i, str(MonthName(window.calendarMonth(i)))});
}

void CashFlowCalculation::CashTransactionSelection(const CashFlowWindow& window) {
  const AccountMap accounts = readAccounts(books_);
  in_.fill({});
  out_.fill({});

  // Every reader of CFlow sums its rows (the summary queries, and the balance rows below), so
  // the cash moves are written as one row per account key, transaction type, month and line of
  // the report, with the exact sum of its moves: the moves are read in one pass summed by what
  // their line depends on, and each sum is classified once.
  std::vector<CashFlowRow> rows;
  std::vector<qv::basic::Money> amounts;
  std::unordered_map<std::string, size_t> at;
  for (const CashMoveSum& move : SumCashMoves(books_, window)) {
    if (move.entity.isNull() || move.account.isNull()) continue;
    const QString entity = QString::fromStdString(move.entity.toString());
    const QString account = QString::fromStdString(move.account.toString());
    if (entity == QLatin1String(" ") || account == QLatin1String(" ")) continue;
    // A move on an account missing from the chart is reported nowhere.
    auto found = accounts.find({keyPart(entity), keyPart(account)});
    if (found == accounts.end()) continue;
    const AccountRow& acct = found->second;
    // The moves of one sum lie on one side of zero, so the sum classifies as each of them.
    const auto cls =
        CashFlowClassification::classify({entity, account, acct.type, acct.indicator, move.amount});
    const Value enterprise = move.charge ? move.enterprise : blankForEmpty(move.enterprise);
    const Value group = move.charge ? move.group : blankForEmpty(move.group);

    std::string key =
        std::to_string(cls.typeCode) + '|' + std::to_string(move.month) + '|' + move.type + '\0';
    for (const Value* v : {&move.entity, &move.account, &enterprise, &group}) {
      key.push_back(v->isNull() ? 'n' : v->isText() ? 't' : 'v');
      key += v->toString();
      key.push_back('\0');
    }
    auto [it, added] = at.try_emplace(key, rows.size());
    if (added) {
      CashFlowRow row;
      row.entity = entity;
      row.account = account;
      row.enterprise = enterprise;
      row.group = group;
      row.type = QString::fromStdString(move.type);
      row.theMonth = MonthName(move.month);
      row.moIndex = window.positionOf(move.month);
      row.qIndex = QuarterOfMonthIndex(row.moIndex);
      // The row stands for its month's moves: it carries the month's first day and no single
      // transaction.
      row.date = Value(window.startDate()
                           .addMonths(row.moIndex - 1)
                           .toString(QStringLiteral("yyyy-MM-dd"))
                           .toStdString());
      row.typeCode = cls.typeCode;
      row.typeCodeName = cls.typeCodeName;
      row.topBottom = cls.topBottom;
      row.secondary = acct.secondary;
      row.inv = acct.inv;
      row.capital = acct.capital;
      rows.push_back(std::move(row));
      amounts.emplace_back();
    }
    CashFlowRow& row = rows[it->second];
    amounts[it->second] += cls.reportedAmount;
    row.m[static_cast<size_t>(row.moIndex - 1)] += cls.reportedAmount;
    row.q[static_cast<size_t>(row.qIndex - 1)] += cls.reportedAmount;
    // Unclassified moves ("A" with code 0) count with the inflows, as their rows do.
    (row.topBottom == QLatin1String("B") ? out_ : in_)[static_cast<size_t>(row.moIndex)] +=
        cls.reportedAmount;
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].amount = Value(amounts[i]);
    insertRow(books_, rows[i]);
  }
}

void CashFlowCalculation::CashBalanceRows(const CashFlowWindow& window) {
  // The opening cash: the books' cash-account figures before the window, to the cent.
  const qv::basic::Money opening = OpeningCash(books_, window);

  // Inflow and outflow totals of the cash moves, before any balance row is added.
  const std::array<qv::basic::Money, 13>& in = in_;
  const std::array<qv::basic::Money, 13>& out = out_;

  cash_[0] = opening;
  for (size_t m = 1; m <= 12; ++m) cash_[m] = cash_[m - 1] + in[m] - out[m];

  std::array<qv::basic::Money, 13> beginning{}, ending{};
  std::array<qv::basic::Money, 5> qBeginning{}, qEnding{}, qIn{}, qOut{};
  for (size_t m = 1; m <= 12; ++m) {
    beginning[m] = cash_[m - 1];
    ending[m] = cash_[m];
  }
  for (size_t q = 1; q <= 4; ++q) {
    qBeginning[q] = cash_[3 * q - 3];
    qEnding[q] = cash_[3 * q];
    for (size_t k = 3 * q - 2; k <= 3 * q; ++k) {
      qIn[q] += in[k];
      qOut[q] += out[k];
    }
  }
  appendBalanceRows(QStringLiteral("Cash at Beginning of Month"),
                    CashFlowClassification::CashAtBeginning, beginning, qBeginning);
  appendBalanceRows(QStringLiteral("Cash at End of Month"), CashFlowClassification::CashAtEnd,
                    ending, qEnding);
  appendBalanceRows(QStringLiteral("TOTAL INFLOWS"), CashFlowClassification::TotalInflows, in, qIn);
  appendBalanceRows(QStringLiteral("TOTAL OUTFLOWS"), CashFlowClassification::TotalOutflows, out,
                    qOut);
}

void CashFlowCalculation::appendBalanceRows(const QString& account, int typeCode,
                                            const std::array<qv::basic::Money, 13>& month,
                                            const std::array<qv::basic::Money, 5>& quarter) {
  for (int m = 1; m <= 12; ++m) {
    CashFlowRow row;
    row.theMonth = QStringLiteral("Jan");
    row.typeCodeName = QStringLiteral("*Beginning");
    row.topBottom = CashFlowClassification::topBottom(typeCode);
    row.entity = QStringLiteral("*****");
    row.account = account;
    row.enterprise = Value(" ");
    row.group = Value(" ");
    row.type = QStringLiteral("*Beginning");
    row.moIndex = m;
    row.qIndex = QuarterOfMonthIndex(m);
    row.m[static_cast<size_t>(m - 1)] = month[static_cast<size_t>(m)];
    if (m % 3 == 1)
      row.q[static_cast<size_t>(row.qIndex - 1)] = quarter[static_cast<size_t>(row.qIndex)];
    row.typeCode = typeCode;
    row.secondary = row.inv = row.capital = row.header = true;
    insertRow(books_, row);
  }
}

void CashFlowCalculation::RecreateSummaryQueries() {
  const std::string fullHead =
      "Select [TopBottom], [TypeCode], [TypeCodeName], [Entity], [Account], [Enterprise], "
      "[Group], [Header], Sum(Amount) As CFAmount, ";
  const std::string fullGroup =
      "Group By TopBottom, TypeCode, TypeCodeName, Entity, Account, Enterprise, [Group], [Header]";
  const std::string abrGroup =
      "Group By TopBottom, TypeCode, TypeCodeName, Entity, Account, [Header]";
  RecreateQuery(books_, "MFullCF",
                fullHead + monthSums("M", "Mo", 12) + " from CFlow " + fullGroup);
  RecreateQuery(books_, "QFullCF", fullHead + monthSums("Q", "Qr", 4) + "from CFlow " + fullGroup);
  RecreateQuery(books_, "MAbrCF",
                "Select [TopBottom], [TypeCode], [TypeCodeName], [Entity], [Account], [Header], "
                "Sum(Amount) As CFAmount, " +
                    monthSums("M", "Mo", 12) + "from CFlow " + abrGroup);
  RecreateQuery(books_, "QAbrCF",
                "Select [TopBottom], [TypeCode], [TypeCodeName], [Entity], [Header], [Account], "
                "Sum(Amount) As CFAmount, " +
                    monthSums("Q", "Qr", 4) + "from CFlow " + abrGroup);
}

}  // namespace qv::reports
