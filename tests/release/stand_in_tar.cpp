// A test-only tar.exe for Wine, which ships none: the one command line the game runs,
//   tar -xf ARCHIVE.zip -C FOLDER
// for zip archives of stored and deflated entries. Entries with an absolute path, a drive, a
// ".." component or a type other than file and folder are refused before anything is written;
// every entry's CRC-32 and size are checked. The archive and the folder must be relative names in
// plain ASCII: Windows' own tar.exe reads its arguments in the ANSI code page, so a name beyond it
// reaches it mangled and cannot be opened, and the game passes no absolute name, so that a user's
// folder never has to pass that way. Exits 0 on success, 1 when the archive cannot be unpacked
// (a name such as those included), 2 for any other command line. Each call is appended to "stand-in
// calls.txt" beside the program.
#include <windows.h>
#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "release/stand_in_log.h"

namespace {

// One file or folder as the central directory describes it. contents takes the method, sizes and
// checksum from here and uses the local header only to find where the data starts.
struct Entry {
  std::string name;
  uint16_t method = 0;
  uint32_t crc = 0;
  uint64_t packed = 0;
  uint64_t size = 0;
  uint64_t local_header = 0;
  bool folder = false;
};

// Reads two bytes, low byte first: 0x50 then 0x4b gives 0x4b50. The casts to unsigned char keep a
// byte of 0x80 or more from being sign-extended over the other half. Nothing is range-checked
// here, so callers make sure that at + 1 lies inside the data.
uint16_t u16(const std::string& data, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(data[at]) |
                               static_cast<unsigned char>(data[at + 1]) << 8);
}

// The high half is widened before the shift, because a uint16_t would be promoted to int and
// 0x8000 or more would reach its sign bit.
uint32_t u32(const std::string& data, size_t at) {
  return static_cast<uint32_t>(u16(data, at)) | static_cast<uint32_t>(u16(data, at + 2)) << 16;
}

// Gives nothing when the file cannot be opened, is 2 GiB or larger, or yields fewer bytes than its
// size. An empty file gives an empty string, which entries_of then refuses as too short.
std::optional<std::string> read_whole(const std::wstring& path) {
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return std::nullopt;
  LARGE_INTEGER size{};
  std::optional<std::string> data;
  // Below 2 GiB the size fits the DWORD that a single ReadFile call takes.
  if (::GetFileSizeEx(file, &size) && size.QuadPart < (1LL << 31)) {
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    if (bytes.empty() ||
        (::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
         got == bytes.size()))
      data = std::move(bytes);
  }
  ::CloseHandle(file);
  return data;
}

// A name that stays inside the target folder: relative, no drive, no "..", no empty or "."
// component but a folder's trailing slash.
bool safe_name(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos)
    return false;
  size_t start = 0;
  // For "a/b/" the parts are "a" and "b"; start then equals the size and the loop ends, so the
  // trailing slash passes. For "a//b" the second part is empty with a separator after it, and the
  // name is refused.
  while (start < name.size()) {
    const size_t end = name.find_first_of("/\\", start);
    const std::string part = name.substr(start, end - start);
    if (part == ".." || part == "." || (part.empty() && end != std::string::npos))
      return false;
    if (end == std::string::npos)
      break;
    start = end + 1;
  }
  return true;
}

// The central directory, read and checked whole before anything is written.
std::optional<std::vector<Entry>> entries_of(const std::string& zip) {
  // The end record takes 22 bytes without its comment. The check also keeps the subtraction below
  // from wrapping around.
  if (zip.size() < 22)
    return std::nullopt;
  size_t end = std::string::npos;
  // The end record may be followed by a comment of up to 65535 bytes, so its signature is sought
  // backwards from the last place it could start. The loop leaves at 0 before the unsigned index
  // could wrap.
  for (size_t at = zip.size() - 22;; --at) {
    if (u32(zip, at) == 0x06054b50) {
      end = at;
      break;
    }
    if (at == 0 || zip.size() - at > 22 + 65535)
      break;
  }
  if (end == std::string::npos)
    return std::nullopt;
  const uint16_t count = u16(zip, end + 10);
  size_t at = u32(zip, end + 16);
  std::vector<Entry> entries;
  for (uint16_t i = 0; i < count; ++i) {
    // The fixed part of a central record is 46 bytes and must end before the end record, which
    // keeps the reads below in range.
    if (at + 46 > end || u32(zip, at) != 0x02014b50)
      return std::nullopt;
    Entry entry;
    entry.method = u16(zip, at + 10);
    entry.crc = u32(zip, at + 16);
    entry.packed = u32(zip, at + 20);
    entry.size = u32(zip, at + 24);
    const size_t name_length = u16(zip, at + 28);
    const size_t extra_length = u16(zip, at + 30);
    const size_t comment_length = u16(zip, at + 32);
    // The high byte of the "made by" field names the system whose attributes the entry carries.
    const uint8_t made_on = static_cast<uint8_t>(u16(zip, at + 4) >> 8);
    const uint32_t attributes = u32(zip, at + 38);
    entry.local_header = u32(zip, at + 42);
    // The three variable parts must fit as well before the name is cut out.
    if (at + 46 + name_length + extra_length + comment_length > end)
      return std::nullopt;
    entry.name = zip.substr(at + 46, name_length);
    // Large archives need ZIP64, which no package of the game does.
    if (entry.packed == 0xffffffff || entry.size == 0xffffffff ||
        entry.local_header == 0xffffffff || !safe_name(entry.name))
      return std::nullopt;
    entry.folder = entry.name.back() == '/';
    if (made_on == 3) {  // Unix: the file type is in the upper half of the attributes
      // A type of 0 means none was recorded and is accepted. Otherwise it must agree with the
      // name: 0040000 for a folder, 0100000 for a plain file, so a symbolic link (0120000) is
      // refused.
      const uint32_t type = (attributes >> 16) & 0170000;
      if (type != 0 && type != (entry.folder ? 0040000u : 0100000u))
        return std::nullopt;
    }
    if (!entry.folder && entry.method != 0 && entry.method != 8)
      return std::nullopt;
    entries.push_back(std::move(entry));
    at += 46 + name_length + extra_length + comment_length;
  }
  return entries;
}

