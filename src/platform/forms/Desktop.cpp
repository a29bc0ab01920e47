/*
 * Tries a fixed list of programs in order through one replaceable starter, and shows a message
 * naming them all when none starts.
 */
#include "platform/forms/Desktop.h"

#include <QProcess>
#include <utility>

#include "platform/forms/Prompter.h"

namespace qv::forms {
namespace {

ProgramStarter& starter() {
  // Empty until one is set; built on first use, so even a call during static initialisation finds
  // it ready.
  static ProgramStarter start;
  return start;
}

bool startProgram(const QString& program) {
  if (starter()) return starter()(program);
  // Detached, so the program outlives this one.
  return QProcess::startDetached(program, {});
}

}  // namespace

void setProgramStarter(ProgramStarter start) { starter() = std::move(start); }

const QStringList& calculatorPrograms() {
  static const QStringList programs = {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                       QStringLiteral("galculator"), QStringLiteral("mate-calc"),
                                       QStringLiteral("xcalc")};
  return programs;
}

QString noCalculatorMessage() {
  return QStringLiteral("No calculator was found on this computer.") + QChar(u'\r') +
         QStringLiteral("Install one of these to use the Calculator button: ") +
         calculatorPrograms().join(QStringLiteral(", ")) + QStringLiteral(".");
}

void startCalculator() {
  // Order is preference: if the first fails and kcalc starts, the last three are never tried.
  for (const QString& program : calculatorPrograms())
    if (startProgram(program)) return;
  msgBox(noCalculatorMessage());
}

}  // namespace qv::forms
