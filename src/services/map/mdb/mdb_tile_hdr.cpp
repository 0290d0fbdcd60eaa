// Opening a map tile: the TRE, RGN and LBL headers read into the tile context (with their level
// records and overviews), the optional subfiles, and the tile id.
#include <cstdio>
#include <cstring>

#include "mdb_net.h"
#include "mdb_srt.h"
#include "mdb_tile.h"
#include "mdb_tile_rec.h"

namespace {

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
// A signed 24-bit map coordinate widened to 32 bits.
int32_t coord24(const uint8_t* p) { return static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (static_cast<uint32_t>(p[2]) << 24)); }

constexpr uint32_t TRE_EXT_MIN = 170;  // a tile dated after 2000 has a longer header

void close_subfiles(mdb_tile_ctx* c) {
  mdb_img_file** files[] = {&c->tre, &c->rgn, &c->lbl, &c->net, &c->net2, &c->nod, &c->srt};
  for (mdb_img_file** f : files)
    if (*f) mdb_img_close(f);
}

// Opens the tile's subfile of a type: 0 or 1.
int32_t open_sub(mdb_tile_ctx* c, mdb_img_file** slot, const char* type) {
  char path[16];
  const size_t n = strnlen(c->name, 10);
  memcpy(path, c->name, n);
  path[n] = '.';
  strcpy(path + n + 1, type);
  return mdb_subfile_open(c->tile_idx, slot, path);
}

// Reads the start of a subfile's header (at most max bytes, no more than the file holds) and
// checks its signature and version: 0 and the length L, or 1.
int32_t read_hdr(mdb_img_file* f, uint8_t* h, uint32_t max, const char* sig, uint16_t* len) {
  memset(h, 0, max);
  const uint32_t n = f->size < max ? f->size : max;
  if (n < 0x0E || mdb_read_at(f, 0, h, n) != 0) return 1;
  if (memcmp(h + 2, sig, 10) != 0) return 1;
  *len = le16(h);
  return 0;
}

int32_t read_levels(mdb_tile_ctx* c, const uint8_t* h) {
  const uint32_t size = le32(h + 0x25) & 0xFFFF;
  if (size > 4 * MDB_LVL_REC_MAX) return 1;
  uint8_t recs[4 * MDB_LVL_REC_MAX];
  const uint32_t n = size / 4;
  if (n > 0 && mdb_read_abs(c->tre, le32(h + 0x21), recs, 4 * n) != 0) return 1;
  c->lvl_mask = 0xFFFF;
  c->lvl_lowest = 8;
  c->lvl_highest = 0;
  uint32_t total = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t r = le32(recs + 4 * i);
    const uint32_t lvl = r & 0x7F;
    if (lvl >= MDB_LVL_CNT) return 1;
    const uint16_t cnt = static_cast<uint16_t>(r >> 16);
    total += cnt;
    c->lvl_cnt[lvl] = cnt;
    c->lvl_res[lvl] = static_cast<uint8_t>(r >> 8);
    if (!(r & 0x80)) c->lvl_mask = static_cast<uint16_t>(c->lvl_mask & ~(1u << lvl));
    if (lvl < c->lvl_lowest) c->lvl_lowest = static_cast<uint8_t>(lvl);
    if (lvl > c->lvl_highest) c->lvl_highest = static_cast<uint8_t>(lvl);
  }
  if (total > 0xFFFF) return 1;
  c->subdiv_cnt = static_cast<uint16_t>(total);
  uint32_t next = 1;
  for (int lvl = MDB_LVL_CNT - 1; lvl >= 0; --lvl) {
    if (c->lvl_cnt[lvl] == 0) continue;
    c->lvl_first[lvl] = static_cast<uint16_t>(next);
    next += c->lvl_cnt[lvl];
  }
  return 0;
}

void read_overview(mdb_overview& o, uint8_t& limit, const uint8_t* p) {
  o.ofst = le32(p);
  o.rec_size = le16(p + 8);
  o.cnt = static_cast<uint16_t>(o.rec_size ? le32(p + 4) / o.rec_size : 0);
  limit = p[10] & 0x3F;
}

