/*
 * Runs print jobs through PrinterPort into real files, FIFOs, device nodes and shell commands,
 * then checks the bytes that arrived, the codes of open and write, and the PrintJobEnd that close
 * returns. A test names the destination with SetPort first and opens the port after that. Where a
 * destination takes nothing, a PortWaitHook answers Wait or Stop, and tests about silence replace
 * the clock so that no real time passes. Calls count ports from 0, while the variables and
 * messages count from 1.
 */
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

// Builds the text that JobCommand leaves behind: Jobs({"AbC"}) is "<\nAbC>\n". The ">" follows the
// job directly because the job brings no line end of its own.
std::string Jobs(std::initializer_list<const char*> jobs) {
    std::string s;
    for (const char* j : jobs) s += std::string("<\n") + j + ">\n";
    return s;
}

}  // namespace

namespace {

// Where the commands of the tests below are found.
const char* const kSystemPath = "/usr/bin:/bin";
// More than a pipe holds, so that a command that reads nothing blocks it.
const std::string kBigJob(256 * 1024, 'x');

// One question put to the wait hook, kept so that it can be checked after the job has ended.
struct HookCall {
    int port;
    bool silent;
};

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
    // n counts from 0 to 2 and is not checked: SetPort(1, ...) sets ZETT_LPT2. Setting a port
    // twice is allowed, as emplace destroys the earlier override before it makes the new one.
    void SetPort(int n, const std::string& setting) {
        ports[n].emplace(("ZETT_LPT" + std::to_string(n + 1)).c_str(), setting.c_str());
    }

    // Members are destroyed from the last to the first, so the environment overrides end before
    // the folder they point into.
    TempProgramDir dir;
    ScopedEnv lpt1{"ZETT_LPT1", nullptr}, lpt2{"ZETT_LPT2", nullptr}, lpt3{"ZETT_LPT3", nullptr};
    ScopedEnv path{"PATH", (dir.path() + "bin").c_str()};
    std::optional<ScopedEnv> ports[3];
};

// The last part of the path decides, without its extension: LPT1 to LPT3 give 0 to 2, PRN gives 0
// like LPT1, and -1 means no port. A folder called LPT1 does not count, nor does a longer name
// such as LPT1X.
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

// The file holds "alt|" beforehand, so an open that truncated it would show. The three writes must
// arrive joined, with CR LF unchanged.
TEST_F(PrinterPortsTest, AJobAppendsToTheFileInOrder) {
    SetPort(1, dir.file("lpt2.out"));
    dir.write("lpt2.out", "alt|");
    PrinterPort port;
    ASSERT_TRUE(port.open(1, {}).isOk());
    EXPECT_EQ(port.port(), 1);
    for (const char* bytes : {"AB", "x", "CD\r\n"}) EXPECT_TRUE(port.write(bytes).isOk());
    EXPECT_TRUE(port.close().ok());
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(dir.read("lpt2.out"), "alt|ABxCD\r\n");
}

// The frame shows how often the command was started: three writes in one opening must give one
// frame, not three.
TEST_F(PrinterPortsTest, ACommandGetsOneJobPerOpening) {
    SetPort(0, JobCommand(dir.file("jobs")));
    PrinterPort port;
    ASSERT_TRUE(port.open(0, {}).isOk());
    for (const char* bytes : {"A", "b", "C"}) EXPECT_TRUE(port.write(bytes).isOk());
    port.close();
    // The command has been waited for: its output is complete.
    EXPECT_EQ(dir.read("jobs"), Jobs({"AbC"}));
    ASSERT_TRUE(port.open(0, {}).isOk());
    EXPECT_TRUE(port.write("D").isOk());
    // Opening again ends the job that was open (whole in the file; the new
    // job's command may have begun its own entry already).
    ASSERT_TRUE(port.open(0, {}).isOk());
    const std::string ended = Jobs({"AbC", "D"});
    EXPECT_EQ(dir.read("jobs").substr(0, ended.size()), ended);
    EXPECT_TRUE(port.write("E").isOk());
    port.close();
    {
        PrinterPort other;  // a job ends with its port's life
        ASSERT_TRUE(other.open(0, {}).isOk());
        EXPECT_TRUE(other.write("F").isOk());
    }
    EXPECT_EQ(dir.read("jobs"), Jobs({"AbC", "D", "E", "F"}));
}

