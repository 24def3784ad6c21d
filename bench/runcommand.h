// Runs an outside command for a benchmark, its standard output thrown away.
#pragma once
#include <string>
#include <vector>

// Runs argv[0] (looked up in PATH) with the arguments, standard output to
// /dev/null, standard error kept. Returns the exit code, or -1 when the
// command could not be started or did not end normally.
int RunCommand(const std::vector<std::string>& argv);
