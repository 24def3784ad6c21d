/*
 * Exercises loading, checking, saving and colour selection of ZETT.CFG on files in a test folder.
 * The usual path is to put a file state in place, call LoadConfiguration, and compare both the
 * returned problem and the bytes left on disk. Results also land in the globals ConfigRecord and
 * ActiveScheme, so FillActiveColours has to follow a load. The last test of the plain check needs
 * no folder and calls CheckConfiguration directly.
 */
#include "config/configfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/atomicfile.h"
#include "testenv.h"
#include "tui/screen.h"

class ConfigTest : public HeadlessTest {
protected:
    // Copies the packed record as it lies in memory, the same byte form that
    // WriteDefaultConfiguration puts on disk.
    std::string DefaultBytes() {
        ConfigRecordLayout r = DefaultConfigRecord();
        return std::string(reinterpret_cast<char*>(&r), sizeof r);
    }
};

TEST_F(ConfigTest, DefaultRecordBytes) {
    std::string b = DefaultBytes();
    ASSERT_EQ(b.size(), 1780u);
    // A PString starts with its length byte, so LPT1 takes five bytes: 4 and the characters.
    EXPECT_EQ(b.substr(0, 5), std::string("\x04LPT1", 5));
    // Offset 44 follows the 13 bytes of PortName and the 31 of PrinterName.
    EXPECT_EQ(b[44], 2);
    EXPECT_EQ(static_cast<uint8_t>(b[45 + 4]), 0xF0);   // MonoColours[4]
    EXPECT_EQ(static_cast<uint8_t>(b[65 + 10]), 0x10);  // ColourColours[10]
    EXPECT_EQ(static_cast<uint8_t>(b[85 + 13]), 0x70);  // AltColours[13]
    EXPECT_EQ(b[105], 1);
    EXPECT_EQ(b.substr(106, 10), std::string("\x09Zettelfix", 10));
    EXPECT_EQ(b[116], 3);
    EXPECT_EQ(b[904], 5);
    EXPECT_EQ(b[1519], 1);
    EXPECT_EQ(b[1776], 5);
    EXPECT_EQ(b[1779], 1);
    // Every other byte is zero.
    std::string zeros = b;
    // Blanks the bytes compared above, then the three colour tables (45 to 104) and the signature
    // (106 to 115). Whatever is still nonzero would be a default this test does not know.
    for (int i : {0, 1, 2, 3, 4, 44, 105, 116, 904, 1519, 1776, 1779}) zeros[i] = 0;
    for (int i = 45; i < 105; ++i) zeros[i] = 0;
    for (int i = 106; i < 116; ++i) zeros[i] = 0;
    EXPECT_EQ(zeros, std::string(1780, '\0'));
}

TEST_F(ConfigTest, FirstStartCreatesDefaults) {
    EXPECT_FALSE(LoadConfiguration().any());
    FillActiveColours();
    EXPECT_EQ(dir->read("ZETT.CFG"), DefaultBytes());
    EXPECT_EQ(ActiveScheme, 2);
    EXPECT_EQ(TextColour, 0x0F);
    EXPECT_EQ(KeyLineBackground, 0x10);
}

TEST_F(ConfigTest, ShortFileIsReplacedSilentlyAndKept) {
    // These 94 bytes are fewer than one record, so the read ends with code 100 and KeepShortFile
    // copies them before the defaults take the name.
    const std::string typed = "\x04LPT2 von Hand" + std::string(80, 'x');
    dir->write("ZETT.CFG", typed);
    EXPECT_FALSE(LoadConfiguration().any());
    EXPECT_EQ(dir->read("ZETT.CFG"), DefaultBytes());
    EXPECT_EQ(dir->read("ZETT.CFG.BAK"), typed);
}

