#include <windows.h>

#include "files/read_to_end.h"
#include "files/reader.h"

namespace tinbrawl {

std::optional<std::string> read_file(const std::filesystem::path& path, uint64_t limit) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open at all.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return std::nullopt;
  std::optional<std::string> bytes;
  // A pipe or a device is turned away before anything is read from it, so nothing can wait on it.
  LARGE_INTEGER size{};
  if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) && size.QuadPart >= 0) {
    bytes = files_backend::read_to_end(
        static_cast<uint64_t>(size.QuadPart), limit, [file](char* into, size_t most) -> int64_t {
          constexpr size_t LARGEST_READ = 1u << 30;
          DWORD got = 0;
          if (!ReadFile(file, into, static_cast<DWORD>(most < LARGEST_READ ? most : LARGEST_READ),
                        &got, nullptr))
            return -1;
          return static_cast<int64_t>(got);
        });
  }
  CloseHandle(file);
  return bytes;
}

}  // namespace tinbrawl
