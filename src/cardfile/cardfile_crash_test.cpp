// The card file against crashes and write errors: a writer is killed at
// every step of a store or a removal, steps are made to fail, the file size
// limit stands in for a full disk, and a busy writer is killed at random
// moments. Afterwards the index must be the old or the new one and every
// card it names must be readable.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <thread>

#include "cardfile/cardcompact.h"
#include "cardfile/cardfile.h"
#include "powercut.h"
#include "testcards.h"
#include "runtime/programdir.h"
#include "util/dates.h"
#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "testenv.h"

namespace {

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const DayNumber kToday = DayNumberOf(5, 3, 1994);

platform::Status StoreNew(const HandCard& c) {
    ClearRecord(*Cards);
    Cards->record.date.set(c.date);
    Cards->record.recipient = c.recipient;
    Cards->record.lines[0] = c.lines[0];
    return StoreRecord(*Cards, true);
}

struct Operation {
    const char* name;
    std::function<platform::Status()> run;  // on the open Cards; the status of its last step
};

const Operation kOperations[] = {
    {"new card in the middle", [] { return StoreNew(Card("Mitte", kToday - 5)); }},
    {"new card behind today's", [] { return StoreNew(Card("Heute", kToday)); }},
    {"new card first", [] { return StoreNew(Card("Zuerst", 3)); }},
    {"removal of the first entry",
     [] {
         (void)SeekEntry(*Cards, 0);
         return RemoveEntry(*Cards);
     }},
    {"removal of the last entry",
     [] {
         (void)SeekEntry(*Cards, 4);
         return RemoveEntry(*Cards);
     }},
    {"date change",
     [] {
         (void)SeekEntry(*Cards, 1);
         (void)ReadEntry(*Cards);
         Cards->record.date.set(kToday + 9);
         return StoreMoved(*Cards, 1);
     }},
    {"change keeping the date",
     [] {
         (void)SeekEntry(*Cards, 2);
         (void)ReadEntry(*Cards);
         // The first and the last line lie in different pages of the record.
         Cards->record.recipient = "Ge\x84ndert";
         Cards->record.lines[0] = "Text von Ge\x84ndert";
         Cards->record.lines[69] = "Die letzte Zeile ist auch neu";
         return StoreRecord(*Cards, false);
     }},
};

// Step counting for the hooks; the counters live in the process that runs
// the operation.
int stepsSeen = 0;
int stepToHit = 0;
std::string stepHit;

int KillAtStep(const char*) {
    if (++stepsSeen == stepToHit) kill(getpid(), SIGKILL);
    return 0;
}

std::set<std::string>* observedStates = nullptr;
std::string observedFile;

// Records the index as it lies on disk at every step.
int ObserveStep(const char*) {
    observedStates->insert(ReadWholeFile(observedFile));
    return 0;
}

int FailAtStep(const char* step) {
    if (++stepsSeen != stepToHit) return 0;
    stepHit = step;
    return ENOSPC;
}

class CardFileCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        platform::setFixedDate(1994, 3, 5);
        // Five cards: four of earlier days and one of today.
        (void)OpenCardFile("ZETT", Cards);
        for (int i = 0; i < 4; ++i) (void)StoreNew(Card("Karte " + std::to_string(i), kToday - 10 + 2 * i));
        (void)StoreNew(Card("Heute 1", kToday));
        (void)CloseCardFile(Cards, true);
        initialData = dir.read("ZETT.KE3");
        initialIndex = dir.read("ZETT.KI3");
    }
    void TearDown() override {
        ResetProgramState();
        platform::setFixedDate(0, 0, 0);
    }

    void Restore() {
        ResetProgramState();
        dir.write("ZETT.KE3", initialData);
        dir.write("ZETT.KI3", initialIndex);
        std::remove(dir.file("ZETT.KI$").c_str());
    }

    // Every index that an uninterrupted run of the operation leaves on disk
    // at one of its steps, and the index at its end.
    std::set<std::string> IndexStates(const Operation& op, std::string* finalIndex) {
        Restore();
        std::set<std::string> states{initialIndex};
        observedStates = &states;
        observedFile = dir.file("ZETT.KI3");
        (void)OpenCardFile("ZETT", Cards);
        platform::setDurableStepHook(ObserveStep);
        (void)op.run();
        platform::setDurableStepHook(nullptr);
        (void)CloseCardFile(Cards, true);
        *finalIndex = dir.read("ZETT.KI3");
        states.insert(*finalIndex);
        // No operation, the date change included, has a state between the
        // old and the new index.
        EXPECT_EQ(states.size(), 2u);
        return states;
    }

    // Every entry of the index is readable and names a card of the run.
    ::testing::AssertionResult AllCardsReadable() {
        ResetProgramState();
        if (platform::Status opened = OpenCardFile("ZETT", Cards); !opened.isOk())
            return ::testing::AssertionFailure() << "open gives " << opened.code();
        int32_t n = EntryCount(*Cards);
        (void)SeekEntry(*Cards, 0);
        for (int32_t i = 0; i < n; ++i) {
            if (platform::Status read = ReadEntry(*Cards); !read.isOk())
                return ::testing::AssertionFailure() << "entry " << i << ": " << read.code();
            if (Cards->record.lines[0].str() != "Text von " + Cards->record.recipient.str())
                return ::testing::AssertionFailure() << "entry " << i << " reads a torn card";
        }
        // And the card file takes the next store.
        uint16_t r = StoreNew(Card("Danach", kToday + 1)).code();
        (void)CloseCardFile(Cards, true);
        if (r != 0) return ::testing::AssertionFailure() << "the next store gives " << r;
        return ::testing::AssertionSuccess();
    }

    TempProgramDir dir;
    std::string initialData, initialIndex;
};

