// The maintenance-log client: pages through a log of the log task (task 45) entry by entry, each
// step one request with reply under semaphore 27, the entry's position words carried to the next;
// clears and saves the log, reads an entry by index and adds one; and reads the monitor task's
// log and main regions.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "mon_log_intf.h"
#include "nav_intf_rqst.h"
#include "sys_pvg.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_posn.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "mon_log_intf";

enum : uint32_t { POS_A_OFST = 4, POS_B_OFST = 6, LOG_OFST = 8, ENTRY_POS_A = 8, ENTRY_POS_B = 10 };

bool page(uint32_t code, uint8_t log, uint8_t* entry, bool with_pos) {
  if (!entry) return false;
  uint8_t rq[MON_LOG_RQST_SIZE] = {};
  utl_put_le16(rq, code);
  if (with_pos) {
    utl_put_le16(rq + POS_A_OFST, utl_get_le16(entry + ENTRY_POS_A));
    utl_put_le16(rq + POS_B_OFST, utl_get_le16(entry + ENTRY_POS_B));
  }
  rq[LOG_OFST] = log;
  if (tsk_usr_reserve_smphr(MON_LOG_SMPHR, MON_LOG_SMPHR_MS) != 0) return false;
  uint32_t r = mon_log_intf_send_rqst(entry, rq, MON_LOG_ENTRY_SIZE);
  tsk_usr_release_smphr(MON_LOG_SMPHR);
  return r == 0;
}

}  // namespace

extern "C" uint32_t mon_log_intf_send_rqst(void* entry, const void* rqst, uint32_t entry_size) {
  tsk_reply_type rp{entry, entry_size, 0};
  tsk_rqst_type rq{};
  rq.msg = rqst;
  rq.size = MON_LOG_RQST_SIZE;
  rq.reply = &rp;
  rq.timeout = MON_LOG_TIMEOUT_MS;
  rq.mode = TSK_MODE_RQST;
  if (tsk_usr_send_msg_ex(MON_LOG_TSK, &rq) != TSK_OK) {
    UTL_rpt_err(SRC, __LINE__, 0, "log task not answering");
    return MON_LOG_NOT_SENT;
  }
  if (rp.result != 0 && rp.result != 1) {
    UTL_rpt_err(SRC, __LINE__, 0, "log reply status");
    return MON_LOG_BAD_STATUS;
  }
  return static_cast<uint32_t>(rp.result);
}

extern "C" bool mon_log_intf_get_first(uint8_t log, uint8_t* entry) { return page(MON_LOG_FIRST, log, entry, false); }
extern "C" bool mon_log_intf_get_last(uint8_t log, uint8_t* entry) { return page(MON_LOG_LAST, log, entry, false); }
extern "C" bool mon_log_intf_get_next(uint8_t log, uint8_t* entry) { return page(MON_LOG_NEXT, log, entry, true); }
extern "C" bool mon_log_intf_get_prev(uint8_t log, uint8_t* entry) { return page(MON_LOG_PREV, log, entry, true); }

// ---- the further requests and the monitor task's regions ----

namespace {

enum : uint32_t {
  ADD_ITEM = 4,
  ADD_COUNT = 6,
  ADD_KIND = 7,
  ADD_DATE = 8,
  ADD_BYTE12 = 12,
  ADD_VALUES = 16,
  ADD_BYTES = 56,
  GET_INDEX = 4,
  GET_LOG = 8,
  KIND_MARK = 0x80,
  ITEM_IDX = 12,
  ITEM_BYTES = 21,
  ITEM_WORDS = 40024,
  ITEM_VALS = 10,
  MAIN_BYTES = 256,
  MAIN_VALID = 144036,
};

void* g_log = nullptr;
void* g_main = nullptr;

const uint8_t* log_rgn() { return mon_log_intf_attach() ? static_cast<const uint8_t*>(g_log) : nullptr; }
const uint8_t* main_rgn() { return mon_main_intf_attach() ? static_cast<const uint8_t*>(g_main) : nullptr; }

uint8_t main_byte(uint32_t at) {
  const uint8_t* r = main_rgn();
  return r ? r[at] : 0;
}

float main_f32(const uint8_t* r, uint32_t at) {
  float v;
  memcpy(&v, r + at, 4);
  return v;
}

// The item's table: the main region's for items 1000 and above while it is attached, else the
// log region's.
const uint8_t* item_rgn(uint32_t item) {
  const uint8_t* r = item >= MON_MAIN_FIRST_ITEM ? main_rgn() : nullptr;
  return r ? r : log_rgn();
}

// A request with reply under semaphore 27.
bool rqst_under_smphr(const uint8_t* rq, void* entry, uint32_t entry_size) {
  if (tsk_usr_reserve_smphr(MON_LOG_SMPHR, MON_LOG_SMPHR_MS) != 0) return false;
  const uint32_t r = mon_log_intf_send_rqst(entry, rq, entry_size);
  tsk_usr_release_smphr(MON_LOG_SMPHR);
  return r == 0;
}

uint32_t send_one_way(uint16_t code) {
  uint8_t rq[MON_LOG_RQST_SIZE] = {};
  utl_put_le16(rq, code);
  if (tsk_usr_reserve_smphr(MON_LOG_SMPHR, MON_LOG_SMPHR_MS) != 0) return 1;
  const uint32_t r = tsk_usr_send_msg(MON_LOG_TSK, rq, MON_LOG_TIMEOUT_MS, 1);
  tsk_usr_release_smphr(MON_LOG_SMPHR);
  return r;
}

}  // namespace

