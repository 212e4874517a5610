// The whole window framework in one include.
#pragma once
#include "framework/geometry.h"
#include "framework/gdi_objects.h"
#include "framework/dc.h"
#include "framework/message_map.h"
#include "framework/wnd.h"
#include "framework/win_app.h"
#include "framework/dialog.h"
#include "framework/controls_basic.h"
#include "framework/controls_common.h"
#include "framework/menu.h"