// The stages add one choice after another without taking the earlier ones away: nothing, a device,
// an lp on PATH, the port's own variable. Each result therefore shows that the newer choice goes
// before the older ones.
TEST_F(PrinterPortsTest, DefaultsLpThenDeviceThenNotReady) {
    const std::string root = dir.path() + "root";
    EXPECT_EQ(printerPortSetting(0, root), "");
    mkdir(root.c_str(), 0755);
    mkdir((root + "/dev").c_str(), 0755);
    mkdir((root + "/dev/usb").c_str(), 0755);
    // The device number is the port's index, so LPT2 finds lp1. For index 2 both places exist,
    // which shows that usb/lp2 goes before lp2. There is no lp0, so port 0 still has nothing.
    dir.write("root/dev/lp1", "");
    dir.write("root/dev/usb/lp2", "");
    dir.write("root/dev/lp2", "");
    EXPECT_EQ(printerPortSetting(0, root), "");
    EXPECT_EQ(printerPortSetting(1, root), root + "/dev/lp1");
    EXPECT_EQ(printerPortSetting(2, root), root + "/dev/usb/lp2");

    mkdir(dir.file("bin").c_str(), 0755);
    // The fixture's PATH already names this bin folder. The script calls cat by its full path
    // because that PATH leads to no system tools.
    dir.write("bin/lp",
              "#!/bin/sh\necho \"$@\" > '" + dir.file("lp.args") + "'\n/bin/cat > '" + dir.file("lp.data") + "'\n");
    chmod(dir.file("bin/lp").c_str(), 0755);
    EXPECT_EQ(printerPortSetting(1, root), "|lp -o raw");
    PrinterPort port;
    ASSERT_TRUE(port.open(1, {}).isOk());
    EXPECT_TRUE(port.write("Brief").isOk());
    EXPECT_TRUE(port.close().ok());
    EXPECT_EQ(dir.read("lp.args"), "-o raw\n");
    EXPECT_EQ(dir.read("lp.data"), "Brief");

    SetPort(1, "/dev/null");
    EXPECT_EQ(printerPortSetting(1, root), "/dev/null");
    SetPort(1, "");  // empty counts as unset
    EXPECT_EQ(printerPortSetting(1, root), "|lp -o raw");
}

// An open that fails leaves the port closed: its number is -1 and a write gives 103, file not
// open.
TEST_F(PrinterPortsTest, PortWithoutDestinationIsNotReady) {
    PrinterPort port;
    Status opened = port.open(0, {});
    EXPECT_EQ(opened.code(), 5);
    EXPECT_EQ(opened.file(), "LPT1");
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.port(), -1);
    EXPECT_EQ(port.write("x").code(), 103);
    // A port the machine does not have.
    SetPort(0, dir.file("lpt1.out"));
    // Both numbers lie just outside the range 0 to 2. LPT1 has a destination by now, so a port
    // that fell back to it would leave lpt1.out behind.
    for (int n : {-1, 3}) EXPECT_EQ(port.open(n, {}).code(), 5) << n;
    EXPECT_FALSE(dir.exists("lpt1.out"));
}

// Linux lets /dev/full be opened but fails each write to it for lack of space. The write tells the
// error, and the close afterwards still reports a good end.
TEST_F(PrinterPortsTest, FailedWriteIsAWriteError) {
    SetPort(0, "/dev/full");
    PrinterPort port;
    ASSERT_TRUE(port.open(0, {}).isOk());
    Status written = port.write("x");
    EXPECT_EQ(written.code(), 101);
    EXPECT_EQ(written.file(), "LPT1");
    EXPECT_TRUE(port.close().ok());
}

