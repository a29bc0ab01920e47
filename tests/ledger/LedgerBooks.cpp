/*
 * Gives each ledger test its own books database, filled with a small chart of accounts, and a
 * scripted replacement for the user's prompts. SetUp copies the template into the test's temporary
 * directory and opens it. The insert and read helpers all go through that one connection, so they
 * work only after SetUp has run, and a derived fixture calls it before adding its own rows. The
 * prompt recorder needs no database.
 */
#include "LedgerBooks.h"

#include "platform/db/Recordset.h"

namespace qv::ledger::test {

using qv::db::Value;

// The returned function holds a pointer to this recorder, not a copy, so the recorder must outlive
// every use of it.
PromptFn PromptRecorder::fn() {
  return [this](const QString& text, qv::forms::Buttons buttons, qv::forms::Icon icon,
                const QString& title, qv::forms::DefaultButton defaultButton) {
    shown.push_back({text, buttons, icon, title, defaultButton});
    // When the script runs out, a box with only OK gets Ok and any other gets No. With one
    // scripted answer and two questions, the second is declined.
    if (answers.empty()) {
      return buttons == qv::forms::Buttons::Ok ? qv::forms::Answer::Ok : qv::forms::Answer::No;
    }
    // Copied before the pop, which destroys the front element.
    const qv::forms::Answer a = answers.front();
    answers.pop_front();
    return a;
  };
}

std::vector<QString> PromptRecorder::texts() const {
  std::vector<QString> t;
  for (const Shown& s : shown) t.push_back(s.text);
  return t;
}

DistributionLine gridLine(const char* entity, const char* account, const char* amount,
                          const char* units, const char* weights, const char* enterprise,
                          const char* group) {
  DistributionLine l;
  l.Entity = QString::fromUtf8(entity);
  l.Account = QString::fromUtf8(account);
  l.Enterprise = QString::fromUtf8(enterprise);
  l.Group = QString::fromUtf8(group);
  l.Units = QString::fromUtf8(units);
  l.Weights = QString::fromUtf8(weights);
  l.Amount = QString::fromUtf8(amount);
  return l;
}

void LedgerBooks::SetUp() {
  path_ = dir_.copyFromProgram("CompanyDefault.MDB");
  books_ = qv::db::Database::open(path_);
  books_->execute(
      "INSERT INTO Entities (Entity, Owner, FederalID, TypeofBusiness) VALUES "
      "('Farm', 'Owner', '000000000', 'Default Farm')");
  addAccount("Farm", "Feed", "Expense", "DB");
  addAccount("Farm", "Grain Sales", "Income", "CR");
  addAccount("Farm", "Market Livestock", "Asset", "DB");
  addAccount("Farm", "Cap Pur Breeding Livestock", "Asset", "DB");
  addAccount("Farm", "Cap Sales Breeding Livestock", "Income", "CR");
  addAccount("Farm", "Purchased Breeding Livestock", "Asset", "DB");
  addAccount("Farm", "Asset Adjustments", "Expense", "DB");
  addAccount("Farm", "Raised Breeding Livestock", "Asset", "DB");
  // Yes and no both lead to Asset Adjustments, so the answer doesn't change the account. The two
  // rules differ in the account used and in Calculate, which is true only for sales.
  addRule("Farm", "Cap Pur Breeding Livestock", "Purchased Breeding Livestock", 1, false, false,
          " ", "Asset Adjustments", "Asset Adjustments");
  addRule("Farm", "Cap Sales Breeding Livestock", "Purchased Breeding Livestock", 1, true, false,
          " ", "Asset Adjustments", "Asset Adjustments");
}

void LedgerBooks::addAccount(const char* entity, const char* account, const char* type,
                             const char* indicator) {
  books_->execute(
      "INSERT INTO Accounts (Entity, Account, Class, Type, Indicator, [Tax Schedule], Visible) "
      "VALUES (?, ?, 'Taxable', ?, ?, 'Farm', True)",
      {Value(entity), Value(account), Value(type), Value(indicator)});
}

void LedgerBooks::addRule(const char* entity, const char* used, const char* adjusted, int sign,
                          bool calculate, bool ask, const char* message, const char* yes,
                          const char* no) {
  // Values bind by position, so the entity is passed four times. The adjusted side is fixed as DB,
  // both answer sides as CR.
  books_->execute(
      "INSERT INTO Adjustments (EntityUsed, AccountUsed, EntityAdjusted, AccountAdjusted, "
      "AdjustedSign, AdjustedDBorCR, Calculate, Ask, Message, EntityYes, AccountYes, YesDBorCR, "
      "EntityNo, AccountNo, NoDBorCR) VALUES (?, ?, ?, ?, ?, 'DB', ?, ?, ?, ?, ?, 'CR', ?, ?, "
      "'CR')",
      {Value(entity), Value(used), Value(entity), Value(adjusted), Value(sign), Value(calculate),
       Value(ask), Value(message), Value(entity), Value(yes), Value(entity), Value(no)});
}

void LedgerBooks::addHolding(long transaction, int line, const char* entity, const char* account,
                             const char* enterprise, const char* group, double units, double weight,
                             double amount, const char* date) {
  // Units, weight and amount are each bound twice, as the line's figures and as its adjustments:
  // an amount of -120.5 fills both Amount and AmountAdjustment. No Details header is written.
  books_->execute(
      "INSERT INTO Records ([Transaction], Line, Entity, Account, Enterprise, [Group], Units, "
      "Weight, Amount, AccountType, DBorCR, UnitAdjustment, WeightAdjustment, AmountAdjustment, "
      "ShowMe, Deposited, [Date], Comment) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'DB', 'DB', ?, ?, "
      "?, True, True, ?, ' ')",
      {Value(transaction), Value(line), Value(entity), Value(account), Value(enterprise),
       Value(group), Value(units), Value(weight), Value(amount), Value(units), Value(weight),
       Value(amount), Value(date)});
}

// Counts by stepping through the rows, so pass a plain SELECT; a COUNT(*) query would give 1.
long LedgerBooks::count(const std::string& sql, const std::vector<Value>& params) {
  auto rs = books_->openRecordset(sql, params);
  long n = 0;
  for (; !rs->EOF(); rs->MoveNext()) ++n;
  return n;
}

Value LedgerBooks::value(const std::string& sql, const std::vector<Value>& params) {
  auto rs = books_->openRecordset(sql, params);
  // No row gives a default Value; otherwise only the first column of the first row is read.
  if (rs->EOF()) return Value();
  return rs->field(0);
}

}  // namespace qv::ledger::test
