// The example fax batch in data/: how it reads BitFax's command line, what
// it refuses and what it hands to efax's fax command.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "testenv.h"

namespace {

// A fax command that records its arguments and the first bytes of each page.
const std::string kFakeFax =
    "#!/bin/sh\n"
    "printf '%s\\n' \"$@\" > FAXARGS.TXT\n"
    "shift 2\n"
    "for page do efix -i tiffg3 -o pbm \"$page\" | head -c 2 >> PAGES.TXT; done\n";

class BitfaxBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("MEIER.$$$",
                  "Sehr geehrter Herr M\x81ller,\r\nGr\x81\xe1"
                  "e\r\n");
        dir.write(".efaxrc", "DEV=null\n");
        mkdir(dir.file("bin").c_str(), 0755);
    }
    // Puts a program into the batch's PATH: a script, or a link to a real one.
    void tool(const std::string& name, const std::string& script) {
        dir.write("bin/" + name, script);
        chmod(dir.file("bin/" + name).c_str(), 0755);
    }
    void realTool(const std::string& name) {
        std::string target = "/usr/bin/" + name;
        if (access(target.c_str(), X_OK) != 0) target = "/bin/" + name;
        ASSERT_EQ(symlink(target.c_str(), dir.file("bin/" + name).c_str()), 0) << name;
    }
    void basicTools() {
        for (const char* t : {"tr", "sed", "tail", "mktemp", "rm", "head"}) realTool(t);
    }
    // Runs the batch in the folder with PATH = bin; returns its exit code.
    int run(const std::string& args) {
        std::string cmd = "cd '" + dir.path() + "' && HOME='" + dir.path() + "' PATH='" + dir.file("bin") +
                          "' /bin/sh '" ZETT_DATA_DIR "/BITFAX.BAT' " + args + " </dev/null 2>ERR.TXT";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    TempProgramDir dir;
};

TEST_F(BitfaxBatchTest, RefusesWhatCannotBeSent) {
    basicTools();
    tool("efix", "exit 0\n");
    tool("iconv", "cat\n");
    tool("fax", kFakeFax);
    struct Case {
        const char* args;
        int code;
        const char* says;
    } cases[] = {
        {"-P0123", 2, "no fax file given"},
        {"'-FNOSUCH.$$$' -P0123", 2, "cannot read the fax file"},
        {"'-FMEIER.$$$'", 2, "invalid fax number"},
        {"'-FMEIER.$$$' '-P0123;' reboot", 2, "invalid fax number"},
        {"'-FMEIER.$$$' '-P$(reboot)'", 2, "invalid fax number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(run(c.args), c.code);
        EXPECT_NE(dir.read("ERR.TXT").find(c.says), std::string::npos) << dir.read("ERR.TXT");
        EXPECT_FALSE(dir.exists("FAXARGS.TXT"));
    }
}

TEST_F(BitfaxBatchTest, SaysWhatIsMissing) {
    basicTools();
    EXPECT_EQ(run("'-FMEIER.$$$' -P0123"), 3);
    EXPECT_NE(dir.read("ERR.TXT").find("install the efax package"), std::string::npos) << dir.read("ERR.TXT");

    tool("efix", "exit 0\n");
    tool("iconv", "cat\n");
    tool("fax", kFakeFax);
    dir.write(".efaxrc", "DEV=ttyNOSUCH\n");
    EXPECT_EQ(run("'-FMEIER.$$$' -P0123"), 3);
    EXPECT_NE(dir.read("ERR.TXT").find("no fax modem configured: /dev/ttyNOSUCH"), std::string::npos)
        << dir.read("ERR.TXT");
    EXPECT_FALSE(dir.exists("FAXARGS.TXT"));
}

TEST_F(BitfaxBatchTest, SendsTheFileAsFaxPagesToTheWholeNumber) {
    if (std::system("command -v efix >/dev/null 2>&1") != 0) GTEST_SKIP() << "efix (package efax) is not installed";
    basicTools();
    realTool("efix");
    realTool("iconv");
    tool("fax", kFakeFax);
    // Blanks inside the number reach the batch as further words.
    ASSERT_EQ(run("'-FMEIER.$$$' '-P0123' '45-6'"), 0) << dir.read("ERR.TXT");
    std::string args = dir.read("FAXARGS.TXT");
    EXPECT_EQ(args.substr(0, 13), "send\n0123456\n") << args;
    EXPECT_NE(args.find("/fax.001\n"), std::string::npos) << args;
    EXPECT_EQ(dir.read("PAGES.TXT"), "P4");  // one G3 page that efix reads back as a bitmap
}

}  // namespace
