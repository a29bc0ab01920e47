/*
 * Brings the defaults database and the template books up to date with accounts, tax lines and
 * rules, by SQL statements and small recordset edits. Inserts come after a look for the row and
 * updates set fixed values, so the steps can be repeated on a database that already has them.
 * Chart templates are optional and tested with hasTable before use, while Tax Forms and Tax
 * Schedule Names are used directly and have to exist. Form codes and line numbers are text of four
 * characters, padded on the left, and the comparisons depend on that padding.
 */
#include "upkeep/DatabaseUpdate.h"

#include <utility>
#include <vector>

#include "platform/db/Recordset.h"
#include "upkeep/DatabaseUpdateRows.h"

// The steps on the program folder's databases: the defaults database with its chart templates
// and tax forms, and the template books new companies are made from.

namespace qv::upkeep {

using namespace update;

namespace {

const char* const kExpense = "Expense     ";  // padded to the field's twelve characters
const char* const kIncome = "Income      ";

}  // namespace

void DatabaseUpdate::patchDefaultsDatabase(Database& defaults) {
  defaults.execute(
      "Update [Tax Forms] Set Description = 'IRA Keogh Pensions' where Description = 'IRA  Keogh  "
      "Pensions' and FormNumber = 'Asst'");
  struct Line {
    const char* form;
    const char* description;
    const char* line;
  };
  const Line lines[] = {{"   F", "Depreciation", "  16"},
                        {"   C", "Depreciation", "  13"},
                        {"1120", "Depreciation", "  20"},
                        {"   E", "Depreciation", "  20"},
                        {"Liab", "Simple Liability Adjustments", " 520"}};
  for (const Line& l : lines) {
    // Year, form and description decide together, because Depreciation stands on four forms:
    // finding it on '   F' must not stop the row for '   C'.
    if (any(defaults,
            "Select * from [Tax Forms] where Year = '1999' and FormNumber = ? and Description = ?",
            {Value(l.form), Value(l.description)}))
      continue;
    defaults.execute(
        "Insert Into [Tax Forms] (Year, FormNumber, Description, Line, Type, Secondary, Inv, "
        "Capital) Values ('1999', ?, ?, ?, 'Expense', True, False, False)",
        {Value(l.form), Value(l.description), Value(l.line)});
  }
  const std::pair<const char*, const char*> schedules[] = {
      {"Default Farm", "   F"},
      {"Default Rent & Suplmntl Income", "   E"},
      {"Default Small Business", "   C"},
      {"Default Corporation", "1120"}};
  for (const auto& [table, code] : schedules) {
    if (!defaults.hasTable(table)) continue;
    // Only the first Depreciation row of a template is changed. The EOF test comes before Edit
    // because an empty result has no row to edit, and Update is what writes the new field.
    auto rs = defaults.openRecordset(std::string("Select * from [") + table +
                                     "] where Account = 'Depreciation'");
    if (rs->EOF()) continue;
    rs->Edit();
    rs->setField("Tax Schedule", Value(code));
    rs->Update();
  }
  if (defaults.hasTable("Adjustments Default Farm")) {
    auto rs = defaults.openRecordset(
        "Select * From [Adjustments Default Farm] Where AccountUsed = 'Sale Resale Lvstck/Exp "
        "Now'");
    if (!rs->EOF()) {
      rs->Edit();
      rs->setField("AccountNo", Value("Cost Resale Lvstrck"));
      rs->setField("AccountYes", Value("Cost Resale Lvstrck"));
      rs->Update();
    }
  }
}

void DatabaseUpdate::correctDefaultTaxLines(Database& defaults) {
  // Both updates are limited to the 1999 rows of form '   F', so the same descriptions on other
  // forms or in other years keep their lines.
  defaults.execute(
      "Update [Tax Forms] Set Line = '  30' where Description = 'Supplies Purchased' and "
      "FormNumber = '   F' and Year = '1999'");
  defaults.execute(
      "Update [Tax Forms] Set Line = '  31' where Description = 'Taxes' and FormNumber = '   F' "
      "and Year = '1999'");
}

void DatabaseUpdate::patchChartTemplates(Database& defaults) {
  // Adds an account to one chart template, unless the table is absent or already has an account of
  // that name. The new row gets a single space as its entity, and insertAccount is told to leave
  // Visible out, so the visible flag in the values passed below has no effect.
  auto addToTemplate = [&](const char* table, const AccountValues& a) {
    if (!defaults.hasTable(table)) return;
    if (any(defaults, std::string("Select * from [") + table + "] where Account = ?",
            {Value(a.account)}))
      return;
    insertAccount(defaults, table, QStringLiteral(" "), a, false);
  };
  addToTemplate("Default Home", kInventoryAdjustments);
  addToTemplate("Default Home", kIraKeogh);
  if (defaults.hasTable("Default Farm")) {
    defaults.execute(
        "Update [Default Farm] Set Class = 'Taxable', [Tax Schedule] = '   F' where Account = "
        "'Cost Resale Crops/Exp Now' or Account = 'Cost Resale Lvstck/Exp Now' or Account = 'Cost "
        "Resale Other/Exp Now'");
    defaults.execute(
        "Update [Default Farm] Set Class = 'Non-Taxable', [Tax Schedule] = 'AstF' where Account = "
        "'Coop Distributions - Stock'");
  }
  addToTemplate("Default Farm", {"Cap Pur Breeding Livestock", "Taxable", "Expense", "DB", "4562",
                                 false, true, false, true});
  addToTemplate("Default Farm", {"Cap Sales Breeding Livestock", "Taxable", "Income", "CR", "4797",
                                 false, true, false, true});
  addToTemplate("Default Farm", {"Cap Sale Raised Breeding Lvstk", "Taxable", "Income", "CR",
                                 "4797", false, true, false, true});
  if (defaults.hasTable("Adjustments Default Farm")) {
    defaults.execute(
        "Update [Adjustments Default Farm] Set AccountNo = 'Farm Inventory Adjustments', "
        "AccountYes = 'Farm Inventory Adjustments' where AccountUsed = 'Cost Resale Crops/Exp "
        "Now' or AccountUsed = 'Cost Resale Lvstck/Exp Now' or AccountUsed = 'Cost Resale "
        "Other/Exp Now'");
    // The third value goes into Calculate: false for the purchase, true for the two sales. A rule
    // is added only when no row has its AccountUsed, so an existing rule keeps its adjusted
    // account, whatever that is.
    const Rule rules[] = {{"Cap Pur Breeding Livestock", "Purchased Breeding Livestock", false},
                          {"Cap Sales Breeding Livestock", "Purchased Breeding Livestock", true},
                          {"Cap Sale Raised Breeding Lvstk", "Raised Breeding Livestock", true}};
    for (const Rule& r : rules)
      if (!any(defaults, "Select * from [Adjustments Default Farm] where AccountUsed = ?",
               {Value(r.used)}))
        insertRule(defaults, "Adjustments Default Farm", QStringLiteral(" "), r);
  }
  const char* const templates[] = {"Default Farm", "Default Home", "Default Corporation",
                                   "Default Small Business", "Default Rent & Suplmntl Income"};
  for (const char* t : templates) {
    addToTemplate(t, {"Simple Capital Purchase", "Taxable", "Expense", "DB", "4562", false, false,
                      false, false});
    addToTemplate(
        t, {"Simple Capital Sale", "Taxable", "Income", "CR", "4797", false, false, false, false});
  }
  struct TaxForm {
    const char* description;
    const char* form;
    const char* line;
    const char* type;
    bool secondary, inv;
  };
  std::vector<TaxForm> forms = {
      {"Simple Capital Purchase", "4562", "   8", "Expense", false, false},
      {"Simple Capital Sale", "4797", "   8", "Income", false, false}};
  // The same list feeds addPayables for the books, so a change to kPayables reaches both the books
  // and the defaults. With the two capital accounts this makes twelve candidates.
  for (const Payable& p : kPayables)
    forms.push_back({p.account, "Liab", p.line, "Liability", true, true});
  // Looks by description only, unlike patchDefaultsDatabase: a row of any year or form is enough
  // to keep the 1999 row from being added.
  for (const TaxForm& f : forms)
    if (!any(defaults, "Select * from [Tax Forms] where Description = ?", {Value(f.description)}))
      defaults.execute(
          "Insert Into [Tax Forms] (Year, FormNumber, Description, Line, Type, Secondary, Inv, "
          "Capital) Values ('1999', ?, ?, ?, ?, ?, ?, False)",
          {Value(f.form), Value(f.description), Value(f.line), Value(f.type), Value(f.secondary),
           Value(f.inv)});
  if (!any(
          defaults,
          "Select * from [Tax Schedule Names] where ScheduleName = 'Purchased Breeding Livestock'"))
    defaults.execute(
        "Insert Into [Tax Schedule Names] (ScheduleName, FormNumber, [Order], [Year]) Values "
        "('Purchased Breeding Livestock', 'Bred', ' 999', '1999')");

  // The statements of the templates.
  if (defaults.hasTable("Default Farm"))
    defaults.execute(
        "Delete * from [Default Farm] where Account = 'Inventory Adjustments' and [Tax Schedule] "
        "= '   F'");
  if (defaults.hasTable("Default Small Business"))
    defaults.execute(
        "Delete * from [Default Small Business] where Account = 'Inventory Adjustments' and [Tax "
        "Schedule] = '   C'");
  // Rows inserted above already have this line. The two updates are for rows that were there
  // before with another one.
  defaults.execute(
      "Update [Tax Forms] Set Line = '   8' where Description = 'Simple Capital Sale'");
  defaults.execute(
      "Update [Tax Forms] Set Line = '   8' where Description = 'Simple Capital Purchase'");
  const char* const ordered[] = {"Default Farm", "Default Small Business", "Default Corporation",
                                 "Default Home", "Default Rent & Suplmntl Income"};
  for (const char* t : ordered)
    if (defaults.hasTable(t))
      defaults.execute(std::string("Update [") + t +
                       "] Set Indicator = 'CR' where Type = 'NetWorth'");
  // Has to follow the inserts above, which write the plain words: the Type 'Expense' of a new
  // Simple Capital Purchase row becomes 'Expense' with five spaces after it. Run earlier, the loop
  // would leave the new rows unpadded. The plain word is made by trimming the padded constant, so
  // the two cannot drift apart.
  for (const char* padded : {kExpense, kIncome}) {
    const std::string plain = QString::fromLatin1(padded).trimmed().toStdString();
    for (const char* t : ordered)
      if (defaults.hasTable(t))
        defaults.execute(std::string("Update [") + t + "] Set Type = ? where Type = ?",
                         {Value(padded), Value(plain)});
    defaults.execute("Update [Tax Forms] Set Type = ? where Type = ?",
                     {Value(padded), Value(plain)});
  }
  // The schedule name inserted above, the chart account here and the tax form below all have to
  // carry the same code, 'Bred'.
  if (defaults.hasTable("Default Farm"))
    defaults.execute(
        "Update [Default Farm] Set [Tax Schedule] = 'Bred' where Account = 'Purchased Breeding "
        "Livestock'");
  defaults.execute(
      "Update [Tax Forms] Set FormNumber = 'Bred' where Description = 'Purchased Breeding "
      "Livestock'");
}

// Here accounts are rows of one Accounts table told apart by entity, where the defaults database
// has a table for each chart.
void DatabaseUpdate::patchTemplateBooks(Database& books) {
  recreateAccountSortQueries(books);
  addAccountWhenMissing(books, QStringLiteral("Assets"), kInventoryAdjustments);
  addAccountWhenMissing(
      books, QStringLiteral("Partnership"),
      {"Shares", "Non-Taxable", "NetWorth", "CR", "Netw", false, false, false, false});
  if (!any(books,
           "Select * from [Group] where Entity = 'Cash' and Account = 'Cash' and [Group] = 'Cash'"))
    books.execute(
        "Insert Into [Group] (Entity, Account, [Group], Unit) Values ('Cash', 'Cash', "
        "'Cash', ' ')");
  if (!any(books, "Select * from Entities where Entity = 'Partnership'"))
    books.execute(
        "Insert Into Entities (Entity, Owner, FederalID, TypeofBusiness) Values ('Partnership', "
        "'Default', '000000000', 'Default Core')");
  // column has read all the entities before the first rename, so the updates do not disturb the
  // reading. The test is made for each entity: one with only 'Supplies On Hand' gets the new name,
  // while one that has both is left alone.
  for (const auto& [from, to] :
       {std::pair<const char*, const char*>{"Supplies On Hand", "Supplies On Hand (Asset)"},
        {"Pre-Paid Expense", "Pre-Paid Expense (Asset)"}}) {
    // A template that holds both names keeps both: two accounts never become one.
    for (const QString& entity :
         column(books, "Select Entity from Accounts where Account = ?", "Entity", {Value(from)}))
      if (!hasAccount(books, entity, to))
        books.execute("Update Accounts Set Account = ? where Entity = ? and Account = ?",
                      {Value(to), text(entity), Value(from)});
  }
  // Gives NetWorth accounts of every entity the indicator that patchChartTemplates gives them in
  // the chart templates.
  books.execute("Update Accounts Set Indicator = 'CR' where Type = 'NetWorth'");
  addLedgerFields(books);
  addLineReconciliation(books);
  addVendor1099Fields(books);
  addPayables(books);
  addAccountWhenMissing(books, QStringLiteral("Liabilities"), kSimpleLiabilityAdjustments);
  // Form and line are the same as in the row patchDefaultsDatabase adds to the defaults, so a
  // change to one is needed in the other.
  addTaxFormWhenMissing(books, "Liab", "Simple Liability Adjustments", " 520");
}

}  // namespace qv::upkeep
