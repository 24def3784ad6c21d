// Start-up and shut-down of the program.
#pragma once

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
