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
void OpenPrinter();
// Closes OutputFile and clears OutputOpen; the closing's error is dropped.
void ClosePrinter();
// Sends one byte to the port BiosPrinter, retrying while it times out.
void PrinterByte(uint8_t b);
// Sends the bytes (at most 255) in order through PrinterByte.
void PrinterBytes(std::string_view bytes);

// Channel closed, no abort pending.
void ResetPrinter();
