#pragma once
// Tasks owned by a state: the current one and those already finished.
#include <vector>

#include "transfer/task.h"

class OwnedTasks {
 public:
  OwnedTasks() = default;
  ~OwnedTasks() { DestroyAll(); }
  OwnedTasks(const OwnedTasks&) = delete;
  OwnedTasks& operator=(const OwnedTasks&) = delete;

  CTask* Current() const { return current_; }
  void SetCurrent(CTask* task) { current_ = task; }
  // Moves the current task to the finished ones.
  void FinishCurrent() {
    if (current_) finished_.push_back(current_);
    current_ = nullptr;
  }
  // Destroys the current task (its destructor stops it) and the finished ones.
  void DestroyAll() {
    delete current_;
    current_ = nullptr;
    for (CTask* task : finished_) delete task;
    finished_.clear();
  }
  std::vector<CTask*>& Finished() { return finished_; }

 private:
  CTask* current_ = nullptr;
  std::vector<CTask*> finished_;
};
