// A stand-in for JAWS's automation object: an in-process COM server whose object answers to
// SayString and StopSpeech through IDispatch, as JAWS's does, and logs every call to "jaws
// calls.txt" beside it. SayString answers false (JAWS installed but not running) while a file
// "jaws not running" lies beside it. Built as FAKE_JAWS_NO_STOP it lacks StopSpeech.

#include <windows.h>

#include <oleauto.h>

#include <string>

#include "fake_com_server.h"
#include "fake_speech_library.h"

using tinbrawl::fake_speech::file_beside;
using tinbrawl::fake_speech::log_line;
using tinbrawl::fake_speech::utf8_of;

namespace {

constexpr const wchar_t* LOG = L"jaws calls.txt";
// GetIDsOfNames hands out these two ids and Invoke tells the calls apart by them, so both must use
// the same constants.
constexpr DISPID SAY_STRING = 1;
constexpr DISPID STOP_SPEECH = 2;

class JawsApi final : public IDispatch {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      *object = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  // The count is copied to a local because the object no longer exists after `delete this`. Only
  // the last release is logged.
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) {
      log_line(LOG, "release");
      delete this;
    }
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    // One name per lookup: a request that also asks for argument names has a count above 1 and is
    // refused before `ids` is written.
    if (count != 1)
      return DISP_E_UNKNOWNNAME;
    const std::wstring name = names[0];
    if (name == L"SayString") {
      *ids = SAY_STRING;
      return S_OK;
    }
#ifndef FAKE_JAWS_NO_STOP
    if (name == L"StopSpeech") {
      *ids = STOP_SPEECH;
      return S_OK;
    }
#endif
    *ids = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                                   VARIANT* result, EXCEPINFO*, UINT*) override {
    // This tests one bit, so a caller that combines DISPATCH_METHOD with DISPATCH_PROPERTYGET
    // still gets through.
    if ((flags & DISPATCH_METHOD) == 0)
      return DISP_E_MEMBERNOTFOUND;
    if (id == STOP_SPEECH) {
      log_line(LOG, "StopSpeech");
      return S_OK;
    }
    if (id != SAY_STRING)
      return DISP_E_MEMBERNOTFOUND;
    // Arguments come last first: the flush flag, then the text.
    if (parameters->cArgs != 2 || parameters->rgvarg[0].vt != VT_BOOL ||
        parameters->rgvarg[1].vt != VT_BSTR) {
      log_line(LOG, "SayString with wrong arguments");
      return DISP_E_TYPEMISMATCH;
    }
    // The file is looked for on every call, so a test can add or remove it while the client keeps
    // the same object.
    const bool running = !file_beside(L"jaws not running");
    const bool flush = parameters->rgvarg[0].boolVal != VARIANT_FALSE;
    // With the file present, a flushed "Hello" is logged as "(not running) SayString flush Hello".
    log_line(LOG, std::string(running ? "" : "(not running) ") + "SayString " +
                      (flush ? "flush " : "queue ") + utf8_of(parameters->rgvarg[1].bstrVal));
    // A caller that wants no return value may pass null. Not running shows only in this value, as
    // the HRESULT is S_OK either way.
    if (result != nullptr) {
      result->vt = VT_BOOL;
      result->boolVal = running ? VARIANT_TRUE : VARIANT_FALSE;
    }
    return S_OK;
  }

 private:
  ULONG references_ = 1;
};

HRESULT create_jaws(REFIID iid, void** object) {
  log_line(LOG, "create");
  // The object starts with one reference, held here. A supported `iid` takes the count to 2 and
  // Release brings it back to 1, the caller's. With any other `iid` Release reaches 0, so the
  // object is deleted and "release" follows "create" in the log.
  auto* made = new JawsApi;
  const HRESULT result = made->QueryInterface(iid, object);
  made->Release();
  return result;
}

tinbrawl::fake_speech::ClassFactory<create_jaws> factory;

}  // namespace

extern "C" {

__declspec(dllexport) HRESULT __stdcall DllGetClassObject(REFCLSID, REFIID iid, void** object) {
  return factory.QueryInterface(iid, object);
}

// S_FALSE keeps COM from unloading the library, and with it the static factory that clients may
// still point to.
__declspec(dllexport) HRESULT __stdcall DllCanUnloadNow() {
  return S_FALSE;
}
}
