/*
 * Runs OutputLetter as the form does and compares the bytes that reach the printer, the print file
 * or the fax file, and the boxes the user sees. The fixture fills the global ConfigRecord and
 * Cards->record, which OutputLetter reads, so a test changes those first and then calls Run. Keys
 * and box checks are queued on the scripted machine beforehand, in the order the program will ask
 * for them. Printers are stood in for by files or shell commands named in ZETT_LPT1, and the fax
 * program by a batch that records its arguments.
 */
#include "letter/outputletter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/zettutil.h"
#include "cardfile/cardfile.h"
#include "config/configfile.h"
#include "exec/runcommand.h"
#include "platform/drives.h"
#include "platform/environment.h"
#include "platform/keywords.h"
#include "platform/headless.h"
#include "platform/printerports.h"
#include "pcxtest.h"
#include "platform/bytesink.h"
#include "print/logoprint.h"
#include "runtime/catalogue.h"
#include "testcards.h"
#include "tui/keyboard.h"
#include "tui/screen.h"
#include "tuitest.h"
#include "util/textutil.h"

namespace {

// SetUp stores this as InitString, so it leads the expected bytes of a letter sent to LPT1. The
// fax file and the print file BRIEFE.PRN are expected without it.
const std::string kInit = "\x1B@";
// WriteLetterText adds this when it is given a printer, so it closes printed letters and is
// missing from fax files.
const std::string kFormFeed = "\f";
// Writes each argument on a line of ARGS.TXT in the current directory,
// with a first line that tells which batch ran.
std::string Recorder(const std::string& who) { return "printf '%s\\n' " + who + " \"$@\" > ARGS.TXT\n"; }

// Searches row by row, so a text that a box breaks over two rows is not found; callers pass a
// piece that fits on one row.
bool ScreenShows(const std::string& text) {
    for (int row = 1; row <= 25; ++row)
        if (platform::screenRow(row).find(text) != std::string::npos) return true;
    return false;
}

// The text of a box message as the box shows it (the key hint dropped).
std::string BoxText(int message) { return Message(message).substr(0, 30); }

}  // namespace

// Fixture with an open card file, two templates and one filled-in letter. PATH leads nowhere and
// the printer device root is a folder of the test, so a test reaches a printer only by what it
// sets up itself.
class OutputLetterTest : public TuiTest {
protected:
    void SetUp() override {
        TuiTest::SetUp();
        InitTextUtil();
        InitExecModule();  // as at start-up: the fax batch is also looked for in the program folder
        oldDir = platform::currentDirectory();
        ConfigRecord = DefaultConfigRecord();
        ConfigRecord.InitString = kInit;
        // Both numbers can be read off the expected bytes: two top lines give "\r\n\r\n" and the
        // margin puts three blanks before each text line. A kind-6 letter gets the margin but not
        // the top lines.
        ConfigRecord.TopLines = 2;
        ConfigRecord.LeftMargin = 3;
        // Any value but 5 lets LogoPart go on to the logo dialog for F2; the tests of message 1103
        // set 5.
        ConfigRecord.GraphicsMode = 0;
        ConfigRecord.SenderName = "Hans Absender";
        platform::setPrinterDeviceRoot(dir->path() + "root");
        // MergeTemplate builds the file name from the letter's kind, "ZETT" + kind + ".TXT". Kinds
        // 1 and 6 therefore have a template here, and kind 3 is free for the test of a missing
        // one.
        dir->write("ZETT1.TXT", "An #EMPFAENGER#\r\n#ZEILE#\r\nGruss #ABSNAME#\r\n");
        dir->write("ZETT6.TXT", "Logo-Brief an #EMPFAENGER#\r\n");
        // The card file has to be open before the record is cleared and filled, since OutputLetter
        // returns at once when Cards is null.
        ASSERT_TRUE(OpenCardFile("ZETT", Cards).isOk());
        ClearRecord(*Cards);
        Cards->record.recipient = "Dr. K. Meier";
        Cards->record.fax = "0221 4711";
        // Slot 1 stays empty on purpose. LastTextSlot returns 3 for slots 0 and 2, so #ZEILE#
        // gives three lines with a blank one in the middle.
        Cards->record.lines[0] = "Guten Tag,";
        Cards->record.lines[2] = "bis bald.";
    }
    // Some tests step into the program folder, so the old directory is restored before the base
    // class tears down.
    void TearDown() override {
        platform::changeDirectory(oldDir);
        TuiTest::TearDown();
    }
    // A reference into the record buffer that OutputLetter reads, so a change made here takes
    // effect in the next Run without storing the card.
    LetterRecord& letter() { return Cards->record; }

