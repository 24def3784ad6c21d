#include "print/printer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config/configfile.h"
#include "helpbuilder.h"
#include "platform/keywords.h"
#include "platform/headless.h"
#include "platform/printerports.h"
#include "print/printerwait.h"
#include "tui/keyboard.h"
#include "tuitest.h"

using platform::PrinterStatus::TimeOut;

namespace {

// A command destination that writes every job between a "<" and a ">" line.
std::string JobCommand(const std::string& out) { return "|(echo '<'; /bin/cat; echo '>') >> '" + out + "'"; }

bool ScreenShows(const std::string& text) {
    for (int row = 1; row <= 25; ++row)
        if (platform::screenRow(row).find(text) != std::string::npos) return true;
    return false;
}

}  // namespace

// Ports go where a test sets them; no lp, no printer device.
class PrinterTest : public TuiTest {
protected:
    void SetUp() override {
        TuiTest::SetUp();
        ConfigRecord = DefaultConfigRecord();
        ConfigRecord.PortName = "LPT1";
        ConfigRecord.InitString = "";
        ConfigRecord.BiosPrinter = 0;
        platform::setPrinterDeviceRoot(dir->path() + "root");
    }
    void SetPort(int n, const std::string& setting) {
        ports[n].emplace(("ZETT_LPT" + std::to_string(n + 1)).c_str(), setting.c_str());
    }
    // Sends port n to a file in the program folder and returns its name.
    std::string PortToFile(int n) {
        std::string name = "port" + std::to_string(n + 1) + ".out";
        SetPort(n, dir->file(name));
        return name;
    }

    ScopedEnv lpt1{"ZETT_LPT1", nullptr}, lpt2{"ZETT_LPT2", nullptr}, lpt3{"ZETT_LPT3", nullptr};
    ScopedEnv path{"PATH", "/nonexistent-zett-bin"};
    std::optional<ScopedEnv> ports[3];
};

TEST_F(PrinterTest, OpeningSendsInitStringOnlyToAnLptPort) {
    struct Case {
        const char* portName;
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
        ConfigRecord.PortName = c.portName;
        ConfigRecord.InitString = c.init;
        EXPECT_TRUE(OpenPrinter().isOk());
        EXPECT_TRUE(OutputOpen);
        // On the printer at once, not only when the channel is closed.
        EXPECT_EQ(dir->read(out[c.port]), c.expected);
        EXPECT_TRUE(ClosePrinter().isOk());
        EXPECT_FALSE(OutputOpen);
        for (int n = 0; n < 3; ++n) EXPECT_EQ(dir->read(out[n]), n == c.port ? c.expected : "") << n;
        for (int n = 0; n < 3; ++n) dir->write(out[n], "");
    }
}

TEST_F(PrinterTest, FilePortNameAppendsTextWhileLogoGoesToTheBiosPort) {
    SetPort(1, JobCommand(dir->file("jobs")));
    ConfigRecord.PortName = "BRIEFE.PRN";
    ConfigRecord.InitString = "INIT";
    ConfigRecord.BiosPrinter = 1;
    for (const char* line : {"Erster", "Zweiter"}) {
        EXPECT_TRUE(OpenPrinter().isOk());
        ASSERT_TRUE(OutputOpen);
        EXPECT_TRUE(OutputFile.writeLine(line).isOk());
        PrinterBytes("\x1BK");
        EXPECT_TRUE(OutputFile.write("\f").isOk());
        EXPECT_TRUE(ClosePrinter().isOk());
    }
    EXPECT_EQ(dir->read("BRIEFE.PRN"), "Erster\r\n\fZweiter\r\n\f");
    // Each letter's logo bytes were one job, ended with the letter.
    EXPECT_EQ(dir->read("jobs"), "<\n\x1BK>\n<\n\x1BK>\n");
}

TEST_F(PrinterTest, LetterIsOneJobWithTextAndLogoInOrder) {
    SetPort(0, JobCommand(dir->file("jobs")));
    ConfigRecord.InitString = "\x1B@";
    EXPECT_TRUE(OpenPrinter().isOk());
    EXPECT_TRUE(OutputFile.write("  ").isOk());
    PrinterBytes("\x1B*\x01");
    EXPECT_TRUE(OutputFile.writeLine("Text").isOk());
    EXPECT_TRUE(OutputFile.write("\f").isOk());
    EXPECT_TRUE(ClosePrinter().isOk());
    EXPECT_EQ(dir->read("jobs"), "<\n\x1B@  \x1B*\x01Text\r\n\f>\n");
    // A channel left open is closed by the next opening: two jobs.
    EXPECT_TRUE(OpenPrinter().isOk());
    EXPECT_TRUE(OutputFile.write("A").isOk());
    EXPECT_TRUE(OpenPrinter().isOk());
    EXPECT_TRUE(OutputFile.write("B").isOk());
    EXPECT_TRUE(ClosePrinter().isOk());
    EXPECT_EQ(dir->read("jobs"), "<\n\x1B@  \x1B*\x01Text\r\n\f>\n<\n\x1B@\x41>\n<\n\x1B@\x42>\n");
}

