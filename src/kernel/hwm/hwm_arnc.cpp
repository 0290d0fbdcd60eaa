// ARINC 429 receive channels: a task opens one of the two channels for itself with a
// configuration record, reads the received 32-bit words from the channel's ring and can check
// the channel with the test-pattern synchronisation.
#include <cstring>

#include "hwm_arnc_krnl.h"
#include "hwm_krnl.h"
#include "mem_krnl.h"
#include "sim_host.h"
#include "sys_krnl.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "utl_rpt.h"

static const char SRC[] = "hwm_arnc";

namespace {

enum : uint32_t {
  RING_MASK = HWM_ARNC_RING - 1,
  SYNC_TRIES = 41,
  SYNC_GAP_MS = 25,
  SYNC_WORD_A = 0x55555555u,
  SYNC_WORD_B = 0x9530FCA6u,
  MODE_CONFIG = 2,
};

struct chnl_rec {
  int32_t open;              // -1 closed, else the channel index
  int32_t owner;
  uint32_t mask;
  int32_t overflow;
  uint32_t wr, rd;
  uint32_t state;
  HWM_arnc_open_type rec;
  uint32_t ring[HWM_ARNC_RING];
};

// Closed until the device start-up runs.
chnl_rec g_chnl[HWM_ARNC_CHNL_CNT] = {{-1, -1, RING_MASK, 0, 0, 0, 0, {}, {}}, {-1, -1, RING_MASK, 0, 0, 0, 0, {}, {}}};

int32_t caller_id() { return tsk_caller_is_task() ? static_cast<int32_t>(TSK_pvg_get_id()) : -2; }

// The owner checks of close, read and control.
int32_t check_owner(uint32_t chnl) {
  if (chnl >= HWM_ARNC_CHNL_CNT || g_chnl[chnl].open < 0) return HWM_ARNC_ERR_CLOSED;
  if (g_chnl[chnl].owner != caller_id()) return HWM_ARNC_ERR_NOT_OWNER;
  return 0;
}

void pause_ms(uint32_t ms) {
  if (tsk_caller_is_sched_task()) {
    TSK_pvg_suspend(ms);
  } else {
    SIM_sleep(ms);
  }
}

// Up to count words into buf (two copies at most across the ring's wrap).
int32_t read_words(chnl_rec& c, uint32_t* buf, uint32_t count) {
  uint32_t s = tsk_lock();
  uint32_t wr = c.wr, rd = c.rd;
  tsk_unlock(s);
  uint32_t avail = (wr - rd) & c.mask;
  uint32_t n = count < avail ? count : avail;
  uint32_t first = n < HWM_ARNC_RING - rd ? n : HWM_ARNC_RING - rd;
  if (first && mem_copy_to_user(buf, &c.ring[rd], first * 4) != 0) return HWM_ARNC_ERR_BUF;
  if (n > first && mem_copy_to_user(buf + first, &c.ring[0], (n - first) * 4) != 0) return HWM_ARNC_ERR_BUF;
  s = tsk_lock();
  c.rd = (rd + n) & c.mask;
  tsk_unlock(s);
  return static_cast<int32_t>(n);
}

int32_t sync_check(uint32_t chnl) {
  bool got = false;
  for (uint32_t i = 0; i < SYNC_TRIES; ++i) {
    if (i) pause_ms(SYNC_GAP_MS);
    for (;;) {
      uint32_t w = 0;
      int32_t n = HWM_pvg_arnc_read(&w, 1, chnl);
      if (n < 0) return n;
      if (n == 0) {
        if (got) return 0;
        break;
      }
      got = true;
      if (w != SYNC_WORD_A && w != SYNC_WORD_B) return HWM_ARNC_ERR_SYNC;
    }
  }
  return HWM_ARNC_ERR_SYNC;
}

}  // namespace

