// The error log's record slots: registry tags 7000-7099 of store 7 ("/mnt/sys_nand0/err_rpt.dat"),
// 640 bytes each; finding, reading, writing and clearing slots, and the policy by which a new
// record takes a slot when the log is full.
#include <cstring>

#include "hwm_krnl.h"
#include "reg_pvg.h"
#include "utl.h"

static const char SRC[] = "hwm_fil";
static const char SW_PART_NMBR[] = "417-K4853-6A";

namespace {
enum : uint32_t {
  LINE_CLEARED = 645,     // the report that the log was cleared
  LINE_BAD_SLOT = 793,
  PWRP_STATS_SIZE = 8,
};
enum : int32_t { CODE_FIRST = -(ERR_CNT - 1) };   // -59: lowest code of a record in use
}  // namespace

static bool slot_ok(uint32_t slot) {
  if (slot < HWM_ERR_SLOT_CNT) return true;
  UTL_rpt_err(SRC, LINE_BAD_SLOT, UTL_RPT_FATAL, "error-log slot out of range");
  return false;
}

static bool in_use(int32_t code) { return code >= CODE_FIRST && code < 0; }

extern "C" int32_t hwm_fil_read_slot(HWM_err_rprt_type* buf, uint32_t slot) {
  if (!slot_ok(slot)) return ERR_INVAL;
  int32_t r = REG_read(HWM_ERR_SLOT_TAG + slot, buf, sizeof *buf);
  if (r != ERR_OK) return r;
  return buf->err >= CODE_FIRST && buf->err <= 0 ? ERR_OK : ERR_NOENT;
}

extern "C" int32_t hwm_fil_write_slot(const HWM_err_rprt_type* rec, uint32_t slot) {
  if (!slot_ok(slot)) return ERR_INVAL;
  return REG_write(HWM_ERR_SLOT_TAG + slot, rec, sizeof *rec);
}

extern "C" int32_t hwm_fil_find_slot(int32_t mode, int32_t code, HWM_err_rprt_type* buf) {
  if (mode != HWM_FIL_FIND_FREE && mode != HWM_FIL_FIND_CODE) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "unknown slot search");
    return ERR_INVAL;
  }
  HWM_err_rprt_type own;
  HWM_err_rprt_type* r = buf ? buf : &own;
  for (uint32_t slot = 0; slot < HWM_ERR_SLOT_CNT; ++slot) {
    bool read = REG_read(HWM_ERR_SLOT_TAG + slot, r, sizeof *r) == ERR_OK;
    if (mode == HWM_FIL_FIND_FREE ? !read || !in_use(r->err) : read && r->err == code)
      return static_cast<int32_t>(slot);
  }
  return ERR_NOENT;
}

extern "C" int32_t hwm_fil_clear_slot(uint32_t slot) {
  HWM_err_rprt_type r;
  memset(&r, 0, sizeof r);
  r.err = HWM_ERR_CLEARED;
  return hwm_fil_write_slot(&r, slot);
}

extern "C" int32_t hwm_fil_clear_log(void) {
  int32_t r = ERR_OK;
  for (uint32_t slot = 0; slot < HWM_ERR_SLOT_CNT; ++slot) {
    r = hwm_fil_clear_slot(slot);
    if (r != ERR_OK) break;
  }
  char msg[100];
  utl_snprintf(msg, sizeof msg, "Err log cleared with SW PN %s", SW_PART_NMBR);
  UTL_rpt_err(SRC, LINE_CLEARED, 0, msg);
  return r;
}

// The slot a record takes when none is free: a non-fatal assertion gives way to anything more
// serious; a hardware failure also replaces fatal assertions and then faults.
static int32_t slot_to_replace(int32_t code) {
  if (code == ERR_ASSERT_CONTINUE) return ERR_NOSPC;
  int32_t slot = hwm_fil_find_slot(HWM_FIL_FIND_CODE, ERR_ASSERT_CONTINUE, nullptr);
  if (slot < 0 && code == ERR_HW_FAIL) slot = hwm_fil_find_slot(HWM_FIL_FIND_CODE, ERR_ASSERT, nullptr);
  if (slot < 0 && code == ERR_HW_FAIL) slot = hwm_fil_find_slot(HWM_FIL_FIND_CODE, ERR_FAULT, nullptr);
  return slot < 0 ? ERR_NOSPC : slot;
}

extern "C" int32_t hwm_fil_store_rec(HWM_err_rprt_type* rec) {
  uint8_t stats[PWRP_STATS_SIZE];
  if (REG_read(HWM_REG_TAG_PWRP_STATS, stats, sizeof stats) == ERR_OK) memcpy(rec->pwrp_stats, stats, sizeof stats);
  int32_t slot = hwm_fil_find_slot(HWM_FIL_FIND_FREE, 0, nullptr);
  if (slot < 0) slot = slot_to_replace(rec->err);
  if (slot < 0) return slot;
  return hwm_fil_write_slot(rec, static_cast<uint32_t>(slot));
}
