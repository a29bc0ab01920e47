#include "upkeep/DatabaseUpdate.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

#include "payroll/SocialSecurityWages.h"
#include "platform/basic/Format.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/StepFault.h"
#include "platform/files/FileOps.h"
#include "platform/files/ProgramFolder.h"
#include "shell/Module1.h"

namespace qv::upkeep {

namespace {

using qv::db::Database;
using qv::db::Value;
using qv::files::FileOps;
using qv::files::ProgramFolder;

const char* const kExpense = "Expense     ";  // padded to the field's twelve characters
const char* const kIncome = "Income      ";

Value text(const QString& s) { return Value(s.toStdString()); }

bool any(Database& db, std::string_view sql, const std::vector<Value>& params = {}) {
  auto rs = db.openRecordset(sql, params);
  return !rs->EOF();
}

std::vector<QString> column(Database& db, std::string_view sql, const char* field,
                            const std::vector<Value>& params = {}) {
  std::vector<QString> values;
  auto rs = db.openRecordset(sql, params);
  while (!rs->EOF()) {
    values.push_back(QString::fromStdString(rs->field(field).toString()));
    rs->MoveNext();
  }
  return values;
}

// The distinct entities holding an account, in table order.
std::vector<QString> entitiesWith(Database& db, const char* account) {
  std::vector<QString> entities;
  std::set<QString> seen;
  for (const QString& e :
       column(db, "Select Entity from Accounts where Account = ?", "Entity", {Value(account)}))
    if (seen.insert(e.toLower()).second) entities.push_back(e);
  return entities;
}

struct AccountValues {
  const char* account;
  const char* cls;
  const char* type;
  const char* indicator;
  const char* schedule;
  bool visible, secondary, inv, capital;
};

void insertAccount(Database& db, const std::string& table, const QString& entity,
                   const AccountValues& a, bool withVisible = true) {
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
  if (any(db, "Select * from TaxForms where Account = ?", {Value(account)})) return;
  db.execute("Insert Into TaxForms (FormNumber, Account, TaxLine) Values (?, ?, ?)",
             {Value(form), Value(account), Value(line)});
}

struct Rule {
  const char* used;
  const char* adjusted;
  bool calculate;
};

void insertRule(Database& db, const std::string& table, const QString& entity, const Rule& r) {
  db.execute("Insert Into [" + table +
                 "] (EntityUsed, AccountUsed, EntityAdjusted, AccountAdjusted, AdjustedSign, "
                 "AdjustedDBorCR, Calculate, EntityNo, AccountNo, EntityYes, AccountYes, Ask, "
                 "Message, NoDBorCR, YesDBorCR) Values (?, ?, ?, ?, 1, 'DB', ?, ?, "
                 "'Asset Adjustments', ?, 'Asset Adjustments', False, ' ', 'DB', 'DB')",
             {text(entity), Value(r.used), text(entity), Value(r.adjusted), Value(r.calculate),
              text(entity), text(entity)});
}

// The ten payable accounts of the entity Liabilities, with their tax lines.
struct Payable {
  const char* account;
  const char* line;
};
const Payable kPayables[] = {
    {"Simple Accounts Payable - ST", " 801"},  {"Simple Interest Payable - ST", " 813"},
    {"Simple Interest Payable - Int", " 821"}, {"Simple Interest Payable - LT", " 829"},
    {"Simple Other Taxes Payable", " 840"},    {"Simple Accounts Payable - Int", " 845"},
    {"Simple Lease Payable", " 857"},          {"Simple Personal - ST", " 833"},
    {"Simple Personal - Int", " 861"},         {"Simple Personal - LT", " 877"},
};
AccountValues payable(const char* account) {
  return {account, "Non-Taxable", "Liability", "CR", "Liab", true, true, true, false};
}
const AccountValues kSimpleLiabilityAdjustments = {"Simple Liability Adjustments",
                                                   "Non-Taxable",
                                                   "Expense",
                                                   "DB",
                                                   "Liab",
                                                   true,
                                                   true,
                                                   false,
                                                   false};
const AccountValues kInventoryAdjustments = {
    "Inventory Adjustments", "Non-Taxable", "Expense", "DB", "Asst", true, true, false, false};
const AccountValues kIraKeogh = {
    "IRA Keogh Pensions", "Non-Taxable", "Asset", "DB", "Asst", true, true, true, false};

void addPayables(Database& db) {
  for (const Payable& p : kPayables) {
    addAccountWhenMissing(db, QStringLiteral("Liabilities"), payable(p.account));
    addTaxFormWhenMissing(db, "Liab", p.account, p.line);
  }
}

[[noreturn]] void collision(const QString& where, const QString& first, const QString& second) {
  throw std::runtime_error(("In " + where + " the names \"" + first + "\" and \"" + second +
                            "\" would become one.  Change one of them, then run the update again.")
                               .toStdString());
}

bool tableHas(Database& db, const char* table, const char* field) {
  return db.hasTable(table) && db.hasField(table, field);
}

// Runs a statement on the connection itself, comparing texts exactly (the program's own
// clean-ups must not touch a name that differs only in letter case).
void exactUpdate(Database& db, const std::string& table, const std::string& field,
                 const QString& from, const QString& to) {
  const std::string sql = "UPDATE \"" + table + "\" SET \"" + field + "\" = ?1 WHERE \"" + field +
                          "\" = ?2 COLLATE BINARY";
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
    throw qv::db::DbError(3000, sqlite3_errmsg(db.handle()));
  const std::string a = to.toStdString(), b = from.toStdString();
  sqlite3_bind_text(s, 1, a.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(s, 2, b.c_str(), -1, SQLITE_TRANSIENT);
  const int rc = sqlite3_step(s);
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) throw qv::db::DbError(3000, sqlite3_errmsg(db.handle()));
}

// A table keyed on names the clean-up rewrites: two rows whose keys it would turn into one
// are refused before anything is written, whichever of the key's names would change.
struct KeyedTable {
  const char* table;
  const char* shownAs;  // for the user
  std::vector<const char*> key;
  std::vector<const char*> cleaned;  // the key's fields the clean-up rewrites
};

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

void refuseMergedKeys(Database& db, const KeyedTable& t) {
  if (!db.hasTable(t.table)) return;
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
      const Value raw = rs->field(k);
      // A name without a value stays so: the clean-up leaves it alone.
      const QString stored =
          raw.isNull() ? QStringLiteral("\x01") : QString::fromStdString(raw.toString());
      const bool rewritten = std::find_if(t.cleaned.begin(), t.cleaned.end(), [&](const char* c) {
                               return std::string_view(c) == k;
                             }) != t.cleaned.end();
      const QString cleaned =
          rewritten && !raw.isNull() ? qv::shell::CleanEntryText(stored) : stored;
      cleanedKey += cleaned.toLower() + QChar(0);
      storedKey += stored.toLower() + QChar(0);
      if (rewritten)
        names << (raw.isNull() ? QString() : stored);
      else
        context += (context.isEmpty() ? QString() : QStringLiteral(" / ")) + stored;
    }
    auto [it, added] = seen.emplace(cleanedKey, Seen{storedKey, names});
    if (added || it->second.stored == storedKey) continue;
    // Name the rewritten names in which the two rows differ.
    QStringList first, second;
    for (int i = 0; i < names.size(); ++i)
      if (names[i] != it->second.names[i]) {
        first << it->second.names[i];
        second << names[i];
      }
    collision(QString::fromLatin1(t.shownAs) + QStringLiteral(" (") + context + QStringLiteral(")"),
              first.join(QStringLiteral(" / ")), second.join(QStringLiteral(" / ")));
  }
}

