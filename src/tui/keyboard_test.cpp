#include "tui/keyboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/keywords.h"
#include "platform/headless.h"
#include "testenv.h"
#include "tui/mouse.h"

class KeyboardTest : public HeadlessTest {
protected:
    uint16_t NextKeyWord() {
        uint8_t c = GetKey();
        return c ? c : static_cast<uint16_t>(GetKey() << 8);
    }
};

TEST_F(KeyboardTest, ExtendedKeyArrivesAsZeroThenScanCode) {
    machine->key(0x1E61);  // a
    machine->key(KeyWord::Up);
    EXPECT_EQ(GetKey(), 'a');
    EXPECT_EQ(GetKey(), 0);
    EXPECT_TRUE(KeyWaiting());
    EXPECT_EQ(GetKey(), Scan::Up);
}

// F1 reaches the caller after the viewer, even when a key read meanwhile
// (here: the extended key that closes the box of an unreadable topic) was
// an extended one.
TEST_F(KeyboardTest, F1ArrivesAfterHelpWhateverKeysHelpRead) {
    dir->write("ZETT.HIN", "");
    dir->write("ZETT.HLP", "");
    machine->key(KeyWord::F1);
    machine->key(KeyWord::Down);  // Down closes the error box
    EXPECT_EQ(GetKey(), 0);
    EXPECT_EQ(GetKey(), Scan::F1);
}

TEST_F(KeyboardTest, StuffKeyRingRules) {
    for (int i = 0; i < 15; ++i) StuffKey(static_cast<uint16_t>(0x1E61 + i));
    EXPECT_EQ(KeyRingCount(), 15);
    StuffKey(KeyWord::Enter);  // full: dropped
    EXPECT_EQ(KeyRingCount(), 15);
    StuffKey(0);
    EXPECT_EQ(GetKey(), 'a');
    FlushKeyboard();
    EXPECT_EQ(KeyRingCount(), 0);

    // Keys put and taken past the end of the ring come out in order, and
    // it still holds 15.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 10; ++i) StuffKey(static_cast<uint16_t>(0x1E61 + i));
        for (int i = 0; i < 10; ++i) EXPECT_EQ(GetKey(), 'a' + i) << round;
    }
    for (int i = 0; i < 16; ++i) StuffKey(KeyWord::Esc);
    EXPECT_EQ(KeyRingCount(), 15);
}

namespace {

// A terminal that hands over a whole paste in its first read.
class PastingBackend : public platform::Backend {
public:
    explicit PastingBackend(std::size_t keys) : keys_(keys) {}
    void present(const platform::ScreenView&) override {}
    void poll(std::vector<platform::InputEvent>& events, int) override {
        for (std::size_t i = 0; i < keys_; ++i) {
            platform::InputEvent e;
            e.keyWord = static_cast<uint16_t>(0x1E00 | ('a' + i % 26));
            events.push_back(e);
        }
        keys_ = 0;
    }
    void bell() override {}
    void suspend() override {}
    void resume() override {}

private:
    std::size_t keys_;
};

}  // namespace

TEST(KeyboardInput, APasteLongerThanTheRingReachesTheProgramWhole) {
    for (std::size_t pasted : {15u, 16u, 40u, 1000u}) {
        ResetProgramState();
        platform::startBackend(std::make_unique<PastingBackend>(pasted), platform::ScreenSetup{});
        std::size_t read = 0;
        while (KeyWaiting()) {
            EXPECT_EQ(GetKey(), 'a' + read % 26) << pasted;
            ++read;
        }
        EXPECT_EQ(read, pasted);
    }
    ResetProgramState();
}

// F1 opens what the program registered, with the current topic, before F1
// itself is handed on; without a hook F1 is only a key.
TEST_F(KeyboardTest, F1CallsTheHelpHookWithTheTopic) {
    static std::vector<int32_t> opened;
    opened.clear();
    SetHelpHook([](int32_t topic) { opened.push_back(topic); });
    PushHelpTopic(7);
    machine->key(KeyWord::F1);
    machine->key(KeyWord::F2);
    EXPECT_EQ(NextKeyWord(), KeyWord::F1);
    EXPECT_EQ(opened, std::vector<int32_t>{7});
    EXPECT_EQ(NextKeyWord(), KeyWord::F2);
    EXPECT_EQ(opened, std::vector<int32_t>{7});
    SetHelpHook(nullptr);
    machine->key(KeyWord::F1);
    EXPECT_EQ(NextKeyWord(), KeyWord::F1);
    EXPECT_EQ(opened, std::vector<int32_t>{7});
}

TEST_F(KeyboardTest, ScriptRunningDryEndsTheTest) { EXPECT_THROW(GetKey(), platform::ScriptExhausted); }

TEST_F(KeyboardTest, HelpTopicStack) {
    PushHelpTopic(5);
    EXPECT_EQ(HelpTopic, 5);
    PushHelpTopic(7);
    PopHelpTopic();
    EXPECT_EQ(HelpTopic, 5);
    PopHelpTopic();
    EXPECT_EQ(HelpTopic, 0);
    PopHelpTopic();  // empty stack: no change
    EXPECT_EQ(HelpTopic, 0);
}
