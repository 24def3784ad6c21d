// Waiting for a printer port that takes nothing, and what the user is told
// of a print job that did not end well. The texts are German, code page 437.
#pragma once
#include <string>

#include "platform/printerports.h"

// The port wait of the program (OpenPrinter registers it with the ports):
// while nothing is taken each slice is the idle wait on the keyboard, and
// Esc stops the job; once nothing has been taken for kPortSilenceMs a
// question box asks whether to wait on (J) or stop (N or Esc). Stopping
// also sets PrintAborted, so that a logo in progress ends.
platform::PortWait WaitForPort(int port, bool silent);
// The question asked after kPortSilenceMs.
std::string PortSilentQuestion(int port);
// The text for how a job on the port ended; "" when it ended well.
std::string PrintJobEndText(int port, const platform::PrintJobEnd& end);
// The text for the first failed job of the ports a letter uses (PortName's
// port, then BiosPrinter), forgetting the ends of both; "" when every job
// ended well.
std::string TakePrintJobProblem();
