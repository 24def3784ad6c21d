#include "config/configfile.h"

#include <cstring>
#include <string>
#include <string_view>

#include "runtime/catalogue.h"
#include "runtime/ioerrortext.h"
#include "runtime/lastioresult.h"
#include "runtime/programdir.h"
#include "platform/atomicfile.h"
#include "platform/console.h"
#include "platform/exitchain.h"
#include "platform/display.h"
#include "platform/files.h"
#include "tui/boxes.h"
#include "tui/keyboard.h"
#include "tui/lineeditor.h"
#include "tui/screen.h"

ConfigRecordLayout ConfigRecord{};

namespace {

constexpr uint8_t kMonoDefaults[20] = {0x0F, 0x00, 0x0F, 0x01, 0xF0, 0x70, 0x07, 0x07, 0x07, 0x00,
                                       0x00, 0x00, 0x00, 0x00, 0x00, 0x0F, 0x07, 0x02, 0x02, 0x0F};
constexpr uint8_t kColourDefaults[20] = {0x0F, 0x07, 0x0F, 0x05, 0x05, 0x00, 0x0E, 0x0F, 0x09, 0x00,
                                         0x10, 0x70, 0x70, 0x70, 0x70, 0x0C, 0x0A, 0x0D, 0x0F, 0x0B};
constexpr uint8_t kAltDefaults[20] = {0x0F, 0x00, 0x0F, 0x08, 0x08, 0x00, 0x0F, 0x0F, 0x0F, 0x00,
                                      0x00, 0x00, 0x00, 0x70, 0x00, 0x08, 0x0F, 0x0F, 0x07, 0x0F};

std::string ConfigPath() { return ProgramDir + "ZETT.CFG"; }

void ConsoleLine(const char* text) {
    platform::consoleWrite(text);
    platform::consoleWrite("\r\n");
}

// Window stack, backgrounds and cursor type; the line editor's insert mode.
void ResetScreenLayer() {
    ResetScreen();
    ResetLineEditor();
}

void ReadRecord(platform::DosFile& f) {
    f.reset(kConfigRecordSize);
    LastIoResult = platform::ioResult();
    if (LastIoResult != 0) return;
    f.read(&ConfigRecord);
    LastIoResult = platform::ioResult();
}

constexpr uint16_t kReadPastEnd = 100;

// Why a file operation failed, as the end of a sentence.
std::string ReasonText(uint16_t code) {
    switch (code) {
    case 100: return "Lesefehler!";
    case platform::kDiskFull: return "Schreibfehler, der Datentr\x84ger ist voll!";
    case platform::kWriteError: return "Schreibfehler!";
    default: return IoErrorText(code);
    }
}

// ZETT.CFG can be neither read nor replaced: one line, exit code 2.
[[noreturn]] void StopUnusable(const char* what, uint16_t code) {
    ConsoleLine(
        ("Die Konfigurationsdatei ZETT.CFG kann nicht " + std::string(what) + " werden: " + ReasonText(code)).c_str());
    StopProgram(2);
}

// A too short ZETT.CFG is replaced; what it holds is kept as ZETT.CFG.BAK
// first, so that settings typed in by hand can be recovered. Silent: a
// backup that cannot be made does not stop the replacement.
void KeepShortFile() {
    platform::DosFile f(ConfigPath());
    f.resetReadOnly(1);
    int64_t size = platform::ioResult() == 0 ? f.fileSize() : -1;
    if (platform::ioResult() != 0 || size <= 0 || size >= static_cast<int64_t>(kConfigRecordSize)) return;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    uint32_t got = 0;
    f.blockRead(bytes.data(), static_cast<uint32_t>(size), &got);
    f.close();
    if (platform::ioResult() != 0 || got != size) return;
    platform::replaceFile(ConfigPath() + ".BAK", ConfigPath() + ".BAK.NEU", bytes);
}

// The monochrome table on a screen without colours, else the colour table
// or, with ColourScheme 3, the alternative one.
void FillActiveColours() {
    if (platform::monochromeScreen()) {
        std::memcpy(ActiveColours, ConfigRecord.MonoColours, 20);
        ActiveScheme = 1;
    } else if (ConfigRecord.ColourScheme == 3) {
        std::memcpy(ActiveColours, ConfigRecord.AltColours, 20);
        ActiveScheme = 3;
    } else {
        std::memcpy(ActiveColours, ConfigRecord.ColourColours, 20);
        ActiveScheme = 2;
    }
}

}  // namespace

