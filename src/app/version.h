// The version of this build, as CMakeLists.txt sets it (project VERSION).
#pragma once

extern const char* const kZettVersion;
