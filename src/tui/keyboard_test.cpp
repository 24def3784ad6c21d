#include "tui/keyboard.h"

#include <gtest/gtest.h>

#include "platform/keywords.h"
#include "platform/machine.h"
#include "testenv.h"
#include "tui/mouse.h"

class KeyboardTest : public HeadlessTest {};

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

    // Empty ring with its tail at 3Ch: the key goes to 3Ch and the tail wraps.
    platform::setBiosWord(0x1A, 0x3C);
    platform::setBiosWord(0x1C, 0x3C);
    StuffKey(KeyWord::Esc);
    EXPECT_EQ(platform::biosWord(0x3C), KeyWord::Esc);
    EXPECT_EQ(platform::biosWord(0x1C), 0x1E);
    EXPECT_EQ(GetKey(), 27);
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
