// Start-up and shut-down of the program.
#pragma once
#include <ostream>
#include <string>

// Takes the lock of the program folder's card file for as long as the
// program runs, before the terminal is taken: a second zett on the same
// folder would replace the index with what it read before the first one
// stored. Returns 0, or 2 after one German line on err when another program
// holds the lock. A folder that cannot be locked at all (a file system
// without locks) does not stop the program.
int ClaimCardFile(const std::string& folder, std::ostream& err);
// Gives the lock back (for tests).
void ReleaseCardFile();

// The message catalogue holds every label and key of the screens: without
// it the program would run with a blank screen and say nothing. Returns 0
// when ZETT.MSG lies in the program folder or in the share folder (either
// may be empty), else 2 after one German line on err naming where it
// looked.
int CheckCatalogueFile(const std::string& folder, const std::string& shareFolder, std::ostream& err);

// Brings the modules up, loads the configuration, draws the title line and
// the empty desktop. Ends the process with exit code 2 when the
// configuration is unusable.
void StartUp();
// Writes the configuration back, takes the mouse down, clears the screen.
void ShutDown();
// StartUp, the letter list screen, ShutDown; returns the exit code (0).
int RunProgram();

// The title line: " Zettelfix 3.0" padded to 80 characters.
extern const char* const kTitleLine;
