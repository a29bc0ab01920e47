#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/archive/ParallelDeflate.h"
#include "platform/archive/ZipArchive.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

namespace {

using qv::archive::ParallelDeflate;
using qv::archive::ZipReader;

constexpr std::size_t kBlock = ParallelDeflate::kBlock;

// Bytes that deflate well only when each block sees the end of the one before it: runs of
// pseudo-random text, each run repeated a few kilobytes later, so that matches cross the blocks'
// borders.
std::string bookLikeBytes(std::size_t size) {
  std::string bytes;
  bytes.reserve(size);
  std::uint32_t seed = 12345;
  while (bytes.size() < size) {
    std::string run;
    for (int i = 0; i < 700; ++i) {
      seed = seed * 1103515245u + 12345u;
      run += static_cast<char>('a' + (seed >> 16) % 23);
    }
    bytes += run;
    bytes += std::string(static_cast<std::size_t>(seed % 300), '\0');
    bytes += run;
  }
  bytes.resize(size);
  return bytes;
}

std::uint32_t crcOf(const std::string& bytes) {
  return static_cast<std::uint32_t>(
      crc32_z(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int run(const std::string& command) { return std::system(command.c_str()); }

struct Case {
  const char* what;
  std::size_t size;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class ParallelDeflateSizes : public ::testing::TestWithParam<Case> {};

// Every size of entry, written on one thread and on several: the same entry as the archive holds
// it, restored by this program (both of its ways of inflating) and by unzip byte for byte, with
// the file's size and checksum in the archive's directory.
TEST_P(ParallelDeflateSizes, OneArchiveOnOneOrManyThreadsThatEveryReaderReads) {
  const qv::test::TempDir dir;
  const std::string bytes = bookLikeBytes(GetParam().size);
  const std::string file = dir.file("Books.MDB");
  writeFile(file, bytes);
  std::vector<qv::archive::ContentDigest> held;
  for (unsigned threads : {1u, 2u, 5u}) {
    SCOPED_TRACE(threads);
    const std::string archive = dir.file("t" + std::to_string(threads) + ".zip");
    std::vector<double> shares;
    qv::archive::writeZip(
        archive, {{"Books.MDB", file, {}}, {"Note.txt", {}, "a note"}},
        [&](std::size_t entry, double share) {
          if (entry == 0) shares.push_back(share);
        },
        threads);
    const ZipReader reader(archive);
    ASSERT_EQ(reader.entries().size(), 2u);
    const qv::archive::ZipEntry& entry = reader.entries()[0];
    EXPECT_EQ(entry.method, 8);
    EXPECT_EQ(entry.size, bytes.size());
    EXPECT_EQ(entry.crc, crcOf(bytes));
    EXPECT_TRUE(entry.regular);
    held.push_back(reader.digestOf("Books.MDB"));
    for (bool inflatedHere : {true, false}) {
      SCOPED_TRACE(inflatedHere ? "inflated here" : "inflated by zip");
      const std::string out =
          dir.file("out-" + std::to_string(threads) + (inflatedHere ? "-here" : "-zip"));
      qv::archive::ContentDigest digest;
      reader.extract("Books.MDB", out, ZipReader::Flush::Later, inflatedHere ? &digest : nullptr);
      EXPECT_TRUE(qv::test::fileBytes(out) == bytes);
      if (inflatedHere) {
        EXPECT_EQ(digest, reader.digestOf("Books.MDB"));
      }
    }
    EXPECT_EQ(reader.readText("Note.txt", 100), "a note");
    EXPECT_EQ(run("unzip -tqq '" + archive + "' >/dev/null 2>&1"), 0);
    const std::string unzipped = dir.file("unzipped-" + std::to_string(threads));
    EXPECT_EQ(run("unzip -p '" + archive + "' Books.MDB > '" + unzipped + "' 2>/dev/null"), 0);
    EXPECT_TRUE(qv::test::fileBytes(unzipped) == bytes);
    if (!bytes.empty()) {
      ASSERT_FALSE(shares.empty());
      EXPECT_EQ(shares.back(), 1.0);
    }
  }
  EXPECT_EQ(held[0], held[1]);
  EXPECT_EQ(held[0], held[2]);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ParallelDeflateSizes,
                         ::testing::Values(Case{"empty", 0}, Case{"underOneBlock", 70000},
                                           Case{"oneBlock", kBlock},
                                           Case{"oneBlockAndAByte", kBlock + 1},
                                           Case{"severalBlocks", 3 * kBlock + 54321}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.what);
                         });

// What writeZip tells of a file's entry is what the archive holds (its sizes, checksums and
// digest, where its stream lies), checkWritten takes the archive as written, and a byte changed
// anywhere in the entry's stream afterwards is caught by it, without inflating anything.
TEST(ParallelDeflate, TheEntryWrittenIsCheckedAgainstTheArchive) {
  const qv::test::TempDir dir;
  const std::string bytes = bookLikeBytes(3 * kBlock + 54321);
  const std::string file = dir.file("Books.MDB");
  writeFile(file, bytes);
  const std::string archive = dir.file("t.zip");
  qv::archive::WrittenArchive written;
  qv::archive::writeZip(archive, {{"Books.MDB", file, {}}, {"Note.txt", {}, "a note"}}, {}, 3,
                        &written);
  ASSERT_EQ(written.entries.size(), 1u);
  EXPECT_EQ(written.count, 2u);
  std::uint64_t held = 0;
  {
    const ZipReader reader(archive);
    const qv::archive::ZipEntry& entry = reader.entries()[0];
    EXPECT_EQ(written.entries[0].name, "Books.MDB");
    EXPECT_EQ(written.entries[0].crc, crcOf(bytes));
    EXPECT_EQ(written.entries[0].held, entry.held);
    EXPECT_EQ(written.entries[0].digest, reader.digestOf("Books.MDB"));
    EXPECT_NO_THROW(reader.checkWritten(written));
    qv::archive::WrittenArchive more = written;
    more.count = 3;
    EXPECT_THROW(reader.checkWritten(more), qv::archive::ArchiveError);
    held = entry.held;
  }
  const std::string good = qv::test::fileBytes(archive);
  EXPECT_EQ(written.size, good.size());
  // The stream starts after the first local header (30 bytes, the name, the extra field).
  const auto u16 = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(good[at])) |
           static_cast<std::size_t>(static_cast<unsigned char>(good[at + 1])) << 8;
  };
  ASSERT_EQ(good.compare(0, 4, std::string("PK\3\4", 4)), 0);
  const std::size_t from = 30 + u16(26) + u16(28);
  EXPECT_EQ(written.entries[0].at, from);
  ASSERT_LT(from + held, good.size());
  std::vector<std::size_t> places = {from, from + held - 1};
  // And 64 places spread over the stream between them.
  for (std::size_t at = from + 1; at < from + held - 1; at += held / 64) places.push_back(at);
  for (std::size_t at : places) {
    std::string changed = good;
    changed[at] = static_cast<char>(changed[at] ^ 0x10);
    writeFile(archive, changed);
    try {
      const ZipReader reader(archive);
      reader.checkWritten(written);
      ADD_FAILURE() << "a byte changed at " << at << " was not caught";
    } catch (const qv::archive::ArchiveError& e) {
      EXPECT_NE(std::string(e.what()).find("changed after it was written"), std::string::npos)
          << e.what();
    }
  }
}

// Every byte of the archive but the files' streams (the local headers, a text entry, the central
// directory and its end) is kept as written and compared byte for byte: a byte changed at any of
// them, in any bit, fails the check, whether or not a zip reader would notice; so does a byte
// added at the end or one taken away.
TEST(ParallelDeflate, EveryByteBesideTheStreamsIsComparedWithTheByteWritten) {
  const qv::test::TempDir dir;
  const std::string books = dir.file("Books.MDB"), more = dir.file("More.MDB");
  writeFile(books, bookLikeBytes(kBlock + 777));
  writeFile(more, bookLikeBytes(5000));
  const std::string archive = dir.file("t.zip");
  qv::archive::WrittenArchive written;
  qv::archive::writeZip(
      archive, {{"Books.MDB", books, {}}, {"More.MDB", more, {}}, {"Note.txt", {}, "a note"}}, {},
      2, &written);
  ASSERT_EQ(written.entries.size(), 2u);
  const std::string good = qv::test::fileBytes(archive);
  // The bytes kept and the streams are the archive, each byte once.
  std::vector<bool> inStream(good.size(), false);
  for (const qv::archive::WrittenEntry& e : written.entries)
    for (std::uint64_t i = 0; i < e.held; ++i) inStream[e.at + i] = true;
  std::size_t kept = 0;
  for (const auto& b : written.kept) {
    ASSERT_LE(b.at + b.bytes.size(), good.size());
    EXPECT_EQ(good.compare(b.at, b.bytes.size(), b.bytes), 0) << b.at;
    for (std::size_t i = 0; i < b.bytes.size(); ++i) EXPECT_FALSE(inStream[b.at + i]);
    kept += b.bytes.size();
  }
  const auto streamed =
      static_cast<std::size_t>(std::count(inStream.begin(), inStream.end(), true));
  EXPECT_EQ(kept + streamed, good.size());
  // Whether the archive is refused, and by what: the opening (libzip's own checks of the
  // directory against the local headers) or the comparison with what was written.
  std::size_t byComparison = 0;
  auto caught = [&](const std::string& bytes) {
    writeFile(archive, bytes);
    std::optional<ZipReader> reader;
    try {
      reader.emplace(archive);
    } catch (const qv::archive::ArchiveError&) {
      return true;
    }
    try {
      reader->checkWritten(written);
      return false;
    } catch (const qv::archive::ArchiveError& e) {
      ++byComparison;
      return std::string(e.what()).find("changed after it was written") != std::string::npos;
    }
  };
  std::size_t tried = 0;
  for (std::size_t at = 0; at < good.size(); ++at) {
    if (inStream[at]) continue;
    for (const unsigned char bit : {0x01, 0x80}) {
      std::string changed = good;
      changed[at] = static_cast<char>(changed[at] ^ bit);
      EXPECT_TRUE(caught(changed)) << "byte " << at << ", bit " << int(bit);
      ++tried;
    }
  }
  EXPECT_GT(tried, 2u * 3 * 46);  // three directory records at least
  // Many of those changes a zip reader opens without a word; only the comparison finds them.
  EXPECT_GT(byComparison, tried / 8);
  EXPECT_TRUE(caught(good + std::string(1, '\0')));
  EXPECT_TRUE(caught(good.substr(0, good.size() - 1)));
  EXPECT_FALSE(caught(good));
}

// A stream whose blocks see no dictionary deflates worse: the blocks do take the bytes before
// them (the stream is smaller than the blocks deflated each alone).
TEST(ParallelDeflate, EachBlockDeflatesWithTheBytesBeforeIt) {
  const qv::test::TempDir dir;
  const std::string bytes = bookLikeBytes(3 * kBlock);
  const std::string file = dir.file("Books.MDB");
  writeFile(file, bytes);
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  ParallelDeflate stream(fd, bytes.size(), file, 3);
  std::string deflated(1 << 16, '\0');
  std::size_t total = 0;
  while (const std::size_t n = stream.read(deflated.data(), deflated.size())) total += n;
  ::close(fd);
  EXPECT_EQ(stream.done(), bytes.size());
  EXPECT_EQ(stream.crc(), crcOf(bytes));
  std::size_t alone = 0;
  for (std::size_t at = 0; at < bytes.size(); at += kBlock) {
    uLongf n = compressBound(kBlock);
    std::string out(n, '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &n,
                        reinterpret_cast<const Bytef*>(bytes.data() + at), kBlock, 6),
              Z_OK);
    alone += n;
  }
  EXPECT_LT(total, alone);
}

// A file shorter than the stream was asked for fails the read with its name, on every thread
// count, and a writeZip over a file that cannot be opened leaves no archive.
TEST(ParallelDeflate, AFileCutShortIsAFailureNamingIt) {
  const qv::test::TempDir dir;
  const std::string file = dir.file("Books.MDB");
  writeFile(file, bookLikeBytes(2 * kBlock + 10));
  for (unsigned threads : {1u, 4u}) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ParallelDeflate stream(fd, 5 * kBlock, file, threads);
    std::string out(1 << 16, '\0');
    try {
      while (stream.read(out.data(), out.size()) > 0) {
      }
      ADD_FAILURE() << "read to the end";
    } catch (const qv::archive::ArchiveError& e) {
      EXPECT_NE(std::string(e.what()).find(file + " became shorter"), std::string::npos)
          << e.what();
    }
    ::close(fd);
  }
  const std::string archive = dir.file("a.zip");
  EXPECT_THROW(qv::archive::writeZip(archive, {{"Gone.MDB", dir.file("Gone.MDB"), {}}}),
               qv::archive::ArchiveError);
  EXPECT_FALSE(std::filesystem::exists(archive));
}

}  // namespace

