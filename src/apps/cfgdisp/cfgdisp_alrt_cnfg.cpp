// The alert configuration set tables of the configuration application: a set (CAS or LOG) read
// tag by tag into them, and the save of one alert or one trigger, which checks the whole set
// with the loader's own check before its one tag is written.
#include "cfgdisp_alrt_cnfg.h"

#include <cstdio>
#include <cstring>

#include "reg_pvg.h"
#include "sys_usr_alrt.h"

extern "C" {
alrt_trgr_rec cdp_alrt_trgr_tbl[ALRT_CNFG_RECS];
alrt_cnfg_rec cdp_alrt_tbl[ALRT_CNFG_RECS];
}

namespace {

enum : uint32_t { REF_SET_2 = 1000, REF_SYS_FIRST = 2000, REF_SYS_LAST = 2157 };

uint32_t g_alrt_base = ALRT_CAS_ALRT_TAG;
uint32_t g_trgr_base = ALRT_CAS_TRGR_TAG;

void read_entry(uint32_t tag, void* rec, uint32_t size) {
  if (REG_read(tag, rec, size) != 0) memset(rec, 0, size);
}

void set_msg(char* msg, const char* text) {
  if (msg) snprintf(msg, ALRT_CNFG_MSG_SIZE, "%s", text);
}

// Checks the set with entry n replaced by rec; valid, the entry is written to its tag, else it
// is read back from its tag and msg names the fault.
bool save_entry(void* entry, const void* rec, uint32_t size, uint32_t tag, char* msg) {
  char fault[ALRT_CNFG_MSG_SIZE];
  memcpy(entry, rec, size);
  if (alrt_cnfg_verify(cdp_alrt_trgr_tbl, cdp_alrt_tbl, fault)) {
    if (REG_write(tag, entry, size) == 0) {
      set_msg(msg, "");
      return true;
    }
    snprintf(fault, sizeof fault, "Record %u was not stored", static_cast<unsigned>(tag));
  }
  read_entry(tag, entry, size);
  set_msg(msg, fault);
  return false;
}

}  // namespace

extern "C" bool alrt_cnfg_verify(const alrt_trgr_rec* trgrs, const alrt_cnfg_rec* alrts, char* msg) {
  return iop_alrt_cnfg_chk(reinterpret_cast<const uint8_t*>(trgrs), reinterpret_cast<const uint8_t*>(alrts), msg);
}

extern "C" void cdp_alrt_set_load(uint32_t alrt_base, uint32_t trgr_base) {
  g_alrt_base = alrt_base;
  g_trgr_base = trgr_base;
  for (uint32_t i = 0; i < ALRT_CNFG_RECS; ++i) read_entry(trgr_base + i, &cdp_alrt_trgr_tbl[i], ALRT_CNFG_TRIG_SIZE);
  for (uint32_t i = 0; i < ALRT_CNFG_RECS; ++i) read_entry(alrt_base + i, &cdp_alrt_tbl[i], ALRT_CNFG_ALRT_SIZE);
}

extern "C" uint32_t cdp_alrt_set_alrt_base(void) { return g_alrt_base; }
extern "C" uint32_t cdp_alrt_set_trgr_base(void) { return g_trgr_base; }

extern "C" void cdp_alrt_set_reload_alrt(uint32_t n) {
  if (n < ALRT_CNFG_RECS) read_entry(g_alrt_base + n, &cdp_alrt_tbl[n], ALRT_CNFG_ALRT_SIZE);
}

extern "C" void cdp_alrt_set_reload_trgr(uint32_t n) {
  if (n < ALRT_CNFG_RECS) read_entry(g_trgr_base + n, &cdp_alrt_trgr_tbl[n], ALRT_CNFG_TRIG_SIZE);
}

namespace {

// A stored text that may lack its terminator, cut to its field and to a brief text's length.
void copy_name(char* out, const char* text, uint32_t size) {
  const uint32_t n = static_cast<uint32_t>(strnlen(text, size));
  const uint32_t len = n < ALRT_MAIN_TXT_SIZE - 1 ? n : ALRT_MAIN_TXT_SIZE - 1;
  memcpy(out, text, len);
  out[len] = 0;
}

}  // namespace

extern "C" void cdp_alrt_ref_name(uint32_t ref, char* out) {
  if (!out) return;
  out[0] = 0;
  if (ref < REF_SET_2) {
    copy_name(out, cdp_alrt_tbl[ref].main_txt, ALRT_MAIN_TXT_SIZE);
  } else if (ref < uint32_t{REF_SET_2} + ALRT_CNFG_RECS) {
    copy_name(out, cdp_alrt_tbl[ref - REF_SET_2].main_txt, ALRT_MAIN_TXT_SIZE);
  } else if (ref >= REF_SYS_FIRST && ref <= REF_SYS_LAST) {
    const uint8_t* rec = sys_alrt_rec(static_cast<uint16_t>(ref));
    if (rec) copy_name(out, reinterpret_cast<const char*>(rec + SYS_ALRT_NAME_OFST), SYS_ALRT_MSG_OFST - SYS_ALRT_NAME_OFST);
  }
}

extern "C" bool cdp_alrt_set_save_alrt(uint32_t n, const alrt_cnfg_rec* rec, char* msg) {
  if (n >= ALRT_CNFG_RECS || !rec) {
    set_msg(msg, "No such alert");
    return false;
  }
  return save_entry(&cdp_alrt_tbl[n], rec, ALRT_CNFG_ALRT_SIZE, g_alrt_base + n, msg);
}

extern "C" bool cdp_alrt_set_save_trgr(uint32_t n, const alrt_trgr_rec* rec, char* msg) {
  if (n >= ALRT_CNFG_RECS || !rec) {
    set_msg(msg, "No such trigger");
    return false;
  }
  return save_entry(&cdp_alrt_trgr_tbl[n], rec, ALRT_CNFG_TRIG_SIZE, g_trgr_base + n, msg);
}
