#include "platform/db/JetTokenizer.h"

#include <cctype>

#include "platform/db/DbError.h"

namespace qv::db {

namespace {

bool isWordStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool isWordChar(char c) { return isWordStart(c) || std::isdigit(static_cast<unsigned char>(c)); }

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

[[noreturn]] void fail(std::string_view text, size_t pos, const std::string& what) {
  throw DbError(err::SyntaxError, what + " at character " + std::to_string(pos + 1) +
                                      " in SQL statement '" + std::string(text) + "'.");
}

}  // namespace

std::vector<JetToken> tokenizeJetSql(std::string_view text) {
  std::vector<JetToken> tokens;
  size_t i = 0;
  const size_t n = text.size();
  // SQLite reads a NUL as the end of the text, which would cut a literal short.
  if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
    fail(text.substr(0, nul), nul, "A NUL character");
  while (i < n) {
    char c = text[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    JetToken t;
    t.pos = i;
    if (c == '[') {
      size_t close = text.find(']', i + 1);
      if (close == std::string_view::npos) fail(text, i, "Missing ']' of a name");
      t.kind = JetTokenKind::Name;
      t.text = std::string(text.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (c == '\'' || c == '"') {
      t.kind = JetTokenKind::String;
      size_t j = i + 1;
      bool closed = false;
      while (j < n) {
        if (text[j] == c) {
          if (j + 1 < n && text[j + 1] == c) {
            t.text.push_back(c);
            j += 2;
            continue;
          }
          closed = true;
          ++j;
          break;
        }
        t.text.push_back(text[j++]);
      }
      if (!closed) fail(text, i, "Unterminated text");
      i = j;
    } else if (c == '#') {
      size_t close = text.find('#', i + 1);
      if (close == std::string_view::npos) fail(text, i, "Missing '#' of a date");
      t.kind = JetTokenKind::Date;
      t.text = std::string(text.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(text[i + 1]) &&
                              (tokens.empty() || (tokens.back().kind != JetTokenKind::Word &&
                                                  tokens.back().kind != JetTokenKind::Name)))) {
      size_t j = i;
      while (j < n && isDigit(text[j])) ++j;
      if (j < n && text[j] == '.') {
        ++j;
        while (j < n && isDigit(text[j])) ++j;
      }
      if (j < n && (text[j] == 'e' || text[j] == 'E')) {
        size_t k = j + 1;
        if (k < n && (text[k] == '+' || text[k] == '-')) ++k;
        if (k < n && isDigit(text[k])) {
          while (k < n && isDigit(text[k])) ++k;
          j = k;
        }
      }
      if (j < n && isWordStart(text[j]) && text.substr(i, j - i).find('.') == std::string::npos) {
        // A name that begins with digits, such as 941ByDay.
        while (j < n && isWordChar(text[j])) ++j;
        t.kind = JetTokenKind::Word;
      } else {
        t.kind = JetTokenKind::Number;
      }
      t.text = std::string(text.substr(i, j - i));
      i = j;
    } else if (isWordStart(c)) {
      size_t j = i;
      while (j < n && isWordChar(text[j])) ++j;
      if (j < n && text[j] == '$') ++j;  // Left$, Format$
      t.kind = JetTokenKind::Word;
      t.text = std::string(text.substr(i, j - i));
      i = j;
    } else if (c == '?') {
      t.kind = JetTokenKind::Param;
      t.text = "?";
      ++i;
    } else {
      t.kind = JetTokenKind::Op;
      std::string_view two = text.substr(i, 2);
      if (two == "<>" || two == "<=" || two == ">=") {
        t.text = std::string(two);
        i += 2;
      } else if (two == "!=") {
        t.text = "<>";
        i += 2;
      } else if (std::string_view("=<>+-*/\\^&!.,();").find(c) != std::string_view::npos) {
        t.text = std::string(1, c);
        ++i;
      } else {
        fail(text, i, std::string("Unexpected character '") + c + "'");
      }
    }
    tokens.push_back(std::move(t));
  }
  JetToken end;
  end.kind = JetTokenKind::End;
  end.pos = n;
  tokens.push_back(end);
  return tokens;
}

}  // namespace qv::db
