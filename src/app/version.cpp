/*
 * Gives the build's ZETT_VERSION macro one name to link against.
 */
#include "app/version.h"

#ifndef ZETT_VERSION
#error "ZETT_VERSION comes from the project version in CMakeLists.txt"
#endif

const char* const kZettVersion = ZETT_VERSION;
