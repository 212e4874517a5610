// Fires one of the web browser control's events (DocumentComplete,
// NavigateError, ...) into an event sink, as the control does: the frame is
// the event's first argument, the address its second (empty here). Our
// Wine prefix has no HTML engine, so tests drive the page's events this way.
#pragma once
#include <windows.h>
#include <oaidl.h>

inline HRESULT FireBrowserEvent(IDispatch* sink, DISPID event, IDispatch* frame) {
  VARIANT address;
  ::VariantInit(&address);
  VARIANTARG args[2];
  ::VariantInit(&args[0]);
  args[0].vt = VT_VARIANT | VT_BYREF;
  args[0].pvarVal = &address;
  ::VariantInit(&args[1]);
  args[1].vt = VT_DISPATCH;
  args[1].pdispVal = frame;
  DISPPARAMS params = {args, nullptr, 2, 0};
  return sink->Invoke(event, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
}