    // The printer port LPT1 goes to a file of the program folder.
    void PrinterToFile() { lpt1.emplace("ZETT_LPT1", dir->file("LPT1.OUT").c_str()); }
    // Tests that print more than once remove LPT1.OUT in between, so that what is read comes from
    // a single run.
    std::string Printed() const { return dir->read("LPT1.OUT"); }
    // A fax directory in the program folder, optionally with a recording batch.
    void FaxDirectory(bool withBatch) {
        mkdir(dir->file("fax").c_str(), 0755);
        ConfigRecord.FaxDir = dir->path() + "fax";
        if (withBatch) dir->write("fax/BITFAX.BAT", Recorder("faxdir"));
    }
    // Expects a box showing text and closes it with a key.
    void ExpectBox(const std::string& text) {
        // The look at the screen is queued before the key, because Enter closes the box. A box
        // that does not show the text leaves a "<not shown: ...>" entry, so comparing boxes fails
        // with the missing text in its message.
        machine->action([this, text] { boxes.push_back(ScreenShows(text) ? text : "<not shown: " + text + ">"); });
        machine->key(KeyWord::Enter);
    }
    // The script must be used up: a box that was expected but did not come leaves its action and
    // its Enter in the queue, and the check fails.
    void Run(uint8_t key) {
        OutputLetter(key);
        EXPECT_TRUE(machine->scriptEmpty());
    }

    // The merged kind-1 letter as it reaches printer and fax file.
    std::string LetterText() const {
        // The empty text line keeps the blanked placeholder's seven columns.
        return "   An Dr. K. Meier\r\n   Guten Tag,\r\n" + std::string(3 + 7, ' ') +
               "\r\n   bis bald.\r\n   Gruss Hans Absender\r\n";
    }

    std::string oldDir;
    // Optional because some tests need ZETT_LPT1 unset, and others replace it with emplace for
    // each command of a table.
    std::optional<ScopedEnv> lpt1;
    // Hides any lp of the machine running the tests. Tests whose print commands need real tools
    // put kSystemPath over it with a ScopedEnv of their own.
    ScopedEnv path{"PATH", "/nonexistent-zett-bin"};
    // What the ExpectBox checks found, in the order the boxes came up. Tests that loop over cases
    // clear it before each case.
    std::vector<std::string> boxes;
};

TEST(FaxBaseNameTest, NameFromTheRecipient) {
    InitTextUtil();
    struct Case {
        const char* recipient;
        const char* name;
    } cases[] = {
        {"M\x81ller & S\x94hne GmbH", "MLLERS"},  // MÜLLER & SÖH -> MÜLLER&S
        {"Dr. K. Meier", "DRKMEI"},               // DR.K.MEIER -> DR.K.MEI
        {"0221 4711", "FAX"},
        {"", "FAX"},
        {"  meier", "MEIER"},
        {"Ab.Cd.Ef.Gh.Ij", "ABCDEF"},         // AB.CD.EF.GH. -> AB.CD.EF
        {"Schmidt-Rottluff KG", "SCHMIDT"},   // SCHMIDT- -> SCHMIDT
        {"A B C D E F G H I J K", "ABCDEF"},  // 12 characters first, then the blanks go
    };
    // The same function names the file in FaxFileName and the -F argument in FaxCommand, so a
    // change in its rules moves both together. Digits count towards the 8 characters but are
    // dropped afterwards, which is why "0221 4711" ends as "FAX".
    for (const Case& c : cases) EXPECT_EQ(FaxBaseName(c.recipient), c.name) << c.recipient;
}

