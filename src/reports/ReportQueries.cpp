/*
 * Writes the stored queries the reports read and fills the pick lists of the report screens. The
 * by-account queries form a chain: the period's lines from Details and Records are united, joined
 * to their transaction's names, and finally filtered into TranByAcct, so the earlier ones must
 * exist before the last is read. User-chosen filter values go into stored query texts through
 * QuotedLiteral, while the lists bind theirs as parameters. The lists share one reader that
 * differs only in its field and in the test a value must pass.
 */
#include "reports/ReportQueries.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/basic/ListOrder.h"
#include "platform/db/Database.h"
#include "platform/db/FileReadAhead.h"
#include "platform/db/Recordset.h"
#include "reports/DateWindowQueries.h"

namespace qv::reports {

using qv::db::Value;

bool ReadsThroughTheBooks(const QString& source) {
  static const char* const kThrough[] = {
      "GeneralIncomeStatement", "DetailedIncomeStatement", "GeneralNetWorthAfter",
      "DetailedNetWorthAfter",  "GeneralTaxStatement",     "DetailedTaxStatement",
      "NetFace1",               "IncomebyEnterprise",      "Details",
      "JournalLines",           "TranByAcct"};
  // The whole source must equal a listed name, whatever its case; a Select text that merely
  // mentions one does not match.
  for (const char* name : kThrough)
    if (source.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return true;
  return false;
}

ReportRead::ReportRead(const qv::db::Database& books, const QString& source) {
  if (ReadsThroughTheBooks(source)) ahead_ = std::make_unique<qv::db::FileReadAhead>(books);
}

// Defined here because destroying a unique_ptr needs the complete FileReadAhead type, which this
// file includes.
ReportRead::~ReportRead() = default;

namespace {

// Only an empty text or exactly one blank means "not chosen"; two blanks count as a value.
bool blank(const QString& s) { return s.isEmpty() || s == QLatin1String(" "); }

// Collects one field of each row, in the order the query gives them, leaving out values that keep
// refuses. Duplicates stay unless the query itself removes them.
QStringList column(qv::db::Database& books, const std::string& sql,
                   const std::vector<Value>& params, const char* field,
                   bool (*keep)(const Value&)) {
  QStringList out;
  auto rs = books.openRecordset(sql, params);
  for (; !rs->EOF(); rs->MoveNext()) {
    const Value v = rs->field(field);
    if (keep(v)) out << QString::fromStdString(v.toString());
  }
  return out;
}

bool any(const Value&) { return true; }
bool notBlank(const Value& v) {
  const std::string s = v.toString();
  return !v.isNull() && !s.empty() && s != " ";
}
// Besides empty names, the placeholders "Blank" and " Blank" are left out. The comparison is
// exact, so "blank" would stay in the list.
bool namedPayee(const Value& v) {
  const std::string s = v.toString();
  return !v.isNull() && s != "" && s != " " && s != "Blank" && s != " Blank";
}

// The table name is joined into the text as it is, so it must be a fixed name and not user input.
// The condition follows it directly and has to bring its own Where.
std::string byAccountText(const char* table, const qv::basic::Date& begin,
                          const qv::basic::Date& end, bool withComment) {
  return std::string(
             "Select Entity, Account, Enterprise, [Group], Adjustment, "
             "AmountAdjustment, [Date], WeightAdjustment, UnitAdjustment, [Transaction], "
             "Line") +
         (withComment ? ", Comment" : "") + " From " + table + " " +
         DateWindow::between(begin, end).condition;
}

// DetailByAccount and RecordByAccount: the books' lines and companion lines of the period.
std::vector<std::pair<std::string, std::string>> byAccountPeriodTexts(const qv::basic::Date& begin,
                                                                      const qv::basic::Date& end,
                                                                      bool withComment) {
  // Both texts take the same withComment, since BothByAccount unites them with Select * and a
  // union needs the same number of columns on each side.
  return {{"DetailByAccount", byAccountText("Details", begin, end, withComment)},
          {"RecordByAccount", byAccountText("Records", begin, end, withComment)}};
}

}  // namespace

// Doubling the apostrophe keeps it inside the literal: O'Neil becomes 'O''Neil'.
std::string QuotedLiteral(const QString& text) {
  QString s = text;
  s.replace(QLatin1Char('\''), QLatin1String("''"));
  std::string quoted = "'";
  quoted.append(s.toStdString()).push_back('\'');
  return quoted;
}

std::string IncomebyEnterpriseText(QString entity, QString enterprise) {
  if (entity.isEmpty()) entity = QStringLiteral(" ");
  if (enterprise.isEmpty()) enterprise = QStringLiteral(" ");
  // An enterprise is always tied to an entity, even a blank one: enterprise "North" alone gives
  // Entity = ' ' and Enterprise = 'North'. An entity alone takes all its enterprises, and with
  // neither there is no condition.
  if (!blank(enterprise)) {
    return "Select * from DetailedIncomeStatement where Entity = " + QuotedLiteral(entity) +
           " and Enterprise = " + QuotedLiteral(enterprise);
  }
  if (!blank(entity)) {
    return "Select * from DetailedIncomeStatement where Entity = " + QuotedLiteral(entity);
  }
  return "Select * from DetailedIncomeStatement";
}

void CreateIncomebyEnterprise(qv::db::Database& books, const QString& entity,
                              const QString& enterprise) {
  RecreateQuery(books, "IncomebyEnterprise", IncomebyEnterpriseText(entity, enterprise));
}

// Replaces just the two period queries. BothByAccount reads them by name, so the rest of the chain
// follows the new period without being made again.
void ByAccountPeriodQueries(qv::db::Database& books, const qv::basic::Date& begin,
                            const qv::basic::Date& end, bool withComment) {
  for (const auto& [name, text] : byAccountPeriodTexts(begin, end, withComment))
    RecreateQuery(books, name, text);
}

void ByAccountQueries(qv::db::Database& books, const qv::basic::Date& begin,
                      const qv::basic::Date& end) {
  auto texts = byAccountPeriodTexts(begin, end, false);
  // Each query is listed after the ones it reads. The left join keeps a line whose transaction has
  // no match in NamesByAccount, with Null in the name columns.
  texts.insert(
      texts.end(),
      {{"NamesByAccount",
        "Select Transaction, Name, Reference, Type from Details Order By Transaction"},
       {"BothByAccount", "Select * From DetailByAccount Union Select * From RecordByAccount"},
       {"Both2ByAccount",
        "Select * From BothByAccount Left Join NamesByAccount on "
        "BothByAccount.Transaction = NamesByAccount.Transaction Order By Entity, "
        "Account, Enterprise, [Group],[Date],BothByAccount.Transaction, Line"}});
  books.replaceQueryDefs(texts);
}

std::string JournalLinesText() {
  return "Select D.[Transaction] AS [Transaction], 0 AS Line, D.[Date] AS [Date], D.Type AS "
         "Type, D.Reference AS Reference, D.Name AS Name, D.CheckMemo AS CheckMemo, D.[Note] AS "
         "[Note], D.UseMe AS UseMe, D.Entity AS Entity, D.Account AS Account, D.Enterprise AS "
         "Enterprise, D.[Group] AS [Group], D.DRorCR AS Side, IIf(IsNull(D.Adjustment), 0, "
         "D.Adjustment) + IIf(IsNull(D.AmountAdjustment), 0, D.AmountAdjustment) AS Effect From "
         "Details AS D Union All Select R.[Transaction], R.Line, D.[Date], D.Type, D.Reference, "
         "D.Name, D.CheckMemo, D.[Note], D.UseMe, R.Entity, R.Account, R.Enterprise, R.[Group], "
         "R.DBorCR, IIf(IsNull(R.Adjustment), 0, R.Adjustment) + IIf(IsNull(R.AmountAdjustment), "
         "0, R.AmountAdjustment) From Records AS R Inner Join Details AS D On R.[Transaction] = "
         "D.[Transaction]";
}

void CreateJournalLines(qv::db::Database& books) {
  RecreateQuery(books, "JournalLines", JournalLinesText());
}

std::string TranByAcctText(const std::array<QString, 8>& filters) {
  // The order matches the positions in filters, so the two must change together. With "Farm" at
  // position 1 and "Check" at position 6 the text ends in Where Entity = 'Farm' AND Type =
  // 'Check'.
  static const char* const columns[] = {"Name",    "Entity",    "Account", "Enterprise",
                                        "[Group]", "Reference", "Type",    "Comment"};
  std::string where;
  for (size_t i = 0; i < filters.size(); ++i) {
    if (blank(filters[i])) continue;
    where += (where.empty() ? " Where " : " AND ") + std::string(columns[i]) + " = " +
             QuotedLiteral(filters[i]);
  }
  return "Select * From Both2ByAccount" + where;
}

void CreateTranByAcct(qv::db::Database& books, const std::array<QString, 8>& filters) {
  RecreateQuery(books, "TranByAcct", TranByAcctText(filters));
}

namespace {

// A list the query orders by name, put in the order names are read in.
QStringList inListOrder(bool ordered, QStringList names) {
  // The query's own order is replaced here; an unordered list keeps the order in which the rows
  // were read.
  if (ordered) qv::basic::sortForLists(names);
  return names;
}

}  // namespace

QStringList IncomeEntityList(qv::db::Database& books) {
  return column(books, "Select * from Entities", {}, "Entity", notBlank);
}

// Blank enterprises stay in this list, unlike blank accounts in AccountsOf.
QStringList EnterprisesOf(qv::db::Database& books, const QString& entity, bool ordered) {
  return inListOrder(ordered,
                     column(books,
                            std::string("Select Enterprise from Enterprises where Entity = ?") +
                                (ordered ? " Order By Enterprise" : ""),
                            {Value(entity.toStdString())}, "Enterprise", any));
}

QStringList AccountsOf(qv::db::Database& books, const QString& entity, bool ordered) {
  return inListOrder(ordered, column(books,
                                     std::string("Select Account From Accounts where Entity = ?") +
                                         (ordered ? " Order By Account" : ""),
                                     {Value(entity.toStdString())}, "Account", notBlank));
}

// Group is a reserved word in SQL and needs its brackets in the text, but the field is read by its
// bare name. A blank group stays in the list.
QStringList GroupsOf(qv::db::Database& books, const QString& entity, const QString& account,
                     bool ordered) {
  return inListOrder(
      ordered, column(books,
                      std::string("Select * from [Group] where Entity = ? and Account = ?") +
                          (ordered ? " Order By [Group]" : ""),
                      {Value(entity.toStdString()), Value(account.toStdString())}, "Group", any));
}

// The condition also drops Null names, as a comparison with Null is never true; namedPayee then
// removes empty names and the placeholders.
QStringList PayeeNames(qv::db::Database& books) {
  return inListOrder(true, column(books,
                                  "Select Distinct Name from Details where Name <> ' ' Order By "
                                  "Name",
                                  {}, "Name", namedPayee));
}

QStringList LineComments(qv::db::Database& books) {
  return column(books, "Select Distinct Comment from Records where Comment <> ' ' Order By Comment",
                {}, "Comment", any);
}

QStringList ListEntities(qv::db::Database& books) {
  return column(books, "Entities", {}, "Entity", notBlank);
}

QStringList References(qv::db::Database& books) {
  return column(books, "Select Distinct Reference from Details Order By Reference", {}, "Reference",
                notBlank);
}

// No order is asked for, so callers cannot rely on one.
QStringList TransactionTypes(qv::db::Database& books) {
  return column(books, "Select Distinct Type from Details", {}, "Type", notBlank);
}

// One matching row is enough. The prefix alone decides: "POS Cash" counts, "Cash POS" does not.
bool HasPosAccounts(qv::db::Database& books) {
  auto rs = books.openRecordset("Select * from Accounts where Left(Account,3) = 'POS'");
  return !rs->EOF();
}

}  // namespace qv::reports
