/*
 * Defines the one shared result, which starts out as success.
 */
#include "runtime/lastioresult.h"

uint16_t LastIoResult = 0;
