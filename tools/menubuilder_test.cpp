/*
 * Tests of the menu compiler on three levels. One small source is checked record by record, partly
 * as raw bytes, so that a changed record layout is noticed even if writer and reader change
 * together. A table of malformed sources checks the line each is rejected with. The last test
 * compiles the shipped menu source and holds it to what the settings dialog needs: size, position,
 * hot keys and names that agree with the message catalogue.
 */
#include "menubuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/catalogue.h"
#include "testenv.h"
#include "tui/picklist.h"
#include "util/textutil.h"

using builders::BuildError;
using builders::CompileMenus;

namespace {

// The number counts records from the start of the file, which for headers equals the menu number.
// The Item function below counts the same way, so its callers add the header's firstItem.
MenuHeaderRecord Header(const std::string& file, int n) {
    MenuHeaderRecord h;
    std::memcpy(&h, file.data() + n * kMenuRecordSize, sizeof h);
    return h;
}

MenuItemRecord Item(const std::string& file, int n) {
    MenuItemRecord r;
    std::memcpy(&r, file.data() + n * kMenuRecordSize, sizeof r);
    return r;
}

// The line number a malformed source is rejected with (0 if it is accepted).
int RejectedLine(const std::string& source) {
    // Also checks that the message text names the line the error carries. EXPECT does not stop the
    // helper, so the line is still returned and compared by the caller.
    try {
        CompileMenus(source);
    } catch (const BuildError& e) {
        EXPECT_NE(std::string(e.what()).find("line " + std::to_string(e.line())), std::string::npos) << e.what();
        return e.line();
    }
    return 0;
}

}  // namespace

TEST(MenuBuilder, WritesHeaderAndItemRecordsAtTheirOffsets) {
    // Menu 2 comes before menu 0 on purpose: headers are placed by number, items by order in the
    // source. Menu 1 is left out to produce a gap.
    std::string pul = CompileMenus(
        "# two menus, number 1 left out\n"
        "menu 2\n"
        "  frame 10 4 30 7\n"
        "  style 2\n"
        "  title \" Wahl \"\n"
        "  item \" @Erste\"\n"
        "  item \" Mail@@Firma, @Zweite\"\n"
        "end\n"
        "menu 0\n"
        "  frame 1 1 20 5\n"
        "  style 5\n"
        "  window no\n"
        "  item \"A\"\n"
        "  separator\n"
        "  item \"B\"\n"
        "end\n");
    // Headers 0..2, then the items of menu 2 and of menu 0 in source order.
    ASSERT_EQ(pul.size(), 8u * 60);
    // Reading single bytes bypasses the record structs, which could otherwise hide a shifted
    // field.
    const auto* raw = reinterpret_cast<const uint8_t*>(pul.data());
    // Header of menu 2, byte by byte.
    const uint8_t* h2 = raw + 2 * 60;
    EXPECT_EQ(h2[0], 2);
    EXPECT_EQ(h2[1], 10);                                           // x1
    EXPECT_EQ(h2[2], 30);                                           // x2
    EXPECT_EQ(h2[3], 4);                                            // y1
    EXPECT_EQ(h2[4], 7);                                            // y2
    EXPECT_EQ(h2[5], 2);                                            // count
    EXPECT_EQ(h2[6], 2);                                            // style
    // The number is stored in four bytes, lowest first. It is 3 because records 0 to 2 are
    // headers.
    EXPECT_EQ(h2[7] | h2[8] << 8 | h2[9] << 16 | h2[10] << 24, 3);  // first item
    EXPECT_EQ(h2[11], 1);                                           // own window
    // The title is a length byte followed by its characters; the blanks inside the quotes count,
    // so \" Wahl \" has 6.
    EXPECT_EQ(h2[12], 6);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h2 + 13), 6), " Wahl ");
    // The unused menu number is an all-zero record.
    EXPECT_EQ(std::string(pul.data() + 60, 60), std::string(60, '\0'));

    MenuItemRecord first = Item(pul, 3);
    // The marker is gone from the text, and the leading blank puts the E at position 2.
    EXPECT_EQ(first.text.str(), " Erste");
    EXPECT_EQ(first.hotKeyPos, 2);
    MenuItemRecord second = Item(pul, 4);
    EXPECT_EQ(second.text.str(), " Mail@Firma, Zweite");
    // \" Mail@Firma, \" is 13 characters long once @@ has become a single @, so the Z is the 14th.
    EXPECT_EQ(second.hotKeyPos, 14);
    EXPECT_EQ(raw[4 * 60 + 42], 14);  // hotKeyPos at offset 42

    MenuHeaderRecord h0 = Header(pul, 0);
    // Menu 0 follows the two items of menu 2: 3 headers + 2 items = record 5.
    EXPECT_EQ(h0.firstItem.get(), 5);
    EXPECT_EQ(h0.ownsWindow, 0);
    EXPECT_EQ(h0.frameStyle, 5);
    EXPECT_EQ(h0.title.len, 0);
    // Record 6 is the second item of menu 0, its separator.
    EXPECT_EQ(Item(pul, 6).text.str(), "-");
    EXPECT_EQ(Item(pul, 7).hotKeyPos, 0);
}

