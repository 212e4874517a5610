#pragma once

// A unit of work for a queued thread pool. The creator owns the item; a pool
// deletes only the items it discards (never runs) when it is destroyed.
class FQueuedWork {
 public:
  virtual ~FQueuedWork() = default;
  // Does the work, on a pool worker.
  virtual void Execute() = 0;
  // The pool will never run this item (it is deleted right after).
  virtual void Discard() = 0;
  // Called on the worker right after Execute.
  virtual void Complete() = 0;
};
