// CCustomOccManager: makes every control the launcher hosts sit in a
// CCustomControlSite, whose pages reach `external` as window.external. The
// application creates it once at start-up and enables control containment
// with it (AfxEnableControlContainer).
#pragma once
#include "framework/ole_container.h"

class CImpIDispatch;

class CCustomOccManager : public COccManager {
 public:
  explicit CCustomOccManager(CImpIDispatch* external) : external_(external) {}
  COleControlSite* CreateSite(COleControlContainer* container) override;

 private:
  CImpIDispatch* external_;
};
