// A stand-in for NVDA's controller client with its three entry points. It answers that NVDA
// runs unless a file "nvda not running" lies beside it, and logs to "nvda calls.txt" beside it.
// It also has NVDA's braille call, except when built as FAKE_NVDA_NO_BRAILLE; built without
// nvdaController_cancelSpeech as FAKE_NVDA_INCOMPLETE.

#include "fake_speech_library.h"

using tinbrawl::fake_speech::file_beside;
using tinbrawl::fake_speech::log_line;
using tinbrawl::fake_speech::utf8_of;

namespace {
constexpr const wchar_t* LOG = L"nvda calls.txt";
}

extern "C" {

__declspec(dllexport) unsigned long __stdcall nvdaController_testIfRunning() {
  const bool running = !file_beside(L"nvda not running");
  log_line(LOG, running ? "test running" : "test not running");
  return running ? 0 : 1722;  // RPC_S_SERVER_UNAVAILABLE
}

__declspec(dllexport) unsigned long __stdcall nvdaController_speakText(const wchar_t* text) {
  log_line(LOG, "speak " + utf8_of(text));
  return 0;
}

#ifndef FAKE_NVDA_NO_BRAILLE
__declspec(dllexport) unsigned long __stdcall nvdaController_brailleMessage(const wchar_t* text) {
  log_line(LOG, "braille " + utf8_of(text));
  return 0;
}
#endif

#ifndef FAKE_NVDA_INCOMPLETE
__declspec(dllexport) unsigned long __stdcall nvdaController_cancelSpeech() {
  log_line(LOG, "cancel");
  return 0;
}
#endif
}
