#include "platform/printerports.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/printdestination.h"
#include "testenv.h"

using namespace platform;

namespace {

// A command destination that writes every job between a "<" and a ">" line.
std::string JobCommand(const std::string& out) { return "|(echo '<'; /bin/cat; echo '>') >> '" + out + "'"; }

std::string Jobs(std::initializer_list<const char*> jobs) {
    std::string s;
    for (const char* j : jobs) s += std::string("<\n") + j + ">\n";
    return s;
}

}  // namespace

// No port is set, no lp is on PATH and no printer device exists, unless a
// test says otherwise.
class PrinterPortsTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetIoResult();
        resetPrinterPorts();
        setPrinterDeviceRoot(dir.path() + "root");
    }
    void TearDown() override { resetPrinterPorts(); }
    void SetPort(int n, const std::string& setting) {
        ports[n].emplace(("ZETT_LPT" + std::to_string(n + 1)).c_str(), setting.c_str());
    }

    TempProgramDir dir;
    ScopedEnv lpt1{"ZETT_LPT1", nullptr}, lpt2{"ZETT_LPT2", nullptr}, lpt3{"ZETT_LPT3", nullptr};
    ScopedEnv path{"PATH", (dir.path() + "bin").c_str()};
    std::optional<ScopedEnv> ports[3];
};

