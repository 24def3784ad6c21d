// Drives and the current directory. Linux has one file tree, which the
// program sees as drive C.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

// Current drive number, 0 = A.
uint8_t currentDrive();
// Makes drive n current; drives other than the one file tree are ignored.
void selectDrive(uint8_t n);
// Current directory as the program sees it; change it (DOS error code, 0 = done).
std::string currentDirectory();
int changeDirectory(const std::string& path);
// Free bytes on the file system that holds path.
int64_t diskFree(const std::string& path);
// True when path (as written, a Linux path) is a directory whose entries
// may be listed and opened.
bool readableDirectory(const std::string& path);

}  // namespace platform
