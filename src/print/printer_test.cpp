/*
 * Checks LetterPrinter together with the keyboard hooks of the letter form. Ports are led through
 * ZETT_LPT variables to files, to commands that mark where each job begins and ends, or to a named
 * pipe that plays a busy printer. Keys and device events come from a script on the test machine,
 * whose steps are used up while the printer waits, so their order in a test is the order of
 * events.
 */
#include "print/printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "config/configfile.h"
#include "helpbuilder.h"
#include "pcxtest.h"
#include "platform/headless.h"
#include "platform/keywords.h"
#include "platform/printerports.h"
#include "print/logoraster.h"
#include "print/printerwait.h"
#include "tui/keyboard.h"
#include "tuitest.h"

namespace {

// A command destination that writes every job between a "<" and a ">" line.
std::string JobCommand(const std::string& out) { return "|(echo '<'; /bin/cat; echo '>') >> '" + out + "'"; }

// Searches row by row, so a text that runs over two rows is not found.
bool ScreenShows(const std::string& text) {
    for (int row = 1; row <= 25; ++row)
        if (platform::screenRow(row).find(text) != std::string::npos) return true;
    return false;
}

// The hooks the letter form gives its printer.
PrinterHooks FormHooks() { return {WaitForPort, EscTyped}; }

// A printer device that takes nothing until told to: a named pipe that
// holds one page and is read only when the test says so.
class BusyPrinter {
public:
    // The pipe and its reader exist before any port is opened on it: opening a pipe for writing
    // blocks or fails while nobody reads.
    explicit BusyPrinter(const std::string& path) {
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
        // Without O_NONBLOCK this open would wait for a writer, and take would hang on an empty
        // pipe.
        reader_ = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        EXPECT_GE(reader_, 0);
        // One page of room, so a logo of more than 4096 bytes has to wait until the test reads.
        EXPECT_GE(fcntl(reader_, F_SETPIPE_SZ, 4096), 0);
    }
    ~BusyPrinter() { close(reader_); }
    // Takes what has been sent and from now on has room for everything.
    void takeAll() {
        // Emptied first, then enlarged to 1 MiB, so the rest of the logo fits without another
        // read.
        take();
        fcntl(reader_, F_SETPIPE_SZ, 1 << 20);
    }
    // What it has taken.
    const std::string& take() {
        char block[65536];
        // Ends at 0 (no writer has the pipe open) as well as at -1 (a writer is there but the pipe
        // is empty).
        for (ssize_t r; (r = read(reader_, block, sizeof block)) > 0;) got_.append(block, static_cast<std::size_t>(r));
        return got_;
    }

private:
    int reader_ = -1;
    std::string got_;
};

}  // namespace

// Ports go where a test sets them; no lp, no printer device.
class PrinterTest : public TuiTest {
protected:
    void SetUp() override {
        TuiTest::SetUp();
        config = DefaultConfigRecord();
        config.PortName = "LPT1";
        config.InitString = "";
        config.BiosPrinter = 0;
        platform::setPrinterDeviceRoot(dir->path() + "root");
    }
    void SetPort(int n, const std::string& setting) {
        // n counts from 0: port 1 is ZETT_LPT2. emplace destroys an earlier setting of the same
        // port before it makes the new one.
        ports[n].emplace(("ZETT_LPT" + std::to_string(n + 1)).c_str(), setting.c_str());
    }
    // Sends port n to a file in the program folder and returns its name.
    std::string PortToFile(int n) {
        std::string name = "port" + std::to_string(n + 1) + ".out";
        SetPort(n, dir->file(name));
        return name;
    }
    // A picture whose logo is more than the busy printer holds; its bytes
    // in mode 1 at 50 %.
    std::string Picture() {
        dir->write("logo.pcx", PcxFileOf(TestPattern(300, 200)));
        return dir->file("logo.pcx");
    }
    // The expected bytes, made without a printer. GraphicsMode is read at the call, so a test sets
    // it before asking.
    std::string LogoBytesOf(const std::string& picture) {
        platform::MemorySink sink;
        LogoPrint(picture, 50, 50, {config.GraphicsMode, 0}, sink);
        return sink.bytes();
    }

