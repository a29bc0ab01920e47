#pragma once

#include <QString>
#include <functional>

namespace qv::shell {

// The program's standard report of a failure nothing else handles ("Run-time error '3265':"
// and the description), then the end of the program. A file's condition (a file held by
// another program, damaged, no database or read-only) is told in its own words instead and
// ends nothing: qv::forms::FailureTold leaves the handler.
[[noreturn]] void endWithStandardReport(int number, const QString& description);

// Runs a step whose database failures nothing else handles: a DbError ends the program with
// the standard report; a file's condition is told and the step is over.
void runWithStandardReport(const std::function<void()>& step);

}  // namespace qv::shell
