#pragma once

// Work in a child process (qv::bench::runInAChild) that must meet the system's files as a user
// does whom their permissions stop, or a disk that is read-only: this test process runs as root,
// whom no permission stops. Each step gives an empty text when done, or what the child tells
// instead, one "key=value" a line: "error=..." when it failed, "skip=..." when this machine does
// not let a process do it.

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include <QString>

namespace qv::test {

// The other user (nobody).
inline constexpr uid_t kAnotherUser = 65534;

// The process becomes the other user when it is root.
inline std::string asAnotherUser() {
  if (::geteuid() != 0) return {};
  if (::setgid(kAnotherUser) != 0 || ::setuid(kAnotherUser) != 0)
    return "error=cannot become another user";
  return {};
}

// The folder and everything below it given to the other user (when this process may).
inline void giveToAnotherUser(const std::filesystem::path& folder) {
  (void)!::chown(folder.c_str(), kAnotherUser, kAnotherUser);
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    (void)!::chown(e.path().c_str(), kAnotherUser, kAnotherUser);
}

// The process takes a mount table of its own, so that what it mounts is seen by it alone.
inline std::string inAMountTableOfItsOwn() {
  if (::unshare(CLONE_NEWNS) != 0 ||
      ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return "skip=this process may not have a mount table of its own (" +
           std::string(std::strerror(errno)) + ")";
  return {};
}

// The folder as on a read-only disk: a read-only mount of it, in a mount table of the process's
// own.
inline std::string onAReadOnlyDisk(const std::string& folder) {
  if (std::string why = inAMountTableOfItsOwn(); !why.empty()) return why;
  if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
      ::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
    return "skip=this process may not make a read-only mount (" +
           std::string(std::strerror(errno)) + ")";
  return {};
}

// A message as one value of such a line: its line ends made "|".
inline std::string oneLine(QString text) {
  text.replace(QLatin1Char('\r'), QLatin1Char('|'));
  text.replace(QLatin1Char('\n'), QLatin1Char('|'));
  return text.toStdString();
}

// What a child told, one "key=value" a line.
inline std::map<std::string, std::string> linesOf(const std::string& text) {
  std::map<std::string, std::string> seen;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string line = text.substr(at, end - at);
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) seen[line.substr(0, eq)] = line.substr(eq + 1);
    at = end + 1;
  }
  return seen;
}

}  // namespace qv::test
