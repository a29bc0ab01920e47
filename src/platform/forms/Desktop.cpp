#include "platform/forms/Desktop.h"

#include <QProcess>
#include <utility>

#include "platform/forms/Prompter.h"

namespace qv::forms {
namespace {

ProgramStarter& starter() {
  static ProgramStarter start;
  return start;
}

bool startProgram(const QString& program) {
  if (starter()) return starter()(program);
  return QProcess::startDetached(program, {});
}

}  // namespace

void setProgramStarter(ProgramStarter start) { starter() = std::move(start); }

void startCalculator() {
  for (const char* program : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc"})
    if (startProgram(QString::fromLatin1(program))) return;
  msgBox(QStringLiteral("No calculator program could be started."));
}

}  // namespace qv::forms
