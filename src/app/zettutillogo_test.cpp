/*
 * Tests the logo command through RunZettUtil, with string streams in place of the standard ones.
 * Accepted calls are compared byte for byte with what LogoPrint itself sends to a memory sink;
 * refused ones must give code 2, a message and no output.
 */
#include "app/zettutillogo.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/zettutil.h"
#include "pcxtest.h"
#include "platform/bytesink.h"
#include "print/logoprint.h"
#include "testenv.h"

class ZettUtilLogoTest : public HeadlessTest {
protected:
    // Both streams are emptied first, so that a check sees the text of the latest call only.
    int Run(const std::vector<std::string>& args) {
        out.str("");
        err.str("");
        return RunZettUtil(args, out, err);
    }
    std::ostringstream out, err;
};

TEST_F(ZettUtilLogoTest, WritesTheLogoBytesOfTheModeAlone) {
    dir->write("logo.pcx", PcxFileOf(TestPattern(61, 33)));
    std::string file = dir->file("logo.pcx");
    // The options come in different orders, and the last two cases leave out --x and --y, so they
    // rest on the default position 100, 100.
    struct Case {
        std::vector<std::string> args;
        int mode, ibm, x, y;
    } cases[] = {
        {{"logo", file, "--mode", "1", "--x", "30", "--y", "40"}, 1, 0, 30, 40},
        {{"logo", "--mode", "2", "--ibm", file, "--x", "50", "--y", "120"}, 2, 1, 50, 120},
        {{"logo", file, "--mode", "4"}, 4, 0, 100, 100},
        {{"logo", file, "--mode", "5"}, 5, 0, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(Run(c.args), 0) << err.str();
        // The same bytes as the program sends to the printer port.
        platform::MemorySink printer;
        LogoPrint(file, static_cast<int16_t>(c.x), static_cast<int16_t>(c.y),
                  {static_cast<uint8_t>(c.mode), static_cast<uint8_t>(c.ibm)}, printer);
        const std::string& sent = printer.bytes();
        EXPECT_EQ(out.str(), sent);
        // This holds in both directions: mode 5 must send nothing, and modes 1, 2 and 4 must send
        // something.
        EXPECT_EQ(c.mode == 5, sent.empty());
    }
}

TEST_F(ZettUtilLogoTest, UsageErrors) {
    // In turn: no picture, no mode, a mode above 5, a mode without its number, a number with text
    // behind it, two pictures, an unknown option. The pictures need not exist, since the arguments
    // are checked before LogoPrint is called.
    for (std::vector<std::string> args : {std::vector<std::string>{"logo"},
                                          {"logo", "a.pcx"},
                                          {"logo", "a.pcx", "--mode", "6"},
                                          {"logo", "a.pcx", "--mode"},
                                          {"logo", "a.pcx", "--mode", "1", "--x", "1e3"},
                                          {"logo", "a.pcx", "b.pcx", "--mode", "1"},
                                          {"logo", "a.pcx", "--mode", "1", "--colour"}}) {
        EXPECT_EQ(Run(args), 2);
        EXPECT_EQ(out.str(), "");
        EXPECT_NE(err.str().find("zettutil: "), std::string::npos);
    }
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out.str().find("logo FILE --mode M [--ibm] --x P --y P"), std::string::npos);
    // A picture that cannot be read gives the set-up bytes only.
    EXPECT_EQ(Run({"logo", dir->file("none.pcx"), "--mode", "3"}), 0);
    EXPECT_EQ(out.str(), "\x1B\x33\x18");
}
