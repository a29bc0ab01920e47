#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv::db {

// One token of a Jet SQL text.
enum class JetTokenKind {
  Word,    // a bare identifier or keyword: Select, Details, 941ByDay, Left$
  Name,    // a [bracketed name]; text holds the name without brackets
  Number,  // 12, 1.5, .5, 1E3
  String,  // 'text' or "text"; text holds the value with doubled quotes undone
  Date,    // #1/1/2040#; text holds what stands between the #
  Param,   // ?
  Op,      // operators and punctuation: = <> <= >= < > + - * / \ ^ & ! . , ( ) ;
  End
};

struct JetToken {
  JetTokenKind kind = JetTokenKind::End;
  std::string text;
  size_t pos = 0;  // offset of the token in the statement text
};

// Splits a Jet SQL text into tokens; the last token is End. An unterminated string, name or
// date, or a character Jet does not know, is DbError 3000 naming the place.
std::vector<JetToken> tokenizeJetSql(std::string_view text);

}  // namespace qv::db
