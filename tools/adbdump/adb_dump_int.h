// What the dump's modules share: the file with its section directory and size list, the text
// output and the field formatting helpers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "adb_dump_txt.h"

namespace adb_dump_int {

const uint32_t SEC_ABSENT = 0xFFFFFF;
const uint32_t TXT_NONE = 0x7FFFF;
const uint32_t ID_NONE = 0x3FFFF;

struct sec_ent {
  uint32_t ofst, size, count;
  bool present() const { return ofst != SEC_ABSENT && count != 0; }
};

struct dump_ctx {
  adb_file f;
  uint32_t ent_size = 8;
  std::vector<sec_ent> sec;     // by section number; [0] unused
  std::vector<uint32_t> sizes;  // S[k] at [k]; [0] unused
  std::string* out;

  const sec_ent* get(uint32_t n) const {
    return n < sec.size() && sec[n].present() ? &sec[n] : nullptr;
  }
  uint32_t s(uint32_t k) const { return k < sizes.size() ? sizes[k] : 0; }
  uint32_t count(uint32_t n) const { return get(n) ? sec[n].count : 0; }
  uint64_t end(uint32_t n) const {
    const sec_ent* e = get(n);
    return e ? static_cast<uint64_t>(e->ofst) + static_cast<uint64_t>(e->size) * e->count : 0;
  }
};

__attribute__((format(printf, 2, 3))) void put(std::string* o, const char* fmt, ...);
void put_hex(std::string* o, const adb_file& f, uint64_t ofst, uint64_t len);
inline uint32_t bits(uint32_t v, uint32_t lo, uint32_t n) { return v >> lo & ((1u << n) - 1); }
inline int32_t sext(uint32_t v, uint32_t n) { return static_cast<int32_t>(v << (32 - n)) >> (32 - n); }
inline std::string q(const std::string& s) { return adb_dump_quote(s); }
inline uint32_t freq_khz(uint32_t code) { return 108000 + 10 * code + (code % 5 ? 5 : 0); }
void put_posn(std::string* o, int64_t lat, int64_t lon);
void put_txt(const dump_ctx& c, const char* label, uint32_t ofst, uint32_t sb, uint32_t limit, bool suffix);

// The first waypoint id of database class 0..3 (1000 and the counts of the main tables before it).
uint32_t cls_base(const dump_ctx& c, uint32_t cls);

// The airport's detail block: its lists and procedures, under the airport's record.
void put_apt_detail(const dump_ctx& c, uint32_t apt_id, uint64_t rec_at);

}  // namespace adb_dump_int
