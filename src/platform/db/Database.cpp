#include "platform/db/Database.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/db/DbInternal.h"
#include "platform/db/FileChecking.h"
#include "platform/db/FileChecks.h"
#include "platform/db/HoldWaiting.h"
#include "platform/db/JetSql.h"
#include "platform/db/Recordset.h"
#include "platform/db/StepFault.h"
#include "platform/files/ReplacementSet.h"

namespace qv::db {

using namespace detail;
namespace fs = std::filesystem;

namespace {

// Every file open in this process, by canonical path: a second open shares the connection.
std::mutex registryMutex;
std::map<std::string, std::weak_ptr<Database>>& registry() {
  static std::map<std::string, std::weak_ptr<Database>> r;
  return r;
}

// How long a statement that meets another connection's lock waits for it before it gives up:
// another program's save is over in a moment, and the backup utility's copy of the largest books
// is over in seconds; only a hold longer than that refuses the work.
std::atomic<int> lockWaitLimitMs{30000};

[[noreturn]] void invalidPath(const std::string& path) {
  throwError(err::InvalidPath, "'" + path +
                                   "' is not a valid path.  Make sure that the path name is "
                                   "spelled correctly and that you are connected to the server "
                                   "on which the file resides.");
}

[[noreturn]] void fileNotFound(const std::string& path) {
  throwError(err::FileNotFound, "Could not find file '" + path + "'.");
}

[[noreturn]] void notADatabase(const std::string& path) {
  throwError(err::NotADatabase, FileChecks::notADatabaseMessage(path));
}

// The folder's lock, shared, for a connection to a file of it: the backup utility replaces no
// file of a folder while a program has one open, and nothing of a folder it is replacing files
// of is opened. What a replacement cut off left in the folder is put in order first.
qv::files::FolderLock::Hold holdFolderOf(const std::string& path) {
  std::string folder = fs::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  try {
    return qv::files::ReplacementSet::use(folder);
  } catch (const qv::files::FileError& e) {
    if (e.error() == EBUSY)
      throwError(err::HeldByBackup,
                 "The backup utility (QvBackup) is working on the files of " + folder +
                     " (a restore, a compaction or a repair).  Nothing was read or saved.  Wait "
                     "until it has finished, then try again.");
    // A folder that cannot be opened to be locked is opened as before; one whose files could
    // not be put in order is not opened at all.
    if (e.error() != EINVAL) return {};
    throwError(err::FileInUse, "Could not use '" + path + "'; " + e.what());
  }
}

[[noreturn]] void itemNotFound() {
  throwError(err::ItemNotFound, "Item not found in this collection.");
}

void checkFolder(const std::string& path) {
  fs::path parent = fs::path(path).parent_path();
  std::error_code ec;
  if (!parent.empty() && !fs::is_directory(parent, ec)) invalidPath(path);
}

// Opens a connection and checks that the file reads as a database. The connection waits out
// another hold on its files as `waiting` says, which must outlive it.
sqlite3* openConnection(const std::string& path, int flags, HoldWaiting& waiting) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close(db);
    if (rc == SQLITE_CANTOPEN) fileNotFound(path);
    notADatabase(path);
  }
  sqlite3_extended_result_codes(db, 1);
  waitWithTheProgram(db, path, waiting);
  sqlite3_commit_hook(db, refuseDamagedCommit, db);
  sqlite3_stmt* s = nullptr;
  rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &s, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(s);
  sqlite3_finalize(s);
  holdWaitOver();
  if (rc != SQLITE_ROW) {
    // The words of a refusal name what held the file, so they are taken while it is open.
    const bool held = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
    const std::string refusal = held ? holdRefusal(db, true) : std::string();
    sqlite3_close(db);
    waiting.db = nullptr;
    if (held) throwError(err::FileInUse, refusal);
    notADatabase(path);
  }
  char* e = nullptr;
  sqlite3_exec(db, "PRAGMA foreign_keys = OFF", nullptr, nullptr, &e);
  sqlite3_free(e);
  // What a savepoint would take back stays in memory: a run of nested saves inside one long
  // transaction (a date's paychecks) otherwise writes each page it first changes under each
  // savepoint to a temporary file. The connection's own temporary tables live there too.
  sqlite3_exec(db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, &e);
  sqlite3_free(e);
  registerJetFunctions(db);
  return db;
}

