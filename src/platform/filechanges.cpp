/*
 * Keeps one observer for the whole process and calls it directly, so it has finished before the
 * recording call returns.
 */
#include "platform/filechanges.h"

#include <utility>

namespace platform {

namespace {

FileChangeObserver observer;

}  // namespace

void setFileChangeObserver(FileChangeObserver o) { observer = std::move(o); }

bool recordingFileChanges() { return static_cast<bool>(observer); }

void recordFileChange(FileChange::Kind kind, std::string_view path, int64_t offset, std::string_view bytes,
                      std::string_view target) {
    if (!observer) return;
    // The change is a temporary, so an observer must copy what it keeps.
    observer(FileChange{kind, std::string(path), std::string(target), offset, std::string(bytes)});
}

}  // namespace platform
