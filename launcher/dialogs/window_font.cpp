/*
 * Answers the manager's last font when font 0 exists, and its default font otherwise.
 */
#include "dialogs/window_font.h"
#include "skin/render_manager.h"

HFONT LauncherWindowFont() {
  CRenderManager* manager = CRenderManager::GetInstance();
  return manager->GetFont(0) != nullptr ? manager->GetEndFont() : manager->GetDeaultFont();
}
