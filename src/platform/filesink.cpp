/*
 * Every opening first closes a file still open and passes its result through opened(), so that
 * write and close reach the file only after a successful opening.
 */
#include "platform/filesink.h"

#include <utility>

namespace platform {

Status FileSink::opened(Status status) {
    open_ = status.isOk();
    return status;
}

Status FileSink::openAppend(std::string_view name) {
    if (open_) (void)close();
    name_ = name;
    file_.assign(name);
    Status s = file_.append();
    // Code 2 alone leads to a new file; any other failure is returned and leaves the sink closed.
    if (s.code() != 2) return opened(std::move(s));
    return opened(file_.rewrite());
}

Status FileSink::createFresh(std::string_view name) {
    if (open_) (void)close();
    name_ = name;
    file_.assign(name);
    return opened(file_.rewriteFresh());
}

Status FileSink::write(std::string_view bytes) {
    if (!open_) return Status::error(103, name_);
    return file_.write(bytes);
}

Status FileSink::close() {
    if (!open_) return Status::error(103, name_);
    // Cleared before the close, so the sink counts as closed even when that fails.
    open_ = false;
    return file_.close();
}

}  // namespace platform
