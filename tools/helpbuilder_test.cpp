/*
 * Tests of the help compiler: small sources are compiled in memory and the resulting index and
 * text strings are read back through the program's own HelpIndexRecord. An index record yields the
 * offset and length that cut its topic out of the texts, so the two outputs are checked against
 * each other. Malformed sources are checked by the line number the error carries. The last test
 * compiles the shipped help source and looks for the key names in topic 0.
 */
#include "helpbuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tui/helpfile.h"

using builders::BuildError;
using builders::CompileHelp;

namespace {

// Index records lie 43 bytes apart, so record 1 starts at byte 43. Copying the bytes out avoids
// reading a record through a misaligned pointer.
HelpIndexRecord Record(const std::string& index, int n) {
    HelpIndexRecord r;
    std::memcpy(&r, index.data() + n * 43, sizeof r);
    return r;
}

std::string TopicText(const builders::HelpFiles& f, int n) {
    HelpIndexRecord r = Record(f.index, n);
    return f.texts.substr(static_cast<std::size_t>(r.offset.get()), static_cast<std::size_t>(r.length.get()));
}

// Returns 0 for a source that compiles, so an expected line of 1 or more also fails when nothing
// is thrown.
int RejectedLine(const std::string& source) {
    try {
        CompileHelp(source);
    } catch (const BuildError& e) { return e.line(); }
    return 0;
}

}  // namespace

TEST(HelpBuilder, WritesIndexRecordsAndCrTerminatedTexts) {
    // Topic 0 uses LF line ends and topic 1 CR LF; both must come out with a single CR per line.
    // The highlight of topic 1 is opened on one line and closed on the next.
    auto f = CompileHelp(
        "# comment before the topics\n"
        "\n"
        ".topic 0 Erstes Thema\n"
        "Zeile ~hell~ und ~~\n"
        "# a comment inside a topic\n"
        "\n"
        "\\# kein Kommentar \xE2\x86\x91\xE2\x86\x93\n"
        "\n"
        "\n"
        ".topic 1 Zweites\r\n"
        "~über zwei\r\n"
        "Zeilen~\r\n");
    ASSERT_EQ(f.index.size(), 2u * 43);
    HelpIndexRecord r0 = Record(f.index, 0);
    EXPECT_EQ(r0.title.str(), "Erstes Thema");
    EXPECT_EQ(r0.offset.get(), 0);
    // Blank lines at the end of a topic are dropped; ~ is 02h, ~~ a ~,
    // arrows are their code page 437 glyphs 18h and 19h.
    EXPECT_EQ(TopicText(f, 0), std::string("Zeile \x02hell\x02 und ~\r\r# kein Kommentar \x18\x19\r"));
    HelpIndexRecord r1 = Record(f.index, 1);
    EXPECT_EQ(r1.title.str(), "Zweites");
    // The texts follow each other without a gap: topic 1 starts where topic 0 ends.
    EXPECT_EQ(r1.offset.get(), r0.length.get());
    // The literal is split after \x81 because the b that follows is a hex digit and would be read
    // as part of the escape.
    EXPECT_EQ(TopicText(f, 1), std::string("\x02\x81"
                                           "ber zwei\rZeilen\x02\r"));
    EXPECT_EQ(f.texts.size(), static_cast<std::size_t>(r0.length.get() + r1.length.get()));
}

TEST(HelpBuilder, AcceptsLinesOfExactlyTheWindowWidth) {
    // The limit counts visible columns, not bytes. The second line shows 46 + 1 = 47 characters
    // but takes 49 bytes with its two highlight switches; with one CR per line the topic has 98
    // bytes.
    auto f = CompileHelp(".topic 0 T\n" + std::string(47, 'x') + "\n~" + std::string(46, 'y') + "~z\n");
    EXPECT_EQ(TopicText(f, 0).size(), 47u + 1 + 49 + 1);
}

TEST(HelpBuilder, RejectsMalformedSourcesNamingTheLine) {
    struct Case {
        const char* what;
        std::string source;
        int line;
    } cases[] = {
        {"text before the first topic", "Hallo\n", 1},
        {"line wider than the window", ".topic 0 T\nok\n" + std::string(48, 'x') + "\n", 3},
        {"topic numbers out of order", ".topic 0 A\nx\n.topic 2 B\n", 3},
        {"first topic not 0", ".topic 1 A\n", 1},
        {"topic without number", ".topic Briefliste\n", 1},
        {"topic without title", ".topic 0\n", 1},
        {"title longer than 32", ".topic 0 " + std::string(33, 't') + "\n", 1},
        {"topic without text", ".topic 0 A\n\n.topic 1 B\nx\n", 1},
        {"highlight left on", ".topic 0 A\n~x\n.topic 1 B\nx\n", 1},
        {"unknown directive", ".topic 0 A\n.page\n", 2},
        {"smiley that is the highlight byte", ".topic 0 A\n\xE2\x98\xBB\n", 2},
        {"note that is the line end byte", ".topic 0 A\n\xE2\x99\xAA\n", 2},
        {"character outside code page 437", ".topic 0 A\n\xE2\x82\xAC\n", 2},
        {"tab", ".topic 0 A\na\tb\n", 2},
        {"highlight switch behind a full line", ".topic 0 A\n~" + std::string(47, 'x') + "~\n", 2},
    };
    // A missing text or an open highlight is expected on the topic's own line, although it only
    // shows when the next topic begins.
    for (const Case& c : cases) EXPECT_EQ(RejectedLine(c.source), c.line) << c.what;
    EXPECT_THROW(CompileHelp("# nur Kommentar\n"), BuildError);
}

TEST(ProgramHelp, TopicZeroDescribesTheLetterList) {
    auto f = CompileHelp(builders::ReadWholeFile(std::string(ZETT_DATA_DIR) + "/help.src"));
    EXPECT_EQ(Record(f.index, 0).title.str(), "Die Briefliste");
    // The texts are in code page 437, but the key names are plain ASCII and can be searched for as
    // they are.
    std::string text = TopicText(f, 0);
    // Every key the letter list reacts to is explained.
    for (const char* key : {"Eingabe", "+", "-", "F1", "F2", "Strg-F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",
                            "Esc", "Bild auf", "Bild ab", "Pos1", "Ende"})
        EXPECT_NE(text.find(key), std::string::npos) << key;
    EXPECT_NE(text.find("Suche"), std::string::npos);
}
