#include "tui/keylabels.h"

#include <algorithm>
#include <cstdint>

namespace {

std::vector<KeyLabel> labels;
// The buffer index of the first cell of any label, SIZE_MAX for none: a
// quick test for writes, most of which lie above the key lines.
std::size_t firstLabelCell = SIZE_MAX;
// The width of the screen the labels were drawn on, in cells.
int labelColumns = 80;

void NoteFirstCell() {
    firstLabelCell = SIZE_MAX;
    for (const KeyLabel& l : labels)
        firstLabelCell =
            std::min(firstLabelCell, static_cast<std::size_t>((l.row - 1) * labelColumns + l.column - 1));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The cells of the label: the F, its digit and a second digit.
int Width(const KeyLabel& l) { return l.twoDigits ? 3 : 2; }

bool Touches(const KeyLabel& l, int left, int top, int right, int bottom) {
    return l.row >= top && l.row <= bottom && l.column <= right && l.column + Width(l) - 1 >= left;
}

}  // namespace

void ForgetKeyLabelsIn(int left, int top, int right, int bottom) {
    if (std::erase_if(labels, [&](const KeyLabel& l) { return Touches(l, left, top, right, bottom); }) > 0)
        NoteFirstCell();
}

void NoteKeyLabels(uint8_t row, std::string_view text, int columns) {
    labelColumns = columns;
    const int last = std::min(static_cast<int>(text.size()), columns);
    for (int c = 1; c < last; ++c) {
        if (text[c - 1] != 'F' || !IsDigit(text[c])) continue;
        KeyLabel l;
        l.row = row;
        l.column = static_cast<uint8_t>(c);
        l.digit = static_cast<uint8_t>(text[c]);
        l.twoDigits = c + 1 < last && IsDigit(text[c + 1]);
        labels.push_back(l);
    }
    NoteFirstCell();
}

void ForgetKeyLabelAt(std::size_t cell) {
    if (cell < firstLabelCell) return;
    const int column = static_cast<int>(cell % labelColumns) + 1, row = static_cast<int>(cell / labelColumns) + 1;
    ForgetKeyLabelsIn(column, row, column, row);
}

std::vector<KeyLabel> KeyLabelsIn(int left, int top, int right, int bottom) {
    std::vector<KeyLabel> in;
    for (const KeyLabel& l : labels)
        if (Touches(l, left, top, right, bottom)) in.push_back(l);
    return in;
}

void PutBackKeyLabels(int left, int top, int right, int bottom, const std::vector<KeyLabel>& saved) {
    ForgetKeyLabelsIn(left, top, right, bottom);
    labels.insert(labels.end(), saved.begin(), saved.end());
    NoteFirstCell();
}

const KeyLabel* KeyLabelLeftOf(int column, int row) {
    const KeyLabel* nearest = nullptr;
    for (const KeyLabel& l : labels)
        if (l.row == row && l.column <= column && (!nearest || l.column > nearest->column)) nearest = &l;
    return nearest;
}

void ResetKeyLabels() {
    labels.clear();
    firstLabelCell = SIZE_MAX;
}