    ConfigRecordLayout config{};
    ScopedEnv lpt1{"ZETT_LPT1", nullptr}, lpt2{"ZETT_LPT2", nullptr}, lpt3{"ZETT_LPT3", nullptr};
    ScopedEnv path{"PATH", "/nonexistent-zett-bin"};
    // Declared after lpt1 to lpt3 and so destroyed before them: a test's own settings go first.
    std::optional<ScopedEnv> ports[3];
};

// All three ports lead to files in each case, so a byte sent to the wrong port is noticed too.
TEST_F(PrinterTest, OpeningSendsInitStringOnlyToAnLptPort) {
    struct Case {
        const char* portName;
        // A std::string with a given length, because the first case holds a zero byte: as a C
        // string its 5 bytes would end after 3.
        std::string init;
        int port;
        std::string expected;
    } cases[] = {
        {"LPT2", std::string("\x1B@\x1B\x00\x0F", 5), 1, std::string("\x1B@\x1B\x00\x0F", 5)},
        {"LPT2", "", 1, ""},
        {"LPT3",
         "\x1B"
         "E",
         2,
         "\x1B"
         "E"},
        {"PRN", "\x1B@", 0, ""},   // the device LPT1, but no "LPT" name
        {"lpt1", "\x1B@", 0, ""},  // the same in lower case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.portName);
        std::string out[3] = {PortToFile(0), PortToFile(1), PortToFile(2)};
        config.PortName = c.portName;
        config.InitString = c.init;
        LetterPrinter printer;
        EXPECT_TRUE(printer.open(config, dir->path(), {}).isOk());
        EXPECT_FALSE(printer.text().failed());
        // On the printer at once, not only when the job ends.
        EXPECT_EQ(dir->read(out[c.port]), c.expected);
        PrintJobs jobs;
        EXPECT_TRUE(printer.close(jobs).isOk());
        EXPECT_EQ(jobs.text.port, c.port);
        EXPECT_TRUE(jobs.text.end.ok());
        // BiosPrinter is 0 throughout, but a graphics port is opened only by a logo byte, and none
        // was written.
        EXPECT_EQ(jobs.graphics.port, -1);
        for (int n = 0; n < 3; ++n) EXPECT_EQ(dir->read(out[n]), n == c.port ? c.expected : "") << n;
        // The first two cases share LPT2: the second expects nothing there and must not find the 5
        // bytes of the first.
        for (int n = 0; n < 3; ++n) dir->write(out[n], "");
    }
}

TEST_F(PrinterTest, FilePortNameAppendsTextWhileLogoGoesToTheBiosPort) {
    SetPort(1, JobCommand(dir->file("jobs")));
    config.PortName = "BRIEFE.PRN";
    // Must not turn up in the file, as BRIEFE.PRN does not begin with LPT.
    config.InitString = "INIT";
    config.BiosPrinter = 1;
    // A new printer for each letter: the second finds the file of the first and appends to it.
    for (const char* line : {"Erster", "Zweiter"}) {
        LetterPrinter printer;
        ASSERT_TRUE(printer.open(config, dir->path(), {}).isOk());
        printer.text().line(line);
        EXPECT_TRUE(printer.graphics().write("\x1BK").isOk());
        printer.text().write("\f");
        PrintJobs jobs;
        EXPECT_TRUE(printer.close(jobs).isOk());
        EXPECT_FALSE(printer.text().failed());
        // The text went to a file, so no port had a text job; the logo's job on port 1 is reported
        // apart from it.
        EXPECT_EQ(jobs.text.port, -1);
        EXPECT_EQ(jobs.graphics.port, 1);
    }
    EXPECT_EQ(dir->read("BRIEFE.PRN"), "Erster\r\n\fZweiter\r\n\f");
    // Each letter's logo bytes were one job, ended with the letter.
    EXPECT_EQ(dir->read("jobs"), "<\n\x1BK>\n<\n\x1BK>\n");
}