// Another database of the company attached to its books' connection under a name, so that a
// company's files are updated in one transaction. Made outside a transaction.
class AttachedFile {
 public:
  AttachedFile(Database& books, const std::string& path, const char* name)
      : db_(books.handle()), name_(name) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, ("ATTACH DATABASE ? AS " + name_).c_str(), -1, &s, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_bind_text(s, 1, path.c_str(), -1, SQLITE_TRANSIENT);
      rc = sqlite3_step(s);
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) throw qv::db::DbError(3024, "Could not find file '" + path + "'.");
  }
  ~AttachedFile() {
    sqlite3_exec(db_, ("DETACH DATABASE " + name_).c_str(), nullptr, nullptr, nullptr);
  }
  AttachedFile(const AttachedFile&) = delete;
  AttachedFile& operator=(const AttachedFile&) = delete;

 private:
  sqlite3* db_;
  std::string name_;
};

// A statement of SQLite's own SQL (Jet SQL names no attached file), as one step of the layer;
// true when it gave a row.
bool runStep(Database& db, const std::string& sql) {
  qv::db::StepFault::point();
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &s, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(s);
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw qv::db::DbError(qv::db::err::Unexpected, sqlite3_errmsg(db.handle()));
  return rc == SQLITE_ROW;
}

void deleteQuery(Database& db, const char* name) {
  try {
    db.deleteQueryDef(name);
  } catch (const qv::db::DbError& e) {
    if (e.number() != 3265) throw;
  }
}

