#pragma once
// The owned Win32 and COM handles live in the tree's handle library; include
// "handles/win_handles.h" and "handles/com_handles.h" directly in new code.
#include "handles/com_handles.h"
#include "handles/win_handles.h"
