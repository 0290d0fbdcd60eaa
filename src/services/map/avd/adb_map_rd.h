// Reads shared by the map task's aviation-database readers: a section's byte range, reads kept
// inside it, the header's element sizes and signed bit fields.
#pragma once
#include <cstdint>
#include <cstring>

#include "adb_hdr.h"
#include "hwm_usr.h"

namespace adb_map {

// The bytes of a section: [start, end); empty when the section is absent.
struct span {
  uint32_t start = 0, end = 0;
  bool has(uint32_t at, uint32_t len) const { return at >= start && at <= end && len <= end - at; }
};

inline span sec_span(uint32_t n) {
  span s;
  const adb_sec_ent* e = adb_hdr_get_sec(n);
  if (!e || e->ofst == 0xFFFFFF || !e->count || !e->rec_size) return s;
  uint64_t end = uint64_t{e->ofst} + uint64_t{e->count} * e->rec_size;
  s.start = e->ofst;
  s.end = end > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(end);
  return s;
}

inline uint32_t sec_count(uint32_t n) {
  const adb_sec_ent* e = adb_hdr_get_sec(n);
  return e && e->ofst != 0xFFFFFF ? e->count : 0;
}

// Record i of section n (len bytes, at most its record size); false when absent or unreadable.
inline bool rd_rec(uint32_t n, uint32_t i, uint32_t len, uint8_t* out) {
  memset(out, 0, len);
  const adb_sec_ent* e = adb_hdr_get_sec(n);
  if (!e || e->ofst == 0xFFFFFF || i >= e->count || e->rec_size < len) return false;
  uint64_t at = uint64_t{e->ofst} + uint64_t{i} * e->rec_size;
  if (at + len > 0xFFFFFFFFu) return false;
  return hwm_usr_read_rgn(6, static_cast<uint32_t>(at), len, out) == 0;
}

// Bytes inside a span; false (and zeros) when they are not all inside it or cannot be read.
inline bool rd_in(const span& s, uint32_t at, uint32_t len, uint8_t* out) {
  memset(out, 0, len);
  return s.has(at, len) && hwm_usr_read_rgn(6, at, len, out) == 0;
}

inline int32_t sext(uint32_t v, uint32_t bits) {
  uint32_t m = 1u << (bits - 1);
  v &= (m << 1) - 1;
  return static_cast<int32_t>(v ^ m) - static_cast<int32_t>(m);
}

inline int32_t floor_div(int32_t a, int32_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

}  // namespace adb_map
