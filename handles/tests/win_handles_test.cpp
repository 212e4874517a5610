/*
 * Tests that the Windows handle wrappers give their resources back when they go out of scope, by
 * asking the system about the raw handle afterwards. Kernel handles, file searches, GDI
 * selections, loaded modules and registry keys are each covered, along with the empty state a
 * failed open leaves.
 */
#include "handles/win_handles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// GetHandleInformation fails on a handle that is no longer open in this process, which makes it a
// probe for whether a wrapper closed it.
bool IsOpenHandle(HANDLE handle) {
  DWORD flags = 0;
  return GetHandleInformation(handle, &flags) != FALSE;
}

TEST(WinHandles, KernelHandlesAreClosedWhenTheyGo) {
  HANDLE raw = nullptr;
  {
    ScopedHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(event);
    raw = event.get();
    ASSERT_TRUE(IsOpenHandle(raw));
    // A move passes the handle on without closing it, so it is still open here.
    ScopedHandle moved(std::move(event));
    EXPECT_EQ(moved.get(), raw);
    EXPECT_TRUE(IsOpenHandle(raw));
  }
  EXPECT_FALSE(IsOpenHandle(raw));

  // CreateFile's failure value holds nothing.
  ScopedHandle missing(CreateFileW(L"Z:\\no\\such\\folder\\file", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_FALSE(missing);
}

TEST(WinHandles, AFileSearchEndsWithItsOwner) {
  wchar_t folder[MAX_PATH];
  ASSERT_GT(GetTempPathW(MAX_PATH, folder), 0u);
  const std::wstring pattern = std::wstring(folder) + L"*";
  WIN32_FIND_DATAW found;
  FindHandle search(FindFirstFileW(pattern.c_str(), &found));
  ASSERT_TRUE(search);
  EXPECT_NE(FindNextFileW(search.get(), &found), FALSE);
  const HANDLE raw = search.get();
  search.reset();
  // reset closed the search, so continuing it with the old raw handle must fail.
  EXPECT_EQ(FindNextFileW(raw, &found), FALSE);
  FindHandle none(FindFirstFileW(L"Z:\\no\\such\\folder\\*", &found));
  EXPECT_FALSE(none);
}

TEST(WinHandles, ASelectionIsUndoneBeforeItsObjectIsDeleted) {
  MemoryDc dc = MemoryDc::CompatibleWith(nullptr);
  ASSERT_TRUE(dc);
  const HGDIOBJ original = GetCurrentObject(dc.get(), OBJ_BITMAP);
  {
    OwnedBitmap bitmap(CreateCompatibleBitmap(WindowDc(nullptr).get(), 8, 8));
    ASSERT_TRUE(bitmap);
    // Declared after bitmap, selection is destroyed first and puts back the original bitmap before
    // the bitmap is deleted.
    SelectedObject selection(dc.get(), bitmap.get());
    ASSERT_TRUE(selection.selected());
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BITMAP), bitmap.get());
  }
  EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BITMAP), original);
}

TEST(WinHandles, LoadedModulesAndRegistryKeysAreFreed) {
  // A system library this process has not loaded yet.
  const wchar_t* library = nullptr;
  // Only a library not yet loaded shows its unload afterwards, since one already loaded stays
  // mapped after FreeLibrary.
  for (const wchar_t* name : {L"cabinet.dll", L"mscms.dll", L"msimg32.dll", L"version.dll"}) {
    if (GetModuleHandleW(name) == nullptr) {
      library = name;
      break;
    }
  }
  ASSERT_NE(library, nullptr);
  {
    LoadedModule module(LoadLibraryW(library));
    ASSERT_TRUE(module);
    EXPECT_EQ(GetModuleHandleW(library), module.get());
  }
  EXPECT_EQ(GetModuleHandleW(library), nullptr);

  RegKey key;
  EXPECT_TRUE(key.Open(HKEY_CURRENT_USER, L"Software", KEY_READ));
  EXPECT_TRUE(key);
  EXPECT_FALSE(key.Open(HKEY_CURRENT_USER, L"Software\\No\\Such\\Key\\Here", KEY_READ));
  EXPECT_FALSE(key);  // the first key was closed before the second open
}

}  // namespace
