// A task posted to the host's task queue. Counted: the poster takes the first reference, the queue holds
// its own until it has run the task, and the last release deletes it in this library.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

#include "plugins/common/mini_com.h"
#include "plugins/hotkey/host_services.h"

namespace Vesko {

class CTaskWrapper final : public CBaseMiniComImplT<CTaskWrapper, Orvo::Services::IAyncTask> {
 public:
  explicit CTaskWrapper(std::function<void()> task) : task_(std::move(task)) {}

  // Runs the function (if set) under the task's mutex, then marks the task done and wakes waiters. No
  // exception leaves it.
  void Run() override;

  // True once Run has finished.
  bool IsDone();

 private:
  friend class pravik::CDestroySelfT<CTaskWrapper, Orvo::Services::IAyncTask>;
  ~CTaskWrapper() = default;

  std::function<void()> task_;
  std::condition_variable doneChanged_;
  std::mutex lock_;
  bool done_ = false;
};

}  // namespace Vesko
