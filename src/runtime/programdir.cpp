/*
 * Settles which folder holds the program's files and finds single files in it or in the share
 * folder. ChooseProgramFolder tries ZETT_DIR, then the binary's own folder, then the user's data
 * folder. InitProgramDir stores the outcome in ProgramDir and ShareDir, which the file lookups
 * read, so it has to run before them. An override takes the place of the whole choice.
 */
#include "runtime/programdir.h"

#include "platform/environment.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/programfile.h"
#include "util/textutil.h"

std::string ProgramDir;
std::string ShareDir;

namespace {

std::string overrideDir, overrideShare;

// An empty path becomes the root folder /.
std::string WithSlash(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// Stays empty for an unknown executable, so that ChooseProgramFolder passes over this choice.
std::string BinaryFolder(const std::string& executable) {
    return executable.empty() ? std::string() : AddBackslash(DirectoryOf(executable));
}

// $XDG_DATA_HOME/zett/; a relative XDG_DATA_HOME is ignored, as the XDG
// rules ask. Without it the folder lies below HOME, which must exist: a
// HOME that is missing is not made up. Sets problem when there is none.
std::string UserFolder(bool prepare, std::string& problem) {
    std::string data = platform::environmentValue("XDG_DATA_HOME");
    if (!data.empty() && data[0] == '/') return WithSlash(data) + "zett/";
    std::string home = platform::environmentValue("HOME");
    if (home.empty()) {
        problem = "HOME is not set, so there is no user folder (ZETT_DIR names the program folder to use)";
        return {};
    }
    home = WithSlash(platform::absolutePath(home));
    // Checked only when folders are to be made; a mere lookup still gets the path.
    if (prepare && !platform::isFolder(home)) problem = "the home folder " + home + " does not exist";
    return home + ".local/share/zett/";
}

// Empty when the folder can be used, else why not.
std::string Prepare(const std::string& folder, const std::string& named) {
    // Tested before creating, so that a plain file of this name gets its own message.
    if (platform::pathExists(folder) && !platform::isFolder(folder)) return named + " is not a folder";
    if (!platform::isFolder(folder)) {
        std::string why = platform::createFolders(folder);
        if (!why.empty()) return "the program folder " + folder + " cannot be created: " + why;
    }
    if (!platform::writableFolder(folder)) return "the program folder " + folder + " is not writable";
    return {};
}

}  // namespace

// With prepare false the folder is only named: nothing is created or tested for writing.
ProgramFolderChoice ChooseProgramFolder(const std::string& executable, bool prepare) {
    ProgramFolderChoice c;
    std::string zettDir = platform::environmentValue("ZETT_DIR");
    std::string binary = BinaryFolder(executable);
    std::string named;
    if (!zettDir.empty()) {
        c.source = ProgramFolderSource::ZettDir;
        c.folder = WithSlash(platform::absolutePath(zettDir));
        named = "ZETT_DIR=" + zettDir;
    } else if (!binary.empty() && platform::fileExists(binary + "ZETT.MSG")) {
        c.source = ProgramFolderSource::BinaryFolder;
        c.folder = binary;
        named = binary;
    } else {
        c.source = ProgramFolderSource::UserFolder;
        c.folder = UserFolder(prepare, c.problem);
        named = c.folder;
        // Returning before Prepare keeps createFolders from making up a missing home.
        if (!c.problem.empty()) return c;
    }
    if (prepare) c.problem = Prepare(c.folder, named);
    return c;
}

// The share folder lies beside the binary's folder: a binary in /usr/bin gets /usr/share/zett/.
std::string ShareFolderOf(const std::string& executable) {
    std::string bin = DirectoryOf(executable);
    if (bin.empty()) return {};
    return AddBackslash(DirectoryOf(bin)) + "share/zett/";
}

namespace {

// The program folder comes first, so a file there hides one of the same name in the share folder.
// A name found in neither resolves to the program folder.
const std::string& FolderOf(const ProgramFolders& folders, std::string_view name) {
    if (platform::fileExists(folders.program + std::string(name))) return folders.program;
    if (!folders.share.empty() && platform::fileExists(folders.share + std::string(name))) return folders.share;
    return folders.program;
}

}  // namespace

std::string ProgramFolders::file(std::string_view name) const { return FolderOf(*this, name) + std::string(name); }

ProgramFolders CurrentProgramFolders() { return {ProgramDir, ShareDir}; }

// FolderOf returns a reference into the temporary, which lives until the result has been copied.
std::string ProgramFileFolder(std::string_view name) { return FolderOf(CurrentProgramFolders(), name); }

std::string ProgramFile(std::string_view name) { return CurrentProgramFolders().file(name); }

// Takes effect at the next InitProgramDir; with an empty dir the share is ignored as well.
void OverrideProgramDir(const std::string& dir, const std::string& share) {
    overrideDir = dir;
    overrideShare = share;
}

void InitProgramDir() {
    if (!overrideDir.empty()) {
        ProgramDir = overrideDir;
        ShareDir = overrideShare;
        return;
    }
    std::string executable = platform::executablePath();
    ProgramDir = ChooseProgramFolder(executable, false).folder;
    ShareDir = ShareFolderOf(executable);
}

// With overrideDir empty, the next InitProgramDir goes by the environment and the executable
// again.
void ResetProgramDir() {
    overrideDir.clear();
    overrideShare.clear();
    ShareDir.clear();
}
