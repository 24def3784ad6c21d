/*
 * Drives the help viewer and the about box on a scripted headless screen and compares cells,
 * attributes, cursor shape and open windows. Keys, clicks and actions are queued on machine in the
 * order they are to happen, and the ShowHelp or ShowAbout call that follows plays them, so an
 * action sees the screen as the input queued before it left it. What an action copies into locals
 * can be checked only after that call. A script has to end with the key that closes the box,
 * because reading a key with the script used up throws.
 */
#include "tui/help.h"
#include "platform/keywords.h"
#include "tui/helpfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/catalogue.h"
#include "helpbuilder.h"
#include "platform/headless.h"
#include "tuitest.h"
#include "tui/keyboard.h"
#include "tui/screen.h"
#include "util/textutil.h"

using platform::screenAttr;
using platform::screenChar;
using platform::screenText;

namespace {

// A plain character key: the low byte 0x78 is 'x', so GetKey returns it at once and no scan code
// follows.
constexpr uint16_t kKeyX = 0x2D78;

// Pads to two digits so that lines up to 99 are equally long: 1 gives "Zeile 01", 15 gives "Zeile
// 15".
std::string Numbered(int n) {
    std::string line = n < 10 ? "Zeile 0" : "Zeile ";
    line += std::to_string(n);
    return line;
}

// The text shown on a row of the text area.
std::string TextRow(int row) { return TrimRight(screenText(17, row, 47)); }

}  // namespace

class HelpTest : public TuiTest {
protected:
    // Installs help files made from a source.
    void InstallHelp(const std::string& source) {
        builders::HelpFiles f = builders::CompileHelp(source);
        dir->write("ZETT.HIN", f.index);
        dir->write("ZETT.HLP", f.texts);
    }
    void InstallLines(int count) {
        std::string src = ".topic 0 Test\n";
        for (int i = 1; i <= count; ++i) src += Numbered(i) + "\n";
        InstallHelp(src);
    }
    // Checks the text area shows lines first..first+13 (as far as they exist).
    void ExpectPage(int first, int total, const char* what) {
        for (int row = 6; row <= 19; ++row) {
            int n = first + row - 6;
            EXPECT_EQ(TextRow(row), n <= total ? Numbered(n) : "") << what << " row " << row;
        }
    }
    // The two cells of the bottom frame with the scroll marks: 19h and 18h are the down and up
    // arrows, and C4h is the plain frame line shown when there is nothing further down.
    std::string Marks() {
        return std::string{static_cast<char>(screenChar(60, 20)), static_cast<char>(screenChar(61, 20))};
    }
};

TEST_F(HelpTest, FortyLinesPagedAndScrolled) {
    InstallLines(40);
    auto before = ScreenBytes();
    // A shape other than the viewer's 0, so that the check after the call proves it was put back.
    SetCursorShape(2);
    std::string title, heading, separator;
    machine->action([&] {
        title = screenText(15, 3, 51);
        heading = TrimRight(screenText(17, 4, 47));
        separator = screenText(15, 5, 51);
        ExpectPage(1, 40, "first page");
        // Up shows as soon as the position is past the first byte.
        EXPECT_EQ(Marks(), "\x19\x18");
        EXPECT_EQ(CursorShape(), 0);
    });
    machine->key(KeyWord::PgDn);
    machine->action([&] {
        ExpectPage(15, 40, "after PgDn");
        EXPECT_EQ(Marks(), "\x19\x18");
    });
    machine->key(KeyWord::PgUp);
    machine->action([&] { ExpectPage(1, 40, "after PgUp"); });
    machine->key(KeyWord::Down);
    machine->action([&] {
        ExpectPage(2, 40, "after Down");
        EXPECT_EQ(TextRow(19), "Zeile 15");
    });
    machine->key(KeyWord::Up);
    machine->action([&] { ExpectPage(1, 40, "after Up"); });
    machine->key(KeyWord::PgDn);
    machine->key(KeyWord::PgDn);
    machine->action([&] {
        ExpectPage(29, 40, "last page");
        EXPECT_EQ(Marks(), "\xC4\x18");  // the end of the text is shown
    });
    machine->key(KeyWord::PgDn);  // the last page stays
    machine->action([&] { ExpectPage(29, 40, "PgDn on the last page"); });
    machine->key(KeyWord::Esc);
    ShowHelp(0);
    // "[ Test ]" centred between columns 15 and 65: from column 37.
    EXPECT_EQ(title.substr(22, 8), "[ Test ]");
    EXPECT_EQ(title.substr(0, 22), std::string(1, '\xDA').append(21, '\xC4'));
    EXPECT_EQ(heading, "Zettelfix 3.0 - Hilfe");
    EXPECT_EQ(separator, std::string(1, '\xC3').append(49, '\xC4').append(1, '\xB4'));
    EXPECT_EQ(ScreenBytes(), before);
    EXPECT_EQ(CursorShape(), 2);
    EXPECT_EQ(WindowDepth(), 0);
}

