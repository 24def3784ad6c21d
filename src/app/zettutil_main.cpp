// zettutil: the companion command of the card file.
#include <iostream>
#include <string>
#include <vector>

#include "app/zettutil.h"
#include "platform/exitchain.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    // import and compact report a file size limit as a full disk.
    platform::ignoreFileSizeSignal();
    std::vector<std::string> args(argv + 1, argv + argc);
    int code = RunZettUtil(args, std::cout, std::cerr);
    std::cout.flush();
    return code;
}
