#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "update/file_system.h"
#include "update/process_runner.h"
#include "update/signature.h"

namespace tinbrawl {

// How the one new program file is recognised in an unpacked package.
enum class NewProgramRule : uint8_t {
  ExeExtension,  // the one file whose extension is "exe", in any letter case (Windows)
  SameName,      // the one file with the running program's own file name (Linux)
};

// Everything an update worker uses. Plain values and pointers to thread-safe services, copied
// into each worker; the services outlive every worker.
struct UpdateEnvironment {
  std::string website;  // the base address; every address is formed by appending to it
  bool on_zonix = false;
  ProcessRunner* runner = nullptr;
  FileSystem* files = nullptr;
  // From the program search; none when it is not installed.
  std::optional<std::filesystem::path> curl;
  std::filesystem::path tar;                          // the system's tar program
  std::optional<std::filesystem::path> program_path;  // the running program's own file
  NewProgramRule new_program = NewProgramRule::SameName;
  // The release owner's public key, as built_in_update_key() gives it: with one, update
  // information is read only when it carries the key's signature. Empty only in the simulator
  // and in tests (a build with a website always has a key).
  std::string update_key;
  SignatureVerifier* verifier = nullptr;
  // What a worker's programs run under, so that the player or the closing game can end them;
  // none for code run directly.
  std::shared_ptr<ProcessControl> control;
};

}  // namespace tinbrawl