TEST_F(PrinterTest, PortThatIsNotReadyLeavesTheChannelClosed) {
    ConfigRecord.PortName = "LPT2";
    ConfigRecord.InitString = "\x1B@";
    EXPECT_NE(OpenPrinter().code(), 0);
    EXPECT_FALSE(OutputOpen);
    EXPECT_FALSE(OutputFile.isOpen());
    EXPECT_FALSE(dir->exists("LPT2"));
}

TEST_F(PrinterTest, FailedWriteIsReturnedAndTheChannelStaysOpen) {
    SetPort(0, "/dev/full");
    ConfigRecord.InitString = "\x1B@";
    EXPECT_EQ(OpenPrinter().code(), 101);  // the InitString's write
    EXPECT_TRUE(OutputOpen);
    EXPECT_EQ(OutputFile.writeLine("Text").code(), 101);
    EXPECT_TRUE(ClosePrinter().isOk());
}

TEST_F(PrinterTest, TimeOutRetriesTheSameByteAndSwallowsOtherKeys) {
    std::string out = PortToFile(0);
    int asked = 0;
    platform::setPrinterStatusHook([&](int) -> uint8_t { return ++asked <= 3 ? TimeOut : 0; });
    machine->key(0x1071);  // q
    machine->action([] {});
    machine->action([] {});
    PrinterBytes("Zy");
    EXPECT_EQ(asked, 5);
    EXPECT_FALSE(PrintAborted);
    EXPECT_EQ(KeyRingCount(), 0);
    EXPECT_FALSE(KeyWaitingNow());
    (void)ClosePrinter();  // the channel was never opened
    EXPECT_EQ(dir->read(out), "Zy");
}

TEST_F(PrinterTest, EscDuringTimeOutAbortsTheRestOfTheLogo) {
    std::string out = PortToFile(0);
    int asked = 0;
    platform::setPrinterStatusHook([&](int) -> uint8_t {
        ++asked;
        return TimeOut;
    });
    machine->action([] {});
    machine->key(KeyWord::Esc);
    PrinterBytes("abc");
    EXPECT_TRUE(PrintAborted);
    EXPECT_EQ(asked, 2);
    PrinterByte('d');
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(dir->read(out), "");
}

TEST_F(PrinterTest, KeyTypedWhileBytesFlow) {
    struct Case {
        uint16_t key;
        bool aborts;
        std::string sent;
    } cases[] = {{KeyWord::Esc, true, "a"}, {0x1071, false, "abc"}, {KeyWord::F2, false, "abc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        std::string out = PortToFile(0);
        PrintAborted = false;
        StuffKey(c.key);
        PrinterBytes("abc");
        platform::endPrintJob(0);
        EXPECT_EQ(PrintAborted, c.aborts);
        EXPECT_FALSE(KeyWaitingNow());
        EXPECT_EQ(dir->read(out), c.sent);
        dir->write(out, "");
    }
}

TEST_F(PrinterTest, F1WhileThePrinterWaitsShowsHelpThenPrintingGoesOn) {
    builders::HelpFiles help = builders::CompileHelp(".topic 0 Drucken\nDer Drucker wartet.\n");
    dir->write("ZETT.HIN", help.index);
    dir->write("ZETT.HLP", help.texts);
    std::string out = PortToFile(0);
    bool helpShown = false;
    platform::setPrinterStatusHook([&](int) -> uint8_t { return helpShown ? 0 : TimeOut; });
    machine->key(KeyWord::F1);
    machine->action([&] { helpShown = ScreenShows("Der Drucker wartet."); });
    machine->key(KeyWord::Esc);  // leaves the help viewer
    PrinterBytes("L");
    EXPECT_TRUE(helpShown);
    EXPECT_FALSE(PrintAborted);
    EXPECT_FALSE(ScreenShows("Der Drucker wartet."));
    platform::endPrintJob(0);
    EXPECT_EQ(dir->read(out), "L");
}

TEST_F(PrinterTest, WaitingForAPortWatchesTheKeyboardAndAsksAfterThirtySeconds) {
    using platform::PortWait;
    struct Case {
        bool silent;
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
        PrintAborted = false;
        const std::vector<uint8_t> screen = ScreenBytes();
        bool asked = false;
        // Without the question, one look at the keyboard: one step of the script.
        if (c.silent) machine->action([&] { asked = ScreenShows(PortSilentQuestion(1).substr(0, 40)); });
        if (c.key) machine->key(c.key);
        else machine->action([] {});
        EXPECT_EQ(WaitForPort(1, c.silent), c.answer);
        EXPECT_TRUE(machine->scriptEmpty());
        EXPECT_EQ(asked, c.silent);
        EXPECT_EQ(PrintAborted, c.answer == PortWait::Stop) << "a logo in progress ends with the job";
        EXPECT_EQ(KeyRingCount(), 0);
        EXPECT_EQ(ScreenBytes(), screen);
    }
    EXPECT_EQ(PortSilentQuestion(1), "Der Drucker an LPT2 reagiert seit 30 Sekunden nicht. Weiter warten? (J/N)");
}
