#include <windows.h>

#include "files/safe_writer.h"

namespace tinbrawl {
namespace {

// Removes whatever the name stands for; a link (a reparse point) is removed itself, never what it
// leads to. True when the name is free.
bool clear_the_way(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    return RemoveDirectoryW(path) != 0;
  return DeleteFileW(path) != 0;
}

bool write_all(HANDLE file, std::string_view bytes) {
  constexpr size_t LARGEST_WRITE = 1u << 30;
  while (!bytes.empty()) {
    const DWORD want =
        static_cast<DWORD>(bytes.size() < LARGEST_WRITE ? bytes.size() : LARGEST_WRITE);
    DWORD put = 0;
    if (!WriteFile(file, bytes.data(), want, &put, nullptr) || put == 0)
      return false;
    bytes.remove_prefix(put);
  }
  return true;
}

}  // namespace

WriteResult write_in_place(const std::filesystem::path& path, std::string_view bytes) {
  if (!clear_the_way(path.c_str()))
    return WriteResult::Failed;
  // CREATE_NEW fails on anything planted at the name since it was cleared, a link included.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return WriteResult::Failed;
  const bool written = write_all(file, bytes) && FlushFileBuffers(file) != 0;
  const bool closed = CloseHandle(file) != 0;
  if (written && closed)
    return WriteResult::Written;
  DeleteFileW(path.c_str());
  return WriteResult::Failed;
}

bool sync_folder(const std::filesystem::path& folder) {
  // A folder is opened as one with backup semantics; flushing it writes its entries (NTFS asks
  // for write access to do so). Where the system refuses, the rename stands as the system keeps it.
  const HANDLE handle =
      CreateFileW(folder.c_str(), GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    return false;
  const bool synced = FlushFileBuffers(handle) != 0;
  CloseHandle(handle);
  return synced;
}

}  // namespace tinbrawl
