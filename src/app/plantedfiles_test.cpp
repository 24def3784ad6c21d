// Special files planted where the program makes its temporary files: a link
// or a hard link to ZETT.KE3, or a FIFO, at ZETT.KI$ or ZETT.CFG.NEU. Every
// writer of the card file and of the settings goes on as if nothing were
// there: ZETT.KE3 keeps every card, nothing waits for ever.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "app/zettutilimport.h"
#include "cardfile/cardfile.h"
#include "config/configfile.h"
#include "runtime/programdir.h"
#include "testcards.h"
#include "testenv.h"
#include "util/dates.h"

namespace {

// The two prepared cards lie three days either side of this date, on 2 and 8 March, so a new
// letter dated with it belongs between them.
const DayNumber kMarch5 = DayNumberOf(5, 3, 1994);

struct Writer {
    const char* what;
    const char* tempName;
    bool withConfig;             // ZETT.CFG is there before
    // A changed letter gains a record but no entry: the new version is appended to ZETT.KE3 and
    // the card's existing entry is pointed at it.
    int newRecords, newEntries;  // what ZETT.KE3 and ZETT.KI3 gain
    uint8_t topLines;            // in ZETT.CFG afterwards
    // Any result other than 0 fails the test, so each writer hands its error code through.
    std::function<int()> run;    // in the child: 0 when it did its work
};

int StoreNewLetter() {
    (void)OpenCardFile("ZETT", Cards);
    ClearRecord(*Cards);
    Cards->record.date.set(kMarch5);
    Cards->record.recipient = "Neu";
    return StoreRecord(*Cards, true).code();
}

// Passing false to StoreRecord replaces the entry that was read, so SeekEntry and ReadEntry have
// to come first.
int StoreChangedLetter() {
    (void)OpenCardFile("ZETT", Cards);
    (void)SeekEntry(*Cards, 0);
    if (!ReadEntry(*Cards).isOk()) return 100;
    Cards->record.recipient = "Ge\x84ndert";
    return StoreRecord(*Cards, false).code();
}

int ImportOneCard() {
    std::istringstream in(R"([{"date": " 5.03.1994", "kind": 1, "recipient": "Neu"}])");
    std::ostringstream out, err;
    return RunImportCommand({ProgramDir, "--format", "json", "-"}, in, out, err);
}

// Prepare leaves no ZETT.CFG for this writer, so the file checked afterwards has to come from
// LoadConfiguration itself.
int StartWithoutSettings() {
    ConfigProblem problem = LoadConfiguration();
    return problem.any() ? 2 : 0;  // zett would stop with exit code 2
}

int EndARun() {
    (void)LoadConfiguration();
    // The value differs from the 5 expected in the other rows, so finding 9 afterwards proves that
    // the settings were written anew.
    ConfigRecord.TopLines = 9;
    return SaveConfiguration().code();
}

const Writer kWriters[] = {
    {"zettutil import", "ZETT.KI$", true, 1, 1, 5, ImportOneCard},
    {"F10 on a new letter", "ZETT.KI$", true, 1, 1, 5, StoreNewLetter},
    {"F10 on a changed letter", "ZETT.KI$", true, 1, 0, 5, StoreChangedLetter},
    {"zett started without ZETT.CFG", "ZETT.CFG.NEU", false, 0, 0, 5, StartWithoutSettings},
    {"zett ended", "ZETT.CFG.NEU", true, 0, 0, 9, EndARun},
};

struct Plant {
    const char* what;
    std::function<int(const std::string& ke3, const std::string& at)> make;
};

// Writing through either link would overwrite the cards themselves, while a plain open of the FIFO
// for writing would block until a reader came.
const Plant kPlants[] = {
    {"a link to ZETT.KE3",
     [](const std::string& ke3, const std::string& at) { return symlink(ke3.c_str(), at.c_str()); }},
    {"a hard link of ZETT.KE3",
     [](const std::string& ke3, const std::string& at) { return link(ke3.c_str(), at.c_str()); }},
    {"a FIFO", [](const std::string&, const std::string& at) { return mkfifo(at.c_str(), 0600); }},
};

class PlantedFilesTest : public HeadlessTest {
protected:
    // All pairs of writer and plant share one folder, so it is emptied first; removing a symbolic
    // link takes away the link and not its target.
    void Prepare(const Writer& w) {
        for (const auto& e : std::filesystem::directory_iterator(dir->path())) std::filesystem::remove(e.path());
        dir->write("ZETT.KE3", HandRecord(Card("Erste", kMarch5 - 3)) + HandRecord(Card("Zweite", kMarch5 + 3)));
        dir->write("ZETT.KI3", HandIndex({{0, kMarch5 - 3}, {1, kMarch5 + 3}}));
        if (w.withConfig) {
            ConfigRecordLayout r = DefaultConfigRecord();
            dir->write("ZETT.CFG", std::string(reinterpret_cast<const char*>(&r), sizeof r));
        }
        data = dir->read("ZETT.KE3");
    }
    std::string data;
};

TEST_F(PlantedFilesTest, NoWriterFollowsOrWaitsForWhatLiesAtItsTemporaryName) {
    for (const Writer& w : kWriters) {
        for (const Plant& p : kPlants) {
            SCOPED_TRACE(std::string(w.what) + ", " + p.what + " at " + w.tempName);
            Prepare(w);
            ASSERT_EQ(p.make(dir->file("ZETT.KE3"), dir->file(w.tempName)), 0);
            EXPECT_EQ(RunInChild(w.run), 0);
            const std::string ke3 = dir->read("ZETT.KE3");
            // The two cards take 2 * 6113 = 12226 bytes; a writer that adds one record must leave
            // 18339.
            EXPECT_EQ(ke3.size(), data.size() + 6113u * w.newRecords);
            EXPECT_TRUE(SameBytes(ke3.substr(0, data.size()), data));
            struct stat st;
            // lstat does not follow links, so a symbolic link standing in place of ZETT.KE3 would
            // show up here.
            ASSERT_EQ(lstat(dir->file("ZETT.KE3").c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            // The planted hard link raises the count to 2; it is back at 1 only when no second
            // name for the data file remains.
            EXPECT_EQ(st.st_nlink, 1u);
            EXPECT_EQ(dir->read("ZETT.KI3").size(), 16u + 8u * w.newEntries);
            const std::string cfg = dir->read("ZETT.CFG");
            ASSERT_EQ(cfg.size(), 1780u);
            EXPECT_EQ(cfg[904], w.topLines);
            EXPECT_FALSE(dir->exists(w.tempName));
        }
    }
}

}  // namespace
