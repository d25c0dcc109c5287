#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "update/platform.h"
#include "update/process_runner_posix.h"
#include "update/signature_openssl.h"

namespace tinbrawl {

// The Linux backend: curl from the PATH search, Debian's bsdtar (libarchive-tools, which reads
// zip archives), the program's own file from /proc/self/exe, xdg-open for the manual, OpenSSL's
// libcrypto for the update's signature.
class LinuxUpdatePlatform final : public UpdatePlatform {
 public:
  ProcessRunner& process_runner() override { return runner_; }
  FileSystem& file_system() override { return files_; }
  std::optional<std::filesystem::path> find_program(std::string_view name) override;
  std::filesystem::path tar_program() override { return "/usr/bin/bsdtar"; }
  NewProgramRule new_program_rule() const override { return NewProgramRule::SameName; }
  SignatureVerifier* signature_verifier() override { return &verifier_; }
  std::optional<std::filesystem::path> own_program_path() override;
  bool open_in_browser(const std::filesystem::path& file) override;
  void start_program(const std::filesystem::path& program) override;
  std::unique_ptr<StartedProgram> start_followed_program(
      const std::filesystem::path& program) override;

 private:
  PosixProcessRunner runner_;
  StandardFileSystem files_;
  OpenSslSignatureVerifier verifier_;
};

// True for a regular file that this process may run.
bool is_executable_file(const std::filesystem::path& path);

}  // namespace tinbrawl
