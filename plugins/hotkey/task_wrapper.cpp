#include "plugins/hotkey/task_wrapper.h"

namespace Vesko {

void CTaskWrapper::Run() {
  std::lock_guard<std::mutex> hold(lock_);
  try {
    if (task_) task_();
  } catch (...) {
    // A task's failure stays inside the library; the host only learns that the task ran.
  }
  done_ = true;
  doneChanged_.notify_all();
}

bool CTaskWrapper::IsDone() {
  std::lock_guard<std::mutex> hold(lock_);
  return done_;
}

}  // namespace Vesko
