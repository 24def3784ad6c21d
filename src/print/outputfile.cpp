// The one text output channel of the program, shared by the printer
// channels and the output dispatch.
#include "print/printer.h"

platform::TextFile OutputFile;
bool OutputOpen = false;
