/*
 * Keeps the login window's texts in a fixed array: table slots are filled through UiText using the
 * numbers TextNumberOfSlot gives, with built-in defaults for a few numbers, and three image slots
 * follow them. TextOf finds a number's slot by scanning, and lookups outside the array return one
 * shared empty string.
 */
#include "window/launcher_helper.h"
#include "dialogs/ui_texts.h"

namespace {

const std::wstring& Empty() {
  static const std::wstring empty;
  return empty;
}

// Built-in texts of the table slots that have one when the table has none.
const wchar_t* DefaultOfText(int number) {
  // Only these five numbers have a built-in default; every other number falls back to an empty
  // string.
  switch (number) {
    case kTextAccountFormat:
      return L"泰萨号格式不正确";
    case kTextPasswordEmpty:
      return L"密码不能为空";
    case kTextAgreementMissing:
      return L"你还未同意用户协议";
    case kTextAnswerEmpty:
      return L"答案不能为空";
    case kTextFontSize:
      return L"14";
    default:
      return L"";
  }
}

}  // namespace

int CLauncherHelper::TextNumberOfSlot(int slot) {
  static const int kNumbers[kTableSlots] = {1,  2,  4,  3,  9,  5,  6,  7,  8,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                                            19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35};
  // Slots 2 and 3 hold numbers 4 and 3, slot 4 holds 9 and slots 5 to 8 keep their own numbers;
  // from slot 9 on the number is the slot plus one, so slot 34 gives 35.
  return slot >= 0 && slot < kTableSlots ? kNumbers[slot] : 0;
}

void CLauncherHelper::FillTextSlots() {
  for (int slot = 0; slot < kTableSlots; ++slot) {
    const int number = TextNumberOfSlot(slot);
    texts_[slot] = UiText(number, DefaultOfText(number));
  }
  // Drawn per language like the other button images; a table without them
  // gets the Chinese links.
  texts_[kPolicyNormalSlot] = UiText(kTextPolicyNormalImage, L"pluginres/btn_policy_normal_ch.png");
  texts_[kPolicyChildSlot] = UiText(kTextPolicyChildImage, L"pluginres/btn_policy_child_ch.png");
  texts_[kPolicyServerSlot] = UiText(kTextPolicyServerImage, L"pluginres/btn_policy_server_ch.png");
}

const std::wstring& CLauncherHelper::Slot(int slot) const {
  return slot >= 0 && slot < kSlots ? texts_[slot] : Empty();
}

const std::wstring& CLauncherHelper::TextOf(int number) const {
  for (int slot = 0; slot < kTableSlots; ++slot)
    if (TextNumberOfSlot(slot) == number) return texts_[slot];
  return Empty();
}