TEST_F(OutputLetterTest, PrintingSendsInitTopLinesTheMergedLetterAndOneFormFeed) {
    PrinterToFile();
    Run(Scan::F2);
    EXPECT_EQ(Printed(), kInit + "\r\n\r\n" + LetterText() + kFormFeed);

    // zettutil print puts out the same bytes for the stored letter.
    ASSERT_TRUE(StoreRecord(*Cards, true).isOk());
    // zettutil gets a folder and not the settings in memory, so the record is written out byte for
    // byte as the folder's ZETT.CFG. Without it the top lines, the margin and InitString could
    // differ from the form's.
    dir->write("ZETT.CFG", std::string(reinterpret_cast<const char*>(&ConfigRecord), sizeof ConfigRecord));
    // The letter's bytes go to a file descriptor of their own, apart from the two text streams,
    // which must stay empty when printing succeeds.
    std::FILE* raw = std::tmpfile();
    ASSERT_NE(raw, nullptr);
    std::ostringstream out, err;
    EXPECT_EQ(RunZettUtil({"print", dir->path(), "1"}, out, err, fileno(raw)), 0) << err.str();
    std::string bytes(4096, '\0');
    // Writing through the descriptor moved the file position to the end, so it has to go back
    // before reading. The buffer is then cut to the count that fread returns.
    std::rewind(raw);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), raw));
    std::fclose(raw);
    EXPECT_EQ(bytes, kInit + "\r\n\r\n" + LetterText() + kFormFeed);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");
}

TEST_F(OutputLetterTest, FaxFileInTheFaxDirectoryAndTheBatchGetsFileAndNumber) {
    FaxDirectory(true);
    PrinterToFile();
    const std::vector<uint8_t> screen = ScreenBytes();
    // A position away from the corner, so that a cursor SendFax did not put back would be noticed.
    SetCursorPos(17, 9);
    Run(Scan::F3);
    EXPECT_EQ(dir->read("fax/DRKMEI.$$$"), "\r\n\r\n" + LetterText()) << "no InitString, no form feed";
    // The number "0221 4711" is not quoted in the command, so its blank splits it and the batch
    // sees "-P0221" and "4711" as two arguments.
    EXPECT_EQ(dir->read("fax/ARGS.TXT"), "faxdir\n-FDRKMEI.$$$\n-P0221\n4711\n");
    EXPECT_FALSE(dir->exists("fax/DUMMY.SWP"));
    EXPECT_FALSE(dir->exists("LPT1.OUT")) << "nothing goes to the printer";
    // SendFax changes into FaxDir to run the batch and must come back to the directory it found.
    EXPECT_EQ(platform::currentDirectory(), oldDir);
    EXPECT_EQ(ScreenBytes(), screen);
    EXPECT_EQ(CursorColumn(), 17);
    EXPECT_EQ(CursorRow(), 9);
}