// A database of the company folder that the update makes from the program folder's template
// when the folder lacks it; the copy is listed so that a failed company can be put back.
void provideFromTemplate(const QString& folder, const QString& name, const QString& what,
                         QStringList& copiedIn, QStringList* notes) {
  const QString target = ProgramFolder::companyFilePath(folder, name);
  if (QFileInfo(FileOps::resolvePath(target)).isFile()) return;
  const QString shipped = FileOps::resolvePath(ProgramFolder::filePath(name));
  if (!QFileInfo(shipped).isFile())
    throw std::runtime_error(("its " + what + " " + name +
                              " is missing, and the program folder has no " + name +
                              " to make it from")
                                 .toStdString());
  copiedIn << target;
  QString error;
  if (!FileOps::copyFile(shipped, target, FileOps::Overwrite::No, &error))
    throw std::runtime_error(
        ("its " + what + " " + name + " could not be made from the template: " + error)
            .toStdString());
  if (notes)
    *notes << folder + QStringLiteral(": its ") + what +
                  QStringLiteral(" was missing and was made from the template.");
}

// The payroll database attached to the books' connection while its company is updated.
constexpr const char* PayrollSchema = "qvpayroll";

// One company: its books, settings and payroll database brought up to date together. The
// books are opened first: a folder whose books cannot be read is left untouched. The settings
// and the payroll are attached to the books' connection and the three change in one
// transaction.
void patchCompany(const QString& folder, const QString& booksPath, Database* templateBooks,
                  qv::basic::Money wageBase, QStringList& copiedIn, QStringList& notes) {
  auto books = Database::open(booksPath.toStdString());
  books->tableNames();  // a damaged file is refused here, before anything is copied in
  // Without the template the item queries would stay behind the new field.
  if (!templateBooks)
    throw std::runtime_error(
        "the template books CompanyDefault.MDB of the program folder cannot be read");
  QStringList made;
  provideFromTemplate(folder, QStringLiteral("CompanyDefault2.MDB"),
                      QStringLiteral("settings database"), copiedIn, &made);
  provideFromTemplate(folder, QStringLiteral("CompanyPayroll.MDB"),
                      QStringLiteral("payroll database"), copiedIn, &made);
  auto companyFile = [&](const char* name) {
    return FileOps::resolvePath(ProgramFolder::companyFilePath(folder, QString::fromLatin1(name)))
        .toStdString();
  };
  const AttachedFile settings(*books, companyFile("CompanyDefault2.MDB"),
                              DatabaseUpdate::SettingsSchema);
  const AttachedFile payroll(*books, companyFile("CompanyPayroll.MDB"), PayrollSchema);
  qv::db::TransactionGuard save(*books);
  DatabaseUpdate::ensureBusinessYear(*books);
  QStringList bookNotes;
  DatabaseUpdate::patchCompanyBooks(*books, &bookNotes);
  DatabaseUpdate::takeTemplateQueries(*books, *templateBooks);
  DatabaseUpdate::addLineReconciliation(*books);
  // Paychecks stored before their social security wages stopped at the wage base. The books
  // hold no PayRecord: the name finds the attached payroll's table.
  int restated = 0;
  if (runStep(*books, std::string("SELECT 1 FROM pragma_table_info('PayRecord', '") +
                          PayrollSchema + "') WHERE name = 'MedicareTaxable' COLLATE NOCASE"))
    restated = qv::payroll::RestateSocialSecurityWages(*books, wageBase);
  save.commit();
  notes << made;
  for (const QString& n : bookNotes) notes << folder + QStringLiteral(": ") + n;
  if (restated > 0)
    notes << folder + QStringLiteral(
                          ": the social security wages of %1 stored paychecks now stop at the "
                          "wage base of %2.")
                          .arg(restated)
                          .arg(QString::fromStdString(qv::basic::Format(wageBase, "#,##0.00")));
}

}  // namespace

QString DatabaseUpdate::statusText(Status status) {
  return status == Status::Updated ? QStringLiteral("Updated") : QStringLiteral("Not Updated");
}

QStringList DatabaseUpdate::folders() { return ProgramFolder::companyFolders(); }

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

