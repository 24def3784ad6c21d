// zettutil preview: a letter of the card file rendered and shown; and the
// showing of rendered pages that render --to terminal shares. The pages
// always go to a PDF in the temporary folder, so that they can be printed;
// then they are shown inside the terminal when it can show pictures (kitty
// graphics, else sixel), one below the other, each scaled to fit the
// window; else the PDF is opened on the desktop; else its place is said.
#pragma once
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "app/zettutilrender.h"
#include "platform/terminalgraphics.h"
#include "render/pagemodel.h"

// preview [DIR] N: 0 shown, 2 a usage error, a folder that cannot be read,
// a letter that cannot be printed (its message on err) or pages that
// cannot be written.
int RunPreviewCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Shows the pages of a stream that CheckStream let through; what begins
// the last line, that says where the PDF is ("the letter is"). Empty when done, else what went
// wrong (nothing is left in the temporary folder then).
std::string ShowPages(std::istream& stream, const CheckedStream& checked, const std::string& what, std::ostream& out,
                      std::ostream& err);

// The most pages shown in the terminal; the others are in the PDF only.
constexpr int kMostPagesShown = 10;

// The dots per inch at which the page fits the terminal's window across
// and down, with three rows left below it for the lines that follow
// (page number, the PDF's place, the shell's prompt). A window whose size
// the terminal did not give is taken as cells of 10 x 20 pixels, or as
// 800 x 480 pixels without cells. Never less than 10 nor more than 600.
int FittingDpi(render::PageSize page, const platform::TerminalGraphics& terminal);

// The pages as pictures on out, kitty graphics when the terminal has them,
// else sixel, each followed by "page i of n" when there are more than one;
// at most kMostPagesShown of them, and a line saying what was left out.
// Empty when done, else what went wrong.
std::string WritePagePictures(std::istream& stream, const CheckedStream& checked,
                              const platform::TerminalGraphics& terminal, std::ostream& out);
