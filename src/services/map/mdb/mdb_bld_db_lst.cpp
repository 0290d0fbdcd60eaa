// The map database list build: the container check against the stored product and check records,
// the directory scan, the tile and product-subfile reads of a rebuild, and the registry records.
// A damaged container or record is logged and its slot skipped or rebuilt: it never ends the
// process.
#include <cstdio>
#include <cstring>

#include "mdb_db_lst.h"
#include "mdb_ftr.h"
#include "mdb_img.h"
#include "mdb_lbl.h"
#include "mdb_lbl_prj.h"
#include "mdb_tile.h"
#include "reg_pvg.h"
#include "tsk_pvg.h"
#include "tsk_types.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "mdb_bld_db_lst";
constexpr uint32_t SCTR = 512;
constexpr uint32_t SUM_HEAD = 32;            // bytes of each directory sector after the first
constexpr uint32_t NAME_CNT = 4;             // product names of a record
constexpr uint32_t NAME_LEN = 101;
constexpr uint32_t MPS_L_MAX = 200;
constexpr uint16_t NONE16 = 0xFFFF;
constexpr uint32_t FLAG_PRODUCT = 0x400;
constexpr uint32_t TAG_ALT_UNITS = 3000;
constexpr uint8_t ALT_UNITS_METRES = 29;

uint32_t g_tiles_opened;
mdb_tile_ctx g_bld_ctx;

uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
void put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void log_fault(uint32_t line, const char* msg) { UTL_rpt_err(SRC, line, 0, msg); }

uint8_t* tile_rec_at(uint8_t* prod, uint32_t m) { return prod + MDB_PROD_TILES_AT + m * MDB_TILE_REC_SIZE; }
const uint8_t* tile_rec_at(const uint8_t* prod, uint32_t m) {
  return prod + MDB_PROD_TILES_AT + m * MDB_TILE_REC_SIZE;
}
uint32_t tile_id_at(const uint8_t* prod, uint32_t m) { return get32(tile_rec_at(prod, m) + MDB_TILE_INFO_AT + 20); }

// The pseudo-file of a volume: its header and directory sectors.
int32_t open_dir(uint32_t vol, mdb_img_file** f) {
  char path[4] = {static_cast<char>('0' + vol), ':', '.', 0};
  return vol < 10 && mdb_img_open(f, path, -1) == MDB_IMG_OK ? 0 : 1;
}

int32_t read_sctr(mdb_img_file* f, uint32_t s, uint8_t* buf, uint32_t n) {
  if (s >= 0x7FFFFFFFu / SCTR) return 1;
  f->pos = s * SCTR;
  return mdb_img_read(f, buf, static_cast<int32_t>(n)) == MDB_IMG_OK ? 0 : 1;
}

bool entry_part0(const uint8_t* e) { return e[0] == 1 && e[17] == 0; }

// ---- records read back from the registry ----

// Whether a stored product record can be taken as it stands for the container: its marker byte,
// tile count, sums and every directory sector it names fit.
bool prod_rec_fits(const uint8_t* p, const mdb_dir_sum& sum) {
  if ((p[1] & 0xE0) != 0xA0) return false;
  const uint16_t cnt = get16(p + 2);
  if (cnt == 0 || cnt > MDB_TILES_PER_REC) return false;
  if (get32(p + 8) != sum.crc || get32(p + 12) != sum.size_total) return false;
  const uint16_t mps = get16(p + 4);
  if (mps != NONE16 && mps >= sum.sctrs) return false;
  for (uint32_t m = 0; m < cnt; ++m) {
    const uint8_t* t = tile_rec_at(p, m);
    for (uint32_t h = 0; h < 5; ++h) {
      const uint16_t s = get16(t + 2 * h);
      if (s != NONE16 && s >= sum.sctrs) return false;
    }
    if (get16(t) == NONE16 || get16(t + 4) == NONE16 || get16(t + 2) == NONE16) return false;
  }
  return true;
}

