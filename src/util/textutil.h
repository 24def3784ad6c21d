// Text and drive helpers shared by the whole program. Texts are code page
// 437 bytes of up to 255 characters.
#pragma once
#include <string>
#include <string_view>

// Without trailing characters of codes 0 to 32.
std::string TrimRight(std::string_view s);
// Without leading and trailing characters of codes 0 to 32.
std::string Trim(std::string_view s);
// Without leading and trailing blanks (code 32 only).
std::string TrimSpaces(std::string_view s);
// a..z to A..Z; codes from 128 up through the case map (umlauts).
char UpperChar(char c);
std::string UpperCase(std::string_view s);
// Directory part of a path; "\" and "/" both separate, ":" ends a drive.
std::string DirectoryOf(std::string_view path);
// Path with a separator appended unless empty or ending in ":" or a separator.
std::string AddBackslash(std::string_view path);
// Letter of the current drive ('A' for the first).
char CurrentDrive();
// Makes the drive with that letter current; a..z count as A..Z, above z is ignored.
void SelectDrive(char letter);
// Chooses the case map; runs once at start-up.
void InitTextUtil();