// What lies at the fax file's name is replaced, never followed or waited
// for: a link or a hard link to the card file, or a FIFO.
TEST_F(OutputLetterTest, TheFaxFileIsMadeAnewWhateverLiesAtItsName) {
    // Stores the card first, so that ZETT.KE3 holds the letter and an output written through one
    // of the links would change the bytes kept here for comparison.
    ASSERT_TRUE(StoreRecord(*Cards, true).isOk());
    const std::string cards = dir->read("ZETT.KE3");
    struct Plant {
        const char* what;
        int (*make)(const char* ke3, const char* at);
    } plants[] = {
        {"a link to ZETT.KE3", [](const char* ke3, const char* at) { return symlink(ke3, at); }},
        {"a hard link of ZETT.KE3", [](const char* ke3, const char* at) { return link(ke3, at); }},
        {"a FIFO", [](const char*, const char* at) { return mkfifo(at, 0600); }},
    };
    FaxDirectory(true);
    for (const Plant& p : plants) {
        SCOPED_TRACE(p.what);
        // symlink, link and mkfifo all fail when the name exists, so the fax file of the round
        // before has to go first.
        std::remove(dir->file("fax/DRKMEI.$$$").c_str());
        ASSERT_EQ(p.make(dir->file("ZETT.KE3").c_str(), dir->file("fax/DRKMEI.$$$").c_str()), 0);
        Run(Scan::F3);
        EXPECT_EQ(dir->read("fax/DRKMEI.$$$"), "\r\n\r\n" + LetterText());
        struct stat st;
        // lstat looks at the name itself. With stat, a symbolic link left in place would pass as
        // the regular card file behind it.
        ASSERT_EQ(lstat(dir->file("fax/DRKMEI.$$$").c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        // A count of 1 shows that the hard link to the card file was replaced by a new file and
        // not just written over.
        EXPECT_EQ(st.st_nlink, 1u);
        EXPECT_TRUE(SameBytes(dir->read("ZETT.KE3"), cards));
        EXPECT_EQ(dir->read("fax/ARGS.TXT"), "faxdir\n-FDRKMEI.$$$\n-P0221\n4711\n");
    }
}

TEST_F(OutputLetterTest, AFaxNumberWithShellCharactersReachesTheBatchAsItStands) {
    FaxDirectory(true);
    letter().fax = "0221;touch PWNED;$(touch PWNED2)`touch PWNED3`|sh";
    Run(Scan::F3);
    // Blanks still separate arguments, but ";", "$(", backquotes and "|" arrive as plain
    // characters.
    EXPECT_EQ(dir->read("fax/ARGS.TXT"),
              "faxdir\n-FDRKMEI.$$$\n-P0221;touch\nPWNED;$(touch\nPWNED2)`touch\nPWNED3`|sh\n");
    // Looks in both the fax directory, where the batch runs, and the program folder.
    for (const char* name : {"PWNED", "PWNED2", "PWNED3"}) {
        EXPECT_FALSE(dir->exists(std::string("fax/") + name)) << name;
        EXPECT_FALSE(dir->exists(name)) << name;
    }
}

TEST_F(OutputLetterTest, TheBatchOfTheProgramFolderServesAFaxDirectoryWithoutOne) {
    FaxDirectory(false);
    dir->write("BITFAX.BAT", Recorder("programdir"));
    Run(Scan::F3);
    // It runs in the fax directory, where the fax file lies.
    EXPECT_EQ(dir->read("fax/ARGS.TXT"), "programdir\n-FDRKMEI.$$$\n-P0221\n4711\n");

    // The program folder keeps its batch, so this second run shows that the one in the fax
    // directory is preferred when both exist.
    dir->write("fax/BITFAX.BAT", Recorder("faxdir"));
    Run(Scan::F3);
    EXPECT_EQ(dir->read("fax/ARGS.TXT"), "faxdir\n-FDRKMEI.$$$\n-P0221\n4711\n");
}

// LogoPart checks the graphics mode before the key, so mode 5 gives 1103 for all three keys. In
// mode 0, F3 and F4 give 1100, while F2 opens the dialog and is tested separately. The letter goes
// out in each of these cases.
TEST_F(OutputLetterTest, LogoLetterMessagesAndNoTopLines) {
    struct Case {
        uint16_t key;
        uint8_t graphicsMode;
        int message;
    } cases[] = {
        {Scan::F3, 0, 1100}, {Scan::F4, 0, 1100}, {Scan::F2, 5, 1103}, {Scan::F3, 5, 1103}, {Scan::F4, 5, 1103},
    };
    FaxDirectory(true);
    PrinterToFile();
    letter().kind = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.key) + ", mode " + std::to_string(c.graphicsMode));
        ConfigRecord.GraphicsMode = c.graphicsMode;
        std::remove(dir->file("LPT1.OUT").c_str());
        std::remove(dir->file("fax/DRKMEI.$$$").c_str());
        boxes.clear();
        ExpectBox(BoxText(c.message));
        Run(static_cast<uint8_t>(c.key));
        EXPECT_EQ(boxes, std::vector<std::string>{BoxText(c.message)});
        // No "\r\n\r\n" in front although TopLines is 2, because MergeTemplate skips the top lines
        // for kind 6.
        const std::string text = "   Logo-Brief an Dr. K. Meier\r\n";
        if (c.key == Scan::F3) EXPECT_EQ(dir->read("fax/DRKMEI.$$$"), text);
        else EXPECT_EQ(Printed(), kInit + text + kFormFeed);
    }
}

