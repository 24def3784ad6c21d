// The two paths on which a printed letter reaches the printer: the text
// channel OutputFile (initialisation string, letter text, form feed; also
// opened on a fax file by the output dispatch) and the raw byte path of the
// BIOS printer service for the logo graphics, with retry on time-out and
// abort by Esc.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/files.h"

// The one text output channel: printer device or fax file.
extern platform::TextFile OutputFile;
// True while OutputFile is open for output.
extern bool OutputOpen;
// Set by Esc while logo graphics are sent; PrinterByte then sends nothing.
extern bool PrintAborted;

// Opens OutputFile on ProgramDir + PortName for appending (created when
// missing) and writes InitString when the port is an LPT port. From then on
// a port that takes nothing is waited for by WaitForPort (printerwait.h).
// OutputOpen tells whether the channel is open; the status is the open's
// error, or the InitString write's once it is open.
platform::Status OpenPrinter();
// Closes OutputFile and clears OutputOpen; the status is the closing's (a
// disk file's last bytes are written then), 103 when it was not open.
platform::Status ClosePrinter();
// Sends one byte to the port BiosPrinter, retrying while it times out.
void PrinterByte(uint8_t b);
// Sends the bytes (at most 255) in order through PrinterByte.
void PrinterBytes(std::string_view bytes);

// Channel closed, no abort pending.
void ResetPrinter();