TEST(MenuBuilder, RejectsMalformedSourcesNamingTheLine) {
    const std::string head = "menu 0\nframe 1 1 30 4\nstyle 2\n";  // lines 1-3, two inner rows
    struct Case {
        const char* what;
        std::string source;
        int line;
    } cases[] = {
        {"statement outside a menu", "item \"x\"\n", 1},
        {"unknown statement", head + "colour 3\n", 4},
        {"no end", head + "item \"a\"\nitem \"b\"\n", 1},
        {"menu inside a menu", head + "item \"a\"\nitem \"b\"\nmenu 1\n", 6},
        {"menu number too big", "menu 128\n", 1},
        {"menu twice", head + "item \"a\"\nitem \"b\"\nend\nmenu 0\n", 7},
        {"frame not numbers", "menu 0\nframe 1 1 x 4\n", 2},
        {"frame off the screen", "menu 0\nframe 1 1 81 4\n", 2},
        {"frame without inner row", "menu 0\nframe 1 1 30 2\n", 2},
        {"style out of range", "menu 0\nstyle 7\n", 2},
        {"more rows than items", head + "item \"a\"\nend\n", 5},
        {"no frame", "menu 0\nstyle 2\nend\n", 3},
        {"item before the frame", "menu 0\nitem \"a\"\n", 2},
        {"text not quoted", head + "item abc\n", 4},
        {"text longer than 40", "menu 0\nframe 1 1 60 3\nstyle 2\nitem \"" + std::string(41, 'x') + "\"\n", 4},
        {"text wider than the frame", head + "item \"" + std::string(29, 'x') + "\"\nitem \"b\"\nend\n", 4},
        {"title wider than the frame", head + "title \"" + std::string(29, 'x') + "\"\nitem \"a\"\nitem \"b\"\nend\n",
         4},
        {"title longer than 47", "menu 0\ntitle \"" + std::string(48, 't') + "\"\n", 2},
        {"marker at the end", head + "item \"abc@\"\n", 4},
        {"two markers", head + "item \"@a@b\"\n", 4},
        {"blank hot key", head + "item \"@ a\"\n", 4},
        {"literal @ without hot key", head + "item \"a@@b\"\n", 4},
        {"hot key used twice", head + "item \"@Anton\"\nitem \"@anna\"\nend\n", 5},
        {"text starting with -", head + "item \"-x\"\n", 4},
        {"separator first", head + "separator\nitem \"a\"\nend\n", 4},
        {"separator last", "menu 0\nframe 1 1 30 5\nstyle 2\nitem \"a\"\nitem \"b\"\nseparator\nend\n", 6},
        {"two separators", "menu 0\nframe 1 1 30 6\nstyle 2\nitem \"a\"\nseparator\nseparator\nitem \"b\"\nend\n", 6},
        {"separator in a scrolling menu", head + "item \"a\"\nseparator\nitem \"b\"\nend\n", 5},
        {"character outside code page 437", head + "item \"\xE2\x82\xAC\"\n", 4},
        {"broken UTF-8", head + "item \"\xC3\"\n", 4},
        {"tab", head + "item\t\"a\"\n", 4},
        {"smiley (a colour code when drawn)", head + "item \"\xE2\x98\xBA\"\n", 4},
    };
    for (const Case& c : cases) EXPECT_EQ(RejectedLine(c.source), c.line) << c.what;
    // This error belongs to no line and carries 0, which RejectedLine could not tell from success,
    // so the exception itself is tested.
    EXPECT_THROW(CompileMenus("# nothing\n"), BuildError);
}

