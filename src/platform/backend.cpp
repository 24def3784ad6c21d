/*
 * Holds the one installed backend; starting another destroys the previous one, then resets the
 * screen cells and the input.
 */
#include "platform/backend.h"

#include "platform/display.h"
#include "platform/input.h"

namespace platform {

namespace {
std::unique_ptr<Backend> installed;
}

void startBackend(std::unique_ptr<Backend> backend, const ScreenSetup& setup) {
    installed = std::move(backend);
    resetScreenCells(setup);
    resetInput();
}

Backend* currentBackend() { return installed.get(); }

}  // namespace platform
