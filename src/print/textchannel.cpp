/*
 * Every write first checks the kept status before touching the sink.
 */
#include "print/textchannel.h"

void TextChannel::write(std::string_view bytes) {
    if (failed() || bytes.empty()) return;
    if (!sink_) {
        status_ = platform::Status::error(103);
        return;
    }
    status_ = sink_->write(bytes);
}
