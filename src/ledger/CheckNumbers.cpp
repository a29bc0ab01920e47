#include "ledger/CheckNumbers.h"

#include <sqlite3.h>
#include <QFileInfo>

#include <algorithm>
#include <utility>

#include "ledger/LedgerLine.h"
#include "ledger/LedgerText.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::ledger {

using qv::db::Value;

BooksMark MarkBooks(qv::db::Database& books) {
  BooksMark mark;
  mark.Connection = books.weak_from_this();
  sqlite3_file_control(books.handle(), "main", SQLITE_FCNTL_DATA_VERSION, &mark.Version);
  return mark;
}

CheckAccount BankAccount(const QString& group) {
  return {QStringLiteral("Cash"), QStringLiteral("Cash"), group};
}

CheckAccount CheckAccountOf(Tab tab, const QString& entity, const QString& account,
                            const QString& group) {
  return tab == Tab::ChargeIt ? CheckAccount{entity, account, group} : BankAccount(group);
}

namespace {

// The compares of "Entity = ? AND Account = ? AND [Group] = ? AND Type <> 'Banking'" as the
// layer makes them (entity and account case-blind and blank-blind, the group as it stands), each
// column under a unary "+" so that the engine takes the index the rest of the statement names.
constexpr const char* kCheckOfAccount =
    "+\"Entity\" = ? COLLATE JETTEXT AND +\"Account\" = ? COLLATE JETTEXT AND +\"Group\" = ? AND "
    "+\"Type\" <> 'Banking' COLLATE JETTEXT";

// A reference that is a check number: digits alone, blanks aside, that a whole number holds.
constexpr const char* kReferenceIsNumber =
    "jet_trim(\"Reference\") GLOB '[0-9]*' AND NOT jet_trim(\"Reference\") GLOB '*[^0-9]*' AND "
    "length(jet_trim(\"Reference\")) <= 18";

// Numbers looked at one by one for the next free one, at the most.
constexpr int kNumbersLooked = 100000;

// The accounts a paycheck is drawn on: a bank account, or a short-term loan.
bool paychecksDrawOn(const CheckAccount& a) {
  return (a.Entity == QStringLiteral("Cash") && a.Account == QStringLiteral("Cash")) ||
         (a.Entity == QStringLiteral("Liabilities") &&
          a.Account == QStringLiteral("Principle Payable - ST"));
}

}  // namespace

CheckRun::CheckRun(qv::db::Database& books, CheckAccount account, qv::db::Database* paychecks)
    : books_(books), account_(std::move(account)), paychecks_(paychecks) {
  if (!paychecksDrawOn(account_)) paychecks_ = nullptr;
}

long CheckRun::last() const {
  // Along the transaction index from the newest down, stopping at the first check: a bank
  // account's last check is among the newest transactions.
  qv::db::LentStatement s = books_.lend(
      std::string("SELECT \"Reference\" FROM \"Details\" WHERE ") + kCheckOfAccount + " AND " +
      kReferenceIsNumber + " AND \"Transaction\" > 0 ORDER BY \"Transaction\" DESC LIMIT 1");
  s.bind({dbText(account_.Entity), dbText(account_.Account), dbText(account_.Group)});
  if (!s.next()) return 0;
  return TypedCheckNumber(text(s.value(0))).value_or(0);
}

bool CheckRun::carries(const QString& number, long own) const {
  const QString digits = number.trimmed();
  if (digits.isEmpty()) return false;
  // A reference whose text is the number, blanks aside, either begins with the number (then
  // blanks) or with a blank, so that two windows of the index of the references hold every one
  // of them; each is then compared as the layer compares "Trim(Reference) = ?".
  std::string sql =
      std::string(
          "SELECT 1 FROM \"Details\" WHERE ((\"Reference\" >= ? AND \"Reference\" < ?) OR "
          "(\"Reference\" >= ' ' AND \"Reference\" < '!')) AND jet_trim(\"Reference\") = ? "
          "COLLATE JETTEXT AND ") +
      kCheckOfAccount;
  std::vector<Value> params{dbText(digits),           dbText(digits + QLatin1Char('!')),
                            dbText(digits),           dbText(account_.Entity),
                            dbText(account_.Account), dbText(account_.Group)};
  if (own > 0) {
    sql += " AND +\"Transaction\" <> ?";
    params.emplace_back(static_cast<long long>(own));
  }
  qv::db::LentStatement s = books_.lend(sql + " LIMIT 1");
  s.bind(params);
  if (s.next()) return true;
  if (!paychecks_) return false;
  // A paycheck's number is a figure: the text read as one.
  bool isNumber = false;
  const double figure = digits.toDouble(&isNumber);
  if (!isNumber) return false;
  qv::db::LentStatement paycheck = paychecks_->lend(
      "SELECT 1 FROM \"PayRecord\" WHERE \"Reference\" = ? AND +\"CashAccount\" = ? AND "
      "coalesce(+\"CashEntity\", 'Cash') = ? LIMIT 1");
  paycheck.bind({Value(figure), dbText(account_.Group), dbText(account_.Entity)});
  return paycheck.next();
}

