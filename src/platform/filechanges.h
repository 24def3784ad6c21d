// What the file layer changes on disk, told to an observer in the order it
// happens: every write, change of size, sync, creation, removal and rename
// of a file, and every sync of a folder. Tests rebuild from it the states a
// power cut could leave behind; without an observer nothing is recorded.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

struct FileChange {
    enum class Kind {
        Write,       // bytes at offset into path
        Resize,      // path cut or extended to offset bytes (zeros)
        Sync,        // path's data forced to the disk
        Create,      // path made as a new empty file
        Remove,      // the name path removed
        Rename,      // path renamed over target
        SyncFolder,  // the names in the folder path forced to the disk
    };
    Kind kind;
    std::string path;  // a Linux path, as it was opened
    std::string target;
    int64_t offset = 0;
    std::string bytes;
};

using FileChangeObserver = std::function<void(const FileChange&)>;
// Sets the observer (an empty one stops the recording).
void setFileChangeObserver(FileChangeObserver observer);
bool recordingFileChanges();
// Tells the observer, if any, of one change that has happened.
void recordFileChange(FileChange::Kind kind, std::string_view path, int64_t offset = 0, std::string_view bytes = {},
                      std::string_view target = {});

}  // namespace platform
