// The text of one letter on its way to a sink (a printer port, a print
// file, a fax file, standard output): bytes and lines ended by CR LF. The
// first write that fails is kept, and nothing is written after it, so that
// a letter ends where its output failed.
#pragma once
#include <string_view>

#include "platform/bytesink.h"
#include "platform/status.h"

class TextChannel {
public:
    TextChannel() = default;
    explicit TextChannel(platform::ByteSink& sink) : sink_(&sink) {}

    // Writes to sink from now on; forgets an earlier failure.
    void attach(platform::ByteSink& sink) {
        sink_ = &sink;
        status_ = platform::Status::ok();
    }
    // Writes nothing once a write has failed (or without a sink: 103).
    void write(std::string_view bytes);
    // The text and CR LF.
    void line(std::string_view text) {
        write(text);
        write("\r\n");
    }
    // The first failed write; ok while every write succeeded.
    const platform::Status& status() const { return status_; }
    bool failed() const { return !status_.isOk(); }

private:
    platform::ByteSink* sink_ = nullptr;
    platform::Status status_;
};
