// The environment the program and its child programs see. As DOS sets
// COMSPEC when it boots, the platform gives the program COMSPEC=/bin/sh
// when the process was started without one.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// The value of a variable; empty when it is not set.
std::string environmentValue(std::string_view name);
// Sets a variable for the program and its children; an empty value removes it.
void setEnvironmentValue(std::string_view name, std::string_view value);
// Back to the environment as the program found it at boot (tests).
void resetEnvironment();

}  // namespace platform
