#pragma once

#include <stdexcept>
#include <string>

namespace qv::basic {

// A run-time error with the number the language gives it (6 Overflow, ...); the database layer
// raises its failures as the same kind with the engine's numbers.
class RunTimeError : public std::runtime_error {
 public:
  RunTimeError(int number, const std::string& description)
      : std::runtime_error(description), number_(number), description_(description) {}

  int number() const { return number_; }
  const std::string& description() const { return description_; }

 private:
  int number_;
  std::string description_;
};

}  // namespace qv::basic