TEST_F(OutputLetterTest, LogoDialogOfAKindSixLetter) {
    PrinterToFile();
    letter().kind = 6;
    const std::string text = "   Logo-Brief an Dr. K. Meier\r\n";

    // Esc at the file name: no logo, no empty line, the text is printed.
    std::string prompt;
    // Runs while the field waits for its first key. Column 7 of row 13 is where EditPrompt writes
    // the prompt.
    machine->action([&] { prompt = platform::screenText(7, 13, 20); });
    machine->key(KeyWord::Esc);
    Run(Scan::F2);
    EXPECT_EQ(prompt, Message(1104).substr(0, 20));
    EXPECT_EQ(Printed(), kInit + text + kFormFeed);

    // A size that is no number: message 1101, the empty line, the text.
    std::remove(dir->file("LPT1.OUT").c_str());
    for (char ch : std::string("logo.pcx")) machine->key(static_cast<uint8_t>(ch));
    machine->key(KeyWord::Enter);
    machine->action([&] { prompt = platform::screenText(7, 13, 20); });
    // The size field starts with "70"; the two Del keys empty it, so the text becomes "7x", which
    // ValInteger refuses.
    machine->key(KeyWord::Del);
    machine->key(KeyWord::Del);
    machine->key('7');
    machine->key('x');
    machine->key(KeyWord::Enter);
    ExpectBox(BoxText(1101));
    Run(Scan::F2);
    EXPECT_EQ(prompt, Message(1102).substr(0, 20));
    EXPECT_EQ(boxes, std::vector<std::string>{BoxText(1101)});
    // AskAndPrintLogo writes the empty line after message 1101 too; only leaving the file name
    // without Enter skips it. No logo.pcx is needed, as the size is refused before the file is
    // used.
    EXPECT_EQ(Printed(), kInit + "\r\n" + text + kFormFeed);
}

TEST_F(OutputLetterTest, AKindSixLogoIsPrintedAtTheTopThenAnEmptyLineAndTheText) {
    PrinterToFile();
    letter().kind = 6;
    dir->write("logo.pcx", PcxFileOf(TestPattern(120, 40)));
    // The logo is typed as a bare file name, so the program folder has to be the current
    // directory.
    ASSERT_EQ(platform::changeDirectory(dir->path()), 0);
    platform::MemorySink logo;
    // The expected bytes come from LogoPrint with the same settings, so this test checks where the
    // logo stands in the output and not how it is encoded. PrintTopLogo uses the one percentage
    // for both directions, hence 70 twice.
    LogoPrint("logo.pcx", 70, 70, {ConfigRecord.GraphicsMode, ConfigRecord.IbmVariant}, logo);
    // An empty or tiny result would let the comparison below pass without a logo having been
    // printed.
    ASSERT_GT(logo.bytes().size(), 100u);
    for (char ch : std::string("logo.pcx")) machine->key(static_cast<uint8_t>(ch));
    machine->key(KeyWord::Enter);
    machine->key(KeyWord::Enter);  // 70 %
    Run(Scan::F2);
    EXPECT_EQ(Printed(), kInit + logo.bytes() + "\r\n   Logo-Brief an Dr. K. Meier\r\n" + kFormFeed);
}

// The text goes to a print file, the logo to LPT2, which goes nowhere: the
// logo fails at once, the letter is printed, and the box tells afterwards.
TEST_F(OutputLetterTest, ALogoPortThatIsNotReadyIsShownAfterTheLetter) {
    ConfigRecord.PortName = "BRIEFE.PRN";
    ConfigRecord.BiosPrinter = 1;
    letter().kind = 6;
    dir->write("logo.pcx", PcxFileOf(TestPattern(120, 40)));
    ASSERT_EQ(platform::changeDirectory(dir->path()), 0);
    for (char ch : std::string("logo.pcx")) machine->key(static_cast<uint8_t>(ch));
    machine->key(KeyWord::Enter);
    machine->key(KeyWord::Enter);  // 70 %
    ExpectBox("Dateizugriff verweigert!");
    Run(Scan::F2);
    EXPECT_EQ(boxes, std::vector<std::string>{"Dateizugriff verweigert!"});
    // The text is complete because AskAndPrintLogo returns false only for a stopped logo; a failed
    // write is noted in problem and shown once the printer is closed.
    EXPECT_EQ(dir->read("BRIEFE.PRN"), "\r\n   Logo-Brief an Dr. K. Meier\r\n" + kFormFeed);
}