TEST_F(CardFileCrashTest, AWriterKilledAtAnyStepLeavesTheOldOrTheNewIndex) {
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.name);
        std::string finalIndex;
        const std::set<std::string> states = IndexStates(op, &finalIndex);
        bool completed = false;
        int killed = 0;
        for (int n = 1; n < 100 && !completed; ++n) {
            Restore();
            pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                (void)OpenCardFile("ZETT", Cards);
                stepsSeen = 0;
                stepToHit = n;
                platform::setDurableStepHook(KillAtStep);
                _exit(op.run().isOk() ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            if (WIFEXITED(status)) {
                ASSERT_EQ(WEXITSTATUS(status), 0);
                completed = true;
                EXPECT_TRUE(SameBytes(dir.read("ZETT.KI3"), finalIndex));
            } else {
                ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
                ++killed;
                const std::string index = dir.read("ZETT.KI3");
                EXPECT_TRUE(states.count(index)) << "killed at step " << n << ": index of " << index.size() << " bytes";
            }
            EXPECT_TRUE(AllCardsReadable()) << "killed at step " << n;
        }
        EXPECT_TRUE(completed);
        // At least the five steps of the index replacement were hit.
        EXPECT_GE(killed, 5);
    }
}

// Every state a power cut during a store, a change or a removal could leave
// on the disk, unsynced writes lost or torn at page boundaries: the card
// file holds the old cards or the new ones and check finds it sound. Then
// the same for compacting a card file that the operations left with
// records no card names.
TEST_F(CardFileCrashTest, APowerCutAtAnyMomentLeavesTheOldOrTheNewCards) {
    for (const Operation& op : kOperations) {
        Restore();
        auto run = [&] {
            (void)OpenCardFile("ZETT", Cards);
            EXPECT_EQ(op.run().code(), 0) << op.name;
            (void)CloseCardFile(Cards, true);
        };
        EXPECT_TRUE(OldOrNewCardsAfterAnyPowerCut(op.name, run));
    }
    Restore();
    (void)OpenCardFile("ZETT", Cards);
    for (const Operation& op : kOperations) (void)op.run();
    (void)CloseCardFile(Cards, true);
    auto compact = [] {
        CompactResult r = CompactCardFile(ProgramDir);
        EXPECT_EQ(r.error, 0);
        EXPECT_GT(r.dropped, 0);
    };
    EXPECT_TRUE(OldOrNewCardsAfterAnyPowerCut("compaction", compact));
}

