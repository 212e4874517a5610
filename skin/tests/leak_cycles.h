// The leak tests' measure: a cycle run once (first use makes the process-wide
// objects: fonts, hooks, the tip window), then a thousand times; afterwards
// GDI objects, windows and cached images are back to their counts.
#pragma once
#include <functional>
#include <gtest/gtest.h>
#include "framework/wnd.h"
#include "skin/render_manager.h"
#include "framework/tests/ui_test_support.h"

namespace skintest {

// `alsoCounted`, when given, is one more count that must come back (the
// menu hook's users, say).
inline void ExpectAThousandCyclesLeaveNothing(const std::function<void()>& cycle,
                                              const std::function<int()>& alsoCounted = nullptr) {
  cycle();
  CWnd::DeleteTempMap();
  const int gdiBefore = uitest::GdiObjectCount();
  const int windowsBefore = uitest::ThreadWindowCount();
  const size_t imagesBefore = CRenderManager::GetInstance()->CachedImageCount();
  const int otherBefore = alsoCounted ? alsoCounted() : 0;
  for (int round = 0; round < 1000; ++round) {
    cycle();
    if (round % 50 == 0) uitest::PumpFor(0);
  }
  CWnd::DeleteTempMap();
  EXPECT_EQ(gdiBefore, uitest::GdiObjectCount());
  EXPECT_EQ(windowsBefore, uitest::ThreadWindowCount());
  EXPECT_EQ(imagesBefore, CRenderManager::GetInstance()->CachedImageCount());
  if (alsoCounted) {
    EXPECT_EQ(otherBefore, alsoCounted());
  }
}

}  // namespace skintest
