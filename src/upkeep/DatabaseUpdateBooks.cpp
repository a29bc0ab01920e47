/*
 * Brings the books of one company up to the current layout through SQL on a Database that the
 * caller has opened and put in a transaction. patchCompanyBooks is the main path: it corrects
 * accounts, adjustment rules and tax-form rows, renames two asset accounts, then calls the steps
 * for saved queries, ledger fields, key clean-up and vendor fields. takeTemplateQueries and
 * addLineReconciliation stand apart and follow it in the company update. Rows and fields are
 * looked for before they are added, which lets the steps run again on updated books. A name clash
 * is thrown, possibly after earlier statements have written, so the caller must roll back.
 */
#include "upkeep/DatabaseUpdate.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Statement.h"
#include "shell/Module1.h"
#include "upkeep/DatabaseUpdateRows.h"

// The steps that bring a company's books up to the current layout: accounts, rules and
// tax-form lines, the saved queries, the new fields and the cleaned group and enterprise keys.

namespace qv::upkeep {

using namespace update;

namespace {

// The distinct entities holding an account, in table order.
std::vector<QString> entitiesWith(Database& db, const char* account) {
  std::vector<QString> entities;
  // Holds the names in lower case, so entities that differ only in letter case count as one; the
  // first spelling met is the one returned.
  std::set<QString> seen;
  for (const QString& e :
       column(db, "Select Entity from Accounts where Account = ?", "Entity", {Value(account)}))
    if (seen.insert(e.toLower()).second) entities.push_back(e);
  return entities;
}

// Does not return: callers rely on the throw to stop before the clashing rows are written.
[[noreturn]] void collision(const QString& where, const QString& first, const QString& second) {
  throw std::runtime_error(("In " + where + " the names \"" + first + "\" and \"" + second +
                            "\" would become one.  Change one of them, then run the update again.")
                               .toStdString());
}

// The table is tested first, so the field is asked for only in a table that exists. Steps use this
// to pass over books that lack a table or a field.
bool tableHas(Database& db, const char* table, const char* field) {
  return db.hasTable(table) && db.hasField(table, field);
}

// Runs a statement on the connection itself, comparing texts exactly (the program's own
// clean-ups must not touch a name that differs only in letter case).
void exactUpdate(Database& db, const std::string& table, const std::string& field,
                 const QString& from, const QString& to) {
  // Table and field names cannot be bound as parameters, so they are put into the text in double
  // quotes, which also lets a table be called Group, an SQL keyword. The texts are bound: ?1 is
  // the new one, ?2 the old one.
  const std::string sql = "UPDATE \"" + table + "\" SET \"" + field + "\" = ?1 WHERE \"" + field +
                          "\" = ?2 COLLATE BINARY";
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
    qv::db::throwStepFailure(db.handle());
  const std::string a = to.toStdString(), b = from.toStdString();
  // SQLITE_TRANSIENT makes SQLite take its own copy of the text; the length -1 has it read up to
  // the terminating zero.
  sqlite3_bind_text(s, 1, a.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(s, 2, b.c_str(), -1, SQLITE_TRANSIENT);
  // The result is kept so that the statement can be finalized before a failure is thrown;
  // otherwise the throw would leak it.
  const int rc = sqlite3_step(s);
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) qv::db::throwStepFailure(db.handle(), rc);
}

// A table keyed on names the clean-up rewrites: two rows whose keys it would turn into one
// are refused before anything is written, whichever of the key's names would change.
struct KeyedTable {
  const char* table;
  const char* shownAs;  // for the user
  // Must name the whole key: refuseMergedKeys takes two rows for the same one when these fields
  // agree, and would refuse rows that a field left out here keeps apart.
  std::vector<const char*> key;
  std::vector<const char*> cleaned;  // the key's fields the clean-up rewrites
};

// The tables whose rows are checked before the clean-up. The ledger tables it also rewrites, such
// as Details and Records, are not listed, so two names becoming one there is not refused.
const KeyedTable kKeyedTables[] = {
    {"Group", "the groups", {"Entity", "Account", "Group"}, {"Group"}},
    {"Enterprises", "the enterprises", {"Entity", "Enterprise"}, {"Enterprise"}},
    {"AssetStuff",
     "the asset register",
     {"Entity", "Account", "Enterprise", "Group"},
     {"Enterprise", "Group"}},
    {"BegBalStuff",
     "the opening balances",
     {"Entity", "Account", "Enterprise", "Group"},
     {"Enterprise", "Group"}},
};

// Computes for each row the key it would have after the clean-up and keeps it in a map beside the
// key as stored. When a second row arrives at the same cleaned key from a different stored key,
// the clean-up would merge them, and collision throws. It only reads, so a refusal leaves the
// table as it was.
void refuseMergedKeys(Database& db, const KeyedTable& t) {
  if (!db.hasTable(t.table)) return;
  // Without one of its key fields the table cannot be compared by key, and it is passed over.
  for (const char* k : t.key)
    if (!db.hasField(t.table, k)) return;
  struct Seen {
    QString stored;  // the key as it is stored, as the database compares it
    QStringList names;
  };
  std::map<QString, Seen> seen;  // the key once cleaned, as the database compares it
  auto rs = db.openRecordset(std::string("Select * from [") + t.table + "]");
  for (; !rs->EOF(); rs->MoveNext()) {
    QString cleanedKey, storedKey, context;
    QStringList names;
    for (const char* k : t.key) {
      // A null is stood in for by the character 1, so that a row without a name and a row with an
      // empty name get different keys.
      const Value raw = rs->field(k);
      // A name without a value stays so: the clean-up leaves it alone.
      const QString stored =
          raw.isNull() ? QStringLiteral("\x01") : QString::fromStdString(raw.toString());
      // Compared as text through string_view; comparing the two char pointers would test addresses
      // instead.
      const bool rewritten = std::find_if(t.cleaned.begin(), t.cleaned.end(), [&](const char* c) {
                               return std::string_view(c) == k;
                             }) != t.cleaned.end();
      const QString cleaned =
          rewritten && !raw.isNull() ? qv::shell::CleanEntryText(stored) : stored;
      // The zero character closes each part, so that parts cannot run together: "AB" with "C" and
      // "A" with "BC" would both give "abc" without it, but give "ab", "c" and "a", "bc" with it.
      // Lower case follows the way the database compares names.
      cleanedKey += cleaned.toLower() + QChar(0);
      storedKey += stored.toLower() + QChar(0);
      // The rewritten names are kept apart for the message, a null as an empty text; the unchanged
      // parts, joined by " / ", tell the user where the clash is.
      if (rewritten)
        names << (raw.isNull() ? QString() : stored);
      else
        context += (context.isEmpty() ? QString() : QStringLiteral(" / ")) + stored;
    }
    // emplace leaves the first row's entry in place when the cleaned key is already there, and
    // added is then false. Rows whose stored keys were already equal are let through: the clean-up
    // does not cause that match. Comparing with the first row is enough, since a later row that
    // differs from it is refused at once.
    auto [it, added] = seen.emplace(cleanedKey, Seen{storedKey, names});
    if (added || it->second.stored == storedKey) continue;
    // Name the rewritten names in which the two rows differ.
    QStringList first, second;
    // Both lists have one entry for each rewritten field in key order, so the same index means the
    // same field. The cleaned keys are equal, so the unchanged parts agree and the difference lies
    // in these names.
    for (int i = 0; i < names.size(); ++i)
      if (names[i] != it->second.names[i]) {
        first << it->second.names[i];
        second << names[i];
      }
    collision(QString::fromLatin1(t.shownAs) + QStringLiteral(" (") + context + QStringLiteral(")"),
              first.join(QStringLiteral(" / ")), second.join(QStringLiteral(" / ")));
  }
}

void deleteQuery(Database& db, const char* name) {
  try {
    db.deleteQueryDef(name);
  } catch (const qv::db::DbError& e) {
    // Failure 3265 is passed over so that the rebuild can go on to the next name; any other number
    // is thrown on to the caller.
    if (e.number() != 3265) throw;
  }
}

}  // namespace

// Deletes a fixed set of saved queries and creates them again from the texts below, so whatever a
// company had stored under these names is replaced. AccountSort5, Sum2DBorCR and Sum2DBorCRT are
// read by some of them but are not built here.
void DatabaseUpdate::recreateAccountSortQueries(Database& books) {
  struct Query {
    const char* name;
    const char* sql;
  };
  // Splits the amount into a DB and a CR column by the side of the row. With DRorCR 'DB',
  // Adjustment -30 and AmountAdjustment 10, DB is abs(-20) = 20 and CR is 0. DRorCR is given out
  // as DBorCR, the name that Records uses.
  const char* const details =
      "SELECT Entity, Account, Enterprise, [Group], Amount, Adjustment, AmountAdjustment, DRorCR "
      "as DBorCR, IIf([DRorCR]='DB',abs([Adjustment]+[AmountAdjustment]),0) AS DB, "
      "IIf([DRorCR]='CR',abs([Adjustment]+[AmountAdjustment]),0) AS CR, [Date], WeightAdjustment, "
      "UnitAdjustment From Details ORDER BY Entity, Account, Enterprise, [Group], DRorCR, [Date] ";
  // Must keep the same thirteen columns in the same order as the Details text: the PreDBorCR
  // queries join the two with UNION ALL and SELECT *, which matches columns by position.
  const char* const records =
      "SELECT Entity, Account, Enterprise, [Group], Amount, Adjustment, AmountAdjustment, DBorCR, "
      "IIf([DBorCR]='DB',abs([Adjustment]+[AmountAdjustment]),0) AS DB, "
      "IIf([DBorCR]='CR',abs([Adjustment]+[AmountAdjustment]),0) AS CR, [Date], WeightAdjustment, "
      "UnitAdjustment From Records ORDER BY Entity, Account, Enterprise, [Group], DBorCR, [Date] ";
  // A query stands after those of this list that it reads, such as PreDBorCR after DetailDBorCR
  // and RecordDBorCR, or Sum4DBorCRT after both Sum3 queries. Keep that order when adding one:
  // creation runs forward through the list and deletion backward.
  const Query queries[] = {
      {"AccountSort4",
       "SELECT Entity, Class, Account, Type, Indicator, [Tax Schedule],  Visible, Secondary, Inv, "
       "Capital From Accounts Where Entity <> 'Cash' and Type = 'Asset' and [Tax Schedule] = "
       "'Bldg' or [Tax Schedule] = 'Mach' or [Tax Schedule] = 'Offi' or [Tax Schedule] = 'Othe' "
       "or [Tax Schedule] = 'Vehc' or [Tax Schedule] = 'Bred' and Secondary = True and Inv = "
       "False ORDER BY Entity, Account"},
      {"AccountSort6",
       "Select All Entity, "
       "IIf([Type]='Income',2,IIf([Type]='Expense',1,IIf([Type]='Asset',3,IIf([Type]='Liability',"
       "4,5)))) as MainIndexer, Type, Account, Class, Indicator, [Tax Schedule], Visible, "
       "Secondary, Capital from Accounts where Visible = True and Secondary = False "},
      {"AccountSort7",
       "Select All Entity, Account, Type, Indicator from AccountSort5 Union Select All Entity, "
       "Account, Type, Indicator from Accounts where Entity = 'Liabilities' and Inv = True Order "
       "By Entity, Account"},
      {"DetailDBorCR", details},
      {"RecordDBorCR", records},
      {"DetailDBorCRT", details},
      {"RecordDBorCRT", records},
      {"DetailDBorCRBT", details},
      {"RecordDBorCRBT", records},
      {"PreDBorCR", "SELECT * From DetailDBorCR UNION ALL Select * from RecordDBorCR"},
      {"PreDBorCRT", "SELECT * From DetailDBorCRT UNION ALL Select * from RecordDBorCRT"},
      {"PreDBorCRBT", "SELECT * From DetailDBorCRBT UNION ALL Select * from RecordDBorCRBT"},
      {"Sum3DBorCR", "Select * from Sum2DBorCR where MainIndexer < 3"},
      {"Sum3DBorCRT", "Select * from Sum2DBorCRT where MainIndexer > 2"},
      {"Sum4DBorCRT", "Select * from Sum3DBorCR Union All Select * from Sum3DBorCRT"},
  };
  // Queries built on these go first and come back last, so none is left over a missing one.
  for (auto it = std::rbegin(queries); it != std::rend(queries); ++it) deleteQuery(books, it->name);
  for (const Query& q : queries) books.createQueryDef(q.name, q.sql);
}

void DatabaseUpdate::addLedgerFields(Database& books) {
  // Adds one field and fills the rows already stored. When the field is there the lambda returns
  // before the fill, so a later run does not overwrite values entered since. fill goes into the
  // statement as SQL, so a text needs its own quotes, as in "' '".
  auto add = [&](const char* table, const char* field, qv::db::FieldType type, int size,
                 const char* fill) {
    if (!books.hasTable(table)) return;
    for (const auto& f : books.fields(table))
      if (f.name == field) return;  // by its exact name
    qv::db::FieldInfo info;
    info.name = field;
    info.type = type;
    info.size = size;
    // The default serves rows added later; the Update below serves those already in the table.
    if (type == qv::db::FieldType::YesNo) info.defaultValue = Value(false);
    books.addField(table, info);
    books.execute(std::string("Update ") + table + " Set " + field + " = " + fill);
  };
  add("Details", "Comment", qv::db::FieldType::Text, 10, "' '");
  add("Records", "Comment", qv::db::FieldType::Text, 10, "' '");
  add("Details", "UseMe", qv::db::FieldType::YesNo, 0, "False");
  add("Records", "UseMe", qv::db::FieldType::YesNo, 0, "False");
}

void DatabaseUpdate::addVendor1099Fields(Database& books) {
  auto has = [&](const char* table, const char* field) {
    // Field names are compared exactly, with letter case.
    for (const auto& f : books.fields(table))
      if (f.name == field) return true;
    return false;
  };
  // Unlike addLedgerFields, this step sets no default and runs no fill on the rows already stored.
  for (const char* table : {"VendorDetails", "VendorDescription"}) {
    if (!books.hasTable(table)) continue;
    if (!has(table, "Use1099")) {
      qv::db::FieldInfo info;
      info.name = "Use1099";
      info.type = qv::db::FieldType::YesNo;
      books.addField(table, info);
    }
    // PaymentType belongs to VendorDescription only; VendorDetails gets just Use1099.
    if (std::string_view(table) == "VendorDescription" && !has(table, "PaymentType")) {
      qv::db::FieldInfo info;
      info.name = "PaymentType";
      info.type = qv::db::FieldType::Text;
      info.size = 2;
      info.allowZeroLength = true;
      books.addField(table, info);
    }
  }
}

void DatabaseUpdate::cleanGroupAndEnterpriseKeys(Database& books) {
  // The four tables are checked before the first write, so a clash in the last of them is found
  // while no name has been cleaned yet.
  for (const KeyedTable& t : kKeyedTables) refuseMergedKeys(books, t);
  auto clean = [&](const std::vector<const char*>& tables, const char* field) {
    for (const char* table : tables) {
      if (!tableHas(books, table, field)) continue;
      // The names are gathered in full before any is rewritten, so the updates do not change rows
      // still being read. The set tells letter case apart, so "North" and "NORTH" are two entries
      // and each gets its own exactUpdate, which touches only that spelling.
      std::set<QString> values;
      for (const QString& v : column(books,
                                     std::string("Select [") + field + "] from [" + table +
                                         "] where [" + field + "] Is Not Null",
                                     field))
        values.insert(v);
      for (const QString& v : values) {
        const QString cleaned = qv::shell::CleanEntryText(v);
        // Names that are already in their cleaned form cost no statement, so a repeated run
        // normally writes nothing here.
        if (cleaned != v) exactUpdate(books, table, field, v, cleaned);
      }
    }
  };
  // The two lists differ: DepositMain and Group are cleaned only in the field Group, Enterprises
  // only in the field Enterprise. The other six tables appear in both.
  clean({"AssetStuff", "BegBalStuff", "CapitalRecords", "DepositMain", "Details", "Group",
         "Records", "VendorDetails"},
        "Group");
  clean({"AssetStuff", "BegBalStuff", "CapitalRecords", "Details", "Enterprises", "Records",
         "VendorDetails"},
        "Enterprise");
}

void DatabaseUpdate::takeTemplateQueries(Database& books, Database& templateBooks) {
  for (const char* name : {"UnReconciled1", "Reconciled1", "Reconciled2", "Reconciled3",
                           "GeneralNetWorthAfter", "DetailedNetWorthAfter"}) {
    // A query the template does not hold is left in the books as it is, not deleted.
    if (!templateBooks.hasQuery(name)) continue;
    const std::string sql = templateBooks.querySql(name);
    if (!books.hasQuery(name))
      books.createQueryDef(name, sql);
    else if (books.querySql(name) != sql)
      books.replaceQueryDef(name, sql);
  }
}

void DatabaseUpdate::addLineReconciliation(Database& books) {
  if (!books.hasTable("Records")) return;
  // Read before the field is added, because afterwards the field's presence no longer tells
  // whether the books are new to it.
  const bool hadMarks = tableHas(books, "Records", "RecDate");
  if (!hadMarks) {
    qv::db::FieldInfo info;
    info.name = "RecDate";
    info.type = qv::db::FieldType::Date;
    books.addField("Records", info);
  }
  // The marks are worked out only in the run that adds the field; doing it again would overwrite
  // marks set since. For a line dated 15 March and statements of 28 February, 31 March and 30
  // April, Min over the dates from 15 March on gives 31 March. With no such statement Min gives
  // Null, and the line stays unmarked.
  if (hadMarks) return;
  // The older books counted a reconciled line of a bank account from its own date on. Each
  // goes onto the first statement of its account dated on or after it, so that no statement's
  // balance changes; a line after the last statement waits for the next one.
  books.execute(
      "Update Records Set RecDate = (Select Min(Details.RecDate) From Details Where "
      "Details.Entity = 'Cash' And Details.Account = 'Cash' And Details.[Group] = "
      "Records.[Group] And Details.Reconciled = True And Details.RecDate >= Records.[Date]) "
      "Where Entity = 'Cash' And Account = 'Cash' And [Group] <> 'Undistributed Cash' And "
      "[Group] <> 'Cash' And Reconciled = True And [Transaction] In (Select [Transaction] From "
      "Details Where Type <> 'Beginning')");
}

// The order matters in places: accounts are added before the statements that pad their types, and
// renamed before the key clean-up checks for clashes. notes may be null; the messages are then
// dropped and the work is the same.
void DatabaseUpdate::patchCompanyBooks(Database& books, QStringList* notes) {
  auto note = [&](const QString& text) {
    if (notes) notes->append(text);
  };
  // The schedule name of purchased breeding stock.
  if (!any(books,
           "Select * from TaxScheduleNames where ScheduleName = 'Purchased Breeding Livestock'"))
    books.execute(
        "Insert Into TaxScheduleNames (ScheduleName, FormNumber, [Order]) Values ('Purchased "
        "Breeding Livestock', 'Bred', ' 999')");

  // Resale accounts. An "Inventory Adjustments" account of schedule F or C goes, with its
  // rules and groups, unless ledger rows still name it: then it stays and the user is told.
  for (const char* schedule : {"   F", "   C"}) {
    for (const QString& entity :
         column(books,
                "Select Entity from Accounts where Account = 'Inventory Adjustments' and [Tax "
                "Schedule] = ?",
                "Entity", {Value(schedule)})) {
      // Rows are looked for by entity and account only, without the schedule, so a single ledger
      // row keeps the account under both schedules.
      bool used = false;
      for (const char* table :
           {"Details", "Records", "VendorDetails", "AssetStuff", "BegBalStuff", "CapitalRecords"})
        if (tableHas(books, table, "Account") &&
            any(books,
                std::string("Select * from [") + table +
                    "] where Entity = ? and Account = 'Inventory Adjustments'",
                {text(entity)}))
          used = true;
      if (used) {
        note("The account Inventory Adjustments of " + entity +
             " has transactions, so it was kept.");
        continue;
      }
      // Limited to the schedule of this pass. An entity may hold the account under F and under C,
      // and the other one gets its own pass.
      books.execute(
          "Delete * from Accounts where Entity = ? and Account = 'Inventory Adjustments' and [Tax "
          "Schedule] = ?",
          {text(entity), Value(schedule)});
      // Rules and groups do not name a schedule, so they go only when no account of that name is
      // left. If the entity has both, the F pass keeps them for the C account and the C pass
      // removes them.
      if (!hasAccount(books, entity, "Inventory Adjustments")) {
        books.execute(
            "Delete * from Adjustments where EntityUsed = ? and AccountUsed = 'Inventory "
            "Adjustments'",
            {text(entity)});
        books.execute(
            "Delete * from [Group] where Entity = ? and Account = 'Inventory Adjustments'",
            {text(entity)});
      }
    }
  }
  // The leading spaces in '   F' are part of the code: schedule, form and line codes are stored
  // here as four characters, filled on the left.
  books.execute(
      "Update Accounts Set Class = 'Taxable', [Tax Schedule] = '   F' where Account = 'Cost "
      "Resale Crops/Exp Now'  or Account = 'Cost Resale Lvstck/Exp Now' or Account = 'Cost Resale "
      "Other/Exp Now'");
  books.execute(
      "Update Accounts Set Class = 'Non-Taxable', [Tax Schedule] = 'AstF' where Account = 'Coop "
      "Distributions - Stock'");
  books.execute(
      "Update Adjustments Set AccountNo = 'Farm Inventory Adjustments', AccountYes = 'Farm "
      "Inventory Adjustments' where AccountUsed = 'Cost Resale Crops/Exp Now'  or AccountUsed = "
      "'Cost Resale Lvstck/Exp Now' or AccountUsed = 'Cost Resale Other/Exp Now'");

  // Depreciation schedules by the kind of chart; every entity with a marker is visited.
  const std::pair<const char*, const char*> markers[] = {{"Gross Royalty Income", "1120"},
                                                         {"Farm Inventory Adjustments", "   F"},
                                                         {"Deductible Travel", "   C"},
                                                         {"Cleaning and Maintenance", "   E"}};
  // The markers are applied in list order and a later one overwrites an earlier one. An entity
  // with both Farm Inventory Adjustments and Deductible Travel first gets "   F" and ends with "
  // C".
  for (const auto& [marker, code] : markers)
    for (const QString& entity : entitiesWith(books, marker))
      books.execute(
          "Update Accounts Set [Tax Schedule] = ? where Entity = ? and Account = 'Depreciation'",
          {Value(code), text(entity)});
  const std::pair<const char*, const char*> depreciationLines[] = {
      {"   F", "  16"}, {"   C", "  13"}, {"1120", "  20"}, {"   E", "  20"}};
  // The test includes the line number, so a Depreciation row of the same form with another line
  // stays, and the listed one is added beside it.
  for (const auto& [form, line] : depreciationLines)
    if (!any(books,
             "Select * from TaxForms where FormNumber = ? and Account = 'Depreciation' and "
             "TaxLine = ?",
             {Value(form), Value(line)}))
      books.execute(
          "Insert Into TaxForms (FormNumber, Account, TaxLine) Values (?, 'Depreciation', ?)",
          {Value(form), Value(line)});

  // Breeding livestock: the capital accounts and their rules, for every entity that keeps
  // raised breeding stock; the new accounts are shown or hidden as that account is.
  struct Breeding {
    // The account whose presence says that an entity already has this set. When it is there, the
    // set's other accounts and its rules are not looked at.
    const char* key;
    std::vector<AccountValues> accounts;
    std::vector<Rule> rules;
  };
  const Breeding breeding[] = {
      {"Cap Pur Breeding Livestock",
       {{"Cap Pur Breeding Livestock", "Taxable", "Expense", "DB", "4562", true, true, false, true},
        {"Cap Sales Breeding Livestock", "Taxable", "Income", "CR", "4797", true, true, false,
         true}},
       {{"Cap Pur Breeding Livestock", "Purchased Breeding Livestock", false},
        {"Cap Sales Breeding Livestock", "Purchased Breeding Livestock", true}}},
      {"Cap Sale Raised Breeding Lvstk",
       {{"Cap Sale Raised Breeding Lvstk", "Taxable", "Income", "CR", "4797", true, true, false,
         true}},
       {{"Cap Sale Raised Breeding Lvstk", "Raised Breeding Livestock", true}}}};
  for (const Breeding& b : breeding) {
    // The entities are copied to a list first, because the loop below adds rows to Accounts, the
    // table this recordset reads.
    auto rs =
        books.openRecordset("Select * from Accounts where Account ='Raised Breeding Livestock'");
    std::vector<std::pair<QString, bool>> keepers;
    while (!rs->EOF()) {
      keepers.emplace_back(QString::fromStdString(rs->field("Entity").toString()),
                           rs->field("Visible").toBool());
      rs->MoveNext();
    }
    for (const auto& [entity, visible] : keepers) {
      if (hasAccount(books, entity, b.key)) continue;
      // Taken by value, so that setting visible for one entity does not alter the shared table for
      // the next.
      for (AccountValues a : b.accounts) {
        a.visible = visible;
        addAccountWhenMissing(books, entity, a);
      }
      for (const Rule& r : b.rules)
        if (!any(books, "Select * from Adjustments where EntityUsed = ? and AccountUsed = ?",
                 {text(entity), Value(r.used)}))
          insertRule(books, "Adjustments", entity, r);
    }
  }

  // The two asset renames; the groups, rules and tax-form rows of the account follow it.
  auto rename = [&](const char* from, const char* to) {
    // Both names present means that the rename would give Assets two accounts of the same name.
    // After an earlier run the old name is gone, so the check passes and the updates below find
    // nothing.
    if (hasAccount(books, QStringLiteral("Assets"), from) &&
        hasAccount(books, QStringLiteral("Assets"), to))
      collision(QStringLiteral("Accounts"), QString::fromLatin1(from), QString::fromLatin1(to));
    // A group held under both accounts would become a double after the rename: Supplies On Hand /
    // North and Supplies On Hand (Asset) / North, for example. These tables are searched before
    // any table is changed by this rename.
    for (const char* table : {"Group", "AssetStuff", "BegBalStuff"}) {
      if (!tableHas(books, table, "Group")) continue;
      for (const QString& g : column(books,
                                     std::string("Select [Group] from [") + table +
                                         "] where Entity = 'Assets' and Account = ?",
                                     "Group", {Value(from)}))
        if (any(books,
                std::string("Select * from [") + table +
                    "] where Entity = 'Assets' and Account = ? and [Group] = ?",
                {Value(to), text(g)}))
          collision(QString::fromLatin1(table), QString::fromLatin1(from) + " / " + g,
                    QString::fromLatin1(to) + " / " + g);
    }
    // Only rows of the entity Assets are renamed; an account of the same name under another entity
    // keeps it.
    for (const char* table : {"Accounts", "AssetStuff", "BegBalStuff", "CapitalRecords", "Details",
                              "Records", "VendorDetails", "Group"})
      if (tableHas(books, table, "Account"))
        books.execute(std::string("Update [") + table +
                          "] Set Account = ? where Entity = 'Assets' and Account = ?",
                      {Value(to), Value(from)});
    // A rule names four accounts, each with its own entity field. Each pair is tested by itself,
    // so a rule that uses an expense account but adjusts the asset has only the adjusted name
    // changed.
    for (const auto& [entityField, accountField] :
         std::vector<std::pair<const char*, const char*>>{{"EntityUsed", "AccountUsed"},
                                                          {"EntityAdjusted", "AccountAdjusted"},
                                                          {"EntityNo", "AccountNo"},
                                                          {"EntityYes", "AccountYes"}})
      books.execute(std::string("Update Adjustments Set ") + accountField + " = ? where " +
                        entityField + " = 'Assets' and " + accountField + " = ?",
                    {Value(to), Value(from)});
    // The tax-form row is copied under the new name and the old one stays, since TaxForms has no
    // entity to tell whose account it is. The test for the new name keeps a second run from
    // copying again.
    auto rs = books.openRecordset("Select * from TaxForms where Account = ?", {Value(from)});
    if (!rs->EOF() && !any(books, "Select * from TaxForms where Account = ?", {Value(to)}))
      books.execute("Insert Into TaxForms (FormNumber, Account, TaxLine) Values (?, ?, ?)",
                    {rs->field("FormNumber"), Value(to), rs->field("TaxLine")});
  };
  rename("Supplies On Hand", "Supplies On Hand (Asset)");
  addAccountWhenMissing(books, QStringLiteral("Liabilities"), kSimpleLiabilityAdjustments);
  addTaxFormWhenMissing(books, "Liab", "Simple Liability Adjustments", " 520");
  rename("Pre-Paid Expense", "Pre-Paid Expense (Asset)");

  // Assets and net worth.
  addAccountWhenMissing(books, QStringLiteral("Assets"), kInventoryAdjustments);
  books.execute("Update Accounts Set Indicator = 'CR' where Type = 'NetWorth'");

  // The Cash group and the Partnership entity.
  if (!any(books,
           "Select * from [Group] where Entity = 'Cash' and Account = 'Cash' and [Group] = 'Cash'"))
    books.execute(
        "Insert Into [Group] (Entity, Account, [Group], Unit) Values ('Cash', 'Cash', "
        "'Cash', ' ')");
  if (!any(books, "Select * from Entities where Entity = 'Partnership'")) {
    // Shares is added only together with the entity; books that already have a Partnership are
    // left as they are.
    books.execute(
        "Insert Into Entities (Entity, Owner, FederalID, TypeofBusiness) Values ('Partnership', "
        "'Default', '000000000', 'Default Core')");
    addAccountWhenMissing(
        books, QStringLiteral("Partnership"),
        {"Shares", "Non-Taxable", "NetWorth", "CR", "Netw", false, false, false, false});
  }

  // Home entities: the inventory adjustment and IRA accounts.
  for (const QString& entity : entitiesWith(books, "Alimony Received")) {
    addAccountWhenMissing(books, entity, kInventoryAdjustments);
    addAccountWhenMissing(books, entity, kIraKeogh);
  }

  // The simple capital accounts of every ordinary entity, and the simple payables.
  for (const QString& entity : column(books, "Select Entity from Entities", "Entity")) {
    // These four get no simple capital accounts. Partnership has to be named because the step
    // above may just have inserted it into Entities.
    if (entity == QLatin1String("Cash") || entity == QLatin1String("Assets") ||
        entity == QLatin1String("Liabilities") || entity == QLatin1String("Partnership"))
      continue;
    addAccountWhenMissing(
        books, entity,
        {"Simple Capital Purchase", "Taxable", "Expense", "DB", "4562", true, false, false, false});
    addAccountWhenMissing(
        books, entity,
        {"Simple Capital Sale", "Taxable", "Income", "CR", "4797", true, false, false, false});
  }
  addTaxFormWhenMissing(books, "4562", "Simple Capital Purchase", "   8");
  addTaxFormWhenMissing(books, "4797", "Simple Capital Sale", "   8");
  addPayables(books);

  // Can come before addLedgerFields: the query texts list their fields by name and use neither
  // Comment nor UseMe.
  recreateAccountSortQueries(books);
  // The old name has two spaces between its words, the new one has one.
  books.execute(
      "Update TaxForms Set Account = 'IRA Keogh Pensions' where Account = 'IRA  Keogh  Pensions' "
      "and FormNumber = 'Asst'");

  addLedgerFields(books);
  // Runs after the renames and the group insert above, so the check for clashes sees the keys the
  // books will keep. A refusal here comes after many writes, which only the caller's rollback
  // takes back.
  cleanGroupAndEnterpriseKeys(books);
  addVendor1099Fields(books);

  // Pads both types with spaces to twelve characters. It comes after the last account is added, so
  // that accounts entered above as plain "Income" or "Expense" are padded as well.
  books.execute("Update Accounts Set Type = 'Income      ' where Type = 'Income'");
  books.execute("Update Accounts Set Type = 'Expense     ' where Type = 'Expense'");
  // Covers rows that were in TaxForms before this run, under any form number, so they end on the
  // same line as those added above.
  books.execute("Update TaxForms Set TaxLine = '   8' where Account = 'Simple Capital Sale'");
  books.execute("Update TaxForms Set TaxLine = '   8' where Account = 'Simple Capital Purchase'");
  // 'Bred' is the form number given to the Purchased Breeding Livestock schedule at the start of
  // this method, and one of the schedules AccountSort4 selects. Account, tax form and schedule
  // name have to carry the same code.
  books.execute(
      "Update Accounts Set [Tax Schedule] = 'Bred' where Account = 'Purchased Breeding Livestock'");
  books.execute(
      "Update TaxForms Set FormNumber = 'Bred' where Account = 'Purchased Breeding Livestock'");
  books.execute(
      "Update Adjustments Set AccountNo = 'Cost Resale Lvstrck' where AccountUsed = 'Sale Resale "
      "Lvstck/Exp Now'");
  books.execute(
      "Update Adjustments Set AccountYes = 'Cost Resale Lvstrck' where AccountUsed = 'Sale Resale "
      "Lvstck/Exp Now'");
  // The texts are constants, so this rebuild leaves the same set of queries as the earlier call.
  recreateAccountSortQueries(books);
}

}  // namespace qv::upkeep
