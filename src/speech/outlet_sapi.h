#pragma once

#include <cstdint>
#include <memory>

#include "speech/outlets.h"

namespace tinbrawl {

// What ISpVoice::Speak is asked to do, and the flags each takes: always asynchronous, so the
// window thread never waits for the voice, and never as XML, so that angle brackets are read
// out rather than taken as markup.
enum class SapiCall : uint8_t { Queued, Interrupting, Silence };
uint32_t sapi_flags(SapiCall call);

// The Windows voice, SAPI 5's SpVoice through COM. The thread that makes voices must have
// initialised COM; the voices are used on that thread only.
class SapiOutlet final : public SystemVoiceOutlet {
 public:
  // None when COM cannot make an SpVoice (no SAPI on the system).
  std::unique_ptr<SystemVoice> create_voice() override;
};

}  // namespace tinbrawl
