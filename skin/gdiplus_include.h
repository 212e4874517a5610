// GDI+ needs the Windows headers first; every skin file includes it from here.
#pragma once
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
