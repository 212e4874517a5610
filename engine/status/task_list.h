#pragma once
// Tasks owned by a state: the current one and those already finished. A
// task's destructor stops it and waits for its thread.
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
  CTask* LastFinished() const { return finished_.empty() ? nullptr : finished_.back(); }
  // A task that ran beside the current one has ended.
  void AddFinished(CTask* task) { finished_.push_back(task); }
  // Destroys the finished tasks but `keep`: they have ended, and endless
  // retries must not pile up threads and handles; the one reporting now is
  // still on its thread.
  void PruneFinished(CTask* keep) {
    std::vector<CTask*> kept;
    for (CTask* task : finished_) {
      if (task == keep) {
        kept.push_back(task);
      } else {
        delete task;  // its report has been handled: it only has to leave Run
      }
    }
    finished_.swap(kept);
  }
  // Takes over other's tasks (and gives it these): to destroy them outside a lock.
  void Swap(OwnedTasks& other) {
    std::swap(current_, other.current_);
    finished_.swap(other.finished_);
  }
  // Destroys the current task (its destructor stops it) and the finished ones.
  void DestroyAll() {
    delete current_;
    current_ = nullptr;
    for (CTask* task : finished_) delete task;
    finished_.clear();
  }

 private:
  CTask* current_ = nullptr;
  std::vector<CTask*> finished_;
};
