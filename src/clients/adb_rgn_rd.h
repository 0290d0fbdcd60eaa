// Reads of the aviation database (flash region 6) shared by its record, text and search
// modules: zero-filled reads clipped to the region, and the sections of the directory.
#pragma once
#include <cstdint>
#include <cstring>

#include "adb_hdr.h"
#include "hwm_usr.h"

// The region's size in bytes; 0 when it cannot be asked.
inline uint32_t adb_rgn_size() {
  uint32_t size = 0;
  uint8_t kind = 0;
  return hwm_usr_rgn_status(ADB_RGN, &size, &kind) == 0 ? size : 0;
}

// Reads len bytes at ofst into buf; the buffer is zero-filled first and stays so on a failed
// read. True when every byte was read.
inline bool adb_rd(uint32_t ofst, uint32_t len, void* buf) {
  memset(buf, 0, len);
  return hwm_usr_read_rgn(ADB_RGN, ofst, len, buf) == 0;
}

// Reads up to len bytes at ofst, as many as lie inside the region; the rest of buf is zero.
// The number of bytes read.
inline uint32_t adb_rd_clip(uint32_t ofst, uint32_t len, void* buf) {
  memset(buf, 0, len);
  uint32_t size = adb_rgn_size();
  if (ofst >= size) return 0;
  uint32_t n = size - ofst < len ? size - ofst : len;
  return hwm_usr_read_rgn(ADB_RGN, ofst, n, buf) == 0 ? n : 0;
}

// Section n of the directory; null when it is absent (no slot, offset 0xFFFFFF or no records).
inline const adb_sec_ent* adb_sec(uint32_t n) {
  const adb_sec_ent* s = adb_hdr_get_sec(n);
  return s && s->ofst != 0xFFFFFF && s->count ? s : nullptr;
}
inline uint32_t adb_sec_cnt(uint32_t n) {
  const adb_sec_ent* s = adb_sec(n);
  return s ? s->count : 0;
}
// The number of sections the directory counts.
inline uint32_t adb_sec_total() {
  const adb_sec_ent* s = adb_hdr_get_sec(1);
  return s ? s->count : 0;
}