bool queryTableExists(sqlite3* db) {
  Stmt s = prepare(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = '_QvQueries'");
  return sqlite3_step(s.get()) == SQLITE_ROW;
}

void ensureQueryTable(sqlite3* db) {
  execSql(db,
          "CREATE TABLE IF NOT EXISTS _QvQueries (Name TEXT PRIMARY KEY COLLATE NOCASE, "
          "JetSql TEXT NOT NULL)");
}

// A view cannot take parameters; such a query lives by its Jet text alone.
// The view goes without its trailing ORDER BY: views over it (sums, unions, joins) then
// read it along the indexes instead of sorting it first. Whoever opens the query by name
// as its whole source gets its order back from the Jet text (see openRecordset).
// The statement that makes the view of a saved query, none for a query with parameters.
std::optional<std::string> queryViewStatement(const std::string& name, const std::string& sql) {
  if (hasParameter(sql)) return std::nullopt;
  const size_t order = trailingOrderBy(sql);
  const std::string body = order == std::string::npos ? sql : trim(sql.substr(0, order));
  return "CREATE VIEW " + quoteIdent(name) + " AS " + body;
}

void createQueryView(sqlite3* db, const std::string& name, const std::string& sql) {
  if (const auto create = queryViewStatement(name, sql)) execSql(db, *create);
}

// The saved query already holds this text and its view is the one it would be made with: a
// replacement changes nothing, and nothing is written.
bool queryHolds(sqlite3* db, const std::string& name, const std::string& jet,
                const std::string& sql, bool isSelect) {
  if (!queryTableExists(db)) return false;
  Stmt q = prepare(db, "SELECT JetSql FROM _QvQueries WHERE Name = ?");
  bindValue(q.get(), 1, Value(name));
  if (sqlite3_step(q.get()) != SQLITE_ROW || sqlite3_column_type(q.get(), 0) != SQLITE_TEXT ||
      columnValue(q.get(), 0).toString() != jet)
    return false;
  const std::optional<std::string> create = isSelect ? queryViewStatement(name, sql) : std::nullopt;
  Stmt v = prepare(db, "SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ?");
  bindValue(v.get(), 1, Value(name));
  if (sqlite3_step(v.get()) != SQLITE_ROW) return !create;
  return create && columnValue(v.get(), 0).toString() == *create;
}

bool sortNoCase(const std::string& a, const std::string& b) { return lower(a) < lower(b); }

std::shared_ptr<Database> registered(const std::string& key) {
  auto it = registry().find(key);
  if (it == registry().end()) return nullptr;
  return it->second.lock();
}

}  // namespace

namespace detail {

std::string objectName(sqlite3* db, std::string_view type, std::string_view name) {
  Stmt s = prepare(db, "SELECT name FROM sqlite_master WHERE type = ? AND name = ? COLLATE NOCASE");
  bindValue(s.get(), 1, Value(type));
  bindValue(s.get(), 2, Value(name));
  if (sqlite3_step(s.get()) != SQLITE_ROW) return {};
  return columnValue(s.get(), 0).toString();
}

}  // namespace detail

Database::Impl::~Impl() {
  // Every statement is finalized before its connection closes.
  statements.clear();
  savepointStatements.clear();
  recordsetStatements.clear();
  schemaProbe = Stmt();
  if (db) closeKeepingSums(db, key, keptSums);
}

Database::Database(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Database::~Database() {
  std::lock_guard<std::mutex> lock(registryMutex);
  auto it = registry().find(impl_->key);
  if (it != registry().end() && it->second.expired()) registry().erase(it);
}

std::shared_ptr<Database> Database::open(const std::string& path) {
  checkFolder(path);
  std::error_code ec;
  if (!fs::exists(path, ec)) fileNotFound(path);
  if (fs::is_directory(path, ec)) fileNotFound(path);
  const std::string key = canonicalKey(path);
  std::lock_guard<std::mutex> lock(registryMutex);
  if (auto live = registered(key)) return live;
  auto impl = std::make_unique<Impl>();
  impl->folderHold = holdFolderOf(path);
  // An empty file would read as an empty database; the original engine refuses it.
  if (fs::file_size(path, ec) == 0) notADatabase(path);
  impl->db = openConnection(path, SQLITE_OPEN_READWRITE, *impl->waiting);
  impl->path = path;
  impl->key = key;
  std::shared_ptr<Database> db(new Database(std::move(impl)));
  restoreKeptSums(*db, db->impl_->db, key, db->impl_->keptSumsVersion, db->impl_->keptSums);
  registry()[key] = db;
  return db;
}

std::shared_ptr<Database> Database::create(const std::string& path) {
  checkFolder(path);
  std::error_code ec;
  if (fs::exists(path, ec)) throwError(err::CompactTargetExists, "Database already exists.");
  const std::string key = canonicalKey(path);
  std::lock_guard<std::mutex> lock(registryMutex);
  auto impl = std::make_unique<Impl>();
  impl->folderHold = holdFolderOf(path);
  impl->db = openConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, *impl->waiting);
  impl->path = path;
  impl->key = key;
  ensureQueryTable(impl->db);
  std::shared_ptr<Database> db(new Database(std::move(impl)));
  registry()[key] = db;
  return db;
}

