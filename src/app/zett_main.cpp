#include <iostream>
#include <string>
#include <vector>

#include "app/commandline.h"
#include "app/startup.h"
#include "platform/exitchain.h"
#include "platform/programfile.h"
#include "platform/terminal.h"
#include "runtime/programdir.h"

int main(int argc, char** argv) {
    const std::string executable = platform::executablePath();
    if (int code = ZettCommandLine(std::vector<std::string>(argv + 1, argv + argc), executable, std::cout, std::cerr);
        code >= 0)
        return code;
    // The program folder is made ready before the terminal is taken, so that
    // a folder the program cannot use is one line in the shell.
    ProgramFolderChoice folder = ChooseProgramFolder(executable, true);
    if (!folder.problem.empty()) {
        std::cerr << "zett: " << folder.problem << '\n';
        return 2;
    }
    if (int code = CheckCatalogueFile(folder.folder, ShareFolderOf(executable), std::cerr)) return code;
    if (int code = ClaimCardFile(folder.folder, std::cerr)) return code;
    if (!platform::startTerminalBackend()) return 1;
    platform::haltProgram(RunProgram());
}
