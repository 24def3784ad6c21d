#include "platform/printerports.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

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
    EXPECT_TRUE(f.rewrite().isOk());  // create on a device opens it: the file is appended to
    EXPECT_TRUE(f.write("AB").isOk());
    EXPECT_EQ(printerService(1, 'x') & PrinterStatus::TimeOut, 0);
    EXPECT_TRUE(f.writeLine("CD").isOk());
    EXPECT_TRUE(f.close().isOk());
    EXPECT_EQ(dir.read("lpt2.out"), "alt|ABxCD\r\n");
    EXPECT_FALSE(dir.exists("lpt2.txt"));
}

TEST_F(PrinterPortsTest, ReadingAPrinterFindsTheEndAndPrintsNothing) {
    SetPort(0, dir.file("lpt1.out"));
    TextFile f(dir.file("PRN"));
    EXPECT_TRUE(f.reset().isOk());
    EXPECT_TRUE(f.isOpen());
    bool atEnd = false;
    EXPECT_TRUE(f.eof(atEnd).isOk());
    EXPECT_TRUE(atEnd);
    std::string line = "x";
    EXPECT_TRUE(f.readLine(line).isOk());
    EXPECT_EQ(line, "");
    EXPECT_TRUE(f.close().isOk());
    EXPECT_FALSE(dir.exists("lpt1.out"));
}

TEST_F(PrinterPortsTest, CommandGetsOneJobPerChannelOpening) {
    SetPort(0, JobCommand(dir.file("jobs")));
    TextFile f(dir.file("LPT1"));
    EXPECT_TRUE(f.append().isOk());
    EXPECT_TRUE(f.write("A").isOk());
    printerService(0, 'b');
    endPrintJob(0);  // the open channel keeps the job
    EXPECT_TRUE(f.write("C").isOk());
    EXPECT_TRUE(f.close().isOk());
    // The command has been waited for: its output is complete.
    EXPECT_EQ(dir.read("jobs"), Jobs({"AbC"}));
    EXPECT_TRUE(f.append().isOk());
    EXPECT_TRUE(f.write("D").isOk());
    EXPECT_TRUE(f.close().isOk());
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
    EXPECT_TRUE(f.rewrite().isOk());
    EXPECT_TRUE(f.write("Brief").isOk());
    EXPECT_TRUE(f.close().isOk());
    EXPECT_EQ(dir.read("lp.args"), "-o raw\n");
    EXPECT_EQ(dir.read("lp.data"), "Brief");

    SetPort(1, "/dev/null");
    EXPECT_EQ(printerPortSetting(1, root), "/dev/null");
    SetPort(1, "");  // empty counts as unset
    EXPECT_EQ(printerPortSetting(1, root), "|lp -o raw");
}

TEST_F(PrinterPortsTest, PortWithoutDestinationIsNotReady) {
    TextFile f("C:\\ZETT\\LPT1");
    EXPECT_EQ(f.rewrite().code(), 5);
    EXPECT_FALSE(f.isOpen());
    EXPECT_EQ(f.write("x").code(), 103);
    EXPECT_EQ(printerService(0, 'x') & PrinterStatus::TimeOut, PrinterStatus::TimeOut);
    // A port the machine does not have never asks for a retry.
    EXPECT_EQ(printerService(3, 'x') & PrinterStatus::TimeOut, 0);
}

