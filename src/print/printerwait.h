// Waiting for a printer port that takes nothing, and what the user is told
// of a print job that did not end well. The texts are German, code page 437.
#pragma once
#include <string>

#include "platform/printerports.h"
#include "print/printer.h"

// The port wait of the program (the letter form gives it to its printer):
// while nothing is taken each slice is the idle wait on the keyboard, and
// Esc stops the job; once nothing has been taken for kPortSilenceMs a
// question box asks whether to wait on (J) or stop (N or Esc).
platform::PortWait WaitForPort(int port, bool silent);
// The logo stop of the program: a key typed meanwhile is read (F1 shows
// help); true when it was Esc.
bool EscTyped();
// The question asked after kPortSilenceMs.
std::string PortSilentQuestion(int port);
// The text for how a job on the port ended; "" when it ended well.
std::string PrintJobEndText(int port, const platform::PrintJobEnd& end);
// The text for the first failed job of a letter (its text channel's port,
// then its graphics port); "" when every job ended well.
std::string PrintJobProblem(const PrintJobs& jobs);
