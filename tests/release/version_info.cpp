// A test-only reader of what Windows itself finds in a program file: the version information
// through the version API, and whether the program carries its manifest and an icon group, so
// that the release test hears it from Windows and not only from our own reader.
//   version_info PROGRAM     prints "FileVersion=...", "ProductVersion=...", "manifest" and
//                            "icon" lines; exits 1 when there is no version information
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "stand_in_log.h"

namespace {

void print_string(const std::vector<unsigned char>& block, const wchar_t* name) {
  void* value = nullptr;
  UINT size = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  if (::VerQueryValueW(block.data(), path.c_str(), &value, &size) && size > 0)
    std::printf("%s=%s\n", stand_in::utf8(name).c_str(),
                stand_in::utf8(static_cast<const wchar_t*>(value)).c_str());
}

}  // namespace

int wmain(int count, wchar_t** values) {
  if (count != 2) {
    std::fputs("usage: version_info PROGRAM\n", stderr);
    return 2;
  }
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(values[1], &ignored);
  std::vector<unsigned char> block(size);
  if (size == 0 || !::GetFileVersionInfoW(values[1], 0, size, block.data()))
    return 1;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixed_size = 0;
  if (::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixed_size) &&
      fixed_size >= sizeof(VS_FIXEDFILEINFO))
    std::printf("fixed=%u.%u.%u.%u\n", unsigned{HIWORD(fixed->dwFileVersionMS)},
                unsigned{LOWORD(fixed->dwFileVersionMS)}, unsigned{HIWORD(fixed->dwFileVersionLS)},
                unsigned{LOWORD(fixed->dwFileVersionLS)});
  print_string(block, L"FileVersion");
  print_string(block, L"ProductVersion");
  const HMODULE program = ::LoadLibraryExW(values[1], nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (program != nullptr) {
    if (::FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)) != nullptr)
      std::puts("manifest");
    if (::FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)) != nullptr)
      std::puts("icon");
    ::FreeLibrary(program);
  }
  return 0;
}
