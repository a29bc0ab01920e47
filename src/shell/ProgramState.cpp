#include "shell/ProgramState.h"

namespace qv::shell {

ProgramState& state() {
  static ProgramState instance;
  return instance;
}

void resetState() { state() = ProgramState{}; }

}  // namespace qv::shell
