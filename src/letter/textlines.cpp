/*
 * Moves words and lines between the numbered text slots of a letter. The joining and breaking
 * functions build the new text in strings, cut it at the last blank within 70 columns, and use
 * ShiftDown or ShiftUp to open or close a slot. The blank stays at the end of the upper line, and
 * the functions that return a number give a cursor column or the column of the break.
 */
#include "letter/textlines.h"

#include <algorithm>
#include <string>

#include "util/textutil.h"

namespace {

PString<80>& Slot(TextSlots& lines, int n) { return lines[n - 1]; }

// The position (0-based) of the last blank within the first 70 columns of
// text, or npos.
std::size_t LastBlankInLine(const std::string& text) { return text.rfind(' ', kTextWidth - 1); }

}  // namespace

void ShiftDown(TextSlots& lines, int s) {
    // Runs from the bottom up, so that each slot is copied before it is overwritten.
    for (int n = kLastTextSlot; n >= s + 2; --n) Slot(lines, n) = Slot(lines, n - 1);
}

void ShiftUp(TextSlots& lines, int s) {
    for (int n = s; n <= kLastTextSlot; ++n) Slot(lines, n) = Slot(lines, n + 1);
    // The loop has just copied slot 71 in here; its text must not become part of the letter.
    Slot(lines, kLastTextSlot).clear();
}

void ReflowParagraph(TextSlots& lines, int s) {
    // Slot 71 is not part of the text: the last line is never joined with it.
    int n = s;
    while (n < kLastTextSlot) {
        std::string next = Trim(Slot(lines, n + 1).str());
        if (next.empty()) return;
        std::string joined = TrimRight(Slot(lines, n).str()) + " " + next;
        if (joined.size() <= static_cast<std::size_t>(kTextWidth)) {
            Slot(lines, n) = joined;
            // n stays where it is, because the line after next has moved up and may fit too.
            ShiftUp(lines, n + 1);
            continue;
        }
        std::size_t blank = LastBlankInLine(joined);
        if (blank != std::string::npos) {
            Slot(lines, n) = joined.substr(0, blank + 1);
            // The rest is joined with the line after it in the next round.
            Slot(lines, n + 1) = joined.substr(blank + 1);
        } else {
            // Nowhere to break: the joined text moves down whole and slot n stays empty.
            Slot(lines, n).clear();
            Slot(lines, n + 1) = joined;
        }
        ++n;
    }
}

int WrapFullLine(TextSlots& lines, int s) {
    if (s >= kLastTextSlot) return 0;
    std::string line = Slot(lines, s).str();
    std::size_t blank = LastBlankInLine(line);
    if (blank == std::string::npos) return 0;
    std::string tail = line.substr(blank + 1);
    Slot(lines, s) = line.substr(0, blank + 1);
    std::string next = Slot(lines, s + 1).str();
    if (tail.size() + next.size() <= static_cast<std::size_t>(kTextWidth)) {
        Slot(lines, s + 1) = tail + " " + next;
    } else {
        // Has to come before the tail is written, or the old next line would be lost.
        ShiftDown(lines, s);
        Slot(lines, s + 1) = tail;
    }
    return static_cast<int>(blank) + 1;
}

int BreakPastEnd(TextSlots& lines, int s) {
    std::string line = Slot(lines, s).str();
    std::size_t blank = LastBlankInLine(line);
    if (blank != std::string::npos) {
        ShiftDown(lines, s);
        Slot(lines, s + 1) = line.substr(blank + 1);
        Slot(lines, s) = line.substr(0, blank + 1);
    }
    // Counts the text of the next slot even when nothing was moved: "Wort." gives column 6.
    return static_cast<int>(Trim(Slot(lines, s + 1).str()).size()) + 1;
}

int JoinWithPrevious(TextSlots& lines, int s) {
    std::string p = TrimRight(Slot(lines, s - 1).str());
    std::string q = TrimRight(Slot(lines, s).str());
    // No blank is put between them, so a word split by Enter becomes whole again.
    std::string joined = p + q;
    if (joined.size() <= static_cast<std::size_t>(kTextWidth)) {
        Slot(lines, s - 1) = joined;
        ShiftUp(lines, s);
    } else if (std::size_t blank = LastBlankInLine(joined); blank != std::string::npos) {
        Slot(lines, s - 1) = joined.substr(0, blank + 1);
        Slot(lines, s) = joined.substr(blank + 1);
    }
    // The old end of the upper line, wherever the break fell: 60 characters give 61.
    return static_cast<int>(p.size()) + 1;
}

void SplitLine(TextSlots& lines, int s, int c) {
    std::string line = Slot(lines, s).str();
    // A cursor behind the text cuts at its end, which makes the new slot empty.
    std::size_t at = std::min(line.size(), static_cast<std::size_t>(c > 1 ? c - 1 : 0));
    ShiftDown(lines, s);
    Slot(lines, s + 1) = line.substr(at);
    Slot(lines, s) = line.substr(0, at);
}
