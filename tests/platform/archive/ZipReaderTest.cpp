// What an archive's directory says of an entry, its two headers agreeing, is what every read of
// the entry holds it to: an entry whose sizes are not what its stream holds is refused as
// damaged, however it is read, and no file is left of an extraction.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/archive/ZipArchive.h"
#include "support/DeclaredSizes.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using qv::archive::ArchiveDamaged;
using qv::archive::ZipReader;
using qv::test::DeclaredSizes;

// Bytes that deflate, but not to nothing.
std::string someBytes(std::size_t size) {
  std::string bytes;
  std::uint32_t seed = 7;
  while (bytes.size() < size) {
    seed = seed * 1103515245u + 12345u;
    bytes += static_cast<char>('a' + (seed >> 16) % 7);
  }
  return bytes;
}

TEST(ZipReader, AnEntryWhoseSizesAreNotWhatItsStreamHoldsIsRefusedByEveryRead) {
  const qv::test::TempDir dir;
  const std::string bytes = someBytes(300000);
  const std::string file = dir.file("Books.MDB");
  std::ofstream(file, std::ios::binary) << bytes;
  const std::string note = "a note of the archive's own";
  const struct {
    const char* what;
    std::function<void(DeclaredSizes&)> change;
  } cases[] = {
      {"its size overstated", [](DeclaredSizes& s) { s.size += 4096; }},
      {"its size overstated by one byte", [](DeclaredSizes& s) { s.size += 1; }},
      {"its size understated", [](DeclaredSizes& s) { s.size /= 2; }},
      {"its compressed size overstated", [](DeclaredSizes& s) { s.compressed += 1; }},
      {"its compressed size understated", [](DeclaredSizes& s) { s.compressed -= 1; }},
  };
  const std::string archive = dir.file("MyBack.Zip");
  const std::string out = dir.file("out");
  for (const auto& c : cases) {
    for (const char* entry : {"Books.MDB", "Note.txt"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + entry);
      fs::remove(archive);
      // An entry after both, so that neither stream's end is the directory's beginning.
      qv::archive::writeZip(
          archive, {{"Books.MDB", file, {}}, {"Note.txt", {}, note}, {"End.txt", {}, "."}});
      ASSERT_TRUE(qv::test::changeDeclaredSizes(archive, entry, c.change));
      const ZipReader reader(archive);
      for (bool digested : {false, true}) {
        qv::archive::ContentDigest digest;
        EXPECT_THROW(
            reader.extract(entry, out, ZipReader::Flush::Now, digested ? &digest : nullptr),
            ArchiveDamaged)
            << (digested ? "digested" : "not digested");
        EXPECT_FALSE(fs::exists(out));
      }
      EXPECT_THROW(reader.readText(entry, 1u << 20), ArchiveDamaged);
      EXPECT_THROW(reader.verifyAll(), ArchiveDamaged);
      // The other entry reads as it was written.
      if (std::string(entry) == "Books.MDB") {
        EXPECT_EQ(reader.readText("Note.txt", 100), note);
      } else {
        reader.extract("Books.MDB", out);
        EXPECT_TRUE(qv::test::fileBytes(out) == bytes);
        fs::remove(out);
      }
    }
  }
}

}  // namespace
