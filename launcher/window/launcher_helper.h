// CLauncherHelper: the login window's texts from the UI table, held in 38
// slots (the last three are the agreement link images, texts 63 to 65, by
// default the Chinese ones).
#pragma once
#include <string>
#include "dialogs/ui_text_numbers.h"

class CLauncherHelper {
 public:
  static constexpr int kSlots = 38;
  static constexpr int kTableSlots = 35;  // slots filled from the table
  // The agreement link images (texts 63 to 65 of the table).
  static constexpr int kPolicyNormalSlot = 35, kPolicyChildSlot = 36, kPolicyServerSlot = 37;

  // The text number of a table slot (slot 0 -> 1, 1 -> 2, 2 -> 4, 3 -> 3,
  // 4 -> 9, ...), or 0 for a slot outside the table's 35.
  static int TextNumberOfSlot(int slot);

  // Fills slots 0 to 34 from the table (UiText), with their defaults.
  void FillTextSlots();
  const std::wstring& Slot(int slot) const;
  // The slot's text of a table text number (empty when no slot holds it).
  const std::wstring& TextOf(int number) const;

 protected:
  std::wstring texts_[kSlots] = {};
};
