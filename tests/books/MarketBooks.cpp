/*
 * Prepares a copy of the default books in which tests decide what the net-worth statement says,
 * and gives them helpers to add rows and read results back as text. SetUp replaces the statement
 * query by one over the table BookLines, empties the asset register and Accounts2, and enters a
 * small chart through addAccount. Tests then add book lines and asset items, run the code under
 * test on the same open database, and compare the strings that lines and assetRows return.
 */
#include "MarketBooks.h"

#include "platform/db/Recordset.h"

namespace qv::books::test {

using qv::db::Value;

void MarketBooks::SetUp() {
  books_ = qv::db::Database::open(dir_.copyFromProgram("CompanyDefault.MDB"));
  books_->execute(
      "CREATE TABLE BookLines (MainIndexer SMALLINT, Indexer SMALLINT, Entity TEXT(30), Account "
      "TEXT(30), Enterprise TEXT(30), [Group] TEXT(30), Type TEXT(12), AccountBalance DOUBLE, "
      "Units DOUBLE, Weight DOUBLE)");
  // The name is already taken by the shipped query, so that one is deleted before its replacement
  // is created. Code that opens DetailedNetWorthAfter by name then reads the test's lines.
  books_->deleteQueryDef("DetailedNetWorthAfter");
  books_->createQueryDef("DetailedNetWorthAfter", "SELECT * FROM BookLines");
  books_->execute("Delete * from Accounts2");
  books_->execute("Delete * from AssetStuff");
  books_->execute(
      "INSERT INTO Entities (Entity, Owner, FederalID, TypeofBusiness) VALUES "
      "('Farm', 'Owner', '000000000', 'Default Farm')");
  addAccount("Farm", "Tractor", "Asset", " 735");
  addAccount("Farm", "Stocks", "Asset", " 708", true);
  addAccount("Farm", "Feed Inventory", "Asset", " 714");
  addAccount("Liabilities", "Bank Loan", "Liability", " 801");
  addAccount("Farm", "Retained Earnings", "NetWorth", " 940");
  addAccount("Cash", "Cash", "Asset", " 601");
  // One range is left, the year 2025, whatever the shipped table held.
  books_->execute("Delete * from DateRanges");
  books_->execute(
      "INSERT INTO DateRanges (BeginningDate, EndingDate) VALUES ('2025-01-01', '2025-12-31')");
}

void MarketBooks::addBookLine(const BookLine& l) {
  books_->execute(
      "INSERT INTO BookLines (MainIndexer, Indexer, Entity, Account, Enterprise, [Group], Type, "
      "AccountBalance, Units, Weight) VALUES (1, 1, ?, ?, ?, ?, ?, ?, ?, ?)",
      {Value(l.entity), Value(l.account), Value(l.enterprise), Value(l.group), Value(l.type),
       Value(l.balance), Value(l.units), Value(l.weight)});
}

// Writes the account to both chart tables. Accounts may already hold the pair from the shipped
// books, so it is looked up first and then inserted or updated. Accounts2 was emptied by SetUp and
// gets a plain insert.
void MarketBooks::addAccount(const std::string& entity, const std::string& account,
                             const std::string& type, const std::string& taxLine, bool inventory) {
  if (books_
          ->openRecordset("SELECT * FROM Accounts WHERE Entity = ? AND Account = ?",
                          {Value(entity), Value(account)})
          ->EOF()) {
    books_->execute(
        "INSERT INTO Accounts (Entity, Account, Class, Type, Indicator, [Tax Schedule], Visible, "
        "Inv) VALUES (?, ?, 'Non-Taxable', ?, 'DB', 'Othe', True, ?)",
        {Value(entity), Value(account), Value(type), Value(inventory)});
  } else {
    // An account that was there keeps its other columns, such as Class and Tax Schedule; a new one
    // gets the fixed values above.
    books_->execute("UPDATE Accounts SET Type = ?, Inv = ? WHERE Entity = ? AND Account = ?",
                    {Value(type), Value(inventory), Value(entity), Value(account)});
  }
  books_->execute("INSERT INTO Accounts2 (Entity, Account, Type, TaxLine) VALUES (?, ?, ?, ?)",
                  {Value(entity), Value(account), Value(type), Value(taxLine)});
}

// Price 1 and model M1 are the same for each item added here. Fields not set keep the defaults of
// AssetItem.
void MarketBooks::addItem(const qv::ledger::AssetKey& key, double marketValue, bool same,
                          double units, double weight) {
  qv::ledger::AssetItem item;
  item.Key = key;
  item.MarketValue = marketValue;
  item.PurchasePrice = 1;
  item.Same = same;
  item.Units = units;
  item.Weight = weight;
  item.Model = "M1";
  qv::ledger::SaveAssetItem(*books_, qv::ledger::AssetTable::AssetStuff, item,
                            qv::ledger::TransactionOnEdit::Keep);
}

// The condition is appended to the SQL as it stands, so it has to begin with a blank and the word
// WHERE and quote its own values.
std::vector<std::string> MarketBooks::lines(const std::vector<std::string>& fields,
                                            const std::string& where) {
  std::vector<std::string> out;
  auto rs = books_->openRecordset("SELECT * FROM MarketValueStuff" + where +
                                  " ORDER BY Entity, Account, Enterprise, [Group]");
  for (; !rs->EOF(); rs->MoveNext()) {
    std::string row;
    for (const auto& f : fields) {
      // The bar goes in once the row has text, so a first field that reads as empty text leaves no
      // leading bar.
      if (!row.empty()) row += "|";
      row += rs->field(f).toString();
    }
    out.push_back(row);
  }
  return out;
}

std::vector<std::string> MarketBooks::assetRows() {
  std::vector<std::string> out;
  // Reading by rowid with every column makes two results comparable before and after a step.
  // Unlike in lines(), a bar follows the last field too.
  auto rs = books_->openRecordset("SELECT * FROM AssetStuff ORDER BY rowid");
  for (; !rs->EOF(); rs->MoveNext()) {
    std::string row;
    for (int i = 0; i < rs->fieldCount(); ++i) row += rs->field(i).toString() + "|";
    out.push_back(row);
  }
  return out;
}

// Reads the first field of the first row without testing for EOF, so the query has to return a
// row, as SELECT Count(*) does even when nothing matches.
long MarketBooks::count(const std::string& sql, const std::vector<qv::db::Value>& params) {
  return static_cast<long>(books_->openRecordset(sql, params)->field(0).toInt());
}

}  // namespace qv::books::test