// PortName LPT1 and BiosPrinter 0 are the same port here, so the logo bytes must land between the
// two pieces of text, inside one pair of marks.
TEST_F(PrinterTest, LetterIsOneJobWithTextAndLogoInOrder) {
    SetPort(0, JobCommand(dir->file("jobs")));
    config.InitString = "\x1B@";
    LetterPrinter printer;
    ASSERT_TRUE(printer.open(config, dir->path(), {}).isOk());
    printer.text().write("  ");
    EXPECT_TRUE(printer.graphics().write("\x1B*\x01").isOk());
    printer.text().line("Text");
    printer.text().write("\f");
    PrintJobs jobs;
    EXPECT_TRUE(printer.close(jobs).isOk());
    EXPECT_EQ(jobs.graphics.port, -1) << "no job of its own";
    EXPECT_EQ(dir->read("jobs"), "<\n\x1B@  \x1B*\x01Text\r\n\f>\n");
    // A printer opened again ends the job it had: two jobs.
    ASSERT_TRUE(printer.open(config, dir->path(), {}).isOk());
    printer.text().write("A");
    // No close came before this: begin ends the job holding A, which is why its closing mark
    // stands before the next opening one.
    ASSERT_TRUE(printer.open(config, dir->path(), {}).isOk());
    printer.text().write("B");
    EXPECT_TRUE(printer.close(jobs).isOk());
    EXPECT_FALSE(printer.text().failed());
    EXPECT_EQ(dir->read("jobs"), "<\n\x1B@  \x1B*\x01Text\r\n\f>\n<\n\x1B@\x41>\n<\n\x1B@\x42>\n");
}

TEST_F(PrinterTest, PortsThatAreNotReady) {
    // The text channel's port: no channel, nothing made in the folder.
    config.PortName = "LPT2";
    config.InitString = "\x1B@";
    LetterPrinter printer;
    platform::Status opened = printer.open(config, dir->path(), {});
    EXPECT_EQ(opened.code(), 5);
    // The error names the port alone, without the folder that open put before it.
    EXPECT_EQ(opened.file(), "LPT2");
    PrintJobs jobs;
    // Closing after a failed opening is allowed and reports no job.
    EXPECT_TRUE(printer.close(jobs).isOk());
    EXPECT_EQ(jobs.text.port, -1);
    EXPECT_FALSE(dir->exists("LPT2"));

    // The graphics port, and a port the machine does not have: a logo fails
    // at once and the letter text goes on.
    config.PortName = "BRIEFE.PRN";
    // 2 is LPT3, which has nothing behind it in this test; 7 is beyond the three ports. Both must
    // end the same way.
    for (uint8_t bios : {2, 7}) {
        SCOPED_TRACE(int(bios));
        config.BiosPrinter = bios;
        config.GraphicsMode = 1;
        ASSERT_TRUE(printer.open(config, dir->path(), {}).isOk());
        LogoResult logo = printer.printLogo(Picture(), 50, 50);
        EXPECT_EQ(logo.end, LogoResult::End::WriteFailed);
        EXPECT_EQ(logo.status.code(), 5);
        printer.text().line("Text");
        EXPECT_TRUE(printer.close(jobs).isOk());
        // The logo's failure stays on the graphics path and does not mark the text channel as
        // failed.
        EXPECT_FALSE(printer.text().failed());
        EXPECT_EQ(jobs.graphics.port, -1);
    }
    // One line from each of the two passes, since the file is appended to.
    EXPECT_EQ(dir->read("BRIEFE.PRN"), "Text\r\nText\r\n");
}