int32_t read_tre(mdb_tile_ctx* c) {
  if (open_sub(c, &c->tre, "TRE") != 0) return 1;
  uint8_t h[MDB_TRE_HDR_READ];
  uint16_t L = 0;
  if (read_hdr(c->tre, h, sizeof h, "TAVRIK TRE", &L) != 0) return 1;
  c->tre_hdr_len = L;
  c->tre_version = le16(h + 0x0C);
  if (c->tre_version != 0x0001 && c->tre_version != 0x8001) return 1;
  c->year = le16(h + 0x0E);
  c->month = h[0x10];
  c->day = h[0x11];
  c->hour = h[0x12];
  c->minute = h[0x13];
  if (c->year > 2000 && L <= TRE_EXT_MIN) return 1;
  if (read_levels(c, h) != 0) return 1;
  c->north = coord24(h + 0x15);
  c->east = coord24(h + 0x18);
  c->south = coord24(h + 0x1B);
  c->west = coord24(h + 0x1E);
  if (c->west == c->east) c->east = static_cast<int32_t>(static_cast<uint32_t>(c->east) - 1u);
  c->subdiv_ofst = le32(h + 0x29);
  c->txt_ref_ofst = le32(h + 0x31);
  c->txt_ref_size = le32(h + 0x35);
  c->txt_ref_rec_size = le16(h + 0x39);
  if (L > 63) {
    const uint32_t w = le32(h + 0x3F);
    c->disp_word = w;
    c->disp_field = static_cast<uint16_t>(((w >> 18) & 0xFF) + ((w & (1u << 26)) ? 64 : 0));
    c->disp_field5 = static_cast<uint8_t>((w >> 13) & 0x1F);
  }
  if (L >= 71) c->tile_class = le32(h + 0x43);
  if (L > 74) read_overview(c->ovw[0], c->ovw_lvl_limit[0], h + 0x4A);
  if (L > 88) read_overview(c->ovw[1], c->ovw_lvl_limit[1], h + 0x58);
  if (L > 112) read_overview(c->ovw[2], c->ovw_lvl_limit[2], h + 0x66);
  c->tile_id = L > 116 ? (le32(h + 0x74) & 0x0FFFFFFF)
                       : mdb_tile_id_of_name(c->name, c->month, c->day, c->hour, c->minute);
  if (L >= 124) c->scale = le32(h + 0x78);
  if (c->year > 2000 && L > 134) {
    c->xsub_ofst = le32(h + 0x7C);
    c->xsub_rec_size = le16(h + 0x84);
    const uint32_t cnt = c->xsub_rec_size ? le32(h + 0x80) / c->xsub_rec_size : 0;
    // The records cover the last subdivisions of the table, with one more that ends the last.
    if (cnt > 0 && cnt - 1 <= c->subdiv_cnt && cnt - 1 <= 0xFFFF) {
      c->xsub_cnt_m1 = static_cast<uint16_t>(cnt - 1);
      c->xsub_first = c->xsub_cnt_m1 ? static_cast<uint16_t>(c->subdiv_cnt - c->xsub_cnt_m1 + 1) : 0;
    }
    c->xsub_flags = le32(h + 0x86);
  }
  if (c->year > 2000 && L > 148) {
    const uint32_t base = le32(h + 0x8A);
    const uint16_t size = le16(h + 0x92);
    for (int k = 0; k < 3; ++k) {
      c->xovw[k].rec_size = size;
      c->xovw[k].cnt = le16(h + 0x94 + 2 * k) & 0x0FFF;
    }
    c->xovw[0].ofst = base;
    c->xovw[1].ofst = base + c->xovw[0].cnt * size;
    c->xovw[2].ofst = c->xovw[1].ofst + c->xovw[1].cnt * size;
  }
  return 0;
}

