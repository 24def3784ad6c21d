/*
 * Runs the command line in process with string streams in place of the terminal, and steers the
 * folder choice through environment variables that are set for one test at a time. A table pairs
 * argument lists with the exit code and the text expected on each stream; the second test follows
 * the folder line through to the case where no folder can be found.
 */
#include "app/commandline.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/version.h"
#include "testenv.h"

namespace {

TEST(ZettCommandLine, AnswersHelpAndVersionAndRefusesEverythingElse) {
    TempProgramDir folder;
    // Fixes the folder, so that the help rows do not depend on the environment of whoever runs the
    // tests.
    ScopedEnv z("ZETT_DIR", folder.path().c_str());
    // Kept in a named string because the table stores only a pointer into it.
    const std::string version = std::string("zett ") + kZettVersion + "\n";
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* out;  // part of standard output ("" nothing at all)
        const char* err;  // part of standard error ("" nothing at all)
    } cases[] = {
        {{}, -1, "", ""},
        {{"--version"}, 0, version.c_str(), ""},
        {{"--help"}, 0, "ZETT_DIR", ""},
        {{"-h"}, 0, "~/.local/share/zett/", ""},
        {{"--verbose"}, 2, "", "unexpected argument '--verbose'\nUsage: zett"},
        {{"letters.ke3"}, 2, "", "unexpected argument 'letters.ke3'"},
        {{"--help", "extra"}, 2, "", "unexpected argument 'extra'"},
        {{"--version", "--help"}, 2, "", "unexpected argument '--help'"},
        {{""}, 2, "", "Usage: zett"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        std::ostringstream out, err;
        EXPECT_EQ(ZettCommandLine(c.args, "/nowhere/bin/zett", out, err), c.code);
        // Searching for "" would succeed in any output, so an empty expectation needs the exact
        // comparison instead.
        if (*c.out) EXPECT_NE(out.str().find(c.out), std::string::npos) << out.str();
        else EXPECT_EQ(out.str(), "");
        if (*c.err) EXPECT_NE(err.str().find(c.err), std::string::npos) << err.str();
        else EXPECT_EQ(err.str(), "");
    }
}

TEST(ZettCommandLine, HelpNamesTheFolderInUseAndMakesNone) {
    TempProgramDir tree;
    // With the first two unset, the choice falls through to .local/share/zett/ below HOME, here an
    // empty temporary folder.
    ScopedEnv z("ZETT_DIR", nullptr), x("XDG_DATA_HOME", nullptr), h("HOME", tree.path().c_str());
    std::ostringstream out, err;
    ASSERT_EQ(ZettCommandLine({"--help"}, "/nowhere/bin/zett", out, err), 0);
    EXPECT_NE(out.str().find("Program folder now: " + tree.path() + ".local/share/zett/ (the user's folder)"),
              std::string::npos)
        << out.str();
    // .local would be the first folder made on the way, so its absence shows that nothing below it
    // was made either.
    EXPECT_FALSE(tree.exists(".local"));

    // Hides the HOME set above for the rest of the test, which leaves no folder to choose.
    ScopedEnv noHome("HOME", nullptr);
    EXPECT_NE(ProgramFolderLine("/nowhere/bin/zett").find("none, HOME is not set"), std::string::npos);
}

}  // namespace
