/*
 * Speaks text by calling a COM automation object through method ids looked up at run time.
 * make_jaws_outlet wraps a ProgID in an outlet; create_object turns that ProgID into a class,
 * makes an instance, looks up the ids of both method names and hands the instance with SayString's
 * id to a JawsObject. A failure on that path is reported and gives null. Afterwards say_string
 * calls the object by the stored id, and a failing call gives Lost.
 */
#include "speech/outlet_jaws.h"

#include <windows.h>

#include <oleauto.h>

#include <array>
#include <cstdio>
#include <string>
#include <utility>

#include "files/problem_report.h"
#include "text/nul_bytes.h"
#include "text/wide.h"

namespace tinbrawl {
namespace {

std::string hresult_text(HRESULT result) {
  // The cast matches %lX, as HRESULT is a signed long: 0x80040154 gives "error 0x80040154", 16
  // characters and the NUL, which fits in 32.
  char code[32];
  std::snprintf(code, sizeof code, "error 0x%08lX", static_cast<unsigned long>(result));
  return code;
}

class JawsObject final : public AutomationReader {
 public:
  JawsObject(IDispatch* object, DISPID say_string) : object_(object), say_string_(say_string) {}
  // Gives back the one reference that create_object passed in without an AddRef. Copying is
  // deleted because a second copy would release it again.
  ~JawsObject() override { object_->Release(); }
  JawsObject(const JawsObject&) = delete;
  JawsObject& operator=(const JawsObject&) = delete;

  SayResult say_string(std::string_view text, Interrupt interrupt) override {
    // A BSTR carries its length, but a screen reader reading it as C text would stop at a NUL.
    const std::wstring wide_text = wide(without_nul_bytes(text));
    BSTR said = ::SysAllocStringLen(wide_text.data(), static_cast<UINT>(wide_text.size()));
    if (said == nullptr)
      return SayResult::NotSpoken;
    // IDispatch takes the arguments last first.
    std::array<VARIANTARG, 2> arguments{};
    ::VariantInit(&arguments[0]);
    arguments[0].vt = VT_BOOL;
    arguments[0].boolVal = interrupt == Interrupt::Yes ? VARIANT_TRUE : VARIANT_FALSE;
    ::VariantInit(&arguments[1]);
    arguments[1].vt = VT_BSTR;
    // The variant only borrows the string: it is never cleared, so SysFreeString after the call is
    // the single free.
    arguments[1].bstrVal = said;
    DISPPARAMS parameters{.rgvarg = arguments.data(),
                          .rgdispidNamedArgs = nullptr,
                          .cArgs = static_cast<UINT>(arguments.size()),
                          .cNamedArgs = 0};
    // Starts as VT_EMPTY, so a call that yields no value does not count as refused. The answer is
    // read before VariantClear, which resets its type.
    VARIANT answer;
    ::VariantInit(&answer);
    const HRESULT result = object_->Invoke(say_string_, IID_NULL, LOCALE_USER_DEFAULT,
                                           DISPATCH_METHOD, &parameters, &answer, nullptr, nullptr);
    ::SysFreeString(said);
    // JAWS answers false while it is installed but not running.
    const bool refused = answer.vt == VT_BOOL && answer.boolVal == VARIANT_FALSE;
    ::VariantClear(&answer);
    if (FAILED(result)) {
      report_problem("JAWS's automation object stopped answering", hresult_text(result));
      return SayResult::Lost;
    }
    return refused ? SayResult::NotSpoken : SayResult::Spoken;
  }

 private:
  IDispatch* object_;
  DISPID say_string_;
};

class JawsOutlet final : public AutomationReaderOutlet {
 public:
  explicit JawsOutlet(std::wstring prog_id) : prog_id_(std::move(prog_id)) {}

  std::unique_ptr<AutomationReader> create_object() override {
    CLSID class_id{};
    HRESULT result = ::CLSIDFromProgID(prog_id_.c_str(), &class_id);
    if (FAILED(result)) {
      report_problem("no JAWS: its automation object is not registered", hresult_text(result));
      return nullptr;
    }
    IDispatch* object = nullptr;
    result = ::CoCreateInstance(class_id, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                IID_IDispatch, reinterpret_cast<void**>(&object));
    if (FAILED(result) || object == nullptr) {
      report_problem("no JAWS: its automation object could not be made", hresult_text(result));
      return nullptr;
    }
    std::array<LPOLESTR, 2> names = {const_cast<LPOLESTR>(L"SayString"),
                                     const_cast<LPOLESTR>(L"StopSpeech")};
    std::array<DISPID, 2> ids{DISPID_UNKNOWN, DISPID_UNKNOWN};
    bool complete = true;
    // One name a call: a dispatcher given several takes the rest as argument names.
    for (std::size_t i = 0; i < names.size(); ++i) {
      // After one failed lookup the && skips the remaining ones.
      complete = complete && SUCCEEDED(object->GetIDsOfNames(IID_NULL, &names[i], 1,
                                                             LOCALE_USER_DEFAULT, &ids[i]));
    }
    if (!complete) {
      report_problem("no JAWS: its automation object lacks SayString or StopSpeech");
      object->Release();
      return nullptr;
    }
    // Only SayString's id is kept; StopSpeech was looked up just to accept or reject the object.
    // The JawsObject takes over the reference.
    return std::make_unique<JawsObject>(object, ids[0]);
  }

 private:
  std::wstring prog_id_;
};

}  // namespace

std::unique_ptr<AutomationReaderOutlet> make_jaws_outlet(std::wstring prog_id) {
  return std::make_unique<JawsOutlet>(std::move(prog_id));
}

}  // namespace tinbrawl
