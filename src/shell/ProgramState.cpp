#include "shell/ProgramState.h"

#include "shell/CompanyContext.h"

namespace qv::shell {

ProgramState& state() {
  static ProgramState instance;
  return instance;
}

void resetState() {
  state() = ProgramState{};
  CompanyContext::forget();
}

}  // namespace qv::shell
