/*
 * Replaces a transaction's stored lines in Records with those of the grid. The order of the calls
 * matters: ClearTransactionLines notes the deposit marks of the cash lines before it deletes the
 * rows, WriteDistributionLines inserts the new ones, and RestoreCashDepositMarks then puts the
 * marks back. Each line becomes a row through ComputeLedgerRecord, which also fills in the grid
 * line itself, so the caller's lines change too. No transaction is opened here: the caller has to
 * hold one for the delete and the inserts to stand or fall together.
 */
#include "ledger/DistributionLineWriter.h"

#include <memory>

#include "ledger/LedgerText.h"
#include "ledger/PostingReads.h"
#include "ledger/SignRule.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::ledger {

using qv::db::Value;

// A line without entity or account is empty whatever its figures. The amount is in cents, so the
// factor 100 brings it to the scale of the others: 12.50 is 1250 cents, or 125000 ten-thousandths.
bool isEmptyLine(const DistributionLine& line) {
  if (line.Entity.isEmpty() || line.Account.isEmpty()) return true;
  // Added in ten-thousandths, wide enough for any amount.
  const __int128 sum = static_cast<__int128>(fourPlaces(line.Units).units()) +
                       fourPlaces(line.Weights).units() + cents(line.Amount).units() * 100;
  return sum == 0;
}

void DropEmptyLines(DistributionLines& lines) {
  // Goes from the last row up, so an erase moves only rows already looked at; of three empty lines
  // the first remains. Later rows change their number, so the first companion row has to be
  // counted after this.
  for (std::size_t k = lines.size(); k-- > 0;) {
    if (lines.size() <= 1) break;  // the grid keeps one line row
    if (isEmptyLine(lines[k])) lines.erase(lines.begin() + static_cast<long>(k));
  }
}

SavedCashMarks ClearTransactionLines(qv::db::Database& books, long transaction, Tab tab,
                                     bool editDeposited) {
  SavedCashMarks marks;
  if (editDeposited && tab != Tab::Receipts) {
    auto rs = books.openRecordset(
        "SELECT Entity, Deposited FROM Records WHERE [Transaction] = ? ORDER BY Line",
        {Value(transaction)});
    for (; !rs->EOF(); rs->MoveNext()) {
      // The entity is compared exactly, as the writer marks cash lines.
      if (text(rs->field("Entity")) != QStringLiteral("Cash")) continue;
      marks.SavedCashDeposited.push_back(rs->field("Deposited").toBool());
    }
  }
  books.execute("DELETE FROM Records WHERE [Transaction] = ?", {Value(transaction)});
  return marks;
}

namespace {

// An empty cell (or one blank) reads as "0", as the writer sets it in the grid first.
QString& zeroFilled(QString& cell) {
  if (cell.isEmpty() || cell == QStringLiteral(" ")) cell = QStringLiteral("0");
  return cell;
}

}  // namespace

// Fills the record and the grid line together: blank figures become "0", an empty comment one
// blank, and Side takes the account type in place of what the line carried. The side behind the
// signed adjustments comes from the tab, lineSide and the entity, not from line.Side.
LedgerRecord ComputeLedgerRecord(DistributionLine& line, Tab tab, const QString& lineSide,
                                 const QString& accountType) {
  LedgerRecord r;
  const QString side = LineSideForLine(tab, lineSide, line.Entity);
  line.Side = accountType;
  r.AccountType = accountType;
  r.Entity = line.Entity;
  // Only cash lines start as not deposited; RestoreCashDepositMarks may change that once the rows
  // are stored.
  r.Deposited = line.Entity != QStringLiteral("Cash");
  r.Enterprise = blankIfEmpty(line.Enterprise);
  r.Account = line.Account;
  r.Group = blankIfEmpty(line.Group);
  r.Units = fourPlaces(zeroFilled(line.Units));
  r.UnitAdjustment = SignedEffect(r.Units, side, accountType);
  r.Weight = fourPlaces(zeroFilled(line.Weights));
  r.WeightAdjustment = SignedEffect(r.Weight, side, accountType);
  r.Amount = cents(zeroFilled(line.Amount));
  r.AmountAdjustment = SignedEffect(r.Amount, side, accountType);
  r.DBorCR = StoredSide(side, r.Amount);
  r.Percent = fourPlaces(zeroFilled(line.Percent));
  if (line.Balance.isEmpty() || line.Balance == QStringLiteral(" "))
    line.Balance = QStringLiteral("0");
  r.Balance = line.Balance == QStringLiteral("Yes");
  if (line.Comment.isEmpty()) line.Comment = QStringLiteral(" ");
  r.Comment = line.Comment;
  return r;
}

