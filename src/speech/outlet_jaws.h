#pragma once

#include <memory>
#include <string>

#include "speech/outlets.h"

namespace tinbrawl {

// The ProgID under which JAWS registers its automation object.
inline constexpr const wchar_t* JAWS_PROG_ID = L"FreedomSci.JawsApi";

// JAWS through its COM automation object, late-bound through IDispatch: SayString(text, flush)
// speaks, and the object counts only when it also answers to StopSpeech, as JAWS's does. Objects
// are made on the calling thread, which must have initialised COM, and used there only.
// `prog_id` names another registration for tests.
std::unique_ptr<AutomationReaderOutlet> make_jaws_outlet(std::wstring prog_id = JAWS_PROG_ID);

}  // namespace tinbrawl