int32_t read_rgn(mdb_tile_ctx* c) {
  if (open_sub(c, &c->rgn, "RGN") != 0) return 1;
  uint8_t h[MDB_RGN_HDR_MAX];
  uint16_t L = 0;
  if (read_hdr(c->rgn, h, sizeof h, "TAVRIK RGN", &L) != 0) return 1;
  if (le16(h + 0x0C) != 0x0001) return 1;
  c->rgn_data_ofst = le32(h + 0x15);
  c->rgn_data_size = le32(h + 0x19);
  if (uint64_t{c->rgn_data_ofst} + c->rgn_data_size > c->rgn->size) return 1;
  if (L >= 105)
    for (int i = 0; i < 21; ++i) c->rgn_ext[i] = le32(h + 0x1D + 4 * i);
  if (L >= 113) {
    c->rgn_val_71 = le32(h + 0x71);
    c->rgn_val_75 = le32(h + 0x75);
  }
  return 0;
}

// A table's record count: its size over its record size, none for a record size of 0.
uint32_t table_cnt(uint32_t size, uint16_t rec_size) { return rec_size ? size / rec_size : 0; }

int32_t read_lbl(mdb_tile_ctx* c) {
  if (open_sub(c, &c->lbl, "LBL") != 0) return 1;
  uint8_t h[MDB_LBL_HDR_MAX];
  uint16_t L = 0;
  if (read_hdr(c->lbl, h, sizeof h, "TAVRIK LBL", &L) != 0) return 1;
  if (le16(h + 0x0C) != 0x0001) return 1;
  if (L >= 0x1F) {
    c->lbl_data_ofst = le32(h + 0x15);
    c->lbl_data_size = le32(h + 0x19);
    c->lbl_shift = h[0x1D];
    c->lbl_coding = h[0x1E];
  }
  if (L >= 0x29) {
    c->cntry_ofst = le32(h + 0x1F);
    c->cntry_rec_size = le16(h + 0x27);
    c->cntry_cnt = table_cnt(le32(h + 0x23), c->cntry_rec_size);
  }
  if (L >= 0x37) {
    c->region_ofst = le32(h + 0x2D);
    c->rgn_rec_size = le16(h + 0x35);
    c->region_cnt = table_cnt(le32(h + 0x31), c->rgn_rec_size);
  }
  if (L >= 0x49) {
    c->city_ofst = le32(h + 0x3B);
    const uint16_t rs = le16(h + 0x43);
    c->city_cnt = table_cnt(le32(h + 0x3F), rs);
    c->city_rec_size = static_cast<uint16_t>(rs | ((le32(h + 0x45) & 0x80000000u) ? 0 : 0x8000));
  }
  if (L >= 0x64) {
    c->pprop_ofst = le32(h + 0x57);
    c->pprop_size = le32(h + 0x5B);
    c->pprop_shift = h[0x5F];
    c->pprop_flags = le32(h + 0x60);
  }
  if (L >= 0xB0) {
    c->code_page = le16(h + 0xAA);
    c->sort_id = le16(h + 0xAC);
    c->sort_val = le16(h + 0xAE);
  }
  if (L >= 0xC0)
    for (int i = 0; i < 4; ++i) c->lbl_vals[i] = le32(h + 0xB0 + 4 * i);
  if (L >= 0xC4) c->lbl_val_c0 = le32(h + 0xC0);
  if (L >= 0xE8) {
    c->lblk_ofst = le32(h + 0xDE);
    c->lblk_size = le32(h + 0xE2);
    c->lblk_shift = h[0xE6];
    c->lblk_class = h[0xE7] & 7;
  }
  return 0;
}

// The node subfile's header: a wrong signature or version closes it again (the tile has no
// nodes); bit 8 of its flag word becomes bit 5 of the display word.
void read_nod(mdb_tile_ctx* c) {
  uint8_t h[0x21];
  uint16_t L = 0;
  if (read_hdr(c->nod, h, sizeof h, "TAVRIK NOD", &L) != 0 || le16(h + 0x0C) != 0x0001) {
    mdb_img_close(&c->nod);
    return;
  }
  if (L >= 0x21) c->disp_word = (c->disp_word & ~0x20u) | ((le32(h + 0x1D) & 0x100) ? 0x20u : 0u);
}

