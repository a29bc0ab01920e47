#include "ledger/CapitalPages.h"

#include <stdexcept>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

namespace qv::ledger {

using qv::db::Value;
namespace c = capital;

CapitalLine ResetCapitalLine() {
  CapitalLine line;
  line.fill(QStringLiteral(" "));
  line[c::Units] = QStringLiteral("1.00");
  line[c::Weight] = QStringLiteral("0.00");
  line[c::Amount] = QStringLiteral("0.00");
  return line;
}

CapitalPages::CapitalPages() { clear(); }

namespace {

void checkPosition(int page, int row) {
  if (page < 0 || page >= c::PageCount || row < 1 || row > c::RowCount)
    throw std::out_of_range("capital page position");
}

}  // namespace

CapitalLine& CapitalPages::line(int page, int row) {
  checkPosition(page, row);
  return lines_[static_cast<size_t>(page)][static_cast<size_t>(row - 1)];
}

const CapitalLine& CapitalPages::line(int page, int row) const {
  checkPosition(page, row);
  return lines_[static_cast<size_t>(page)][static_cast<size_t>(row - 1)];
}

QString& CapitalPages::at(int page, int row, int column) {
  return line(page, row).at(static_cast<size_t>(column));
}

const QString& CapitalPages::at(int page, int row, int column) const {
  return line(page, row).at(static_cast<size_t>(column));
}

void CapitalPages::clear() {
  for (auto& page : lines_)
    for (auto& l : page) l = ResetCapitalLine();
}

void CapitalPages::resetLine(int page, int row) { line(page, row) = ResetCapitalLine(); }

void CapitalPages::compact() {
  for (int page = 0; page < c::PageCount; ++page) {
    int n = 0;
    for (int row = 1; row <= c::RowCount; ++row) {
      if (at(page, row, c::Entity) == QLatin1String(" ")) continue;
      ++n;
      if (n != row) line(page, n) = line(page, row);
    }
    for (int row = n + 1; row <= c::RowCount; ++row) resetLine(page, row);
  }
}

bool CapitalPages::posted(int page, int row) const {
  const QString& entity = at(page, row, c::Entity);
  return !entity.isEmpty() && entity != QLatin1String(" ");
}

const std::array<const char*, c::ColumnCount>& CapitalRecordFields() {
  static const std::array<const char*, c::ColumnCount> fields = {
      "Entity", "Account", "Enterprise", "Group",       "Units",    "Weight",
      "Amount", "Percent", "Balance",    "AccountType", "Column10", "Column11"};
  return fields;
}

std::vector<StoredCapitalLine> ReadCapitalRecords(qv::db::Database& books, long transaction) {
  std::vector<StoredCapitalLine> lines;
  auto rs = books.openRecordset("Select * from CapitalRecords where [Transaction] = ?",
                                {Value(transaction)});
  for (; !rs->EOF(); rs->MoveNext()) {
    StoredCapitalLine line;
    const Value page = rs->field("GridRow");
    const Value row = rs->field("GridLine");
    line.Page = page.isNull() ? -1 : static_cast<int>(page.toInt());
    line.Row = row.isNull() ? -1 : static_cast<int>(row.toInt());
    for (int col = 0; col < c::ColumnCount; ++col) {
      const Value v = rs->field(CapitalRecordFields()[static_cast<size_t>(col)]);
      line.Cells[static_cast<size_t>(col)] =
          v.isNull() ? QStringLiteral(" ") : QString::fromStdString(v.toString());
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

CapitalLoad LoadCapitalPages(qv::db::Database& books, long transaction) {
  CapitalLoad load;
  CapitalPages pages;
  for (const StoredCapitalLine& line : ReadCapitalRecords(books, transaction)) {
    if (line.Page < 0 || line.Page >= c::PageCount || line.Row < 1 || line.Row > c::RowCount) {
      load.Refusal = QStringLiteral("The stored lines of capital transaction ") +
                     QString::number(transaction) + QStringLiteral(" are damaged (page ") +
                     QString::number(line.Page) + QStringLiteral(", line ") +
                     QString::number(line.Row) + QStringLiteral(").") + QChar(u'\r') +
                     QStringLiteral("The transaction cannot be shown here.");
      return load;
    }
    pages.line(line.Page, line.Row) = line.Cells;
  }
  load.Pages = pages;
  return load;
}

bool isEntryPage(CapitalTab tab) { return tab != CapitalTab::Cash && tab != CapitalTab::Summary; }

int pageOf(CapitalTab tab) {
  if (!isEntryPage(tab)) throw std::out_of_range("capital tab without a page");
  return static_cast<int>(tab);
}

bool CapitalTabOpens(CapitalTab tab, CapitalKind kind) {
  switch (tab) {
    case CapitalTab::AssetsPurchased:
    case CapitalTab::AssetsTraded:
    case CapitalTab::LoansUsed:
    case CapitalTab::RefinancedLoans:
      return kind == CapitalKind::Purchase;
    case CapitalTab::IncomeExpenseItems:
      return kind != CapitalKind::None;
    case CapitalTab::AssetsSold:
      return kind == CapitalKind::Sale;
    case CapitalTab::Cash:
    case CapitalTab::Summary:
      return true;
  }
  return false;
}

std::vector<StoredCapitalLine> LinesToStore(const CapitalPages& pages, CapitalKind kind) {
  std::vector<int> order;
  if (kind == CapitalKind::Purchase)
    order = {c::AssetsPurchased, c::AssetsTraded, c::LoansUsed, c::RefinancedLoans,
             c::IncomeExpenseItems};
  else if (kind == CapitalKind::Sale)
    order = {c::AssetsSold, c::IncomeExpenseItems};
  std::vector<StoredCapitalLine> lines;
  for (int page : order)
    for (int row = 1; row <= c::RowCount; ++row)
      if (pages.posted(page, row)) lines.push_back({page, row, pages.line(page, row)});
  return lines;
}

void ReplaceCapitalRecords(qv::db::Database& books, long transaction,
                           const std::vector<StoredCapitalLine>& lines) {
  qv::db::TransactionGuard guard(books);
  DeleteCapitalRecords(books, transaction);
  for (const StoredCapitalLine& line : lines) {
    std::vector<Value> params = {Value(transaction), Value(line.Page), Value(line.Row),
                                 Value(line.Row)};
    for (const QString& cell : line.Cells) params.emplace_back(cell.toStdString());
    books.execute(
        "INSERT INTO CapitalRecords ([Transaction], GridRow, GridLine, GridColumn, Entity, "
        "Account, Enterprise, [Group], Units, Weight, Amount, [Percent], Balance, AccountType, "
        "Column10, Column11) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        params);
  }
  guard.commit();
}

long long DeleteCapitalRecords(qv::db::Database& books, long transaction) {
  return books.execute("DELETE * FROM CapitalRecords WHERE [Transaction] = ?",
                       {Value(transaction)});
}

}  // namespace qv::ledger
