#pragma once

#include <memory>
#include <string>

#include "platform/db/Database.h"
#include "support/TempDir.h"

namespace qv::reports::testing {

// Small books for the cash-flow and 1099 tests: the template books with a farm entity and a
// few accounts, and helpers that post headers and lines directly.
class TestBooks {
 public:
  TestBooks();

  qv::db::Database& db() { return *books_; }
  std::string path() const { return path_; }

  // A header row; returns its number.
  int header(const char* type, const char* date, const char* name = " ",
             const char* entity = "Cash", const char* account = "Cash",
             const char* group = "Checking", double adjustment = 0);
  void line(int transaction, const char* entity, const char* account, double amountAdjustment,
            bool shown = true, const char* date = nullptr, const char* enterprise = " ",
            const char* group = " ");
  double number(const std::string& sql);

 private:
  qv::test::TempDir dir_;
  std::string path_;
  std::shared_ptr<qv::db::Database> books_;
  int next_ = 1;
  int lineNo_ = 1;
};

}  // namespace qv::reports::testing
