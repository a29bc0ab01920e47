#pragma once

#include <QString>
#include <functional>

namespace qv::forms {

// Starts one of the usual desktop calculators (the first that starts); tells the user when
// none could be started.
void startCalculator();

// What starts an outside program and says whether it started; tests record the programs
// instead. An empty starter puts the real one back.
using ProgramStarter = std::function<bool(const QString& program)>;
void setProgramStarter(ProgramStarter starter);

}  // namespace qv::forms
