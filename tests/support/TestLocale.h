#pragma once

#include <optional>
#include <string>

namespace qv::test {

// The C library's locale set, every part of it, to one named ("de_DE.UTF-8") for the life of
// the object, and the one before put back after. A locale the system does not have is made with
// localedef, from the system's locale sources, in the build's folder of locales and read from
// there (LOCPATH); when it cannot be had, active() is false and why() says why.
class TestLocale {
 public:
  explicit TestLocale(const std::string& name);
  ~TestLocale();
  TestLocale(const TestLocale&) = delete;
  TestLocale& operator=(const TestLocale&) = delete;

  bool active() const { return active_; }
  const std::string& why() const { return why_; }

  // Where the C library finds the locale: "" when the system has it, else the folder to name in
  // LOCPATH; nothing when it cannot be had, with the reason in why.
  static std::optional<std::string> folderOf(const std::string& name, std::string& why);
  // The decimal point the C library writes now, and the name of its locale for a category
  // (LC_CTYPE, LC_NUMERIC, ...).
  static std::string decimalPoint();
  static std::string current(int category);

 private:
  std::string before_;
  std::optional<std::string> locpathBefore_;
  bool active_ = false;
  std::string why_;
};

}  // namespace qv::test
