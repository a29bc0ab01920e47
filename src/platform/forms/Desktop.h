#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace qv::forms {

// The calculator of every screen's Calculator button: the first of the usual desktop
// calculators that starts; the user is told when none is found.
void startCalculator();
const QStringList& calculatorPrograms();
QString noCalculatorMessage();

// What starts an outside program and says whether it started; tests record the programs
// instead. An empty starter puts the real one back.
using ProgramStarter = std::function<bool(const QString& program)>;
void setProgramStarter(ProgramStarter starter);

}  // namespace qv::forms
