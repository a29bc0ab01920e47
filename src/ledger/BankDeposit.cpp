#include "ledger/BankDeposit.h"

#include "ledger/BankingValues.h"
#include "ledger/LedgerText.h"
#include "ledger/TransactionDelete.h"
#include "ledger/TransactionSave.h"
#include "platform/db/Database.h"
#include "platform/db/NameLists.h"
#include "platform/db/Recordset.h"
#include "shell/Module1.h"
#include "shell/TypedAmount.h"

namespace qv::ledger {

using banking::bound;
using qv::basic::Money;
using qv::db::Value;

namespace {

constexpr int LineLength = 62;
const QString Blank = QStringLiteral(" ");

void overwrite(QString& line, int column, const QString& text) {
  for (int i = 0; i < text.size(); ++i) {
    const int at = column - 1 + i;
    if (at >= LineLength) break;
    line[at] = text.at(i);
  }
}

// The bank account's group as the books spell it; nothing when the text names no bank account.
std::optional<QString> bankAccount(qv::db::Database& books, const QString& group) {
  // "Undistributed Cash" and "Cash" are the cash boxes a deposit takes its money from.
  if (group.compare(QLatin1String("Undistributed Cash"), Qt::CaseInsensitive) == 0 ||
      group.compare(QLatin1String("Cash"), Qt::CaseInsensitive) == 0)
    return std::nullopt;
  auto rs = books.openRecordset(
      "SELECT [Group] FROM [Group] WHERE Entity = 'Cash' AND Account = 'Cash' AND [Group] = ?",
      {bound(group)});
  if (rs->EOF()) return std::nullopt;
  return text(rs->field("Group"));
}

void markDeposited(qv::db::Database& books, long transaction, int line, bool deposited) {
  if (line != 0)
    books.execute("UPDATE Records SET Deposited = ? WHERE [Transaction] = ? AND Line = ?",
                  {Value(deposited), Value(transaction), Value(line)});
  else
    books.execute("UPDATE Details SET Deposited = ? WHERE [Transaction] = ?",
                  {Value(deposited), Value(transaction)});
}

qv::forms::Answer askOutside(const PromptFn& prompt, const char* beforeOrAfter,
                             const qv::basic::Date& date) {
  return prompt(QStringLiteral("The Date you have entered is ") + QLatin1String(beforeOrAfter) +
                    QLatin1Char(' ') + banking::formatDate(date, "mm, dd, yyyy") + CR +
                    QStringLiteral("Do you want to save this transaction ?"),
                qv::forms::Buttons::YesNo, qv::forms::Icon::Critical,
                QStringLiteral("Date is outside current business year!"),
                qv::forms::DefaultButton::Second);
}

}  // namespace

std::vector<DepositItem> UndepositedItems(qv::db::Database& books) {
  std::vector<DepositItem> items;
  auto rs = books.openRecordset("UndepositedFunds");
  for (; !rs->EOF(); rs->MoveNext()) {
    DepositItem item;
    item.Transaction = static_cast<long>(rs->field("Transaction").toInt());
    item.Line = static_cast<int>(rs->field("Line").toInt());
    item.Amount = rs->field("Expr1").toMoney();
    item.Name = text(rs->field("Name"));
    item.Reference = text(rs->field("Reference"));
    item.Date = banking::storedDate(rs->field("Date"));
    items.push_back(item);
  }
  return items;
}

QString DepositItemLine(const DepositItem& item) {
  QString line(LineLength, QLatin1Char('*'));
  if (item.Date) overwrite(line, 1, banking::formatDate(*item.Date, "mm, dd  yyyy"));
  overwrite(line, 16, item.Reference);
  overwrite(line, 28, item.Name);
  const QString amount = formatMoney(item.Amount);
  overwrite(line, LineLength - static_cast<int>(amount.size()) + 1, amount);
  return line;
}

QStringList BankAccountList(qv::db::Database& books) {
  return qv::db::namesForList(
      books.openRecordset("select * from Groupsort where Entity = 'Cash' and Account = 'Cash'"),
      "Group");
}

QString NegativeCashMessage() {
  return QStringLiteral("The cash amounts of a deposit must not be less than zero.") + CR +
         QStringLiteral("Nothing was saved.");
}

DepositFigures DepositTotals(const std::vector<DepositItem>& items,
                             const std::vector<bool>& selected, Money cashDeposited,
                             Money cashReceived) {
  DepositFigures f;
  f.CashDeposited = cashDeposited;
  f.CashReceived = cashReceived;
  for (std::size_t i = 0; i < items.size() && i < selected.size(); ++i)
    if (selected[i]) f.Subtotal += items[i].Amount;
  f.TotalDeposit = f.CashDeposited + f.Subtotal - f.CashReceived;
  return f;
}

DepositResult SaveDeposit(qv::db::Database& books, const DepositRequest& request) {
  DepositResult result;
  const PromptFn& prompt = request.Prompt;
  DepositFigures& f = result.Figures;
  std::vector<bool> all(request.Items.size(), true);
  Money cash[2];
  const std::pair<const QString*, const char*> boxes[2] = {
      {&request.CashDeposited, "Cash Deposited"}, {&request.CashReceived, "Cash Received"}};
  for (int i = 0; i < 2; ++i) {
    const auto reading =
        qv::shell::ReadTypedAmount(*boxes[i].first, QLatin1String(boxes[i].second));
    if (!reading || reading.figure->sign() < 0) {
      prompt(reading ? NegativeCashMessage()
                     : reading.refusal + CR + QStringLiteral("Nothing was saved."),
             qv::forms::Buttons::Ok, qv::forms::Icon::None, {}, qv::forms::DefaultButton::First);
      result.Outcome = DepositOutcome::BadCashAmount;
      return result;
    }
    cash[i] = *reading.figure;
  }
  f = DepositTotals(request.Items, all, cash[0], cash[1]);

  auto refuse = [&](DepositOutcome outcome, const QString& message) {
    prompt(message, qv::forms::Buttons::Ok, qv::forms::Icon::None, {},
           qv::forms::DefaultButton::First);
    result.Outcome = outcome;
    return result;
  };
  if (f.TotalDeposit.isZero())
    return refuse(DepositOutcome::ZeroTotal,
                  QStringLiteral("The deposit total must not be zero to save"));
  if (request.Account.isEmpty() || request.Account == Blank)
    return refuse(DepositOutcome::NoAccount,
                  QStringLiteral("You must select an account before you can save"));
  const std::optional<QString> bank = bankAccount(books, request.Account);
  if (!bank)
    return refuse(DepositOutcome::NotABankAccount,
                  QStringLiteral("A deposit must go into a bank account of these books.  ") +
                      request.Account + QStringLiteral(" is not one.") + CR +
                      QStringLiteral("Nothing was saved."));
  if (f.TotalDeposit.sign() < 0)
    return refuse(DepositOutcome::NegativeTotal,
                  QStringLiteral("The deposit total must not be less than zero to save"));
  if (request.BusinessYearBegin && request.Date < *request.BusinessYearBegin &&
      askOutside(prompt, "before", *request.BusinessYearBegin) != qv::forms::Answer::Yes) {
    result.Outcome = DepositOutcome::OutsideBusinessYear;
    return result;
  }
  if (request.BusinessYearEnd && request.Date > *request.BusinessYearEnd &&
      askOutside(prompt, "after", *request.BusinessYearEnd) != qv::forms::Answer::Yes) {
    result.Outcome = DepositOutcome::OutsideBusinessYear;
    return result;
  }
  result.Reference = qv::shell::CleanEntryText(request.Reference).left(30);

  qv::db::TransactionGuard guard(books);
  // The one counter of the books: never a number another screen has already written.
  const long n = std::max(request.LastTransactionNumber, ReadLastTransactionNumber(books)) + 1;
  const Value date = bound(request.Date);
  const Value account = bound(*bank);
  books.execute(
      "INSERT INTO DepositMain ([Transaction], [Date], [Group], Reference, TotalDeposit, "
      "CashDeposited, CashReceived) VALUES (?, ?, ?, ?, ?, ?, ?)",
      {Value(n), date, account, bound(result.Reference), Value(f.TotalDeposit),
       Value(f.CashDeposited), Value(f.CashReceived)});
  int k = 0;
  for (const DepositItem& item : request.Items) {
    ++k;
    books.execute(
        "INSERT INTO DepositSecondary ([Transaction], Line, Name, Reference, TransactionChanged, "
        "LineChanged, Amount) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {Value(n), Value(k), bound(item.Name.left(50)), bound(item.Reference.left(50)),
         Value(item.Transaction), Value(item.Line), Value(item.Amount)});
    markDeposited(books, item.Transaction, item.Line, true);
  }
  // Every text of the header holds one blank when it has nothing, as on every other header.
  books.execute(
      "INSERT INTO Details ([Transaction], Entity, Account, Enterprise, [Group], [Date], Amount, "
      "Adjustment, Indicator, DRorCR, Reference, Name, Address1, Address2, CSZ, CheckMemo, "
      "[Note], Type, Reconciled, Deposited, Comment, UseMe) VALUES (?, 'Cash', 'Cash', ' ', ?, "
      "?, ?, ?, 'DB', 'DB', ?, ?, ' ', ' ', ' ', ' ', ' ', 'Banking', False, False, ' ', False)",
      {Value(n), account, date, Value(f.TotalDeposit), Value(f.TotalDeposit),
       bound(result.Reference), account});
  int line = 0;
  auto cashLine = [&](const char* group, const char* side, Money amount, Money adjustment) {
    ++line;
    books.execute(
        "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], DBorCR, "
        "Amount, AmountAdjustment, AccountType, Balance, ShowMe, Reconciled, Deposited, [Date], "
        "Comment, UseMe) VALUES (?, ?, 'Cash', 'Cash', ' ', ?, ?, ?, ?, 'DB', False, True, True, "
        "True, ?, ' ', False)",
        {Value(n), Value(line), Value(group), Value(side), Value(amount), Value(adjustment), date});
  };
  if (!f.CashDeposited.isZero()) cashLine("Cash", "CR", f.CashDeposited, -f.CashDeposited);
  if (!f.Subtotal.isZero()) cashLine("Undistributed Cash", "CR", f.Subtotal, -f.Subtotal);
  if (!f.CashReceived.isZero()) cashLine("Cash", "DB", -f.CashReceived, f.CashReceived);
  guard.commit();
  result.Transaction = n;
  return result;
}

