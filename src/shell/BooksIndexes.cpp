#include "shell/BooksIndexes.h"

#include <sqlite3.h>

#include <QFile>

#include <sys/stat.h>

#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/files/FileOps.h"
#include "platform/files/ProgramFolder.h"

namespace qv::shell {

namespace {

using qv::db::Database;
using qv::db::DbError;

std::string text(sqlite3_stmt* s, int column) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return t ? t : "";
}

std::string folded(const std::string& name) {
  return QString::fromStdString(name).toLower().toStdString();
}

// The file's indexes, by name as the file keeps them, case-blind.
std::set<std::string> heldIndexes(Database& db) {
  std::set<std::string> held;
  qv::db::LentStatement s = db.lend("SELECT name FROM sqlite_master WHERE type = 'index'");
  while (s.next()) held.insert(folded(s.value(0).toString()));
  return held;
}

}  // namespace

std::vector<BooksIndexes::Index> BooksIndexes::ofTemplate(const QString& templatePath) {
  std::vector<Index> indexes;
  // Read on a connection of its own, read-only and without waiting: a template another program
  // holds this moment costs this start its index repairs alone. The engine reads the whole
  // catalog first (the template's saved queries make that 2 to 3 ms), which is why the start
  // has it read beside its first steps.
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(QFile::encodeName(templatePath).constData(), &db,
                      SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return {};
  }
  // Each index of the file's own (those the engine makes for a key have no text), with its
  // fields in order and its text, in one read of the catalog.
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db,
                              "SELECT m.tbl_name, m.name, m.sql, i.name "
                              "FROM sqlite_master m, pragma_index_info(m.name) i "
                              "WHERE m.type = 'index' AND m.sql IS NOT NULL "
                              "ORDER BY m.name, i.seqno",
                              -1, &s, nullptr);
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
      const std::string name = text(s, 1);
      if (indexes.empty() || indexes.back().name != name)
        indexes.push_back({text(s, 0), name, text(s, 2), {}});
      indexes.back().fields.push_back(text(s, 3));
    }
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  if (rc != SQLITE_DONE) return {};
  return indexes;
}

namespace {

// The template's file as it is now: a template replaced or changed (a repair, the database
// update) is read again.
struct FileState {
  std::string path;
  long long size = 0;
  long long changedNs = 0;
  unsigned long long inode = 0;
  bool operator==(const FileState&) const = default;
};

FileState stateOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {path};
  return {path, static_cast<long long>(st.st_size),
          static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
          static_cast<unsigned long long>(st.st_ino)};
}

// What was read of the program folder's template, for the state it was read in.
struct TemplateRead {
  std::mutex mutex;
  std::optional<FileState> state;
  std::shared_future<std::vector<BooksIndexes::Index>> indexes;
};

TemplateRead& templateRead() {
  static TemplateRead read;
  return read;
}

std::string programTemplatePath() {
  return QFile::encodeName(qv::files::FileOps::resolvePath(qv::files::ProgramFolder::filePath(
                               QStringLiteral("CompanyDefault.MDB"))))
      .toStdString();
}

std::shared_future<std::vector<BooksIndexes::Index>> templateIndexes(std::launch how) {
  const FileState now = stateOf(programTemplatePath());
  TemplateRead& read = templateRead();
  std::lock_guard<std::mutex> lock(read.mutex);
  // A read that found nothing (the template held by another program that moment) is made
  // again.
  const bool foundNothing =
      read.indexes.valid() &&
      read.indexes.wait_for(std::chrono::seconds(0)) == std::future_status::ready &&
      read.indexes.get().empty();
  if (read.state != now || !read.indexes.valid() || foundNothing) {
    const auto readTemplate = [path = now.path] {
      return BooksIndexes::ofTemplate(QFile::decodeName(path.c_str()));
    };
    // A read ahead is only a help: with no thread to be had it is made when it is asked for.
    try {
      read.indexes = std::async(how, readTemplate).share();
    } catch (const std::system_error&) {
      read.indexes = std::async(std::launch::deferred, readTemplate).share();
    }
    read.state = now;
  }
  return read.indexes;
}

}  // namespace

void BooksIndexes::readProgramTemplateAhead() { templateIndexes(std::launch::async); }

std::vector<BooksIndexes::Index> BooksIndexes::ofProgramTemplate() {
  return templateIndexes(std::launch::deferred).get();
}

std::vector<BooksIndexes::Index> BooksIndexes::missing(Database& books,
                                                       const std::vector<Index>& wanted) {
  std::vector<Index> lacking;
  const std::set<std::string> held = heldIndexes(books);
  for (const Index& index : wanted) {
    if (held.count(folded(index.name)) || !books.hasTable(index.table)) continue;
    bool takes = true;
    for (const std::string& field : index.fields)
      takes = takes && books.hasField(index.table, field);
    if (takes) lacking.push_back(index);
  }
  return lacking;
}

void BooksIndexes::add(Database& books, const std::vector<Index>& indexes) {
  for (const Index& index : indexes) {
    // Made by the template's own text, so that the books' index is the template's.
    try {
      qv::db::LentStatement make = books.lend(index.sql);
      make.next();
    } catch (const DbError& e) {
      // Rows that break a unique key the books never had keep the start going: the index is
      // left out rather than the company's books refused.
      if (e.number() != qv::db::err::DuplicateKey) throw;
    }
  }
}

}  // namespace qv::shell
