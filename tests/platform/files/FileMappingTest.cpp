#include "platform/files/FileMapping.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "support/TempDir.h"

namespace {

using qv::files::FileMapping;

const std::size_t kPage = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));

int madeFile(const std::string& path, std::size_t pages, char fill) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const std::string bytes(pages * kPage, fill);
  EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  return fd;
}

// A reader of the mapping reads where the file lies; a page the file no longer holds (cut short
// by another program) reads as zeros, the mapping told failed, and the program goes on; another
// mapping is not touched by it.
TEST(FileMapping, APageTheFileNoLongerHoldsReadsAsZerosAndFailsTheMappingAlone) {
  const qv::test::TempDir dir;
  const int cut = madeFile(dir.file("cut"), 3, 'x');
  const int whole = madeFile(dir.file("whole"), 2, 'y');
  const FileMapping mapping(cut, 3 * kPage);
  const FileMapping other(whole, 2 * kPage);
  ASSERT_TRUE(mapping.mapped());
  ASSERT_TRUE(other.mapped());
  EXPECT_TRUE(mapping.bring(0, 3 * kPage));
  EXPECT_EQ(mapping.bytes()[2 * kPage + 7], 'x');
  EXPECT_FALSE(mapping.failed());

  ASSERT_EQ(::ftruncate(cut, static_cast<off_t>(kPage)), 0);
  EXPECT_EQ(mapping.bytes()[kPage - 1], 'x');
  const volatile unsigned char* gone = mapping.bytes() + 2 * kPage + 7;
  EXPECT_EQ(*gone, 0);
  EXPECT_TRUE(mapping.failed());
  EXPECT_FALSE(mapping.bring(kPage, 2 * kPage));
  EXPECT_EQ(other.bytes()[2 * kPage - 1], 'y');
  EXPECT_FALSE(other.failed());
  EXPECT_TRUE(other.bring(0, 2 * kPage));
  ::close(cut);
  ::close(whole);
}

// A page past the end of a mapping that is none of these ends the program as the system's
// signal always did: only the mappings made here are looked after.
TEST(FileMappingDeathTest, AFaultOutsideTheMappingsEndsTheProgramAsBefore) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const qv::test::TempDir dir;
  const std::string path = dir.file("plain");
  EXPECT_EXIT(
      {
        const int fd = madeFile(path, 2, 'z');
        const FileMapping mapping(fd, 2 * kPage);
        auto* plain = static_cast<volatile unsigned char*>(
            ::mmap(nullptr, 2 * kPage, PROT_READ, MAP_SHARED, fd, 0));
        if (::ftruncate(fd, 0) != 0) std::_Exit(3);
        std::_Exit(plain[kPage] == 0 ? 1 : 2);
      },
      ::testing::KilledBySignal(SIGBUS), "");
}

}  // namespace
