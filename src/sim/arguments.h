#pragma once

#include <string>
#include <vector>

namespace tinbrawl::sim {

// The program's arguments after its own name, as UTF-8. Windows hands `main` its arguments in
// the system code page, which cannot hold every folder name, so there the wide command line is
// read instead.
std::vector<std::string> command_line_arguments(int argc, char** argv);

}  // namespace tinbrawl::sim
