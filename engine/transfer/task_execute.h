#pragma once
// A request executed by a CTaskQueue (not a task itself).
class CTaskExecute {
 public:
  virtual void Abort() {}
  virtual ~CTaskExecute() = default;
  virtual void Execute() {}
  virtual void Release() { delete this; }
};
