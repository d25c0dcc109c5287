/*
 * Reaches NVDA through function pointers looked up at run time, so the program needs no import of
 * the client library. load_nvda_outlet loads the library, finds its calls and hands them to an
 * NvdaOutlet, which forwards each request straight to the client. Text arrives as UTF-8 and is
 * converted to UTF-16 on the way. The statuses of speech, cancel and braille calls are dropped, so
 * only test_if_running tells a caller whether NVDA answers.
 */
#include "speech/outlet_nvda.h"

#include <windows.h>

#include <string>

#include "files/problem_report.h"
#include "speech/library_entry.h"
#include "text/utf16.h"
#include "text/utf8_path.h"

namespace tinbrawl {
namespace {

// The client's calls return an RPC status; 0 is success.
using TestIfRunning = unsigned long(__stdcall*)();
using SpeakText = unsigned long(__stdcall*)(const wchar_t* text);
using CancelSpeech = unsigned long(__stdcall*)();
using BrailleMessage = unsigned long(__stdcall*)(const wchar_t* text);

class NvdaOutlet final : public ScreenReaderOutlet {
 public:
  NvdaOutlet(TestIfRunning test, SpeakText speak, CancelSpeech cancel, BrailleMessage braille)
      : test_if_running_(test), speak_text_(speak), cancel_speech_(cancel), braille_(braille) {}

  bool test_if_running() override { return test_if_running_() == 0; }

  void speak_text(std::string_view text) override {
    // The named string keeps the buffer alive during the call. The cast holds because wchar_t is
    // 16 bits wide on Windows, like char16_t.
    const std::u16string wide = utf16_from_utf8(text);
    (void)speak_text_(reinterpret_cast<const wchar_t*>(wide.c_str()));
  }

  void cancel_speech() override { (void)cancel_speech_(); }

  void braille_text(std::string_view text) override {
    if (!braille_)
      return;
    const std::u16string wide = utf16_from_utf8(text);
    (void)braille_(reinterpret_cast<const wchar_t*>(wide.c_str()));
  }

 private:
  TestIfRunning test_if_running_;
  SpeakText speak_text_;
  CancelSpeech cancel_speech_;
  BrailleMessage braille_;  // null in a client without braille
};

}  // namespace

std::unique_ptr<ScreenReaderOutlet> load_nvda_outlet(const std::filesystem::path& library) {
  const HMODULE module = load_library_at(library);
  if (!module) {
    report_problem("no NVDA: cannot load " + utf8_path(library), last_error_text());
    return nullptr;
  }
  const auto test_if_running = entry_point<TestIfRunning>(module, "nvdaController_testIfRunning");
  const auto speak_text = entry_point<SpeakText>(module, "nvdaController_speakText");
  const auto cancel_speech = entry_point<CancelSpeech>(module, "nvdaController_cancelSpeech");
  // These three are called without a null check later, so an outlet is made only when all were
  // found. The module handle is not kept, and nothing here unloads it, which keeps the pointers
  // valid.
  if (!test_if_running || !speak_text || !cancel_speech) {
    report_problem("no NVDA: " + utf8_path(library) + " lacks the controller's calls");
    return nullptr;
  }
  // Braille is extra: a client without it still speaks.
  const auto braille = entry_point<BrailleMessage>(module, "nvdaController_brailleMessage");
  return std::make_unique<NvdaOutlet>(test_if_running, speak_text, cancel_speech, braille);
}

}  // namespace tinbrawl