TEST_F(HelpTest, ShortTopicShowsItsEndAtOnce) {
    InstallLines(3);
    machine->action([&] {
        ExpectPage(1, 3, "three lines");
        EXPECT_EQ(Marks(), "\xC4\x18");
    });
    machine->key(KeyWord::PgDn);
    machine->key(KeyWord::Down);
    // Column 60 holds the frame line here, not the arrow, so the click must not scroll.
    machine->click(60, 20);
    machine->action([&] { ExpectPage(1, 3, "after PgDn, Down and a click on the mark"); });
    machine->key(KeyWord::Esc);
    ShowHelp(0);
}

TEST_F(HelpTest, MouseArrowsOnTheFramePage) {
    InstallLines(40);
    machine->click(60, 20);
    machine->action([&] { ExpectPage(15, 40, "click on the down arrow"); });
    machine->click(61, 20);
    machine->action([&] { ExpectPage(1, 40, "click on the up arrow"); });
    machine->click(30, 10);  // elsewhere: nothing
    machine->action([&] { ExpectPage(1, 40, "click in the text"); });
    machine->key(KeyWord::Esc);
    ShowHelp(0);
}

TEST_F(HelpTest, HighlightRunsAcrossLinesAndPages) {
    std::string src = ".topic 0 Test\n";
    for (int i = 1; i <= 20; ++i) {
        if (i == 10) src += "Zeile ~hell\n";
        else if (i == 16) src += "hell~ normal\n";
        else src += Numbered(i) + "\n";
    }
    InstallHelp(src);
    const uint8_t normal = KeyLineBackground | TextColour, bright = KeyLineBackground | HelpHighlightColour;
    machine->action([&] {
        EXPECT_EQ(screenAttr(17, 15), normal);  // "Zeile" of line 10
        EXPECT_EQ(screenAttr(23, 15), bright);  // "hell" after the switch, no gap
        EXPECT_EQ(TextRow(15), "Zeile hell");
        EXPECT_EQ(screenAttr(17, 19), bright);  // line 14
    });
    machine->key(KeyWord::PgDn);
    machine->action([&] {
        // The page now starts in the middle of the highlighted run, so the viewer has to know the
        // state at the page's first line and cannot begin with normal text.
        EXPECT_EQ(screenAttr(17, 6), bright);  // line 15 on the next page
        EXPECT_EQ(screenAttr(17, 7), bright);  // "hell" of line 16
        EXPECT_EQ(screenAttr(22, 7), normal);  // "normal"
        EXPECT_EQ(TextRow(7), "hell normal");
    });
    machine->key(KeyWord::Esc);
    ShowHelp(0);
}

TEST_F(HelpTest, LongLineWrapsAfter47Characters) {
    std::string sixty;
    for (int i = 0; i < 60; ++i) sixty += static_cast<char>('A' + i % 26);
    // The builder keeps lines to the window's width, so this file is made by hand.
    HelpIndexRecord r{};
    r.title = "Breit";
    std::string text = sixty + "\rdanach\r";
    r.offset.set(0);
    // 60 characters, a CR, 6 characters and a CR: 68 bytes.
    r.length.set(static_cast<int32_t>(text.size()));
    std::string index(sizeof r, '\0');
    std::memcpy(index.data(), &r, sizeof r);
    dir->write("ZETT.HIN", index);
    dir->write("ZETT.HLP", text);
    machine->action([&] {
        EXPECT_EQ(TextRow(6), sixty.substr(0, 47));
        EXPECT_EQ(TextRow(7), sixty.substr(47));
        EXPECT_EQ(TextRow(8), "danach");
    });
    machine->key(KeyWord::Esc);
    ShowHelp(0);
}

TEST_F(HelpTest, F1OpensTheAboutBoxAndAnyKeyClosesIt) {
    InstallLines(5);
    std::string version, caption, line748;
    machine->key(KeyWord::F1);
    // Runs while the about box covers the viewer; both have their caption in row 3.
    machine->action([&] {
        version = TrimRight(screenText(17, 5, 47));
        caption = screenText(15, 3, 51);
        line748 = TrimRight(screenText(17, 14, 47));
    });
    machine->key(kKeyX);
    machine->action([&] {
        // Back in the viewer, on the same page.
        EXPECT_NE(screenText(15, 3, 51).find("[ Test ]"), std::string::npos);
        ExpectPage(1, 5, "after the about box");
    });
    machine->key(KeyWord::Esc);
    ShowHelp(0);
    EXPECT_EQ(version, "Zettelfix Version 3.0");
    EXPECT_NE(caption.find(TrimRight(::Message(303))), std::string::npos);
    EXPECT_EQ(line748, ::Message(748));
    EXPECT_EQ(WindowDepth(), 0);
}

