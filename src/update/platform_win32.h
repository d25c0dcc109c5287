#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "update/platform.h"
#include "update/process_runner_win32.h"
#include "update/signature_cng.h"

namespace tinbrawl {

// The standard file system, but for two things Windows does its own way: a copy replaces the
// file it lands on (CopyFileW; the C++ library of MinGW refuses to overwrite), and a program
// needs no permission bit to run.
class Win32FileSystem final : public FileSystem {
 public:
  bool exists(const Path& path) override { return files_.exists(path); }
  std::optional<std::string> read(const Path& path) override { return files_.read(path); }
  bool write(const Path& path, std::string_view bytes) override {
    return files_.write(path, bytes);
  }
  bool create_folders(const Path& path) override { return files_.create_folders(path); }
  bool remove(const Path& path) override { return files_.remove(path); }
  // Tried a few times: a program that has just ended, or a virus scanner, may hold a folder of
  // it a moment longer.
  void remove_all(const Path& path) override;
  bool rename(const Path& from, const Path& to) override { return files_.rename(from, to); }
  bool copy_over(const Path& from, const Path& to) override;
  bool stage_copy(const Path& from, const Path& staged) override {
    return files_.stage_copy(from, staged);
  }
  // A running program's file cannot be replaced, only renamed away.
  bool keep_running_program(const Path&, const Path&) override { return false; }
  std::optional<std::vector<Path>> files_below(const Path& folder) override {
    return files_.files_below(folder);
  }
  void make_executable(const Path&) override {}
  std::optional<uint64_t> bytes_below(const Path& path) override {
    return files_.bytes_below(path);
  }
  std::optional<uint64_t> free_space(const Path& folder) override {
    return files_.free_space(folder);
  }
  void sync_folder(const Path& folder) override { files_.sync_folder(folder); }

 private:
  StandardFileSystem files_;
};

// The Windows backend: curl.exe from the program search, the system's own tar.exe in System32,
// GetModuleFileNameW for the program's own file, ShellExecuteW for the manual, CNG for the
// update's signature.
class Win32UpdatePlatform final : public UpdatePlatform {
 public:
  ProcessRunner& process_runner() override { return runner_; }
  FileSystem& file_system() override { return files_; }
  // A name without an extension is looked for as "<name>.exe".
  std::optional<std::filesystem::path> find_program(std::string_view name) override;
  std::filesystem::path tar_program() override;
  NewProgramRule new_program_rule() const override { return NewProgramRule::ExeExtension; }
  SignatureVerifier* signature_verifier() override { return &verifier_; }
  std::optional<std::filesystem::path> own_program_path() override;
  bool open_in_browser(const std::filesystem::path& file) override;
  void start_program(const std::filesystem::path& program) override;
  std::unique_ptr<StartedProgram> start_followed_program(
      const std::filesystem::path& program) override;

 private:
  Win32ProcessRunner runner_;
  Win32FileSystem files_;
  CngSignatureVerifier verifier_;
};

// The value of an environment variable as Windows holds it, so that a folder in it stays
// whole; none when it is not set.
std::optional<std::u16string> environment_variable(const wchar_t* name);

// The program search over a search path of folders separated by ";", each maybe in quotes:
// the first absolute folder that holds a file of that name. Relative entries are skipped, so a
// program is never taken from whatever the current folder happens to be.
std::optional<std::filesystem::path> search_program(std::u16string_view name,
                                                    std::u16string_view search);

// The running program's own file, however long its path.
std::optional<std::wstring> own_module_path();

}  // namespace tinbrawl
