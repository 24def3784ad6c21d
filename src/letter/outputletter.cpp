#include "letter/outputletter.h"

// The printer and fax output are not part of the program yet: the letter
// form already calls this for F2, F3 and F4, and nothing is put out.
void OutputLetter(uint8_t /*key*/) {}