// The optional subfiles: a missing network or node subfile is accepted.
int32_t open_optional(mdb_tile_ctx* c) {
  mdb_net_read_hdr(c);
  if (open_sub(c, &c->nod, "NOD") == 0) {
    if (c->tre_hdr_len <= TRE_EXT_MIN) return 1;
    read_nod(c);
  }
  if (c->sort_name[0] && mdb_srt_open(c, c->sort_name) != 0) return 1;
  return 0;
}

}  // namespace

uint32_t mdb_tile_id_of_name(const char* name, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute) {
  const char* colon = strchr(name, ':');
  const char* digits = colon ? colon + 1 : name;
  bool all_digits = *digits != 0;
  uint32_t number = 0;
  for (const char* p = digits; *p && all_digits; ++p) {
    if (*p < '0' || *p > '9') all_digits = false;
    number = number * 10 + static_cast<uint32_t>(*p - '0');
  }
  if (all_digits) return (number & 0x3FFFF) + ((month & 3u) << 18);
  int32_t id = (((month - 1) * 31 + day - 1) * 24 + hour) * 60 + minute;
  if (id == 0) id = -1;
  return static_cast<uint32_t>(id) & 0xFFFF;
}

namespace {

// "v:NAME" of a listed tile, from the name in its TRE directory entry (the sector its record
// names): a wild-card name would find whichever tile the reader looked up last.
int32_t tile_path(uint16_t tile_idx, char path[11]) {
  const uint8_t* rec = mdb_tile_rec(tile_idx);
  const uint16_t sctr = rec ? static_cast<uint16_t>(rec[0] | rec[1] << 8) : MDB_NO_HINT;
  if (sctr == MDB_NO_HINT) return 1;
  const unsigned vol = tile_idx >> 13;
  char dir_path[4] = {static_cast<char>('0' + vol), ':', '.', 0};
  mdb_img_file* dir = nullptr;
  if (mdb_img_open(&dir, dir_path, -1) != MDB_IMG_OK) return 1;
  uint8_t e[12];
  const int32_t r = mdb_read_at(dir, static_cast<int32_t>(sctr) * 512, e, sizeof e);
  mdb_img_close(&dir);
  if (r != 0 || e[0] != 1 || memcmp(e + 9, "TRE", 3) != 0) return 1;
  uint32_t n = 0;
  path[0] = static_cast<char>('0' + vol);
  path[1] = ':';
  while (n < 8 && e[1 + n] != ' ' && e[1 + n] != 0) {
    path[2 + n] = static_cast<char>(e[1 + n]);
    ++n;
  }
  path[2 + n] = 0;
  return n > 0 ? 0 : 1;
}

}  // namespace

int32_t mdb_tile_open(mdb_tile_ctx* c, const char* name, const char* sort_name, uint16_t tile_idx) {
  if (!c || !name) return 1;
  close_subfiles(c);
  memset(c, 0, sizeof *c);
  strncpy(c->name, name, 10);
  if (sort_name) strncpy(c->sort_name, sort_name, 10);
  c->tile_idx = tile_idx;
  const bool ok = read_tre(c) == 0 && read_rgn(c) == 0 && read_lbl(c) == 0 && open_optional(c) == 0;
  if (!ok) {
    close_subfiles(c);
    c->tile_id = 0;
    return 1;
  }
  mdb_iter_init(c);
  return 0;
}

void mdb_tile_close(mdb_tile_ctx* c) {
  if (!c) return;
  close_subfiles(c);
  c->tile_id = 0;
  c->sub_num = 0;
  c->ptrs_sub = 0;
}

int32_t mdb_tile_select(mdb_tile_ctx* c, uint16_t tile_idx) {
  if (!c) return 1;
  if (tile_idx == MDB_NO_TILE || !mdb_tile_rec(tile_idx)) {
    mdb_tile_close(c);
    return 1;
  }
  if (c->tile_id != 0 && c->tile_idx == tile_idx) return 0;
  char name[11];
  if (tile_path(tile_idx, name) != 0) {
    mdb_tile_close(c);
    return 1;
  }
  return mdb_tile_open(c, name, "", tile_idx);
}
