// The one check of a ZETT.CFG, made by zett at start-up and by zettutil
// before it puts a letter out, and the texts of what it finds: zett's
// German console line and zettutil's English message.
#pragma once
#include <cstdint>
#include <string>

#include "platform/status.h"

struct ConfigRecordLayout;

// Why a ZETT.CFG cannot be used; zett stops on each with exit code 2.
enum class ConfigFault : uint8_t {
    None,
    WrongVersion,  // the version byte is not 3
    WrongSize,     // the file is not one record of 1780 bytes
    Unreadable,    // it is there but cannot be read
    Unwritable,    // it is missing or too short and cannot be replaced
};

struct ConfigProblem {
    ConfigFault fault = ConfigFault::None;
    platform::Status status;  // the file error of Unreadable and Unwritable
    bool any() const { return fault != ConfigFault::None; }
};

// The version byte must be 3 (looked at first) and the file exactly one
// record long. record is null for a file whose record could not be read
// whole: only its size is looked at then. Gives None, WrongVersion or
// WrongSize.
ConfigFault CheckConfiguration(const ConfigRecordLayout* record, int64_t fileSize);

// zett's console line for the problem (code page 437): "Falsche
// Versionsnummer der Konfigurationsdatei!", "Fehlerhafte
// Konfigurationsdatei! Falsche Größe!", or "Die Konfigurationsdatei ZETT.CFG
// kann nicht gelesen/geschrieben werden: " and the reason. Empty for None.
std::string ConfigProblemLine(const ConfigProblem& problem);
// zettutil's text: "ZETT.CFG has the wrong size (zett would stop on it)",
// "... the wrong version number ...", "ZETT.CFG cannot be read (reason)".
// Empty for None.
std::string ConfigProblemEnglish(const ConfigProblem& problem);
