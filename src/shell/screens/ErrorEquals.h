#pragma once

#include <QString>
#include <exception>
#include <functional>

namespace qv::shell {

// How the report and upkeep screens tell of a failure they catch: "Error = n - description"
// for a report or database error, the failure's own text for anything else.
QString errorEqualsText(const std::exception& e);

// Shows that text in a message box.
void showErrorEquals(const std::exception& e);

// Runs a save or a delete. A database failure of it (a full disk, a file another program
// holds) is told with what was not done (notSavedMessage) and false comes back, the screen's
// entry left as it is; true when it went through.
bool savedOrTold(const std::function<void()>& save, const QString& notDone);

}  // namespace qv::shell