TEST_F(PrinterTest, AFailedWriteEndsTheText) {
    // Opening /dev/full works, but each write to it fails for lack of space.
    SetPort(0, "/dev/full");
    config.InitString = "\x1B@";
    LetterPrinter printer;
    ASSERT_TRUE(printer.open(config, dir->path(), {}).isOk());
    // Failed before any letter text: open itself wrote InitString, yet still reported a good
    // opening.
    EXPECT_EQ(printer.text().status().code(), 101);
    printer.text().line("Text");  // nothing more is written
    EXPECT_EQ(printer.text().status().code(), 101);
    PrintJobs jobs;
    // The result of close speaks only of a print file, and there is none here.
    EXPECT_TRUE(printer.close(jobs).isOk());
}

TEST_F(PrinterTest, ALogoWaitsForABusyPrinterAndOtherKeysAreSwallowed) {
    config.GraphicsMode = 1;
    const std::string picture = Picture();
    const std::string logo = LogoBytesOf(picture);
    // Makes sure that the logo cannot fit into the pipe; otherwise nothing would wait and the
    // script would stay unused.
    ASSERT_GT(logo.size(), 3 * 4096u);
    BusyPrinter device(dir->file("printer"));
    SetPort(0, dir->file("printer"));
    // The script of the wait: q is read and dropped, one look finds nothing, then the device makes
    // room and the logo runs to its end.
    machine->key(0x1071);  // q
    machine->action([] {});
    machine->action([&] { device.takeAll(); });
    LetterPrinter printer;
    ASSERT_TRUE(printer.open(config, dir->path(), FormHooks()).isOk());
    EXPECT_EQ(printer.printLogo(picture, 50, 50).end, LogoResult::End::Printed);
    EXPECT_TRUE(machine->scriptEmpty());
    // The q was consumed, not kept for whoever reads the keyboard next.
    EXPECT_EQ(KeyRingCount(), 0);
    EXPECT_FALSE(KeyWaitingNow());
    PrintJobs jobs;
    EXPECT_TRUE(printer.close(jobs).isOk());
    EXPECT_TRUE(jobs.text.end.ok());
    // Compared inside EXPECT_TRUE so that a mismatch prints a size and not the raw logo. The
    // second take adds nothing new and returns the same bytes.
    EXPECT_TRUE(device.take() == logo) << device.take().size() << " bytes";
}

TEST_F(PrinterTest, EscWhileALogoWaitsStopsTheJob) {
    config.GraphicsMode = 1;
    const std::string picture = Picture();
    BusyPrinter device(dir->file("printer"));
    SetPort(0, dir->file("printer"));
    // One wait passes without a key, so Esc arrives when the job is already waiting.
    machine->action([] {});
    machine->key(KeyWord::Esc);
    LetterPrinter printer;
    ASSERT_TRUE(printer.open(config, dir->path(), FormHooks()).isOk());
    LogoResult logo = printer.printLogo(picture, 50, 50);
    // Esc is read by WaitForPort here, not by EscTyped, so the logo sees it as a failed write.
    EXPECT_EQ(logo.end, LogoResult::End::WriteFailed);
    EXPECT_TRUE(machine->scriptEmpty());
    // The job takes nothing more, and waits no more.
    EXPECT_EQ(printer.printLogo(picture, 50, 50).end, LogoResult::End::WriteFailed);
    printer.text().line("Text");
    EXPECT_TRUE(printer.text().failed());
    PrintJobs jobs;
    // A stopped job does not make close fail; it is told in jobs only.
    EXPECT_TRUE(printer.close(jobs).isOk());
    EXPECT_EQ(jobs.text.end.kind, platform::PrintJobEnd::Kind::Stopped);
    EXPECT_EQ(PrintJobProblem(jobs), "Druckauftrag an LPT1 abgebrochen!");
    // Nothing was read before this, so at most the one page the pipe holds can have arrived.
    EXPECT_LE(device.take().size(), 4096u);
}

