#include "ledger/TransactionSave.h"

#include <algorithm>
#include <cctype>

#include "ledger/BalanceCheck.h"
#include "ledger/CheckNumbers.h"
#include "ledger/CompanionPostings.h"
#include "ledger/LedgerText.h"
#include "ledger/PostingReads.h"
#include "platform/basic/Format.h"
#include "platform/basic/Strings.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowReader.h"

namespace qv::ledger {

using qv::db::Value;
using qv::forms::Answer;
using qv::forms::Buttons;
using qv::forms::Icon;

namespace {

const QString Blank = QStringLiteral(" ");

Value nullIfEmpty(const QString& text) { return text.isEmpty() ? Value() : dbText(text); }

void tell(const PromptFn& prompt, const QString& message) {
  if (prompt) prompt(message, Buttons::Ok, Icon::None, QString(), qv::forms::DefaultButton::First);
}

bool isGroupTab(Tab tab) {
  return tab == Tab::Purchases || tab == Tab::CreditOnAccount || tab == Tab::ChargeIt;
}

// The business-year question; true when the save may go on.
bool confirmDate(const PromptFn& prompt, const QString& where, const qv::basic::Date& bound) {
  const QString question = QStringLiteral("The Date you have entered is ") + where +
                           QString::fromStdString(qv::basic::Format(bound, "mm, dd, yyyy")) + CR +
                           QStringLiteral("Do you want to save this transaction ?");
  if (!prompt) return false;
  return prompt(question, Buttons::YesNo, Icon::Critical,
                QStringLiteral("Date is outside current business year!"),
                qv::forms::DefaultButton::Second) == Answer::Yes;
}

// The header marks of a new row by tab: Receipts wait for a deposit, Purchases for the bank
// statement; the other tabs need neither.
void setAddMarks(Tab tab, bool& reconciled, bool& deposited) {
  switch (tab) {
    case Tab::Receipts:
      reconciled = true;
      deposited = false;
      break;
    case Tab::Purchases:
      reconciled = false;
      deposited = true;
      break;
    default:
      reconciled = true;
      deposited = true;
      break;
  }
}

// The header fields from [Date] to Adjustment, in the order of the table.
std::vector<Value> headerFieldValues(const TransactionHeader& h) {
  return {Value(h.Date.isoText()),
          dbText(h.Reference),
          dbText(h.Name),
          dbText(h.Address1),
          dbText(h.Address2),
          dbText(h.CSZ),
          dbText(h.CheckMemo),
          Value(cents(h.Amount)),
          dbText(h.Entity),
          dbText(h.Account),
          dbText(blankIfEmpty(h.Enterprise)),
          dbText(blankIfEmpty(h.Group)),
          nullIfEmpty(h.Side.Indicator),
          nullIfEmpty(h.Side.DRorCR),
          Value(h.Side.Adjustment)};
}

StoredHeaderRow insertHeader(qv::db::Database& books, Tab tab, const TransactionHeader& h) {
  bool reconciled = h.Reconciled;
  bool deposited = true;
  setAddMarks(tab, reconciled, deposited);
  const Value recDate = tab == Tab::Barter ? Value(h.Date.isoText()) : Value();
  StoredHeaderRow row;
  row.Fields = {"Transaction", "Type",      "Date",      "Reference", "Name",       "Address1",
                "Address2",    "CSZ",       "CheckMemo", "Amount",    "Entity",     "Account",
                "Enterprise",  "Group",     "Indicator", "DRorCR",    "Adjustment", "Reconciled",
                "RecDate",     "Deposited", "Note"};
  row.Values = {Value(h.Transaction), dbText(h.Type)};
  for (Value& v : headerFieldValues(h)) row.Values.push_back(std::move(v));
  row.Values.insert(row.Values.end(),
                    {Value(reconciled), recDate, Value(deposited), dbText(h.Note)});
  books.execute(
      "INSERT INTO Details ([Transaction], Type, [Date], Reference, Name, Address1, Address2, "
      "CSZ, CheckMemo, Amount, Entity, Account, Enterprise, [Group], Indicator, DRorCR, "
      "Adjustment, Reconciled, RecDate, Deposited, Note) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      row.Values);
  return row;
}

void updateHeader(qv::db::Database& books, Tab tab, const TransactionHeader& h) {
  std::string sql =
      "UPDATE Details SET [Date] = ?, Reference = ?, Name = ?, Address1 = ?, Address2 = ?, "
      "CSZ = ?, CheckMemo = ?, Amount = ?, Entity = ?, Account = ?, Enterprise = ?, [Group] = ?, "
      "Indicator = ?, DRorCR = ?, Adjustment = ?, Note = ?";
  std::vector<Value> params = headerFieldValues(h);
  params.push_back(dbText(h.Note));
  if (tab == Tab::InventoryAdjustments || tab == Tab::Depreciation || tab == Tab::Barter) {
    sql += ", Reconciled = ?";
    params.emplace_back(true);
  }
  if (tab == Tab::Barter) {
    sql += ", RecDate = ?";
    params.emplace_back(h.Date.isoText());
  }
  sql += " WHERE [Transaction] = ?";
  params.emplace_back(h.Transaction);
  // An edited transaction whose header is gone would leave lines without a header.
  if (books.execute(sql, params) != 1) {
    throw qv::db::DbError(qv::db::err::NoCurrentRecord, "No current record.");
  }
}

// The deposit items of an edited transaction keep pointing at its deposited cash lines, whose
// numbers a save may change, and carry the payee shown.
void keepDepositItemsInStep(qv::db::Database& books, const TransactionHeader& h) {
  std::vector<int> cashLineNumbers;
  std::vector<int> allCashLines;
  {
    auto rs = books.openRecordset(
        "SELECT Line, Entity, Deposited FROM Records WHERE [Transaction] = ? ORDER BY Line",
        {Value(h.Transaction)});
    for (; !rs->EOF(); rs->MoveNext()) {
      if (text(rs->field("Entity")) != QStringLiteral("Cash")) continue;
      const int line = static_cast<int>(rs->field("Line").toInt());
      allCashLines.push_back(line);
      if (rs->field("Deposited").toBool()) cashLineNumbers.push_back(line);
    }
  }
  auto items = books.openRecordset(
      "SELECT * FROM DepositSecondary WHERE TransactionChanged = ? ORDER BY LineChanged",
      {Value(h.Transaction)});
  std::size_t k = 0;
  for (; !items->EOF(); items->MoveNext(), ++k) {
    items->Edit();
    if (k < cashLineNumbers.size()) {
      items->setField("LineChanged", Value(cashLineNumbers[k]));
    } else {
      const int was = static_cast<int>(items->field("LineChanged").toInt());
      const bool exists =
          std::find(allCashLines.begin(), allCashLines.end(), was) != allCashLines.end();
      if (!exists && !allCashLines.empty()) {
        items->setField("LineChanged", Value(allCashLines.back()));
      }
    }
    items->setField("Name", dbText(h.Name));
    items->Update();
  }
}

QString reconciledReminder(qv::db::Database& books, long transaction) {
  auto rs = books.openRecordset(
      "SELECT Reconciled, RecDate, [Group] FROM Details WHERE [Transaction] = ?",
      {Value(transaction)});
  if (rs->EOF() || !rs->field("Reconciled").toBool()) return {};
  return QStringLiteral("This transaction has been reconciled for account ") +
         text(rs->field("Group")) + CR + QStringLiteral("on ") +
         QString::fromStdString(
             qv::basic::FormatText(rs->field("RecDate").toString(), "mm/dd/yyyy")) +
         QStringLiteral(" Make sure the reconciliation is still correct");
}

// A check number the screen proposed and the user left as it was is taken here, inside the
// save's transaction: another program's save may have given it to a check since it was shown.
void takeProposedCheckNumber(const CheckRun& checks, TransactionHeader& h,
                             const CheckNumberProposal& proposal, SaveResult& result) {
  if (h.Reference.trimmed() != QString::number(proposal.Number)) return;
  const CheckRun::Taken taken = checks.take(proposal.Number);
  if (taken.Number == proposal.Number) return;
  h.Reference = QString::number(taken.Number);
  result.CheckNumberNotice = taken.Notice;
}

// A check number the user typed, looked at inside the save's transaction, where no other program
// can give it to a check until the save commits: another check of the bank group may carry it
// (given meanwhile by another program or window, or long ago). True when the save goes on: the
// number is free, it is the edited check's own, or the user answered Yes.
bool typedCheckNumberKept(qv::db::Database& books, const CheckRun& checks,
                          const SaveRequest& request, const TransactionHeader& h,
                          SaveResult& result) {
  if (!TypedCheckNumber(h.Reference)) return true;
  if (request.Mode == SaveMode::Add && request.ProposedCheckNumber &&
      h.Reference.trimmed() == QString::number(request.ProposedCheckNumber->Number))
    return true;  // the proposal as it was shown: taken by takeProposedCheckNumber
  const long own = request.Mode == SaveMode::Edit ? h.Transaction : 0;
  if (own > 0) {
    auto stored = books.readRows("SELECT Reference FROM Details WHERE [Transaction] = ?",
                                 {Value(own)});
    if (stored->next() && text(stored->value(0)).trimmed() == h.Reference.trimmed())
      return true;  // the number the check had: not the one typed now
  }
  const QString number = h.Reference.trimmed();
  if (!checks.carries(number, own)) return true;
  if (request.Prompt &&
      request.Prompt(CheckNumberTypedQuestion(h.Group, number), Buttons::YesNo, Icon::Question,
                     QString(), qv::forms::DefaultButton::Second) == Answer::Yes)
    return true;
  result.NextCheckNumber = CheckNumberProposal{checks.proposal()};
  result.Outcome = SaveOutcome::CheckNumberTaken;
  return false;
}

}  // namespace

std::optional<Value> StoredHeaderRow::field(std::string_view name) const {
  auto same = [&](const std::string& field) {
    return field.size() == name.size() &&
           std::equal(field.begin(), field.end(), name.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) ==
                    std::tolower(static_cast<unsigned char>(b));
           });
  };
  for (std::size_t i = 0; i < Fields.size() && i < Values.size(); ++i)
    if (same(Fields[i])) return Values[i];
  return std::nullopt;
}

