// The kernel's registry wrappers: the state-gated forms of the tag store calls (they refuse
// with -7 until the registry is ready) and the read-with-default, write-with-backup and
// must-succeed helpers that the kernel's own services use.
#include <cstring>

#include "mem_krnl.h"
#include "reg_pvg.h"
#include "sys_pvg.h"
#include "utl_err.h"
#include "utl_rpt.h"

static const char SRC[] = "reg_usr_intf";

// Lines that the fault reports of this module carry.
enum : uint32_t {
  LINE_READ_OR_ASSERT = 527,
  LINE_WRITE_AND_BKUP_OR_ASSERT = 899,
};

enum : uint32_t { BKUP_TAG_OFS = 2000 };   // the configuration module's copy of a store-6 tag

static bool ready() { return reg_state == REG_STATE_READY; }

extern "C" int32_t REG_read(uint32_t tag, void* buf, uint32_t size) {
  return ready() ? reg_read(tag, buf, size, nullptr) : ERR_BUSY;
}

extern "C" int32_t REG_write(uint32_t tag, const void* data, uint32_t size) {
  return ready() ? reg_write(tag, data, size, nullptr) : ERR_BUSY;
}

extern "C" int32_t REG_write_no_xfil(uint32_t tag, const void* data, uint32_t size, const uint16_t* write_cnt) {
  return ready() ? reg_write(tag | REG_OPT_NO_XFIL, data, size, write_cnt) : ERR_BUSY;
}

extern "C" int32_t REG_get_tag_hdr(reg_xfil_tag_info* out, uint32_t first, uint32_t last) {
  return ready() ? reg_get_tag_hdr(out, first, last) : ERR_BUSY;
}

extern "C" int32_t REG_get_tag_info(uint32_t tag, char* name) {
  return ready() ? reg_get_tag_info(tag, name) : ERR_BUSY;
}

extern "C" int32_t REG_get_xfil_tag_data(reg_xfil_tag_info* out, uint32_t max) {
  return ready() ? reg_get_xfil_tag_data(out, max) : ERR_BUSY;
}

extern "C" int32_t REG_xfil_tags(uint32_t first, int32_t count) {
  return ready() ? reg_xfil_tags(first, count) : ERR_BUSY;
}

extern "C" int32_t REG_read_or_assert(uint32_t tag, void* buf, uint32_t size) {
  int32_t r = REG_read(tag, buf, size);
  if (r != ERR_OK) UTL_rpt_err(SRC, LINE_READ_OR_ASSERT, UTL_RPT_FATAL, nullptr);
  return r;
}

// A default that cannot be read is refused before anything is read or written.
static bool dflt_ok(const void* dflt, uint32_t size) { return mem_access_ok(0, dflt, size); }

extern "C" int32_t REG_read_or_dflt(uint32_t tag, void* buf, uint32_t size, const void* dflt) {
  if (!dflt_ok(dflt, size)) return ERR_FAULT;
  int32_t r = REG_read(tag, buf, size);
  if (r != ERR_OK && mem_copy_to_user(buf, dflt, size) != 0) return ERR_FAULT;
  return r;
}

extern "C" int32_t REG_read_or_write_dflt(uint32_t tag, void* buf, uint32_t size, const void* dflt) {
  if (!dflt_ok(dflt, size)) return ERR_FAULT;
  int32_t r = REG_read(tag, buf, size);
  if (r != ERR_OK) {
    if (mem_copy_to_user(buf, dflt, size) != 0) return ERR_FAULT;
    REG_write(tag, dflt, size);
  }
  return r;
}

static bool bkup_enabled() {
  uint8_t v = 0;
  SYS_pvg_var_ctrl(SYS_VAR_BKUP_ENBL, &v);
  return v != 0;
}

extern "C" int32_t REG_write_and_bkup(uint32_t tag, const void* data, uint32_t size) {
  int32_t r = REG_write(tag, data, size);
  if (bkup_enabled()) {
    int32_t b = REG_write(tag + BKUP_TAG_OFS, data, size);
    if (r == ERR_OK) r = b;
  }
  return r;
}

extern "C" int32_t REG_write_and_bkup_or_assert(uint32_t tag, const void* data, uint32_t size) {
  int32_t r = REG_write_and_bkup(tag, data, size);
  if (r != ERR_OK) UTL_rpt_err(SRC, LINE_WRITE_AND_BKUP_OR_ASSERT, UTL_RPT_FATAL, nullptr);
  return r;
}