TEST_F(OutputLetterTest, ALogoPlaceholderInAFaxShowsItsBoxEachTime) {
    FaxDirectory(true);
    dir->write("ZETT1.TXT", "#LOGO/a.pcx/50/50#An #EMPFAENGER#\r\n#LOGO/b.pcx/9/9#\r\n");
    // One box is queued for each of the two placeholders.
    ExpectBox("Grafikeinbindung nur beim Ausdruck m\x94glich!");
    ExpectBox("Grafikeinbindung nur beim Ausdruck m\x94glich!");
    Run(Scan::F3);
    EXPECT_EQ(boxes, std::vector<std::string>(2, "Grafikeinbindung nur beim Ausdruck m\x94glich!"));
    // ProcessLine blanks a placeholder but keeps its columns: "#LOGO/a.pcx/50/50#" is 18
    // characters and "#LOGO/b.pcx/9/9#" is 16, each after the margin of 3.
    EXPECT_EQ(dir->read("fax/DRKMEI.$$$"),
              "\r\n\r\n" + std::string(3 + 18, ' ') + "An Dr. K. Meier\r\n" + std::string(3 + 16, ' ') + "\r\n");
    EXPECT_EQ(dir->read("fax/ARGS.TXT"), "faxdir\n-FDRKMEI.$$$\n-P0221\n4711\n");
}

// A recipient whose name reads as a printer device gets a fax file like any
// other, not a print job.
TEST_F(OutputLetterTest, AFaxFileNamedLikeAPrinterIsAFile) {
    FaxDirectory(true);
    PrinterToFile();
    letter().recipient = "Prn";
    Run(Scan::F3);
    // "#EMPFAENGER#" takes 12 columns and "Prn" fills 3 of them, so 9 blanks remain before the
    // line ends.
    EXPECT_EQ(dir->read("fax/PRN.$$$"), "\r\n\r\n   An Prn" + std::string(9, ' ') + "\r\n   Guten Tag,\r\n" +
                                            std::string(3 + 7, ' ') + "\r\n   bis bald.\r\n   Gruss Hans Absender\r\n");
    EXPECT_EQ(dir->read("fax/ARGS.TXT"), "faxdir\n-FPRN.$$$\n-P0221\n4711\n");
    EXPECT_FALSE(dir->exists("LPT1.OUT"));
}

TEST_F(OutputLetterTest, AFaxFileThatCannotBeCreatedIsShownAndNotSent) {
    // This folder is not created, so createFresh fails and FaxOnScreen goes past both the merge
    // and SendFax.
    ConfigRecord.FaxDir = dir->path() + "nosuch";
    // A batch that ran would write ARGS.TXT here, where the fax program
    // would start when the fax directory is missing.
    dir->write("BITFAX.BAT", Recorder("programdir"));
    ASSERT_EQ(platform::changeDirectory(dir->path()), 0);
    ExpectBox("Pfad nicht gefunden!");
    Run(Scan::F3);
    EXPECT_EQ(boxes, std::vector<std::string>{"Pfad nicht gefunden!"});
    EXPECT_FALSE(dir->exists("ARGS.TXT"));
    EXPECT_EQ(platform::currentDirectory() + "/", dir->path());
}

TEST_F(OutputLetterTest, APrinterPortThatIsNotReadyIsShownOnce) {
    // No ZETT_LPT1, no lp on PATH, no printer device.
    ExpectBox("Dateizugriff verweigert!");
    Run(Scan::F2);
    EXPECT_EQ(boxes, std::vector<std::string>{"Dateizugriff verweigert!"});
}

TEST_F(OutputLetterTest, AWriteThatFailsWhilePrintingIsShownOnceWhenTheLetterHasEnded) {
    // /dev/full can be opened, but writing to it fails as on a full disk, so the error arises
    // after the port has been opened.
    lpt1.emplace("ZETT_LPT1", "/dev/full");
    ExpectBox("Unbekannter Fehler: 101");
    Run(Scan::F2);
    EXPECT_EQ(boxes, std::vector<std::string>{"Unbekannter Fehler: 101"});
}

