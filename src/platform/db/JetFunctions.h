#pragma once

#include <string_view>

// Jet's Like: case-blind; "*" any run, "?" one character, "#" one digit, "[abc]", "[a-z]"
// and "[!abc]" classes.
namespace qv::db {

bool jetLike(std::string_view value, std::string_view pattern);

}  // namespace qv::db
