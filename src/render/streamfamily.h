// The printer languages a stream can be in (the program's three and PCL
// XL, which other drivers write), telling them apart, and reading a stream
// into pages.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "render/pagemodel.h"
#include "render/streambytes.h"

namespace render {

enum class StreamFamily { Escp, Ibm, Pcl, PclXl };

// "escp", "ibm", "pcl", "pclxl"; nullopt for any other name.
std::optional<StreamFamily> StreamFamilyNamed(std::string_view name);

// The family the stream's own commands show: PCL XL (PJL's ENTER
// LANGUAGE = PCLXL or a PCL XL stream header at the start of a line,
// before any command of another family), PCL sequences (ESC * b,
// ESC & a, ESC ( 1 0 U, ...), IBM graphics (ESC Z without ESC *) or Epson
// ones (ESC * m, ESC t, ESC/P 2's ESC . and ESC ( with a length); nullopt when it has none of them (plain text).
std::optional<StreamFamily> FamilyOfStream(const StreamInput& input);
inline std::optional<StreamFamily> FamilyOfStream(std::string_view bytes) { return FamilyOfStream({bytes, nullptr}); }

// Reads the stream as a printer of that family prints it; each page goes
// to doc as it is finished, the last one too.
void ReadPrinterStream(const StreamInput& input, StreamFamily family, Document& doc);
// The same into a document that keeps every page.
Document ReadPrinterStream(std::string_view bytes, StreamFamily family);

}  // namespace render
