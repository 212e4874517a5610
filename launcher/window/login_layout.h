// Where the sign-in page puts its controls, in the two sign-in modes (0:
// security question, 1: password).
#pragma once

struct LayoutRect {
  int x, y, width, height;
};

enum LoginLayoutRow {
  kRowAccount = 0,
  kRowAccountLeft,
  kRowAccountRight,
  kRowQuestion,
  kRowQuestionLeft,
  kRowQuestionRight,
  kRowLast,
  kRowLastLeft,
  kRowLastRight,
  kRowModeSwitch,
  kRowFirstCheck,
  kRowFirstLabel,
  kRowSecondCheck,
  kRowSecondLabel,
  kRowAgreementLinks,
  kRowSignIn,
  kRowRegister,
  kLoginLayoutRows
};

// The rectangle of `row` in `mode` (any mode other than 0 is the password
// mode); the question rows of the password mode are empty (0, 0, 0, 0).
LayoutRect LoginLayout(int mode, int row);
// Whether the row exists in the mode.
bool HasLoginLayoutRow(int mode, int row);
