/*
 * Gathers placed characters and dot rows on one open page, clips them to the sheet and merges
 * neighbours into text runs and images. Output and form feeds open a page on demand through
 * page(); endPage() closes it and moves it to the sink or the kept list. finish() has to follow
 * the last output, or a page still open is never handed over. Faults and unknown commands are
 * collected beside the pages, and report() turns them into text.
 */
#include "render/pagemodel.h"

#include <algorithm>
#include <cstring>

namespace render {

namespace {

// Gives the image a new width (at least its old one); new dots are white.
void Widen(BitImage& image, int32_t width) {
    // Taken before the width changes, since the old rows lie this far apart: going from 10 to 20
    // dots moves the stride from 2 to 3 bytes.
    const int32_t oldStride = image.stride();
    image.width = width;
    std::vector<uint8_t> bits(static_cast<std::size_t>(image.stride()) * image.height, 0);
    for (int32_t r = 0; r < image.height; ++r)
        std::memcpy(&bits[static_cast<std::size_t>(r) * image.stride()],
                    &image.bits[static_cast<std::size_t>(r) * oldStride], static_cast<std::size_t>(oldStride));
    image.bits.swap(bits);
}

// The image that rows at x, y continue, or null.
BitImage* ContinuedImage(Page& page, int64_t x, int64_t y, int32_t dpiX, int32_t dpiY) {
    // Looks at the last image alone; the pointer holds until another image is added to the page.
    if (page.images.empty()) return nullptr;
    BitImage& last = page.images.back();
    bool joins = last.x == x && last.dpiX == dpiX && last.dpiY == dpiY && last.bottom() == y;
    return joins ? &last : nullptr;
}

}  // namespace

bool Page::empty() const {
    for (const BitImage& image : images)
        if (std::any_of(image.bits.begin(), image.bits.end(), [](uint8_t b) { return b != 0; })) return false;
    // Spaces and 0xFF, the no-break space of code page 437, leave no ink.
    for (const TextRun& run : text)
        if (run.text.find_first_not_of(" \xFF") != std::string::npos) return false;
    return true;
}

Page& Document::page() {
    if (!open_) {
        // The size is fixed as the page begins; a later setPageSize() leaves this page as it is.
        current_ = Page();
        current_.size = size_;
        open_ = true;
    }
    return current_;
}

void Document::endPage() {
    // Begins a page if none is open, so a form feed on its own still yields a blank sheet.
    page();
    open_ = false;
    ++pageCount_;
    // Must be asked before the move below takes the contents away.
    if (current_.empty()) ++emptyPages_;
    if (sink_) sink_(std::move(current_));
    else pages_.push_back(std::move(current_));
    current_ = Page();
}

void Document::finish() {
    if (open_) endPage();
}

void Document::putChar(int64_t x, int64_t baseline, int64_t advance, bool bold, uint8_t c) {
    Page& p = page();
    // The page has already begun here, so even a dropped character leaves a sheet behind.
    if (x < 0 || baseline < 0 || advance <= 0 || x + advance > p.size.width || baseline > p.size.height) return;
    if (!p.text.empty()) {
        TextRun& last = p.text.back();
        // A run stores no position per character, so the new one must sit exactly at its end:
        // three characters of 1080 from x 1800 are followed at 5040.
        if (last.baseline == baseline && last.advance == advance && last.bold == bold &&
            last.x + static_cast<int64_t>(last.text.size()) * advance == x) {
            last.text += static_cast<char>(c);
            return;
        }
    }
    p.text.push_back(TextRun{x, baseline, advance, bold, std::string(1, static_cast<char>(c))});
}

void Document::putImageRows(int64_t x, int64_t y, int32_t dpiX, int32_t dpiY, int32_t width, int32_t rows,
                            const uint8_t* bits) {
    Page& p = page();
    if (x < 0 || y < 0 || width <= 0 || rows <= 0 || dpiX <= 0 || dpiY <= 0) return;
    // Across, only whole dots count: at 300 dpi and x 0, A4 has room for 89291 / 36 = 2480.
    const int64_t room = (p.size.width - x) / UnitsOf(dpiX);
    const int32_t kept = static_cast<int32_t>(std::min<int64_t>(width, room));
    // Down, the division rounds up, so a row that starts on the sheet is kept even if it reaches
    // past the edge.
    const int64_t roomRows = (p.size.height - y + UnitsOf(dpiY) - 1) / UnitsOf(dpiY);
    const int32_t keptRows = static_cast<int32_t>(std::min<int64_t>(rows, std::max<int64_t>(roomRows, 0)));
    if (kept <= 0 || keptRows <= 0) return;

    BitImage* image = ContinuedImage(p, x, y, dpiX, dpiY);
    if (!image) {
        p.images.push_back(BitImage{x, y, dpiX, dpiY, kept, 0, {}});
        image = &p.images.back();
    }
    // Must come before the stride is read; a narrower row needs no widening, as its missing bytes
    // are filled with white.
    if (kept > image->width) Widen(*image, kept);
    const int32_t stride = image->stride();
    // Steps through the caller's rows by their uncut width, even when fewer bytes are copied.
    const int32_t sourceStride = (width + 7) / 8;
    const int32_t copied = (kept + 7) / 8;
    for (int32_t r = 0; r < keptRows; ++r) {
        std::size_t at = image->bits.size();
        image->bits.resize(at + static_cast<std::size_t>(stride), 0);
        std::memcpy(&image->bits[at], bits + static_cast<std::size_t>(r) * sourceStride,
                    static_cast<std::size_t>(copied));
        // Dots cut off at the right edge of the sheet are not printed.
        if (kept % 8) image->bits[at + copied - 1] &= static_cast<uint8_t>(0xFF << (8 - kept % 8));
        ++image->height;
    }
}

void Document::problem(const std::string& text) {
    if (std::find(problems_.begin(), problems_.end(), text) == problems_.end()) problems_.push_back(text);
}

std::string Document::report() const {
    std::string s;
    for (const std::string& p : problems_) s += p + "\n";
    if (unknown_.empty()) return s;
    // The first few by name; random bytes can make hundreds of them.
    constexpr int kNamesShown = 12;
    int total = 0, shown = 0;
    std::string names;
    for (const auto& [name, count] : unknown_) {
        // Counted before the limit on names, so the total includes commands that are not listed.
        total += count;
        if (++shown > kNamesShown) continue;
        names += (names.empty() ? "" : ", ") + name + (count > 1 ? " (" + std::to_string(count) + "x)" : "");
    }
    if (shown > kNamesShown) names += ", ...";
    s += std::to_string(total) + (total == 1 ? " unknown command skipped: " : " unknown commands skipped: ") + names +
         "\n";
    return s;
}

}  // namespace render
