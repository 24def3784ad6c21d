// zettutil faxlog: which journal it reads, and how it shows what the batch
// (or anything else) wrote there.
#include "app/zettutilfaxlog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "app/zettutil.h"
#include "config/configfile.h"
#include "testenv.h"

namespace {

// Keeps the two streams apart, so that a test can require one of them to stay empty.
struct Outcome {
    int code;
    std::string out, err;
};

// Goes through RunZettUtil with the word faxlog put in front, so the choice of the subcommand is
// tested along with the command itself. The arguments are taken by value because that word is
// inserted into them.
Outcome Faxlog(std::vector<std::string> args) {
    std::ostringstream out, err;
    args.insert(args.begin(), "faxlog");
    int code = RunZettUtil(args, out, err);
    return {code, out.str(), err.str()};
}

// The heading as kJournal pads it: a column is as wide as its longest entry and two blanks follow.
// The longest way has 29 characters, so result starts 31 columns after way.
const char* const kHeading = "when                 number    fax file    way                            result\n";

class FaxlogTest : public ::testing::Test {
protected:
    // The fax directory exists but is empty; a test that wants a journal there writes it itself.
    void SetUp() override { mkdir(dir.file("fax").c_str(), 0755); }
    // Writes one whole record, because JournalFolder takes a ZETT.CFG into account only when it is
    // exactly one record long. With a shorter or longer file the program folder itself would be
    // read.
    void config(const std::string& faxDir) {
        ConfigRecordLayout record = DefaultConfigRecord();
        record.FaxDir = faxDir;
        dir.write("ZETT.CFG", std::string(reinterpret_cast<const char*>(&record), sizeof record));
    }
    TempProgramDir dir;
};

// The lines the batch writes: date and time, number, fax file, way, result.
const std::string kJournal =
    "2026-05-02 09:14:03\t02214711\tDRKMEI.$$$\tmail:02214711@fax.example.net\tsent\n"
    "2026-05-02 09:20:41\t+4930123\tMLLERS.$$$\thylafax:faxhost\tqueued, job 17\n";

TEST_F(FaxlogTest, ReadsTheJournalOfTheConfiguredFaxDirectoryInColumns) {
    config(dir.path() + "fax");
    dir.write("fax/FAXJOURNAL.TXT", kJournal);
    dir.write("FAXJOURNAL.TXT", "1999-01-01 00:00:00\told\tOLD.$$$\tefax\tsent\n");  // not the configured one
    Outcome o = Faxlog({dir.path()});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.err, "");
    // The last column is not padded. In the second row hylafax:faxhost has 15 characters in a
    // column of 29, so 14 + 2 = 16 blanks follow it.
    EXPECT_EQ(o.out, std::string(kHeading) +
                         "2026-05-02 09:14:03  02214711  DRKMEI.$$$  mail:02214711@fax.example.net  sent\n"
                         "2026-05-02 09:20:41  +4930123  MLLERS.$$$  hylafax:faxhost                queued, job 17\n");
}

TEST_F(FaxlogTest, AFolderWithoutAFaxDirectoryIsReadItself) {
    dir.write("fax/FAXJOURNAL.TXT", kJournal);
    // The fax directory is given as DIR; it holds no ZETT.CFG, so JournalFolder hands it back as
    // it is.
    Outcome o = Faxlog({dir.file("fax")});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("hylafax:faxhost                queued, job 17\n"), std::string::npos) << o.out;

    // A ZETT.CFG that names none: the folder itself, too.
    config("");
    // The journal now has to lie in the program folder, since no configuration points to fax/ any
    // longer.
    dir.write("FAXJOURNAL.TXT", kJournal);
    o = Faxlog({dir.path()});
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("DRKMEI.$$$"), std::string::npos) << o.out;
}

