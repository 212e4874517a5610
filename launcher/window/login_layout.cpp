/*
 * Looks up control rectangles in two fixed tables indexed by LoginLayoutRow, one table per sign-in
 * mode. Mode 0 reads the question table; any other mode reads the password table, where the three
 * question rows are zero rectangles and the rows from kRowModeSwitch down sit higher.
 */
#include "window/login_layout.h"

namespace {

const LayoutRect kQuestionMode[kLoginLayoutRows] = {
    {674, 175, 187, 31}, {635, 171, 64, 39},  {836, 171, 64, 39}, {674, 222, 187, 31}, {635, 218, 64, 39},
    {836, 218, 64, 39},  {674, 269, 187, 31}, {635, 265, 64, 39}, {836, 265, 64, 39},  {793, 309, 105, 14},
    {667, 340, 14, 14},  {683, 340, 108, 14}, {667, 361, 14, 14}, {684, 361, 105, 14}, {763, 361, 114, 14},
    {647, 425, 244, 82}, {776, 335, 205, 24},
};

const LayoutRect kPasswordMode[kLoginLayoutRows] = {
    {674, 175, 187, 31}, {635, 171, 64, 39},  {836, 171, 64, 39}, {0, 0, 0, 0},        {0, 0, 0, 0},
    {0, 0, 0, 0},        {674, 222, 187, 31}, {635, 218, 64, 39}, {836, 218, 64, 39},  {793, 262, 105, 14},
    {667, 304, 14, 14},  {683, 306, 108, 14}, {667, 325, 14, 14}, {684, 327, 105, 14}, {763, 327, 114, 14},
    {647, 409, 244, 82}, {776, 301, 205, 24},
};

}  // namespace

LayoutRect LoginLayout(int mode, int row) {
  // Out-of-range rows give a zero rectangle instead of reading past either table.
  if (row < 0 || row >= kLoginLayoutRows) return {0, 0, 0, 0};
  return mode == 0 ? kQuestionMode[row] : kPasswordMode[row];
}

bool HasLoginLayoutRow(int mode, int row) {
  if (row < 0 || row >= kLoginLayoutRows) return false;
  // For example, mode 1 with kRowQuestionLeft gives false, while kRowAccount exists in both modes.
  return mode == 0 || (row != kRowQuestion && row != kRowQuestionLeft && row != kRowQuestionRight);
}