// An empty ZETT.CFG or a FIFO holds nothing to keep: replaced, no backup,
// and the FIFO does not block the start.
TEST_F(ConfigTest, EmptyFileOrFifoIsReplacedWithoutBackup) {
    // KeepShortFile returns at a size of 0, which is why no backup appears.
    dir->write("ZETT.CFG", "");
    EXPECT_FALSE(LoadConfiguration().any());
    EXPECT_EQ(dir->read("ZETT.CFG"), DefaultBytes());
    EXPECT_FALSE(dir->exists("ZETT.CFG.BAK"));

    std::remove(dir->file("ZETT.CFG").c_str());
    ASSERT_EQ(mkfifo(dir->file("ZETT.CFG").c_str(), 0600), 0);
    EXPECT_FALSE(LoadConfiguration().any());
    EXPECT_EQ(dir->read("ZETT.CFG"), DefaultBytes());
    EXPECT_FALSE(dir->exists("ZETT.CFG.BAK"));
}

// ZETT.CFG that can be neither read nor made: the problem says which and
// why (zett's console line; start-up then stops with exit code 2), and no
// empty or partial file is left.
TEST_F(ConfigTest, UnusableFileStopsWithItsCause) {
    // A folder under this name defeats both the read and the replacement. The read's code is not
    // 2, 3 or 100, so LoadConfiguration reports the read error and not the write error.
    ASSERT_EQ(mkdir(dir->file("ZETT.CFG").c_str(), 0755), 0);
    ConfigProblem problem = LoadConfiguration();
    EXPECT_EQ(problem.fault, ConfigFault::Unreadable);
    EXPECT_EQ(ConfigProblemLine(problem),
              "Die Konfigurationsdatei ZETT.CFG kann nicht gelesen werden: Dateizugriff verweigert!");
    EXPECT_EQ(ConfigProblemEnglish(problem), "ZETT.CFG cannot be read (access denied)");
    rmdir(dir->file("ZETT.CFG").c_str());

    // A full disk, for a missing file and for a too short one.
    platform::setDurableStepHook([](const char* step) { return std::strcmp(step, "write") == 0 ? ENOSPC : 0; });
    // The name is free again, so the read finds no file and the hook's ENOSPC, met while writing
    // the defaults, becomes the reported cause.
    problem = LoadConfiguration();
    EXPECT_EQ(problem.fault, ConfigFault::Unwritable);
    EXPECT_EQ(ConfigProblemLine(problem),
              "Die Konfigurationsdatei ZETT.CFG kann nicht geschrieben werden: Schreibfehler, der "
              "Datentr\x84ger ist voll!");
    EXPECT_FALSE(dir->exists("ZETT.CFG"));
    // With 100 bytes the backup is tried as well. It fails at the same write step, is ignored, and
    // the short file must stay as it was.
    dir->write("ZETT.CFG", std::string(100, 'x'));
    problem = LoadConfiguration();
    EXPECT_NE(ConfigProblemLine(problem).find("kann nicht geschrieben werden"), std::string::npos);
    EXPECT_EQ(dir->read("ZETT.CFG"), std::string(100, 'x'));
    // Taken out again so that later writes do not meet the simulated full disk.
    platform::setDurableStepHook(nullptr);
    for (const auto& e : std::filesystem::directory_iterator(dir->path()))
        EXPECT_EQ(e.path().filename().string().find(".NEU"), std::string::npos) << e.path();
}

TEST_F(ConfigTest, WrongSizeOrVersionStopsWithCodeTwo) {
    // One byte too many: the record still reads whole and has version 3, so only the size test
    // catches it. The file is kept, because only a failed read leads to a replacement.
    std::string longer = DefaultBytes() + "z";
    dir->write("ZETT.CFG", longer);
    ConfigProblem problem = LoadConfiguration();
    EXPECT_EQ(problem.fault, ConfigFault::WrongSize);
    EXPECT_EQ(ConfigProblemLine(problem),
              "Fehlerhafte Konfigurationsdatei! Falsche Gr\x94\xE1"
              "e!");
    EXPECT_EQ(ConfigProblemEnglish(problem), "ZETT.CFG has the wrong size (zett would stop on it)");
    EXPECT_EQ(dir->read("ZETT.CFG"), longer);

    std::string wrongVersion = DefaultBytes();
    ASSERT_EQ(wrongVersion.size(), 1780u);
    // Byte 116 is ConfigVersion; the size stays right, so the version alone causes the fault.
    wrongVersion[116] = 4;
    dir->write("ZETT.CFG", wrongVersion);
    problem = LoadConfiguration();
    EXPECT_EQ(problem.fault, ConfigFault::WrongVersion);
    EXPECT_EQ(ConfigProblemLine(problem), "Falsche Versionsnummer der Konfigurationsdatei!");
    EXPECT_EQ(ConfigProblemEnglish(problem), "ZETT.CFG has the wrong version number (zett would stop on it)");
    EXPECT_EQ(dir->read("ZETT.CFG"), wrongVersion);
}

