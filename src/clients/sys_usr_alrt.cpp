// Task-side alert entries: each kernel alert service between the kernel entry and exit calls, and
// the unit-specific forms that put this display's name in front of an alert's texts and raise or
// test it with this display's LRU bit as its data, so that one alert record serves every display.
#include "sys_usr_alrt.h"

#include <cstring>

#include "sys_alrt_pvg.h"
#include "sys_usr.h"
#include "tsk_pvg.h"
#include "utl_bytes.h"

namespace {

// Gives tasks the kernel's alert services: each entry that reaches one calls SYS_enter_krnl, then
// the service, then SYS_exit_krnl, and hands the answer back unchanged. Results are held in a
// local because the exit has to run before the return. The unit-specific set and test first build
// a private copy of the record through sys_alrt_make_lru_rec and add this display's LRU value as
// data. Those two must build the same record and data, or the test would ask for something other
// than what was raised. Nothing is kept here between calls.
enum : uint32_t { NAME_SIZE = 17, MSG_SIZE = 51, LRU_DATA_SIZE = 4 };

// Unit name + own text, cut to the field (its last byte stays NUL).
void prefix(uint8_t* rec, uint32_t ofst, uint32_t size, const char* unit) {
  // The field's own text is saved first because the unit name is written over it. Size must not
  // exceed MSG_SIZE; the extra byte keeps a full field terminated.
  char own[MSG_SIZE + 1] = {};
  memcpy(own, rec + ofst, size);
  own[size] = 0;
  char* f = reinterpret_cast<char*>(rec + ofst);
  // At most size - 1 characters of the name are taken, so a long name can push out the alert's own
  // text but not the closing NUL.
  size_t k = strnlen(unit, size - 1);
  memcpy(f, unit, k);
  size_t rest = strnlen(own, size);
  // With size 17, a 10-character name and a 12-character text, 22 exceeds 16, so rest becomes 6
  // and one byte is left for the NUL.
  if (k + rest > size - 1) rest = size - 1 - k;
  memcpy(f + k, own, rest);
  memset(f + k + rest, 0, size - k - rest);
}

}  // namespace

extern "C" void sys_usr_alrt_set(const void* rec) {
  SYS_enter_krnl();
  SYS_pvg_alrt_set(rec);
  SYS_exit_krnl();
}

extern "C" void sys_usr_alrt_clr(uint16_t alert) {
  SYS_enter_krnl();
  SYS_pvg_alrt_clr(alert);
  SYS_exit_krnl();
}

extern "C" bool sys_usr_alrt_is_set(const void* rec) {
  SYS_enter_krnl();
  bool r = SYS_pvg_alrt_is_set(rec);
  SYS_exit_krnl();
  return r;
}

extern "C" bool sys_usr_alrt_is_set_text(const char* name) {
  SYS_enter_krnl();
  bool r = SYS_pvg_alrt_is_set_text(name);
  SYS_exit_krnl();
  return r;
}

extern "C" bool sys_usr_alrt_get_hdr_text(void* out, const char* name) {
  SYS_enter_krnl();
  bool r = SYS_pvg_alrt_get_hdr_text(out, name);
  SYS_exit_krnl();
  return r;
}

extern "C" void sys_usr_alrt_audio_get(uint32_t kind, void* out) {
  SYS_enter_krnl();
  SYS_pvg_alrt_audio_get(kind, out);
  SYS_exit_krnl();
}

extern "C" bool SYS_alrt_ack(uint8_t ack_flag, uint16_t alert, uint8_t lvl) {
  SYS_enter_krnl();
  bool r = SYS_pvg_alrt_ack(ack_flag, alert, lvl);
  SYS_exit_krnl();
  return r;
}

extern "C" uint16_t SYS_alrt_cnt(uint8_t lvl, int32_t acked, uint8_t mask) {
  SYS_enter_krnl();
  uint16_t r = SYS_pvg_alrt_cnt(lvl, acked, mask);
  SYS_exit_krnl();
  return r;
}

extern "C" bool sys_usr_alrt_get(uint32_t n, uint8_t lvl, int32_t acked, void* out) {
  SYS_enter_krnl();
  bool r = SYS_pvg_alrt_get(n, lvl, acked, out);
  SYS_exit_krnl();
  return r;
}