void chk_rec_of(const uint8_t* prod, uint8_t chk[MDB_CHK_REC_SIZE]) {
  memset(chk, 0, MDB_CHK_REC_SIZE);
  const uint16_t cnt = get16(prod + 2);
  put16(chk, cnt);
  put32(chk + 4, get32(prod + 8));
  put32(chk + 8, get32(prod + 12));
  for (uint32_t m = 0; m < cnt && m < MDB_TILES_PER_REC; ++m) put32(chk + 12 + 4 * m, tile_id_at(prod, m) | 0x80000000u);
}

bool chk_rec_fits(const uint8_t* chk, const uint8_t* prod) {
  return get16(chk) == get16(prod + 2) && get32(chk + 4) == get32(prod + 8) && get32(chk + 8) == get32(prod + 12) &&
         (get32(chk + 12) & 0x0FFFFFFFu) == (tile_id_at(prod, 0) & 0x0FFFFFFFu);
}

// Links the slot's check record to the entry; a missing or stale one is rebuilt from the entry
// and written before the repair is reported.
void link_chk(mdb_lst_entry* e, uint32_t slot) {
  uint8_t chk[MDB_CHK_REC_SIZE];
  if (REG_read(MDB_TAG_CHK[slot], chk, sizeof chk) == 0 && chk_rec_fits(chk, e->prod)) {
    memcpy(e->chk, chk, sizeof chk);
    e->has_chk = true;
    return;
  }
  chk_rec_of(e->prod, e->chk);
  e->has_chk = true;
  REG_write(MDB_TAG_CHK[slot], e->chk, MDB_CHK_REC_SIZE);
  log_fault(1145, "check record rebuilt");
}

// Takes the volume's stored records when they match its container: true when the volume is done.
bool reuse_stored(uint32_t vol, const mdb_dir_sum& sum) {
  uint8_t prod[2][MDB_PROD_REC_SIZE];
  uint32_t n = 0;
  for (uint32_t slot = vol; slot < MDB_LST_VOL_CNT && n < MDB_LST_ENTRY_CNT; ++slot) {
    if (REG_read(MDB_TAG_PROD[slot], prod[n], MDB_PROD_REC_SIZE) != 0) return false;
    if (!prod_rec_fits(prod[n], sum)) return false;
    if (prod[n++][0] & 0x80) break;
  }
  if (n == 0 || !(prod[n - 1][0] & 0x80)) return false;
  if (mdb_lst_entry_cnt() + n > MDB_LST_ENTRY_CNT) {
    log_fault(1055, "map database list full");
    return false;
  }
  for (uint32_t i = 0; i < n; ++i) link_chk(mdb_lst_link(vol, prod[i]), vol + i);
  return true;
}

// ---- the rebuild ----

struct work_area {
  uint8_t prod[MDB_PROD_REC_SIZE];
  char tile_name[MDB_TILES_PER_REC][11];
  char names[NAME_CNT][NAME_LEN];
  uint8_t sctr[SCTR];
};
work_area g_work;

// Scans directory sectors from *resume for up to five tile names and the product subfile;
// *last is false when a sixth tile was met (*resume then names its sector). Returns the tiles.
uint32_t scan_dir(mdb_img_file* dir, uint32_t* resume, uint16_t* mps, bool* last) {
  uint32_t n = 0;
  *last = true;
  for (uint32_t s = *resume; read_sctr(dir, s, g_work.sctr, SCTR) == 0; ++s) {
    const uint8_t* e = g_work.sctr;
    if (!entry_part0(e)) continue;
    if (memcmp(e + 9, "TRE", 3) == 0) {
      if (n == MDB_TILES_PER_REC) {
        *resume = s;
        *last = false;
        break;
      }
      char* name = g_work.tile_name[n++];
      uint32_t k = 0;
      while (k < 8 && e[1 + k] != ' ' && e[1 + k] != 0) {
        name[k] = static_cast<char>(e[1 + k]);
        ++k;
      }
      name[k] = 0;
    } else if (memcmp(e + 9, "MPS", 3) == 0) {
      *mps = static_cast<uint16_t>(s);
    }
  }
  return n;
}