void Database::compact(const std::string& sourcePath, const std::string& targetPath) {
  checkFolder(sourcePath);
  std::error_code ec;
  if (!fs::exists(sourcePath, ec)) fileNotFound(sourcePath);
  checkFolder(targetPath);
  if (fs::exists(targetPath, ec)) throwError(err::CompactTargetExists, "Database already exists.");
  std::shared_ptr<Database> live;
  {
    std::lock_guard<std::mutex> lock(registryMutex);
    live = registered(canonicalKey(sourcePath));
  }
  sqlite3* db = live ? live->impl_->db : nullptr;
  qv::files::FolderLock::Hold hold;
  HoldWaiting waiting;
  if (!db) {
    hold = holdFolderOf(sourcePath);
    if (fs::file_size(sourcePath, ec) == 0) notADatabase(sourcePath);
    db = openConnection(sourcePath, SQLITE_OPEN_READONLY, waiting);
  }
  try {
    Stmt s = prepare(db, "VACUUM INTO ?");
    bindValue(s.get(), 1, Value(targetPath));
    stepDone(db, s.get());
  } catch (...) {
    if (!live) sqlite3_close_v2(db);
    fs::remove(targetPath, ec);
    throw;
  }
  if (!live) sqlite3_close_v2(db);
}

const std::string& Database::path() const { return impl_->path; }

sqlite3* Database::handle() const { return impl_->db; }

namespace {

constexpr size_t kKeptStatements = 64;

int schemaVersion(sqlite3* db, Stmt& probe) {
  if (!probe) probe = prepare(db, "PRAGMA schema_version");
  ResetOnExit reset(probe.get());
  return sqlite3_step(probe.get()) == SQLITE_ROW ? sqlite3_column_int(probe.get(), 0) : -1;
}

// The files attached to a connection beside its own, by schema name and file, in order.
std::string attachedFiles(sqlite3* db) {
  std::string out;
  for (int i = 2; const char* name = sqlite3_db_name(db, i); ++i) {
    const char* file = sqlite3_db_filename(db, name);
    out += name;
    out += '=';
    out += file ? file : "";
    out += '\n';
  }
  return out;
}

constexpr size_t kKeptRecordsetStatements = 128;

}  // namespace

namespace detail {

PooledStatement::PooledStatement(PooledStatement&& o) noexcept
    : pool_(o.pool_),
      sql_(std::move(o.sql_)),
      stmt_(std::move(o.stmt_)),
      generation_(o.generation_) {
  o.pool_ = nullptr;
}

PooledStatement& PooledStatement::operator=(PooledStatement&& o) noexcept {
  if (this != &o) {
    giveBack();
    pool_ = o.pool_;
    sql_ = std::move(o.sql_);
    stmt_ = std::move(o.stmt_);
    generation_ = o.generation_;
    o.pool_ = nullptr;
  }
  return *this;
}

void PooledStatement::giveBack() noexcept {
  if (pool_ && stmt_) pool_->keep(std::move(sql_), std::move(stmt_), generation_);
  pool_ = nullptr;
  stmt_ = Stmt();
}

void StatementPool::checkCurrent(sqlite3* db) {
  const int schema = schemaVersion(db, probe_);
  std::string files = attachedFiles(db);
  if (schema >= 0 && schema == schema_ && files == files_) return;
  kept_.clear();
  schema_ = schema;
  files_ = std::move(files);
  ++generation_;
}

PooledStatement StatementPool::lend(sqlite3* db, const std::string& sql) {
  checkCurrent(db);
  auto found = kept_.find(sql);
  if (found != kept_.end()) {
    Stmt stmt = std::move(found->second.stmt);
    kept_.erase(found);
    if (!sqlite3_expired(stmt.get()))
      return PooledStatement(this, sql, std::move(stmt), generation_);
  }
  return PooledStatement(this, sql, prepare(db, sql), generation_);
}

void StatementPool::keep(std::string sql, Stmt stmt, unsigned long long generation) noexcept {
  sqlite3_reset(stmt.get());
  sqlite3_clear_bindings(stmt.get());
  // Prepared under an earlier schema or other attached files, or a second of the same text.
  if (generation != generation_ || schema_ < 0 || kept_.count(sql)) return;
  try {
    if (kept_.size() >= kKeptRecordsetStatements) {
      auto oldest = std::min_element(kept_.begin(), kept_.end(), [](const auto& a, const auto& b) {
        return a.second.lastUse < b.second.lastUse;
      });
      kept_.erase(oldest);
    }
    kept_.emplace(std::move(sql), Kept{std::move(stmt), ++clock_});
  } catch (...) {
    // Out of memory: the statement is simply not kept.
  }
}

void StatementPool::clear() {
  kept_.clear();
  probe_ = Stmt();
  schema_ = -1;
  files_.clear();
  ++generation_;
}

}  // namespace detail