extern "C" bool sys_usr_alrt_id_is_set(const void* rec, void* out) {
  SYS_enter_krnl();
  bool r = SYS_pvg_alrt_id_is_set(rec, out);
  SYS_exit_krnl();
  return r;
}

extern "C" void sys_usr_alrt_viewed(uint16_t alert) {
  SYS_enter_krnl();
  SYS_pvg_alrt_viewed(alert);
  SYS_exit_krnl();
}

// The record passed is zero except for the identifier in its first two bytes, so no texts or other
// header values come from here.
extern "C" void sys_usr_alrt_set_byte(uint16_t alert, uint8_t data) {
  uint8_t rec[SYS_ALRT_REC_SIZE] = {};
  utl_put_le16(rec, alert);
  SYS_enter_krnl();
  SYS_pvg_alrt_set_data(rec, &data, 1);
  SYS_exit_krnl();
}

// Out must hold SYS_ALRT_REC_SIZE bytes. The source record is left unchanged, so one constant
// record can serve repeated calls; the two callers below test it for null first.
extern "C" void sys_alrt_make_lru_rec(const void* rec, uint8_t* out) {
  memcpy(out, rec, SYS_ALRT_REC_SIZE);
  uint32_t lru = SYS_get_this_lru();
  char name[MSG_SIZE] = {};
  sys_usr_get_lru_name(lru, name, NAME_SIZE);
  prefix(out, SYS_ALRT_NAME_OFST, NAME_SIZE, name);
  // The name is fetched again with the message field's limit, since the first fetch was held to
  // the 17 bytes of the name field.
  sys_usr_get_lru_name(lru, name, MSG_SIZE);
  prefix(out, SYS_ALRT_MSG_OFST, MSG_SIZE, name);
}

extern "C" void sys_alrt_set_with_lru_name(const void* rec) {
  if (!rec) return;
  uint8_t r[SYS_ALRT_REC_SIZE];
  sys_alrt_make_lru_rec(rec, r);
  uint8_t data[LRU_DATA_SIZE];
  utl_put_le32(data, SYS_get_this_lru());
  SYS_enter_krnl();
  SYS_pvg_alrt_set_data(r, data, sizeof data);
  SYS_exit_krnl();
}

// Rebuilds the record and data exactly as sys_alrt_set_with_lru_name does; a null record counts as
// not set.
extern "C" bool sys_usr_alrt_is_set_lru(const void* rec) {
  if (!rec) return false;
  uint8_t r[SYS_ALRT_REC_SIZE];
  sys_alrt_make_lru_rec(rec, r);
  uint8_t data[LRU_DATA_SIZE];
  utl_put_le32(data, SYS_get_this_lru());
  SYS_enter_krnl();
  bool ok = SYS_pvg_alrt_is_set_data(r, data, sizeof data);
  SYS_exit_krnl();
  return ok;
}

extern "C" void sys_usr_alrt_queue(uint16_t alert, uint8_t ack_flags, uint8_t set) {
  SYS_enter_krnl();
  SYS_pvg_alrt_queue(alert, ack_flags, set);
  SYS_exit_krnl();
}

extern "C" void sys_usr_alrt_queue_flush(void) {
  SYS_enter_krnl();
  SYS_pvg_alrt_queue_flush();
  SYS_exit_krnl();
}

extern "C" bool sys_usr_alrt_is_set_queued(uint16_t alert) {
  SYS_enter_krnl();
  bool r = SYS_pvg_alrt_is_set_queued(alert);
  SYS_exit_krnl();
  return r;
}

extern "C" bool sys_usr_alrt_is_acked(uint16_t alert) {
  SYS_enter_krnl();
  bool r = SYS_pvg_alrt_is_acked(alert);
  SYS_exit_krnl();
  return r;
}

// Data must have four readable bytes, as the length is fixed here. The identifier is stored low
// byte first: 0x0812 becomes 12 08.
extern "C" bool sys_usr_alrt_is_set_data(uint16_t alert, const void* data) {
  uint8_t rec[SYS_ALRT_REC_SIZE] = {};
  rec[0] = static_cast<uint8_t>(alert);
  rec[1] = static_cast<uint8_t>(alert >> 8);
  SYS_enter_krnl();
  bool r = SYS_pvg_alrt_is_set_data(rec, data, 4);
  SYS_exit_krnl();
  return r;
}
