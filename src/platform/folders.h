// Folders of the Linux file tree, as the choice of the program folder needs
// them: whether a path is a folder, whether the program may write there,
// creating one, and making a path absolute.
#pragma once
#include <string>

namespace platform {

// True when something (a file, a folder, a link) exists at the path; a
// trailing separator is ignored.
bool pathExists(const std::string& path);
// True when the path is a folder (following links).
bool isFolder(const std::string& path);
// True when the program may create and change files in the folder.
bool writableFolder(const std::string& path);
// Creates the folder and the missing folders above it (mode 0700: the
// letters are the user's own). Returns "" when done or the folder exists,
// else the system's reason.
std::string createFolders(const std::string& path);
// The path made absolute against the current directory; "" stays "".
std::string absolutePath(const std::string& path);

}  // namespace platform