bool Database::Impl::catalogCurrent() {
  const int schema = schemaVersion(db, schemaProbe);
  if (schema >= 0 && schema == catalogSchema) return true;
  storedNames.clear();
  storedFields.clear();
  catalogSchema = schema;
  return schema >= 0;  // whether what is read now may be kept
}

std::string Database::Impl::storedName(std::string_view type, std::string_view name) {
  if (!catalogCurrent()) return objectName(db, type, name);
  std::string key = std::string(type) + '\n' + lower(std::string(name));
  const auto found = storedNames.find(key);
  if (found != storedNames.end()) return found->second;
  return storedNames.emplace(std::move(key), objectName(db, type, name)).first->second;
}

bool Database::Impl::storedQuery(std::string_view name) {
  auto lookUp = [&] {
    if (!queryTableExists(db)) return false;
    Stmt s = prepare(db, "SELECT 1 FROM _QvQueries WHERE Name = ?");
    bindValue(s.get(), 1, Value(name));
    return sqlite3_step(s.get()) == SQLITE_ROW;
  };
  if (!catalogCurrent()) return lookUp();
  std::string key = "query\n" + std::string(name);
  const auto found = storedNames.find(key);
  if (found != storedNames.end()) return !found->second.empty();
  const bool stored = lookUp();
  storedNames.emplace(std::move(key), stored ? "1" : "");
  return stored;
}

void Database::Impl::forgetCatalog() {
  storedNames.clear();
  storedFields.clear();
  catalogSchema = -1;
}

namespace {

// Prepares a text that holds one statement; false (nothing prepared) when more follow.
bool prepareSingle(sqlite3* db, const std::string& sql, Operation op, Stmt& out) {
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  const char* end = sql.c_str() + sql.size();
  int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, &tail);
  Stmt first(raw);
  if (rc != SQLITE_OK) throwSqlite(db, sqlite3_extended_errcode(db), op);
  if (!raw) return false;
  if (tail && tail < end) {
    sqlite3_stmt* next = nullptr;
    rc = sqlite3_prepare_v2(db, tail, static_cast<int>(end - tail), &next, nullptr);
    Stmt rest(next);
    if (rc != SQLITE_OK || next) return false;  // a second statement: run them in turn
  }
  out = std::move(first);
  return true;
}

// Runs every statement of the text in turn, each prepared as the one before it has run.
long long executeInTurn(sqlite3* db, const std::string& sql, const std::vector<Value>& params,
                        Operation op) {
  long long changed = 0;
  size_t used = 0;
  const char* p = sql.c_str();
  const char* end = p + sql.size();
  while (p < end) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db, p, static_cast<int>(end - p), &raw, &tail);
    Stmt s(raw);
    if (rc != SQLITE_OK) throwSqlite(db, sqlite3_extended_errcode(db), op);
    p = tail;
    if (!raw) continue;  // only blanks or a comment left
    bindParams(raw, params, used);
    used += static_cast<size_t>(sqlite3_bind_parameter_count(raw));
    stepDone(db, raw, op);
    if (!sqlite3_stmt_readonly(raw)) changed += sqlite3_changes64(db);
  }
  return changed;
}

bool keepable(JetStatementKind kind) {
  return kind == JetStatementKind::Insert || kind == JetStatementKind::Update ||
         kind == JetStatementKind::Delete;
}

}  // namespace

