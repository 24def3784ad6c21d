// zettutil logo: the printer bytes of one logo alone, on standard output.
#pragma once
#include <ostream>
#include <string>
#include <vector>

// The options after "logo": FILE --mode M [--ibm] --x P --y P. Returns the
// exit code: 0 done, 2 usage error or output that cannot be written.
int RunLogoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
