#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

namespace tinbrawl {

// A library loaded by its full path, never through the search order, so that no other folder
// can put its own copy in the game's way. Libraries stay loaded for the life of the process.
inline HMODULE load_library_at(const std::filesystem::path& library) {
  return ::LoadLibraryW(library.c_str());
}

// The last error of the calling thread as text for a problem report.
inline std::string last_error_text() {
  return "error " + std::to_string(::GetLastError());
}

// An entry point of a loaded library by name, as a function pointer of type F; null when the
// library has none of that name.
template <typename F>
F entry_point(HMODULE library, const char* name) {
  // Through the generic function type, which the compiler accepts as a cast between any two.
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(::GetProcAddress(library, name)));
}

}  // namespace tinbrawl
