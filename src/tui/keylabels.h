// The labels of the key lines on the screen: every key name F<digit> that
// DrawKeyLine drew, with its row and column, kept for as long as its cells
// show it. A click on the key line is told the key from these labels, not
// from what the screen cells hold.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

struct KeyLabel {
    uint8_t row = 0, column = 0;  // 1-based cell of the F
    uint8_t digit = 0;            // the character after the F ('0' to '9')
    bool twoDigits = false;       // a second digit follows (F10)
};

// Notes the labels in text just drawn from column 1 of row of a screen
// columns cells wide: each F directly followed by a digit inside the row.
void NoteKeyLabels(uint8_t row, std::string_view text, int columns);
// The cell at buffer index cell (row-major, 0-based, on the screen the
// labels were noted on) was drawn over: a label on it is gone.
void ForgetKeyLabelAt(std::size_t cell);
// The rectangle's cells (1-based corners, inclusive) were drawn over.
void ForgetKeyLabelsIn(int left, int top, int right, int bottom);
// The labels with a cell inside the rectangle (1-based corners, inclusive).
std::vector<KeyLabel> KeyLabelsIn(int left, int top, int right, int bottom);
// The rectangle's cells were put back as they were when labels were taken
// from it: the labels on them are those again.
void PutBackKeyLabels(int left, int top, int right, int bottom, const std::vector<KeyLabel>& labels);
// The nearest label of row that starts at or left of column; null when none.
const KeyLabel* KeyLabelLeftOf(int column, int row);
void ResetKeyLabels();