extern "C" const mem_usr_share_desc mon_log_intf_desc = {MON_LOG_INTF_PATH, MEM_USR_SHARE_READER | MEM_USR_SHARE_IN_PLACE,
                                                         MON_LOG_INTF_SIZE, 0, &g_log};
extern "C" const mem_usr_share_desc mon_main_intf_desc = {MON_MAIN_INTF_PATH,
                                                          MEM_USR_SHARE_READER | MEM_USR_SHARE_IN_PLACE,
                                                          MON_MAIN_INTF_SIZE, 0, &g_main};

extern "C" uint32_t mon_log_intf_clear(void) { return send_one_way(MON_LOG_CLEAR); }
extern "C" uint32_t mon_log_intf_save(void) { return send_one_way(MON_LOG_SAVE); }

extern "C" bool mon_log_intf_get_entry(uint32_t index, uint8_t log, uint8_t* entry) {
  if (!entry) return false;
  uint8_t rq[MON_LOG_RQST_SIZE] = {};
  utl_put_le16(rq, MON_LOG_GET);
  utl_put_le32(rq + GET_INDEX, index);
  rq[GET_LOG] = log;
  return rqst_under_smphr(rq, entry, MON_LOG_ENTRY_SIZE);
}

extern "C" bool mon_log_intf_add(uint16_t item, uint8_t byte12, uint8_t kind, uint8_t n, const uint32_t* values,
                                 const uint8_t* bytes) {
  // A record holds ten values at most: more are refused whole, never cut and sent as if complete.
  if (n > MON_LOG_ADD_MAX) return false;
  if (n && (!values || !bytes)) return false;
  uint8_t rq[MON_LOG_RQST_SIZE] = {};
  utl_put_le16(rq, MON_LOG_ADD);
  utl_put_le16(rq + ADD_ITEM, item);
  rq[ADD_COUNT] = n;
  rq[ADD_KIND] = static_cast<uint8_t>(kind | KIND_MARK);
  uint32_t dt = 0;
  SYS_get_date_time(&dt);
  utl_put_le32(rq + ADD_DATE, dt);
  rq[ADD_BYTE12] = byte12;
  for (uint32_t i = 0; i < n; ++i) utl_put_le32(rq + ADD_VALUES + 4 * i, values[i]);
  if (n) memcpy(rq + ADD_BYTES, bytes, n);
  return rqst_under_smphr(rq, nullptr, 0);
}

extern "C" bool mon_log_intf_attach(void) { return mem_usr_share_attach(&mon_log_intf_desc); }
extern "C" bool mon_main_intf_attach(void) { return mem_usr_share_attach(&mon_main_intf_desc); }

extern "C" uint8_t mon_main_get_byte(uint32_t i) { return i < MAIN_BYTES ? main_byte(i) : 0; }
extern "C" uint8_t mon_main_get_idx_byte(uint32_t i) { return i < MON_ITEMS ? main_byte(ITEM_IDX + i) : 0; }

extern "C" uint8_t mon_get_item_byte(uint32_t item, uint32_t k) {
  const uint8_t* r = item < MON_ITEMS && k < ITEM_VALS ? item_rgn(item) : nullptr;
  return r ? r[ITEM_BYTES + ITEM_VALS * item + k] : 0;
}

