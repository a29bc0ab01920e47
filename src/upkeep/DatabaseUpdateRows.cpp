/*
 * Adds accounts, tax-form lines and adjustment rules to a database, and holds the reads that
 * decide whether a row is needed. The WhenMissing functions look first and insert after, so a
 * second run adds nothing and rows already there keep their values. insertAccount and insertRule
 * insert without looking, which leaves that check to their callers.
 */
#include "upkeep/DatabaseUpdateRows.h"

#include "platform/db/Recordset.h"

namespace qv::upkeep::update {

Value text(const QString& s) { return Value(s.toStdString()); }

bool any(Database& db, std::string_view sql, const std::vector<Value>& params) {
  auto rs = db.openRecordset(sql, params);
  return !rs->EOF();
}

// Reads the whole result into memory and lets go of the recordset on return, so a caller may
// update the same table while walking the values.
std::vector<QString> column(Database& db, std::string_view sql, const char* field,
                            const std::vector<Value>& params) {
  std::vector<QString> values;
  auto rs = db.openRecordset(sql, params);
  while (!rs->EOF()) {
    values.push_back(QString::fromStdString(rs->field(field).toString()));
    rs->MoveNext();
  }
  return values;
}

void insertAccount(Database& db, const std::string& table, const QString& entity,
                   const AccountValues& a, bool withVisible) {
  // Without the flag the Visible column is left out of the statement and a.visible is ignored. The
  // table name is joined into the SQL because a parameter can stand only for a value.
  if (withVisible) {
    db.execute(
        "Insert Into [" + table +
            "] (Entity, Class, Account, Type, Indicator, [Tax Schedule], Visible, "
            "Secondary, Inv, Capital) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {text(entity), Value(a.cls), Value(a.account), Value(a.type), Value(a.indicator),
         Value(a.schedule), Value(a.visible), Value(a.secondary), Value(a.inv), Value(a.capital)});
  } else {
    db.execute("Insert Into [" + table +
                   "] (Entity, Class, Account, Type, Indicator, [Tax Schedule], Secondary, Inv, "
                   "Capital) Values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
               {text(entity), Value(a.cls), Value(a.account), Value(a.type), Value(a.indicator),
                Value(a.schedule), Value(a.secondary), Value(a.inv), Value(a.capital)});
  }
}

bool hasAccount(Database& db, const QString& entity, const char* account) {
  return any(db, "Select * from Accounts where Entity = ? and Account = ?",
             {text(entity), Value(account)});
}

void addAccountWhenMissing(Database& db, const QString& entity, const AccountValues& a) {
  if (!hasAccount(db, entity, a.account)) insertAccount(db, "Accounts", entity, a);
}

void addTaxFormWhenMissing(Database& db, const char* form, const char* account, const char* line) {
  // Looks for the account alone: one that already has a line on another form gets no second row.
  if (any(db, "Select * from TaxForms where Account = ?", {Value(account)})) return;
  db.execute("Insert Into TaxForms (FormNumber, Account, TaxLine) Values (?, ?, ?)",
             {Value(form), Value(account), Value(line)});
}

// The one entity fills all four entity columns, so a rule added here stays within a single entity.
void insertRule(Database& db, const std::string& table, const QString& entity, const Rule& r) {
  db.execute("Insert Into [" + table +
                 "] (EntityUsed, AccountUsed, EntityAdjusted, AccountAdjusted, AdjustedSign, "
                 "AdjustedDBorCR, Calculate, EntityNo, AccountNo, EntityYes, AccountYes, Ask, "
                 "Message, NoDBorCR, YesDBorCR) Values (?, ?, ?, ?, 1, 'DB', ?, ?, "
                 "'Asset Adjustments', ?, 'Asset Adjustments', False, ' ', 'DB', 'DB')",
             {text(entity), Value(r.used), text(entity), Value(r.adjusted), Value(r.calculate),
              text(entity), text(entity)});
}

namespace {

// The four flags are visible, secondary, inv and capital, in the order AccountValues declares
// them.
AccountValues payable(const char* account) {
  return {account, "Non-Taxable", "Liability", "CR", "Liab", true, true, true, false};
}

}  // namespace

void addPayables(Database& db) {
  for (const Payable& p : kPayables) {
    addAccountWhenMissing(db, QStringLiteral("Liabilities"), payable(p.account));
    addTaxFormWhenMissing(db, "Liab", p.account, p.line);
  }
}

}  // namespace qv::upkeep::update