void DatabaseUpdate::ensureBusinessYear(Database& books) {
  const std::string table = std::string(SettingsSchema) + ".BusinessYear";
  if (!runStep(books, std::string("SELECT 1 FROM ") + SettingsSchema +
                          ".sqlite_master WHERE type = 'table' AND name = 'BusinessYear' COLLATE "
                          "NOCASE")) {
    qv::db::FieldInfo begin, end;
    begin.name = "BeginDate";
    begin.type = qv::db::FieldType::Date;
    end.name = "EndDate";
    end.type = qv::db::FieldType::Date;
    runStep(books, "CREATE TABLE " + table + " (" + qv::db::sqliteColumnDef(begin) + ", " +
                       qv::db::sqliteColumnDef(end) + ")");
  }
  // A table without its row is repaired too: every date check needs one.
  if (!runStep(books, "SELECT 1 FROM " + table))
    runStep(books,
            "INSERT INTO " + table + " (BeginDate, EndDate) VALUES ('2001-01-01', '2001-12-31')");
}

void DatabaseUpdate::recreateAccountSortQueries(Database& books) {
  struct Query {
    const char* name;
    const char* sql;
  };
  const char* const details =
      "SELECT Entity, Account, Enterprise, [Group], Amount, Adjustment, AmountAdjustment, DRorCR "
      "as DBorCR, IIf([DRorCR]='DB',abs([Adjustment]+[AmountAdjustment]),0) AS DB, "
      "IIf([DRorCR]='CR',abs([Adjustment]+[AmountAdjustment]),0) AS CR, [Date], WeightAdjustment, "
      "UnitAdjustment From Details ORDER BY Entity, Account, Enterprise, [Group], DRorCR, [Date] ";
  const char* const records =
      "SELECT Entity, Account, Enterprise, [Group], Amount, Adjustment, AmountAdjustment, DBorCR, "
      "IIf([DBorCR]='DB',abs([Adjustment]+[AmountAdjustment]),0) AS DB, "
      "IIf([DBorCR]='CR',abs([Adjustment]+[AmountAdjustment]),0) AS CR, [Date], WeightAdjustment, "
      "UnitAdjustment From Records ORDER BY Entity, Account, Enterprise, [Group], DBorCR, [Date] ";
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
  auto add = [&](const char* table, const char* field, qv::db::FieldType type, int size,
                 const char* fill) {
    if (!books.hasTable(table)) return;
    for (const auto& f : books.fields(table))
      if (f.name == field) return;  // by its exact name
    qv::db::FieldInfo info;
    info.name = field;
    info.type = type;
    info.size = size;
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
    for (const auto& f : books.fields(table))
      if (f.name == field) return true;
    return false;
  };
  for (const char* table : {"VendorDetails", "VendorDescription"}) {
    if (!books.hasTable(table)) continue;
    if (!has(table, "Use1099")) {
      qv::db::FieldInfo info;
      info.name = "Use1099";
      info.type = qv::db::FieldType::YesNo;
      books.addField(table, info);
    }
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
  for (const KeyedTable& t : kKeyedTables) refuseMergedKeys(books, t);
  auto clean = [&](const std::vector<const char*>& tables, const char* field) {
    for (const char* table : tables) {
      if (!tableHas(books, table, field)) continue;
      std::set<QString> values;
      for (const QString& v : column(books,
                                     std::string("Select [") + field + "] from [" + table +
                                         "] where [" + field + "] Is Not Null",
                                     field))
        values.insert(v);
      for (const QString& v : values) {
        const QString cleaned = qv::shell::CleanEntryText(v);
        if (cleaned != v) exactUpdate(books, table, field, v, cleaned);
      }
    }
  };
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
  const bool hadMarks = tableHas(books, "Records", "RecDate");
  if (!hadMarks) {
    qv::db::FieldInfo info;
    info.name = "RecDate";
    info.type = qv::db::FieldType::Date;
    books.addField("Records", info);
  }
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
      books.execute(
          "Delete * from Accounts where Entity = ? and Account = 'Inventory Adjustments' and [Tax "
          "Schedule] = ?",
          {text(entity), Value(schedule)});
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
  for (const auto& [marker, code] : markers)
    for (const QString& entity : entitiesWith(books, marker))
      books.execute(
          "Update Accounts Set [Tax Schedule] = ? where Entity = ? and Account = 'Depreciation'",
          {Value(code), text(entity)});
  const std::pair<const char*, const char*> depreciationLines[] = {
      {"   F", "  16"}, {"   C", "  13"}, {"1120", "  20"}, {"   E", "  20"}};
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
    if (hasAccount(books, QStringLiteral("Assets"), from) &&
        hasAccount(books, QStringLiteral("Assets"), to))
      collision(QStringLiteral("Accounts"), QString::fromLatin1(from), QString::fromLatin1(to));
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
    for (const char* table : {"Accounts", "AssetStuff", "BegBalStuff", "CapitalRecords", "Details",
                              "Records", "VendorDetails", "Group"})
      if (tableHas(books, table, "Account"))
        books.execute(std::string("Update [") + table +
                          "] Set Account = ? where Entity = 'Assets' and Account = ?",
                      {Value(to), Value(from)});
    for (const auto& [entityField, accountField] :
         std::vector<std::pair<const char*, const char*>>{{"EntityUsed", "AccountUsed"},
                                                          {"EntityAdjusted", "AccountAdjusted"},
                                                          {"EntityNo", "AccountNo"},
                                                          {"EntityYes", "AccountYes"}})
      books.execute(std::string("Update Adjustments Set ") + accountField + " = ? where " +
                        entityField + " = 'Assets' and " + accountField + " = ?",
                    {Value(to), Value(from)});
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

  recreateAccountSortQueries(books);
  books.execute(
      "Update TaxForms Set Account = 'IRA Keogh Pensions' where Account = 'IRA  Keogh  Pensions' "
      "and FormNumber = 'Asst'");

  addLedgerFields(books);
  cleanGroupAndEnterpriseKeys(books);
  addVendor1099Fields(books);

  books.execute("Update Accounts Set Type = 'Income      ' where Type = 'Income'");
  books.execute("Update Accounts Set Type = 'Expense     ' where Type = 'Expense'");
  books.execute("Update TaxForms Set TaxLine = '   8' where Account = 'Simple Capital Sale'");
  books.execute("Update TaxForms Set TaxLine = '   8' where Account = 'Simple Capital Purchase'");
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
  recreateAccountSortQueries(books);
}

void DatabaseUpdate::correctDefaultTaxLines(Database& defaults) {
  defaults.execute(
      "Update [Tax Forms] Set Line = '  30' where Description = 'Supplies Purchased' and "
      "FormNumber = '   F' and Year = '1999'");
  defaults.execute(
      "Update [Tax Forms] Set Line = '  31' where Description = 'Taxes' and FormNumber = '   F' "
      "and Year = '1999'");
}

void DatabaseUpdate::patchChartTemplates(Database& defaults) {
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
  for (const Payable& p : kPayables)
    forms.push_back({p.account, "Liab", p.line, "Liability", true, true});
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
  for (const char* padded : {kExpense, kIncome}) {
    const std::string plain = QString::fromLatin1(padded).trimmed().toStdString();
    for (const char* t : ordered)
      if (defaults.hasTable(t))
        defaults.execute(std::string("Update [") + t + "] Set Type = ? where Type = ?",
                         {Value(padded), Value(plain)});
    defaults.execute("Update [Tax Forms] Set Type = ? where Type = ?",
                     {Value(padded), Value(plain)});
  }
  if (defaults.hasTable("Default Farm"))
    defaults.execute(
        "Update [Default Farm] Set [Tax Schedule] = 'Bred' where Account = 'Purchased Breeding "
        "Livestock'");
  defaults.execute(
      "Update [Tax Forms] Set FormNumber = 'Bred' where Description = 'Purchased Breeding "
      "Livestock'");
}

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
  books.execute("Update Accounts Set Indicator = 'CR' where Type = 'NetWorth'");
  addLedgerFields(books);
  addLineReconciliation(books);
  addVendor1099Fields(books);
  addPayables(books);
  addAccountWhenMissing(books, QStringLiteral("Liabilities"), kSimpleLiabilityAdjustments);
  addTaxFormWhenMissing(books, "Liab", "Simple Liability Adjustments", " 520");
}