long CheckRun::freeFrom(long from) const {
  long next = from;
  for (int guard = 0; guard < kNumbersLooked && carries(QString::number(next)); ++guard) ++next;
  return next;
}

long CheckRun::proposal() const { return freeFrom(last() + 1); }

CheckRun::Taken CheckRun::take(long proposed) const {
  const long now = proposal();
  const QString shown = QString::number(proposed);
  if (!carries(shown)) {
    if (now <= proposed) return {proposed, {}};
    return {now, CheckNumberPassedMessage(account_.Group, shown, QString::number(now))};
  }
  const long next = freeFrom(std::max(now, proposed + 1));
  return {next, CheckNumberTakenMessage(account_.Group, shown, QString::number(next))};
}

std::shared_ptr<qv::db::Database> OpenPaychecks(const QString& payrollFile) {
  if (payrollFile.isEmpty() || !QFileInfo::exists(payrollFile)) return nullptr;
  return qv::db::Database::open(payrollFile.toStdString());
}

std::optional<long> TypedCheckNumber(const QString& reference) {
  const QString digits = reference.trimmed();
  if (digits.isEmpty()) return std::nullopt;
  for (const QChar c : digits)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  bool whole = false;
  const long number = digits.toLong(&whole);
  if (!whole) return std::nullopt;
  return number;
}

QString CheckNumberTypedQuestion(const QString& group, const QString& number) {
  return QStringLiteral("Another check of ") + group + QStringLiteral(" already carries number ") +
         number + QStringLiteral(".") + CR +
         QStringLiteral("Store this check with the same number?");
}

QString CheckNumberTakenMessage(const QString& group, const QString& proposed,
                                const QString& taken) {
  return QStringLiteral("Another check of ") + group + QStringLiteral(" already carries number ") +
         proposed + QStringLiteral(".") + CR + QStringLiteral("This check takes number ") + taken +
         QStringLiteral(", the next number free.");
}

QString CheckNumberPassedMessage(const QString& group, const QString& proposed,
                                 const QString& taken) {
  return QStringLiteral("Since number ") + proposed +
         QStringLiteral(" was proposed, another check of ") + group +
         QStringLiteral(" was given a higher number.") + CR +
         QStringLiteral("This check takes number ") + taken +
         QStringLiteral(", the next number free.");
}

std::optional<QString> ChooseCheckPrinter(const std::vector<qv::shell::CheckPrinterRow>& table,
                                          int checkPrinterCount, const QString& group) {
  const QString* printer = nullptr;
  for (int i = 1; i <= checkPrinterCount && i < static_cast<int>(table.size()); ++i) {
    if (table[i][1] == group) printer = &table[i][3];
  }
  if (!printer || *printer == QStringLiteral("None")) return std::nullopt;
  return *printer;
}

void WriteRegularCheck(qv::db::Database& settings, const RegularCheck& check) {
  qv::db::TransactionGuard guard(settings);
  settings.execute("Delete * from RegularChecks");
  InsertRegularCheck(settings,
                     {Value(check.Date.isoText()), Value(check.Amount), dbText(check.Reference),
                      dbText(check.Name), dbText(check.address1), dbText(check.Address2),
                      dbText(check.CSZ), dbText(check.CheckMemo), dbText(check.Group)});
  guard.commit();
}

void InsertRegularCheck(qv::db::Database& settings, const RegularCheckRow& row) {
  settings.execute(
      "INSERT INTO RegularChecks ([Date], Amount, Reference, Name, address1, Address2, CSZ, "
      "CheckMemo, [Group]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {row.Date, row.Amount, row.Reference, row.Name, row.address1, row.Address2, row.CSZ,
       row.CheckMemo, row.Group});
}

}  // namespace qv::ledger
