// The yardstick of the start-up figure: a bare ncurses program that sets
// the terminal up, draws every cell of an 80 x 25 screen once (a frame of
// box characters in one colour, rows of text with umlauts in another, as a
// card list looks) and ends.
#include <curses.h>

#include <clocale>
#include <cwchar>

namespace {

void Put(int y, int x, const wchar_t* text) {
    cchar_t cell;
    for (; *text; ++text, ++x) {
        wchar_t ch[2] = {*text, 0};
        setcchar(&cell, ch, 0, 0, nullptr);
        mvadd_wch(y, x, &cell);
    }
}

}  // namespace

int main() {
    std::setlocale(LC_ALL, "");
    initscr();
    raw();
    noecho();
    start_color();
    init_pair(1, COLOR_WHITE, COLOR_BLUE);
    init_pair(2, COLOR_BLACK, COLOR_CYAN);
    for (int y = 0; y < 25; ++y) {
        attrset(COLOR_PAIR(y == 0 || y == 24 ? 2 : 1));
        wchar_t row[81];
        for (int x = 0; x < 80; ++x) row[x] = L' ';
        row[80] = 0;
        if (y == 1 || y == 23) {
            for (int x = 1; x < 79; ++x) row[x] = L'\u2550';
            row[1] = y == 1 ? L'\u2554' : L'\u255A';
            row[78] = y == 1 ? L'\u2557' : L'\u255D';
        } else if (y > 1 && y < 23) {
            row[1] = row[78] = L'\u2551';
            std::swprintf(row + 3, 70, L"%4d  %02d.03.1994  Empf\u00e4nger %-6d  z.Hd. Frau Gro\u00df", y, y, y * 37);
            for (int x = 3; x < 78; ++x)
                if (row[x] == 0) row[x] = L' ';
            row[78] = L'\u2551';
            row[79] = L' ';
        }
        Put(y, 0, row);
    }
    refresh();
    endwin();
    return 0;
}
