#include "ledger/CapitalPosting.h"

#include <cmath>

#include "ledger/AssetRegister.h"
#include "ledger/CapitalSummary.h"
#include "platform/basic/Date.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "shell/TypedAmount.h"

namespace qv::ledger {

using qv::db::Value;
namespace c = capital;

namespace {

const QString Blank = QStringLiteral(" ");

// The figure's plain decimal text, as the grid is given negated and multiplied values.
template <int Places>
QString plain(qv::basic::Fixed<Places> value) {
  return QString::fromStdString(qv::basic::Str(value.toDouble()));
}

DistributionLine gridLine(const CapitalLine& l) {
  DistributionLine g;
  g.Entity = l[c::Entity];
  g.Account = l[c::Account];
  g.Enterprise = l[c::Enterprise];
  g.Group = l[c::Group];
  g.Units = l[c::Units];
  g.Weights = l[c::Weight];
  g.Amount = l[c::Amount];
  g.Percent = l[c::Percent];
  g.Balance = l[c::Balance];
  g.Side = l[c::AccountType];
  return g;
}

// The line turned around and times the sign factor, each figure rounded once: units and
// weights to four places, the amount to the cent.
void turn(DistributionLine& g, qv::basic::FourPlaces factor) {
  for (QString* cell : {&g.Units, &g.Weights})
    *cell = plain(-qv::basic::multiply<4>(CapitalFourPlaces(*cell), factor));
  g.Amount = plain(-qv::basic::multiply<2>(CapitalCents(g.Amount), factor));
}

}  // namespace

std::optional<qv::basic::Date> ReadCapitalDate(const QString& text) {
  QString t = text.trimmed();
  t.replace(QStringLiteral(", "), QStringLiteral("/"));
  if (auto d = qv::basic::parseTypedDate(t.toStdString())) return d;
  return qv::basic::parseSixDigitDate(t.toStdString());
}

CapitalPostingPlan PlanCapitalPosting(const CapitalPages& pages, CapitalKind kind,
                                      const CapitalHeaderBoxes& header) {
  CapitalPostingPlan plan;
  const bool purchase = kind == CapitalKind::Purchase;
  plan.Tab = purchase ? Tab::Purchases : Tab::Receipts;
  plan.PrintCheck = header.PrintCheck;
  plan.Date = header.Date;
  plan.Amount = purchase ? header.CashPaid : header.CashReceived;
  plan.Reference = header.Reference;
  plan.Name = header.Name;
  plan.Address1 = header.Address1;
  plan.Address2 = header.Address2;
  plan.CSZ = header.CSZ;
  plan.Entity = QStringLiteral("Cash");
  plan.Account = QStringLiteral("Cash");
  plan.Enterprise = Blank;
  plan.Group = purchase ? header.CashGroup : QStringLiteral("Undistributed Cash");
  plan.Note = header.Note;
  plan.Stored = LinesToStore(pages, kind);
  for (const StoredCapitalLine& s : plan.Stored) {
    DistributionLine g = gridLine(s.Cells);
    const qv::basic::FourPlaces factor = CapitalFourPlaces(s.Cells[c::Column10]);
    switch (s.Page) {
      case c::AssetsPurchased:
        g.Amount = s.Cells[c::Column10];
        break;
      case c::AssetsTraded:
      case c::LoansUsed:
        turn(g, qv::basic::FourPlaces::whole(1));
        break;
      case c::IncomeExpenseItems:
        turn(g, factor);
        break;
      case c::AssetsSold:
        g.Amount = s.Cells[c::Column10];
        break;
      default:
        break;
    }
    plan.Lines.push_back(g);
    if (s.Page == c::AssetsSold) {
      // The sale less its basis (Column10).
      const qv::basic::Money gain =
          CapitalCents(s.Cells[c::Amount]) - CapitalCents(s.Cells[c::Column10]);
      DistributionLine result = gridLine(s.Cells);
      result.Account =
          gain.sign() >= 0 ? QStringLiteral("Capital Gain") : QStringLiteral("Capital Loss");
      result.Units = QStringLiteral("0.00");
      result.Weights = QStringLiteral("0.00");
      result.Amount = plain(gain);
      result.Side = gain.sign() >= 0 ? QStringLiteral("CR") : QStringLiteral("DB");
      plan.Lines.push_back(result);
    }
  }
  return plan;
}

std::optional<QString> TooLargeCapitalAmount(const CapitalPostingPlan& plan) {
  auto tooLarge = [](const QString& text) -> std::optional<QString> {
    const double v = CapitalValue(text);
    if (std::isfinite(v) && std::fabs(v) < CapitalAmountLimit) return std::nullopt;
    // A figure of hundreds of digits is named short.
    return text.trimmed().size() > 20 ? QString::number(v, 'g', 6) : text.trimmed();
  };
  if (auto t = tooLarge(plan.Amount)) return t;
  for (const StoredCapitalLine& line : plan.Stored)
    for (int col : {c::Units, c::Weight, c::Amount, c::Column10})
      if (auto t = tooLarge(line.Cells[static_cast<size_t>(col)])) return t;
  return std::nullopt;
}

Posting CapitalPlanPosting(const CapitalPostingPlan& plan, bool editing, long edited) {
  Posting posting;
  posting.Tab = plan.Tab;
  posting.Mode = editing ? PostingMode::Edit : PostingMode::Add;
  posting.Transaction = editing ? edited : 0;
  posting.PrintCheck = plan.PrintCheck;
  posting.Date = plan.Date;
  posting.Amount = plan.Amount;
  posting.Reference = plan.Reference;
  posting.Name = plan.Name;
  posting.Address1 = plan.Address1;
  posting.Address2 = plan.Address2;
  posting.CSZ = plan.CSZ;
  posting.Entity = plan.Entity;
  posting.Account = plan.Account;
  posting.Enterprise = plan.Enterprise;
  posting.Group = plan.Group;
  posting.Note = plan.Note;
  posting.Lines = plan.Lines;
  // A capital purchase is paid by a check whose number the user types.
  posting.AskOfTakenCheckNumber = plan.Tab == Tab::Purchases;
  return posting;
}

std::optional<QString> CapitalTextNotANumber(const CapitalPostingPlan& plan) {
  // An empty text counts as 0, as the entry screen takes it.
  auto notANumber = [](const QString& text) {
    return !text.trimmed().isEmpty() && !qv::shell::WrittenAsFigure(text);
  };
  if (notANumber(plan.Amount)) return plan.Amount.trimmed();
  for (const StoredCapitalLine& line : plan.Stored)
    for (int col : {c::Units, c::Weight, c::Amount, c::Column10}) {
      const QString& text = line.Cells[static_cast<size_t>(col)];
      if (notANumber(text)) return text.trimmed();
    }
  return std::nullopt;
}

std::optional<QString> CapitalPostingRefusal(qv::db::Database& books, CapitalKind kind,
                                             qv::basic::Money toBalance, const QString& date,
                                             const QStringList& problems,
                                             const CapitalPostingPlan& plan) {
  if (kind == CapitalKind::None)
    return QStringLiteral("You must set up either a purchase or a sale before you can update");
  // A figure that is no number, or too large, is named before the balance, which reads it by
  // its leading number.
  if (auto text = CapitalTextNotANumber(plan))
    return QStringLiteral("The amount \"") + *text + QStringLiteral("\" is not a number.") +
           QChar(u'\r') + QStringLiteral("Nothing was posted.");
  if (auto large = TooLargeCapitalAmount(plan))
    return QStringLiteral("The amount ") + *large +
           QStringLiteral(" is too large.  Amounts must be less than 10000000000000.00.") +
           QChar(u'\r') + QStringLiteral("Nothing was posted.");
  if (!toBalance.isZero()) return QStringLiteral("Transaction must balance before you can update");
  if (!ReadCapitalDate(date)) return QStringLiteral("You entered an invalid date.");
  if (!problems.isEmpty())
    return problems.join(QChar(u'\r')) + QChar(u'\r') + QStringLiteral("Nothing was posted.");
  for (const DistributionLine& line : plan.Lines) {
    auto rs = books.openRecordset(
        "Select Top 1 Account from Accounts where Entity = ? and "
        "Account = ?",
        {Value(line.Entity.toStdString()), Value(line.Account.toStdString())});
    if (rs->EOF())
      return QStringLiteral("The account \"") + line.Account + QStringLiteral("\" of \"") +
             line.Entity + QStringLiteral("\" is not in the chart of accounts.") + QChar(u'\r') +
             QStringLiteral("Nothing was posted.");
  }
  return std::nullopt;
}

std::optional<QString> CapitalBankingGuard(qv::db::Database& books, long transaction) {
  auto rs = books.openRecordset(
      "Select Top 1 TransactionChanged from DepositSecondary where TransactionChanged = ?",
      {Value(transaction)});
  if (rs->EOF()) return std::nullopt;
  const QChar cr(u'\r');
  return QStringLiteral(
             "The edit is cancelled because this transaction is used in a banking "
             "transaction.") +
         cr +
         QStringLiteral(
             "You must delete the associated banking transaction before the edit.  After the ") +
         cr +
         QStringLiteral(
             "edit, re-enter the banking transaction This ensures the proper entries for  the") +
         cr + QStringLiteral("transactions.");
}

std::optional<QString> CapitalReconciledGuard(qv::db::Database& books, long transaction) {
  auto rs = books.openRecordset(
      "Select Type, Reconciled, [Group], RecDate from SortRecieptDetails where [Transaction] = ?",
      {Value(transaction)});
  if (rs->EOF()) return std::nullopt;
  if (rs->field("Type").toString() != "CapitalP" || !rs->field("Reconciled").toBool())
    return std::nullopt;
  QString recDate;
  const Value stored = rs->field("RecDate");
  if (!stored.isNull())
    if (auto d = qv::basic::parseDate(stored.toString()))
      recDate = QString::fromStdString(qv::basic::Format(*d, "mm/dd/yyyy"));
  const QChar cr(u'\r');
  return QStringLiteral("This transaction has been reconciled for account ") +
         QString::fromStdString(rs->field("Group").toString()) + cr + QStringLiteral("on ") +
         recDate + QStringLiteral(" You will have to remove this transaction from") + cr +
         QStringLiteral("the reconciliation before you can delete and add the appropriate") + cr +
         QStringLiteral("transaction to reconciliation.") + cr +
         QStringLiteral("This keeps the reconciliation correct.");
}

CapitalPostingDone PostCapitalTransaction(qv::db::Database& books,
                                          const std::vector<StoredCapitalLine>& stored,
                                          const std::function<CapitalPostingDone()>& post,
                                          const std::function<void(long)>& beforeCommit) {
  qv::db::TransactionGuard guard(books);
  const CapitalPostingDone done = post();
  if (!done.Done || done.Transaction <= 0) return {};
  ReplaceCapitalRecords(books, done.Transaction, stored);
  if (beforeCommit) beforeCommit(done.Transaction);
  guard.commit();
  return done;
}

CapitalPostingDone DeleteCapitalTransaction(qv::db::Database& books, long transaction,
                                            const std::function<bool()>& remove) {
  if (transaction <= 0) return {};
  qv::db::TransactionGuard guard(books);
  // Read before the delete: the purchased assets whose rows this purchase wrote.
  const std::vector<StoredCapitalLine> lines = ReadCapitalRecords(books, transaction);
  if (!remove()) return {};
  for (const StoredCapitalLine& line : lines) {
    if (line.Page != c::AssetsPurchased) continue;
    const AssetKey key{line.Cells[c::Entity], line.Cells[c::Column11], line.Cells[c::Enterprise],
                       line.Cells[c::Group]};
    const auto item = FindAssetItem(books, AssetTable::AssetStuff, key);
    if (item && item->Transaction == transaction)
      DeleteAssetItem(books, AssetTable::AssetStuff, key);
  }
  DeleteCapitalRecords(books, transaction);
  guard.commit();
  return {true, transaction};
}

}  // namespace qv::ledger
