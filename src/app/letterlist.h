// The letter list screen: the program's main loop.
#pragma once

// Runs the letter list screen until the user leaves the program.
void RunLetterList();
