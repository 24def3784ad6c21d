/*
 * Events pass from the backend into arrived and then, in order, into waiting, where nextInput
 * looks at the oldest and dropInput removes it.
 */
#include "platform/input.h"

#include <deque>

#include "platform/display.h"
#include "platform/exitchain.h"

namespace platform {

namespace {

std::vector<InputEvent> arrived;
std::deque<InputEvent> waiting;

void keepArrived() {
    // When the queue is full the newest events are dropped; those already waiting stay.
    for (const InputEvent& e : arrived)
        if (waiting.size() < kMaxPendingInput) waiting.push_back(e);
    arrived.clear();
}

}  // namespace

void takeInInput() {
    checkTerminationRequest();
    Backend* b = currentBackend();
    if (!b || !waiting.empty()) return;
    b->poll(arrived, 0);
    keepArrived();
}

void waitForInput(int timeoutMs) {
    showScreen();
    if (Backend* b = currentBackend()) b->poll(arrived, timeoutMs);
    // A termination signal that came during the wait is acted on before the events are queued.
    checkTerminationRequest();
    keepArrived();
}

const InputEvent* nextInput() { return waiting.empty() ? nullptr : &waiting.front(); }

void dropInput() {
    if (!waiting.empty()) waiting.pop_front();
}

void resetInput() {
    arrived.clear();
    waiting.clear();
}

}  // namespace platform