TEST_F(HelpTest, KeyLineAtTheBottom) {
    InstallLines(5);
    std::string keyLine;
    machine->action([&] { keyLine = screenText(1, 25, 80); });
    machine->key(KeyWord::Esc);
    ShowHelp(0);
    EXPECT_EQ(TrimRight(keyLine), TrimRight(std::string(1, ' ').append(::Message(317))));
    // Without this an empty catalogue line would match a blank row, and the check above would
    // prove nothing.
    EXPECT_FALSE(::Message(317).empty());
}

TEST_F(HelpTest, MissingFilesShowNothing) {
    // With only ZETT.HIN present the viewer does not open at all.
    InstallLines(5);
    std::remove(dir->file("ZETT.HLP").c_str());
    auto before = ScreenBytes();
    // A file opened before the other turns out to be missing has to be closed again, which the
    // count shows.
    int files = OpenFileCount();
    ShowHelp(0);  // no script: it must not wait for a key
    EXPECT_EQ(ScreenBytes(), before);
    EXPECT_EQ(OpenFileCount(), files);
}

TEST_F(HelpTest, UnreadableTopicsShowTheDosErrorBox) {
    // Installs good files anew and then spoils one field of the only record, so that the cases do
    // not add up; 0 spoils nothing and leaves the fault to the topic number.
    auto damage = [this](int which) {
        InstallLines(5);
        std::string index = dir->read("ZETT.HIN");
        HelpIndexRecord r;
        std::memcpy(&r, index.data(), sizeof r);
        if (which == 1) r.offset.set(10000);   // past the end of ZETT.HLP
        if (which == 2) r.length.set(100000);  // longer than a topic may be
        if (which == 3) r.length.set(-1);
        std::memcpy(index.data(), &r, sizeof r);
        dir->write("ZETT.HIN", index);
    };
    struct Case {
        const char* what;
        int damage;
        int32_t topic;
    } cases[] = {
        {"topic beyond ZETT.HIN", 0, 1}, {"negative topic", 0, -1}, {"text past the end of ZETT.HLP", 1, 0},
        {"length above 65535", 2, 0},    {"negative length", 3, 0},
    };
    for (const Case& c : cases) {
        damage(c.damage);
        auto before = ScreenBytes();
        int files = OpenFileCount();
        std::string prompt, helpFrame;
        // Taken while the error box waits: the prompt fills 31 cells of row 25, and column 15 of
        // row 3 would hold the viewer's corner had it opened.
        machine->action([&] {
            prompt = screenText(25, 25, 31);
            helpFrame = screenText(15, 3, 1);
        });
        machine->key(kKeyX);
        ShowHelp(c.topic);
        // The literal is split after \x81 because the c that follows is a hex digit and would be
        // taken into the escape.
        EXPECT_EQ(prompt,
                  "<Bitte beliebige Taste dr\x81"
                  "cken>")
            << c.what;
        EXPECT_NE(helpFrame, "\xDA") << c.what;
        EXPECT_EQ(ScreenBytes(), before) << c.what;
        EXPECT_EQ(OpenFileCount(), files) << c.what;
        EXPECT_EQ(WindowDepth(), 0) << c.what;
    }
}

TEST_F(HelpTest, TheProgramsHelpOpensOnTopicZero) {
    dir->install("ZETT.HIN");
    dir->install("ZETT.HLP");
    int files = OpenFileCount();
    std::string title, first;
    machine->action([&] {
        title = screenText(15, 3, 51);
        first = TextRow(6);
    });
    machine->key(KeyWord::Esc);
    ShowHelp(0);
    EXPECT_NE(title.find("[ Die Briefliste ]"), std::string::npos);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(OpenFileCount(), files);
}

TEST_F(HelpTest, AboutBoxAloneLooksNotAtClicks) {
    auto before = ScreenBytes();
    std::string version;
    // A click that closed the box would make ShowAbout return before the action and the key are
    // played, leaving version empty and the script not used up.
    machine->click(30, 10);
    machine->action([&] { version = TrimRight(screenText(17, 5, 47)); });
    machine->key(kKeyX);
    ShowAbout();
    EXPECT_EQ(version, "Zettelfix Version 3.0");
    EXPECT_EQ(ScreenBytes(), before);
    EXPECT_TRUE(machine->scriptEmpty());
}

TEST_F(HelpTest, TallScreenKeepsTheKeyLineOnItsLastRow) {
    platform::ScreenSetup tall;
    tall.rows = 50;
    StartTui(tall);
    ASSERT_EQ(ScreenRows(), 50);
    InstallLines(5);
    auto before = ScreenBytes();
    std::string row25, row50;
    machine->action([&] {
        row25 = screenText(1, 25, 80);
        row50 = screenText(1, 50, 80);
    });
    machine->key(KeyWord::Esc);
    ShowHelp(0);
    EXPECT_EQ(TrimRight(row50), TrimRight(std::string(1, ' ').append(::Message(317))));
    // A word of the key line: finding it in row 25 would mean the line was also drawn where a
    // 25-row screen has it.
    EXPECT_EQ(row25.find("BildAuf"), std::string::npos);
    EXPECT_EQ(ScreenBytes(), before);
}
