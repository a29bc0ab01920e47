#include "support/TestLocale.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

extern char** environ;

namespace qv::test {

namespace {

namespace fs = std::filesystem;

// Asked of a locale object, so that the process's own locale stays as it is.
bool loads(const std::string& name) {
  locale_t locale = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(nullptr));
  if (!locale) return false;
  freelocale(locale);
  return true;
}

// Runs a program found on PATH with its output into a file; its exit status, -1 when it did not
// start.
int run(const std::vector<std::string>& args, const fs::path& output) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string textOf(const fs::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The locale made into the build's folder of locales; the folder, or nothing with why.
std::optional<std::string> made(const std::string& name, std::string& why) {
  const fs::path folder = QV_LOCALES_DIR;
  const fs::path target = folder / name;
  if (fs::exists(target / "LC_NUMERIC")) return folder.string();
  std::error_code error;
  fs::create_directories(folder, error);
  // Made under a name of its own and renamed when whole: other test programs may make it too.
  const std::string own = ".making-" + name + "-" + std::to_string(::getpid());
  const fs::path work = folder / own;
  const fs::path said = folder / (own + ".txt");
  const size_t dot = name.find('.');
  const std::string charmap = dot == std::string::npos ? "UTF-8" : name.substr(dot + 1);
  const int status =
      run({"localedef", "-i", name.substr(0, dot), "-f", charmap, work.string()}, said);
  const std::string output = textOf(said);
  fs::remove(said, error);
  if (status < 0) {
    why = "localedef could not be started (Debian has it in libc-bin, its sources in locales)";
    return std::nullopt;
  }
  if (!fs::exists(work / "LC_NUMERIC")) {
    fs::remove_all(work, error);
    why = "localedef could not make " + name + ": " + output;
    return std::nullopt;
  }
  fs::rename(work, target, error);
  if (error) fs::remove_all(work, error);  // made meanwhile by another program
  return folder.string();
}

}  // namespace

std::optional<std::string> TestLocale::folderOf(const std::string& name, std::string& why) {
  if (loads(name)) return std::string();
  return made(name, why);
}

std::string TestLocale::decimalPoint() { return std::localeconv()->decimal_point; }

std::string TestLocale::current(int category) { return std::setlocale(category, nullptr); }

TestLocale::TestLocale(const std::string& name) {
  before_ = std::setlocale(LC_ALL, nullptr);
  if (const char* locpath = std::getenv("LOCPATH")) locpathBefore_ = locpath;
  const auto folder = folderOf(name, why_);
  if (!folder) return;
  if (!folder->empty()) ::setenv("LOCPATH", folder->c_str(), 1);
  active_ = std::setlocale(LC_ALL, name.c_str()) != nullptr;
  if (!active_) why_ = "the C library does not take the locale " + name;
}

TestLocale::~TestLocale() {
  // The locale before is found where it was found.
  if (locpathBefore_)
    ::setenv("LOCPATH", locpathBefore_->c_str(), 1);
  else
    ::unsetenv("LOCPATH");
  std::setlocale(LC_ALL, before_.c_str());
}

}  // namespace qv::test
