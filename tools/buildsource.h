// Shared pieces of the data-file builders: reading a source into lines of
// code page 437 text, reporting a fault with its line number, and writing
// an output file so that it is either complete or not there at all.
#pragma once
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace builders {

// A fault in a source file; line is 1-based (0 when it concerns the file).
class BuildError : public std::runtime_error {
public:
    BuildError(int line, const std::string& message);
    int line() const { return line_; }
    const std::string& detail() const { return detail_; }

private:
    int line_;
    std::string detail_;
};

// One source line: its number and its text in code page 437.
struct SourceLine {
    int number;
    std::string text;
};

// Splits UTF-8 source text into lines (LF or CR LF) and converts each to
// code page 437. A character the code page cannot hold is a BuildError.
std::vector<SourceLine> SplitSource(std::string_view utf8);

// Without trailing blanks (only code 32: glyphs below 20h are text here).
std::string TrimBlanksRight(std::string_view s);

// The whole file as bytes; throws BuildError (line 0) when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// Replaces the files one after the other, each durably: a file holds either
// its old or its whole new content. The first failure throws; the files
// before it are new, the rest old, so the build runs the rule again.
void WriteFilesAtomically(const std::vector<std::pair<std::string, std::string>>& files);

}  // namespace builders
