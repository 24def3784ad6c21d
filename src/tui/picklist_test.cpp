#include "tui/picklist.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/keywords.h"
#include "menubuilder.h"
#include "platform/headless.h"
#include "tuitest.h"
#include "tui/keyboard.h"
#include "tui/screen.h"
#include "util/textutil.h"

using platform::screenAttr;
using platform::screenChar;
using platform::screenText;

namespace {

uint16_t Char(char c) { return static_cast<uint8_t>(c); }

// Menu 0: six items in six rows. Menu 1: a separator in the second row.
// Menu 3 is left out.
const char* const kMenus =
    "menu 0\n frame 30 5 50 12\n style 2\n title \" Namen \"\n"
    " item \" @Anton\"\n item \" @Berta\"\n item \" @Caesar\"\n"
    " item \" @Dora\"\n item \" @Emil\"\n item \" @Friedrich\"\nend\n"
    "menu 1\n frame 10 4 30 9\n style 2\n"
    " item \" @Eins\"\n separator\n item \" @Zwei\"\n item \" @Drei\"\nend\n"
    "menu 2\n frame 10 4 30 6\n style 2\n item \" A\"\n item \" B\"\nend\n"
    "menu 4\n frame 10 4 30 6\n style 2\n item \" A\"\nend\n";

std::string Label(int n) {
    char s[16];
    std::snprintf(s, sizeof s, "Eintrag %02d", n);
    return s;
}

// A list whose lines are made on demand, like the letter list.
class NumberList : public PickList {
public:
    void FetchItem(PString<80>& text, uint8_t& hotKeyPos, uint16_t index) override {
        text = Label(index);
        hotKeyPos = 0;
    }
};

}  // namespace

class PickListTest : public TuiTest {
protected:
    void SetUp() override {
        TuiTest::SetUp();
        dir->write("ZETT.PUL", builders::CompileMenus(kMenus));
    }
    // Row y of a menu at columns x1..x2 carries the bar.
    bool BarOn(int x1, int y) { return screenAttr(x1 + 5, y) == (BoxBackground | SelectionColour); }

    // A 30-item list in 18 rows (frame 5,3 to 75,22), kept between runs
    // like the letter list, run with the keys.
    void RunNumbers(std::initializer_list<uint16_t> keys, std::function<void()> check = {}) {
        if (!numbers) {
            numbers = std::make_unique<NumberList>();
            InitList(*numbers, 5, 3, 75, 22, 1, "");
            line = InitItem("", 0, 0, "", nullptr, nullptr);
            numbers->current = line;
            numbers->virtualItems = 1;
            numbers->count = 30;
        }
        for (uint16_t k : keys) machine->key(k);
        if (check) machine->action(check);
        result = RunPickList(*numbers, exits);
        top = numbers->top;
    }
    // Runs menu n, which must load.
    PickResult Menu(int n) {
        MenuProblem problem;
        std::optional<PickResult> r = RunMenu(n, problem);
        EXPECT_TRUE(r.has_value()) << "menu " << n;
        return r.value_or(PickResult{0});
    }
    void TearDown() override {
        numbers.reset();
        delete line;
        TuiTest::TearDown();
    }
    std::unique_ptr<NumberList> numbers;
    PickItem* line = nullptr;
    ExitKeys exits;
    PickResult result;
    uint16_t top = 0;
};

TEST(PickItems, InitItemTakesTheHotKeyMarker) {
    PickItem* a = InitItem("@Datei", 0, 7, "cmd", nullptr, nullptr);
    EXPECT_EQ(a->text.str(), "Datei");
    EXPECT_EQ(a->hotKeyPos, 1);
    EXPECT_EQ(a->tag, 7);
    PickItem* b = InitItem("a@b@c", 3, 0, "", a, nullptr);
    EXPECT_EQ(b->text.str(), "a@b@c");  // an explicit position keeps the at signs
    EXPECT_EQ(b->hotKeyPos, 3);
    PickItem* c = InitItem(std::string(90, 'x'), 0, 0, std::string(20, 'k'), b, nullptr);
    EXPECT_EQ(c->text.len, 80);
    EXPECT_EQ(c->command.len, 15);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(c->prev, b);
    delete b;  // unlinks itself
    EXPECT_EQ(a->next, c);
    EXPECT_EQ(c->prev, a);
    delete a;
    EXPECT_EQ(c->prev, nullptr);
    delete c;
}

