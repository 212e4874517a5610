// Image slots of the skinned controls: each control holds references to the
// render manager's cached images and gives them back when it is done.
#pragma once
#include <initializer_list>
#include <utility>
#include <windows.h>
#include "skin/image_ex.h"

namespace skin {

// Gives back the image in `slot` and takes the manager's image of `path`
// instead (null path: the slot stays empty); `margins`, when given, become
// the new image's nine-part margins. True when the new image loaded.
bool ReplaceImage(CImageEx*& slot, const wchar_t* path, RECT* margins = nullptr);

// ReplaceImage for each slot and its path; true when every path that is
// not null loaded (a null path just empties its slot).
bool ReplaceImages(std::initializer_list<std::pair<CImageEx**, const wchar_t*>> slots, RECT* margins = nullptr);

// Gives every image back; the slots become null.
void ReleaseImages(std::initializer_list<CImageEx**> slots);

// An image that is there and drew its last operation without error.
inline bool IsLoaded(CImageEx* image) { return image != nullptr && !image->IsNull(); }

}  // namespace skin