// The first directory sector of each tile's subfiles TRE, LBL, RGN, NET, NOD.
void find_subfiles(mdb_img_file* dir, uint32_t start, uint32_t cnt) {
  static const char* const types[5] = {"TRE", "LBL", "RGN", "NET", "NOD"};
  for (uint32_t s = start; read_sctr(dir, s, g_work.sctr, SCTR) == 0; ++s) {
    const uint8_t* e = g_work.sctr;
    if (!entry_part0(e)) continue;
    for (uint32_t m = 0; m < cnt; ++m) {
      char padded[8];
      memset(padded, ' ', sizeof padded);
      memcpy(padded, g_work.tile_name[m], strlen(g_work.tile_name[m]));
      if (memcmp(e + 1, padded, 8) != 0) continue;
      for (uint32_t h = 0; h < 5; ++h)
        if (memcmp(e + 9, types[h], 3) == 0 && get16(tile_rec_at(g_work.prod, m) + 2 * h) == NONE16)
          put16(tile_rec_at(g_work.prod, m) + 2 * h, s);
    }
  }
}

bool is_ref(uint32_t r) { return r != 0 && r != 0xFFFFFFu && r != 0xFFFFFFFFu; }

void collect_names(mdb_tile_ctx* c, const uint32_t refs[4], uint8_t* prod) {
  for (uint32_t i = 0; i < 4 && is_ref(refs[i]); ++i) {
    char text[NAME_LEN];
    if (mdb_lbl_text(c, refs[i], text, sizeof text, MDB_LBL_RAW) != 0) continue;
    const uint32_t have = prod[1] & 0x07;
    bool known = false;
    for (uint32_t k = 0; k < have; ++k) known = known || strcmp(g_work.names[k], text) == 0;
    if (known || have >= NAME_CNT) continue;
    memcpy(g_work.names[have], text, NAME_LEN);
    put32(prod + 16 + 8 * have, refs[i]);
    put32(prod + 20 + 8 * have, c->tile_id);
    prod[1] = static_cast<uint8_t>(0xA0 | (have + 1));
  }
}

// Opens tile m of the linked record and fills its tile record: 0 or 1.
int32_t read_tile(uint32_t vol, uint8_t* prod, uint32_t m, uint16_t idx, bool has_mps) {
  char path[12];
  snprintf(path, sizeof path, "%u:%s", static_cast<unsigned>(vol), g_work.tile_name[m]);
  mdb_tile_ctx* c = &g_bld_ctx;
  ++g_tiles_opened;
  if (mdb_tile_open(c, path, "", idx) != 0) return 1;
  uint8_t* t = tile_rec_at(prod, m);
  uint32_t refs[4] = {};
  int32_t r = mdb_tile_info(c, t + MDB_TILE_INFO_AT, 4, refs);
  if (r == 0) {
    uint8_t* info = t + MDB_TILE_INFO_AT;
    const uint16_t type = get16(info + 12);
    if (type == 17) ++info[10];
    if (type == 11 && info[10] == 25 && is_ref(refs[0]) && is_ref(refs[1])) {
      char text[NAME_LEN];
      if (mdb_lbl_text(c, refs[1], text, sizeof text, MDB_LBL_RAW) == 0 && strncmp(text, "FHS", 3) == 0) info[10] = 27;
    }
    if (has_mps) put32(info + 24, get32(info + 24) | FLAG_PRODUCT);
    collect_names(c, refs, prod);
  }
  mdb_tile_close(c);
  return r;
}

// Reads the record's 'L' entries of the product subfile into the tiles' positions: 0, or 1 for a
// subfile without any record. A record that runs past itself or the subfile ends the read.
int32_t read_mps(uint32_t vol, uint16_t sctr, uint8_t* prod) {
  char path[16];
  snprintf(path, sizeof path, "%u:????????.MPS", static_cast<unsigned>(vol));
  mdb_img_file* f = nullptr;
  if (mdb_img_open(&f, path, static_cast<int16_t>(sctr)) != MDB_IMG_OK) return 1;
  const uint32_t cnt = get16(prod + 2);
  uint32_t pos = 0, records = 0, next_tile = 0;
  uint8_t rec[MPS_L_MAX];
  while (uint64_t{pos} + 3 <= f->size) {
    uint8_t head[3];
    if (mdb_read_at(f, static_cast<int32_t>(pos), head, 3) != 0) break;
    const uint32_t len = get16(head + 1);
    if (uint64_t{pos} + 3 + len > f->size) break;
    ++records;
    if (head[0] == 'L') {
      if (len > MPS_L_MAX || len < 8 || mdb_read_at(f, -1, rec, len) != 0) break;
      uint32_t at = 8;
      bool ok = true;
      for (int k = 0; k < 3 && ok; ++k) {
        const void* nul = at < len ? memchr(rec + at, 0, len - at) : nullptr;
        ok = nul != nullptr;
        if (ok) at = static_cast<uint32_t>(static_cast<const uint8_t*>(nul) - rec) + 1;
      }
      if (!ok) break;
      if (at > len - 8) {
        if (next_tile < cnt) put32(tile_rec_at(prod, next_tile++) + 12, pos);
      } else {
        for (; at + 4 <= len; at += 4) {
          const uint32_t id = get32(rec + at);
          if (id == 0) break;
          for (uint32_t m = 0; m < cnt; ++m)
            if (tile_id_at(prod, m) == id) put32(tile_rec_at(prod, m) + 12, pos);
        }
      }
    }
    pos += 3 + len;
  }
  mdb_img_close(&f);
  return records == 0 ? 1 : 0;
}