long long Database::execute(std::string_view jetSql, const std::vector<Value>& params) {
  Impl& m = *impl_;
  sqlite3* db = m.db;
  std::string text = trim(jetSql);
  // A saved action query runs by its name.
  if (text.find_first_of(" \t\r\n") == std::string::npos && hasQuery(unbracket(text)))
    text = querySql(unbracket(text));

  // A change of the schema (a table dropped and made again) empties what is kept.
  const int schema = schemaVersion(db, m.schemaProbe);
  if (schema != m.statementsSchema) {
    m.statements.clear();
    m.statementsSchema = schema;
  }
  // A kept statement is taken out of the map while it runs (a call of the same text from inside
  // it prepares its own) and put back in the same node.
  auto node = m.statements.extract(text);
  if (node.empty()) {
    KeptStatement fresh;
    const JetStatementKind kind = jetStatementKind(text);
    fresh.op = (kind == JetStatementKind::DropTable || kind == JetStatementKind::DropIndex)
                   ? Operation::Drop
                   : Operation::Query;
    const std::string sql = translateJetSql(text);
    if (!keepable(kind) || !prepareSingle(db, sql, fresh.op, fresh.stmt))
      return executeInTurn(db, sql, params, fresh.op);
    std::unordered_map<std::string, KeptStatement> one;
    one.emplace(std::move(text), std::move(fresh));
    node = one.extract(one.begin());
  }
  KeptStatement& kept = node.mapped();
  long long changed = 0;
  {
    sqlite3_stmt* s = kept.stmt.get();
    ResetOnExit reset(s);
    bindParams(s, params);
    stepDone(db, s, kept.op);
    changed = sqlite3_changes64(db);
  }
  if (m.statements.size() >= kKeptStatements) {
    auto oldest = std::min_element(
        m.statements.begin(), m.statements.end(),
        [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
    m.statements.erase(oldest);
  }
  kept.lastUse = ++m.statementClock;
  m.statements.insert(std::move(node));
  return changed;
}

long long Database::executeRows(std::string_view jetSql,
                                const std::vector<std::vector<Value>>& rows) {
  size_t at = 0;
  return executeRows(jetSql, [&](std::vector<Value>& params) {
    if (at == rows.size()) return false;
    params = rows[at++];
    return true;
  });
}

long long Database::executeRows(std::string_view jetSql,
                                const std::function<bool(std::vector<Value>&)>& next) {
  sqlite3* db = impl_->db;
  const std::string text = trim(jetSql);
  const std::string sql = translateJetSql(text);
  Stmt s;
  long long changed = 0;
  std::vector<Value> params;
  if (!keepable(jetStatementKind(text)) || !prepareSingle(db, sql, Operation::Query, s)) {
    while (next(params)) changed += executeInTurn(db, sql, params, Operation::Query);
    return changed;
  }
  while (next(params)) {
    ResetOnExit reset(s.get());
    bindParams(s.get(), params);
    stepDone(db, s.get(), Operation::Query);
    changed += sqlite3_changes64(db);
  }
  return changed;
}

std::vector<std::string> Database::tableNames() const {
  std::vector<std::string> names;
  Stmt s = prepare(impl_->db, "SELECT name FROM sqlite_master WHERE type = 'table'");
  while (sqlite3_step(s.get()) == SQLITE_ROW) {
    std::string n = columnValue(s.get(), 0).toString();
    if (!isHiddenName(n)) names.push_back(n);
  }
  std::sort(names.begin(), names.end(), sortNoCase);
  return names;
}

bool Database::hasTable(std::string_view name) const {
  std::string n = unbracket(name);
  return !isHiddenName(n) && !impl_->storedName("table", n).empty();
}

std::vector<FieldInfo> Database::fields(std::string_view table) const {
  std::string n = unbracket(table);
  std::string stored = isHiddenName(n) ? std::string() : impl_->storedName("table", n);
  if (stored.empty()) stored = impl_->storedName("view", n);
  if (stored.empty()) itemNotFound();
  const std::string key = lower(stored);
  if (const auto kept = impl_->storedFields.find(key); kept != impl_->storedFields.end())
    return kept->second;
  std::vector<FieldInfo> out;
  Stmt s = prepare(impl_->db,
                   "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?)");
  bindValue(s.get(), 1, Value(stored));
  while (sqlite3_step(s.get()) == SQLITE_ROW) {
    std::string name = columnValue(s.get(), 0).toString();
    std::string type = columnValue(s.get(), 1).toString();
    FieldInfo f = fieldFromDeclaredType(name, type, columnValue(s.get(), 2).toInt() != 0,
                                        columnValue(s.get(), 3).toString());
    // The counter is the table's rowid: an INTEGER primary key.
    if (columnValue(s.get(), 4).toInt() == 1 && equalsNoCase(trim(type), "INTEGER"))
      f.type = FieldType::Counter;
    out.push_back(std::move(f));
  }
  if (impl_->catalogSchema >= 0) impl_->storedFields.emplace(key, out);
  return out;
}

bool Database::hasField(std::string_view table, std::string_view field) const {
  if (!hasTable(table) && !hasQuery(table)) return false;
  const std::string f = unbracket(field);
  for (const FieldInfo& fi : fields(table))
    if (equalsNoCase(fi.name, f)) return true;
  return false;
}

void Database::createTable(std::string_view name, const std::vector<FieldInfo>& fields) {
  std::string n = unbracket(name);
  if (!objectName(impl_->db, "table", n).empty() || !objectName(impl_->db, "view", n).empty())
    throwError(err::TableExists, "Table '" + n + "' already exists.");
  if (fields.empty()) throwError(3286, "Table '" + n + "' has no fields.");
  std::string sql = "CREATE TABLE " + quoteIdent(n) + " (";
  for (size_t i = 0; i < fields.size(); ++i) {
    for (size_t j = 0; j < i; ++j)
      if (equalsNoCase(fields[j].name, fields[i].name))
        throwError(err::FieldExists, "Cannot define field more than once.");
    if (i) sql += ", ";
    sql += sqliteColumnDef(fields[i]);
  }
  sql += ")";
  execSql(impl_->db, sql);
}

void Database::addField(std::string_view table, const FieldInfo& field) {
  std::string t = unbracket(table);
  std::string stored = isHiddenName(t) ? std::string() : objectName(impl_->db, "table", t);
  if (stored.empty()) itemNotFound();
  if (hasField(stored, field.name))
    throwError(err::FieldExists, "Cannot define field more than once.");
  FieldInfo f = field;
  // The file cannot add a required column without a default to rows that exist already.
  if (f.required && !f.defaultValue) f.required = false;
  if (f.type == FieldType::Counter) f.type = FieldType::Long;
  execSql(impl_->db, "ALTER TABLE " + quoteIdent(stored) + " ADD COLUMN " + sqliteColumnDef(f));
}

void Database::deleteTable(std::string_view name) {
  std::string n = unbracket(name);
  std::string stored = isHiddenName(n) ? std::string() : objectName(impl_->db, "table", n);
  if (stored.empty()) itemNotFound();
  execSql(impl_->db, "DROP TABLE " + quoteIdent(stored));
}

void Database::createIndex(std::string_view table, std::string_view indexName,
                           const std::vector<std::string>& fields, bool unique) {
  std::string t = unbracket(table);
  std::string stored = isHiddenName(t) ? std::string() : objectName(impl_->db, "table", t);
  if (stored.empty()) itemNotFound();
  // Index names belong to their table, as in the original engine; the file wants them unique.
  std::string sql = std::string(unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                    quoteIdent(stored + "_" + unbracket(indexName)) + " ON " + quoteIdent(stored) +
                    " (";
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) sql += ", ";
    sql += quoteIdent(unbracket(fields[i]));
  }
  execSql(impl_->db, sql + ")");
}

std::vector<std::string> Database::queryNames() const {
  std::vector<std::string> names;
  if (queryTableExists(impl_->db)) {
    Stmt s = prepare(impl_->db, "SELECT Name FROM _QvQueries");
    while (sqlite3_step(s.get()) == SQLITE_ROW) names.push_back(columnValue(s.get(), 0).toString());
  }
  Stmt v = prepare(impl_->db, "SELECT name FROM sqlite_master WHERE type = 'view'");
  while (sqlite3_step(v.get()) == SQLITE_ROW) {
    std::string n = columnValue(v.get(), 0).toString();
    if (isHiddenName(n)) continue;
    if (std::none_of(names.begin(), names.end(),
                     [&](const std::string& x) { return equalsNoCase(x, n); }))
      names.push_back(n);
  }
  std::sort(names.begin(), names.end(), sortNoCase);
  return names;
}

bool Database::hasQuery(std::string_view name) const {
  std::string n = unbracket(name);
  if (isHiddenName(n)) return false;
  if (!impl_->storedName("view", n).empty()) return true;
  return impl_->storedQuery(n);
}

std::string Database::querySql(std::string_view name) const {
  std::string n = unbracket(name);
  if (queryTableExists(impl_->db)) {
    Stmt s = prepare(impl_->db, "SELECT JetSql FROM _QvQueries WHERE Name = ?");
    bindValue(s.get(), 1, Value(n));
    if (sqlite3_step(s.get()) == SQLITE_ROW) return columnValue(s.get(), 0).toString();
  }
  // A view made without its Jet text: its own SELECT is the nearest thing.
  Stmt v = prepare(impl_->db,
                   "SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ? COLLATE NOCASE");
  bindValue(v.get(), 1, Value(n));
  if (isHiddenName(n) || sqlite3_step(v.get()) != SQLITE_ROW) itemNotFound();
  std::string sql = columnValue(v.get(), 0).toString();
  std::string l = lower(sql);
  auto p = l.find(" as ");
  return p == std::string::npos ? sql : trim(std::string_view(sql).substr(p + 4));
}

void Database::createQueryDef(std::string_view name, std::string_view jetSql) {
  // What is read of the catalog while the saved queries change is read again after.
  const Impl::CatalogForgotten forget{*impl_};
  std::string n = unbracket(name);
  if (n.empty() || isHiddenName(n)) throwError(3125, "'" + n + "' is not a valid name.");
  if (hasQuery(n) || !objectName(impl_->db, "table", n).empty())
    throwError(err::ObjectExists, "Object '" + n + "' already exists.");
  const std::string jet = trim(jetSql);
  const std::string sql = translateJetSql(jet);  // a text it cannot read changes nothing
  const bool isSelect = jetStatementKind(jet) == JetStatementKind::Select;
  TransactionGuard guard(*this);
  ensureQueryTable(impl_->db);
  if (isSelect) createQueryView(impl_->db, n, sql);
  Stmt s = prepare(impl_->db, "INSERT INTO _QvQueries (Name, JetSql) VALUES (?, ?)");
  bindValue(s.get(), 1, Value(n));
  bindValue(s.get(), 2, Value(jet));
  stepDone(impl_->db, s.get());
  guard.commit();
}

void Database::replaceQueryDef(std::string_view name, std::string_view jetSql) {
  // What is read of the catalog while the saved queries change is read again after.
  const Impl::CatalogForgotten forget{*impl_};
  std::string n = unbracket(name);
  if (!hasQuery(n)) {
    createQueryDef(n, jetSql);
    return;
  }
  const std::string jet = trim(jetSql);
  const std::string sql = translateJetSql(jet);  // a text it cannot read changes nothing
  const bool isSelect = jetStatementKind(jet) == JetStatementKind::Select;
  // The stored spelling of the name stays, and so does the query's row.
  std::string stored = objectName(impl_->db, "view", n);
  if (queryHolds(impl_->db, stored.empty() ? n : stored, jet, sql, isSelect)) return;
  TransactionGuard guard(*this);
  ensureQueryTable(impl_->db);
  if (!stored.empty()) {
    execSql(impl_->db, "DROP VIEW " + quoteIdent(stored));
  } else {
    stored = n;
  }
  if (isSelect) createQueryView(impl_->db, stored, sql);
  Stmt u = prepare(impl_->db, "UPDATE _QvQueries SET JetSql = ? WHERE Name = ?");
  bindValue(u.get(), 1, Value(jet));
  bindValue(u.get(), 2, Value(stored));
  stepDone(impl_->db, u.get());
  if (sqlite3_changes(impl_->db) == 0) {
    // A view that had no Jet text beside it gets one now.
    Stmt s = prepare(impl_->db, "INSERT INTO _QvQueries (Name, JetSql) VALUES (?, ?)");
    bindValue(s.get(), 1, Value(stored));
    bindValue(s.get(), 2, Value(jet));
    stepDone(impl_->db, s.get());
  }
  guard.commit();
}

bool Database::queryDefHolds(std::string_view name, std::string_view jetSql) {
  const std::string n = unbracket(name);
  if (!hasQuery(n)) return false;
  const std::string jet = trim(jetSql);
  const std::string sql = translateJetSql(jet);
  const bool isSelect = jetStatementKind(jet) == JetStatementKind::Select;
  const std::string stored = objectName(impl_->db, "view", n);
  return queryHolds(impl_->db, stored.empty() ? n : stored, jet, sql, isSelect);
}

void Database::replaceQueryDefs(const std::vector<std::pair<std::string, std::string>>& texts) {
  if (std::all_of(texts.begin(), texts.end(),
                  [&](const auto& text) { return queryDefHolds(text.first, text.second); }))
    return;
  TransactionGuard guard(*this);
  for (const auto& [name, jetSql] : texts) replaceQueryDef(name, jetSql);
  guard.commit();
}

void Database::deleteQueryDef(std::string_view name) {
  // What is read of the catalog while the saved queries change is read again after.
  const Impl::CatalogForgotten forget{*impl_};
  std::string n = unbracket(name);
  if (!hasQuery(n)) itemNotFound();
  TransactionGuard guard(*this);
  std::string view = objectName(impl_->db, "view", n);
  if (!view.empty()) execSql(impl_->db, "DROP VIEW " + quoteIdent(view));
  if (queryTableExists(impl_->db)) {
    Stmt s = prepare(impl_->db, "DELETE FROM _QvQueries WHERE Name = ?");
    bindValue(s.get(), 1, Value(n));
    stepDone(impl_->db, s.get());
  }
  guard.commit();
}

LentStatement Database::lend(const std::string& sqliteSql) {
  return LentStatement(
      std::make_unique<PooledStatement>(impl_->recordsetStatements.lend(impl_->db, sqliteSql)));
}

LentStatement::LentStatement(std::unique_ptr<detail::PooledStatement> s) : s_(std::move(s)) {}
LentStatement::~LentStatement() = default;
LentStatement::LentStatement(LentStatement&& o) noexcept = default;
LentStatement& LentStatement::operator=(LentStatement&& o) noexcept = default;
sqlite3_stmt* LentStatement::get() const { return s_ ? s_->get() : nullptr; }
void LentStatement::bind(const std::vector<Value>& params) { bindParams(s_->get(), params); }
bool LentStatement::next() {
  sqlite3_stmt* s = s_->get();
  // A write waits for the program's own check of its file, as every other write does, when
  // it holds no lock yet, and is refused by a file known to be damaged.
  if (!sqlite3_stmt_busy(s) && !sqlite3_stmt_readonly(s))
    beforeWrite(sqlite3_db_handle(s), sqlite3_get_autocommit(sqlite3_db_handle(s)) != 0);
  const int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE)
    throwSqlite(sqlite3_db_handle(s), sqlite3_extended_errcode(sqlite3_db_handle(s)));
  return false;
}
Value LentStatement::value(int column) const { return columnValue(s_->get(), column); }

