// Writes the benchmarks' card files into a folder, for the drivers that run
// whole programs (ptyfigures.py):
//   makecards DIR COUNT [--mark-last]
// --mark-last gives the last card of the index the attention line that a
// search for it finds on that card only.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "cardfolder.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || (argc == 4 && std::string(argv[3]) != "--mark-last")) {
        std::fprintf(stderr, "usage: makecards DIR COUNT [--mark-last]\n");
        return 2;
    }
    const int count = std::atoi(argv[2]);
    if (count <= 0) {
        std::fprintf(stderr, "makecards: COUNT must be a positive number\n");
        return 2;
    }
    try {
        WriteCardFiles(argv[1], count);
        if (argc == 4) MarkLastCard(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "makecards: %s\n", e.what());
        return 1;
    }
    return 0;
}
