// The printer sequences of a logo: PCL raster rows in compression mode 2
// (PackBits) and the column graphics of 8-pin and 24-pin bands. Bytes go
// out through LogoBytes; a set bit of a row is white, a printed dot black.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/bytesink.h"
#include "print/logoprint.h"
#include "print/pcxreader.h"

// The bytes of one logo on their way to a sink: gathered and handed on in
// blocks. The stop hook is asked after every byte; the byte that saw the
// stop is the last one sent. Once stopped or failed, nothing more is taken.
class LogoBytes {
public:
    LogoBytes(platform::ByteSink& sink, const LogoStopHook& stop) : sink_(sink), stop_(stop) {}
    LogoBytes(const LogoBytes&) = delete;
    LogoBytes& operator=(const LogoBytes&) = delete;

    void put(uint8_t b) {
        if (ended()) return;
        block_[fill_++] = b;
        if (stop_ && stop_()) stopped_ = true;
        if (fill_ == kBlockBytes) flush();
    }
    void put(std::string_view bytes) { put(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()); }
    // Without a stop hook there is nobody to ask between bytes: they are
    // copied a block at a time.
    void put(const uint8_t* bytes, std::size_t n) {
        if (stop_) {
            for (std::size_t i = 0; i < n; ++i) put(bytes[i]);
            return;
        }
        while (n > 0 && !ended()) {
            std::size_t k = n < kBlockBytes - fill_ ? n : kBlockBytes - fill_;
            std::memcpy(block_ + fill_, bytes, k);
            fill_ += k;
            bytes += k;
            n -= k;
            if (fill_ == kBlockBytes) flush();
        }
    }
    // Stopped, or the sink took no more.
    bool ended() const { return stopped_ || !status_.isOk(); }
    bool stopped() const { return stopped_; }
    // Hands on what is gathered; returns the first failed write.
    const platform::Status& flush();

private:
    static constexpr std::size_t kBlockBytes = 8192;
    platform::ByteSink& sink_;
    const LogoStopHook& stop_;
    platform::Status status_;
    bool stopped_ = false;
    std::size_t fill_ = 0;
    uint8_t block_[kBlockBytes];
};

// The longest compressed row: a literal header for every byte at worst.
constexpr int kPclRowBufferBytes = 2 * kScanLineBytes + 2;

// Compresses the first b (1 to 450) bytes of row, inverted, into out;
// returns the number of bytes written.
int CompressPclRow(const uint8_t* row, int b, uint8_t* out);

// One PCL raster row of the first b bytes of row at column leftOffset.
void SendPclRow(LogoBytes& out, const uint8_t* row, int b, uint8_t leftOffset);

// Rows of one band of dot-matrix graphics, 8 or 24 of them.
class Band {
public:
    explicit Band(int height) : height_(height) {}
    // Copies the first b bytes of row into the band's next row; true when
    // the band is full.
    bool add(const uint8_t* row, int b);
    int rows() const { return rows_; }
    // Prints the band (an incomplete one with its missing rows white) and
    // empties it. eightPinCommand is ESC * 3 or ESC Z; bitImageMode is the
    // m of ESC * m for 24 pins.
    void sendEightPin(LogoBytes& out, int b, uint8_t leftOffset, bool ibmVariant);
    void sendTwentyFourPin(LogoBytes& out, int b, uint8_t leftOffset, uint8_t bitImageMode);

private:
    void fillMissingRows(int b);
    int height_;
    int rows_ = 0;
    uint8_t row_[24][kScanLineBytes] = {};
};