// what() is a fixed text; entity and account are kept so that message() can name them to the user.
UnknownLineAccount::UnknownLineAccount(const QString& entity, const QString& account)
    : std::runtime_error("line account not in the chart of accounts"),
      entity_(entity),
      account_(account) {}

QString UnknownLineAccount::message() const {
  return QStringLiteral("The account ") + account_ + QStringLiteral(" of entity ") + entity_ +
         QStringLiteral(" is not in the chart of accounts.") + CR +
         QStringLiteral("Nothing was saved.");
}

// Empty both for an account without a row and for one whose Indicator is empty;
// WriteDistributionLines refuses either.
QString AccountIndicator(qv::db::Database& books, const QString& entity, const QString& account) {
  auto rs = books.openRecordset("SELECT Indicator FROM Accounts WHERE Entity = ? AND Account = ?",
                                {Value(entity.toStdString()), Value(account.toStdString())});
  if (rs->EOF()) return {};
  return text(rs->field("Indicator"));
}

std::vector<LedgerRecord> WriteDistributionLines(qv::db::Database& books,
                                                 const LineWriteContext& context,
                                                 DistributionLines& lines) {
  std::vector<LedgerRecord> written;
  int line = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    DistributionLine& grid = lines[i];
    const int row = static_cast<int>(i) + 1;
    const bool companion = row >= context.FirstCompanionRow;
    // The one line the grid cannot give up may be empty: it posts nothing and is not stored.
    if (!companion && isEmptyLine(grid)) continue;
    const QString accountType =
        context.Reads ? context.Reads->accountIndicator(books, grid.Entity, grid.Account)
                      : AccountIndicator(books, grid.Entity, grid.Account);
    // Earlier lines are already inserted when this throws, so the message that nothing was saved
    // holds only if the caller rolls its transaction back.
    if (accountType.isEmpty()) throw UnknownLineAccount(grid.Entity, grid.Account);
    LedgerRecord r = ComputeLedgerRecord(grid, context.Tab, context.LineSide, accountType);
    r.Transaction = context.Transaction;
    r.Line = ++line;
    r.ShowMe = !companion;
    r.Date = context.Date;
    books.execute(
        "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], Units, "
        "Weight, Amount, [Percent], Balance, AccountType, DBorCR, UnitAdjustment, "
        "WeightAdjustment, AmountAdjustment, ShowMe, Deposited, [Date], Comment, UseMe) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {Value(r.Transaction),
         Value(r.Line),
         dbText(r.Entity),
         dbText(r.Account),
         dbText(r.Enterprise),
         dbText(r.Group),
         Value(r.Units),
         Value(r.Weight),
         Value(r.Amount),
         Value(r.Percent),
         Value(r.Balance),
         dbText(r.AccountType),
         dbText(r.DBorCR),
         Value(r.UnitAdjustment),
         Value(r.WeightAdjustment),
         Value(r.AmountAdjustment),
         Value(r.ShowMe),
         Value(r.Deposited),
         Value(r.Date.isoText()),
         dbText(r.Comment),
         Value(false)});
    written.push_back(r);
  }
  return written;
}

// Pairs marks with cash lines by their order, not by line number. With two saved marks and three
// cash lines now, the third stays not deposited as it was written; marks beyond the last cash line
// are dropped.
void RestoreCashDepositMarks(qv::db::Database& books, long transaction,
                             const SavedCashMarks& marks) {
  if (marks.SavedCashDeposited.empty()) return;
  auto rs = books.openRecordset("SELECT * FROM Records WHERE [Transaction] = ? ORDER BY Line",
                                {Value(transaction)});
  std::size_t k = 0;
  for (; !rs->EOF() && k < marks.SavedCashDeposited.size(); rs->MoveNext()) {
    if (text(rs->field("Entity")) != QStringLiteral("Cash")) continue;
    rs->Edit();
    rs->setField("Deposited", Value(static_cast<bool>(marks.SavedCashDeposited[k++])));
    rs->Update();
  }
}

}  // namespace qv::ledger