namespace {

// Runs a savepoint's statement; the engine's failure as a DbError.
void runSavepointStatement(sqlite3* db, sqlite3_stmt* s) {
  ResetOnExit reset(s);
  const int rc = sqlite3_step(s);
  holdWaitOver();
  if (rc != SQLITE_DONE) throwSqlite(db, sqlite3_extended_errcode(db));
}

}  // namespace

Database::Impl::SavepointStatements& Database::Impl::savepointAt(int depth) {
  while (static_cast<int>(savepointStatements.size()) <= depth) {
    SavepointStatements s;
    if (savepointStatements.empty()) {
      // The outermost transaction takes the file's write lock as it begins: two programs
      // saving at once then take turns (the second waits for the first's commit) instead of
      // both reading under a shared lock and one of them being refused at its first write.
      s.begin = prepare(db, "BEGIN IMMEDIATE");
      s.release = prepare(db, "COMMIT");
      s.rollbackTo = prepare(db, "ROLLBACK");
    } else {
      const std::string name = "qv_trans_" + std::to_string(savepointStatements.size() + 1);
      s.begin = prepare(db, "SAVEPOINT " + name);
      s.release = prepare(db, "RELEASE " + name);
      s.rollbackTo = prepare(db, "ROLLBACK TO " + name);
    }
    savepointStatements.push_back(std::move(s));
  }
  return savepointStatements[static_cast<size_t>(depth)];
}

