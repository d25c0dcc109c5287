// A stand-in for the Prism library with its eight entry points, logging to "prism calls.txt"
// beside it. Its registry knows two backends: ZoomText, which cannot speak, and NVDA, which can,
// and reports braille too.
// FAKE_PRISM_NO_CONTEXT builds one whose prism_init fails; FAKE_PRISM_INCOMPLETE one without
// prism_version_string.

#include <cstdint>
#include <cstdio>
#include <string>

#include "fake_speech_library.h"

using tinbrawl::fake_speech::log_line;

namespace {

constexpr const wchar_t* LOG = L"prism calls.txt";
constexpr uint64_t ZOOMTEXT = 0xAE439D62DC7B1479;
constexpr uint64_t NVDA = 0x89CC19C5C4AC1A56;

struct Context {
  int unused = 0;
};
struct Backend {
  uint64_t id;
  uint64_t features;
  const char* name;
};

// Only its address matters: prism_init hands it out and prism_registry_create compares against it.
Context context;
Backend zoomtext{ZOOMTEXT, uint64_t{1}, "ZoomText"};
// Both backends have bit 0 set; bits 4 and 56 are what the feature word of NVDA has beyond that of
// ZoomText.
Backend nvda{NVDA, uint64_t{1} | (uint64_t{1} << 4) | (uint64_t{1} << 56), "NVDA"};

// Pads to 16 digits so that each id has one fixed spelling in the log; the 17th char is the
// terminating NUL.
std::string hex(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(value));
  return text;
}

}  // namespace

extern "C" {

__declspec(dllexport) Context* prism_init(const void* config) {
  log_line(LOG, config ? "init with a configuration" : "init");
#ifdef FAKE_PRISM_NO_CONTEXT
  return nullptr;
#else
  return &context;
#endif
}

// A context other than the one from prism_init is noted in the log but not refused, so a test has
// to read the log to notice it. An id outside the two known ones gives null.
__declspec(dllexport) Backend* prism_registry_create(Context* from, uint64_t id) {
  log_line(LOG, "create " + hex(id) + (from == &context ? "" : " in a foreign context"));
  if (id == ZOOMTEXT)
    return &zoomtext;
  if (id == NVDA)
    return &nvda;
  return nullptr;
}

__declspec(dllexport) uint64_t prism_backend_get_features(Backend* backend) {
  log_line(LOG, "features " + hex(backend->id));
  return backend->features;
}

__declspec(dllexport) int32_t prism_backend_initialize(Backend* backend) {
  log_line(LOG, "initialize " + hex(backend->id));
  return 0;
}

// Unlike the calls around it, this one leaves no line in the log, so a test cannot expect to find
// it there.
__declspec(dllexport) const char* prism_backend_name(Backend* backend) {
  return backend->name;
}

__declspec(dllexport) int32_t
    prism_backend_speak(Backend* backend, const char* text, bool interrupt) {
  log_line(LOG, "speak " + hex(backend->id) + (interrupt ? " interrupt " : " queued ") + text);
  return 0;
}

__declspec(dllexport) int32_t prism_backend_braille(Backend* backend, const char* text) {
  log_line(LOG, "braille " + hex(backend->id) + " " + text);
  return 0;
}

// The backends are static objects, so nothing is released here and the same one can be created
// again afterwards.
__declspec(dllexport) void prism_backend_free(Backend* backend) {
  log_line(LOG, "free " + hex(backend->id));
}

#ifndef FAKE_PRISM_INCOMPLETE
__declspec(dllexport) const char* prism_version_string() {
  return "0.18.4";
}
#endif
}
