// The tile information record of an open map tile, as the map database list keeps it: usable
// levels, kind, class, type, scale resolution, id, flag word and bounds, and the tile's text
// references.
#include <cmath>
#include <cstring>

#include "mdb_tile.h"

namespace {

void put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Whether the tile's point overview lists a city type (1 to 13) at its lowest level.
bool overview_has_cities(const mdb_tile_ctx* c) {
  const mdb_overview& o = c->ovw[2];
  if (o.ofst == 0 || o.rec_size < 2) return false;
  for (uint32_t i = 0; i < o.cnt; ++i) {
    uint8_t r[2];
    if (mdb_read_abs(c->tre, uint64_t{o.ofst} + uint64_t{i} * o.rec_size, r, 2) != 0) return false;
    const uint8_t type = r[0] & 0x7F;
    if (r[1] >= c->lvl_lowest && type >= 1 && type <= 13) return true;
  }
  return false;
}

uint32_t flag_word(const mdb_tile_ctx* c) {
  const uint16_t L = c->tre_hdr_len;
  uint32_t f = 0;
  if ((c->city_rec_size & 0x8000) && c->city_cnt > 0) f |= 0x1 | 0x20000;
  else if (overview_has_cities(c)) f |= 0x20000;
  if (c->net && c->road_size > 0) f |= 0x2;
  if (c->net && c->sroad_cnt > 0) f |= 0x4;
  if (c->net && c->seg_size > 0) f |= 0x8;
  if (c->tre_version & 0x8000) f |= 0x10000;
  if (L >= 67) {
    const uint32_t w = c->disp_word;
    if (w & 0x01) f |= 0x20;
    if (w & 0x02) f |= 0x40;
    if (w & 0x04) f |= 0x1000;
    if (w & 0x08) f |= 0x2000;
    if (w & 0x10) f |= 0x8000;
    if (w & 0x03FC0000) f |= 0x80000;
  }
  if (L >= 71 && (c->tile_class & 1)) f |= 0x80;
  if (c->lbl_coding != 6 && c->lbl_coding != 7 && (c->sort_val & 0x8000)) f |= 0x800;
  if (c->nod) f |= 0x4000;
  return f;
}

}  // namespace

int32_t mdb_tile_info(mdb_tile_ctx* c, uint8_t rec[48], uint32_t max_refs, uint32_t* refs) {
  if (!c || !rec || c->tile_id == 0 || !c->tre) return 1;
  memset(rec, 0, 48);
  uint8_t n = 0;
  for (uint32_t lvl = 0; lvl < MDB_LVL_CNT; ++lvl)
    if (c->lvl_cnt[lvl] > 0 && !(c->lvl_mask & (1u << lvl))) rec[1 + n++] = c->lvl_res[lvl];
  rec[0] = n;
  const uint16_t L = c->tre_hdr_len;
  if (L >= 67) rec[10] = static_cast<uint8_t>(((c->disp_word >> 8) & 0x1F) + ((c->disp_word & 2) ? 32 : 0));
  if (L >= 71) {
    rec[11] = static_cast<uint8_t>(c->tile_class >> 8);
    put16(rec + 12, (c->tile_class >> 16) & 0xFF);
  }
  if (L >= 124 && c->scale > 0)
    rec[19] = static_cast<uint8_t>(std::floor(32.0 - std::log2(c->scale / 2000.0 * 107.17318796639678)));
  put32(rec + 20, c->tile_id);
  put32(rec + 24, flag_word(c));
  put32(rec + 28, static_cast<uint32_t>(c->north));
  put32(rec + 32, static_cast<uint32_t>(c->east));
  put32(rec + 36, static_cast<uint32_t>(c->south));
  put32(rec + 40, static_cast<uint32_t>(c->west));

  if (max_refs == 0 || !refs) return 0;
  const uint32_t rs = c->txt_ref_rec_size;
  // References shorter than 3 bytes are not references.
  const uint32_t cnt = rs >= 3 ? c->txt_ref_size / rs : 0;
  for (uint32_t i = 0; i < cnt && i < max_refs; ++i) {
    uint8_t r[3];
    if (mdb_read_abs(c->tre, uint64_t{c->txt_ref_ofst} + uint64_t{i} * rs, r, 3) != 0) return 1;
    refs[i] = r[0] | (r[1] << 8) | (r[2] << 16);
  }
  return 0;
}
