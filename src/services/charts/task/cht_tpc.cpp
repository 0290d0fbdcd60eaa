// The raster chart source's operations: start-up with its picture buffer and day and night
// colours, the picture drawn scaled into the chart bitmap, and the database's dates, status and
// identity from the raster database's header.
#include "cht_tpc.h"

#include <cstring>

#include "bmp_file.h"
#include "cht_tpc_hdr.h"
#include "cht_tpc_chk.h"
#include "cht_tpc_list.h"
#include "cht_tpc_open.h"
#include "hwm_usr.h"
#include "mal_pool.h"
#include "tpc_rgn.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

// Answers the chart operations for a source whose charts are plain pictures without positions.
// cht_tpc_select comes first and needs the memory pool in the shared state: it allocates the pixel
// buffer and looks up the colours. cht_tpc_draw then scales whatever picture g holds into the clip
// area of the drawing context. The status compares the chart date in the shared state with the
// header's dates. It also raises a check request after a selection, which cht_tpc_take_chk_request
// hands over once.
enum : uint32_t {
  RGN_CHECKING = 12,
  ST_NO_DATE = 4,
  ST_CURRENT = 1,
  ST_OUTSIDE = 2,
  ST_EXPIRED = 7,
  ST_CHECKING = 8,
  ST_BAD = 10,
};

const uint8_t DAY_RGB[CHT_TPC_COLORS][3] = {{237, 222, 196}, {224, 201, 163}, {214, 181, 133},
                                           {201, 160, 104}, {189, 144, 84},  {100, 76, 46}};
// Entry i replaces entry i of the day table, so the two tables must keep the same order.
const uint8_t NIGHT_RGB[CHT_TPC_COLORS][3] = {{44, 44, 44},    {60, 60, 60},    {84, 84, 84},
                                             {100, 100, 100}, {124, 124, 124}, {140, 140, 140}};

// chk_pending means that a check has still to be asked for since the selection; chk_requested
// means that it was asked for and not yet taken.
struct {
  GFX_bm pic{};
  cht_tpc_colors colors{};
  uint8_t palette[256 * 4]{};
  bool chk_pending = false;
  bool chk_requested = false;
} g;

uint8_t op_zero(int32_t) { return 0; }
uint8_t op_one(int32_t) { return 1; }
// Only the first four bytes are cleared; whatever follows in the area keeps its earlier contents.
int32_t op_no_notams(const char*, uint8_t* area) {
  std::memset(area, 0, 4);
  return 0;
}
void op_none(void) {}
uint8_t op_posn_to_pt(int32_t, uint8_t, double, cht_view, double, double, int16_t* x, int16_t* y) {
  *x = *y = 0;
  return 0;
}
uint8_t op_pt_to_posn(int32_t, uint8_t, double, cht_view, double* lat, double* lon, int16_t, int16_t) {
  *lat = *lon = 0.0;
  return 0;
}
uint8_t op_draw(int32_t, cht_mf_dc* dc, float, const cht_rect*, uint8_t mode) {
  cht_tpc_draw(dc, mode);
  return 1;
}
// The extent is the whole picture at scale 1, whatever zoom and view were asked for; it is empty
// while the picture has no size.
void op_extent(int32_t, uint8_t, double, cht_view, float* scale, cht_rect* r) {
  *r = {0, 0, g.pic.width, g.pic.height};
  *scale = 1.0f;
}
// Opening the database checks its header again; the database stays usable for the status.
uint8_t op_db_open(void) {
  cht_tpc_chk_reset();
  return 1;
}

// The entries are positional and must follow the order of cht_ops. Slots 2, 12 and 14 share one
// signature, so the compiler would not notice if they were swapped.
const cht_ops OPS = {
    cht_tpc_bkgd, op_draw,   op_zero,       cht_tpc_chrt_list,   cht_tpc_db_info, cht_tpc_cycle, cht_tpc_chrt_file,
    cht_tpc_db_sts, op_no_notams, op_extent, cht_tpc_procs, cht_tpc_proc_exists, op_zero, op_db_open, op_one,
    op_posn_to_pt,
    cht_tpc_open_chrt, op_none,   cht_tpc_files_ok, op_pt_to_posn,
};

// The destination pixel of one block of source pixels when the picture is reduced: 0 and 16 are
// the chart's ink and paper, kept crisp; any other colour only where it dominates.
uint8_t reduce_block(const GFX_bm& p, uint32_t r0, uint32_t r1, uint32_t c0, uint32_t c1, bool first_col,
                     uint8_t prev, uint8_t* last_other) {
  uint32_t zeros = 0, sixteens = 0, others = 0;
  for (uint32_t r = r0; r < r1; ++r) {
    const uint8_t* row = p.pixels + size_t(r) * p.stride;
    for (uint32_t c = c0; c < c1; ++c) {
      const uint8_t v = row[c];
      if (v == 0)
        ++zeros;
      else if (v == 16)
        ++sixteens;
      else {
        ++others;
        *last_other = v;
      }
    }
  }
  // A single 0 wins at the start of a row or right after a 16, so thin lines survive the
  // reduction. One 0 among three 16s gives 0 after a 16, but gives 16 after a 0.
  if (zeros && (first_col || prev == 16)) return 0;
  if (sixteens > zeros && sixteens > others) return 16;
  if (zeros >= others) return 0;
  // Reached only when others exceeds zeros, so this block has set last_other itself. It is the
  // last such pixel in row order, not the most frequent one.
  return *last_other;
}

