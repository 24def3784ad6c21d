/*
 * Runs the import in a fixed order: parse the arguments, settle the folder, open the JSON, lock
 * the folder, then store. Reading and storing are interlocked: ImportCards is handed a feed
 * function, which lets ReadCardImport pass on one card after another through the add function it
 * is given. A run can therefore fail on two sides, in the storing (the code ImportCards returns)
 * or in the input (the state kept in read), and the two are judged in that order once ImportCards
 * is back.
 */
#include "app/zettutilimport.h"

#include <fstream>
#include <functional>

#include "cardfile/cardimport.h"
#include "platform/drives.h"
#include "platform/folderlock.h"
#include "platform/programfile.h"
#include "runtime/ioerrortext.h"
#include "runtime/programdir.h"

namespace {

// When haveFolder is set, folder is not empty, because Parse refuses empty words; RunImportCommand
// relies on that when it looks at the last character.
struct ImportArgs {
    std::string folder, file;
    bool haveFolder = false;
    CardImportRules rules;
};

int UsageError(std::ostream& err, const std::string& message) {
    err << "zettutil: " << message << " (see zettutil --help)\n";
    return 2;
}

// Empty when the arguments are fine, else the usage error.
std::string Parse(const std::vector<std::string>& args, ImportArgs& a) {
    bool haveFormat = false;
    // Words are collected first and given their meaning after the loop, since it depends on their
    // number: one is the file, two are folder and file.
    std::vector<std::string> words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& w = args[i];
        if (w == "--format" || w.rfind("--format=", 0) == 0) {
            // The separate form steps i on, so the value is not seen again as a word. In
            // --format=json the value starts at position 9, behind the equals sign.
            std::string value = w == "--format" ? (++i < args.size() ? args[i] : "") : w.substr(9);
            if (value != "json") return value.empty() ? "--format needs json" : "import reads --format json only";
            haveFormat = true;
        } else if (w == "--transliterate") {
            a.rules.transliterate = true;
        } else if (w.size() > 1 && w[0] == '-') {
            // A lone - is one character long, so it passes this test and becomes a word, the name
            // for standard input.
            return "unknown option '" + w + "'";
        } else if (w.empty()) {
            return "an empty name is given";
        } else {
            words.push_back(w);
        }
    }
    if (!haveFormat) return "import needs --format json";
    if (words.empty()) return "import needs a file (- for standard input)";
    if (words.size() > 2) return "more than a folder and a file given";
    a.file = words.back();
    if (words.size() == 2) {
        a.folder = words.front();
        a.haveFolder = true;
    }
    return {};
}

}  // namespace

int RunImportCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    ImportArgs a;
    if (std::string problem = Parse(args, a); !problem.empty()) return UsageError(err, problem);
    std::string folder = a.folder;
    if (!a.haveFolder) {
        ProgramFolderChoice c = ChooseProgramFolder(platform::executablePath(), false);
        if (!c.problem.empty()) {
            err << "zettutil: " << c.problem << '\n';
            return 2;
        }
        folder = c.folder;
    } else if (folder.back() != '/') {
        folder += '/';
    }
    if (!platform::readableDirectory(folder)) {
        // Names a given folder as it was typed, without the slash added above.
        err << "zettutil: " << (a.haveFolder ? a.folder : folder) << " is not a readable folder\n";
        return 2;
    }
    // Stays closed for standard input. It is declared out here because json may refer to it until
    // the cards are read.
    std::ifstream file;
    if (a.file != "-") file.open(a.file, std::ios::binary);
    std::istream& json = a.file == "-" ? in : file;
    if (!json) {
        err << "zettutil: " << (a.file == "-" ? "standard input" : a.file) << " cannot be read\n";
        return 2;
    }
    // Lives until the function returns, so it covers the whole storing. Busy alone stops the
    // import; any other state lets it go on.
    platform::FolderLock lock;
    if (lock.acquire(folder) == platform::FolderLockState::Busy) {
        err << "zettutil: the card file in " << folder << " is in use by zett; nothing imported\n";
        return 2;
    }
    // Each card is checked as it comes and stored once it is found good;
    // the first fault ends the storing (what was written is taken back),
    // the rest is still checked so that every fault is named.
    auto problem = [&err](const std::string& p) { err << "zettutil: " << p << '\n'; };
    CardImportRead read;
    // The result tells ImportCards whether the input was whole; read is kept outside because the
    // exit code depends on it later.
    auto feed = [&](const std::function<bool(const LetterRecord&)>& add) {
        read = ReadCardImport(json, a.rules, add, problem);
        return read.whole();
    };
    int64_t added = 0;
    bool inPlace = false;
    // An error code alone does not mean that nothing was stored: inPlace tells the two cases
    // apart, and the message follows it.
    if (uint16_t r = ImportCards(folder, feed, added, &inPlace)) {
        if (inPlace)
            err << "zettutil: the cards are added to " << folder << ", but the folder cannot be forced to the disk ("
                << IoErrorTextEnglish(r) << "): a power cut may still take them back\n";
        else
            err << "zettutil: the cards cannot be stored in " << folder << " (" << IoErrorTextEnglish(r)
                << "); nothing imported\n";
        return 2;
    }
    // Reached when the storing reported no error, so what is left to judge is the input itself.
    if (!read.whole()) {
        err << "zettutil: nothing imported\n";
        return read.tooLarge ? 2 : 1;
    }
    out << added << (added == 1 ? " card added\n" : " cards added\n");
    return 0;
}
