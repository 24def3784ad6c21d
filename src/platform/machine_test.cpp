/*
 * Feeds the machine a burst of keys from a fake terminal and checks that the program reads each
 * one back in order, for bursts of 15 to 1000 keys.
 */
#include "platform/machine.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/backend.h"
#include "testenv.h"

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
        // Later polls deliver nothing, so the read loop in the test can run dry.
        keys_ = 0;
    }
    void bell() override {}
    void suspend() override {}
    void resume() override {}

private:
    std::size_t keys_;
};

}  // namespace

TEST(MachineInput, APasteLongerThanTheRingReachesTheProgramWhole) {
    for (std::size_t pasted : {15u, 16u, 40u, 1000u}) {
        ResetProgramState();
        platform::startMachine(std::make_unique<PastingBackend>(pasted), platform::MachineConfig{});
        std::size_t read = 0;
        while (platform::keyAvailable()) {
            // The expected letter follows from the count: with read at 26 it is 'a' again. A lost
            // key breaks the sequence here, a missing tail shows in the total below.
            EXPECT_EQ(platform::readKey() & 0xFF, 'a' + read % 26) << pasted;
            ++read;
        }
        EXPECT_EQ(read, pasted);
    }
    ResetProgramState();
}
