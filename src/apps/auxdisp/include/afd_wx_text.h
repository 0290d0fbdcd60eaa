// The decoded weather text of a station in a data-link METAR product.
#pragma once
#include <cstdint>

#include "adb_wpt.h"

enum : uint32_t { AFD_WX_STN_REC = 77 };

// A METAR product as its blocks lie in memory: the station records (block 0) and the texts
// (block 1), each bounded by the product's size.
struct afd_wx_prod {
  const uint8_t* recs;
  uint32_t cnt;
  const uint8_t* text;
  uint32_t text_size;
};

extern "C" {
// The product's blocks, checked: false when the record count does not fit before the text block
// or a block lies outside the product's size.
bool afd_wx_prod_view(const uint8_t* data, uint32_t size, uint32_t blk0, uint32_t blk1, afd_wx_prod* out);
// The record of the airport's station (the airport pages' station match: its 4-character
// identifier, or a 3-character one within a station whose identifier names no airport, within
// the service's coverage); -1 when none.
int32_t afd_wx_find_stn(const afd_wx_prod* p, const adb_apt_info* apt);
// The decoded lines, "ORIGINAL METAR TEXT:" and the laid-out report of the station into out;
// *lines the lines of it. False, with out empty or unchanged, when the station is missing, its
// report lies outside the text block or does not fit the scratch buffer, or the whole does not fit.
bool afd_wx_metar_text_of(const afd_wx_prod* p, const adb_apt_info* apt, char* out, uint32_t out_size, char* scratch,
                          uint32_t scratch_size, int32_t* lines);
// The same from the data-link product prod under its semaphore (released on every exit).
bool afd_wx_metar_text(const adb_apt_info* apt, uint32_t prod, char* out, uint32_t out_size, char* scratch,
                       uint32_t scratch_size, int32_t* lines);
}
