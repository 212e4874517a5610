/*
 * Each task runs its owning state's Work on its own thread; a null owner runs nothing.
 */
#include "status/status_work_tasks.h"

#include "status/i_status.h"

void UnzipTask::Run() {
  if (owner_) owner_->Work();
}

void UpdateGameResTask::Run() {
  if (owner_) owner_->Work();
}