TEST_F(CardFileCrashTest, AFailingStepIsReportedAndLeavesTheOldIndex) {
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.name);
        std::string finalIndex;
        const std::set<std::string> states = IndexStates(op, &finalIndex);
        for (int n = 1;; ++n) {
            Restore();
            (void)OpenCardFile("ZETT", Cards);
            stepsSeen = 0;
            stepToHit = n;
            stepHit.clear();
            platform::setDurableStepHook(FailAtStep);
            uint16_t result = op.run().code();
            platform::setDurableStepHook(nullptr);
            (void)CloseCardFile(Cards, true);
            if (stepHit.empty()) break;  // the operation has fewer steps
            SCOPED_TRACE(stepHit);
            const std::string index = dir.read("ZETT.KI3");
            if (stepHit == "appended") {
                // A point after the data is in place: nothing left to fail.
                EXPECT_TRUE(states.count(index));
            } else if (stepHit == "sync folder" || stepHit == "reopen") {
                // After the new index is in place the change is made: a folder
                // that cannot be forced to the disk is reported, an index that
                // cannot be opened again is opened at its next use.
                EXPECT_TRUE(SameBytes(index, finalIndex));
                EXPECT_EQ(result, stepHit == "reopen" ? 0 : platform::kDiskFull);
            } else {
                EXPECT_EQ(result, platform::kDiskFull);
                EXPECT_TRUE(SameBytes(index, initialIndex));
            }
            EXPECT_FALSE(dir.exists("ZETT.KI$"));
            EXPECT_TRUE(AllCardsReadable());
        }
    }
}

TEST_F(CardFileCrashTest, AFullDiskFailsTheStoreAndKeepsEveryCard) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The file size limit makes the data append fail as a full disk does.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{static_cast<rlim_t>(initialData.size() + 2000), RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        (void)OpenCardFile("ZETT", Cards);
        _exit(StoreNew(Card("Zu viel", kToday - 3)).code());
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), platform::kDiskFull);
    EXPECT_TRUE(SameBytes(dir.read("ZETT.KE3"), initialData));  // no partial record left
    EXPECT_TRUE(SameBytes(dir.read("ZETT.KI3"), initialIndex));
    EXPECT_TRUE(AllCardsReadable());
}

// A writer busy with stores, changes and removals, killed at random moments:
// the index is always one that the uninterrupted run passed through.
void BusyWriter(int operations, const std::function<void()>& afterEach) {
    (void)OpenCardFile("ZETT", Cards);
    for (int i = 0; i < operations; ++i) {
        switch (i % 4) {
        case 0:
        case 1: (void)StoreNew(Card("Neu " + std::to_string(i), kToday - 12 + (i * 7) % 15)); break;
        case 2:
            (void)SeekEntry(*Cards, (i * 5) % EntryCount(*Cards));
            (void)ReadEntry(*Cards);
            Cards->record.recipient = "Ge\x84ndert " + std::to_string(i);
            Cards->record.lines[0] = "Text von " + Cards->record.recipient.str();
            (void)StoreRecord(*Cards, false);
            break;
        case 3:
            (void)SeekEntry(*Cards, (i * 3) % EntryCount(*Cards));
            (void)RemoveEntry(*Cards);
            break;
        }
        afterEach();
    }
    (void)CloseCardFile(Cards, true);
}

TEST_F(CardFileCrashTest, ABusyWriterKilledAtRandomMomentsLeavesAConsistentCardFile) {
    constexpr int kBusyOperations = 40;
    Restore();
    std::set<std::string> states{initialIndex};
    auto t0 = std::chrono::steady_clock::now();
    BusyWriter(kBusyOperations, [&] { states.insert(dir.read("ZETT.KI3")); });
    const long runMicros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();

    std::mt19937 random(12345);
    std::uniform_int_distribution<long> delay(0, runMicros);
    int interrupted = 0;
    for (int round = 0; round < 12; ++round) {
        Restore();
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            BusyWriter(kBusyOperations, [] {});
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (WIFSIGNALED(status)) ++interrupted;
        const std::string index = dir.read("ZETT.KI3");
        EXPECT_TRUE(states.count(index)) << "round " << round << ": index of " << index.size() << " bytes";
        EXPECT_TRUE(AllCardsReadable()) << "round " << round;
    }
    EXPECT_GT(interrupted, 0);
}

}  // namespace
