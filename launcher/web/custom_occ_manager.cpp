/*
 * Hosts each control in a site that carries the shared window.external object.
 */
#include "web/custom_occ_manager.h"
#include "web/custom_control_site.h"

COleControlSite* CCustomOccManager::CreateSite(COleControlContainer* container) {
  return new CCustomControlSite(container, external_);
}