TEST_F(PrinterPortsTest, DeviceNamesUnderAnyFolderCaseAndExtension) {
    struct Case {
        const char* path;
        int port;
    } cases[] = {
        {"C:\\ZETT\\LPT1", 0},
        {"C:\\ZETT\\lpt2.txt", 1},
        {"/home/u/zett/Lpt3", 2},
        {"LPT2.", 1},
        {"PRN", 0},
        {"d:prn.doc", 0},
        {"C:\\NIRGENDS\\LPT3", 2},
        {"LPT4", -1},
        {"LPT", -1},
        {"LPT1X", -1},
        {"XLPT1", -1},
        {"C:\\LPT1\\BRIEF.TXT", -1},
        {"C:\\ZETT\\ZETT.CFG", -1},
        {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(printerPortOfPath(c.path), c.port) << c.path;
}

TEST_F(PrinterPortsTest, BothPathsAppendToTheFileInOrder) {
    SetPort(1, dir.file("lpt2.out"));
    dir.write("lpt2.out", "alt|");
    TextFile f("C:\\ZETT\\lpt2.txt");
    f.rewrite();  // create on a device opens it: the file is appended to
    f.write("AB");
    EXPECT_EQ(printerService(1, 'x') & PrinterStatus::TimeOut, 0);
    f.writeLine("CD");
    f.close();
    EXPECT_EQ(ioResult(), 0);
    EXPECT_EQ(dir.read("lpt2.out"), "alt|ABxCD\r\n");
    EXPECT_FALSE(dir.exists("lpt2.txt"));
}

TEST_F(PrinterPortsTest, ReadingAPrinterFindsTheEndAndPrintsNothing) {
    SetPort(0, dir.file("lpt1.out"));
    TextFile f(dir.file("PRN"));
    f.reset();
    EXPECT_TRUE(f.isOpen());
    EXPECT_TRUE(f.eof());
    EXPECT_EQ(f.readLine(), "");
    f.close();
    EXPECT_EQ(ioResult(), 0);
    EXPECT_FALSE(dir.exists("lpt1.out"));
}

TEST_F(PrinterPortsTest, CommandGetsOneJobPerChannelOpening) {
    SetPort(0, JobCommand(dir.file("jobs")));
    TextFile f(dir.file("LPT1"));
    f.append();
    f.write("A");
    printerService(0, 'b');
    endPrintJob(0);  // the open channel keeps the job
    f.write("C");
    f.close();
    // The command has been waited for: its output is complete.
    EXPECT_EQ(dir.read("jobs"), Jobs({"AbC"}));
    f.append();
    f.write("D");
    f.close();
    EXPECT_EQ(ioResult(), 0);
    EXPECT_EQ(dir.read("jobs"), Jobs({"AbC", "D"}));
}

TEST_F(PrinterPortsTest, BiosBytesFormAJobUntilEndedOrAfterAPause) {
    SetPort(2, JobCommand(dir.file("jobs")));
    int64_t now = 0;
    setPrinterClock([&] { return now; });
    printerService(2, 'a');
    now = 100;
    printerService(2, 'b');
    endPrintJob(2);
    now = 200;
    printerService(2, 'c');
    now = 200 + kPrintJobGapMs;
    printerService(2, 'd');  // just within the pause: the same job
    now += kPrintJobGapMs + 1;
    printerService(2, 'e');  // after the pause: a new job
    // The first two jobs are complete; the third one's command may already
    // have begun its output.
    EXPECT_EQ(dir.read("jobs").substr(0, Jobs({"ab", "cd"}).size()), Jobs({"ab", "cd"}));
    endAllPrintJobs();
    EXPECT_EQ(dir.read("jobs"), Jobs({"ab", "cd", "e"}));
}

TEST_F(PrinterPortsTest, DefaultsLpThenDeviceThenNotReady) {
    const std::string root = dir.path() + "root";
    EXPECT_EQ(printerPortSetting(0, root), "");
    mkdir(root.c_str(), 0755);
    mkdir((root + "/dev").c_str(), 0755);
    mkdir((root + "/dev/usb").c_str(), 0755);
    dir.write("root/dev/lp1", "");
    dir.write("root/dev/usb/lp2", "");
    dir.write("root/dev/lp2", "");
    EXPECT_EQ(printerPortSetting(0, root), "");
    EXPECT_EQ(printerPortSetting(1, root), root + "/dev/lp1");
    EXPECT_EQ(printerPortSetting(2, root), root + "/dev/usb/lp2");

    mkdir(dir.file("bin").c_str(), 0755);
    dir.write("bin/lp",
              "#!/bin/sh\necho \"$@\" > '" + dir.file("lp.args") + "'\n/bin/cat > '" + dir.file("lp.data") + "'\n");
    chmod(dir.file("bin/lp").c_str(), 0755);
    EXPECT_EQ(printerPortSetting(1, root), "|lp -o raw");
    TextFile f("LPT2");
    f.rewrite();
    f.write("Brief");
    f.close();
    EXPECT_EQ(ioResult(), 0);
    EXPECT_EQ(dir.read("lp.args"), "-o raw\n");
    EXPECT_EQ(dir.read("lp.data"), "Brief");

    SetPort(1, "/dev/null");
    EXPECT_EQ(printerPortSetting(1, root), "/dev/null");
    SetPort(1, "");  // empty counts as unset
    EXPECT_EQ(printerPortSetting(1, root), "|lp -o raw");
}

TEST_F(PrinterPortsTest, PortWithoutDestinationIsNotReady) {
    TextFile f("C:\\ZETT\\LPT1");
    f.rewrite();
    EXPECT_FALSE(f.isOpen());
    EXPECT_EQ(ioResult(), 5);
    f.write("x");
    EXPECT_EQ(ioResult(), 103);
    EXPECT_EQ(printerService(0, 'x') & PrinterStatus::TimeOut, PrinterStatus::TimeOut);
    // A port the machine does not have never asks for a retry.
    EXPECT_EQ(printerService(3, 'x') & PrinterStatus::TimeOut, 0);
}

TEST_F(PrinterPortsTest, FailedWriteIsAWriteErrorAndAnIoErrorStatus) {
    SetPort(0, "/dev/full");
    TextFile f("LPT1");
    f.append();
    EXPECT_EQ(ioResult(), 0);
    f.write("x");
    EXPECT_EQ(ioResult(), 101);
    uint8_t status = printerService(0, 'y');
    EXPECT_EQ(status & (PrinterStatus::IoError | PrinterStatus::TimeOut), PrinterStatus::IoError);
    f.close();
    EXPECT_EQ(ioResult(), 0);
}

TEST_F(PrinterPortsTest, BusyDeviceTimesOutUntilItTakesBytesAgain) {
    const std::string fifo = dir.file("printer");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    SetPort(0, fifo);
    setPrinterDeviceWaitMs(0);
    std::string sent;
    uint8_t status = 0;
    for (int i = 0; i < (1 << 21); ++i) {
        char b = static_cast<char>('a' + i % 26);
        status = printerService(0, static_cast<uint8_t>(b));
        if (status & PrinterStatus::TimeOut) break;
        sent += b;
    }
    ASSERT_TRUE(status & PrinterStatus::TimeOut);
    // The printer takes the bytes: the same byte goes through now.
    std::string got(sent.size(), '\0');
    ASSERT_EQ(read(reader, got.data(), got.size()), static_cast<ssize_t>(got.size()));
    EXPECT_EQ(got, sent);
    EXPECT_EQ(printerService(0, '!') & PrinterStatus::TimeOut, 0);
    char last = 0;
    EXPECT_EQ(read(reader, &last, 1), 1);
    EXPECT_EQ(last, '!');
    endAllPrintJobs();
    close(reader);
}

TEST_F(PrinterPortsTest, StatusHookReportsTimeOutWithoutSending) {
    SetPort(0, dir.file("lpt1.out"));
    int asked = 0;
    setPrinterStatusHook([&](int port) -> uint8_t {
        EXPECT_EQ(port, 0);
        return ++asked < 3 ? PrinterStatus::TimeOut : 0;
    });
    EXPECT_TRUE(printerService(0, 'a') & PrinterStatus::TimeOut);
    EXPECT_TRUE(printerService(0, 'a') & PrinterStatus::TimeOut);
    EXPECT_FALSE(printerService(0, 'a') & PrinterStatus::TimeOut);
    endPrintJob(0);
    EXPECT_EQ(dir.read("lpt1.out"), "a");
}
