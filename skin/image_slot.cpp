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

void ReleaseImages(std::initializer_list<CImageEx**> slots) {
    CRenderManager* manager = CRenderManager::GetInstance();
    for (CImageEx** slot : slots) manager->RemoveImage(*slot);
}

}  // namespace skin
