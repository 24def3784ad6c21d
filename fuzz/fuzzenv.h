// What the fuzz targets share: one program folder for the whole process,
// a headless machine with every module reset, and inputs that hold two
// files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/bytesink.h"

// The program folder of this process (ends in "/"); removed at the end.
const std::string& FuzzDir();
// A fresh headless machine (80 x 25 colour) with every module reset and
// ProgramDir on FuzzDir().
void StartFuzzMachine();
// As StartFuzzMachine, and the screen modules started as the program
// starts them: colours, the catalogue from data/, the mouse pointer.
void StartFuzzTui();
// The whole screen memory (characters and attributes).
std::vector<uint8_t> ScreenBytes();
// Aborts, naming the first cell that differs, when the screen is no longer
// as it was before something that should have left it so.
void AbortIfScreenChanged(const std::vector<uint8_t>& before, const char* what);
// Writes a file of the program folder.
void WriteFuzzFile(const std::string& name, std::string_view bytes);
// An input holding two files: the first two bytes (little-endian) give the
// length of the first file, the rest of the input after it is the second.
std::pair<std::string_view, std::string_view> SplitInput(const uint8_t* data, size_t size);
// The other way round, for making seeds.
std::string JoinInput(std::string_view first, std::string_view second);

// Takes every byte and drops it: a target's output can be larger than
// memory holds.
class DiscardSink final : public platform::ByteSink {
public:
    platform::Status write(std::string_view) override { return platform::Status::ok(); }
};

// Thrown instead of ending the process when the program stops itself
// (haltProgram, StopProgram).
struct ProgramStopped {};
// Makes every later stop of the program throw ProgramStopped.
void CatchProgramStop();
