#include "reports/CashFlowCalculation.h"

#include <map>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "reports/CashFlowClassification.h"
#include "reports/DateWindowQueries.h"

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

int monthOf(const Value& date) {
  const std::string text = date.toString();
  return text.size() >= 7 ? std::stoi(text.substr(5, 2)) : 0;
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
  const std::string start = str(window.StartDateText());
  const std::string end = str(window.EndDateText());
  const AccountMap accounts = readAccounts(books_);
  in_.fill({});
  out_.fill({});

  // The cash moves of the window, all of them in two reads: the shown lines of the cash
  // transactions other than on the cash account itself (a journal entry is one when it has a
  // line on the cash account: the money moved through it), and the cash lines of money drawn on
  // a credit line, seen from the liability the header names.
  const std::string cashLines =
      "Select Records.[Transaction] as TN, Records.Entity as E, Records.Account as A, "
      "Records.Enterprise as P, Records.[Group] as G, Records.[Date] as D, "
      "Records.AmountAdjustment as X, Details.[Type] as T from Records Inner Join Details On "
      "Records.[Transaction] = Details.[Transaction] where (Details.[Type] = 'Receipts' or "
      "Details.[Type] = 'Purchases' or Details.[Type] = 'CapitalP' or Details.[Type] = "
      "'CapitalS' or Details.[Type] = 'Payroll' or (Details.[Type] = 'DBorCR' and "
      "Records.[Transaction] In (Select C.[Transaction] from Records as C where C.Entity = "
      "'Cash' and C.Account = 'Cash' and C.AmountAdjustment <> 0))) and Records.ShowMe = True "
      "and Records.Entity <> 'Cash' and Records.[Date] >= " +
      start + " and Records.[Date] < " + end + " Order By Records.[Transaction], Records.Line";
  const std::string creditLines =
      "Select Details.[Transaction] as TN, Details.Entity as E, Details.Account as A, "
      "Details.Enterprise as P, Details.[Group] as G, Details.[Date] as D, "
      "Records.AmountAdjustment as X, 'Charge It' as T from Details Inner Join Records On "
      "Records.[Transaction] = Details.[Transaction] where Details.[Type] = 'Charge It' and "
      "Records.Entity = 'Cash' and Details.[Date] >= " +
      start + " and Details.[Date] < " + end + " Order By Details.[Transaction], Records.Line";

  for (const bool credit : {false, true}) {
    auto rs = books_.openRecordset(credit ? creditLines : cashLines);
    for (; !rs->EOF(); rs->MoveNext()) {
      CashFlowRow row;
      row.entity = QString::fromStdString(rs->field("E").toString());
      row.account = QString::fromStdString(rs->field("A").toString());
      if (row.entity == QLatin1String(" ") || row.account == QLatin1String(" ")) continue;
      // A move on an account missing from the chart is reported nowhere.
      auto found = accounts.find({keyPart(row.entity), keyPart(row.account)});
      if (rs->field("E").isNull() || rs->field("A").isNull() || found == accounts.end()) continue;
      const AccountRow& acct = found->second;

      row.transaction = rs->field("TN").toInt();
      row.date = rs->field("D");
      row.enterprise = credit ? rs->field("P") : blankForEmpty(rs->field("P"));
      row.group = credit ? rs->field("G") : blankForEmpty(rs->field("G"));
      row.type = QString::fromStdString(rs->field("T").toString());
      const int month = monthOf(row.date);
      row.theMonth = MonthName(month);
      row.moIndex = window.positionOf(month);
      row.qIndex = QuarterOfMonthIndex(row.moIndex);

      CashFlowClassification::Move move{row.entity, row.account, acct.type, acct.indicator,
                                        rs->field("X").toMoney()};
      const auto cls = CashFlowClassification::classify(move);
      row.typeCode = cls.typeCode;
      row.typeCodeName = cls.typeCodeName;
      row.topBottom = cls.topBottom;
      row.amount = Value(cls.reportedAmount);
      row.m[static_cast<size_t>(row.moIndex - 1)] = cls.reportedAmount;
      row.q[static_cast<size_t>(row.qIndex - 1)] = cls.reportedAmount;
      // Unclassified moves ("A" with code 0) count with the inflows, as their rows do.
      (row.topBottom == QLatin1String("B") ? out_ : in_)[static_cast<size_t>(row.moIndex)] +=
          cls.reportedAmount;
      row.secondary = acct.secondary;
      row.inv = acct.inv;
      row.capital = acct.capital;
      insertRow(books_, row);
    }
  }
}

void CashFlowCalculation::CashBalanceRows(const CashFlowWindow& window) {
  const std::string start = str(window.StartDateText());
  // The opening cash: sums of the books' cents before the window, read back to the cent.
  qv::basic::Money opening;
  {
    auto d = books_.openRecordset(
        " Select sum(Adjustment) as D1, sum(AmountAdjustment) as D2 from Details where Entity = "
        "'Cash' and Account = 'Cash' and Date < " +
        start);
    opening += d->field("D1").toMoney() + d->field("D2").toMoney();
    auto r = books_.openRecordset(
        " Select sum(Adjustment) as R1, sum(AmountAdjustment) as R2 from Records where Entity = "
        "'Cash' and Account = 'Cash' and Date < " +
        start);
    opening += r->field("R1").toMoney() + r->field("R2").toMoney();
  }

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
