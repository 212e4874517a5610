// The items of a skinned menu: each owner-drawn menu item carries one of
// these as its item data. Items are pooled by CSkinMenu and reused.
#pragma once
#include <string>
#include <windows.h>
#include "skin/image_ex.h"
#include "skin/veneer_export.h"

class VENEER_API CSkinMenuItem {
 public:
  enum Type { kText = 0, kSeparator = 1 };
  explicit CSkinMenuItem(int type) : m_nType(type) {}
  virtual ~CSkinMenuItem() = default;
  CSkinMenuItem(const CSkinMenuItem&) = default;
  CSkinMenuItem& operator=(const CSkinMenuItem&) = default;

  int m_nType;
  // What InsertMenuW stored (a pop-up's handle or a command ID); items
  // with a non-zero value show the sub-menu arrow.
  UINT_PTR m_nID = 0;
};

class VENEER_API CSkinMenuString : public CSkinMenuItem {
 public:
  CSkinMenuString() : CSkinMenuItem(kText) {}
  ~CSkinMenuString() override = default;
  CSkinMenuString(const CSkinMenuString&) = default;
  CSkinMenuString& operator=(const CSkinMenuString&) = default;

  std::wstring m_strText;
  CImageEx* m_pIconImg = nullptr;        // the render manager's reference
  CImageEx* m_pSelectIconImg = nullptr;  // shown while the item is selected
};

class VENEER_API CSkinMenuSeparator : public CSkinMenuItem {
 public:
  CSkinMenuSeparator() : CSkinMenuItem(kSeparator) {}
  ~CSkinMenuSeparator() override = default;
  CSkinMenuSeparator(const CSkinMenuSeparator&) = default;
  CSkinMenuSeparator& operator=(const CSkinMenuSeparator&) = default;
};
