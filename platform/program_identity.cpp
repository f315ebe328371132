/*
 * Holds one process-wide identity record, lent out by pointer once set.
 */
#include "platform/program_identity.h"

namespace {

ProgramIdentity program_identity;
bool program_identity_set = false;

}  // namespace

void platform_set_program_identity(const ProgramIdentity& identity) {
  // Overwrites in place, so pointers already handed out see the new values.
  program_identity = identity;
  program_identity_set = true;
}

const ProgramIdentity* platform_program_identity() {
  return program_identity_set ? &program_identity : nullptr;
}