// Unpacks one entry in memory and returns it only when its length and CRC-32 match the central
// directory.
std::optional<std::string> contents(const std::string& zip, const Entry& entry) {
  const size_t at = static_cast<size_t>(entry.local_header);
  if (at + 30 > zip.size() || u32(zip, at) != 0x04034b50)
    return std::nullopt;
  // The name and extra lengths are read again from the local header, since its extra field may
  // differ in length from the central one.
  const size_t data = at + 30 + u16(zip, at + 26) + u16(zip, at + 28);
  // The start is compared first, so that the subtraction cannot wrap.
  if (data > zip.size() || zip.size() - data < entry.packed)
    return std::nullopt;
  std::string out;
  if (entry.method == 0) {
    out = zip.substr(data, static_cast<size_t>(entry.packed));
  } else {
    out.resize(static_cast<size_t>(entry.size));
    z_stream stream{};
    // Negative window bits select raw deflate data, which is what zip stores, without a zlib
    // header or trailer.
    if (::inflateInit2(&stream, -MAX_WBITS) != Z_OK)
      return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.data() + data));
    stream.avail_in = static_cast<uInt>(entry.packed);
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = ::inflate(&stream, Z_FINISH);
    // Output space is exactly the declared size: a longer stream does not reach its end, and a
    // shorter one leaves space over. Both are refused.
    const bool whole = result == Z_STREAM_END && stream.avail_out == 0;
    ::inflateEnd(&stream);
    if (!whole)
      return std::nullopt;
  }
  if (out.size() != entry.size || ::crc32(0, reinterpret_cast<const Bytef*>(out.data()),
                                          static_cast<uInt>(out.size())) != entry.crc)
    return std::nullopt;
  return out;
}

// Creates the parents from the top down, then the folder itself. The search starts at index 3 to
// step over a root such as C:\, and failures for parents are ignored because they usually exist
// already; only the last folder decides the result.
bool make_folders(const std::wstring& path) {
  for (size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1))
    ::CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) ||
         ::CreateDirectoryW(path.c_str(), nullptr);
}

bool write_file(const std::wstring& path, const std::string& data) {
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  DWORD written = 0;
  const bool ok = data.empty() || (::WriteFile(file, data.data(), static_cast<DWORD>(data.size()),
                                               &written, nullptr) &&
                                   written == data.size());
  // CloseHandle stands first so that the file is closed even when the write failed.
  return ::CloseHandle(file) && ok;
}

// A name the real tar.exe could open in its working folder whatever the user's code page.
bool plain_relative_name(const std::string& name) {
  for (const char c : name)
    if (static_cast<unsigned char>(c) >= 0x80)
      return false;
  return !name.empty() && name[0] != '/' && name[0] != '\\' && name.find(':') == std::string::npos;
}

int extract(const std::vector<std::string>& arguments) {
  if (arguments.size() != 4 || arguments[0] != "-xf" || arguments[2] != "-C")
    return 2;
  if (!plain_relative_name(arguments[1]) || !plain_relative_name(arguments[3]))
    return 1;
  const std::optional<std::string> zip = read_whole(stand_in::wide(arguments[1]));
  if (!zip)
    return 1;
  const std::optional<std::vector<Entry>> entries = entries_of(*zip);
  if (!entries)
    return 1;
  std::wstring target = stand_in::wide(arguments[3]);
  for (wchar_t& c : target)
    if (c == L'/')
      c = L'\\';
  while (target.size() > 3 && target.back() == L'\\') target.pop_back();
  if (!make_folders(target))
    return 1;
  for (const Entry& entry : *entries) {
    std::wstring path = target + L'\\' + stand_in::wide(entry.name);
    for (wchar_t& c : path)
      if (c == L'/')
        c = L'\\';
    if (entry.folder) {
      path.pop_back();
      if (!make_folders(path))
        return 1;
      continue;
    }
    const std::optional<std::string> data = contents(*zip, entry);
    if (!data || !make_folders(path.substr(0, path.find_last_of(L'\\'))) ||
        !write_file(path, *data))
      return 1;
  }
  return 0;
}

}  // namespace

// The call is logged after the work, because the record includes the exit code.
int wmain(int count, wchar_t** values) {
  const std::vector<std::string> arguments = stand_in::arguments(count, values);
  const int code = extract(arguments);
  stand_in::log_call("tar", arguments, code);
  return code;
}