TEST_F(OutputLetterTest, AFaxCommandThatCannotBeStartedIsShownAfterTheScreenIsBack) {
    FaxDirectory(true);
    // With no shell to start, RunCommand returns a code other than 0, which FaxOnScreen turns into
    // the status shown in the box.
    platform::setEnvironmentValue("COMSPEC", dir->path() + "nosuch-shell");
    const std::vector<uint8_t> screen = ScreenBytes();
    std::vector<uint8_t> underBox;
    machine->action([&] {
        boxes.push_back(ScreenShows("Datei nicht gefunden!") ? "shown" : "not shown");
        // Copies the top 20 rows, 80 cells of 2 bytes each, while the box is still open. This
        // proves that SendFax closed its full-screen window before the error was shown.
        underBox.assign(platform::screenCells(), platform::screenCells() + 80 * 2 * 20);
    });
    machine->key(KeyWord::Enter);
    Run(Scan::F3);
    EXPECT_EQ(boxes, std::vector<std::string>{"shown"});
    // The rows above the box are the form's again.
    EXPECT_EQ(underBox, std::vector<uint8_t>(screen.begin(), screen.begin() + 80 * 2 * 20));
    EXPECT_EQ(ScreenBytes(), screen);
    // The fax file was written whole before the command failed, and it stays in place.
    EXPECT_TRUE(dir->exists("fax/DRKMEI.$$$"));
    EXPECT_FALSE(dir->exists("fax/ARGS.TXT"));
    EXPECT_EQ(platform::currentDirectory(), oldDir);
}

TEST_F(OutputLetterTest, AMissingTemplateIsNoPrinterError) {
    PrinterToFile();
    // There is no ZETT3.TXT. The failure ends up in templateRead, which NoteWrites does not look
    // at, so just the top lines and the form feed follow InitString.
    letter().kind = 3;
    Run(Scan::F2);  // no box: the script is empty
    EXPECT_EQ(Printed(), kInit + "\r\n\r\n" + kFormFeed);
}

namespace {

// Where the print commands of the tests below are found (the fixture's PATH
// has no lp, and nothing else).
const char* const kSystemPath = "/usr/bin:/bin";
// PrintOnScreen shows this in place of the write error that stopping the job causes, so one box is
// expected.
const std::string kStopped = "Druckauftrag an LPT1 abgebrochen!";

}  // namespace

TEST_F(OutputLetterTest, APrintCommandThatFailsOrTakesLessThanTheLetterIsShownWithItsStatus) {
    ScopedEnv tools{"PATH", kSystemPath};
    const std::string out = dir->file("cmd.out");
    struct Case {
        std::string command;
        std::string box;  // "": no box
    } cases[] = {
        {"|false", "Druckbefehl f\x81r LPT1 endete mit Status 1!"},
        {"|exit 3", "Druckbefehl f\x81r LPT1 endete mit Status 3!"},
        {"|no-such-command", "Druckbefehl f\x81r LPT1 nicht gefunden (Status 127)!"},
        {"|head -c 10", "Druckbefehl f\x81r LPT1 endete, ohne alles zu lesen (Status 0)!"},
        {"|cat > /dev/full", "Druckbefehl f\x81r LPT1 endete mit Status 1!"},
        {"|true", "Druckbefehl f\x81r LPT1 endete, ohne alles zu lesen (Status 0)!"},
        {"|kill -9 $$", "Druckbefehl f\x81r LPT1 durch Signal 9 beendet!"},
        {"|cat > '" + out + "'", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // A value starting with "|" is run as a command that reads the letter. Status 0 alone is
        // not enough: "head -c 10" ends with 0 but leaves most of the letter unread, and that has
        // a box of its own.
        lpt1.emplace("ZETT_LPT1", c.command.c_str());
        boxes.clear();
        if (!c.box.empty()) ExpectBox(c.box);
        Run(Scan::F2);
        EXPECT_EQ(boxes, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
    }
    // Written by the last case, the one that expects no box.
    EXPECT_EQ(dir->read("cmd.out"), kInit + "\r\n\r\n" + LetterText() + kFormFeed);
    EXPECT_EQ(ChildProcessCount(), 0);
}

TEST_F(OutputLetterTest, EscStopsAPrintCommandThatNeverReadsOrNeverEnds) {
    ScopedEnv tools{"PATH", kSystemPath};
    // Kept so that the short letter can be put back, as the last case needs it after two long
    // ones.
    const std::string shortTemplate = dir->read("ZETT1.TXT");
    std::string longTemplate;
    // Each line comes out as 48 bytes: 3 of margin, 31 of text, 12 of recipient and 2 for the line
    // end. 3000 of them make 144,000 bytes, more than the 65,536 a Linux pipe holds by default.
    for (int i = 0; i < 3000; ++i) longTemplate += "Eine lange Zeile des Briefs an #EMPFAENGER#\r\n";
    struct Case {
        const char* command;
        bool longLetter;
    } cases[] = {
        {"|sleep 1000", false},  // the letter fits the pipe: its end is waited for
        {"|sleep 1000", true},   // more than the pipe holds: a write waits
        {"|cat > /dev/null; sleep 1000", true},
        {"|trap '' TERM; exec sleep 1000", false},  // ended with SIGKILL
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.longLetter ? ", long letter" : ""));
        dir->write("ZETT1.TXT", c.longLetter ? longTemplate : shortTemplate);
        lpt1.emplace("ZETT_LPT1", c.command);
        boxes.clear();
        machine->key('q');  // other keys do nothing
        machine->key(KeyWord::Esc);
        ExpectBox(kStopped);
        Run(Scan::F2);
        EXPECT_EQ(boxes, std::vector<std::string>{kStopped});
        EXPECT_EQ(ChildProcessCount(), 0) << "the command was ended";
    }
}