void Database::beginTrans() {
  StepFault::point();
  // A save waits for the program's own check of its files and is refused by a damaged one
  // before it takes the write lock.
  if (impl_->transDepth == 0) beforeWrite(impl_->db, true);
  runSavepointStatement(impl_->db, impl_->savepointAt(impl_->transDepth).begin.get());
  ++impl_->transDepth;
}

void Database::commitTrans() {
  if (impl_->transDepth == 0)
    throwError(3034,
               "You tried to commit or rollback a transaction without first beginning a "
               "transaction.");
  StepFault::point();
  runSavepointStatement(impl_->db, impl_->savepointAt(impl_->transDepth - 1).release.get());
  --impl_->transDepth;
}

void Database::rollback() {
  if (impl_->transDepth == 0)
    throwError(3034,
               "You tried to commit or rollback a transaction without first beginning a "
               "transaction.");
  Impl::SavepointStatements& sp = impl_->savepointAt(--impl_->transDepth);
  if (sqlite3_get_autocommit(impl_->db)) return;  // the engine already undid it all
  runSavepointStatement(impl_->db, sp.rollbackTo.get());
  if (impl_->transDepth > 0) runSavepointStatement(impl_->db, sp.release.get());
}

bool Database::inTransaction() const { return impl_->transDepth > 0; }

void Database::setLockWaitLimit(int milliseconds) { lockWaitLimitMs.store(milliseconds); }
int Database::lockWaitLimit() { return lockWaitLimitMs.load(); }

}  // namespace qv::db