TEST_F(PickListTest, MenuKeysWrapAndHotKeysChoose) {
    struct Case {
        const char* what;
        int menu;
        std::initializer_list<uint16_t> keys;
        uint8_t row;
    } cases[] = {
        {"Down on the last item wraps to the first",
         0,
         {KeyWord::Down, KeyWord::Down, KeyWord::Down, KeyWord::Down, KeyWord::Down, KeyWord::Down, KeyWord::Enter},
         1},
        {"Up on the first item wraps to the last", 0, {KeyWord::Up, KeyWord::Enter}, 6},
        {"End and Home", 0, {KeyWord::End, KeyWord::Enter}, 6},
        {"Home", 0, {KeyWord::Down, KeyWord::Down, KeyWord::Home, KeyWord::Enter}, 1},
        {"hot key in lower case", 0, {Char('d')}, 4},
        {"hot key in upper case", 0, {Char('F')}, 6},
        {"a key that is no hot key does nothing", 0, {Char('x'), KeyWord::Enter}, 1},
        {"PgDn does nothing in a list that fits", 0, {KeyWord::PgDn, KeyWord::Enter}, 1},
        {"Down skips the separator", 1, {KeyWord::Down, KeyWord::Enter}, 3},
        {"Up skips the separator", 1, {KeyWord::Down, KeyWord::Up, KeyWord::Enter}, 1},
        {"Up wraps to the last item", 1, {KeyWord::Up, KeyWord::Enter}, 4},
        {"Esc cancels", 0, {KeyWord::Down, KeyWord::Esc}, 255},
        {"F10 cancels", 0, {KeyWord::Down, KeyWord::F10}, 255},
    };
    for (const Case& c : cases) {
        auto before = ScreenBytes();
        for (uint16_t k : c.keys) machine->key(k);
        PickResult r = Menu(c.menu);
        EXPECT_EQ(r.row, c.row) << c.what;
        EXPECT_EQ(r.exitScan, 0) << c.what;
        EXPECT_EQ(ScreenBytes(), before) << c.what;
        EXPECT_TRUE(machine->scriptEmpty()) << c.what;
    }
}

TEST_F(PickListTest, MenuDrawing) {
    std::string title, first, separator;
    uint8_t hot = 0, barHot = 0;
    bool barOnFirst = false, barOnThird = false;
    machine->action([&] {
        title = screenText(30, 5, 21);
        first = screenText(31, 6, 19);
        hot = screenAttr(32, 7);     // the B of Berta
        barHot = screenAttr(32, 6);  // the A of Anton under the bar
        barOnFirst = BarOn(30, 6);
    });
    machine->key(KeyWord::Esc);
    Menu(0);
    EXPECT_EQ(title, "\xDA\xC4\xC4\xC4\xC4\xC4\xC4 Namen \xC4\xC4\xC4\xC4\xC4\xC4\xBF");
    EXPECT_EQ(first, " Anton             ");  // padded to the inner width
    EXPECT_EQ(hot, KeyLineBackground | HotKeyColour);
    EXPECT_EQ(barHot, BoxBackground | SelectedHotKeyColour);
    EXPECT_TRUE(barOnFirst);

    machine->key(KeyWord::Down);
    machine->action([&] {
        separator = screenText(10, 6, 21);
        barOnThird = BarOn(10, 7);
    });
    machine->key(KeyWord::Esc);
    Menu(1);
    EXPECT_EQ(separator, "\xC3" + std::string(19, '\xC4') + "\xB4");
    EXPECT_TRUE(barOnThird);
}

TEST_F(PickListTest, ScrollingListPagesAndMarks) {
    auto rowText = [](int row) { return screenText(6, row, 10); };
    auto marks = [] {
        return std::string{static_cast<char>(screenChar(70, 22)), static_cast<char>(screenChar(71, 22))};
    };
    RunNumbers({KeyWord::Enter}, [&] {
        EXPECT_EQ(rowText(4), Label(1));
        EXPECT_EQ(rowText(21), Label(18));
        EXPECT_EQ(marks(), "\x19\xC4");  // on item 1 only the down mark
    });
    EXPECT_EQ(result.row, 1);

    RunNumbers({KeyWord::Home, KeyWord::PgDn, KeyWord::Enter}, [&] {
        EXPECT_EQ(rowText(4), Label(2));
        EXPECT_EQ(rowText(21), Label(19));
        EXPECT_TRUE(BarOn(4, 21));
        EXPECT_EQ(marks(), "\x19\x18");
    });
    EXPECT_EQ(result.row, 18);
    EXPECT_EQ(top, 1);

    RunNumbers({KeyWord::Home, KeyWord::End, KeyWord::Enter}, [&] {
        EXPECT_EQ(rowText(4), Label(13));
        EXPECT_EQ(rowText(21), Label(30));
        EXPECT_TRUE(BarOn(4, 21));
        EXPECT_EQ(marks(), "\xC4\x18");
    });
    EXPECT_EQ(result.row + top, 30);

    RunNumbers({KeyWord::Home, KeyWord::Down, KeyWord::Enter}, [&] { EXPECT_EQ(marks(), "\x19\x18"); });
    EXPECT_EQ(result.row + top, 2);

    // PgDn near the end stops at the last item; PgUp goes one window back.
    RunNumbers({KeyWord::Home, KeyWord::PgDn, KeyWord::PgDn, KeyWord::PgUp, KeyWord::Enter});
    EXPECT_EQ(result.row, 1);
    EXPECT_EQ(top, 12 - 18 + 17);  // item 30 - 18 = 12 in the first row
    EXPECT_EQ(result.row + top, 12);

    // Down in the bottom row scrolls; Up in the top row of a scrolled list too.
    RunNumbers({KeyWord::Home, KeyWord::End, KeyWord::Home, KeyWord::Enter});
    RunNumbers({KeyWord::PgDn, KeyWord::Down, KeyWord::Enter}, [&] { EXPECT_EQ(rowText(21), Label(20)); });
    EXPECT_EQ(result.row + top, 20);
    RunNumbers({KeyWord::PgUp, KeyWord::Up, KeyWord::Enter}, [&] { EXPECT_EQ(rowText(4), Label(1)); });
    EXPECT_EQ(result.row + top, 1);
    // Down on the very last item wraps to the first.
    RunNumbers({KeyWord::End, KeyWord::Down, KeyWord::Enter}, [&] { EXPECT_EQ(rowText(4), Label(1)); });
    EXPECT_EQ(result.row + top, 1);
}

