/*
 * Builds PCX files from bitmaps and turns printer streams back into rows of dots, so a test can
 * compare what went in with what would be printed. PcxFileOf puts the header first and then
 * run-length encodes each row. The two stream decoders start behind the set-up bytes, move one
 * position through the stream and stop at the first error with a text in problem, keeping the rows
 * read so far. Bitmaps and PCX data use 1 for white, whereas printer data uses 1 for a dot, so the
 * decoders invert each bit.
 */
#include "pcxtest.h"

namespace {

// Low byte first, as PCX stores its numbers. The string must already reach at + 1.
void Put16(std::string& s, std::size_t at, uint16_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}

// A run is a count byte with the top two bits set, then the value. Six bits are left for the
// count, hence the limit of 63: 70 bytes of 00h become FFh 00h C7h 00h.
void EncodeRow(const std::vector<uint8_t>& row, std::string& out) {
    std::size_t i = 0;
    while (i < row.size()) {
        std::size_t j = i;
        while (j < row.size() && row[j] == row[i] && j - i < 63) ++j;
        std::size_t n = j - i;
        // A single byte from C0h up would be taken for a count, so it gets a count of one: C5h is
        // written as C1h C5h.
        if (n > 1 || (row[i] & 0xC0) == 0xC0) out += static_cast<char>(0xC0 | n);
        out += static_cast<char>(row[i]);
        i = j;
    }
}

// The leftmost dot is the highest bit of its byte.
bool Bit(const std::vector<uint8_t>& bytes, std::size_t dot) { return (bytes[dot / 8] >> (7 - dot % 8)) & 1; }

}  // namespace

std::string PcxHeaderBytes(const PcxShape& s) {
    std::string h(128, '\0');
    h[0] = 0x0A;
    h[1] = static_cast<char>(s.version);
    h[2] = static_cast<char>(s.encoding);
    h[3] = 1;
    Put16(h, 4, s.xMin);
    Put16(h, 6, s.yMin);
    Put16(h, 8, s.xMax);
    Put16(h, 10, s.yMax);
    h[65] = 1;
    Put16(h, 66, s.bytesPerLine);
    return h;
}

std::string PcxFileOf(const Bitmap& picture, uint16_t bytesPerLine) {
    int w = static_cast<int>(picture.at(0).size()), h = static_cast<int>(picture.size());
    // PCX rows take an even number of bytes: 17 pixels need 3 bytes and get 4.
    if (bytesPerLine == 0) bytesPerLine = static_cast<uint16_t>(((w + 15) / 16) * 2);
    PcxShape shape;
    // The corners are inclusive, so a width of 17 is stored as 16.
    shape.xMax = static_cast<uint16_t>(w - 1);
    shape.yMax = static_cast<uint16_t>(h - 1);
    shape.bytesPerLine = bytesPerLine;
    std::string file = PcxHeaderBytes(shape);
    for (const auto& r : picture) {
        std::vector<uint8_t> row(bytesPerLine, 0);
        for (int x = 0; x < w; ++x)
            if (r[x]) row[x / 8] = static_cast<uint8_t>(row[x / 8] | 0x80 >> (x % 8));
        EncodeRow(row, file);
    }
    return file;
}

// Mixes periods of 11 and 5 across the row, and makes every fourth row, from row 1 on, white
// throughout, which gives the encoders long runs.
Bitmap TestPattern(int w, int h) {
    Bitmap b(h, std::vector<bool>(w));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b[y][x] = ((x * 7 + y * 3) % 11 < 6) != (x % 5 == 0) || y % 4 == 1;
    return b;
}

