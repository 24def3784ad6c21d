// Input events as the backend delivers them, kept in arrival order until
// the program takes them. A terminal hands a whole paste over in one read;
// what the program cannot take yet waits here, up to kMaxPendingInput
// events (more of a paste is cut, as a keyboard buffer would drop it).
#pragma once
#include <cstddef>

#include "platform/backend.h"

namespace platform {

constexpr std::size_t kMaxPendingInput = 4096;

// Takes in what the backend has ready, without waiting; when events are
// still waiting the backend is not asked. Ends the program first when a
// SIGTERM or SIGHUP has arrived.
void takeInInput();
// The idle wait: shows the screen, then waits up to timeoutMs for input
// and takes it in. Ends the program when a SIGTERM or SIGHUP arrives.
void waitForInput(int timeoutMs);
// The oldest event not yet taken; null when none waits.
const InputEvent* nextInput();
// Takes the oldest event (nothing when none waits).
void dropInput();
// Forgets every waiting event (startBackend does).
void resetInput();

}  // namespace platform
