#include <cstdio>

#include "app/startup.h"
#include "platform/exitchain.h"
#if __has_include("platform/terminal.h")
#include "platform/terminal.h"
#define ZETT_HAVE_TERMINAL 1
#endif

int main() {
#ifdef ZETT_HAVE_TERMINAL
    if (!platform::startTerminalMachine()) return 1;
    platform::haltProgram(RunProgram());
#else
    std::fputs("zett: terminal backend not built yet\n", stderr);
    return 1;
#endif
}
