// The configuration: one 1780-byte record in ZETT.CFG, read and checked at
// start-up (configcheck.h), changed in memory by the settings dialog,
// written back at shut-down; and the active colours taken from it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "config/configcheck.h"
#include "platform/status.h"
#include "util/pstring.h"

#pragma pack(push, 1)
struct ConfigRecordLayout {
    PString<12> PortName;
    PString<30> PrinterName;
    uint8_t ColourScheme;
    uint8_t MonoColours[20];
    uint8_t ColourColours[20];
    uint8_t AltColours[20];
    uint8_t reserved105;
    PString<9> Signature;
    uint8_t ConfigVersion;
    uint8_t reserved117[785];
    uint8_t reserved902;
    uint8_t LeftMargin;
    uint8_t TopLines;
    PString<50> SenderCompany;
    PString<50> SenderName;
    PString<50> SenderStreet;
    PString<50> reserved1058;
    PString<50> SenderCity;
    PString<50> SenderPhone;
    PString<50> SenderFax;
    PString<255> FaxDir;
    uint8_t reserved1518;
    uint8_t BlockCharMode;
    PString<255> InitString;
    uint8_t GraphicsMode;
    uint8_t IbmVariant;
    uint8_t BiosPrinter;
    uint8_t reserved1779;
};
#pragma pack(pop)

static_assert(sizeof(ConfigRecordLayout) == 1780);
static_assert(offsetof(ConfigRecordLayout, ColourScheme) == 44);
static_assert(offsetof(ConfigRecordLayout, MonoColours) == 45);
static_assert(offsetof(ConfigRecordLayout, AltColours) == 85);
static_assert(offsetof(ConfigRecordLayout, Signature) == 106);
static_assert(offsetof(ConfigRecordLayout, ConfigVersion) == 116);
static_assert(offsetof(ConfigRecordLayout, LeftMargin) == 903);
static_assert(offsetof(ConfigRecordLayout, SenderCompany) == 905);
static_assert(offsetof(ConfigRecordLayout, SenderCity) == 1109);
static_assert(offsetof(ConfigRecordLayout, FaxDir) == 1262);
static_assert(offsetof(ConfigRecordLayout, BlockCharMode) == 1519);
static_assert(offsetof(ConfigRecordLayout, InitString) == 1520);
static_assert(offsetof(ConfigRecordLayout, GraphicsMode) == 1776);
static_assert(offsetof(ConfigRecordLayout, reserved1779) == 1779);

constexpr std::size_t kConfigRecordSize = sizeof(ConfigRecordLayout);

extern ConfigRecordLayout ConfigRecord;

// Module start-up: the program folder and the share folder (InitProgramDir).
void InitConfigModule();
// Reads ZETT.CFG into ConfigRecord and checks it. A missing, unreadable or
// too short file is replaced by a default one (a too short one kept as
// ZETT.CFG.BAK first) and read again. Returns what makes the file unusable:
// zett then stops with exit code 2; the file is left as it was.
ConfigProblem LoadConfiguration();
// Fills ActiveColours and ActiveScheme from ConfigRecord: the monochrome
// table on a screen without colours, else the colour table or, with
// ColourScheme 3, the alternative one.
void FillActiveColours();
// Puts a default record in place of ZETT.CFG (written beside it as
// ZETT.CFG.NEU and renamed over it). A folder that cannot be forced to the
// disk afterwards is no error.
platform::Status WriteDefaultConfiguration();
// Replaces the existing ZETT.CFG durably with the record (through
// ZETT.CFG.NEU); a missing file is an error (2) and is not created.
platform::Status SaveConfiguration();
// A record holding the defaults.
ConfigRecordLayout DefaultConfigRecord();
[[noreturn]] void StopProgram(int exitCode);
void ResetConfiguration();
