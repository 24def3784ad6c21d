#include "config/configfile.h"

#include <cstring>
#include <string>
#include <string_view>

#include "runtime/programdir.h"
#include "platform/atomicfile.h"
#include "platform/exitchain.h"
#include "platform/display.h"
#include "platform/files.h"
#include "tui/screen.h"

ConfigRecordLayout ConfigRecord{};

namespace {

constexpr uint8_t kMonoDefaults[20] = {0x0F, 0x00, 0x0F, 0x01, 0xF0, 0x70, 0x07, 0x07, 0x07, 0x00,
                                       0x00, 0x00, 0x00, 0x00, 0x00, 0x0F, 0x07, 0x02, 0x02, 0x0F};
constexpr uint8_t kColourDefaults[20] = {0x0F, 0x07, 0x0F, 0x05, 0x05, 0x00, 0x0E, 0x0F, 0x09, 0x00,
                                         0x10, 0x70, 0x70, 0x70, 0x70, 0x0C, 0x0A, 0x0D, 0x0F, 0x0B};
constexpr uint8_t kAltDefaults[20] = {0x0F, 0x00, 0x0F, 0x08, 0x08, 0x00, 0x0F, 0x0F, 0x0F, 0x00,
                                      0x00, 0x00, 0x00, 0x70, 0x00, 0x08, 0x0F, 0x0F, 0x07, 0x0F};

using platform::Status;

std::string ConfigPath() { return ProgramDir + "ZETT.CFG"; }

// Opens ZETT.CFG and reads its first record into ConfigRecord.
Status ReadRecord(platform::DosFile& f) {
    Status status = f.reset(kConfigRecordSize);
    if (status.isOk()) status = f.read(&ConfigRecord);
    return status;
}

constexpr uint16_t kReadPastEnd = 100;

// A too short ZETT.CFG is replaced; what it holds is kept as ZETT.CFG.BAK
// first, so that settings typed in by hand can be recovered. Silent: a
// backup that cannot be made does not stop the replacement.
void KeepShortFile() {
    platform::DosFile f(ConfigPath());
    int64_t size = -1;
    if (!f.resetReadOnly(1).isOk() || !f.fileSize(size).isOk()) return;
    if (size <= 0 || size >= static_cast<int64_t>(kConfigRecordSize)) return;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    uint32_t got = 0;
    Status status = f.blockRead(bytes.data(), static_cast<uint32_t>(size), &got);
    status.update(f.close());
    if (!status.isOk() || got != size) return;
    (void)platform::replaceFile(ConfigPath() + ".BAK", ConfigPath() + ".BAK.NEU", bytes);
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

void InitConfigModule() { InitProgramDir(); }

Status WriteDefaultConfiguration() {
    // Written beside and renamed over ZETT.CFG: a write that fails (a full
    // disk) leaves no empty or partial file behind.
    // A folder that cannot be forced to the disk afterwards does not count:
    // defaults lost in a power cut are made again at the next start.
    const ConfigRecordLayout r = DefaultConfigRecord();
    const std::string_view bytes(reinterpret_cast<const char*>(&r), sizeof r);
    bool replaced = false;
    Status status = platform::replaceFile(ConfigPath(), ConfigPath() + ".NEU", bytes, &replaced);
    return replaced ? Status::ok() : status;
}

ConfigProblem LoadConfiguration() {
    platform::DosFile f(ConfigPath());
    if (Status read = ReadRecord(f); !read.isOk()) {
        if (f.isOpen()) (void)f.close();  // the read's error is the one that counts
        if (read.code() == kReadPastEnd) KeepShortFile();
        if (Status written = WriteDefaultConfiguration(); !written.isOk()) {
            // A file that is there but cannot be read is the cause; a
            // missing or too short one is replaced, so the write is.
            const bool missingOrShort = read.code() == 2 || read.code() == 3 || read.code() == kReadPastEnd;
            if (missingOrShort) return {ConfigFault::Unwritable, written};
            return {ConfigFault::Unreadable, read};
        }
        if (Status again = ReadRecord(f); !again.isOk()) return {ConfigFault::Unreadable, again};
    }
    const ConfigFault fault = CheckConfiguration(&ConfigRecord, platform::fileSizeBytes(ConfigPath()));
    (void)f.close();  // only read from: nothing to lose
    return {fault, {}};
}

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

Status SaveConfiguration() {
    // Only an existing ZETT.CFG is written (one that has disappeared is an
    // error); it is replaced whole through a synced temporary file, so that
    // after a crash at any moment it holds the old or the new settings.
    platform::DosFile f(ConfigPath());
    if (Status opened = f.reset(kConfigRecordSize); !opened.isOk()) return opened;
    (void)f.close();  // opened only to see that it is there
    const std::string_view bytes(reinterpret_cast<const char*>(&ConfigRecord), sizeof ConfigRecord);
    return platform::replaceFile(ConfigPath(), ConfigPath() + ".NEU", bytes);
}

void StopProgram(int exitCode) { platform::haltProgram(exitCode); }

void ResetConfiguration() { std::memset(&ConfigRecord, 0, sizeof ConfigRecord); }
