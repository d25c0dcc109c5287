/*
 * Forwards the multi-backend interface to a Prism library whose functions are looked up at run
 * time. load_prism_outlet fills a PrismEntryPoints table, refuses it if a needed call is missing,
 * starts the library and gives table and context together to a PrismOutlet. The outlet passes the
 * context only when it creates a backend; the other calls work on the handle that came back.
 * Result codes and feature bits go to the caller unchanged, so judging them is the caller's task.
 */
#include "speech/outlet_prism.h"

#include <windows.h>

#include <cstdint>

#include "files/problem_report.h"
#include "speech/library_entry.h"
#include "text/utf8_path.h"

namespace tinbrawl {
namespace {

// Declared but never defined: the code here only passes pointers to them, so it does not depend on
// their layout.
struct PrismContext;
struct PrismConfig;

using Init = PrismContext* (*)(const PrismConfig* config);
using RegistryCreate = MultiBackendHandle* (*)(PrismContext* context, std::uint64_t backend_id);
using BackendFree = void (*)(MultiBackendHandle* backend);
using BackendGetFeatures = std::uint64_t (*)(MultiBackendHandle* backend);
using BackendInitialize = std::int32_t (*)(MultiBackendHandle* backend);
using BackendSpeak = std::int32_t (*)(MultiBackendHandle* backend, const char* text,
                                      bool interrupt);
using BackendName = const char* (*)(MultiBackendHandle* backend);
using VersionString = const char* (*)();
using BackendBraille = std::int32_t (*)(MultiBackendHandle* backend, const char* text);

struct PrismEntryPoints {
  Init init = nullptr;
  RegistryCreate registry_create = nullptr;
  BackendFree backend_free = nullptr;
  BackendGetFeatures backend_get_features = nullptr;
  BackendInitialize backend_initialize = nullptr;
  BackendSpeak backend_speak = nullptr;
  BackendName backend_name = nullptr;
  VersionString version_string = nullptr;
  BackendBraille backend_braille = nullptr;  // not needed for speech

  // Leaves out backend_braille on purpose: a library without it is still accepted, and
  // PrismOutlet::backend_braille tests that pointer itself. A new required call must be added here
  // too, since the other methods call through their pointers unchecked.
  bool complete() const {
    return init && registry_create && backend_free && backend_get_features && backend_initialize &&
           backend_speak && backend_name && version_string;
  }
};

class PrismOutlet final : public MultiBackendOutlet {
 public:
  // Copies the table, because the caller's is a local variable that ends with load_prism_outlet.
  PrismOutlet(const PrismEntryPoints& calls, PrismContext* context)
      : calls_(calls), context_(context) {}

  MultiBackendHandle* registry_create(std::uint64_t backend_id) override {
    return calls_.registry_create(context_, backend_id);
  }
  std::uint64_t backend_get_features(MultiBackendHandle* backend) override {
    return calls_.backend_get_features(backend);
  }
  std::int32_t backend_initialize(MultiBackendHandle* backend) override {
    return calls_.backend_initialize(backend);
  }
  std::optional<std::string> backend_name(MultiBackendHandle* backend) override {
    const char* name = calls_.backend_name(backend);
    // Building a std::string from a null pointer is undefined, so a missing name is caught first.
    // A name that exists is copied, and the caller's string then does not depend on the library's
    // memory.
    if (!name)
      return std::nullopt;
    return std::string(name);
  }
  std::int32_t backend_speak(MultiBackendHandle* backend, const char* text,
                             bool interrupt) override {
    return calls_.backend_speak(backend, text, interrupt);
  }
  void backend_free(MultiBackendHandle* backend) override { calls_.backend_free(backend); }
  std::int32_t backend_braille(MultiBackendHandle* backend, const char* text) override {
    // Without the braille call the answer is 3, the same as the base class gives, and the backend
    // is not touched.
    if (!calls_.backend_braille)
      return BACKEND_NOT_IMPLEMENTED;
    return calls_.backend_braille(backend, text);
  }

 private:
  PrismEntryPoints calls_;
  // Lives as long as the process: the library is never unloaded, nor its context shut down.
  PrismContext* context_;
};

}  // namespace

std::unique_ptr<MultiBackendOutlet> load_prism_outlet(const std::filesystem::path& library) {
  const HMODULE module = load_library_at(library);
  if (!module) {
    report_problem("no Prism: cannot load " + utf8_path(library), last_error_text());
    return nullptr;
  }
  PrismEntryPoints calls;
  calls.init = entry_point<Init>(module, "prism_init");
  calls.registry_create = entry_point<RegistryCreate>(module, "prism_registry_create");
  calls.backend_free = entry_point<BackendFree>(module, "prism_backend_free");
  calls.backend_get_features =
      entry_point<BackendGetFeatures>(module, "prism_backend_get_features");
  calls.backend_initialize = entry_point<BackendInitialize>(module, "prism_backend_initialize");
  calls.backend_speak = entry_point<BackendSpeak>(module, "prism_backend_speak");
  calls.backend_name = entry_point<BackendName>(module, "prism_backend_name");
  calls.version_string = entry_point<VersionString>(module, "prism_version_string");
  calls.backend_braille = entry_point<BackendBraille>(module, "prism_backend_braille");
  // Must come before prism_init is called, since init is itself one of the pointers being checked.
  // For example, a library that lacks only prism_backend_name is refused here without being
  // started, while one that lacks only prism_backend_braille goes on.
  if (!calls.complete()) {
    report_problem("no Prism: " + utf8_path(library) + " lacks some of its calls");
    return nullptr;
  }
  PrismContext* context = calls.init(nullptr);
  // A PrismOutlet therefore always holds a context that is not null, and registry_create can pass
  // it on without a check.
  if (!context) {
    report_problem("no Prism: it did not start");
    return nullptr;
  }
  return std::make_unique<PrismOutlet>(calls, context);
}

}  // namespace tinbrawl
