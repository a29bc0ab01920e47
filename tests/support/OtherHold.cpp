#include "support/OtherHold.h"

#include <poll.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/db/FileChecks.h"

namespace qv::test {

OtherHold::OtherHold(const std::string& path, Kind kind, int holdMs, const char* program) {
  if (pipe(ready_) != 0 || pipe(go_) != 0) return;
  // No check of the program's may hold the layer's locks while the process is copied.
  qv::db::FileChecks::stopAll();
  pid_ = fork();
  if (pid_ == 0) {
    ::prctl(PR_SET_NAME, program, 0, 0, 0);
    sqlite3* db = nullptr;
    bool took = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    const char* begin = kind == Kind::Reading   ? "BEGIN; SELECT count(*) FROM sqlite_master"
                        : kind == Kind::Writing ? "BEGIN IMMEDIATE"
                                                : "BEGIN EXCLUSIVE";
    took = took && sqlite3_exec(db, begin, nullptr, nullptr, nullptr) == SQLITE_OK;
    const char said = took ? 'y' : 'n';
    (void)!::write(ready_[1], &said, 1);
    pollfd told{go_[0], POLLIN, 0};
    ::poll(&told, 1, holdMs);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    _exit(0);
  }
  char said = 'n';
  (void)!::read(ready_[0], &said, 1);
  held_ = said == 'y';
}

OtherHold::~OtherHold() {
  end();
  for (int fd : {ready_[0], ready_[1], go_[0], go_[1]})
    if (fd >= 0) ::close(fd);
}

void OtherHold::letGo() {
  if (pid_ > 0 && !letGo_.exchange(true)) (void)!::write(go_[1], "g", 1);
}

void OtherHold::end() {
  if (pid_ <= 0) return;
  letGo();
  waitpid(pid_, nullptr, 0);
  pid_ = 0;
}

}  // namespace qv::test
