// The browse list of the Transactions screen and the transaction it shows.
#include <QCheckBox>
#include <QComboBox>
#include <algorithm>
#include <iterator>
#include <unordered_map>

#include "ledger/CheckNumbers.h"
#include "ledger/LedgerText.h"
#include "ledger/screens/Transactions.h"
#include "platform/basic/Format.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/forms/FlexGrid.h"
#include "platform/forms/TextBox.h"

namespace qv::ledger {

using qv::db::Value;

namespace {

const char* const kBrowseFields[] = {"Transaction", "Type", "Reference",  "Date",    "Name",
                                     "Amount",      "Note", "Enterprise", "Account", "Address1",
                                     "Address2",    "CSZ",  "Note"};

// What the header boxes show of the row.
const char* const kHeaderFields[] = {"Transaction", "Type",      "Date",    "Reference",  "Name",
                                     "Address1",    "Address2",  "CSZ",     "CheckMemo",  "Amount",
                                     "Note",        "Entity",    "Account", "Enterprise", "Group",
                                     "Reconciled",  "Indicator", "DRorCR",  "Adjustment"};

QString shownText(const Value& v) { return v.isNull() ? QString() : text(v); }

std::optional<qv::basic::Date> shownDate(const Value& v) {
  if (v.isNull()) return std::nullopt;
  return qv::basic::parseDate(v.toString());
}

// A Records row's field as WriteDistributionLines gave it to the books.
Value writtenField(const LedgerRecord& r, std::string_view name) {
  if (name == "Entity") return dbText(r.Entity);
  if (name == "Account") return dbText(r.Account);
  if (name == "Enterprise") return dbText(r.Enterprise);
  if (name == "Group") return dbText(r.Group);
  if (name == "Units") return Value(r.Units);
  if (name == "Weight") return Value(r.Weight);
  if (name == "Amount") return Value(r.Amount);
  if (name == "Percent") return Value(r.Percent);
  if (name == "Balance") return Value(r.Balance);
  if (name == "AccountType") return dbText(r.AccountType);
  if (name == "Comment") return dbText(r.Comment);
  return {};
}

}  // namespace

// The list holds every transaction of the tab's type, which on busy books is a great many:
// only their count is read here; the view asks for a row's number and texts when it shows
// the row (fillBrowseRows).
void Transactions::refreshBrowseList() {
  if (!books_) return;
  const QString type = browseType(currentTab());
  loadingBrowse_ = true;
  browseNumbers_.reset(books_, type);
  listSeen_ = MarkBooks(*books_);
  browseGrid->list()->reset(browseNumbers_.size());
  loadingBrowse_ = false;
  if (browseNumbers_.empty()) {
    clearHeader();
    BrowsedTransaction = 0;
    return;
  }
  loadingBrowse_ = true;
  browseGrid->setCurrentRowQuietly(0);
  loadingBrowse_ = false;
  LoadBrowsedTransaction();
}

// The rows' transactions are read together: the numbers fall newest first, so the rows between
// two numbers are the type's transactions between them.
void Transactions::fillBrowseRows(int first, int last,
                                  std::unordered_map<int, BrowseListModel::RowTexts>& rows) {
  if (!books_ || first > last) return;
  std::unordered_map<long, int> rowOfNumber;
  for (int r = first; r <= last; ++r) rowOfNumber.emplace(browseNumbers_.at(r), r);
  auto rs = books_->openRecordset(
      "select * from Details where Type = ? and [Transaction] <= ? and [Transaction] >= ?",
      {dbText(browseNumbers_.type()), Value(browseNumbers_.at(first)),
       Value(browseNumbers_.at(last))});
  for (; !rs->EOF(); rs->MoveNext()) {
    const auto found = rowOfNumber.find(static_cast<long>(rs->field("Transaction").toInt()));
    if (found == rowOfNumber.end()) continue;
    rows[found->second] = browseRowTexts([&](const char* f) { return rs->field(f); });
  }
}

BrowseListModel::RowTexts Transactions::browseRowTexts(const FieldOf& field) {
  BrowseListModel::RowTexts texts;
  for (int c = 0; c < BrowseListModel::kColumns; ++c) {
    const Value v = field(kBrowseFields[c]);
    QString text = shownText(v);
    if (c == 3) {
      if (auto d = shownDate(v)) text = QString::fromStdString(qv::basic::Format(*d, "mm, dd, yy"));
    } else if (c == 5 && !v.isNull()) {
      text = QString::fromStdString(qv::basic::Format(v.toDouble(), "Fixed"));
    }
    texts[static_cast<std::size_t>(c)] = text;
  }
  return texts;
}

bool Transactions::browseTo(long transaction) {
  const std::optional<int> row = browseNumbers_.rowOf(transaction);
  if (!row) return false;
  loadingBrowse_ = true;
  browseGrid->setCurrentRowQuietly(*row);
  loadingBrowse_ = false;
  LoadBrowsedTransaction();
  return true;
}

void Transactions::showHeaderRow(long transaction) {
  auto rs = books_->openRecordset("SELECT * FROM Details WHERE [Transaction] = ?", {transaction});
  if (rs->EOF()) return;
  showHeaderFields([&](const char* f) { return rs->field(f); });
}

void Transactions::showHeaderFields(const FieldOf& field) {
  transactionNumberBox->setText(shownText(field("Transaction")));
  typeBox->setText(shownText(field("Type")));
  const auto date = shownDate(field("Date"));
  dateBox->setText(date ? QString::fromStdString(qv::basic::Format(*date, "mm, dd, yyyy"))
                        : QString());
  referenceBox->setText(shownText(field("Reference")));
  nameBox->setText(shownText(field("Name")));
  address1Box->setText(shownText(field("Address1")));
  address2Box->setText(shownText(field("Address2")));
  cityStateZipBox->setText(shownText(field("CSZ")));
  memoBox->setText(shownText(field("CheckMemo")));
  const Value amount = field("Amount");
  amountBox->setText(QString::fromStdString(
      qv::basic::Format(amount.isNull() ? 0.0 : amount.toDouble(), "#0.00 ")));
  noteBox->setText(shownText(field("Note")));
  entityCombo->setEditText(shownText(field("Entity")));
  accountCombo->setEditText(shownText(field("Account")));
  enterpriseCombo->setEditText(shownText(field("Enterprise")));
  groupCombo->setEditText(shownText(field("Group")));
  reconciledCheck->setChecked(field("Reconciled").toBool());
  indicatorBox->setText(shownText(field("Indicator")));
  sideBox->setText(shownText(field("DRorCR")));
  adjustmentBox->setText(shownText(field("Adjustment")));
}

DistributionLine Transactions::shownLine(const FieldOf& field) {
  auto num = [&](const char* f) {
    const Value v = field(f);
    return QString::fromStdString(qv::basic::Format(v.isNull() ? 0.0 : v.toDouble(), "#0.00"));
  };
  DistributionLine line;
  line.Entity = shownText(field("Entity"));
  line.Account = shownText(field("Account"));
  line.Enterprise = shownText(field("Enterprise"));
  line.Group = shownText(field("Group"));
  line.Units = num("Units");
  line.Weights = num("Weight");
  line.Amount = num("Amount");
  line.Percent = num("Percent");
  line.Balance = field("Balance").toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
  line.Side = shownText(field("AccountType"));
  line.Comment = shownText(field("Comment"));
  return line;
}

void Transactions::showLines(long transaction) {
  auto rs = books_->openRecordset(
      "select * from records where ShowMe = True and transaction = ? order by line", {transaction});
  DistributionLines lines;
  for (; !rs->EOF(); rs->MoveNext())
    lines.push_back(shownLine([&](const char* f) { return rs->field(f); }));
  lines.push_back({});
  setGridLines(lines);
}

void Transactions::LoadBrowsedTransaction() {
  if (!books_) return;
  const int row = browseGrid->currentRow();
  if (row < 0 || row >= browseNumbers_.size()) return;
  BrowseRow = row;
  BrowsedTransaction = browseNumbers_.at(row);
  try {
    // The header and the lines always come from the one chosen transaction: one without
    // visible lines shows its own header over an empty grid.
    showHeaderRow(BrowsedTransaction);
    toBalanceBox->setText(QStringLiteral("0.00"));
    showLines(BrowsedTransaction);
  } catch (const qv::db::DbError&) {
    // The screen keeps what was loaded.
  }
}

bool Transactions::putSavedOnTop(const PostingResult& result) {
  // The list holds what the books held when it was read; nothing but this save was written
  // since (the save's mark, taken as its transaction began, is the list's).
  const BooksMark& before = result.BooksBefore;
  if (!books_ || !result.Done || listSeen_.Connection.lock() != books_ ||
      before.Connection.lock() != books_ || before.Version != listSeen_.Version)
    return false;
  // The list's newest transactions first: one of its type above every number listed goes on
  // top.
  const SaveResult& saved = result.Save;
  if (browseNumbers_.type().isEmpty() || saved.Header.Type != browseNumbers_.type() ||
      (!browseNumbers_.empty() && result.Transaction <= browseNumbers_.at(0)))
    return false;
  // Shown from the rows as the save wrote them, as the books give them back.
  const StoredHeaderRow& header = saved.StoredHeader;
  auto holds = [&](const auto& fields) {
    return std::all_of(std::begin(fields), std::end(fields),
                       [&](const char* f) { return header.field(f).has_value(); });
  };
  if (!holds(kBrowseFields) || !holds(kHeaderFields)) return false;
  const FieldOf headerField = [&](const char* f) { return *header.field(f); };
  loadingBrowse_ = true;
  browseNumbers_.putNewest(result.Transaction);
  browseGrid->putTopRow(browseRowTexts(headerField));
  // The top row chosen and in sight, as a list read again has it.
  browseGrid->chooseTopRow();
  loadingBrowse_ = false;
  listSeen_ = result.BooksAfter;
  // As LoadBrowsedTransaction shows the chosen row.
  BrowseRow = 0;
  BrowsedTransaction = result.Transaction;
  showHeaderFields(headerField);
  toBalanceBox->setText(QStringLiteral("0.00"));
  DistributionLines lines;
  for (const LedgerRecord& record : saved.Records)
    if (record.ShowMe)
      lines.push_back(shownLine([&](const char* f) { return writtenField(record, f); }));
  lines.push_back({});
  setGridLines(lines);
  return true;
}

}  // namespace qv::ledger
