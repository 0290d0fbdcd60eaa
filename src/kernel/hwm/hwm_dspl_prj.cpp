// The 256-entry colour palette shared by the display applications: colour lookup and
// allocation by task-group quotas, read-back, freeing by the owner, and the copy that the
// drawing windows show colour-index pixels through.
#include <cstring>

#include "hwm_krnl.h"
#include "hwm_pal_bltin.h"
#include "mem_krnl.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_smphr.h"
#include "utl_err.h"
#include "utl_rpt.h"

static const char SRC[] = "hwm_dspl_prj";

namespace {

struct pal_entry {
  uint16_t key;      // RGB565
  uint32_t color;    // 0x00RRGGBB
  uint8_t owner;     // task id, HWM_PAL_FREE when free
};

enum : uint32_t { GRP_CNT = 4, NO_GRP = 0xFF, BOOT_TSK = 0 };

pal_entry g_pal[HWM_PAL_CNT];
bool g_pal_set;      // the palette was reset once (boot, or the first call of a host without boot)
uint8_t g_used;
uint8_t g_quota[GRP_CNT];

const uint8_t QUOTA_START[GRP_CNT] = {103, 18, 66, 69};

// The quota group of a task.
uint32_t group_of(uint32_t tsk) {
  switch (tsk) {
    case 8: case 35: case 26: case 20: case 42: return 0;
    case 17: case 19: case 16: return 1;
    case 33: case 34: return 2;
    case BOOT_TSK: return 3;
    default: return NO_GRP;
  }
}

void clear_and_fill();
void ensure_set() {
  if (!g_pal_set) clear_and_fill();
}

uint32_t caller_id() { return TSK_sch_running ? TSK_pvg_get_id() : BOOT_TSK; }

int32_t find_key(uint16_t key) {
  for (uint32_t i = 0; i < HWM_PAL_CNT; ++i)
    if (g_pal[i].owner != HWM_PAL_FREE && g_pal[i].key == key) return static_cast<int32_t>(i);
  return -1;
}

int32_t find_free() {
  for (uint32_t i = 0; i < HWM_PAL_CNT; ++i)
    if (g_pal[i].owner == HWM_PAL_FREE) return static_cast<int32_t>(i);
  return -1;
}

// The entry of a colour, allocated for owner when no entry has its key; -1 when the owner
// may not allocate. Called under the interrupt lock.
int32_t lookup_or_alloc(uint8_t r, uint8_t g, uint8_t b, uint32_t owner) {
  uint16_t key = hwm_pal_key(r, g, b);
  int32_t i = find_key(key);
  if (i >= 0) return i;
  uint32_t grp = group_of(owner);
  if (grp == NO_GRP || g_quota[grp] == 0) return -1;
  i = find_free();
  if (i < 0) return -1;
  g_pal[i].key = key;
  g_pal[i].color = static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
  g_pal[i].owner = static_cast<uint8_t>(owner);
  ++g_used;
  --g_quota[grp];
  return i;
}

void clear_and_fill() {
  for (pal_entry& e : g_pal) e = {0, 0, HWM_PAL_FREE};
  g_used = 0;
  memcpy(g_quota, QUOTA_START, sizeof g_quota);
  for (const auto& c : BLTIN) lookup_or_alloc(c[0], c[1], c[2], BOOT_TSK);
  g_pal_set = true;
}

}  // namespace

extern "C" uint8_t HWM_pvg_get_color(uint8_t r, uint8_t g, uint8_t b) {
  uint32_t s = tsk_lock();
  ensure_set();
  int32_t i = lookup_or_alloc(r, g, b, caller_id());
  tsk_unlock(s);
  if (i < 0) {
    UTL_rpt_err(SRC, __LINE__, 0, "palette quota used up");
    return 0;
  }
  return static_cast<uint8_t>(i);
}

extern "C" int32_t HWM_pvg_get_rgb(uint32_t index, uint8_t* r, uint8_t* g, uint8_t* b) {
  if (index >= HWM_PAL_CNT) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "palette index");
    return 0;
  }
  uint32_t s = tsk_lock();
  ensure_set();
  uint32_t c = g_pal[index].color;
  tsk_unlock(s);
  int32_t bad = mem_put_user_u8(r, static_cast<uint8_t>(c >> 16));
  bad |= mem_put_user_u8(g, static_cast<uint8_t>(c >> 8));
  bad |= mem_put_user_u8(b, static_cast<uint8_t>(c));
  if (bad) UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, nullptr);
  return 0;
}

extern "C" int32_t HWM_pvg_unmap_color(uint32_t index) {
  uint32_t me = caller_id();
  uint32_t grp = group_of(me);
  if (index >= HWM_PAL_CNT || grp == NO_GRP) return ERR_PERM;
  bool held = false;
  tsk_smphr_take_for_task(TSK_HWM_COLOR_PAL_SMPHR, -1, &held);
  int32_t r = ERR_PERM;
  uint32_t s = tsk_lock();
  ensure_set();
  pal_entry& e = g_pal[index];
  if (e.owner == me) {
    e.key = 0;
    e.color = 0;
    e.owner = HWM_PAL_FREE;
    --g_used;
    ++g_quota[grp];
    r = ERR_OK;
  }
  tsk_unlock(s);
  tsk_smphr_give_for_task(TSK_HWM_COLOR_PAL_SMPHR, held);
  return r;
}

extern "C" void HWM_get_palette32(uint32_t* dst) {
  if (!dst) return;
  uint32_t s = tsk_lock();
  ensure_set();
  for (uint32_t i = 0; i < HWM_PAL_CNT; ++i) dst[i] = g_pal[i].color;
  tsk_unlock(s);
}

extern "C" void hwm_pal_reset(void) {
  uint32_t s = tsk_lock();
  clear_and_fill();
  tsk_unlock(s);
}

extern "C" void hwm_pal_load_for_test(const uint32_t* rgb, uint32_t n) {
  if (!rgb || n >= HWM_PAL_CNT) return;   // the count of entries held is a byte
  uint32_t s = tsk_lock();
  ensure_set();
  for (uint32_t i = 0; i < HWM_PAL_CNT; ++i) {
    if (i < n) {
      const uint32_t c = rgb[i] & 0xFFFFFFu;
      g_pal[i] = {hwm_pal_key(uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)), c, uint8_t(BOOT_TSK)};
    } else {
      g_pal[i] = {0, 0, HWM_PAL_FREE};
    }
  }
  g_used = static_cast<uint8_t>(n);
  tsk_unlock(s);
}

extern "C" uint32_t hwm_pal_used(void) {
  uint32_t s = tsk_lock();
  ensure_set();
  tsk_unlock(s);
  return g_used;
}

extern "C" uint8_t hwm_pal_owner(uint32_t index) {
  uint32_t s = tsk_lock();
  ensure_set();
  tsk_unlock(s);
  return index < HWM_PAL_CNT ? g_pal[index].owner : static_cast<uint8_t>(HWM_PAL_FREE);
}
