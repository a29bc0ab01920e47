#pragma once

#include <stdexcept>
#include <string>

namespace qv::report {

// A failure of the report control, with the number the screens tell apart: 20504 when the
// template is missing or cannot be opened; 20515 for an error in a formula or selection formula
// (an unknown field or formula name, a text the language does not hold); 20599 for a database
// failure while the report reads its rows. The description names the template and the place.
class ReportError : public std::runtime_error {
 public:
  ReportError(int number, const std::string& description)
      : std::runtime_error(description), number_(number), description_(description) {}
  int number() const { return number_; }
  const std::string& description() const { return description_; }

 private:
  int number_;
  std::string description_;
};

namespace err {
inline constexpr int TemplateNotFound = 20504;
inline constexpr int FormulaError = 20515;
inline constexpr int DataError = 20599;
}  // namespace err

}  // namespace qv::report
