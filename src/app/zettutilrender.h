// zettutil render: a printer stream drawn as the printer would print it,
// as a PDF of its pages, a PNG of the first, PBMs of all, or shown as
// zettutil preview shows a letter (zettutilpreview.h).
#pragma once
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "render/streamfamily.h"

// args[0] is "render" or "preview".
// render [--from auto|escp|ibm|pcl|pclxl] [--to pdf|png|pbm|terminal]
// [--dpi N | --dpi NxM]
// [FILE|-]: the stream comes from FILE, else from standard input (copied
// into a temporary file first, as is a FILE that is no regular file: the
// stream is read more than once). The stream is read a piece at a time and
// drawn a page at a time, so that its length costs no memory.
// preview [DIR] N. Both return 0 done, 2 usage error, unreadable or empty
// stream, a stream of more than 256 MB, a stream that makes more than 1000
// empty pages and more empty pages than pages with print (both refused
// before anything is written), output that cannot be written. Unknown
// commands and faults of the stream are reported on err.
int RunRenderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// render with the stream's bytes from in when no FILE is given.
int RenderStream(const std::vector<std::string>& options, std::istream& in, std::ostream& out, std::ostream& err);

// A stream let through for drawing: the printer language it is read in
// and the pages it makes.
struct CheckedStream {
    render::StreamFamily family = render::StreamFamily::Escp;
    int64_t pages = 0;
};
// Reads the stream once, in family, else in the language it shows, else
// in that of the printer type of configFolder's ZETT.CFG (the program
// folder's when empty). Empty when it may be drawn (its unknown commands
// and faults then reported on err), else why not: it is empty, or it makes
// too many empty pages (see above).
std::string CheckStream(std::istream& stream, std::optional<render::StreamFamily> family,
                        const std::string& configFolder, CheckedStream& checked, std::ostream& err);
