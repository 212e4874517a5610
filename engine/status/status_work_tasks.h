#pragma once
// The thin tasks whose body is their owning state's Work (slot 5 of IStatus):
// the extraction of CUnZipStatus and the resource scan of CUpdateGameResStatus.
#include "transfer/task.h"

class IStatus;

class UnzipTask : public CTask {
 public:
  explicit UnzipTask(IStatus* owner) : owner_(owner) {}
  ~UnzipTask() override { Stop(); }  // stop before the owner can go away
  void Run() override;

 private:
  IStatus* owner_;
};

class UpdateGameResTask : public CTask {
 public:
  explicit UpdateGameResTask(IStatus* owner) : owner_(owner) {}
  ~UpdateGameResTask() override { Stop(); }
  void Run() override;

 private:
  IStatus* owner_;
};
