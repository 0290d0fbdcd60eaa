// Task-side entries of the task services: every kernel call runs between SYS_enter_krnl and
// SYS_exit_krnl, the kernel's safe points for a request pending on the calling task.
#include "tsk_usr.h"

#include "utl_rpt.h"

static const char SRC[] = "..\\tsk_usr";

enum : uint32_t {
  LINE_WAIT_TSK_RUN = 1688,
  WAIT_TSK_RUN_POLL_MS = 20,
};

// Runs one kernel service inside the kernel bracket.
template <typename F>
static auto in_krnl(F f) {
  SYS_enter_krnl();
  auto r = f();
  SYS_exit_krnl();
  return r;
}

extern "C" uint32_t tsk_usr_get_id(void) { return in_krnl([] { return TSK_pvg_get_id(); }); }

extern "C" uint32_t tsk_usr_get_msg(void* buf, uint32_t* sender) {
  return in_krnl([&] { return TSK_pvg_get_msg(buf, sender); });
}

extern "C" uint32_t tsk_usr_get_msg_len(void* buf, uint32_t* sender, uint32_t* len) {
  return in_krnl([&] { return TSK_pvg_get_msg_len(buf, sender, len); });
}

extern "C" uint32_t tsk_usr_reply_msg(uint32_t id, const tsk_reply_type* reply) {
  if (!reply || (reply->size && !reply->buf)) return TSK_INVALID;
  return in_krnl([&] { return TSK_pvg_reply_msg(id, reply); });
}
extern "C" uint32_t tsk_usr_restart(uint32_t id, uint32_t flag) {
  return in_krnl([&] { return TSK_pvg_restart(id, flag); });
}
extern "C" uint32_t tsk_usr_get_timer(void) { return in_krnl([] { return TSK_pvg_get_timer(); }); }

extern "C" uint32_t tsk_usr_get_tsk_info(void* buf, uint32_t kind, uint32_t id, uint32_t size) {
  return in_krnl([&] { return TSK_pvg_get_tsk_info(buf, kind, id, size); });
}

extern "C" int32_t tsk_usr_kill_process(uint32_t idx, uint32_t flags, int32_t code, const void* rec) {
  return in_krnl([&] { return TSK_pvg_kill_process(idx, flags, code, rec); });
}

extern "C" int32_t tsk_usr_create_process(const char* image, uint32_t flags, uint32_t* pair) {
  return in_krnl([&] { return TSK_pvg_create_process(image, flags, pair); });
}

extern "C" uint16_t tsk_usr_get_run_state(uint32_t id) { return in_krnl([&] { return TSK_pvg_get_run_state(id); }); }

extern "C" uint32_t tsk_usr_proc_status(uint32_t idx) { return in_krnl([&] { return TSK_pvg_proc_status(idx); }); }

extern "C" uint32_t tsk_usr_release_smphr(uint32_t n) { return in_krnl([&] { return TSK_pvg_release_smphr(n); }); }

extern "C" uint32_t tsk_usr_reserve_smphr(uint32_t n, int32_t timeout) {
  return in_krnl([&] { return TSK_pvg_reserve_smphr(n, timeout); });
}

extern "C" uint32_t tsk_usr_send_evnt(uint32_t id, uint32_t bits) {
  return in_krnl([&] { return TSK_pvg_send_evnt(id, bits); });
}

extern "C" uint32_t tsk_usr_send_msg(uint32_t id, const void* msg, int32_t timeout, uint32_t at_back) {
  return in_krnl([&] { return TSK_pvg_send_msg(id, msg, timeout, at_back); });
}

extern "C" uint32_t tsk_usr_send_msg_ex(uint32_t id, tsk_rqst_type* rqst) {
  return in_krnl([&] { return TSK_pvg_send_msg_ex(id, rqst); });
}

extern "C" void tsk_usr_set_proc_status(uint32_t status) {
  in_krnl([&] {
    TSK_pvg_set_proc_status(status);
    return 0;
  });
}

extern "C" uint32_t tsk_usr_suspend(uint32_t ms) { return in_krnl([&] { return TSK_pvg_suspend(ms); }); }

extern "C" uint32_t tsk_usr_wait_evnt(uint32_t* bits) { return in_krnl([&] { return TSK_pvg_wait_evnt(bits); }); }

extern "C" uint32_t tsk_usr_get_us_timer(void) { return TSK_pvg_get_us_timer(); }

extern "C" uint32_t tsk_usr_at_task_end(tsk_end_hook_type fn) { return TSK_pvg_at_task_end(fn); }
extern "C" uint32_t tsk_usr_at_proc_exit(tsk_end_hook_type fn) { return TSK_pvg_at_proc_exit(fn); }

extern "C" bool tsk_usr_wait_tsk_run(uint32_t idx, uint32_t limit_ms) {
  uint32_t start = tsk_usr_get_timer();
  while (tsk_usr_proc_status(idx) != TSK_PROC_RUNNING) {
    if (tsk_usr_get_timer() - start >= limit_ms) {
      if (tsk_usr_proc_status(idx) == TSK_PROC_RUNNING) break;
      UTL_rpt_err(SRC, LINE_WAIT_TSK_RUN, 0, nullptr);
      return false;
    }
    tsk_usr_suspend(WAIT_TSK_RUN_POLL_MS);
  }
  return true;
}

static bool single_task_process() { return tsk_app_hdr_ptr && (tsk_app_hdr_ptr->tsk_cnt & 0xFF) == 1; }

extern "C" uint32_t tsk_usr_reserve_if_multi(uint32_t n, int32_t timeout) {
  if (single_task_process()) return TSK_OK;
  return tsk_usr_reserve_smphr(n, timeout);
}

extern "C" uint32_t tsk_usr_release_if_multi(uint32_t reserved, uint32_t n) {
  if (single_task_process() || reserved != TSK_OK) return reserved;
  return tsk_usr_release_smphr(n);
}

extern "C" void cdp_ret_hook(void) {}

extern "C" void utl_empty_hook_fwd(void) { cdp_ret_hook(); }

extern "C" void cdp_empty_hook(void) {}
