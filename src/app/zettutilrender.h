// zettutil render: a printer stream drawn as the printer would print it,
// as a PDF of its pages or a PNG of the first; zettutil preview: a letter
// of the card file rendered to a temporary PDF and shown on the desktop.
#pragma once
#include <istream>
#include <ostream>
#include <string>
#include <vector>

// args[0] is "render" or "preview".
// render [--from auto|escp|ibm|pcl|pclxl] [--to pdf|png] [--dpi N | --dpi NxM]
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
