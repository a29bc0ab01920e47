#pragma once

#include <cstdint>

namespace qv::db {

// A whole number as a database file holds it (a cell's sizes and row number, a row's serial
// types): seven bits of each byte while its top bit is set, nine bytes at most, the ninth all
// eight bits. Read no further than `end`; false when it runs past it. `p` is left after it.
inline bool fileNumber(const unsigned char*& p, const unsigned char* end, std::uint64_t& v) {
  v = 0;
  for (int i = 0; i < 9; ++i) {
    if (p >= end) return false;
    const unsigned char c = *p++;
    if (i == 8) {
      v = (v << 8) | c;
      return true;
    }
    v = (v << 7) | (c & 0x7f);
    if ((c & 0x80) == 0) return true;
  }
  return true;
}

}  // namespace qv::db
