#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace qv::test {

// The damage testers made to a company's books: a page of garbage on the TaxForms table (page
// 39 of the shipped books), the last page cut short, a text file under the books' name.
enum class Damage { GarbagePage, CutLastPage, Foreign };

inline constexpr Damage kDamages[] = {Damage::GarbagePage, Damage::CutLastPage, Damage::Foreign};

inline const char* nameOf(Damage how) {
  switch (how) {
    case Damage::GarbagePage:
      return "a page of garbage";
    case Damage::CutLastPage:
      return "the last page cut short";
    case Damage::Foreign:
      return "no database";
  }
  return "";
}

inline long long pageSizeOf(const std::string& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &s, nullptr);
  sqlite3_step(s);
  const long long size = sqlite3_column_int64(s, 0);
  sqlite3_finalize(s);
  sqlite3_close(db);
  return size;
}

// The damage, made with the file closed by every connection of the program.
inline void damage(const std::string& path, Damage how) {
  const long long page = pageSizeOf(path);
  switch (how) {
    case Damage::GarbagePage: {
      std::string garbage(static_cast<std::size_t>(page), '\0');
      std::mt19937 random(39);
      for (char& c : garbage) c = static_cast<char>(random());
      std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
      f.seekp((39 - 1) * page);
      f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
      break;
    }
    case Damage::CutLastPage:
      std::filesystem::resize_file(
          path, std::filesystem::file_size(path) - static_cast<std::uintmax_t>(page / 2));
      break;
    case Damage::Foreign:
      std::ofstream(path, std::ios::binary | std::ios::trunc)
          << "Name,Amount\nFeed,100.00\nSeed,250.00\n"
          << std::string(5000, ' ');
      break;
  }
}

// A page of the file (counted from 1) overwritten with garbage, with the file closed by every
// connection of the program: the root page of a table, or of an index.
inline void garblePage(const std::string& path, long long pageNumber) {
  const long long page = pageSizeOf(path);
  std::string garbage(static_cast<std::size_t>(page), '\0');
  std::mt19937 random(static_cast<unsigned>(pageNumber));
  for (char& c : garbage) c = static_cast<char>(random());
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp((pageNumber - 1) * page);
  f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

// The first page of a table or an index of the file (what garblePage takes); 0 when the file
// has none of that name.
inline long long rootPageOf(const std::string& path, const std::string& name) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = ?", -1, &s, nullptr);
  sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  const long long page = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
  sqlite3_finalize(s);
  sqlite3_close(db);
  return page;
}

// A page of a table's or an index's tree, of the kind asked for ('leaf' or 'internal'), from
// the middle of its pages (0: none).
inline long long treePageOf(const std::string& path, const std::string& tree,
                            const std::string& kind) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = ?2 ORDER BY "
                     "pageno LIMIT 1 OFFSET (SELECT count(*) / 2 FROM dbstat WHERE name = ?1 "
                     "AND pagetype = ?2)",
                     -1, &s, nullptr);
  sqlite3_bind_text(s, 1, tree.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(s, 2, kind.c_str(), -1, SQLITE_TRANSIENT);
  const long long page = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
  sqlite3_finalize(s);
  sqlite3_close(db);
  return page;
}

// The four bytes of the file at `at`, as the file format keeps a number (most significant
// first), and the same written.
inline std::uint32_t fileWord(const std::string& path, std::int64_t at) {
  std::ifstream f(path, std::ios::binary);
  f.seekg(at);
  unsigned char b[4] = {};
  f.read(reinterpret_cast<char*>(b), 4);
  return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) |
         b[3];
}

inline void setFileWord(const std::string& path, std::int64_t at, std::uint32_t value) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(at);
  const char b[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                     static_cast<char>(value >> 8), static_cast<char>(value)};
  f.write(b, 4);
}

// The first trunk page of the file's list of free pages, as its header names it (0: none).
inline long long firstFreeListTrunk(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  unsigned char header[36] = {};
  f.read(reinterpret_cast<char*>(header), sizeof header);
  return (static_cast<long long>(header[32]) << 24) | (header[33] << 16) | (header[34] << 8) |
         header[35];
}

// Where the shipped databases of the program folder keep the first index (the saved queries'
// key) and the first table of their own.
inline constexpr long long kFirstIndexPage = 3;
inline constexpr long long kFirstTablePage = 4;

// What the engine's quick check says of a database, every line of it joined ("ok" when whole).
inline std::string quickCheckOf(const std::filesystem::path& path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  std::string said;
  if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr) == SQLITE_OK)
    while (sqlite3_step(s) == SQLITE_ROW)
      said += reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  sqlite3_finalize(s);
  sqlite3_close(db);
  return said;
}

}  // namespace qv::test
