// A stand-in for SAPI's SpVoice: an in-process COM server registered over CLSID_SpVoice in a
// test's own Wine prefix (Wine's own voice speaks nothing and says nothing of the text). Its
// voice logs every Speak call, its flags and its text to "sapi calls.txt" beside it; every other
// call of ISpVoice fails as unimplemented. Written against the C form of the interface, so the
// table of its 38 calls is filled by position.
#define CINTERFACE
#define COBJMACROS
// Defines the GUIDs of the SAPI header here instead of taking them from a library.
#include <initguid.h>
#include <windows.h>

#include <sapi.h>

#include <cstdio>
#include <string>

#include "fake_speech_library.h"

using tinbrawl::fake_speech::log_line;
using tinbrawl::fake_speech::utf8_of;

namespace {

constexpr const wchar_t* LOG = L"sapi calls.txt";

struct Voice {
  ISpVoice face;
  LONG references;
};

HRESULT STDMETHODCALLTYPE query_interface(ISpVoice* self, REFIID iid, void** object) {
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ISpVoice)) {
    *object = self;
    self->lpVtbl->AddRef(self);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE add_ref(ISpVoice* self) {
  return static_cast<ULONG>(::InterlockedIncrement(&reinterpret_cast<Voice*>(self)->references));
}

ULONG STDMETHODCALLTYPE release(ISpVoice* self) {
  Voice* voice = reinterpret_cast<Voice*>(self);
  const LONG left = ::InterlockedDecrement(&voice->references);
  if (left == 0) {
    log_line(LOG, "release");
    delete voice;
  }
  return static_cast<ULONG>(left);
}

HRESULT STDMETHODCALLTYPE speak(ISpVoice*, LPCWSTR text, DWORD flags, ULONG* stream) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%lX", static_cast<unsigned long>(flags));
  log_line(LOG, std::string("Speak ") + hex + " " + utf8_of(text ? text : L""));
  if (stream != nullptr)
    *stream = 1;
  return S_OK;
}

// Every other call: under the x64 calling convention a caller cleans up its own arguments, so
// one function of no arguments can stand in for all of them.
HRESULT STDMETHODCALLTYPE not_implemented() {
  return E_NOTIMPL;
}

ISpVoiceVtbl make_table() {
  ISpVoiceVtbl table;
  auto** slots = reinterpret_cast<void (**)()>(&table);
  for (std::size_t i = 0; i < sizeof table / sizeof(void*); ++i)
    slots[i] = reinterpret_cast<void (*)()>(&not_implemented);
  table.QueryInterface = query_interface;
  table.AddRef = add_ref;
  table.Release = release;
  table.Speak = speak;
  return table;
}

ISpVoiceVtbl table = make_table();

HRESULT STDMETHODCALLTYPE factory_query(IClassFactory* self, REFIID iid, void** object) {
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
    *object = self;
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}
ULONG STDMETHODCALLTYPE factory_add_ref(IClassFactory*) {
  return 2;
}
ULONG STDMETHODCALLTYPE factory_release(IClassFactory*) {
  return 1;
}
HRESULT STDMETHODCALLTYPE factory_create(IClassFactory*, IUnknown* outer, REFIID iid,
                                         void** object) {
  if (outer != nullptr)
    return CLASS_E_NOAGGREGATION;
  log_line(LOG, "create");
  auto* voice = new Voice{{&table}, 1};
  const HRESULT result = query_interface(&voice->face, iid, object);
  release(&voice->face);
  return result;
}
HRESULT STDMETHODCALLTYPE factory_lock(IClassFactory*, BOOL) {
  return S_OK;
}

IClassFactoryVtbl factory_table = {factory_query, factory_add_ref, factory_release, factory_create,
                                   factory_lock};
IClassFactory factory = {&factory_table};

}  // namespace

extern "C" {

__declspec(dllexport) HRESULT __stdcall DllGetClassObject(REFCLSID, REFIID iid, void** object) {
  return factory_query(&factory, iid, object);
}

__declspec(dllexport) HRESULT __stdcall DllCanUnloadNow() {
  return S_FALSE;
}
}
