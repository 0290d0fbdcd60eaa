// The client calls of the maintenance pages: the log task's clear, save and record requests, the
// error-name table and the numbered file name.
#include <cstdio>
#include <cstring>

#include "cfgdisp_mnt.h"
#include "fil_usr_stubs.h"
#include "mon_log_intf.h"
#include "nav_intf_rqst.h"
#include "tsk_usr.h"
#include "utl.h"
#include "utl_bytes.h"
#include "utl_err.h"

namespace {

enum : uint32_t { LOG_PROC = 26, PROC_RUNNING = 5, GET_INDEX = 4, GET_SECTION = 8, NAME_LIMIT = 128, SECT_SCALE = 1000, SECT_KB = 1024 };

uint32_t send_front(uint16_t code) {
  uint8_t rq[MON_LOG_RQST_SIZE] = {};
  utl_put_le16(rq, code);
  if (tsk_usr_reserve_smphr(MON_LOG_SMPHR, MON_LOG_SMPHR_MS) != 0) return 1;
  // Sent with the request's own length, at the front of the queue.
  tsk_rqst_type q = {rq, sizeof rq, nullptr, MON_LOG_TIMEOUT_MS, TSK_MODE_FRONT};
  const uint32_t r = tsk_usr_send_msg_ex(MON_LOG_TSK, &q);
  tsk_usr_release_smphr(MON_LOG_SMPHR);
  return r;
}

}  // namespace

extern "C" {

uint32_t mon_log_clear(void) { return send_front(MON_LOG_CLEAR); }
uint32_t mon_log_save(void) { return send_front(MON_LOG_SAVE); }

bool mon_log_get_rec(uint32_t index, uint8_t section, uint8_t* rec) {
  if (!rec) return false;
  // Without a running log task (configuration mode starts none) there is no record to ask for.
  if (tsk_usr_get_run_state(MON_LOG_TSK) == 0 || tsk_usr_proc_status(LOG_PROC) != PROC_RUNNING) return false;
  uint8_t rq[MON_LOG_RQST_SIZE] = {};
  utl_put_le16(rq, MON_LOG_GET);
  utl_put_le32(rq + GET_INDEX, index);
  rq[GET_SECTION] = section;
  if (tsk_usr_reserve_smphr(MON_LOG_SMPHR, MON_LOG_SMPHR_MS) != 0) return false;
  // A request that fails gives an empty row; the log task reports its own errors.
  tsk_reply_type rp{rec, MON_LOG_ENTRY_SIZE, -1};
  tsk_rqst_type q{};
  q.msg = rq;
  q.size = MON_LOG_RQST_SIZE;
  q.reply = &rp;
  q.timeout = MON_LOG_TIMEOUT_MS;
  q.mode = TSK_MODE_RQST;
  const bool ok = tsk_usr_send_msg_ex(MON_LOG_TSK, &q) == TSK_OK && rp.result == 0;
  tsk_usr_release_smphr(MON_LOG_SMPHR);
  return ok;
}

const char* utl_err_name(int32_t code) { return code < 0 && code > -ERR_CNT ? utl_err_text(code) : nullptr; }

int32_t fil_usr_mk_uniq_name(char* path, uint32_t size, uint32_t count, uint32_t tail_len) {
  if (!path || !size) return ERR_NOMEM;
  const size_t len = strnlen(path, size);
  uint32_t digits = 1;
  for (uint32_t n = count ? count - 1 : 0; n >= 10; n /= 10) ++digits;
  if (len + digits > NAME_LIMIT) return ERR_NOMEM;
  return fil_usr_next_free_name(path, size, count, tail_len);
}

void cfg_log_capacities(const uint16_t starts[CFG_LOG_SECTIONS], uint32_t out[CFG_LOG_SECTIONS]) {
  for (uint32_t i = 0; i < CFG_LOG_SECTIONS; ++i) out[i] = 0;
  for (uint32_t i = 0; i < CFG_LOG_SECTIONS; ++i) {
    const uint32_t s = starts[i];
    if (s >= SECT_SCALE) break;
    const uint32_t next = i + 1 < CFG_LOG_SECTIONS ? uint32_t(starts[i + 1]) : uint32_t(SECT_SCALE);
    // A start that does not move on (or goes back) leaves an empty section.
    const uint32_t end = next >= SECT_SCALE ? SECT_SCALE : next;
    out[i] = end > s ? (end - s) * SECT_KB : 0;
  }
}

}  // extern "C"