// The menus the program ships: the settings dialog's three pick lists.
TEST(ProgramMenus, PickListsFitTheSettingsDialogAndNeverScroll) {
    TempProgramDir dir;
    std::string pul = builders::CompileMenus(builders::ReadWholeFile(std::string(ZETT_DATA_DIR) + "/menus.src"));
    // Items expected in menus 0, 1 and 2; an item added to the source needs its count changed
    // here.
    const int counts[3] = {6, 7, 3};
    for (int n = 0; n < 3; ++n) {
        MenuHeaderRecord h = Header(pul, n);
        SCOPED_TRACE("menu " + std::to_string(n));
        EXPECT_EQ(h.type, 2);
        EXPECT_EQ(h.count, counts[n]);
        // One row per item: the row a menu returns is then the item number the dialog reads.
        EXPECT_EQ(h.y2 - h.y1 - 1, h.count);
        EXPECT_EQ(h.ownsWindow, 1);
        // Frame and shadow (two columns right, one row below) inside columns 5..75, rows 5..18.
        EXPECT_GT(h.x1, 5);
        // The shadow is included: a right border in column 73 is the last that fits, since 73 + 2
        // = 75.
        EXPECT_LE(h.x2 + 2, 75);
        EXPECT_GT(h.y1, 5);
        EXPECT_LE(h.y2 + 1, 18);
        for (int i = 0; i < h.count; ++i) {
            MenuItemRecord it = Item(pul, h.firstItem.get() + i);
            // A leading - marks a separator, which would take up an item number that the dialog
            // cannot use.
            EXPECT_NE(it.text.str()[0], '-');
            EXPECT_GT(it.hotKeyPos, 0) << it.text.str();
        }
    }
    // Items are numbered from 1 here, as in the dialog, while firstItem is the record of item 1,
    // hence the - 1. Trimming removes the blanks that pad the texts inside the frame.
    auto itemText = [&](int menu, int item) {
        return Trim(Item(pul, Header(pul, menu).firstItem.get() + item - 1).text.str());
    };
    EXPECT_EQ(itemText(0, 1), "Epson FX");
    EXPECT_EQ(itemText(0, 5), "Laserjet/Deskjet");
    EXPECT_NE(itemText(1, 7).find("keine Grafik"), std::string::npos);
    EXPECT_EQ(itemText(2, 2), "LPT2");
    // Items 3 and 6 show the names the dialog stores from messages 996 and 995.
    dir.install("ZETT.MSG");
    ASSERT_TRUE(LoadCatalogue("ZETT"));
    // Makes sure that the comparison below is made with a real name and not with an empty message.
    EXPECT_FALSE(Message(996).empty());
    EXPECT_EQ(itemText(0, 3), Message(996));
    EXPECT_EQ(itemText(0, 6), Message(995));
    // Drops the loaded messages so that later tests in the same process do not start with them.
    ResetCatalogue();
}