// The one check: the version byte first, then the size; a record that
// could not be read is checked by its size alone.
TEST(ConfigCheckTest, VersionFirstThenSize) {
    ConfigRecordLayout r = DefaultConfigRecord();
    EXPECT_EQ(CheckConfiguration(&r, 1780), ConfigFault::None);
    EXPECT_EQ(CheckConfiguration(&r, 1781), ConfigFault::WrongSize);
    EXPECT_EQ(CheckConfiguration(nullptr, 100), ConfigFault::WrongSize);
    // Without a record there is no version to look at, and the right size is enough.
    EXPECT_EQ(CheckConfiguration(nullptr, 1780), ConfigFault::None);
    r.ConfigVersion = 4;
    EXPECT_EQ(CheckConfiguration(&r, 1781), ConfigFault::WrongVersion);
    EXPECT_EQ(CheckConfiguration(&r, 1780), ConfigFault::WrongVersion);
}

TEST_F(ConfigTest, ReservedBytesSurviveARun) {
    std::string b = DefaultBytes();
    // Fills the 785 reserved bytes with a changing pattern (byte 117 gets 819 mod 256 = 51), so
    // that a save that lost or shifted them would show.
    for (int i = 117; i <= 901; ++i) b[i] = static_cast<char>(i * 7);
    // SenderCompany starts at 905 with its length byte; the text follows from 906.
    b[905] = 5;
    std::memcpy(&b[906], "Firma", 5);
    dir->write("ZETT.CFG", b);
    EXPECT_FALSE(LoadConfiguration().any());
    EXPECT_EQ(ConfigRecord.SenderCompany.str(), "Firma");
    ConfigRecord.TopLines = 9;
    EXPECT_TRUE(SaveConfiguration().isOk());
    std::string after = dir->read("ZETT.CFG");
    EXPECT_EQ(after.substr(117, 785), b.substr(117, 785));
    EXPECT_EQ(after[904], 9);
}

TEST_F(ConfigTest, ColourTableByAdapterAndScheme) {
    std::string b = DefaultBytes();
    b[44] = 3;
    dir->write("ZETT.CFG", b);
    EXPECT_FALSE(LoadConfiguration().any());
    FillActiveColours();
    EXPECT_EQ(ActiveScheme, 3);
    EXPECT_EQ(BoxBackground, 0x70);
    EXPECT_EQ(KeyLineBackground, 0x00);

    platform::ScreenSetup mono;
    mono.monochrome = true;
    restart(mono);
    EXPECT_FALSE(LoadConfiguration().any());
    FillActiveColours();
    // The monochrome screen is tested before ColourScheme, so scheme 1 results whatever the file
    // asks for.
    EXPECT_EQ(ActiveScheme, 1);
    EXPECT_EQ(SelectedHotKeyColour, 0xF0);
}

// The box and the end of the run are shut-down's (startup_test.cpp).
TEST_F(ConfigTest, SavingAMissingFileFailsAndCreatesNothing) {
    EXPECT_FALSE(LoadConfiguration().any());
    ASSERT_EQ(std::remove(dir->file("ZETT.CFG").c_str()), 0);
    // SaveConfiguration opens the file before writing and returns that open's error, 2 for a file
    // not found.
    EXPECT_EQ(SaveConfiguration().code(), 2);
    EXPECT_FALSE(dir->exists("ZETT.CFG"));  // the save does not create a missing file
}
