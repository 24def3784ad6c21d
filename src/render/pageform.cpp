/*
 * Keeps margins and skip as distances from the top of form, from which pageEnd derives the sheet's
 * end.
 */
#include "render/pageform.h"

namespace render {

void PageForm::reset(int64_t length) {
    length_ = length;
    skip_ = topMargin_ = bottomMargin_ = 0;
}

void PageForm::setLength(int64_t length, int64_t y) {
    if (length <= 0) return;
    length_ = length;
    formTop_ = y;
    skip_ = topMargin_ = bottomMargin_ = 0;
}

void PageForm::setMargins(int64_t top, int64_t bottom) {
    if (top < 0 || bottom <= top) return;
    topMargin_ = top;
    // A bottom at or past the length counts as none.
    bottomMargin_ = bottom < length_ ? bottom : 0;
}

int64_t PageForm::pageEnd() const {
    // The bottom margin outranks the skip: length 100, bottom 80, skip 10 end at 80, not 90.
    if (bottomMargin_ > 0) return formTop_ + bottomMargin_;
    if (skip_ > 0 && skip_ < length_) return formTop_ + length_ - skip_;
    return formTop_ + length_;
}

}  // namespace render
