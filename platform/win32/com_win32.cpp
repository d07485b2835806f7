#include "platform/win32/com_win32.h"

#include <windows.h>

#include <objbase.h>

#include <cstring>

namespace dormivo::platform {

// IUrlHistoryStg2 {AFA0DC11-C313-11D0-831A-00C04FD5AE38}, derived from IUrlHistoryStg, with every
// method in its documented vtable order; declared here because not every set of Windows headers
// has it. Only ClearHistory is called; the others are declared to keep the slots in place, with
// the pointer arguments this program never passes left untyped. Not in an anonymous namespace:
// the compiler would see that no class of this file implements it and drop the call.
struct IUrlHistoryStg2 : public IUnknown {
  // IUrlHistoryStg
  virtual HRESULT STDMETHODCALLTYPE AddUrl(LPCOLESTR url, LPCOLESTR title, DWORD flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE DeleteUrl(LPCOLESTR url, DWORD flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE QueryUrl(LPCOLESTR url, DWORD flags, void* statUrl) = 0;
  virtual HRESULT STDMETHODCALLTYPE BindToObject(LPCOLESTR url, REFIID riid, void** out) = 0;
  virtual HRESULT STDMETHODCALLTYPE EnumUrls(void** enumStatUrl) = 0;
  // IUrlHistoryStg2
  virtual HRESULT STDMETHODCALLTYPE AddUrlAndNotify(LPCOLESTR url, LPCOLESTR title, DWORD flags,
                                                    BOOL writeHistory, void* notify,
                                                    IUnknown* folder) = 0;
  virtual HRESULT STDMETHODCALLTYPE ClearHistory() = 0;
};

namespace {

static_assert(sizeof(Guid) == sizeof(GUID));

GUID ToWin(const Guid& guid) {
  GUID out;
  std::memcpy(&out, &guid, sizeof out);
  return out;
}

IUnknown* ToUnknown(ComInterface object) {
  return reinterpret_cast<IUnknown*>(object);
}

}  // namespace

int32_t Win32Com::CoCreateInstance(const Guid& clsid, ComInterface outer, uint32_t clsContext,
                                   const Guid& iid, ComInterface* object) {
  const GUID classId = ToWin(clsid), interfaceId = ToWin(iid);
  void* made = nullptr;
  const HRESULT result =
      ::CoCreateInstance(classId, ToUnknown(outer), clsContext, interfaceId, &made);
  *object = SUCCEEDED(result) ? reinterpret_cast<ComInterface>(made) : 0;
  return result;
}

int32_t Win32Com::QueryInterface(ComInterface object, const Guid& iid, ComInterface* result) {
  const GUID interfaceId = ToWin(iid);
  void* found = nullptr;
  const HRESULT hr = ToUnknown(object)->QueryInterface(interfaceId, &found);
  *result = SUCCEEDED(hr) ? reinterpret_cast<ComInterface>(found) : 0;
  return hr;
}

int32_t Win32Com::ClearHistory(ComInterface urlHistoryStg2) {
  return reinterpret_cast<IUrlHistoryStg2*>(urlHistoryStg2)->ClearHistory();
}

uint32_t Win32Com::Release(ComInterface object) {
  return ToUnknown(object)->Release();
}

}  // namespace dormivo::platform