extern "C" void hwm_arnc_init(void) {
  for (uint32_t c = 0; c < HWM_ARNC_CHNL_CNT; ++c) {
    memset(&g_chnl[c], 0, sizeof g_chnl[c]);
    g_chnl[c].open = -1;
    g_chnl[c].owner = -1;
    g_chnl[c].mask = RING_MASK;
    hwm_arnc_set_rx_enable(c, 0);
  }
}

extern "C" int32_t HWM_pvg_arnc_open(const HWM_arnc_open_type* rec) {
  krnl_mode km;
  HWM_arnc_open_type r;
  if (!rec || mem_copy_from_user(&r, rec, sizeof r) != 0) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "ARINC open record unreadable");
    return HWM_ARNC_ERR_COPY;
  }
  if (r.chnl >= HWM_ARNC_CHNL_CNT) {
    UTL_rpt_err(SRC, __LINE__, 0, "bad ARINC channel");
    return HWM_ARNC_ERR_CHNL;
  }
  chnl_rec& c = g_chnl[r.chnl];
  int32_t me = caller_id();
  if (c.open >= 0 && c.owner != me) {
    UTL_rpt_err(SRC, __LINE__, 0, "ARINC channel in use");
    return HWM_ARNC_ERR_OWNED;
  }
  hwm_arnc_set_rx_enable(r.chnl, 0);
  uint32_t s = tsk_lock();
  c.wr = c.rd = 0;
  c.overflow = 0;
  c.state = 1;
  c.rec = r;
  c.open = static_cast<int32_t>(r.chnl);
  c.owner = me;
  tsk_unlock(s);
  hwm_arnc_set_speed(r.chnl, r.speed ? 1 : 0);
  hwm_arnc_set_rx_enable(r.chnl, r.rx_enable ? 1 : 0);
  return static_cast<int32_t>(r.chnl);
}

extern "C" int32_t HWM_pvg_arnc_close(uint32_t chnl) {
  int32_t e = check_owner(chnl);
  if (e) return e;
  hwm_arnc_set_rx_enable(chnl, 0);
  g_chnl[chnl].open = -1;
  return 0;
}

extern "C" int32_t HWM_pvg_arnc_read(uint32_t* buf, uint32_t count, uint32_t chnl) {
  int32_t e = check_owner(chnl);
  if (e) return e;
  krnl_mode km;
  chnl_rec& c = g_chnl[chnl];
  if (c.overflow) {
    c.overflow = 0;
    if (SYS_get_mode() != MODE_CONFIG) {
      char text[40];
      snprintf(text, sizeof text, "Overflow on ARINC port #%d", static_cast<int>(chnl));
      UTL_rpt_err(SRC, __LINE__, 0, text);
    }
    return HWM_ARNC_ERR_OVERFLOW;
  }
  int32_t n = read_words(c, buf, count);
  if (n == HWM_ARNC_ERR_BUF) UTL_rpt_err(SRC, __LINE__, 0, "ARINC buffer not writable");
  return n;
}

extern "C" int32_t HWM_pvg_arnc_ioctl(uint32_t chnl, uint32_t cmd) {
  int32_t e = check_owner(chnl);
  if (e) return e;
  if (cmd != HWM_ARNC_IOCTL_SYNC) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "unknown ARINC command");
    return HWM_ARNC_ERR_BUF;
  }
  krnl_mode km;
  return sync_check(chnl);
}

extern "C" void hwm_arnc_put_word(uint32_t chnl, uint32_t word) {
  if (chnl >= HWM_ARNC_CHNL_CNT) return;
  chnl_rec& c = g_chnl[chnl];
  uint32_t s = tsk_lock();
  uint32_t nw = (c.wr + 1) & c.mask;
  if (nw == c.rd) {
    c.overflow = 1;
  } else {
    c.ring[c.wr] = word;
    c.wr = nw;
  }
  tsk_unlock(s);
}

extern "C" int32_t hwm_arnc_owner(uint32_t chnl) {
  return chnl < HWM_ARNC_CHNL_CNT && g_chnl[chnl].open >= 0 ? g_chnl[chnl].owner : -1;
}
