#pragma once

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace qv::db {
class Database;
}

// The pages of a capital purchase or sale: six pages of ten lines of twelve texts, one page per
// entry tab, and their storage in CapitalRecords under the transaction number.
namespace qv::ledger {

enum class CapitalKind { None = 0, Purchase = 1, Sale = 2 };

namespace capital {
inline constexpr int PageCount = 6;
inline constexpr int RowCount = 10;  // rows 1..10
inline constexpr int ColumnCount = 12;

inline constexpr int AssetsPurchased = 0;
inline constexpr int AssetsTraded = 1;
inline constexpr int LoansUsed = 2;
inline constexpr int RefinancedLoans = 3;
inline constexpr int IncomeExpenseItems = 4;
inline constexpr int AssetsSold = 5;

inline constexpr int Entity = 0;
inline constexpr int Account = 1;
inline constexpr int Enterprise = 2;
inline constexpr int Group = 3;
inline constexpr int Units = 4;
inline constexpr int Weight = 5;
inline constexpr int Amount = 6;
inline constexpr int Percent = 7;
inline constexpr int Balance = 8;
inline constexpr int AccountType = 9;
inline constexpr int Column10 = 10;
inline constexpr int Column11 = 11;
}  // namespace capital

// The tabs of the capital screen, in the strip's order: the six entry pages (page 0 to 5), the
// cash tab and the summary.
enum class CapitalTab {
  AssetsPurchased,
  AssetsTraded,
  LoansUsed,
  RefinancedLoans,
  IncomeExpenseItems,
  AssetsSold,
  Cash,
  Summary,
};

// Whether the tab is one of the six entry pages.
bool isEntryPage(CapitalTab tab);
// The page an entry tab edits; std::out_of_range on the cash tab and the summary.
int pageOf(CapitalTab tab);
// Whether the tab may be opened: the cash tab and the summary always, the purchase pages
// (purchased, traded, loans, refinanced) on a purchase, the income and expense items on a
// purchase or a sale, the assets sold on a sale.
bool CapitalTabOpens(CapitalTab tab, CapitalKind kind);

using CapitalLine = std::array<QString, capital::ColumnCount>;

// A line with nothing on it: " " everywhere but units "1.00", weight and amount "0.00".
CapitalLine ResetCapitalLine();

class CapitalPages {
 public:
  CapitalPages();

  // Page 0..5, row 1..10, column 0..11; std::out_of_range outside.
  QString& at(int page, int row, int column);
  const QString& at(int page, int row, int column) const;
  CapitalLine& line(int page, int row);
  const CapitalLine& line(int page, int row) const;

  // Every line of every page reset.
  void clear();
  void resetLine(int page, int row);
  // The lines in use of each page moved to its top in their order, the rest reset. Only an
  // entity of exactly one blank marks a line as empty here.
  void compact();
  // A line the posting takes and stores: its entity is neither empty nor one blank.
  bool posted(int page, int row) const;

  friend bool operator==(const CapitalPages&, const CapitalPages&) = default;

 private:
  std::array<std::array<CapitalLine, capital::RowCount>, capital::PageCount> lines_;
};

// One stored line: its page, its row and its twelve texts as they stand.
struct StoredCapitalLine {
  int Page = 0;
  int Row = 1;
  CapitalLine Cells;

  friend bool operator==(const StoredCapitalLine&, const StoredCapitalLine&) = default;
};

// The CapitalRecords fields of columns 0..11.
const std::array<const char*, capital::ColumnCount>& CapitalRecordFields();

// The stored lines of the transaction, in the table's order.
std::vector<StoredCapitalLine> ReadCapitalRecords(qv::db::Database& books, long transaction);

// The stored transaction's pages; a stored line outside page 0..5 or row 1..10 refuses the
// whole load with a message (the pages are not touched).
struct CapitalLoad {
  std::optional<CapitalPages> Pages;
  QString Refusal;
};
CapitalLoad LoadCapitalPages(qv::db::Database& books, long transaction);

// The lines a posting stores: for a purchase the lines of pages 0 to 4, for a sale those of
// page 5 and then page 4, each page's rows in order.
std::vector<StoredCapitalLine> LinesToStore(const CapitalPages& pages, CapitalKind kind);

// Replaces every stored line of the transaction by these, in one database transaction (the
// caller's when one is open).
void ReplaceCapitalRecords(qv::db::Database& books, long transaction,
                           const std::vector<StoredCapitalLine>& lines);
// Deletes the transaction's stored lines; the number deleted.
long long DeleteCapitalRecords(qv::db::Database& books, long transaction);

}  // namespace qv::ledger