TEST_F(OutputLetterTest, APrinterThatTakesNothingForThirtySecondsAsksWhetherToWaitOn) {
    ScopedEnv tools{"PATH", kSystemPath};
    lpt1.emplace("ZETT_LPT1", "|sleep 1000");
    int64_t now = 0;
    // Time moves only when an action below changes now, so the 30 seconds pass without real
    // waiting.
    platform::setPrinterClock([&] { return now; });
    std::vector<bool> asked;
    auto look = [&] { asked.push_back(ScreenShows("LPT1 reagiert seit 30 Sekunden nicht. Weiter warten? (J/N)")); };
    machine->action([&] {
        look();
        now += platform::kPortSilenceMs - 1;
    });
    machine->action([&] {
        look();
        now += 1;
    });
    machine->action(look);
    machine->key('J');  // waits another 30 seconds
    machine->action([&] {
        look();
        now += platform::kPortSilenceMs;
    });
    machine->action(look);
    machine->key('N');
    ExpectBox(kStopped);
    Run(Scan::F2);
    // One entry for each look: at the start, 1 ms before the limit, at the limit, after "J", and
    // after a further full period. The fourth being false shows that "J" closes the question and
    // starts the count again.
    EXPECT_EQ(asked, (std::vector<bool>{false, false, true, false, true}));
    EXPECT_EQ(boxes, std::vector<std::string>{kStopped});
    EXPECT_EQ(ChildProcessCount(), 0);
}

// A stopped logo makes AskAndPrintLogo return false, so PrintOnScreen leaves out WriteLetterText
// and goes on to close the printer, where the stopped job is reported.
TEST_F(OutputLetterTest, EscWhileALogoWaitsForThePrintCommandLeavesOutTheLetterText) {
    ScopedEnv tools{"PATH", kSystemPath};
    lpt1.emplace("ZETT_LPT1", "|sleep 1000");
    // Noise does not compress: the logo is more than the pipe holds.
    Bitmap noise(2354, std::vector<bool>(1600));
    // A fixed seed gives the same noise, and so the same logo size, in each run.
    uint32_t seed = 1;
    for (auto& row : noise)
        for (std::size_t i = 0; i < row.size(); ++i) row[i] = ((seed = seed * 1103515245 + 12345) >> 16) & 1;
    dir->write("logo.pcx", PcxFileOf(noise));
    ASSERT_EQ(platform::changeDirectory(dir->path()), 0);
    letter().kind = 6;
    for (char ch : std::string("logo.pcx")) machine->key(static_cast<uint8_t>(ch));
    machine->key(KeyWord::Enter);
    machine->key(KeyWord::Enter);  // 70 %
    bool duringLogo = false;
    // Taken while the logo is held up by a command that reads nothing, just before Esc is pressed.
    machine->action([&] { duringLogo = ScreenShows(Message(1102).substr(0, 20)); });
    machine->key(KeyWord::Esc);
    ExpectBox(kStopped);
    Run(Scan::F2);
    EXPECT_TRUE(duringLogo) << "the size prompt stays open while the logo prints";
    EXPECT_EQ(boxes, std::vector<std::string>{kStopped});
    EXPECT_EQ(ChildProcessCount(), 0);
}
