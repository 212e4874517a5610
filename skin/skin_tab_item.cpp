/*
 * Gives all seven of a tab's image slots back through skin::ReleaseImages, on request and on
 * destruction.
 */
#include "skin/skin_tab_item.h"
#include "skin/image_slot.h"

CSkinTabCtrlItem::~CSkinTabCtrlItem() { ReleaseImages(); }

void CSkinTabCtrlItem::ReleaseImages() {
  skin::ReleaseImages(
      {&m_lpBgImgN, &m_lpBgImgH, &m_lpBgImgD, &m_lpArrowImgH, &m_lpArrowImgD, &m_lpIconImg, &m_lpSelIconImg});
}