TEST_F(PrinterPortsTest, FailedWriteIsAWriteErrorAndAnIoErrorStatus) {
    SetPort(0, "/dev/full");
    TextFile f("LPT1");
    EXPECT_TRUE(f.append().isOk());
    EXPECT_EQ(f.write("x").code(), 101);
    uint8_t status = printerService(0, 'y');
    EXPECT_EQ(status & (PrinterStatus::IoError | PrinterStatus::TimeOut), PrinterStatus::IoError);
    EXPECT_TRUE(f.close().isOk());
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

namespace {

// Where the commands of the tests below are found.
const char* const kSystemPath = "/usr/bin:/bin";
// More than a pipe holds, so that a command that reads nothing blocks it.
const std::string kBigJob(256 * 1024, 'x');

struct HookCall {
    int port;
    bool silent;
};

}  // namespace

TEST_F(PrinterPortsTest, ACommandThatTakesNothingIsWaitedForThroughTheHookUntilItStops) {
    ScopedEnv tools{"PATH", kSystemPath};
    // Never reads: the write waits. Reads all but never ends: the closing waits.
    struct Case {
        const char* command;
        const std::string& job;
        bool writeFails;
    } cases[] = {{"|sleep 1000", kBigJob, true}, {"|cat > /dev/null; exec sleep 1000", std::string("Brief"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        SetPort(1, c.command);
        std::vector<HookCall> calls;
        setPortWaitHook([&](int port, bool silent) {
            calls.push_back({port, silent});
            return calls.size() < 3 ? PortWait::Wait : PortWait::Stop;
        });
        ASSERT_EQ(openPortChannel(1), 0);
        EXPECT_EQ(writePortChannel(1, c.job), c.writeFails ? 101 : 0);
        // A stopped job takes nothing more, at once.
        if (c.writeFails) {
            EXPECT_EQ(writePortChannel(1, "mehr"), 101);
        }
        closePortChannel(1);
        EXPECT_EQ(calls.size(), 3u);
        for (const HookCall& call : calls) {
            EXPECT_EQ(call.port, 1);
            EXPECT_FALSE(call.silent);
        }
        EXPECT_EQ(takePrintJobEnd(1).kind, PrintJobEnd::Kind::Stopped);
        EXPECT_EQ(takePrintJobEnd(1).kind, PrintJobEnd::Kind::Done) << "taken once";
        EXPECT_EQ(ChildProcessCount(), 0) << "the command was ended";
    }
}

TEST_F(PrinterPortsTest, ThePortIsSilentAfterThirtySecondsOfNothingAndWaitCountsAnew) {
    ScopedEnv tools{"PATH", kSystemPath};
    SetPort(0, "|sleep 1000");
    int64_t now = 0;
    setPrinterClock([&] { return now; });
    std::vector<int64_t> silentAt;
    setPortWaitHook([&](int, bool silent) {
        if (silent) silentAt.push_back(now);
        else now += 10000;  // each idle wait of the hook takes 10 s
        return silentAt.size() < 2 ? PortWait::Wait : PortWait::Stop;
    });
    ASSERT_EQ(openPortChannel(0), 0);
    EXPECT_EQ(writePortChannel(0, "Brief"), 0);
    closePortChannel(0);
    EXPECT_EQ(silentAt, (std::vector<int64_t>{30000, 60000}));
    EXPECT_EQ(takePrintJobEnd(0).kind, PrintJobEnd::Kind::Stopped);
}

TEST_F(PrinterPortsTest, WithoutAHookASilentPortEndsTheJob) {
    ScopedEnv tools{"PATH", kSystemPath};
    SetPort(0, "|sleep 1000");
    int64_t now = 0;
    setPrinterClock([&] { return now += 5000; });
    ASSERT_EQ(openPortChannel(0), 0);
    EXPECT_EQ(writePortChannel(0, kBigJob), 101);
    closePortChannel(0);
    EXPECT_EQ(takePrintJobEnd(0).kind, PrintJobEnd::Kind::NoResponse);
    EXPECT_EQ(ChildProcessCount(), 0);
}

TEST_F(PrinterPortsTest, ACommandThatIgnoresSigtermIsKilled) {
    ScopedEnv tools{"PATH", kSystemPath};
    const std::string pidFile = dir.file("cmd.pid");
    SetPort(0, "|trap '' TERM; echo $$ > '" + pidFile + "'; exec sleep 1000");
    setPortWaitHook([&](int, bool) { return dir.read("cmd.pid").empty() ? PortWait::Wait : PortWait::Stop; });
    ASSERT_EQ(openPortChannel(0), 0);
    closePortChannel(0);
    EXPECT_EQ(takePrintJobEnd(0).kind, PrintJobEnd::Kind::Stopped);
    pid_t pid = std::stoi(dir.read("cmd.pid"));
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST_F(PrinterPortsTest, HowACommandEndedIsKept) {
    ScopedEnv tools{"PATH", kSystemPath};
    using Kind = PrintJobEnd::Kind;
    struct Case {
        const char* command;
        const std::string& job;
        Kind kind;
        int status;
    } cases[] = {
        {"|cat > /dev/null", kBigJob, Kind::Done, 0},
        {"|false", std::string("Brief"), Kind::ExitStatus, 1},
        {"|exit 3", std::string("Brief"), Kind::ExitStatus, 3},
        {"|no-such-command-of-zett", std::string("Brief"), Kind::ExitStatus, 127},
        {"|true", std::string("Brief"), Kind::NotAllTaken, 0},
        {"|head -c 10 > /dev/null", std::string("Brief an Meier"), Kind::NotAllTaken, 0},
        {"|cat > /dev/full", std::string("Brief"), Kind::ExitStatus, 1},
        {"|kill -9 $$", std::string("Brief"), Kind::Signal, 9},
        // Ended while the job was still being written: the rest fails at
        // once (no SIGPIPE ends this process: the test would die of it).
        {"|head -c 10 > /dev/null", kBigJob, Kind::NotAllTaken, 0},
        {"|exit 4", kBigJob, Kind::ExitStatus, 4},
    };
    int asked = 0;
    setPortWaitHook([&](int, bool) {
        ++asked;
        return PortWait::Wait;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + ", " + std::to_string(c.job.size()) + " bytes");
        SetPort(2, c.command);
        ASSERT_EQ(openPortChannel(2), 0);
        uint16_t written = writePortChannel(2, c.job);
        if (c.job.size() > 65536) {
            EXPECT_EQ(written, c.kind == Kind::Done ? 0 : 101);
        }
        closePortChannel(2);
        PrintJobEnd end = takePrintJobEnd(2);
        EXPECT_EQ(end.kind, c.kind);
        EXPECT_EQ(end.status, c.status);
    }
    EXPECT_EQ(ChildProcessCount(), 0);
}

TEST_F(PrinterPortsTest, BiosBytesForACommandThatTakesNothingStopThroughTheHook) {
    ScopedEnv tools{"PATH", kSystemPath};
    SetPort(0, "|sleep 1000");
    int asked = 0;
    setPortWaitHook([&](int, bool) { return ++asked < 2 ? PortWait::Wait : PortWait::Stop; });
    uint8_t status = 0;
    std::size_t sent = 0;
    for (; sent < kBigJob.size(); ++sent) {
        status = printerService(0, 'x');
        if (status & (PrinterStatus::IoError | PrinterStatus::TimeOut)) break;
    }
    EXPECT_EQ(status & (PrinterStatus::IoError | PrinterStatus::TimeOut), PrinterStatus::IoError);
    EXPECT_LT(sent, kBigJob.size());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(printerService(0, 'y') & PrinterStatus::IoError, PrinterStatus::IoError);
    EXPECT_EQ(asked, 2) << "a stopped job waits no more";
    endPrintJob(0);
    EXPECT_EQ(takePrintJobEnd(0).kind, PrintJobEnd::Kind::Stopped);
}

TEST_F(PrinterPortsTest, ADeviceThatTakesNothingAsksTheHookOnTheTextChannel) {
    ScopedEnv tools{"PATH", kSystemPath};
    const std::string fifo = dir.file("printer");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    SetPort(0, fifo);
    int asked = 0;
    setPortWaitHook([&](int, bool) { return ++asked < 2 ? PortWait::Wait : PortWait::Stop; });
    ASSERT_EQ(openPortChannel(0), 0);
    EXPECT_EQ(writePortChannel(0, kBigJob), 101);
    closePortChannel(0);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(takePrintJobEnd(0).kind, PrintJobEnd::Kind::Stopped);
    close(reader);
}

TEST_F(PrinterPortsTest, AtTheEndACommandThatDoesNotEndIsEnded) {
    ScopedEnv tools{"PATH", kSystemPath};
    SetPort(0, "|sleep 1000");
    int64_t now = 0;
    setPrinterClock([&] { return now += 500; });
    int asked = 0;
    setPortWaitHook([&](int, bool) {
        ++asked;
        return PortWait::Wait;
    });
    ASSERT_EQ(openPortChannel(0), 0);
    EXPECT_EQ(writePortChannel(0, "Brief"), 0);
    endAllPrintJobs();
    EXPECT_EQ(asked, 0) << "nobody is asked when the program ends";
    EXPECT_EQ(ChildProcessCount(), 0);
}