TEST_F(PickListTest, ExitKeysOfTheCaller) {
    exits.scans = {Scan::F2, Scan::F10};
    exits.chars = {'+', '-'};
    RunNumbers({KeyWord::Down, KeyWord::F10});
    EXPECT_EQ(result.exitScan, 0x44);
    EXPECT_EQ(result.row, 2);
    RunNumbers({Char('+')});
    EXPECT_EQ(result.exitChar, '+');
    EXPECT_EQ(result.exitScan, 0);
    EXPECT_EQ(result.row, 2);
    RunNumbers({KeyWord::F2});
    EXPECT_EQ(result.exitScan, Scan::F2);
    EXPECT_EQ(result.exitChar, 0);
    exits.scans.clear();
    exits.chars.clear();
    // Enter leaves no exit key behind; F10 outside the exit set cancels.
    RunNumbers({KeyWord::Enter});
    EXPECT_EQ(result.exitChar, 0);
    EXPECT_EQ(result.exitScan, 0);
    RunNumbers({KeyWord::F10});
    EXPECT_EQ(result.row, 255);
    EXPECT_EQ(result.exitScan, 0);
    // A moving key in the exit set moves first and then ends the list.
    exits.scans = {Scan::Down, Scan::PgDn};
    RunNumbers({KeyWord::Down});
    EXPECT_EQ(result.exitScan, Scan::Down);
    EXPECT_EQ(result.row, 2);
    RunNumbers({KeyWord::PgDn});
    EXPECT_EQ(result.exitScan, Scan::PgDn);
    EXPECT_EQ(result.row, 18);
    EXPECT_EQ(top, 2);
    exits.scans.clear();
}

TEST_F(PickListTest, MouseChoosesDragsAndPages) {
    // A click on an item chooses it.
    machine->click(35, 9);
    EXPECT_EQ(Menu(0).row, 4);
    // A click on the separator moves the bar to the next item; Enter then.
    machine->click(15, 6);
    machine->key(KeyWord::Enter);
    EXPECT_EQ(Menu(1).row, 3);
    // A click outside the list does nothing.
    machine->click(70, 20);
    machine->key(KeyWord::Enter);
    EXPECT_EQ(Menu(0).row, 1);

    // Dragging with the left button held moves the bar.
    machine->mouse(20, 8, true);
    machine->mouse(20, 12, true);
    RunNumbers({KeyWord::Enter});
    EXPECT_EQ(result.row, 9);

    // Held below the window the list scrolls down to its end, one line
    // for each moment the program waits.
    auto idle = [this](int turns) {
        for (int i = 0; i < turns; ++i) machine->action([] {});
    };
    machine->mouse(20, 23, true);
    idle(30);
    RunNumbers({KeyWord::Enter});
    EXPECT_EQ(result.row + top, 30);
    // Held above it, back to the start; beside the marks' columns nothing.
    machine->mouse(20, 2, true);
    idle(30);
    RunNumbers({KeyWord::Enter});
    EXPECT_EQ(result.row + top, 1);
    machine->mouse(72, 23, true);
    idle(3);
    machine->mouse(72, 23, false);
    RunNumbers({KeyWord::Enter});
    EXPECT_EQ(result.row + top, 1);

    // The marks on the bottom frame page down and up.
    machine->click(70, 22);
    RunNumbers({KeyWord::Enter});
    EXPECT_EQ(result.row + top, 19);
    machine->click(71, 22);
    RunNumbers({KeyWord::Enter});
    EXPECT_EQ(result.row + top, 1);
}

