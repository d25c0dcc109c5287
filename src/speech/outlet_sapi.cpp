/*
 * Speaks through a SAPI voice made by COM. SapiOutlet::create_voice makes the COM object and wraps
 * it in a SapiVoice, which owns it; speak and silence both go through ISpVoice::Speak and differ
 * in the flags sapi_flags picks.
 */
#include "speech/outlet_sapi.h"

// Defines the GUIDs of the SAPI header here instead of taking them from a library.
#include <initguid.h>
// The SAPI header needs the COM declarations before it.
#include <windows.h>

#include <sapi.h>

#include <cstdio>
#include <string>

#include "files/problem_report.h"

#include "text/utf16.h"

namespace tinbrawl {
namespace {

class SapiVoice final : public SystemVoice {
 public:
  explicit SapiVoice(ISpVoice* voice) : voice_(voice) {}
  // Gives back the one reference that CoCreateInstance handed over. Copying is deleted below
  // because two owners would release it twice.
  ~SapiVoice() override { voice_->Release(); }
  SapiVoice(const SapiVoice&) = delete;
  SapiVoice& operator=(const SapiVoice&) = delete;

  void speak(std::string_view text, bool interrupt) override {
    const std::u16string wide = utf16_from_utf8(text);
    (void)voice_->Speak(reinterpret_cast<LPCWSTR>(wide.c_str()),
                        sapi_flags(interrupt ? SapiCall::Interrupting : SapiCall::Queued), nullptr);
  }

  void silence() override { (void)voice_->Speak(L"", sapi_flags(SapiCall::Silence), nullptr); }

 private:
  ISpVoice* voice_;
};

}  // namespace

uint32_t sapi_flags(SapiCall call) {
  switch (call) {
    case SapiCall::Queued:
      return SPF_ASYNC | SPF_IS_NOT_XML;
    // The purge flag is the only difference from Queued: it drops what is being spoken and what
    // waits before this text is queued.
    case SapiCall::Interrupting:
      return SPF_ASYNC | SPF_IS_NOT_XML | SPF_PURGEBEFORESPEAK;
    case SapiCall::Silence:
      return SPF_ASYNC | SPF_PURGEBEFORESPEAK;
  }
  // Reached only by a value outside the enumerators, which is treated as Queued.
  return SPF_ASYNC | SPF_IS_NOT_XML;
}

std::unique_ptr<SystemVoice> SapiOutlet::create_voice() {
  ISpVoice* voice = nullptr;
  const HRESULT result = ::CoCreateInstance(CLSID_SpVoice, nullptr, CLSCTX_ALL, IID_ISpVoice,
                                            reinterpret_cast<void**>(&voice));
  if (FAILED(result) || !voice) {
    char code[32];
    // A failure such as 0x80040154 is reported as "error 0x80040154", 16 characters and a NUL,
    // which fits the buffer.
    std::snprintf(code, sizeof code, "error 0x%08lX", static_cast<unsigned long>(result));
    report_problem("no system voice: SAPI could not make a voice", code);
    return nullptr;
  }
  return std::make_unique<SapiVoice>(voice);
}

}  // namespace tinbrawl
