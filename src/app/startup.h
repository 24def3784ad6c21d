// Start-up and shut-down of the program.
#pragma once

// Runs the program from start-up to shut-down; returns the exit code.
int RunProgram();
