#pragma once

// The sizes a zip archive gives an entry, changed in its local header and in the central
// directory alike, as a changer of the archive would change them so that the two still agree.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/FileBytes.h"

namespace qv::test {

struct DeclaredSizes {
  std::uint32_t size = 0;        // what the entry inflates to
  std::uint32_t compressed = 0;  // its stream as the archive holds it
};

// Changes both headers of the named entry as `change` says, and writes the archive back. False
// when the archive holds no such entry (or no directory that reads).
inline bool changeDeclaredSizes(const std::filesystem::path& archive, const std::string& name,
                                const std::function<void(DeclaredSizes&)>& change) {
  std::string data = fileBytes(archive);
  auto get16 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(data[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + 1])) << 8;
  };
  auto get32 = [&](std::size_t at) { return get16(at) | get16(at + 2) << 16; };
  auto put32 = [&](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) data[at + i] = static_cast<char>(value >> (8 * i));
  };
  const std::size_t end = data.rfind(std::string("PK\x05\x06", 4));
  if (end == std::string::npos || end + 22 > data.size()) return false;
  std::size_t central = get32(end + 16);
  for (std::uint32_t i = 0, count = get16(end + 10); i < count; ++i) {
    if (central + 46 > data.size() || data.compare(central, 4, "PK\x01\x02", 4) != 0) return false;
    const std::size_t nameLength = get16(central + 28);
    if (data.compare(central + 46, nameLength, name) == 0 && nameLength == name.size()) {
      const std::size_t local = get32(central + 42);
      if (local + 30 > data.size() || data.compare(local, 4, "PK\x03\x04", 4) != 0) return false;
      DeclaredSizes sizes{get32(central + 24), get32(central + 20)};
      change(sizes);
      put32(central + 24, sizes.size);
      put32(central + 20, sizes.compressed);
      put32(local + 22, sizes.size);
      put32(local + 18, sizes.compressed);
      std::ofstream(archive, std::ios::binary | std::ios::trunc)
          .write(data.data(), static_cast<std::streamsize>(data.size()));
      return true;
    }
    central += 46 + nameLength + get16(central + 30) + get16(central + 32);
  }
  return false;
}

}  // namespace qv::test
