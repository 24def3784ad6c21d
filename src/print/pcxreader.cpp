#include "print/pcxreader.h"

#include <cstring>
#include <memory>

namespace {

bool IsCount(uint8_t b) { return (b & 0xC0) == 0xC0; }

// Decoded bytes one run byte stands for: 1 to 63, and 256 for C0h (the
// count 0, taken one less as a byte).
uint32_t RunLength(uint8_t countByte) {
    uint32_t n = countByte & 0x3F;
    return n == 0 ? 256 : n;
}

}  // namespace

int16_t ReadPcxHeader(std::string_view name, PcxHeader& header) {
    std::memset(&header, 0, sizeof header);
    platform::DosFile f(name);
    if (platform::Status opened = f.resetReadOnly(1); !opened.isOk()) return static_cast<int16_t>(opened.code());
    platform::Status status = f.blockRead(&header, sizeof header);
    // After a failed read the read's error is the one that counts.
    if (!status.isOk()) return static_cast<int16_t>(status.code());  // closed by f
    auto result = static_cast<int16_t>(f.close().code());
    if (result == 0 && (header.version > 5 || header.encoding > 1)) result = -1;
    return result;
}

bool LogoReader::openBody(std::string_view name, const PcxHeader& header) {
    if (!buffer_) buffer_ = std::make_unique<uint8_t[]>(kLogoBufferBytes);
    file_.assign(name);
    if (!file_.resetReadOnly(1).isOk()) return false;
    int64_t size = 0;
    platform::Status status = file_.fileSize(size);
    if (status.isOk()) status = file_.seek(sizeof(PcxHeader));
    if (!status.isOk() || size <= static_cast<int64_t>(sizeof(PcxHeader))) {
        close();
        return false;
    }
    bytesPerLine_ = header.bytesPerLine.get();
    fill_ = kLogoBufferBytes;
    pos_ = kLogoBufferBytes;
    atEnd_ = false;
    runCount_ = 0;
    runValue_ = 0;
    return true;
}

void LogoReader::close() {
    if (file_.isOpen()) (void)file_.close();  // only read from: nothing to lose
}

// The next byte of the body. At the end of the file the byte at the last
// position is taken again.
uint8_t LogoReader::takeByte() {
    if (pos_ == fill_) {
        if (!atEnd_) {
            uint32_t got = 0;
            // A read that fails ends the body as its end does.
            (void)file_.blockRead(buffer_.get(), fill_, &got);
            if (got == 0) {
                atEnd_ = true;
            } else {
                if (got < fill_) fill_ = static_cast<uint16_t>(got);
                pos_ = 1;
            }
        }
    } else {
        ++pos_;
    }
    return buffer_[pos_ - 1];
}

uint8_t LogoReader::decodeByte() {
    if (runCount_ > 0) {
        --runCount_;
        return runValue_;
    }
    uint8_t b = takeByte();
    if (IsCount(b)) {
        runCount_ = static_cast<uint8_t>((b & 0x3F) - 1);
        runValue_ = takeByte();
        return runValue_;
    }
    runValue_ = b;
    return b;
}

void LogoReader::decodeBytes(uint8_t* out, uint32_t n) {
    while (n > 0) {
        if (runCount_ > 0) {
            uint32_t k = n < runCount_ ? n : runCount_;
            std::memset(out, runValue_, k);
            runCount_ = static_cast<uint8_t>(runCount_ - k);
            out += k;
            n -= k;
        } else if (fill_ - pos_ >= 2) {
            // Both bytes a run can take are in the buffer: no refill to
            // look out for.
            uint8_t b = buffer_[pos_++];
            if (IsCount(b)) {
                runCount_ = static_cast<uint8_t>((b & 0x3F) - 1);
                runValue_ = buffer_[pos_++];
                b = runValue_;
            } else {
                runValue_ = b;
            }
            *out++ = b;
            --n;
        } else {
            *out++ = decodeByte();
            --n;
        }
    }
}

// Decodes n bytes and drops them, whole runs at a time.
void LogoReader::skipBytes(uint32_t n) {
    while (n > 0) {
        if (runCount_ > 0) {
            uint32_t k = n < runCount_ ? n : runCount_;
            runCount_ = static_cast<uint8_t>(runCount_ - k);
            n -= k;
        } else if (atEnd_ && pos_ == fill_) {
            skipAtEnd(n);
            return;
        } else {
            decodeByte();
            --n;
        }
    }
}

// Past the end of the file every byte taken is the same one, so the decoded
// stream repeats a fixed group: jump over whole groups at once.
void LogoReader::skipAtEnd(uint32_t n) {
    uint8_t last = buffer_[pos_ - 1];
    uint32_t group = IsCount(last) ? RunLength(last) : 1;
    uint32_t partial = n % group;
    runValue_ = last;
    runCount_ = partial == 0 ? 0 : static_cast<uint8_t>(group - partial);
}

void LogoReader::skipRow() { skipBytes(bytesPerLine_); }

// Decodes the bytes of the row that reach the scan line in one go, runs
// as blocks, scales them with the scaler of this step and drops the rest.
int LogoReader::scaleRow(bool stretch, uint32_t step) {
    if (!scaler_ || !scaler_->fits(stretch, step, bytesPerLine_))
        scaler_ = std::make_unique<RowScaler>(stretch, step, bytesPerLine_, kScanLineDots);
    uint32_t used = scaler_->sourceBytes();
    row_.resize(used);
    decodeBytes(row_.data(), used);
    int dots = scaler_->scale(row_.data(), scanLine_);
    skipBytes(bytesPerLine_ - used);
    return dots;
}

int LogoReader::shrinkRow(uint32_t step) {
    std::memset(scanLine_, 0, sizeof scanLine_);
    return scaleRow(false, step);
}

int LogoReader::stretchRow(uint32_t step) { return scaleRow(true, step); }
