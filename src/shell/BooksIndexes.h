#pragma once

#include <QString>
#include <string>
#include <vector>

namespace qv::db {
class Database;
}

namespace qv::shell {

// The indexes a company's books must hold are those the program folder's books template holds:
// books made by an earlier build, or from an older template, lack some, and the start-up gives
// them every one they lack. No list of them is kept by hand: the next index the template gains
// reaches every company's books at its next start.
class BooksIndexes {
 public:
  struct Index {
    std::string table;
    std::string name;  // as the file names it
    std::string sql;   // the text that makes it
    std::vector<std::string> fields;
  };

  // Every index of the template's tables (the engine's own aside), read from its catalog; none
  // when the template cannot be read now (its damage is told by the start's check of it).
  static std::vector<Index> ofTemplate(const QString& templatePath);
  // The program folder's books template's: read once while the file stays as it was, so that a
  // start-up reads it once. readProgramTemplateAhead reads it on a thread of its own, beside
  // the start-up's first steps, for ofProgramTemplate to find it read.
  static std::vector<Index> ofProgramTemplate();
  static void readProgramTemplateAhead();
  // Those of `wanted` the books lack and can take (their table holds every field of it), found
  // in one read of the books' catalog.
  static std::vector<Index> missing(qv::db::Database& books, const std::vector<Index>& wanted);
  // Makes them as the template's texts make them, in the caller's transaction.
  static void add(qv::db::Database& books, const std::vector<Index>& indexes);
};

}  // namespace qv::shell
