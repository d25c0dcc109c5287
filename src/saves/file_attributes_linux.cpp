/*
 * Both calls do nothing, so a file's visibility stays unchanged.
 */
#include "saves/file_attributes_linux.h"

namespace tinbrawl {

void LinuxFileAttributes::set_normal(const std::filesystem::path&) {}

void LinuxFileAttributes::set_hidden(const std::filesystem::path&) {}

}  // namespace tinbrawl
