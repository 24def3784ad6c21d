// zettutil compact: the records no card names are dropped, the cards stay
// byte for byte in their order; a damaged card file, a card file in use and
// a failed write leave the cards as they were.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "app/zettutil.h"
#include "platform/atomicfile.h"
#include "platform/folderlock.h"
#include "testcards.h"
#include "testenv.h"
#include "zettutilrun.h"
#include "util/dates.h"

namespace {

using Outcome = ZettutilOutcome;

const DayNumber kDay = DayNumberOf(5, 3, 1994);

// The recipient is repeated in the text, so records differ in more than one field and a byte
// comparison tells which record ended up where.
std::string Record(const std::string& recipient, int32_t date) {
    HandCard c;
    c.date = date;
    c.recipient = recipient;
    c.lines = {"Text von " + recipient, "",
               "Gr\x81\xE1"
               "e"};
    return HandRecord(c);
}

class ZettutilCompactTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
    // Every card with all its fields, as export gives them.
    std::string Cards() { return Zettutil({"export", dir.path(), "--format", "json"}).out; }
    // Starts without card files; the tests write ZETT.KE3 and ZETT.KI3 themselves, byte for byte.
    TempProgramDir dir;
};

// The expected files follow one rule: with n different records named, those below n stay, and
// named records from n on fill the gaps in ascending order. In the second case n is 3, so record 0
// stays, 4 moves to 1 and 5 to 2, and the entries 4, 0, 5 become 1, 0, 2. Entries keep their order
// and date keys. Two entries for one record count it once, and a partial record is cut off without
// being counted as dropped.
TEST_F(ZettutilCompactTest, DropsTheRecordsNoCardNamesAndKeepsTheCards) {
    std::string records;
    for (int i = 0; i < 6; ++i) records += Record("Karte " + std::to_string(i), kDay + i);
    struct Case {
        const char* what;
        std::string ke3, ki3;
        const char* out;
        std::string ke3After, ki3After;
    } cases[] = {
        {"every record named", records.substr(0, 3 * 6113), HandIndex({{0, kDay}, {1, kDay + 1}, {2, kDay + 2}}),
         "0 records dropped, ZETT.KE3 holds 3 records\n", records.substr(0, 3 * 6113),
         HandIndex({{0, kDay}, {1, kDay + 1}, {2, kDay + 2}})},
        // Records 4 and 5 are moved into the places of 1 and 2.
        {"removed and changed cards among them", records, HandIndex({{4, kDay}, {0, kDay + 1}, {5, kDay + 2}}),
         "3 records dropped, ZETT.KE3 holds 3 records\n", records.substr(0, 6113) + records.substr(4 * 6113, 2 * 6113),
         HandIndex({{1, kDay}, {0, kDay + 1}, {2, kDay + 2}})},
        {"only the last records unnamed", records, HandIndex({{1, kDay}, {0, kDay + 1}}),
         "4 records dropped, ZETT.KE3 holds 2 records\n", records.substr(0, 2 * 6113),
         HandIndex({{1, kDay}, {0, kDay + 1}})},
        {"two entries naming one record", records, HandIndex({{3, kDay}, {3, kDay}, {1, kDay + 2}}),
         "4 records dropped, ZETT.KE3 holds 2 records\n", records.substr(3 * 6113, 6113) + records.substr(6113, 6113),
         HandIndex({{0, kDay}, {0, kDay}, {1, kDay + 2}})},
        {"a partial record at the end", records.substr(0, 2 * 6113 + 1000), HandIndex({{0, kDay}, {1, kDay + 1}}),
         "0 records dropped, ZETT.KE3 holds 2 records\n", records.substr(0, 2 * 6113),
         HandIndex({{0, kDay}, {1, kDay + 1}})},
        {"no card at all", records.substr(0, 2 * 6113), "", "2 records dropped, ZETT.KE3 holds 0 records\n", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("ZETT.KE3", c.ke3);
        dir.write("ZETT.KI3", c.ki3);
        // Export shows positions but no record numbers, so its text must be the same before and
        // after the records move.
        const std::string before = Cards();
        Outcome r = Zettutil({"compact", dir.path()});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_TRUE(SameBytes(dir.read("ZETT.KE3"), c.ke3After));
        EXPECT_TRUE(SameBytes(dir.read("ZETT.KI3"), c.ki3After));
        EXPECT_EQ(Cards(), before);
        EXPECT_FALSE(dir.exists("ZETT.KI$"));
        // Once more: nothing left to drop.
        r = Zettutil({"compact", dir.path()});
        EXPECT_NE(r.out.find("0 records dropped"), std::string::npos) << r.out;
    }
}

// Here the missing index is no reason to refuse, since there is no ZETT.KE3 either. The folder
// must end up empty, so neither card files nor a lock file may be left behind.
TEST_F(ZettutilCompactTest, AFolderWithoutCardsIsLeftAsItIs) {
    Outcome r = Zettutil({"compact", dir.path()});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "0 records dropped, ZETT.KE3 holds 0 records\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// Refused, writing nothing: a card file in use by zett, one whose index is
// missing or names a record that is not there.
TEST_F(ZettutilCompactTest, RefusedWhereItCouldLoseACard) {
    // Record 1 is named by no entry, so there is something to drop in these cases and an unchanged
    // file really shows a refusal.
    const std::string records = Record("Alt", kDay) + Record("Entfernt", kDay) + Record("Neu", kDay + 1);
    struct Case {
        const char* what;
        bool locked;
        bool withIndex;
        std::string ki3;
        int code;
        const char* message;
    } cases[] = {
        {"zett runs on the folder", true, true, HandIndex({{0, kDay}, {2, kDay + 1}}), 2, "in use by zett"},
        {"ZETT.KI3 is missing", false, false, "", 1, "ZETT.KI3 is missing"},
        {"an entry past the data", false, true, HandIndex({{0, kDay}, {7, kDay + 1}}), 1,
         "card 2 names record 7, which ZETT.KE3 does not hold"},
        {"a negative record number", false, true, HandIndex({{-1, kDay}, {2, kDay + 1}}), 1, "card 1 names record -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir.file("ZETT.KI3"));
        dir.write("ZETT.KE3", records);
        if (c.withIndex) dir.write("ZETT.KI3", c.ki3);
        // Stands in for a running zett by holding the folder's lock during the call. The index of
        // that case is sound, so the lock alone can cause the refusal. It is code 2, while a
        // damaged card file gives 1.
        platform::FolderLock zett;
        if (c.locked) { ASSERT_EQ(zett.acquire(dir.path()), platform::FolderLockState::Held); }
        Outcome r = Zettutil({"compact", dir.path()});
        zett.release();
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing compacted"), std::string::npos) << r.err;
        EXPECT_TRUE(SameBytes(dir.read("ZETT.KE3"), records));
        // An index that was missing must still be missing: compact refuses instead of rebuilding
        // it, as a rebuild would bring removed cards back.
        EXPECT_EQ(dir.exists("ZETT.KI3"), c.withIndex);
        if (c.withIndex) { EXPECT_TRUE(SameBytes(dir.read("ZETT.KI3"), c.ki3)); }
    }
}

// Lives outside the test because the hook is a lambda without captures, which can still read a
// variable of static storage.
std::string failingStep;

// A write that fails at any step says so; the cards are those of before,
// and check finds the card file sound.
TEST_F(ZettutilCompactTest, AFailedWriteLeavesTheCards) {
    const std::string records = Record("Alt", kDay) + Record("Entfernt", kDay) + Record("Neu", kDay + 1);
    const std::string index = HandIndex({{0, kDay}, {2, kDay + 1}});
    // The hook is asked at the steps of a durable write: 0 lets a step go on, an errno value makes
    // it fail. The named step fails with EIO and the others pass.
    platform::setDurableStepHook([](const char* s) { return failingStep == s ? EIO : 0; });
    for (const char* step : {"create", "write", "sync", "rename", "sync folder"}) {
        SCOPED_TRACE(step);
        // The round before ended with a completed compact, so the unnamed record has to be put
        // back for this one.
        dir.write("ZETT.KE3", records);
        dir.write("ZETT.KI3", index);
        const std::string before = Cards();
        failingStep = step;
        Outcome r = Zettutil({"compact", dir.path()});
        // Has to come before the calls below, or the second compact would fail at the same step.
        failingStep.clear();
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("cannot be compacted"), std::string::npos) << r.err;
        EXPECT_EQ(Cards(), before);
        // Data and index are two files, so a failure between them could leave entries pointing at
        // the wrong records; check must find none.
        EXPECT_EQ(Zettutil({"check", dir.path()}).code, 0);
        EXPECT_FALSE(dir.exists("ZETT.KI$"));
        // Run again, it completes.
        EXPECT_EQ(Zettutil({"compact", dir.path()}).code, 0);
        EXPECT_EQ(Cards(), before);
        // Two of the three records are named, so 12226 bytes remain.
        EXPECT_EQ(dir.read("ZETT.KE3").size(), 2 * 6113u);
    }
    // The hook is set for the whole process and would reach later tests. The loop uses EXPECT,
    // which does not leave the test on a failed check, so this line is still reached.
    platform::setDurableStepHook(nullptr);
}

}  // namespace
