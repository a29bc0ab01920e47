#pragma once

#include <QString>
#include <functional>

namespace qv::basic {
class RunTimeError;
}

namespace qv::shell {

// The program's standard report of a failure nothing else handles ("Run-time error '3265':"
// and the description), then the end of the program. A file's condition (a file held by
// another program, damaged, no database, read-only or on a full disk) is told in its own words
// instead and ends nothing: qv::forms::FailureTold leaves the handler.
[[noreturn]] void endWithStandardReport(int number, const QString& description);

// For a screen's load that ends the program on the failures it traps: a file's condition is told
// in its own words instead, and the load is left (qv::forms::FailureTold), the menu staying as
// the user left it. Any other failure returns, for the load's own report.
void leaveOnFileCondition(const qv::basic::RunTimeError& error);

// Runs a step whose database failures nothing else handles: a DbError ends the program with
// the standard report; a file's condition is told and the step is over.
void runWithStandardReport(const std::function<void()>& step);

}  // namespace qv::shell