// While other work of the process holds processors (the parts of a database's check beside the
// deflating), the deflating leaves them to it: one thread fewer takes blocks for each held, and
// one always does, however many are held; the stream is the same byte for byte.
TEST(ParallelDeflate, OtherWorkHoldingProcessorsLeavesTheDeflatingFewerThreads) {
  const qv::test::TempDir dir;
  const std::string bytes = bookLikeBytes(12 * kBlock);
  const std::string file = dir.file("Books.MDB");
  writeFile(file, bytes);
  std::mutex mutex;
  std::condition_variable arrived;
  std::set<std::thread::id> deflaters;
  std::size_t expected = 4;
  ParallelDeflate::setBlockObserver([&](std::uint64_t, std::vector<char>&) {
    {
      // Each thread that takes a block waits a while for those expected to take one too
      // (a loaded machine starts them late), then holds its block long enough that every
      // thread free to take one takes one meanwhile.
      std::unique_lock lock(mutex);
      deflaters.insert(std::this_thread::get_id());
      arrived.notify_all();
      arrived.wait_for(lock, std::chrono::seconds(5), [&] { return deflaters.size() >= expected; });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  });
  const auto deflated = [&] {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ParallelDeflate stream(fd, bytes.size(), file, 4);
    std::string all, buffer(1 << 16, '\0');
    while (const std::size_t n = stream.read(buffer.data(), buffer.size()))
      all.append(buffer, 0, n);
    ::close(fd);
    return all;
  };
  const std::string alone = deflated();
  EXPECT_EQ(deflaters.size(), 4u);
  struct Case {
    std::size_t held;
    std::size_t threads;  // that take blocks
  };
  for (const Case c : {Case{1, 3}, Case{3, 1}, Case{6, 1}}) {
    SCOPED_TRACE(c.held);
    deflaters.clear();
    expected = c.threads;
    std::vector<std::unique_ptr<ParallelDeflate::Yield>> held;
    for (std::size_t i = 0; i < c.held; ++i)
      held.push_back(std::make_unique<ParallelDeflate::Yield>());
    EXPECT_TRUE(deflated() == alone) << "the stream changed";
    EXPECT_EQ(deflaters.size(), c.threads);
  }
  // Once the other work has ended, every thread takes blocks again.
  deflaters.clear();
  expected = 4;
  EXPECT_TRUE(deflated() == alone);
  EXPECT_EQ(deflaters.size(), 4u);
  ParallelDeflate::setBlockObserver({});
}