ConfigRecordLayout DefaultConfigRecord() {
    ConfigRecordLayout r;
    std::memset(&r, 0, sizeof r);
    r.PortName = "LPT1";
    r.ColourScheme = 2;
    std::memcpy(r.MonoColours, kMonoDefaults, 20);
    std::memcpy(r.ColourColours, kColourDefaults, 20);
    std::memcpy(r.AltColours, kAltDefaults, 20);
    r.reserved105 = 1;
    r.Signature = "Zettelfix";
    r.ConfigVersion = 3;
    r.TopLines = 5;
    r.BlockCharMode = 1;
    r.GraphicsMode = 5;
    r.reserved1779 = 1;
    return r;
}

void InitConfigModule() {
    // Ctrl-Break never ends the program: the terminal delivers it as a key.
    InitProgramDir();
}

void WriteDefaultConfiguration() {
    // Written beside and renamed over ZETT.CFG: a write that fails (a full
    // disk) leaves no empty or partial file behind.
    // A folder that cannot be forced to the disk afterwards does not count:
    // defaults lost in a power cut are made again at the next start.
    const ConfigRecordLayout r = DefaultConfigRecord();
    const std::string_view bytes(reinterpret_cast<const char*>(&r), sizeof r);
    bool replaced = false;
    LastIoResult = platform::replaceFile(ConfigPath(), ConfigPath() + ".NEU", bytes, &replaced);
    if (replaced) LastIoResult = 0;
}

void LoadConfiguration() {
    LoadCatalogue("ZETT");
    ResetScreenLayer();

    platform::DosFile f(ConfigPath());
    ReadRecord(f);
    if (LastIoResult != 0) {
        const uint16_t readError = LastIoResult;
        if (f.isOpen()) {
            f.close();
            platform::ioResult();
        }
        if (readError == kReadPastEnd) KeepShortFile();
        WriteDefaultConfiguration();
        if (LastIoResult != 0) {
            // A file that is there but cannot be read is the cause; a
            // missing or too short one is replaced, so the write is.
            const bool missingOrShort = readError == 2 || readError == 3 || readError == kReadPastEnd;
            StopUnusable(missingOrShort ? "geschrieben" : "gelesen", missingOrShort ? LastIoResult : readError);
        }
        ReadRecord(f);
        if (LastIoResult != 0) StopUnusable("gelesen", LastIoResult);
    }
    if (ConfigRecord.ConfigVersion != 3) {
        ConsoleLine("Falsche Versionsnummer der Konfigurationsdatei!");
        StopProgram(2);
    }
    if (platform::fileSizeBytes(ConfigPath()) != static_cast<int64_t>(kConfigRecordSize)) {
        ConsoleLine(
            "Fehlerhafte Konfigurationsdatei! Falsche Gr\x94\xE1"
            "e!");
        if (f.isOpen()) f.close();
        LastIoResult = platform::ioResult();
        StopProgram(2);
    }
    if (f.isOpen()) f.close();
    LastIoResult = platform::ioResult();
    FillActiveColours();
}

void SaveConfiguration() {
    // Only an existing ZETT.CFG is written (one that has disappeared is an
    // error); it is replaced whole through a synced temporary file, so that
    // after a crash at any moment it holds the old or the new settings.
    platform::DosFile f(ConfigPath());
    f.reset(kConfigRecordSize);
    LastIoResult = platform::ioResult();
    if (LastIoResult == 0) {
        f.close();
        platform::ioResult();
        const std::string_view bytes(reinterpret_cast<const char*>(&ConfigRecord), sizeof ConfigRecord);
        LastIoResult = platform::replaceFile(ConfigPath(), ConfigPath() + ".NEU", bytes);
    }
    if (LastIoResult > 0) ErrorBox("Fehler beim Schreiben der Zettelfix Konfigurationsdatei! <Taste> ");
}

void StopProgram(int exitCode) { platform::haltProgram(exitCode); }

void ResetConfiguration() { std::memset(&ConfigRecord, 0, sizeof ConfigRecord); }