TEST_F(PickListTest, DamagedMenuFilesGiveAnErrorBoxAndNoList) {
    std::string good = builders::CompileMenus(kMenus);
    auto withByte = [&](std::size_t offset, uint8_t value) {
        std::string f = good;
        f[offset] = static_cast<char>(value);
        return f;
    };
    enum Box { kIoBox, kDamagedBox };
    struct Case {
        const char* what;
        std::string file;
        int menu;
        Box box;
    } cases[] = {
        {"missing file", "", 0, kIoBox},
        {"shorter than the header", good.substr(0, 100), 2, kDamagedBox},
        {"header type not 2", withByte(0, 1), 0, kDamagedBox},
        {"unused menu number", good, 3, kDamagedBox},
        {"menu number beyond the file", good, 100, kDamagedBox},
        {"item count past the end", withByte(5, 200), 0, kIoBox},
        {"title length above 47", withByte(12, 200), 0, kDamagedBox},
        {"item text length above 40", withByte(60 * 5 + 1, 41), 0, kDamagedBox},
        {"more rows than items", withByte(4 * 60 + 4, 9), 4, kDamagedBox},
        {"frame off the screen", withByte(2, 200), 0, kDamagedBox},
    };
    for (const Case& c : cases) {
        if (c.file.empty()) std::remove(dir->file("ZETT.PUL").c_str());
        else dir->write("ZETT.PUL", c.file);
        auto before = ScreenBytes();
        int files = OpenFileCount();
        std::string row10, row25;
        machine->action([&] {
            row10 = screenText(1, 10, 80);
            row25 = screenText(1, 25, 80);
        });
        machine->key(Char('x'));
        MenuProblem problem;
        EXPECT_FALSE(RunMenu(c.menu, problem).has_value()) << c.what;
        ShowMenuProblem(problem);
        if (c.box == kDamagedBox) {
            EXPECT_NE(row10.find("Fehlermeldung"), std::string::npos) << c.what;
        } else {
            EXPECT_NE(row25.find("Bitte beliebige Taste"), std::string::npos) << c.what;
        }
        EXPECT_TRUE(machine->scriptEmpty()) << c.what;  // no list waited for keys
        EXPECT_EQ(ScreenBytes(), before) << c.what;
        EXPECT_EQ(WindowDepth(), 0) << c.what;
        EXPECT_EQ(OpenFileCount(), files) << c.what;
    }
    // The damaged-file box shows its text without the key hint.
    dir->write("ZETT.PUL", withByte(0, 1));
    std::string row12;
    machine->action([&] { row12 = screenText(1, 12, 80); });
    machine->key(Char('x'));
    MenuProblem problem;
    if (!RunMenu(0, problem)) ShowMenuProblem(problem);
    EXPECT_NE(row12.find("Fehler in Pulldowndatei! Bitte bei Hotline melden."), std::string::npos);
    EXPECT_EQ(row12.find("<Taste>"), std::string::npos);
}

TEST_F(PickListTest, ProgramMenusOpenInsideTheSettingsDialog) {
    dir->install("ZETT.PUL");
    int files = OpenFileCount();
    for (int menu = 0; menu < 3; ++menu) {
        machine->key(KeyWord::End);
        machine->key(KeyWord::Enter);
        EXPECT_EQ(Menu(menu).row, menu == 0 ? 6 : menu == 1 ? 7 : 3) << menu;
    }
    EXPECT_EQ(OpenFileCount(), files);
    // The printer list's hot keys: L chooses Laserjet/Deskjet.
    machine->key(Char('l'));
    EXPECT_EQ(Menu(0).row, 5);
}

TEST_F(PickListTest, EachListKeepsItsSelectionAcrossOtherListsRuns) {
    // A list run again opens on the item it ended on, whatever menus ran in
    // between (the letter list around the settings dialog's lists).
    RunNumbers({KeyWord::Down, KeyWord::Down, KeyWord::Enter});
    EXPECT_EQ(result.row, 3);
    machine->key(KeyWord::End);
    machine->key(KeyWord::Enter);
    EXPECT_EQ(Menu(0).row, 6);
    bool barOnThird = false;
    machine->action([&] { barOnThird = BarOn(4, 6); });
    RunNumbers({KeyWord::Enter});
    EXPECT_TRUE(barOnThird);
    EXPECT_EQ(result.row, 3);
    // A menu always opens on its first item; a cancelled list on row 1.
    machine->key(KeyWord::Enter);
    EXPECT_EQ(Menu(0).row, 1);
    RunNumbers({KeyWord::Esc});
    EXPECT_TRUE(result.cancelled());
    RunNumbers({KeyWord::Enter});
    EXPECT_EQ(result.row, 1);
}
