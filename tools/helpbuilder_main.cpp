// zetthelp SOURCE INDEX TEXTS: builds ZETT.HIN and ZETT.HLP from the help source.
#include <cstdio>

#include "buildsource.h"
#include "helpbuilder.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s help.src ZETT.HIN ZETT.HLP\n", argv[0]);
        return 2;
    }
    try {
        builders::HelpFiles files = builders::CompileHelp(builders::ReadWholeFile(argv[1]));
        builders::WriteFilesAtomically({{argv[2], files.index}, {argv[3], files.texts}});
    } catch (const builders::BuildError& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
