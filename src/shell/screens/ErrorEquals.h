#pragma once

#include <QString>
#include <exception>

namespace qv::shell {

// How the report and upkeep screens tell of a failure they catch: "Error = n - description"
// for a report or database error, the failure's own text for anything else.
QString errorEqualsText(const std::exception& e);

// Shows that text in a message box.
void showErrorEquals(const std::exception& e);

}  // namespace qv::shell