TEST_F(PrinterPortsTest, ABusyDeviceIsWaitedForUntilItTakesTheBytes) {
    const std::string fifo = dir.file("printer");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The reader comes before the port, since a FIFO without a reader cannot be opened for writing
    // at once. O_NONBLOCK lets this open return although there is no writer yet.
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    SetPort(0, fifo);
    std::string got;
    // Reads until the FIFO is empty. The read then gives 0 or fails with EAGAIN, and both end the
    // loop, so it does not block.
    auto take = [&] {
        char block[65536];
        for (ssize_t r; (r = read(reader, block, sizeof block)) > 0;) got.append(block, static_cast<std::size_t>(r));
    };
    // The printer is busy until the third look; then it takes what it has.
    int asked = 0;
    PortWaitHook hook = [&](int port, bool silent) {
        EXPECT_EQ(port, 0);
        EXPECT_FALSE(silent);
        // The first two calls leave the FIFO full; from the third on each call empties it, so the
        // 256 KB pass in several portions.
        if (++asked >= 3) take();
        return PortWait::Wait;
    };
    PrinterPort port;
    ASSERT_TRUE(port.open(0, hook).isOk());
    EXPECT_TRUE(port.write(kBigJob).isOk());
    EXPECT_TRUE(port.write("!").isOk());
    EXPECT_TRUE(port.close().ok());
    // Bytes the port wrote last may still be in the FIFO after the close and are fetched before
    // the comparison.
    take();
    EXPECT_GE(asked, 3);
    // Compared inside EXPECT_TRUE so that a failure prints the size and not 256 KB of text.
    EXPECT_TRUE(got == kBigJob + "!") << got.size() << " bytes";
    close(reader);
}