void clear_work(void) {
  memset(&g_work, 0, sizeof g_work);
  uint8_t* p = g_work.prod;
  put16(p + 4, NONE16);
  for (uint32_t m = 0; m < MDB_TILES_PER_REC; ++m) {
    uint8_t* t = tile_rec_at(p, m);
    memset(t, 0xFF, 12);
    put32(t + 12, 0xFFFFFFFFu);
  }
  p[1] = 0xA0;
}

// Scans the volume again and fills its records from slot vol on.
void rebuild(uint32_t vol, const mdb_dir_sum& sum) {
  mdb_img_file* dir = nullptr;
  if (open_dir(vol, &dir) != 0) return;
  uint32_t resume = sum.dir_start;
  for (uint32_t filled = 0; filled < MDB_LST_ENTRY_CNT && vol + filled < MDB_LST_VOL_CNT; ++filled) {
    if (mdb_lst_entry_cnt() >= MDB_LST_ENTRY_CNT) break;
    clear_work();
    uint16_t mps = NONE16;
    bool last = true;
    const uint32_t cnt = scan_dir(dir, &resume, &mps, &last);
    if (cnt == 0) break;
    uint8_t* p = g_work.prod;
    put16(p + 2, cnt);
    put16(p + 4, mps);
    find_subfiles(dir, sum.dir_start, cnt);
    const uint16_t first = static_cast<uint16_t>(vol * 8192 + mdb_lst_tile_cnt(vol));
    mdb_lst_entry* e = mdb_lst_link(vol, p);
    if (!e) break;
    int32_t err = 0;
    for (uint32_t m = 0; m < cnt && err == 0; ++m)
      err = read_tile(vol, e->prod, m, static_cast<uint16_t>(first + m), mps != NONE16);
    if (err == 0 && mps != NONE16) err = read_mps(vol, mps, e->prod);
    if (err != 0) {
      mdb_lst_unlink_last(vol);
      log_fault(711, "map tile or product subfile unreadable");
      break;
    }
    if (!last && mdb_lst_entry_cnt() >= MDB_LST_ENTRY_CNT) last = true;
    e->prod[0] = static_cast<uint8_t>((vol == 0 ? cnt : 0) | (last ? 0x80 : 0));
    put32(e->prod + 8, sum.crc);
    put32(e->prod + 12, sum.size_total);
    const uint32_t slot = vol + filled;
    REG_write(MDB_TAG_PROD[slot], e->prod, MDB_PROD_REC_SIZE);
    chk_rec_of(e->prod, e->chk);
    e->has_chk = true;
    REG_write(MDB_TAG_CHK[slot], e->chk, MDB_CHK_REC_SIZE);
    if (last) break;
  }
  mdb_img_close(&dir);
}

}  // namespace

uint32_t mdb_crc32_upd(uint32_t reg, const uint8_t* p, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i)
    for (int b = 7; b >= 0; --b) {
      const uint32_t data = (p[i] >> b) & 1u;
      const uint32_t out = reg >> 31;
      reg <<= 1;
      if (out != data) reg ^= 0x04C11DB7u;
    }
  return reg;
}

