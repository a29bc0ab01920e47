/*
 * Counts database steps while armed and throws DbError at the chosen one, once per arming.
 */
#include "platform/db/StepFault.h"

#include <string>

#include "platform/db/DbError.h"

namespace qv::db {

namespace {
long target = 0;
long taken = 0;
bool hit = false;
}  // namespace

void StepFault::failStep(long n) {
  target = n;
  taken = 0;
  hit = false;
  // Zero or less leaves it unarmed, so point() skips count().
  armed_.store(n > 0, std::memory_order_relaxed);
}

void StepFault::disarm() { armed_.store(false, std::memory_order_relaxed); }

long StepFault::steps() { return taken; }

bool StepFault::fired() { return hit; }

void StepFault::count() {
  if (++taken != target) return;
  hit = true;
  // Cleared before the throw, so later steps pass and taken stays at target.
  armed_.store(false, std::memory_order_relaxed);
  throw DbError(ErrorNumber, "Injected failure of database step " + std::to_string(target) + ".");
}

}  // namespace qv::db
