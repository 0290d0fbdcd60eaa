// The two data-card slots: presence from the host, re-opening the card device, mounting the
// card's file system, and the insertion state machine that the background task steps every
// tick, which asks the region service to recheck its databases after a card change.
#include <cstring>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hwm_krnl.h"
#include "sim_host.h"
#include "utl_err.h"
#include "utl_rpt.h"

static const char SRC[] = "hwm_card";

namespace {

enum : uint32_t { SLOT_CNT = 2, CARD_MINOR0 = 4 };

// States of a slot.
enum : uint8_t {
  ST_BOOT,       // first look, with the boot mount's result
  ST_SETTLED,    // after a handled change
  ST_WATCH,      // waiting for a change of presence
  ST_DEBOUNCE,   // an inserted card must stay in for a step
  ST_OPEN,       // re-open the card device
  ST_CHANGED,    // tell the region service
};

struct slot_rec {
  uint8_t state;
  bool last;       // presence seen last
  bool sts;        // presence as handled
  int32_t dbnc;
  int32_t retry;
  bool mounted;
};

const char* const DEV[SLOT_CNT] = {"/dev/sd_card0", "/dev/sd_card1"};
const char* const MNT[SLOT_CNT] = {"/mnt/card0", "/mnt/card1"};

slot_rec g_slot[SLOT_CNT];

bool slot_ok(uint32_t slot) {
  if (slot < SLOT_CNT) return true;
  UTL_rpt_err(SRC, __LINE__, 1, "card slot out of range");
  return false;
}

void step_slot(uint32_t n) {
  slot_rec& s = g_slot[n];
  bool now = hwm_card_present(n);
  switch (s.state) {
    case ST_BOOT:
      s.sts = now && s.mounted;
      s.state = ST_WATCH;
      break;
    case ST_SETTLED:
      s.sts = now;
      s.state = ST_WATCH;
      break;
    case ST_WATCH:
      s.last = now;
      if (now == s.sts) break;
      if (now) {
        s.state = ST_DEBOUNCE;
        s.dbnc = 1;
      } else {
        s.state = ST_CHANGED;
      }
      break;
    case ST_DEBOUNCE:
      if (now != s.last) {
        s.last = now;
        s.state = ST_WATCH;
      } else if (--s.dbnc <= 0) {
        s.state = ST_OPEN;
        s.retry = 1;
      }
      break;
    case ST_OPEN:
      if (!now || hwm_card_reopen(n) < 0) {
        s.state = ST_WATCH;
      } else if (--s.retry <= 0) {
        s.state = ST_CHANGED;
      }
      break;
    case ST_CHANGED:
      if (now != s.last) {
        s.last = now;
        s.state = ST_WATCH;
        break;
      }
      if (!now) {
        hwm_rgn_card_chg(n, false);
      } else if (hwm_card_reopen(n) >= 0) {
        int32_t r = hwm_card_mount(n);
        if (r == ERR_OK || r == ERR_INVAL) hwm_rgn_card_chg(n, true);
      }
      s.state = ST_SETTLED;
      break;
    default:
      UTL_rpt_err(SRC, __LINE__, 1, "card slot in an unknown state");
      break;
  }
}

}  // namespace

extern "C" bool hwm_card_present(uint32_t slot) {
  if (!slot_ok(slot)) return false;
  return sim_host_rqst(slot == 0 ? SIM_RQST_CARD0_IN : SIM_RQST_CARD1_IN) == 1;
}

extern "C" int32_t hwm_card_reopen(uint32_t slot) {
  if (!slot_ok(slot)) return -1;
  return hwm_simdev_open(static_cast<uint8_t>(CARD_MINOR0 + slot));
}

// Mounts the card at its mount point; a mount point that is already there is -15, and a
// failed mount leaves none behind.
extern "C" int32_t hwm_card_mount(uint32_t slot) {
  if (!slot_ok(slot)) return ERR_INVAL;
  int32_t r = FIL_vfs_mkdir(MNT[slot], 0x755);
  if (r == ERR_EXIST) return ERR_INVAL;
  if (r != ERR_OK) {
    g_slot[slot].mounted = false;
    return r;
  }
  r = fil_mount(DEV[slot], MNT[slot], "fat", 0, nullptr);
  if (r != ERR_OK) {
    FIL_vfs_rmdir(MNT[slot]);
    g_slot[slot].mounted = false;
    return r;
  }
  g_slot[slot].mounted = true;
  return ERR_OK;
}

extern "C" void hwm_card_poll(void) {
  for (uint32_t n = 0; n < SLOT_CNT; ++n) step_slot(n);
}

extern "C" void hwm_card_det_init(void) {
  memset(g_slot, 0, sizeof g_slot);
}

extern "C" uint8_t hwm_card_state(uint32_t slot) { return slot < SLOT_CNT ? g_slot[slot].state : 0xFF; }
extern "C" bool hwm_card_mounted(uint32_t slot) { return slot < SLOT_CNT && g_slot[slot].mounted; }
