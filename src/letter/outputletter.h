// The output of the letter in the record buffer of Cards: printed (F2, F4
// without the logo prompt) or sent as a fax (F3).
#pragma once
#include <cstdint>

// Puts out the letter in the record buffer for the output key (the scan
// code of F2, F3 or F4).
void OutputLetter(uint8_t key);
