#pragma once

// What the stand-in COM servers share: a class factory that makes one kind of object, whatever
// class id it is asked for (the test registers the server under the ids it needs).

#include <windows.h>

#include <objbase.h>

namespace tinbrawl::fake_speech {

// `create` makes an object with one reference for `iid`, or fails as QueryInterface would.
template <HRESULT (*create)(REFIID iid, void** object)>
class ClassFactory final : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = this;
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The factory is a static object: its count is never used.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (outer != nullptr)
      return CLASS_E_NOAGGREGATION;
    return create(iid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL /*lock*/) override { return S_OK; }
};

}  // namespace tinbrawl::fake_speech