QString DatabaseUpdate::failureMessage(const Result& result) {
  QString text = QStringLiteral("The update could not bring every company up to date:");
  for (const QString& p : result.problems) text += QLatin1Char('\r') + p;
  text += QLatin1Char('\r') + QStringLiteral(
                                  "The data version was not recorded, so the menu stays limited "
                                  "to the database tools until the update runs through.");
  return text;
}

DatabaseUpdate::Result DatabaseUpdate::run(const QStringList& folders, const Progress& progress) {
  Result result;
  auto say = [&](const QString& label) {
    if (progress.label) progress.label(label);
  };
  auto pathOf = [](const QString& name) {
    return FileOps::resolvePath(ProgramFolder::filePath(name)).toStdString();
  };
  auto inTransaction = [](Database& db, const std::function<void()>& work) {
    qv::db::TransactionGuard guard(db);
    work();
    guard.commit();
  };
  auto problem = [&](const QString& where, const std::exception& e) {
    result.problems << where + QStringLiteral(": ") + QString::fromStdString(e.what());
  };

  say(QStringLiteral("Updating Default Accounts"));
  std::shared_ptr<Database> defaults;
  try {
    defaults = Database::open(pathOf(QStringLiteral("QvDefault.MDB")));
    inTransaction(*defaults, [&] { patchDefaultsDatabase(*defaults); });
  } catch (const std::exception& e) {
    problem(QStringLiteral("QvDefault.MDB"), e);
    defaults.reset();
  }

  // The template's saved queries are the current ones the companies take.
  std::shared_ptr<Database> templateBooks;
  try {
    templateBooks = Database::open(pathOf(QStringLiteral("CompanyDefault.MDB")));
  } catch (const std::exception&) {
    templateBooks.reset();
  }

  // The social security wage base the paychecks are computed with (none when the tax tables
  // cannot be read: then the stored wages are left as they are).
  qv::basic::Money wageBase;
  try {
    wageBase =
        qv::payroll::FicaWageBase(*Database::open(pathOf(QStringLiteral("QvTaxDescriptions.MDB"))));
  } catch (const std::exception&) {
    wageBase = qv::basic::Money();
  }

  bool visited = false;
  for (int i = 0; i < folders.size(); ++i) {
    Company company{folders[i]};
    const QString folder = folders[i];
    if (folder == QLatin1String("SetupWiz")) {
      company.status = Status::PassedOver;
    } else {
      const QString booksPath = FileOps::resolvePath(
          ProgramFolder::companyFilePath(folder, QStringLiteral("CompanyDefault.MDB")));
      if (!QFileInfo(booksPath).isFile()) {
        company.status = Status::NotACompany;
      } else {
        say(QStringLiteral("Updating ") + folder);
        visited = true;
        // The databases this attempt copies in; they go again when the company fails, so that
        // a company is updated whole or left exactly as it was found.
        QStringList copiedIn;
        try {
          patchCompany(folder, booksPath, templateBooks.get(), wageBase, copiedIn, company.notes);
          company.status = Status::Updated;
        } catch (const std::exception& e) {
          company.status = Status::Failed;
          company.problem = QString::fromStdString(e.what());
          company.notes.clear();
          result.problems << folder + QStringLiteral(": ") + company.problem;
          for (const QString& path : copiedIn) QFile::remove(path);
        }
      }
    }
    result.notes << company.notes;
    if (progress.folderDone) progress.folderDone(i, company.status);
    result.companies.push_back(company);
  }

  say(QStringLiteral("Updating Accounts for New Company"));
  if (defaults) {
    try {
      inTransaction(*defaults, [&] {
        if (visited) correctDefaultTaxLines(*defaults);
        patchChartTemplates(*defaults);
      });
    } catch (const std::exception& e) {
      problem(QStringLiteral("QvDefault.MDB"), e);
    }
  }
  try {
    if (!templateBooks)
      templateBooks = Database::open(pathOf(QStringLiteral("CompanyDefault.MDB")));
    inTransaction(*templateBooks, [&] { patchTemplateBooks(*templateBooks); });
  } catch (const std::exception& e) {
    problem(QStringLiteral("CompanyDefault.MDB (the template of new companies)"), e);
  }

  // The version says the data is current: only when everything above went through.
  if (result.problems.isEmpty()) {
    try {
      auto last = Database::open(pathOf(QStringLiteral("QvLast.MDB")));
      inTransaction(*last, [&] {
        auto rs = last->openRecordset("Select * from [Last Path]");
        if (rs->EOF()) throw std::runtime_error("QvLast.MDB has no row");
        rs->Edit();
        rs->setField("DataBaseVersion", Value(DataVersion));
        rs->Update();
      });
      result.versionRecorded = true;
    } catch (const std::exception& e) {
      problem(QStringLiteral("QvLast.MDB"), e);
    }
  }
  return result;
}

}  // namespace qv::upkeep
