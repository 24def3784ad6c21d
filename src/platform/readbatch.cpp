#include "platform/readbatch.h"

#include <liburing.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace platform {

struct ReadBatch::Ring {
    io_uring ring;
    bool fixed = false;  // the file is entry 0 of the ring's registered files
};

ReadBatch::ReadBatch(const ReadOnlyFile& file, bool oneByOne) : file_(file) {
    if (oneByOne || file.fd_ < 0) return;
    auto ring = std::make_unique<Ring>();
    // Only the thread that made the ring submits to it, and completions
    // are reaped right after each submission: the kernel may then skip
    // the work it does for rings shared between threads. An older kernel
    // refuses those flags, and then gets a ring without them.
    io_uring_params params{};
    params.flags = IORING_SETUP_SINGLE_ISSUER | IORING_SETUP_COOP_TASKRUN;
    bool made = io_uring_queue_init_params(kBatch, &ring->ring, &params) == 0;
    if (!made) {
        params = {};
        made = io_uring_queue_init_params(kBatch, &ring->ring, &params) == 0;
    }
    if (!made) return;
    // The descriptor registered with the ring is not looked up anew for
    // every read; where that is refused, it is named in each read instead.
    ring->fixed = io_uring_register_files(&ring->ring, &file.fd_, 1) == 0;
    ring_ = std::move(ring);
}

ReadBatch::~ReadBatch() {
    if (ring_) io_uring_queue_exit(&ring_->ring);
}

uint16_t ReadBatch::read(const ReadPiece* pieces, std::size_t count) {
    for (std::size_t done = 0; done < count;) {
        const auto n = static_cast<unsigned>(std::min<std::size_t>(kBatch, count - done));
        if (uint16_t r = ring_ ? readQueued(pieces + done, n) : readEach(pieces + done, n)) return r;
        done += n;
    }
    return 0;
}

uint16_t ReadBatch::readEach(const ReadPiece* pieces, std::size_t count) const {
    for (std::size_t i = 0; i < count; ++i)
        if (uint16_t r = file_.readAt(pieces[i].offset, pieces[i].buffer, pieces[i].bytes)) return r;
    return 0;
}

// Queues the pieces, submits them and waits until every one has come back.
// A piece that came back short or failed is read again on its own from
// where it stopped, so that a short read, an interruption and a real error
// end as they would with readAt.
uint16_t ReadBatch::readQueued(const ReadPiece* pieces, unsigned count) {
    io_uring& ring = ring_->ring;
    for (unsigned i = 0; i < count; ++i) {
        io_uring_sqe* sqe = io_uring_get_sqe(&ring);  // never null: the queue holds kBatch
        io_uring_prep_read(sqe, ring_->fixed ? 0 : file_.fd_, pieces[i].buffer, pieces[i].bytes,
                           static_cast<uint64_t>(pieces[i].offset));
        if (ring_->fixed) sqe->flags |= IOSQE_FIXED_FILE;
        io_uring_sqe_set_data64(sqe, i);
    }
    std::array<uint32_t, kBatch> got{};
    unsigned submitted = 0, completed = 0;
    bool broken = false;  // the ring takes no more: the rest is read one by one
    while (completed < count) {
        if (submitted < count && !broken) {
            int r = io_uring_submit(&ring);
            if (r > 0) submitted += static_cast<unsigned>(r);
            else if ((r != -EINTR && r != -EAGAIN && r != -EBUSY) || submitted == completed) broken = true;
        }
        if (completed == submitted) {
            if (broken) break;
            continue;
        }
        io_uring_cqe* cqe = nullptr;
        if (int w = io_uring_wait_cqe(&ring, &cqe); w < 0) {
            if (w == -EINTR || w == -EAGAIN) continue;
            broken = true;
            break;
        }
        unsigned head, seen = 0;
        io_uring_for_each_cqe(&ring, head, cqe) {
            got[io_uring_cqe_get_data64(cqe)] = cqe->res > 0 ? static_cast<uint32_t>(cqe->res) : 0;
            ++seen;
        }
        io_uring_cq_advance(&ring, seen);
        completed += seen;
    }
    if (broken) {
        io_uring_queue_exit(&ring);
        ring_.reset();
    }
    for (unsigned i = 0; i < count; ++i) {
        if (got[i] == pieces[i].bytes) continue;
        if (uint16_t r = file_.readAt(pieces[i].offset + got[i], static_cast<char*>(pieces[i].buffer) + got[i],
                                      pieces[i].bytes - got[i]))
            return r;
    }
    return 0;
}

}  // namespace platform