extern "C" uint32_t mon_get_item_word(uint32_t item, uint32_t k) {
  const uint8_t* r = item < MON_ITEMS && k < ITEM_VALS ? item_rgn(item) : nullptr;
  return r ? utl_get_le32(r + ITEM_WORDS + 4 * ITEM_VALS * item + 4 * k) : 0;
}

extern "C" bool mon_main_get_status(uint8_t out[MON_MAIN_STS_SIZE]) {
  const uint8_t* r = main_rgn();
  if (!r || !out) return false;
  memcpy(out, r + MON_MAIN_STS, MON_MAIN_STS_SIZE);
  return true;
}

extern "C" uint8_t mon_main_get_f144076(float* out) {
  const uint8_t* r = main_rgn();
  if (!r || !out) return 0;
  *out = main_f32(r, 144076);
  return r[MAIN_VALID];
}

extern "C" uint8_t mon_main_get_f144088(float* out) {
  const uint8_t* r = main_rgn();
  if (!r || !out) return 0;
  *out = main_f32(r, 144088);
  return r[MAIN_VALID];
}

extern "C" bool mon_main_get_f144100(float* out) {
  const uint8_t* r = main_rgn();
  if (!r || !out) return false;
  *out = main_f32(r, 144100);
  return true;
}

extern "C" uint8_t mon_main_get_f144080_scir(int32_t* out) {
  const uint8_t* r = main_rgn();
  if (!r || !out) return 0;
  cnvt_deg_to_scir(out, main_f32(r, 144080));
  return r[144033];
}

extern "C" uint8_t mon_main_get_b144025(void) { return main_byte(144025); }
extern "C" uint8_t mon_main_get_b144026(void) { return main_byte(144026); }
extern "C" uint8_t mon_main_get_b144027(void) { return main_byte(144027); }
extern "C" uint8_t mon_main_get_b144031(void) { return main_byte(144031); }
extern "C" uint8_t mon_main_get_b144032(void) { return main_byte(144032); }
extern "C" uint8_t mon_main_get_b144034(void) { return main_byte(144034); }
extern "C" uint8_t mon_main_get_b144035(void) { return main_byte(144035); }

extern "C" bool mon_main_get_b144037_only(void) {
  const uint8_t* r = main_rgn();
  return r && r[144037] != 0 && r[144038] == 0;
}

extern "C" void mon_intf_reset_mapping(void) {
  g_log = nullptr;
  g_main = nullptr;
}

// ---- formatting ----

namespace {

enum : uint32_t { ENTRY_COUNT = 2, ENTRY_VALS = 12, ENTRY_TYPES = 52 };

// Appends text to out (size bytes in all), keeping it terminated.
void append(char* out, uint32_t size, const char* text) {
  const size_t have = strnlen(out, size);
  if (have + 1 >= size) return;
  snprintf(out + have, size - have, "%s", text);
}

}  // namespace

extern "C" {

void mon_log_fmt_vals(uint32_t count, const char* sep, const uint32_t* vals, const uint8_t* types, char* out,
                      uint32_t size) {
  if (!out || !size || !vals || !types) return;
  bool first = true;
  for (uint32_t i = 0; i < count && i < MON_LOG_ADD_MAX; ++i) {
    char one[48];
    const uint32_t v = vals[i];
    switch (types[i]) {
      case 0: snprintf(one, sizeof one, "%i", int(uint8_t(v))); break;
      case 1: snprintf(one, sizeof one, "%" PRId32, int32_t(v)); break;
      case 2: {
        float f;
        memcpy(&f, &v, sizeof f);
        snprintf(one, sizeof one, "%0.5f", double(f));
        break;
      }
      case 3: snprintf(one, sizeof one, "%d", int(int16_t(v))); break;
      default: continue;
    }
    if (!first && sep) append(out, size, sep);
    append(out, size, one);
    first = false;
  }
}

bool mon_log_intf_fmt(uint8_t log, const char* sep, char* out, uint32_t size) {
  if (!out || !size) return false;
  out[0] = '\0';
  uint8_t e[MON_LOG_ENTRY_SIZE] = {};
  if (!mon_log_intf_get_first(log, e)) return false;
  uint32_t vals[MON_LOG_ADD_MAX];
  for (uint32_t i = 0; i < MON_LOG_ADD_MAX; ++i) vals[i] = utl_get_le32(e + ENTRY_VALS + 4 * i);
  mon_log_fmt_vals(e[ENTRY_COUNT], sep, vals, e + ENTRY_TYPES, out, size);
  return true;
}

}  // extern "C"
