// The program's folders. ProgramDir is the program folder: everything the
// program writes (ZETT.CFG, the card file, printer files) goes there, and
// its own read-only files are read from there first. ShareDir is the
// installed package's folder of those read-only files (ZETT.MSG, ZETT.PUL,
// ZETT.HIN, ZETT.HLP, the templates, BITFAX.BAT), read when the program
// folder lacks one; the program never writes there. Both end in "/" (or
// are empty).
#pragma once
#include <string>
#include <string_view>

extern std::string ProgramDir;
extern std::string ShareDir;

enum class ProgramFolderSource { ZettDir, BinaryFolder, UserFolder };

// The program folder as the rule chooses it, and why; problem is one line
// (without the program's name) when the folder cannot be used.
struct ProgramFolderChoice {
    std::string folder;
    ProgramFolderSource source = ProgramFolderSource::UserFolder;
    std::string problem;
};

// The rule: the folder named by ZETT_DIR when it is set; else the folder of
// the program file (executable) when a ZETT.MSG is there; else the user's
// $XDG_DATA_HOME/zett/ (~/.local/share/zett/ without it). With prepare, a
// missing folder is created and the folder must be writable; without,
// nothing on the disk is touched.
ProgramFolderChoice ChooseProgramFolder(const std::string& executable, bool prepare);
// The share folder of an installed program file: ../share/zett/ from the
// folder of bin/zett.
std::string ShareFolderOf(const std::string& executable);

// The program folder and the share folder as a value (each ending in "/",
// or empty), for code that is given where to read from.
struct ProgramFolders {
    std::string program;
    std::string share;
    // Where a read-only program file is read from: program + name when the
    // program folder has it (in any case), else share + name when the share
    // folder has it, else program + name.
    std::string file(std::string_view name) const;
};
// ProgramDir and ShareDir.
ProgramFolders CurrentProgramFolders();

// Where a read-only program file is read from: ProgramFolders::file of
// ProgramDir and ShareDir.
std::string ProgramFile(std::string_view name);
// The folder ProgramFile(name) reads from.
std::string ProgramFileFolder(std::string_view name);

// Sets ProgramDir by the rule (without preparing the folder) and ShareDir
// from the running program file.
void InitProgramDir();
// Makes InitProgramDir use these folders instead (tests run the program on
// a folder of their own); an empty dir goes back to the rule.
void OverrideProgramDir(const std::string& dir, const std::string& share = "");
void ResetProgramDir();
