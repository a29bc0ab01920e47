#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace qv::test {

// A file's bytes, read in one go (some books are many megabytes, and some tests read them at
// every step); empty when the file cannot be read.
inline std::string fileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  std::string data;
  if (!in) return data;
  data.resize(static_cast<std::size_t>(in.tellg()));
  in.seekg(0).read(data.data(), static_cast<std::streamsize>(data.size()));
  return data;
}

}  // namespace qv::test
