/*
 * Compares produced text with a stored file byte for byte, or writes that file when the
 * environment asks for it. On a mismatch both texts are split into lines to name the first that
 * differs, and the whole actual text follows in the message.
 */
#include "support/Golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace qv::test {

namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

void expectMatchesGolden(const std::string& relativePath, const std::string& actual) {
  const std::filesystem::path path = std::filesystem::path(QV_GOLDEN_DIR) / relativePath;
  const char* update = std::getenv("QV_UPDATE_GOLDEN");
  // Only the exact value 1 switches to writing, and then nothing is compared.
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "no golden file " << path << " (run with QV_UPDATE_GOLDEN=1 to write it)";
    return;
  }
  const std::string expected((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (expected == actual) return;
  // The first line that differs, then the whole of both.
  const std::vector<std::string> want = linesOf(expected), got = linesOf(actual);
  size_t i = 0;
  while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
  ADD_FAILURE() << path << " differs at line " << i + 1
                << ":\n  golden: " << (i < want.size() ? want[i] : "<end>")
                << "\n  actual: " << (i < got.size() ? got[i] : "<end>") << "\n--- actual ---\n"
                << actual;
}

}  // namespace qv::test