TEST_F(PrinterPortsTest, ACommandThatTakesNothingIsWaitedForThroughTheHookUntilItStops) {
    // The commands look up sleep and cat by name, which the fixture's PATH would not find.
    ScopedEnv tools{"PATH", kSystemPath};
    // Never reads: the write waits. Reads all but never ends: the closing waits.
    struct Case {
        const char* command;
        // A temporary string bound to this member in the braces below lives as long as the array.
        // A constructor for Case would end that extension and leave the reference dangling.
        const std::string& job;
        bool writeFails;
    } cases[] = {{"|sleep 1000", kBigJob, true}, {"|cat > /dev/null; exec sleep 1000", std::string("Brief"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        SetPort(1, c.command);
        std::vector<HookCall> calls;
        PortWaitHook hook = [&](int port, bool silent) {
            calls.push_back({port, silent});
            // The call is recorded before it is counted, so calls one and two answer Wait and the
            // third answers Stop.
            return calls.size() < 3 ? PortWait::Wait : PortWait::Stop;
        };
        PrinterPort port;
        ASSERT_TRUE(port.open(1, hook).isOk());
        // The big job fills the pipe, so the hook is asked and stops it inside write, which gives
        // 101. The short one fits into the pipe, so its write succeeds and the Stop falls into
        // close.
        EXPECT_EQ(port.write(c.job).code(), c.writeFails ? 101 : 0);
        // A stopped job takes nothing more, at once.
        if (c.writeFails) { EXPECT_EQ(port.write("mehr").code(), 101); }
        PrintJobEnd end = port.close();
        // Still three: after Stop neither the further write nor the close asks again.
        EXPECT_EQ(calls.size(), 3u);
        for (const HookCall& call : calls) {
            EXPECT_EQ(call.port, 1);
            EXPECT_FALSE(call.silent);
        }
        EXPECT_EQ(end.kind, PrintJobEnd::Kind::Stopped);
        EXPECT_EQ(port.close().kind, PrintJobEnd::Kind::Done) << "told once";
        EXPECT_EQ(ChildProcessCount(), 0) << "the command was ended";
    }
}

TEST_F(PrinterPortsTest, ThePortIsSilentAfterThirtySecondsOfNothingAndWaitCountsAnew) {
    ScopedEnv tools{"PATH", kSystemPath};
    SetPort(0, "|sleep 1000");
    int64_t now = 0;
    setPrinterClock([&] { return now; });
    std::vector<int64_t> silentAt;
    // Three idle calls bring the clock to 30000, where the silent call is logged and answered with
    // Wait. The count starts again there, so three more idle calls lead to the second silent call
    // at 60000, which answers Stop.
    PortWaitHook hook = [&](int, bool silent) {
        if (silent) silentAt.push_back(now);
        else now += 10000;  // each idle wait of the hook takes 10 s
        return silentAt.size() < 2 ? PortWait::Wait : PortWait::Stop;
    };
    PrinterPort port;
    ASSERT_TRUE(port.open(0, hook).isOk());
    // The few bytes fit into the pipe, so all the waiting happens in close.
    EXPECT_EQ(port.write("Brief").code(), 0);
    PrintJobEnd end = port.close();
    EXPECT_EQ(silentAt, (std::vector<int64_t>{30000, 60000}));
    EXPECT_EQ(end.kind, PrintJobEnd::Kind::Stopped);
}

TEST_F(PrinterPortsTest, WithoutAHookASilentPortEndsTheJob) {
    ScopedEnv tools{"PATH", kSystemPath};
    SetPort(0, "|sleep 1000");
    int64_t now = 0;
    // Each look at the clock moves it on by 5 s, so 30 s have gone by six looks after the first,
    // without real waiting.
    setPrinterClock([&] { return now += 5000; });
    PrinterPort port;
    ASSERT_TRUE(port.open(0, {}).isOk());
    EXPECT_EQ(port.write(kBigJob).code(), 101);
    PrintJobEnd end = port.close();
    // With no hook to answer Stop, the end is told as NoResponse.
    EXPECT_EQ(end.kind, PrintJobEnd::Kind::NoResponse);
    EXPECT_EQ(ChildProcessCount(), 0);
}

TEST_F(PrinterPortsTest, ACommandThatIgnoresSigtermIsKilled) {
    ScopedEnv tools{"PATH", kSystemPath};
    const std::string pidFile = dir.file("cmd.pid");
    // An ignored signal stays ignored across exec, so sleep does not react to SIGTERM either. exec
    // also keeps the process number, so the one written by echo is that of sleep.
    SetPort(0, "|trap '' TERM; echo $$ > '" + pidFile + "'; exec sleep 1000");
    // The trap is set before the number is written, so once the file has content a Stop can no
    // longer come too early.
    PortWaitHook hook = [&](int, bool) { return dir.read("cmd.pid").empty() ? PortWait::Wait : PortWait::Stop; };
    PrinterPort port;
    ASSERT_TRUE(port.open(0, hook).isOk());
    PrintJobEnd end = port.close();
    EXPECT_EQ(end.kind, PrintJobEnd::Kind::Stopped);
    pid_t pid = std::stoi(dir.read("cmd.pid"));
    // Signal 0 only asks whether the process exists. ESRCH shows that it was also waited for, as a
    // zombie would still be found.
    EXPECT_EQ(kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST_F(PrinterPortsTest, HowACommandEndedIsKept) {
    ScopedEnv tools{"PATH", kSystemPath};
    using Kind = PrintJobEnd::Kind;
    // A bad exit status goes before unread bytes: false and true both leave "Brief" unread, but
    // only true gives NotAllTaken. head takes 10 of the 14 bytes of "Brief an Meier" and leaves 4.
    // The shell itself gives 127 for a command it cannot find.
    struct Case {
        const char* command;
        const std::string& job;
        Kind kind;
        // The exit status for ExitStatus, the signal number for Signal, otherwise 0.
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
    PortWaitHook hook = [&](int, bool) {
        ++asked;
        return PortWait::Wait;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + ", " + std::to_string(c.job.size()) + " bytes");
        SetPort(2, c.command);
        PrinterPort port;
        ASSERT_TRUE(port.open(2, hook).isOk());
        uint16_t written = port.write(c.job).code();
        // A short job may get into the pipe before the command ends or come too late, so its write
        // code is left open. The big one cannot fit, so it fails unless the command reads it all.
        if (c.job.size() > 65536) { EXPECT_EQ(written, c.kind == Kind::Done ? 0 : 101); }
        PrintJobEnd end = port.close();
        EXPECT_EQ(end.kind, c.kind);
        EXPECT_EQ(end.status, c.status);
    }
    EXPECT_EQ(ChildProcessCount(), 0);
}

// zett ignores SIGPIPE and SIGXFSZ for itself; a port command starts with
// them at their defaults, as a command run from a shell would.
TEST_F(PrinterPortsTest, ACommandStartsWithTheSignalsTheProgramIgnoresAtTheirDefaults) {
    ScopedEnv tools{"PATH", kSystemPath};
    using Kind = PrintJobEnd::Kind;
    // Ignored signals are inherited across fork and exec, so the test ignores both here to put
    // itself in the program's place.
    auto oldPipe = std::signal(SIGPIPE, SIG_IGN);
    auto oldSize = std::signal(SIGXFSZ, SIG_IGN);
    // The shell sends the signal to itself. Were it still ignored, the shell would live on and the
    // job would not end with Kind::Signal.
    for (auto [command, sig] : {std::pair{"|kill -PIPE $$", SIGPIPE}, std::pair{"|kill -XFSZ $$", SIGXFSZ}}) {
        SCOPED_TRACE(command);
        SetPort(2, command);
        PrinterPort port;
        ASSERT_TRUE(port.open(2, nullptr).isOk());
        (void)port.write("Brief");
        PrintJobEnd end = port.close();
        EXPECT_EQ(end.kind, Kind::Signal);
        EXPECT_EQ(end.status, sig);
    }
    // Signal settings belong to the whole process, so they are put back for the tests that follow.
    std::signal(SIGPIPE, oldPipe);
    std::signal(SIGXFSZ, oldSize);
}

TEST_F(PrinterPortsTest, ADeviceThatTakesNothingAsksTheHook) {
    ScopedEnv tools{"PATH", kSystemPath};
    const std::string fifo = dir.file("printer");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Stays open without ever reading: the FIFO fills up and the port has to wait. With no reader
    // the writes would fail with EPIPE instead.
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    SetPort(0, fifo);
    int asked = 0;
    PortWaitHook hook = [&](int, bool) { return ++asked < 2 ? PortWait::Wait : PortWait::Stop; };
    PrinterPort port;
    ASSERT_TRUE(port.open(0, hook).isOk());
    EXPECT_EQ(port.write(kBigJob).code(), 101);
    PrintJobEnd end = port.close();
    // One Wait and one Stop, both during the write; the close reports the stop without asking
    // again.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(end.kind, PrintJobEnd::Kind::Stopped);
    close(reader);
}

TEST_F(PrinterPortsTest, AtTheEndACommandThatDoesNotEndIsEnded) {
    ScopedEnv tools{"PATH", kSystemPath};
    SetPort(0, "|sleep 1000");
    int64_t now = 0;
    // Half a second passes with each look at the clock, so a time limit measured with it runs out
    // quickly.
    setPrinterClock([&] { return now += 500; });
    int asked = 0;
    PortWaitHook hook = [&](int, bool) {
        ++asked;
        return PortWait::Wait;
    };
    PrinterPort port;
    ASSERT_TRUE(port.open(0, hook).isOk());
    EXPECT_EQ(port.write("Brief").code(), 0);
    // Called while the port is still open, with a command that would sleep on; the hook would
    // answer Wait for ever if it were asked.
    endAllPrintJobs();
    EXPECT_EQ(asked, 0) << "nobody is asked when the program ends";
    EXPECT_EQ(ChildProcessCount(), 0);
}