// Works on LogoBytes directly, without a port, so only the question asked between bytes is tested
// and no port wait comes in.
TEST_F(PrinterTest, KeyTypedWhileLogoBytesFlow) {
    struct Case {
        uint16_t key;
        bool stops;
        // The hook is asked after each byte: a is sent, Esc is found, b and c are dropped. Other
        // keys are read and all three bytes go out.
        std::string sent;
    } cases[] = {{KeyWord::Esc, true, "a"}, {0x1071, false, "abc"}, {KeyWord::F2, false, "abc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        platform::MemorySink sink;
        LogoStopHook stop = EscTyped;
        LogoBytes bytes(sink, stop);
        StuffKey(c.key);
        bytes.put("abc");
        EXPECT_TRUE(bytes.flush().isOk());
        EXPECT_EQ(bytes.stopped(), c.stops);
        EXPECT_FALSE(KeyWaitingNow());
        EXPECT_EQ(sink.bytes(), c.sent);
    }
}

// Esc has two meanings here: in the help viewer it only closes the help, and the job must survive
// it.
TEST_F(PrinterTest, F1WhileThePrinterWaitsShowsHelpThenPrintingGoesOn) {
    builders::HelpFiles help = builders::CompileHelp(".topic 0 Drucken\nDer Drucker wartet.\n");
    dir->write("ZETT.HIN", help.index);
    dir->write("ZETT.HLP", help.texts);
    config.GraphicsMode = 1;
    const std::string picture = Picture();
    const std::string logo = LogoBytesOf(picture);
    BusyPrinter device(dir->file("printer"));
    SetPort(0, dir->file("printer"));
    // Noted from within the script, as the help is gone again when printLogo returns.
    bool helpShown = false;
    machine->key(KeyWord::F1);
    machine->action([&] { helpShown = ScreenShows("Der Drucker wartet."); });
    machine->key(KeyWord::Esc);  // leaves the help viewer
    machine->action([&] { device.takeAll(); });
    LetterPrinter printer;
    ASSERT_TRUE(printer.open(config, dir->path(), FormHooks()).isOk());
    EXPECT_EQ(printer.printLogo(picture, 50, 50).end, LogoResult::End::Printed);
    EXPECT_TRUE(helpShown);
    EXPECT_FALSE(ScreenShows("Der Drucker wartet."));
    PrintJobs jobs;
    EXPECT_TRUE(printer.close(jobs).isOk());
    EXPECT_TRUE(device.take() == logo);
}

TEST_F(PrinterTest, WaitingForAPortWatchesTheKeyboardAndAsksAfterThirtySeconds) {
    using platform::PortWait;
    struct Case {
        bool silent;
        // The low byte is the character: 0x246A ends in 0x6A, a small j.
        uint16_t key;  // 0: none comes
        PortWait answer;
    } cases[] = {
        {false, 0, PortWait::Wait},
        {false, 0x1071, PortWait::Wait},  // q is swallowed
        {false, KeyWord::Esc, PortWait::Stop},
        {true, 0x246A, PortWait::Wait},  // j
        {true, 0x314E, PortWait::Stop},  // N
        {true, KeyWord::Esc, PortWait::Stop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.silent) + " " + std::to_string(c.key));
        // Kept to show that the question box puts back what it covered.
        const std::vector<uint8_t> screen = ScreenBytes();
        // Only the first 40 characters are looked for, up to "30 Sek", as the rest of the question
        // may stand on another row.
        bool asked = false;
        // Without the question, one look at the keyboard: one step of the script.
        if (c.silent) machine->action([&] { asked = ScreenShows(PortSilentQuestion(1).substr(0, 40)); });
        // After the look at the question this key answers it. Without a question, the key or the
        // empty step is the single look that WaitForPort takes.
        if (c.key) machine->key(c.key);
        else machine->action([] {});
        EXPECT_EQ(WaitForPort(1, c.silent), c.answer);
        EXPECT_TRUE(machine->scriptEmpty());
        EXPECT_EQ(asked, c.silent);
        EXPECT_EQ(KeyRingCount(), 0);
        EXPECT_EQ(ScreenBytes(), screen);
    }
    EXPECT_EQ(PortSilentQuestion(1), "Der Drucker an LPT2 reagiert seit 30 Sekunden nicht. Weiter warten? (J/N)");
}
