/*
 * Answers help and version requests and refuses other arguments, so that only an empty command
 * line lets the program start. Accepted requests write to out and return 0; refusals write to err
 * and return 2. The help ends with the program folder that applies at that moment, looked up
 * without making it.
 */
#include "app/commandline.h"

#include "app/version.h"
#include "runtime/programdir.h"

namespace {

const char* const kUsage = "Usage: zett [--help | --version]\n";

// The folder order and the exit codes are written out by hand here, so a change to either in the
// code must be repeated in this text.
const char* const kHelp =
    "\n"
    "Zettelfix, a card file of short business letters (fax cover sheets and\n"
    "memos) in the terminal. It takes no arguments: F1 shows help, F10 ends it.\n"
    "\n"
    "The program folder holds ZETT.CFG, the card file ZETT.KE3 and ZETT.KI3\n"
    "and printer files. It is, the first that applies:\n"
    "  1. the folder named by the environment variable ZETT_DIR\n"
    "     (for example a folder copied from a DOS disk);\n"
    "  2. the folder of the program file, when a ZETT.MSG is there;\n"
    "  3. $XDG_DATA_HOME/zett/, else ~/.local/share/zett/, made on first start.\n"
    "The catalogue, menus, help, templates and BITFAX.BAT are read from the\n"
    "program folder, or from the installed share/zett/ folder where it has none:\n"
    "copy one into the program folder to change it.\n"
    "\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "\n"
    "Exit codes: 0 normal end, 2 unusable program folder or configuration, or\n"
    "a wrong argument.\n";

const char* SourceName(ProgramFolderSource s) {
    // Without a default label, a compiler can warn when a new source is not handled; the return
    // below the switch serves UserFolder.
    switch (s) {
    case ProgramFolderSource::ZettDir: return "from ZETT_DIR";
    case ProgramFolderSource::BinaryFolder: return "the program file's folder";
    case ProgramFolderSource::UserFolder: break;
    }
    return "the user's folder";
}

}  // namespace

std::string ProgramFolderLine(const std::string& executable) {
    // With false the user's folder is only named, not made.
    ProgramFolderChoice c = ChooseProgramFolder(executable, false);
    // An empty folder means that none could be chosen, and problem then holds the reason, such as
    // HOME not being set.
    if (c.folder.empty()) return "Program folder now: none, " + c.problem + "\n";
    return "Program folder now: " + c.folder + " (" + SourceName(c.source) + ")\n";
}

int ZettCommandLine(const std::vector<std::string>& args, const std::string& executable, std::ostream& out,
                    std::ostream& err) {
    // Must come first, since the code below reads args[0].
    if (args.empty()) return -1;
    if (args.size() == 1 && (args[0] == "--version" || args[0] == "-V")) {
        out << "zett " << kZettVersion << '\n';
        return 0;
    }
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage << kHelp << '\n' << ProgramFolderLine(executable);
        return 0;
    }
    // A known option gets here only with something after it, as alone it was answered above. So
    // args[1] exists and is the one to blame: "--help extra" names extra, while "--verbose extra"
    // names --verbose.
    const bool known = args[0] == "--help" || args[0] == "-h" || args[0] == "--version" || args[0] == "-V";
    err << "zett: unexpected argument '" << args[known ? 1 : 0] << "'\n" << kUsage;
    return 2;
}
