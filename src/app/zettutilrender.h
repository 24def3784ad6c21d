// zettutil render: a printer stream drawn as the printer would print it,
// as a PDF of its pages or a PNG of the first; zettutil preview: a letter
// of the card file rendered to a temporary PDF and shown on the desktop.
#pragma once
#include <istream>
#include <ostream>
#include <string>
#include <vector>

// args[0] is "render" or "preview".
// render [--from auto|escp|ibm|pcl] [--to pdf|png] [--dpi N | --dpi NxM]
// [FILE|-]: the stream comes from FILE, else from standard input.
// preview [DIR] N. Both return 0 done, 2 usage error, unreadable or empty
// stream, output that cannot be written. Unknown commands and faults of
// the stream are reported on err.
int RunRenderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// render with the stream's bytes from in when no FILE is given.
int RenderStream(const std::vector<std::string>& options, std::istream& in, std::ostream& out, std::ostream& err);
