#pragma once

#include <cstddef>
#include <cstdint>

namespace qv::files {

// A file's first `size` bytes mapped into memory for reading, for a reader that goes through a
// file no program writes meanwhile (the backup's copies of the books) and would otherwise copy
// every byte out of the system's cache with a read. The file may still be growing (a copy being
// made): only what it already holds may be read.
//
// A page the system cannot give (a disk's read error, the file cut shorter by another program)
// never ends the program, as it would by the signal the system sends for it: the signal is
// caught, the page reads as zeros from then on, and the mapping is told failed. Its reader asks
// failed() after each piece it read, before it trusts what it found there, and then tells a
// failed read as a read that returned an error.
class FileMapping {
 public:
  // mapped() is false where the system cannot map the file (the reader then reads it).
  FileMapping(int fd, std::uint64_t size);
  ~FileMapping();
  FileMapping(const FileMapping&) = delete;
  FileMapping& operator=(const FileMapping&) = delete;

  bool mapped() const { return bytes_ != nullptr; }
  const unsigned char* bytes() const { return bytes_; }
  // Brings the pages of [from, from + length) in at once, ahead of their reading; false (and the
  // mapping failed) when one of them cannot be read.
  bool bring(std::uint64_t from, std::uint64_t length) const;
  // Whether a page of the mapping could not be read (and reads as zeros).
  bool failed() const;

 private:
  unsigned char* bytes_ = nullptr;
  std::uint64_t size_ = 0;
  int slot_ = -1;  // its place among the mappings the signal's handler knows
};

}  // namespace qv::files
