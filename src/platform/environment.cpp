/*
 * Reads and changes the real process environment, so child programs that inherit it see the same
 * values. Both accessors call boot first, which settles COMSPEC once before any other access
 * through them.
 */
#include "platform/environment.h"

#include <cstdlib>
#include <optional>

namespace platform {

namespace {

constexpr const char* kDefaultShell = "/bin/sh";

// COMSPEC as the process was started with it, taken before anything changes it.
const std::optional<std::string> startComspec = [] {
    const char* v = std::getenv("COMSPEC");
    return v ? std::optional<std::string>(v) : std::nullopt;
}();

bool booted = false;

void boot() {
    if (booted) return;
    booted = true;
    // Overwrites the present value, so that a boot after resetEnvironment brings back the COMSPEC
    // of the start; other variables keep their changes.
    setenv("COMSPEC", startComspec ? startComspec->c_str() : kDefaultShell, 1);
}

}  // namespace

std::string environmentValue(std::string_view name) {
    boot();
    const char* v = std::getenv(std::string(name).c_str());
    // An unset variable and an empty one look the same to callers.
    return v ? v : "";
}

void setEnvironmentValue(std::string_view name, std::string_view value) {
    boot();
    std::string n(name);
    if (value.empty()) unsetenv(n.c_str());
    else setenv(n.c_str(), std::string(value).c_str(), 1);
}

void resetEnvironment() {
    booted = false;
    boot();
}

}  // namespace platform