TEST_F(FaxlogTest, WhatATerminalMustNotGetIsShownAsQuestionMarks) {
    config(dir.path() + "fax");
    // The CR goes with the line end and the empty line is left out. The handwritten line has one
    // field, so it widens no column. The C1 character is two bytes but one character and becomes
    // one question mark, while the cut sequence E2h 82h becomes one for each byte.
    dir.write("fax/FAXJOURNAL.TXT",
              "2026-05-02 09:14:03\t0221\tA.$$$\tmail:M\xC3\xBCller@x\tfailed: \x1B[2Jgone\r\n"  // CR LF, ESC
              "\n"
              "written by hand\n"
              "2026-05-02 09:14:04\t0221\tB\xFF.$$$\tmail:\xC2\x9B" "1@x\tfailed: \xE2\x82\n");  // no UTF-8, C1
    Outcome o = Faxlog({dir.path()});
    EXPECT_EQ(o.code, 0) << o.err;
    // The umlaut counts as one column.
    EXPECT_EQ(o.out,
              "when                 number  fax file  way            result\n"
              "2026-05-02 09:14:03  0221    A.$$$     mail:M\xC3\xBCller@x  failed: ?[2Jgone\n"
              "written by hand\n"
              "2026-05-02 09:14:04  0221    B?.$$$    mail:?1@x      failed: ??\n");
}

TEST_F(FaxlogTest, ALongEntryWidensItsColumnOnlySoFarAndALongLineIsCut) {
    config(dir.path() + "fax");
    dir.write("fax/FAXJOURNAL.TXT", "2026-05-02 09:14:03\t0221\tA.$$$\t" + std::string(100, 'w') + "\tsent\n" +
                                        "2026-05-02 09:14:04\t0221\tB.$$$\t" + std::string(6000, 'v') + "\tsent\n" +
                                        kJournal);
    Outcome o = Faxlog({dir.path()});
    EXPECT_EQ(o.code, 0) << o.err;
    std::istringstream lines(o.out);
    std::string line;
    // Each term is a column's width and its two blanks: 19 + 2, 8 + 2, 10 + 2 and 40 + 2, which
    // puts result at 85. The entries of kJournal make the number and the fax file that wide.
    const std::size_t result = 21 + 10 + 12 + 42;  // the way's column is 40 wide at most
    std::getline(lines, line);
    EXPECT_EQ(line.find("result"), result) << line;
    std::getline(lines, line);
    // The long way is not shortened: its 100 characters run past the column of 40 and the usual
    // two blanks follow.
    EXPECT_EQ(line.find("  sent"), 21u + 10 + 12 + 100) << line;
    // Cut at 4096 bytes, inside the way: four fields, printed as they stand.
    std::getline(lines, line);
    // The first three fields and their tabs take 19 + 1 + 4 + 1 + 5 + 1 = 31 bytes, which leaves
    // 4096 - 31 = 4065 for the way.
    EXPECT_EQ(line, "2026-05-02 09:14:04  0221  B.$$$  " + std::string(4096 - 31, 'v'));
    // The next row is the first of kJournal: the bytes beyond the cut were read and dropped, not
    // taken for a line of their own.
    std::getline(lines, line);
    EXPECT_EQ(line.find("sent"), result) << line;
}

TEST_F(FaxlogTest, NothingFaxedYetIsNoError) {
    config(dir.path() + "fax");
    Outcome o = Faxlog({dir.path()});
    EXPECT_EQ(o.code, 0);
    // Without a journal not even the heading is printed.
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "zettutil: no fax journal in " + dir.path() + "fax/ yet (the fax batch writes FAXJOURNAL.TXT at its first attempt)\n");

    config("");
    o = Faxlog({dir.path()});
    EXPECT_EQ(o.code, 0);
    EXPECT_NE(o.err.find("ZETT.CFG names no fax directory, so the batch runs in the folder zett was started in"),
              std::string::npos)
        << o.err;
}

TEST_F(FaxlogTest, RefusesWhatItCannotRead) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"a", "b"}, "more than one folder given (see zettutil --help)"},
        {{"--all"}, "unknown option '--all' (see zettutil --help)"},
        {{""}, "the folder name is empty"},
        {{"/nonexistent/zett"}, "/nonexistent/zett/ is not a readable folder"},
    };
    // These cases end before a journal is looked for: three while the arguments are parsed, the
    // last at the check of the folder.
    for (const Case& c : cases) {
        Outcome o = Faxlog(c.args);
        EXPECT_EQ(o.code, 2);
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
        EXPECT_EQ(o.out, "");
    }
    config(dir.path() + "fax");
    // A directory under the journal's name exists but is no regular file, so it must give an error
    // and not the message that nothing was faxed yet.
    mkdir(dir.file("fax/FAXJOURNAL.TXT").c_str(), 0755);
    Outcome o = Faxlog({dir.path()});
    EXPECT_EQ(o.code, 2);
    EXPECT_NE(o.err.find("FAXJOURNAL.TXT is not a file"), std::string::npos) << o.err;
}

}  // namespace
