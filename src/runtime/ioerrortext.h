// The texts of the DOS and run-time file error codes, in one table: German
// for the program's error box, English for the companion command.
#pragma once
#include <string>

// The German sentence of the error box; empty for 0 and for codes that read
// as negative 16-bit numbers.
std::string IoErrorText(int code);
// A short English description for zettutil's messages.
std::string IoErrorTextEnglish(int code);
