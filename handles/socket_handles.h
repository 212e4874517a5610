#pragma once
// An owned Winsock socket (Windows only; the caller has started Winsock).
#include <winsock2.h>

#include "handles/unique_handle.h"

struct SocketTraits {
  using Type = SOCKET;
  static Type Empty() { return INVALID_SOCKET; }
  static bool Valid(Type handle) { return handle != INVALID_SOCKET; }
  static void Close(Type handle) { closesocket(handle); }
};

using OwnedSocket = UniqueHandle<SocketTraits>;