DepositDeleteResult DeleteDeposit(qv::db::Database& books, long n, long lastTransactionNumber,
                                  const PromptFn& prompt) {
  DepositDeleteResult result;
  result.LastTransactionNumber = lastTransactionNumber;
  if (auto refused = ReconciledTransactionGuard(books, n)) {
    prompt(*refused, qv::forms::Buttons::Ok, qv::forms::Icon::None, {},
           qv::forms::DefaultButton::First);
    result.Outcome = DepositDeleteOutcome::Reconciled;
    return result;
  }
  if (prompt(DeleteQuestion, qv::forms::Buttons::YesNo, qv::forms::Icon::Critical, DeleteTitle,
             qv::forms::DefaultButton::Second) != qv::forms::Answer::Yes) {
    result.Outcome = DepositDeleteOutcome::Declined;
    return result;
  }
  qv::db::TransactionGuard guard(books);
  std::vector<std::pair<long, int>> items;
  {
    auto rs =
        books.openRecordset("SELECT * FROM DepositSecondary WHERE [Transaction] = ?", {Value(n)});
    for (; !rs->EOF(); rs->MoveNext())
      items.emplace_back(static_cast<long>(rs->field("TransactionChanged").toInt()),
                         static_cast<int>(rs->field("LineChanged").toInt()));
  }
  for (const auto& [t, l] : items) markDeposited(books, t, l, false);
  books.execute("DELETE FROM DepositSecondary WHERE [Transaction] = ?", {Value(n)});
  books.execute("DELETE FROM DepositMain WHERE [Transaction] = ?", {Value(n)});
  books.execute("DELETE FROM Details WHERE [Transaction] = ?", {Value(n)});
  books.execute("DELETE FROM Records WHERE [Transaction] = ?", {Value(n)});
  guard.commit();
  if (lastTransactionNumber == n) result.LastTransactionNumber = n - 1;
  return result;
}

QString DepositSelectionFormula(long transaction) {
  return QStringLiteral("{DepositMain.Transaction} = ") + QString::number(transaction);
}

}  // namespace qv::ledger