void CleanAddressLines(TransactionHeader& h) {
  for (QString* line : {&h.Address1, &h.Address2, &h.CSZ}) {
    if (line->isEmpty()) *line = Blank;
  }
  h.CSZ = leftChars(h.CSZ, 30);
  for (int pass = 0; pass < 3; ++pass) {
    if (h.Address1 == Blank) {
      h.Address1 = h.Address2;
      h.Address2 = h.CSZ;
      h.CSZ = Blank;
    }
    if (h.Address2 == Blank) {
      h.Address2 = h.CSZ;
      h.CSZ = Blank;
    }
  }
}

QString GroupLabelCaption(Tab tab) {
  return tab == Tab::Purchases ? QStringLiteral("Cash Account")
                               : QStringLiteral("Liability Account");
}

long ReadLastTransactionNumber(qv::db::Database& books) {
  // Only the first row of the selection is used, so only it is read.
  auto rs =
      books.openRecordset("select Top 1 [Transaction] from details order by transaction desc");
  if (rs->EOF()) return 0;
  return static_cast<long>(rs->field("Transaction").toInt());
}

SaveResult SaveTransaction(qv::db::Database& books, const SaveRequest& request) {
  const Tab tab = request.Tab;
  if (!isPostingTab(tab)) throw std::invalid_argument("no transaction is saved on this tab");
  SaveResult result;
  result.Header = request.Header;
  result.Lines = request.Lines;
  TransactionHeader& header = result.Header;
  const PromptFn& prompt = request.Prompt;

  if (tab == Tab::InventoryAdjustments || tab == Tab::Depreciation || tab == Tab::Barter) {
    header.Reconciled = true;
  }
  if (isGroupTab(tab) && (header.Group.isEmpty() || header.Group == Blank)) {
    tell(prompt, QStringLiteral("You must select a ") + GroupLabelCaption(tab) +
                     QStringLiteral(" for the purchase before you can update."));
    result.Outcome = SaveOutcome::NoGroup;
    return result;
  }
  BalanceCheckResult balance = CheckTransactionBalance(result.Lines, header.Amount);
  result.ToBalance = balance.ToBalance;
  if (!balance.InBalance) {
    tell(prompt, QStringLiteral("You must be in balance before you save."));
    result.Outcome = SaveOutcome::NotInBalance;
    return result;
  }
  for (const DistributionLine& line : result.Lines) {
    if (isEmptyLine(line)) continue;
    const QString indicator =
        request.Reads ? request.Reads->accountIndicator(books, line.Entity, line.Account)
                      : AccountIndicator(books, line.Entity, line.Account);
    if (!indicator.isEmpty()) {
      continue;
    }
    tell(prompt, UnknownLineAccount(line.Entity, line.Account).message());
    result.Outcome = SaveOutcome::UnknownAccount;
    return result;
  }
  if (!request.PayrollMode && !request.CapitalMode) {
    const qv::basic::Date date = header.Date.dateOnly();
    if (request.BusinessYearBegin && date < request.BusinessYearBegin->dateOnly() &&
        !confirmDate(prompt, QStringLiteral("before "), *request.BusinessYearBegin)) {
      result.Outcome = SaveOutcome::OutsideBusinessYear;
      return result;
    }
    if (request.BusinessYearEnd && date > request.BusinessYearEnd->dateOnly() &&
        !confirmDate(prompt, QStringLiteral("after "), *request.BusinessYearEnd)) {
      result.Outcome = SaveOutcome::OutsideBusinessYear;
      return result;
    }
  }

  const bool editing = request.Mode == SaveMode::Edit;
  const bool keepDeposit = editing && request.Edit.EditDeposited;
  // Read inside the save, so that a failed read fails the save rather than a saved one.
  QString reminder;
  try {
    qv::db::TransactionGuard guard(books);
    // A check is written on Purchases, and on Charge It when it is printed (the screen then
    // proposes or asks of its number): on the bank account, or on the liability charged.
    const bool writesCheck =
        tab == Tab::Purchases ||
        (tab == Tab::ChargeIt && (request.AskOfTakenCheckNumber || request.ProposedCheckNumber));
    // The stored paychecks are read on a connection of their own, under no lock of theirs: every
    // paycheck's save holds the books' write lock from its beginning, as this save does, so the
    // two take turns and each reads the other's number.
    const auto paychecks = writesCheck ? OpenPaychecks(request.PayrollFile) : nullptr;
    const CheckRun checks(
        books, CheckAccountOf(tab, header.Entity, header.Account, header.Group), paychecks.get());
    // Before anything is written: a typed number another check carries is the user's to keep.
    if (writesCheck && request.AskOfTakenCheckNumber &&
        !typedCheckNumberKept(books, checks, request, header, result))
      return result;
    const SavedCashMarks marks = ClearTransactionLines(books, header.Transaction, tab, keepDeposit);
    result.FirstCompanionRow =
        AddAdjustmentLines(books, result.Lines, balance.snapshot, prompt, request.Reads,
                           request.CapitalMode ? std::optional(header.Date) : std::nullopt);
    CleanAddressLines(header);
    if (!editing && writesCheck && request.ProposedCheckNumber)
      takeProposedCheckNumber(checks, header, *request.ProposedCheckNumber, result);
    SetHeaderSide(tab, header.Amount, header.Side);
    LineWriteContext context;
    context.Transaction = header.Transaction;
    context.Tab = tab;
    context.LineSide = LineSideForTab(tab);
    context.Date = header.Date;
    context.FirstCompanionRow = result.FirstCompanionRow;
    context.Reads = request.Reads;
    result.Records = WriteDistributionLines(books, context, result.Lines);
    if (editing) {
      if (keepDeposit && tab != Tab::Receipts) {
        RestoreCashDepositMarks(books, header.Transaction, marks);
        keepDepositItemsInStep(books, header);
      }
      if (keepDeposit && tab == Tab::Receipts) {
        books.execute("UPDATE DepositSecondary SET Name = ? WHERE TransactionChanged = ?",
                      {dbText(header.Name), Value(header.Transaction)});
      }
      updateHeader(books, tab, header);
      if (tab == Tab::Purchases) reminder = reconciledReminder(books, header.Transaction);
    } else {
      result.StoredHeader = insertHeader(books, tab, header);
    }
    if (request.PrintCheck && (tab == Tab::Purchases || tab == Tab::ChargeIt)) {
      // The check is printed under the number it is stored with, and the user knows it first.
      if (!result.CheckNumberNotice.isEmpty()) {
        tell(prompt, result.CheckNumberNotice);
        result.CheckNumberNoticeTold = true;
      }
      request.PrintCheck(header, result.Lines);
    }
    guard.commit();
  } catch (const UnknownLineAccount& unknown) {
    // A companion line on an account the chart lacks: nothing of the save was kept.
    tell(prompt, unknown.message());
    result.Outcome = SaveOutcome::UnknownAccount;
    return result;
  }

  if (!reminder.isEmpty()) tell(prompt, reminder);
  if (!editing && tab == Tab::Purchases) {
    result.LastCheckNumber = static_cast<long>(
        qv::basic::RoundBankers(qv::basic::Val(header.Reference.toStdString()), 0));
  }
  result.Outcome = SaveOutcome::Saved;
  return result;
}

}  // namespace qv::ledger
