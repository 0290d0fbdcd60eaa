// A small aviation-database image for region 6: header fields, a section directory of 8-byte
// entries at 512 and section records laid out after it.
#pragma once
#include <cstdint>
#include <cstring>
#include <map>

#include "krnl_fake.h"

struct adb_img {
  kf::bytes b;
  struct sec {
    uint32_t ofst, rec_size, count;
  };
  std::map<uint32_t, sec> secs;   // by section number (1 = the directory)
  uint32_t dir_count = 0;
  uint32_t next = 4096;

  explicit adb_img(uint32_t size = 16384) : b(size, 0) {}

  // SIXBIT text packed from the field's last byte backwards.
  static void sixbit(uint8_t* field, uint32_t size, const char* txt, uint32_t nchars) {
    uint64_t acc = 0;
    int bits = 0;
    uint32_t i = size;
    for (uint32_t n = 0; n < nchars; ++n) {
      char c = n < strlen(txt) ? txt[n] : ' ';
      acc = acc << 6 | ((c - 32) & 0x3F);
      bits += 6;
      while (bits >= 8 && i > 0) {
        bits -= 8;
        field[--i] = static_cast<uint8_t>(acc >> bits);
      }
    }
  }

  adb_img& pn(const char* txt) {
    sixbit(b.data() + 147, 12, txt, 16);
    return *this;
  }
  adb_img& type(char t) {
    b[146] = static_cast<uint8_t>(t);
    return *this;
  }
  adb_img& cycle(int16_t c) {
    b[129] = static_cast<uint8_t>(c);
    b[130] = static_cast<uint8_t>(c >> 8);
    return *this;
  }
  // A section of count records of rec_size bytes, placed after the ones before; the records.
  uint8_t* add(uint32_t n, uint32_t rec_size, uint32_t count) {
    secs[n] = {next, rec_size, count};
    uint8_t* p = b.data() + next;
    next += rec_size * count;
    return p;
  }
  // Writes the directory of sections 1..count (sections not added are empty).
  kf::bytes done(uint32_t count = 0, uint32_t entry = 8) {
    if (!count)
      for (auto& s : secs) count = s.first > count ? s.first : count;
    put_ent(512, 512, entry, count);
    for (auto& s : secs)
      if (s.first >= 2 && 512 + entry * (s.first - 1) + 8 <= b.size())
        put_ent(512 + entry * (s.first - 1), s.second.ofst, s.second.rec_size, s.second.count);
    return b;
  }
  void put_ent(uint32_t at, uint32_t ofst, uint32_t rec_size, uint32_t count) {
    uint8_t* e = b.data() + at;
    e[0] = static_cast<uint8_t>(ofst);
    e[1] = static_cast<uint8_t>(ofst >> 8);
    e[2] = static_cast<uint8_t>(ofst >> 16);
    e[3] = static_cast<uint8_t>(rec_size >> 8);
    e[4] = static_cast<uint8_t>(rec_size);
    e[5] = static_cast<uint8_t>(count);
    e[6] = static_cast<uint8_t>(count >> 8);
    e[7] = static_cast<uint8_t>(count >> 16);
  }
};
