#include "platform/filesink.h"

#include "platform/filestatus.h"

namespace platform {

Status FileSink::opened() {
    Status s = takeFileStatus(name_);
    open_ = s.isOk();
    return s;
}

Status FileSink::openAppend(std::string_view name) {
    if (open_) (void)close();
    name_ = name;
    file_.assign(name);
    file_.append();
    Status s = takeFileStatus(name_);
    if (s.code() != 2) {
        open_ = s.isOk();
        return s;
    }
    file_.rewrite();
    return opened();
}

Status FileSink::createFresh(std::string_view name) {
    if (open_) (void)close();
    name_ = name;
    file_.assign(name);
    file_.rewriteFresh();
    return opened();
}

Status FileSink::write(std::string_view bytes) {
    if (!open_) return Status::error(103, name_);
    file_.write(bytes);
    return takeFileStatus(name_);
}

Status FileSink::close() {
    if (!open_) return Status::error(103, name_);
    open_ = false;
    file_.close();
    return takeFileStatus(name_);
}

}  // namespace platform