int32_t mdb_bld_db_lst_chk_sum(uint32_t vol, mdb_dir_sum* sum) {
  if (!sum) return 1;
  memset(sum, 0, sizeof *sum);
  mdb_img_vol_info info;
  mdb_img_file* f = nullptr;
  if (mdb_img_get_vol_info(vol, &info) != 0 || open_dir(vol, &f) != 0) return 1;
  sum->dir_start = info.dir_start_byte;
  uint32_t reg = MDB_CRC_START;
  uint8_t buf[SCTR];
  for (uint32_t s = 0; read_sctr(f, s, buf, s == 0 ? SCTR : SUM_HEAD) == 0; ++s) {
    reg = mdb_crc32_upd(reg, buf, s == 0 ? SCTR : SUM_HEAD);
    if (buf[0] == 1 && buf[17] == 0 && s >= sum->dir_start) sum->size_total += get32(buf + 12);
    sum->sctrs = s + 1;
  }
  sum->crc = ~reg;
  mdb_img_close(&f);
  return 0;
}

void mdb_clr_lists(void) {
  mdb_tile_close(mdb_ftr_shared_ctx());
  memset(mdb_ftr_shared_ctx(), 0, sizeof(mdb_tile_ctx));
  mdb_lst_clear();
  mdb_tile_close(&g_bld_ctx);
  memset(&g_bld_ctx, 0, sizeof g_bld_ctx);
}

void mdb_bld_db_lst_build(void) {
  if (TSK_pvg_reserve_smphr(MDB_LST_SMPHR, 60000) != TSK_OK) {
    log_fault(90, "map database list not built: semaphore 30");
    return;
  }
  for (uint32_t vol = 0; vol < MDB_LST_VOL_CNT && mdb_lst_entry_cnt() < MDB_LST_ENTRY_CNT; ++vol) {
    mdb_dir_sum sum;
    if (mdb_bld_db_lst_chk_sum(vol, &sum) != 0) continue;
    if (reuse_stored(vol, sum)) continue;
    rebuild(vol, sum);
  }
  mdb_lst_set_vol_flags();
  TSK_pvg_release_smphr(MDB_LST_SMPHR);
}

uint32_t mdb_bld_db_lst_tiles_opened(void) { return g_tiles_opened; }

void mdb_db_init(void) {
  mdb_clr_lists();
  // The altitude unit setting as the runtime reads it (tag 3000, 12 when unset); 29 is metres.
  uint8_t alt_units = 12;
  if (REG_read(TAG_ALT_UNITS, &alt_units, 1) != 0) alt_units = 12;
  mdb_lbl_set_metric(alt_units == ALT_UNITS_METRES);
  mdb_lbl_prj_install();
  const uint8_t on = 1;
  uint8_t v = 0;
  if (REG_read(MDB_TAG_BASE_ON, &v, 1) != 0) REG_write(MDB_TAG_BASE_ON, &on, 1);
  if (REG_read(MDB_TAG_OTHER_ON, &v, 1) != 0) REG_write(MDB_TAG_OTHER_ON, &on, 1);
  mdb_bld_db_lst_build();
  const uint16_t last = mdb_tile_prev(0xFFFF, 3);
  const uint8_t off_base = mdb_tile_off_base(last) ? 1 : 0;
  REG_write(MDB_TAG_LAST_OFF_BASE, &off_base, 1);
}

bool mdb_get_db_name(uint16_t rgn, char* text, uint32_t size, int32_t* version) {
  if (!text || size == 0) return false;
  const uint32_t vol = mdb_img_rgn_to_vol(rgn);
  mdb_img_vol_info info;
  if (vol >= MDB_IMG_VOL_CNT || mdb_img_get_vol_info(vol, &info) != 0) {
    snprintf(text, size, "None");
    if (version) *version = -1;
    return false;
  }
  const unsigned major = info.hdr_word_a & 0xFF, minor = info.hdr_word_a >> 8;
  char desc[MDB_IMG_DESC_LEN + 1];
  snprintf(desc, sizeof desc, "%.*s", static_cast<int>(MDB_IMG_DESC_LEN), info.desc);
  snprintf(text, size, "%s %u.%02u", desc, major, minor);
  if (version) *version = static_cast<int32_t>(major * 100 + minor);
  return true;
}
