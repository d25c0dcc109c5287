#include "sim/arguments.h"

namespace tinbrawl::sim {

// The bytes as they came: a file name here is bytes, and a path is made from them unchanged.
std::vector<std::string> command_line_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace tinbrawl::sim
