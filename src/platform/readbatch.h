// Many small reads of one ReadOnlyFile handed to the kernel together: up
// to kBatch pieces are queued on an io_uring and submitted with one system
// call, which for pieces of a few bytes costs less than the reads
// themselves. Where the kernel offers no io_uring (too old, switched off,
// refused by a sandbox) every piece is read with a call of its own; the
// results are the same either way.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/readonlyfile.h"

namespace platform {

struct ReadPiece {
    int64_t offset;
    void* buffer;
    uint32_t bytes;
};

class ReadBatch {
public:
    static constexpr unsigned kBatch = 256;

    // Reads of file, which must stay open while this lives. oneByOne reads
    // every piece on its own even where io_uring is there. A ReadBatch is
    // used by the thread that made it (another thread's reads are still
    // right, but one by one).
    explicit ReadBatch(const ReadOnlyFile& file, bool oneByOne = false);
    ~ReadBatch();
    ReadBatch(const ReadBatch&) = delete;
    ReadBatch& operator=(const ReadBatch&) = delete;

    // True when the pieces go to the kernel together.
    bool batched() const { return ring_ != nullptr; }

    // Reads every piece whole into its buffer. Returns 0, or the code
    // ReadOnlyFile::readAt gives for the first piece (in the order given)
    // that cannot be read whole: 100 when the file ends before it (it
    // shrank). After a failure the other pieces may or may not be read.
    uint16_t read(const ReadPiece* pieces, std::size_t count);

private:
    struct Ring;
    uint16_t readQueued(const ReadPiece* pieces, unsigned count);
    uint16_t readEach(const ReadPiece* pieces, std::size_t count) const;
    const ReadOnlyFile& file_;
    std::unique_ptr<Ring> ring_;
};

}  // namespace platform
