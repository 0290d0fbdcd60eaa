// The layout of the data-link receiver's weather region "/shr_mem/wyk12_xm_wx_intf.shr" as its
// producer writes it: each product's 20-byte status row, its table of 16 block addresses, the
// receiver status text, and the precipitation product's 24-byte header. The simulated receiver of
// demo mode and the weather-region test producer write them with these helpers, as the map reads
// them; each product is written under the semaphore its readers take (the product's identifier).
#pragma once
#include <cstdint>
#include <cstring>

#include "iop_wyk12_intf.h"
#include "utl_bytes.h"

enum : uint32_t {
  IOP_WX_RGN_STS_ROW = 20,
  IOP_WX_RGN_BLK_TBL = 492,
  IOP_WX_RGN_BLK_PROD = 112,
  IOP_WX_RGN_BLK_ENTRY = 6,
  IOP_WX_RGN_TEXT_AT = 3324,
  IOP_WX_RGN_TEXT_SIZE = 32,
  IOP_WX_RGN_PRECIP_HDR = 24,
  IOP_WX_RGN_NEXRAD = 0,       // the precipitation mosaic of the United States
  IOP_WX_RGN_CVRG = 1,         // the coverage product, whose valid byte the mosaic needs
};

// Product n's status row: byte 0 state, 2 valid, 6 range limit (its product type), 16 enabled,
// 17 shown.
inline void iop_wx_rgn_put_status(uint8_t* d, uint32_t n, uint8_t state, uint8_t valid, uint8_t range_limit,
                                  uint8_t enabled, uint8_t shown) {
  uint8_t* st = d + IOP_WX_RGN_STS_ROW * n;
  st[0] = state;
  st[2] = valid;
  st[6] = range_limit;
  st[16] = enabled;
  st[17] = shown;
}

inline void iop_wx_rgn_set_valid(uint8_t* d, uint32_t n, uint8_t valid) { d[IOP_WX_RGN_STS_ROW * n + 2] = valid; }

// Block m of product n: its place, counted as the product's reader counts it.
inline void iop_wx_rgn_put_blk(uint8_t* d, uint32_t n, uint32_t m, uint32_t v) {
  memcpy(d + IOP_WX_RGN_BLK_TBL + IOP_WX_RGN_BLK_PROD * n + IOP_WX_RGN_BLK_ENTRY * m, &v, 4);
}

// The receiver status text (at most 31 characters).
inline void iop_wx_rgn_put_text(uint8_t* d, const char* text) {
  memset(d + IOP_WX_RGN_TEXT_AT, 0, IOP_WX_RGN_TEXT_SIZE);
  const size_t n = strlen(text);
  memcpy(d + IOP_WX_RGN_TEXT_AT, text, n < IOP_WX_RGN_TEXT_SIZE ? n : IOP_WX_RGN_TEXT_SIZE - 1);
}

// A precipitation grid's header: centre and reference latitude in semicircles, the product's
// day, hour and minute, the precipitation-type flag, columns, rows and cell size in metres.
struct iop_wx_rgn_grid {
  int32_t lat, lon, ref_lat;
  uint8_t day, hour, minute, type_flag;
  uint16_t cols, rows, cell_m;
};

inline void iop_wx_rgn_put_precip_hdr(uint8_t* p, const iop_wx_rgn_grid& g) {
  memset(p, 0, IOP_WX_RGN_PRECIP_HDR);
  utl_put_le32(p, static_cast<uint32_t>(g.lat));
  utl_put_le32(p + 4, static_cast<uint32_t>(g.lon));
  p[8] = g.day, p[9] = g.hour, p[10] = g.minute, p[11] = g.type_flag;
  utl_put_le32(p + 14, static_cast<uint32_t>(g.ref_lat));
  utl_put_le16(p + 18, g.cols);
  utl_put_le16(p + 20, g.rows);
  utl_put_le16(p + 22, g.cell_m);
}

// One run of a grid row: u16 length in cells, u8 cell code.
inline uint8_t* iop_wx_rgn_put_run(uint8_t* p, uint16_t len, uint8_t code) {
  utl_put_le16(p, len);
  p[2] = code;
  return p + 3;
}
