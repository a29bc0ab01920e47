#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "backup/ArchiveFixture.h"

namespace qv::test {

// The backup folders of ArchiveFixture, for the tests of a backup and its restore.
class ArchiveBackupTest : public ArchiveFixture {
 protected:
  // An archive of the company's two databases, the first with the given bytes, whose last
  // entry is stored as it is, so that one of its bytes can be changed: the last entry fails
  // its checksum.
  void writeWithDamagedLast(const std::string& first) {
    const std::string manifest =
        companyManifest() + "File=CompanyDefault.MDB\nFile=CompanyDefault2.MDB\n";
    const std::string last = bytes(company() / "CompanyDefault2.MDB");
    ASSERT_GT(last.size(), 1000u);
    writeRawArchive({{"QvBackup.manifest", &manifest, false},
                     {"CompanyDefault.MDB", &first, false},
                     {"CompanyDefault2.MDB", &last, true}});
    const std::filesystem::path path = media.path() / "MyBack.Zip";
    std::string data = bytes(path);
    const std::size_t at = data.rfind(last.substr(0, 100));
    ASSERT_NE(at, std::string::npos);
    data[at + 500] = static_cast<char>(data[at + 500] ^ 0x20);
    write(path, data);
  }
};

}  // namespace qv::test
