#include "app/zettutilimport.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "cardfile/cardimport.h"
#include "platform/drives.h"
#include "platform/folderlock.h"
#include "platform/programfile.h"
#include "runtime/ioerrortext.h"
#include "runtime/programdir.h"

namespace {

struct ImportArgs {
    std::string folder, file;
    bool haveFolder = false;
};

int UsageError(std::ostream& err, const std::string& message) {
    err << "zettutil: " << message << " (see zettutil --help)\n";
    return 2;
}

// Empty when the arguments are fine, else the usage error.
std::string Parse(const std::vector<std::string>& args, ImportArgs& a) {
    bool haveFormat = false;
    std::vector<std::string> words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& w = args[i];
        if (w == "--format" || w.rfind("--format=", 0) == 0) {
            std::string value = w == "--format" ? (++i < args.size() ? args[i] : "") : w.substr(9);
            if (value != "json") return value.empty() ? "--format needs json" : "import reads --format json only";
            haveFormat = true;
        } else if (w.size() > 1 && w[0] == '-') {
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

bool ReadInput(const std::string& file, std::istream& in, std::string& text) {
    if (file == "-") {
        text.assign(std::istreambuf_iterator<char>(in), {});
        return !in.bad();
    }
    std::ifstream f(file, std::ios::binary);
    if (!f) return false;
    text.assign(std::istreambuf_iterator<char>(f), {});
    return !f.bad();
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
        err << "zettutil: " << (a.haveFolder ? a.folder : folder) << " is not a readable folder\n";
        return 2;
    }
    std::string json;
    if (!ReadInput(a.file, in, json)) {
        err << "zettutil: " << (a.file == "-" ? "standard input" : a.file) << " cannot be read\n";
        return 2;
    }
    // Every card is checked before the card file is looked at.
    ImportedCards parsed = ParseCardImport(json);
    if (!parsed.problems.empty()) {
        for (const std::string& p : parsed.problems) err << "zettutil: " << p << '\n';
        err << "zettutil: nothing imported\n";
        return 1;
    }
    platform::FolderLock lock;
    if (lock.acquire(folder) == platform::FolderLockState::Busy) {
        err << "zettutil: the card file in " << folder << " is in use by zett; nothing imported\n";
        return 2;
    }
    bool added = false;
    if (uint16_t r = ImportCards(folder, parsed.cards, &added)) {
        if (added)
            err << "zettutil: the cards are added to " << folder << ", but the folder cannot be forced to the disk ("
                << IoErrorTextEnglish(r) << "): a power cut may still take them back\n";
        else
            err << "zettutil: the cards cannot be stored in " << folder << " (" << IoErrorTextEnglish(r)
                << "); nothing imported\n";
        return 2;
    }
    std::size_t n = parsed.cards.size();
    out << n << (n == 1 ? " card added\n" : " cards added\n");
    return 0;
}
