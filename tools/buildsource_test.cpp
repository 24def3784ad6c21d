/*
 * Checks the shared builder helpers against real files in a temporary folder and against a small
 * UTF-8 source.
 */
#include "buildsource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testenv.h"

namespace fs = std::filesystem;

TEST(BuildSource, WritesEveryFileWholeAndReportsAFailure) {
    TempProgramDir dir;
    dir.write("ZETT.HIN", "old index");
    // The first file cannot be created: the error is thrown, the second
    // keeps its old contents and no temporary file is left behind.
    EXPECT_THROW(
        builders::WriteFilesAtomically({{dir.file("missing/ZETT.HLP"), "texts"}, {dir.file("ZETT.HIN"), "new index"}}),
        builders::BuildError);
    EXPECT_EQ(dir.read("ZETT.HIN"), "old index");
    // One entry means ZETT.HIN alone: the second file of the failed call was not started either.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    builders::WriteFilesAtomically({{dir.file("ZETT.HIN"), "new index"}, {dir.file("ZETT.HLP"), "texts"}});
    EXPECT_EQ(dir.read("ZETT.HIN"), "new index");
    EXPECT_EQ(dir.read("ZETT.HLP"), "texts");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(BuildSource, SplitsLinesAndConvertsToCodePage437) {
    // The literal is split before the e, which is a hex digit and would otherwise be read as part
    // of the \x9F escape.
    auto lines = builders::SplitSource(
        "Gr\xC3\xBC\xC3\x9F"
        "e\r\n\nletzte");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text,
              "Gr\x81\xE1"
              "e");
    EXPECT_EQ(lines[1].text, "");
    // The blank second line keeps its number, so later faults are reported at the right place.
    EXPECT_EQ(lines[2].number, 3);
    EXPECT_EQ(lines[2].text, "letzte");
}
