#pragma once

#include <QString>
#include <functional>

namespace qv::shell {

// The program's standard report of a failure nothing else handles ("Run-time error '3265':"
// and the description), then the end of the program.
[[noreturn]] void endWithStandardReport(int number, const QString& description);

// Runs a step whose database failures nothing else handles: a DbError ends the program with
// the standard report.
void runWithStandardReport(const std::function<void()>& step);

}  // namespace qv::shell