bool UnpackBits(const uint8_t* data, std::size_t n, std::vector<uint8_t>& out) {
    std::size_t i = 0;
    while (i < n) {
        // A header of 0 or more announces h + 1 plain bytes. A negative one repeats the next byte
        // 1 - h times, so FEh 00h gives three zeros. -128 does nothing.
        auto h = static_cast<int8_t>(data[i++]);
        if (h >= 0) {
            // Checked before copying, so a header that promises more than is left does not read
            // past the buffer. Bytes decoded earlier stay in out.
            if (i + h + 1 > n) return false;
            out.insert(out.end(), data + i, data + i + h + 1);
            i += h + 1;
        } else if (h != -128) {
            if (i >= n) return false;
            out.insert(out.end(), 1 - h, data[i++]);
        }
    }
    return true;
}

PrintedRows DecodePclStream(const std::string& s, std::size_t at) {
    PrintedRows p;
    // Moves the position only on a match, so a failed step leaves it at the place that problem
    // reports.
    auto expect = [&](const std::string& text) {
        if (s.compare(at, text.size(), text) != 0) return false;
        at += text.size();
        return true;
    };
    auto number = [&](char end, int& v) {
        std::size_t e = s.find(end, at);
        if (e == std::string::npos || e == at) return false;
        v = std::stoi(s.substr(at, e - at));
        at = e + 1;
        return true;
    };
    while (at < s.size()) {
        int column = 0, len = 0;
        // The order of these terms is the order in the stream: each one that succeeds moves the
        // position on for the next.
        if (!expect("\x1B&a") || !number('C', column) || !expect("\x1B*r1A\x1B*b2M") || !expect("\x1B*b") ||
            !number('W', len) || at + len > s.size()) {
            p.problem = "bad row header at " + std::to_string(at);
            return p;
        }
        std::vector<uint8_t> bytes;
        if (!UnpackBits(reinterpret_cast<const uint8_t*>(s.data()) + at, len, bytes)) {
            p.problem = "bad PackBits data at " + std::to_string(at);
            return p;
        }
        at += len;
        if (!expect("\x1B*rB")) {
            p.problem = "row not ended at " + std::to_string(at);
            return p;
        }
        std::vector<bool> row;
        for (std::size_t d = 0; d < bytes.size() * 8; ++d) row.push_back(!Bit(bytes, d));
        p.rows.push_back(row);
        p.leftOffsets.push_back(column);
    }
    return p;
}

PrintedRows DecodeBandStream(const std::string& s, std::size_t at, int pins) {
    PrintedRows p;
    // Bytes per column: 1 for 8 pins, 3 for 24.
    const int groups = pins / 8;
    while (at < s.size()) {
        int blanks = 0;
        while (at < s.size() && s[at] == ' ') ++blanks, ++at;
        if (at + 2 >= s.size() || s[at] != '\x1B') {
            p.problem = "no graphics command at " + std::to_string(at);
            return p;
        }
        // ESC Z has two bytes, while ESC * carries a mode byte as its third. The column count
        // follows either.
        at += (s[at + 1] == 'Z') ? 2 : 3;
        if (at + 2 > s.size()) break;
        int n = static_cast<uint8_t>(s[at]) + 256 * static_cast<uint8_t>(s[at + 1]);
        at += 2;
        // The count is in columns, not bytes: 100 columns of 24 pins are 300 bytes before CR LF.
        if (at + static_cast<std::size_t>(n * groups) + 2 > s.size() || s.compare(at + n * groups, 2, "\r\n") != 0) {
            p.problem = "band of " + std::to_string(n) + " columns not ended by CR LF";
            return p;
        }
        std::vector<std::vector<bool>> band(pins, std::vector<bool>(n));
        for (int c = 0; c < n; ++c)
            for (int g = 0; g < groups; ++g) {
                auto v = static_cast<uint8_t>(s[at + c * groups + g]);
                // The highest bit is the upper pin of its group, and the groups run from top to
                // bottom.
                for (int r = 0; r < 8; ++r) band[g * 8 + r][c] = !((v >> (7 - r)) & 1);
            }
        at += n * groups + 2;
        // One band gives as many rows as there are pins, all with the same left offset.
        for (auto& r : band) {
            p.rows.push_back(r);
            p.leftOffsets.push_back(blanks);
        }
    }
    return p;
}
