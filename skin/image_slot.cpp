/*
 * Swaps a control's image slots through the render manager: each old image is given back with
 * RemoveImage before the slot takes GetImage's result for its new path.
 */
#include "skin/image_slot.h"
#include "skin/render_manager.h"

namespace skin {

bool ReplaceImage(CImageEx*& slot, const wchar_t* path, RECT* margins) {
  CRenderManager* manager = CRenderManager::GetInstance();
  manager->RemoveImage(slot);
  slot = manager->GetImage(path);
  if (slot != nullptr && margins != nullptr) slot->SetNinePart(margins);
  return slot != nullptr;
}

bool ReplaceImages(std::initializer_list<std::pair<CImageEx**, const wchar_t*>> slots, RECT* margins) {
  bool ok = true;
  for (const auto& slot : slots)
    if (!ReplaceImage(*slot.first, slot.second, margins) && slot.second != nullptr) ok = false;
  return ok;
}

void ReleaseImages(std::initializer_list<CImageEx**> slots) {
  CRenderManager* manager = CRenderManager::GetInstance();
  for (CImageEx** slot : slots) manager->RemoveImage(*slot);
}

}  // namespace skin
