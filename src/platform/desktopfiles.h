// Files for the desktop: a new file of the user's own in the temporary
// folder, and handing a file to the desktop's viewer for its type.
#pragma once
#include <string>

namespace platform {

// Creates a new file (mode 0600) in $TMPDIR or /tmp named prefix + random
// letters + suffix, never one that exists or a link. Returns its open
// descriptor and sets path, or -1.
int createTemporaryFile(const std::string& prefix, const std::string& suffix, std::string& path);
// Closes a descriptor of createTemporaryFile.
void closeTemporaryFile(int fd);

// True when a desktop session is there (DISPLAY or WAYLAND_DISPLAY) and
// xdg-open is on PATH.
bool desktopPresent();
// Runs xdg-open with the path as its one argument and waits for it; true
// when it exits with 0.
bool openOnDesktop(const std::string& path);

}  // namespace platform
