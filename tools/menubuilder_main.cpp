// zettmenus SOURCE OUTPUT: builds the menu file ZETT.PUL from its source.
#include <cstdio>

#include "buildsource.h"
#include "menubuilder.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s menus.src ZETT.PUL\n", argv[0]);
        return 2;
    }
    try {
        std::string pul = builders::CompileMenus(builders::ReadWholeFile(argv[1]));
        builders::WriteFilesAtomically({{argv[2], pul}});
    } catch (const builders::BuildError& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
        return 1;
    }
    return 0;
}
