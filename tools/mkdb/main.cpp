// qv_mkdb <output.MDB> <script.jetsql> [more scripts]
//
// Builds one shipped database from its Jet SQL scripts. Statements end with ";" at the end of a
// line (outside quotes and brackets), may span lines, and lines starting with "--" are comments.
// "CREATE QUERY [Name] AS <select>" defines a saved query. The database is built under a
// temporary name and takes the output name only when every statement has run, so a failed
// build leaves no file behind.

#include <cctype>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"

namespace fs = std::filesystem;
using qv::db::Database;
using qv::db::DbError;

namespace {

struct Statement {
  std::string text;
  int line = 0;  // where the statement begins
};

struct ScriptError {
  int line = 0;
  std::string message;
};

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Splits a script into its statements, or says where it cannot be read.
std::optional<ScriptError> splitScript(std::istream& in, std::vector<Statement>& statements) {
  enum class Quote { None, Single, Double, Bracket };
  Quote quote = Quote::None;
  std::string current;
  int startLine = 0;
  int quoteLine = 0;
  int lineNo = 0;
  std::string line;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string_view content = trimmed(line);
    if (quote == Quote::None && content.substr(0, 2) == "--") continue;
    if (quote == Quote::None && current.empty() && content.empty()) continue;
    for (char c : line) {
      switch (quote) {
        case Quote::None:
          if (c == '\'' || c == '"' || c == '[') {
            quote = c == '\'' ? Quote::Single : c == '"' ? Quote::Double : Quote::Bracket;
            quoteLine = lineNo;
          }
          break;
        case Quote::Single:
          if (c == '\'') quote = Quote::None;  // a doubled quote closes and reopens
          break;
        case Quote::Double:
          if (c == '"') quote = Quote::None;
          break;
        case Quote::Bracket:
          if (c == ']') quote = Quote::None;
          break;
      }
    }
    if (current.empty()) startLine = lineNo;
    current += line;
    current += '\n';
    if (quote == Quote::None && !content.empty() && content.back() == ';') {
      std::string_view text = trimmed(current);
      text.remove_suffix(1);  // the ";"
      text = trimmed(text);
      if (text.empty()) return ScriptError{startLine, "empty statement"};
      statements.push_back({std::string(text), startLine});
      current.clear();
    }
  }
  if (quote != Quote::None)
    return ScriptError{quoteLine, quote == Quote::Bracket ? "name in brackets not closed"
                                                          : "quoted text not closed"};
  if (!trimmed(current).empty())
    return ScriptError{startLine, "statement does not end with \";\" at the end of a line"};
  return std::nullopt;
}

bool startsWithWord(std::string_view& s, std::string_view word) {
  if (s.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(s[i])) != word[i]) return false;
  }
  if (s.size() > word.size() && !std::isspace(static_cast<unsigned char>(s[word.size()])))
    return false;
  s.remove_prefix(word.size());
  s = trimmed(s);
  return true;
}

struct QueryDef {
  std::string name;
  std::string sql;
};

// "CREATE QUERY [Name] AS <select>": nullopt for any other statement; DbError 3000 when it
// begins so but cannot be read.
std::optional<QueryDef> parseCreateQuery(std::string_view text) {
  std::string_view s = text;
  if (!startsWithWord(s, "CREATE") || !startsWithWord(s, "QUERY")) return std::nullopt;
  QueryDef def;
  if (!s.empty() && s.front() == '[') {
    size_t close = s.find(']');
    if (close == std::string_view::npos)
      throw DbError(qv::db::err::SyntaxError, "Syntax error in CREATE QUERY: name not closed.");
    def.name = std::string(s.substr(1, close - 1));
    s.remove_prefix(close + 1);
  } else {
    size_t end = 0;
    while (end < s.size() && !std::isspace(static_cast<unsigned char>(s[end]))) ++end;
    def.name = std::string(s.substr(0, end));
    s.remove_prefix(end);
  }
  s = trimmed(s);
  if (def.name.empty() || !startsWithWord(s, "AS") || s.empty())
    throw DbError(qv::db::err::SyntaxError,
                  "Syntax error in CREATE QUERY: expected CREATE QUERY [Name] AS <select>.");
  def.sql = std::string(s);
  return def;
}

void removeDatabaseFiles(const fs::path& path) {
  std::error_code ec;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"})
    fs::remove(fs::path(path.string() + suffix), ec);
}

void reportStatementError(const std::string& script, const Statement& st, int number,
                          const std::string& description) {
  std::cerr << "qv_mkdb: " << script << ":" << st.line << ": error " << number << ": "
            << description << "\n  in statement: " << st.text << "\n";
}

int build(const fs::path& output, const std::vector<std::string>& scripts) {
  // Read and split every script first: a script that cannot be read stops the build before
  // anything is created.
  std::vector<std::vector<Statement>> parsed;
  for (const std::string& script : scripts) {
    std::ifstream in(script, std::ios::binary);
    if (!in) {
      std::cerr << "qv_mkdb: " << script << ": cannot open the script\n";
      return 1;
    }
    std::vector<Statement> statements;
    if (auto error = splitScript(in, statements)) {
      std::cerr << "qv_mkdb: " << script << ":" << error->line << ": error "
                << qv::db::err::SyntaxError << ": " << error->message << "\n";
      return 1;
    }
    parsed.push_back(std::move(statements));
  }

  const fs::path temp = output.string() + ".building";
  removeDatabaseFiles(temp);
  std::shared_ptr<Database> db;
  try {
    db = Database::create(temp.string());
  } catch (const DbError& e) {
    std::cerr << "qv_mkdb: " << temp.string() << ": error " << e.number() << ": " << e.description()
              << "\n";
    removeDatabaseFiles(temp);
    return 1;
  }

  for (size_t i = 0; i < scripts.size(); ++i) {
    for (const Statement& st : parsed[i]) {
      try {
        if (auto query = parseCreateQuery(st.text))
          db->createQueryDef(query->name, query->sql);
        else
          db->execute(st.text);
      } catch (const DbError& e) {
        reportStatementError(scripts[i], st, e.number(), e.description());
        db.reset();
        removeDatabaseFiles(temp);
        return 1;
      } catch (const std::exception& e) {
        reportStatementError(scripts[i], st, qv::db::err::Unexpected, e.what());
        db.reset();
        removeDatabaseFiles(temp);
        return 1;
      }
    }
  }
  db.reset();

  std::error_code ec;
  fs::rename(temp, output, ec);
  if (ec) {
    std::cerr << "qv_mkdb: cannot name the database " << output.string() << ": " << ec.message()
              << "\n";
    removeDatabaseFiles(temp);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: qv_mkdb <output.MDB> <script.jetsql> [more scripts]\n";
    return 1;
  }
  const fs::path output = argv[1];
  std::vector<std::string> scripts(argv + 2, argv + argc);
  try {
    // An old output never survives a build, failed or not.
    removeDatabaseFiles(output);
    if (output.has_parent_path()) fs::create_directories(output.parent_path());
    return build(output, scripts);
  } catch (const std::exception& e) {
    std::cerr << "qv_mkdb: " << e.what() << "\n";
    return 1;
  }
}
