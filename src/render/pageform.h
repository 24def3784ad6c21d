// The vertical form of a dot-matrix printer's paper: the top of form (where
// the first line of a sheet prints), the page length from one top of form
// to the next, and the margins that end a page early (ESC N skips over the
// perforation, ESC ( c sets top and bottom margins). Lengths in units of
// 1/43200 inch, positions down the current sheet.
#pragma once
#include <cstdint>

namespace render {

class PageForm {
public:
    // A form of length, whose top of form on every sheet is at top.
    PageForm(int64_t top, int64_t length) : top_(top), formTop_(top), length_(length) {}

    // ESC @: the default length again, no margins; the top of form stays.
    void reset(int64_t length);
    // ESC C, ESC ( C: a new length from y, which becomes the top of form;
    // margins are dropped. A length of 0 is ignored.
    void setLength(int64_t length, int64_t y);
    // ESC N: the last skip units of each page are skipped (0: none).
    void setBottomSkip(int64_t skip) { skip_ = skip; }
    // ESC ( c: margins from the top of form.
    void setMargins(int64_t top, int64_t bottom);

    // Where the first line of a new sheet prints.
    int64_t firstLine() const { return top_ + topMargin_; }
    // The top margin's position on this sheet: ESC ( V counts from it.
    int64_t topMargin() const { return formTop_ + topMargin_; }
    // The position from which the paper moves on to the next sheet.
    int64_t pageEnd() const;
    // True when a page ended at pageEnd goes on at the next sheet's first
    // line, leaving out the distance fed past pageEnd (a margin or a skip
    // ends the page before its full length).
    bool endsEarly() const { return skip_ > 0 || bottomMargin_ > 0; }
    int64_t length() const { return length_; }
    // The paper has moved on to a new sheet: its top of form is at top.
    void newSheet() { formTop_ = top_; }

private:
    int64_t top_, formTop_, length_;
    int64_t skip_ = 0, topMargin_ = 0, bottomMargin_ = 0;
};

}  // namespace render
