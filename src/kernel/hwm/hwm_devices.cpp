// The device table: one class per major number, looked up by device number with a use count.
#include <cstring>

#include "hwm_krnl.h"
#include "tsk_krnl.h"
#include "utl_err.h"
#include "utl_rpt.h"

// Keeps a fixed array of class slots indexed by major number and hands out pointers into it.
// Registration fills a slot, the minors are attached afterwards, and a lookup by device number
// counts a user until the pointer is given back. Registering, clearing and counting run under
// tsk_lock, because the array is shared.
static const char SRC[] = "hwm_devices";

static hwm_dev_class g_cls[HWM_DEV_CLASS_CNT];

extern "C" void hwm_dev_reset(void) {
  uint32_t s = tsk_lock();
  for (auto& c : g_cls) c = hwm_dev_class{};
  tsk_unlock(s);
}

extern "C" int32_t hwm_dev_register(uint8_t major, const char* const* names, uint32_t cnt, const hwm_dev_ops* ops,
                                    void* data) {
  if (major >= HWM_DEV_CLASS_CNT) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "device class number out of range");
    return ERR_INVAL;
  }
  uint32_t s = tsk_lock();
  hwm_dev_class& c = g_cls[major];
  if (c.used) {
    tsk_unlock(s);
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "device class registered twice");
    return ERR_BUSY;
  }
  c.major = major;
  c.used = true;
  c.names = names;
  c.cnt = cnt;
  c.ops = ops;
  c.data = data;
  c.use_cnt = 0;
  // Registration clears the minors, so hwm_dev_set_minors has to come after it; called earlier, it
  // finds no used class and returns ERR_NODEV.
  c.minors = nullptr;
  tsk_unlock(s);
  return ERR_OK;
}

extern "C" int32_t hwm_dev_unregister(uint8_t major) {
  if (major >= HWM_DEV_CLASS_CNT) return ERR_INVAL;
  uint32_t s = tsk_lock();
  g_cls[major] = hwm_dev_class{};
  tsk_unlock(s);
  return ERR_OK;
}

extern "C" hwm_dev_class* hwm_dev_class_at(uint8_t major) {
  return major < HWM_DEV_CLASS_CNT && g_cls[major].used ? &g_cls[major] : nullptr;
}

extern "C" int32_t hwm_dev_set_minors(uint8_t major, hwm_dev_minor* minors) {
  hwm_dev_class* c = hwm_dev_class_at(major);
  if (!c) return ERR_NODEV;
  c->minors = minors;
  return ERR_OK;
}

// The high byte picks the class and the low byte the minor: 0x0603 is minor 3 of class 6. A
// non-null result has raised the use count, so the caller owes one hwm_dev_put.
extern "C" hwm_dev_class* hwm_dev_get(uint16_t devno) {
  uint8_t major = static_cast<uint8_t>(devno >> 8);
  uint8_t minor = static_cast<uint8_t>(devno);
  if (major >= HWM_DEV_CLASS_CNT) return nullptr;
  uint32_t s = tsk_lock();
  hwm_dev_class* c = &g_cls[major];
  if (!c->used || minor >= c->cnt) c = nullptr;
  if (c) ++c->use_cnt;
  tsk_unlock(s);
  return c;
}

extern "C" void hwm_dev_put(hwm_dev_class* c) {
  if (!c) return;
  uint32_t s = tsk_lock();
  if (c->use_cnt > 0) --c->use_cnt;
  tsk_unlock(s);
}

extern "C" int32_t hwm_dev_find(const char* name, uint16_t* devno) {
  if (!name) return ERR_NOENT;
  for (const auto& c : g_cls) {
    if (!c.used || !c.names) continue;
    for (uint32_t i = 0; i < c.cnt; ++i) {
      // Null names are skipped, and the first match in major, then minor order wins.
      if (c.names[i] && strcmp(c.names[i], name) == 0) {
        if (devno) *devno = hwm_devno(c.major, static_cast<uint8_t>(i));
        return ERR_OK;
      }
    }
  }
  return ERR_NOENT;
}

// Every device of every class that has its own sync: each class's sync acts on the minor's
// backing file when that device is open and is a no-op otherwise.
extern "C" void hwm_dev_sync_all(void) {
  for (auto& c : g_cls) {
    if (!c.used || !c.ops || !c.ops->sync) continue;
    // The UINT8_MAX bound ends the loop after 256 minors; beyond that the cast would wrap to 0 and
    // sync the first ones again.
    for (uint32_t minor = 0; minor < c.cnt && minor <= UINT8_MAX; ++minor) c.ops->sync(static_cast<uint8_t>(minor));
  }
}
