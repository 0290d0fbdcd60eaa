// Kernel mode for a service that acts for the calling task: the caller's user-mode flag is
// cleared for the service's duration and set again afterwards when it was set. Only the running
// task's own thread changes its flag; a call from any other thread (the host, a test) leaves
// every task as it is.
#pragma once
#include "tsk_krnl.h"

class krnl_mode {
 public:
  krnl_mode() : t_(tsk_caller_is_task() ? tsk_running() : nullptr), was_(t_ && (t_->flags & TSK_FLG_USER)) {
    if (was_) t_->flags &= static_cast<uint8_t>(~TSK_FLG_USER);
  }
  ~krnl_mode() {
    if (was_) t_->flags |= TSK_FLG_USER;
  }
  krnl_mode(const krnl_mode&) = delete;
  krnl_mode& operator=(const krnl_mode&) = delete;

 private:
  tsk_tcb_type* t_;
  bool was_;
};

// Runs a service in kernel mode and hands back its result.
template <typename F>
inline auto krnl_call(F&& f) {
  krnl_mode km;
  return f();
}
