// zettutil import against crashes and failed writes: an import of 1,000
// cards killed at random moments, and every durable step made to fail,
// leaves a card file that check finds sound, with the old cards or with
// the old ones and all the new ones.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <random>
#include <sstream>
#include <thread>

#include "app/zettutil.h"
#include "app/zettutilimport.h"
#include "platform/atomicfile.h"
#include "powercut.h"
#include "testcards.h"
#include "testenv.h"
#include "util/dates.h"

namespace {

constexpr int kOldCards = 5, kNewCards = 1000;

std::string ManyCardsJson() {
    std::string json = "[";
    for (int i = 0; i < kNewCards; ++i) {
        json += i ? ",\n" : "\n";
        json += "{\"date\": \"" + FormatDate("DD.mm.YYYY", DayNumberOf(1, 1, 1994) + i % 500) +
                "\", \"kind\": " + std::to_string(1 + i % 6) + ", \"recipient\": \"Neu " + std::to_string(i) +
                "\", \"lines\": [\"Text\", \"\", \"Gr\u00fc\u00dfe\"]}";
    }
    return json + "\n]\n";
}

class CardImportCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        std::vector<std::pair<int32_t, int32_t>> order;
        for (int i = 0; i < kOldCards; ++i) {
            HandCard c;
            c.date = DayNumberOf(1, 1, 1994) + 100 * i;
            c.recipient = "Alt " + std::to_string(i);
            data += HandRecord(c);
            order.push_back({i, c.date});
        }
        index = HandIndex(order);
        dir.write("cards.json", ManyCardsJson());
        Restore();
    }
    void TearDown() override { ResetProgramState(); }
    void Restore() {
        dir.write("ZETT.KE3", data);
        dir.write("ZETT.KI3", index);
    }
    int RunImport() {
        std::istringstream in;
        std::ostringstream out, err;
        return RunImportCommand({dir.path(), "--format", "json", dir.file("cards.json")}, in, out, err);
    }
    // check's verdict; the card count through count.
    bool CheckFindsNothing(int& count) {
        std::ostringstream out, err;
        int code = RunZettUtil({"check", dir.path()}, out, err);
        count = std::atoi(out.str().substr(out.str().rfind('\n', out.str().size() - 2) + 1).c_str());
        if (code != 0) ADD_FAILURE() << out.str() << err.str();
        return code == 0;
    }
    TempProgramDir dir;
    std::string data, index;
};

TEST_F(CardImportCrashTest, KilledAtRandomMomentsLeavesAllOrNone) {
    auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(RunImport(), 0);
    const long runMicros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
    int count = 0;
    ASSERT_TRUE(CheckFindsNothing(count));
    ASSERT_EQ(count, kOldCards + kNewCards);

    std::mt19937 random(4711);
    std::uniform_int_distribution<long> delay(0, runMicros);
    int interrupted = 0, old = 0, all = 0;
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        Restore();
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) _exit(RunImport());
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (WIFSIGNALED(status)) ++interrupted;
        EXPECT_TRUE(CheckFindsNothing(count));
        EXPECT_TRUE(count == kOldCards || count == kOldCards + kNewCards) << count;
        old += count == kOldCards;
        all += count == kOldCards + kNewCards;
        // The old cards are still there, byte for byte.
        EXPECT_TRUE(SameBytes(dir.read("ZETT.KE3").substr(0, data.size()), data));
    }
    EXPECT_GT(interrupted, 0);
    EXPECT_GT(old, 0);
}

// Every state a power cut during an import could leave on the disk: the
// card file holds the old cards or all of them, and check finds it sound.
TEST_F(CardImportCrashTest, APowerCutAtAnyMomentLeavesAllOrNone) {
    dir.write("three.json",
              R"([{"date": " 2.01.1994", "kind": 1, "recipient": "Eins", "lines": ["a", "b"]},
                  {"date": " 1.01.1994", "kind": 2, "recipient": "Zwei"},
                  {"date": "31.12.1999", "kind": 6, "recipient": "Drei", "city": "K\u00f6ln"}])");
    auto import = [&] {
        std::istringstream in;
        std::ostringstream out, err;
        EXPECT_EQ(RunImportCommand({dir.path(), "--format", "json", dir.file("three.json")}, in, out, err), 0)
            << err.str();
    };
    EXPECT_TRUE(OldOrNewCardsAfterAnyPowerCut("import of three cards", import));
}

std::string failingStep;

// Every durable step made to fail: before the new index is in place nothing
// is imported; after it (the folder cannot be forced to the disk) the cards
// are there, and the command says so and fails, for a power cut could
// still take them back.
TEST_F(CardImportCrashTest, AFailedStepIsReported) {
    struct Case {
        const char* step;
        int cards;
        const char* message;
    } cases[] = {
        {"append", kOldCards, "nothing imported"},
        {"create", kOldCards, "nothing imported"},
        {"write", kOldCards, "nothing imported"},
        {"sync", kOldCards, "nothing imported"},
        {"rename", kOldCards, "nothing imported"},
        {"sync folder", kOldCards + kNewCards, "cannot be forced to the disk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Restore();
        failingStep = c.step;
        platform::setDurableStepHook([](const char* s) { return failingStep == s ? EIO : 0; });
        std::istringstream in;
        std::ostringstream out, err;
        EXPECT_EQ(RunImportCommand({dir.path(), "--format", "json", dir.file("cards.json")}, in, out, err), 2);
        platform::setDurableStepHook(nullptr);
        EXPECT_EQ(out.str(), "");
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        if (c.cards == kOldCards) { EXPECT_TRUE(SameBytes(dir.read("ZETT.KI3"), index)); }
        EXPECT_FALSE(dir.exists("ZETT.KI$"));
        int count = 0;
        EXPECT_TRUE(CheckFindsNothing(count));
        EXPECT_EQ(count, c.cards);
    }
}

}  // namespace