bool valid_date(uint32_t d) { return d != 0xFFFFFFFFu; }

// 15 March 2024 comes in as 0x07E80F03 and is converted as 0x07E8030F.
uint32_t date_secs(uint32_t packed) {
  // Messages pack year << 16 | day << 8 | month; the system's seconds take month before day.
  return utl_date_to_secs((packed & 0xFFFF0000u) | (packed & 0xFF) << 8 | (packed >> 8 & 0xFF));
}

}  // namespace

extern "C" {

const cht_ops* cht_tpc_ops(void) { return &OPS; }
GFX_bm* cht_tpc_picture(void) { return &g.pic; }
const cht_tpc_colors* cht_tpc_get_colors(void) { return &g.colors; }

int32_t cht_tpc_select(void) {
  cht_tpc_open_reset();
  g.pic = GFX_bm{};
  // The check is only marked here; the first status query that finds the region ready asks for it.
  g.chk_pending = true;
  g.chk_requested = false;
  void* buf = mal_alloc(CHT_TPC_PIC_SIZE, cht_st().pool);
  if (!buf) {
    UTL_rpt_err("cht_def_tpc", 556, UTL_RPT_FATAL, "no picture buffer");
    // The picture's pixels stay null here, so a later draw returns without touching the bitmap.
    return -26;
  }
  g.pic.pixels = static_cast<uint8_t*>(buf);
  for (uint32_t i = 0; i < CHT_TPC_COLORS; ++i) {
    g.colors.day[i] = hwm_usr_get_color(DAY_RGB[i][0], DAY_RGB[i][1], DAY_RGB[i][2]);
    g.colors.night[i] = hwm_usr_get_color(NIGHT_RGB[i][0], NIGHT_RGB[i][1], NIGHT_RGB[i][2]);
  }
  hwm_usr_read_palette(g.palette, 256);
  cht_tpc_hdr_check();
  return 0;
}

void cht_tpc_draw(cht_mf_dc* dc, uint8_t mode) {
  GFX_ctx& c = dc->canvas;
  const GFX_bm& p = g.pic;
  // Sizes of zero or less must stop here, because the clip sizes are divisors below.
  if (!c.bm || !c.bm->pixels || !p.pixels || p.width <= 0 || p.height <= 0 || c.clip_width <= 0 ||
      c.clip_height <= 0)
    return;
  uint16_t night[256];
  const uint16_t* cmap = c.cmap;
  if (cmap && mode == 0) {
    // The night colours go into a local copy, so the context's own colour map stays as it is for
    // the next day drawing.
    std::memcpy(night, cmap, sizeof night);
    for (uint32_t i = 0; i < CHT_TPC_COLORS; ++i) night[g.colors.day[i]] = g.colors.night[i];
    cmap = night;
  }
  const uint32_t pw = uint32_t(p.width), ph = uint32_t(p.height);
  const uint32_t cw = uint32_t(c.clip_width), ch = uint32_t(c.clip_height);
  const uint64_t sy = (uint64_t(ph) << CHT_TPC_FIX) / ch, sx = (uint64_t(pw) << CHT_TPC_FIX) / cw;
  // The larger ratio serves both axes, which keeps the proportions and fits the whole picture. A
  // 1000 x 500 picture in a 500 x 500 clip gets step 2 and fills 500 x 250; the rows below are
  // left untouched.
  const uint64_t step = sy > sx ? sy : sx;
  const bool enlarge = step < (uint64_t(1) << CHT_TPC_FIX);
  uint8_t last_other = 0;
  for (uint32_t gy = 0; gy < ch; ++gy) {
    const uint32_t r0 = uint32_t((gy * step) >> CHT_TPC_FIX);
    if (r0 >= ph) break;
    uint32_t r1 = uint32_t(((gy + 1) * step) >> CHT_TPC_FIX);
    if (r1 > ph) r1 = ph;
    // r0 is below ph here, so the block has at least one row and never reaches past the picture.
    if (r1 <= r0) r1 = r0 + 1;
    uint8_t* out = c.bm->pixels + size_t(c.clip_top + gy) * c.bm->stride + c.clip_left;
    uint8_t prev = 0;
    for (uint32_t j = 0; j < cw; ++j) {
      const uint32_t c0 = uint32_t((j * step) >> CHT_TPC_FIX);
      if (c0 >= pw) break;
      uint32_t c1 = uint32_t(((j + 1) * step) >> CHT_TPC_FIX);
      if (c1 > pw) c1 = pw;
      if (c1 <= c0) c1 = c0 + 1;
      uint8_t v = enlarge ? p.pixels[size_t(r0) * p.stride + c0]
                          : reduce_block(p, r0, r1, c0, c1, j == 0, prev, &last_other);
      if (cmap) v = uint8_t(cmap[v]);
      out[j] = v;
      prev = v;
    }
  }
}

// All results start as unknown, and the two header reads are independent: if one fails, the
// other's values still get through, though the return value is 1.
int32_t cht_tpc_dates(int32_t* end, int16_t* cycle, int32_t* grace, int32_t* start) {
  *cycle = CHT_CYCLE_UNKNOWN;
  *end = *grace = *start = CHT_DATE_UNKNOWN;
  uint16_t cyc = 0;
  uint32_t s = 0, e = 0, third = 0, gr = 0;
  uint8_t extra[4];
  int32_t failed = 0;
  if (cht_tpc_hdr_get_dates(&cyc, &s, &e, &third, extra) == 0) {
    *cycle = int16_t(cyc);
    *start = int32_t(s);
    *end = int32_t(e);
  } else {
    failed = 1;
  }
  if (tpc_hdr_get_grace(&gr) == 0)
    *grace = int32_t(gr);
  else
    failed = 1;
  return failed;
}

void cht_tpc_cycle(int16_t* cycle, int32_t* end) {
  int32_t grace, start;
  cht_tpc_dates(end, cycle, &grace, &start);
}

// The texts fill bytes 1 to 137 without gaps: 63 + 25 = 88 and 88 + 50 = 138, where the cycle
// begins. A failed read does not stop the later ones; it only turns the result into CHT_DBI_FAIL.
int32_t cht_tpc_db_info(uint8_t* info) {
  info[CHT_DBI_SRC] = CHT_SRC_RASTER;
  char t40[41], t30[31], t24[25], t49[50];
  int32_t failed = cht_tpc_hdr_get_text40(t40) != 0;
  std::memcpy(info + 1, t40, 30);
  info[31] = 0;
  failed |= cht_tpc_hdr_get_text30(t30) != 0;
  std::memcpy(info + 32, t30, 30);
  info[62] = 0;
  failed |= cht_tpc_hdr_get_titles(t24, t49) != 0;
  std::memcpy(info + 63, t24, 25);
  std::memcpy(info + 88, t49, 50);
  int16_t cycle;
  int32_t end, grace, start;
  failed |= cht_tpc_dates(&end, &cycle, &grace, &start) != 0;
  utl_put_le16(info + CHT_DBI_CYCLE, uint16_t(cycle));
  utl_put_le32(info + CHT_DBI_START, uint32_t(start));
  utl_put_le32(info + CHT_DBI_END, uint32_t(end));
  utl_put_le32(info + CHT_DBI_GRACE, uint32_t(grace));
  return failed ? CHT_DBI_FAIL : 0;
}

uint8_t cht_tpc_db_sts(void) {
  uint32_t size = 0;
  uint8_t kind = 0;
  const uint16_t rs = hwm_usr_rgn_status(TPC_RGN, &size, &kind);
  if (rs == RGN_CHECKING) return ST_CHECKING;
  if (rs != 0) return ST_BAD;
  // This comes after the region tests, so a busy or bad region leaves the check pending for a
  // later query.
  if (g.chk_pending) {
    cht_tpc_chk_reset();
    g.chk_requested = true;
    g.chk_pending = false;
  }
  const date_type d = cht_st().date;
  if (d.month == 0 && d.day == 0 && d.year == 0) return ST_NO_DATE;
  int16_t cycle;
  int32_t end, grace, start;
  // One missing date is enough for this answer, since the comparisons below need all three.
  if (cht_tpc_dates(&end, &cycle, &grace, &start) != 0 || !valid_date(uint32_t(start)) ||
      !valid_date(uint32_t(end)) || !valid_date(uint32_t(grace)))
    return ST_OUTSIDE;
  const uint32_t now = utl_date_to_secs(uint32_t(d.year) << 16 | uint32_t(d.month) << 8 | d.day);
  // Each limit belongs to the period it opens. With start on day 10, end on day 38 and grace on
  // day 45, day 9 gives 2, days 10 to 37 give 1, days 38 to 44 give 2 again, and day 45 onward
  // gives 7.
  if (now < date_secs(uint32_t(start))) return ST_OUTSIDE;
  if (now < date_secs(uint32_t(end))) return ST_CURRENT;
  if (now < date_secs(uint32_t(grace))) return ST_OUTSIDE;
  return ST_EXPIRED;
}

// Reading clears the request, so one request leads to one check.
bool cht_tpc_take_chk_request(void) {
  const bool r = g.chk_requested;
  g.chk_requested = false;
  return r;
}

// The date plays no part: only region status 0 counts, so a region still being checked answers 0.
uint8_t cht_tpc_files_ok(date_type) {
  uint32_t size = 0;
  uint8_t kind = 0;
  return hwm_usr_rgn_status(TPC_RGN, &size, &kind) == 0 ? 1 : 0;
}

}  // extern "C"
