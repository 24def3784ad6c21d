/*
 * Judges a configuration record and its file's size, and words the result in German and English.
 * CheckConfiguration finds version and size faults only; read and write faults come from
 * LoadConfiguration together with a Status, whose code becomes the reason at the end of the text.
 */
#include "config/configcheck.h"

#include "config/configfile.h"
#include "platform/files.h"
#include "runtime/ioerrortext.h"

namespace {

constexpr uint8_t kConfigVersion = 3;

// Why a file operation failed, as the end of a sentence.
std::string ReasonText(uint16_t code) {
    switch (code) {
    case 100: return "Lesefehler!";
    case platform::kDiskFull: return "Schreibfehler, der Datentr\x84ger ist voll!";
    case platform::kWriteError: return "Schreibfehler!";
    default: return IoErrorText(code);
    }
}

}  // namespace

ConfigFault CheckConfiguration(const ConfigRecordLayout* record, int64_t fileSize) {
    // A wrong version wins over a wrong size. A null record skips this test, so 1780 bytes alone
    // then give None.
    if (record && record->ConfigVersion != kConfigVersion) return ConfigFault::WrongVersion;
    if (fileSize != static_cast<int64_t>(kConfigRecordSize)) return ConfigFault::WrongSize;
    return ConfigFault::None;
}

std::string ConfigProblemLine(const ConfigProblem& problem) {
    const std::string cannot = "Die Konfigurationsdatei ZETT.CFG kann nicht ";
    switch (problem.fault) {
    case ConfigFault::None: return {};
    case ConfigFault::WrongVersion: return "Falsche Versionsnummer der Konfigurationsdatei!";
    case ConfigFault::WrongSize:
        // The literal is split because a hex escape takes all hex digits that follow: the e would
        // become part of \xE1.
        return "Fehlerhafte Konfigurationsdatei! Falsche Gr\x94\xE1"
               "e!";
    case ConfigFault::Unreadable: return cannot + "gelesen werden: " + ReasonText(problem.status.code());
    case ConfigFault::Unwritable: return cannot + "geschrieben werden: " + ReasonText(problem.status.code());
    }
    // Reached only with a value outside the enumerators, since each case returns.
    return {};
}

std::string ConfigProblemEnglish(const ConfigProblem& problem) {
    switch (problem.fault) {
    case ConfigFault::None: return {};
    case ConfigFault::WrongVersion: return "ZETT.CFG has the wrong version number (zett would stop on it)";
    case ConfigFault::WrongSize: return "ZETT.CFG has the wrong size (zett would stop on it)";
    case ConfigFault::Unreadable: return "ZETT.CFG cannot be read (" + IoErrorTextEnglish(problem.status.code()) + ")";
    case ConfigFault::Unwritable:
        return "ZETT.CFG cannot be written (" + IoErrorTextEnglish(problem.status.code()) + ")";
    }
    return {};
}
