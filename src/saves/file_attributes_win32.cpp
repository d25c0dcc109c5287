/*
 * Each call replaces the file's whole attribute set, and its result is dropped, so a failure goes
 * unreported.
 */
#include "saves/file_attributes_win32.h"

#include <windows.h>

namespace tinbrawl {

void Win32FileAttributes::set_normal(const std::filesystem::path& path) {
  (void)::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

void Win32FileAttributes::set_hidden(const std::filesystem::path& path) {
  (void)::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
}

}  // namespace tinbrawl
