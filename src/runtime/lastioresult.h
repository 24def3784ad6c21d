// The program-wide result of the last tested file operation: 0 = success,
// otherwise the DOS or run-time error code.
#pragma once
#include <cstdint>

extern uint16_t LastIoResult;
