// The INPUTS CONFIGURATION page ("AHRS / AIR DATA INPUT"): a read-only monitor of the attitude,
// heading and accelerations of both attitude/heading references and of the air data of both air
// data computers, side by side for the first and the second sensor, read at every page tick.
#include <cmath>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_angle.h"
#include "cdp_fld_num.h"
#include "cdp_fld_utl.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit.h"
#include "iohub_pkt_intf.h"
#include "iop_snsr_kind.h"
#include "sys_usr.h"

namespace {

enum : uint32_t { TITLE_STYLE = 0x918F, LBL_STYLE = 0x082F, VAL_STYLE = 0x201026, VAL_W = 120 };
constexpr float TWO_PI = 6.2831855f;
constexpr float INVALID = CDP_NUM_INVALID;
constexpr double BAM_TO_RAD = 6.283185307179586 / 4294967296.0;

// A row of the monitor: its item, caption, and how its value shows.
struct row {
  uint8_t item;
  const char* caption;
  // Besides choosing the display style, this decides how the four bytes are read: nonzero means a
  // binary angle, 0 a float. Style 33 also marks the one angle taken as unsigned.
  uint8_t angle_fmt;   // angles: the angle style; 0 a number
  uint8_t kind, width, decimals;
};
// Positions in ROWS. Both rows name item 7, so they first receive the same altitude;
// cfg_inputs_read then replaces the ROW_BALT value with the corrected one. Reordering ROWS means
// changing these two.
constexpr uint32_t ROW_BALT = 9, ROW_PALT = 11;
constexpr row ROWS[CFG_INPUTS_ITEMS] = {
    {10, "T HDG", 33, 0, 0, 0},  {12, "ROLL", 95, 0, 0, 0},   {11, "PTCH", 95, 0, 0, 0},
    {13, "X ACC", 0, 5, 5, 2},   {14, "Y ACC", 0, 5, 5, 2},   {15, "Z ACC", 0, 5, 5, 2},
    {2, "SAT", 0, 15, 3, 0},     {0, "IAS", 0, 14, 3, 0},     {3, "TAS", 0, 14, 3, 0},
    {7, "B ALT", 0, 0, 5, 0},    {6, "D ALT", 0, 0, 5, 0},    {7, "P ALT", 0, 0, 5, 0},
    {9, "STATIC PRESS", 0, 10, 5, 2}, {8, "DIFF PRESS", 0, 10, 5, 2}, {1, "MACH", 0, 5, 5, 3},
};

constexpr int16_t CAP_X[3] = {38, 366, 694};
constexpr int16_t VAL_X[3] = {167, 495, 823};
constexpr int16_t VAL_DY = 6;
// Caption lines of the first sensor's rows; the second sensor's are 262 lower.
constexpr int16_t AHRS_Y[2] = {63, 99};
constexpr int16_t AIR_Y[3] = {185, 221, 257};
constexpr int16_t SENSOR_DY = 262;

int16_t caption_y(uint32_t sensor, uint32_t k) {
  const int16_t y = k < 6 ? AHRS_Y[k / 3] : AIR_Y[(k - 6) / 3];
  return int16_t(y + SENSOR_DY * int16_t(sensor));
}

#pragma pack(push, 1)
// Packed so that the position word follows the descriptor without a gap. Angle and number records
// lie mixed in one byte list, which is why build_values moves on by the size of the record just
// written.
struct angle_fld {
  cdp_fld_angle_desc d;
  uint32_t pos;
};
struct num_fld {
  cdp_fld_num_desc d;
  uint32_t pos;
};
#pragma pack(pop)

uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }

cfg_inputs_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_inputs_data*>(ctx->cur->data) : nullptr; }

// Sensor 0 is the first source; any other number reads the second side.
bool read_item(uint32_t sensor, uint32_t item, uint8_t* buf) {
  return sensor == 0 ? iop_snsr_get_data_src0(item, buf) : iop_air_get_item_side2(item, buf);
}

float read_value(uint32_t sensor, const row& r) {
  // The read calls get no length, so the buffer has the full IOP_PKT_DATA_MAX size although just
  // its first four bytes are used here.
  alignas(4) uint8_t buf[IOP_PKT_DATA_MAX] = {};
  // A value that cannot be read gets a marker: 2 pi for an angle and INVALID for a number. These
  // are the same markers open puts in before the first reading.
  if (!read_item(sensor, r.item, buf)) return r.angle_fmt ? TWO_PI : INVALID;
  if (r.angle_fmt) {
    int32_t bam;
    memcpy(&bam, buf, sizeof bam);
    // The heading runs 0..2 pi; roll and pitch are signed.
    const double rad = r.angle_fmt == 33 ? double(uint32_t(bam)) * BAM_TO_RAD : double(bam) * BAM_TO_RAD;
    return float(rad);
  }
  float v;
  memcpy(&v, buf, sizeof v);
  // Turns NaN and the infinities into the marker, so the later comparison with INVALID works on
  // ordinary numbers.
  return std::isfinite(v) ? v : INVALID;
}

// The list of the 30 value fields, both sensors, in row order.
void build_values(cfg_inputs_data* d) {
  // The record order, sensor by sensor and row by row, must match the state pointers that
  // draw_values sets up; nothing else ties a value to its place on the screen.
  uint8_t* at = d->vals_desc;
  for (uint32_t s = 0; s < 2; ++s)
    for (uint32_t k = 0; k < CFG_INPUTS_ITEMS; ++k) {
      const row& r = ROWS[k];
      const uint32_t pos = pos_word(VAL_X[k % 3], caption_y(s, k) + VAL_DY);
      if (r.angle_fmt) {
        angle_fld f;
        memset(&f, 0, sizeof f);
        f.d = {0x28, uint32_t(VAL_STYLE) | CDP_STYLE_READ_ONLY, r.angle_fmt, int16_t(VAL_W)};
        f.pos = pos;
        memcpy(at, &f, sizeof f);
        at += sizeof f;
      } else {
        num_fld f;
        memset(&f, 0, sizeof f);
        f.d.type = 0x46;
        f.d.style = uint32_t(VAL_STYLE) | CDP_STYLE_READ_ONLY;
        f.d.fmt = uint16_t(r.kind | CDP_NUM_READ_ONLY | CDP_NUM_SIGNED);
        f.d.width = r.width;
        f.d.decimals = int8_t(r.decimals);
        f.d.box_w = int16_t(VAL_W);
        f.pos = pos;
        memcpy(at, &f, sizeof f);
        at += sizeof f;
      }
    }
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, sizeof end);
}

void draw_static(cdp_ctx* ctx) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "AHRS / AIR DATA INPUT", 0);
  cfg_pg_draw_box(ctx, 19, 32, 986, 103, "AHRS 1");
  cfg_pg_draw_box(ctx, 19, 154, 986, 121, "AIR DATA 1");
  cfg_pg_draw_box(ctx, 19, 294, 986, 103, "AHRS 2");
  cfg_pg_draw_box(ctx, 19, 416, 986, 121, "AIR DATA 2");
  for (uint32_t s = 0; s < 2; ++s)
    for (uint32_t k = 0; k < CFG_INPUTS_ITEMS; ++k)
      cfg_pg_draw_text(ctx, CAP_X[k % 3], caption_y(s, k), LBL_STYLE, ROWS[k].caption, 0);
}

void draw_values(cdp_ctx* ctx, cfg_inputs_data* d) {
  // The pointer table is made anew for each drawing. Row 2 of the second sensor is entry 1 * 15 +
  // 2 = 17, the same place its record has in d->vals_desc. No field is passed as selected.
  void* states[CFG_INPUTS_ITEMS * 2];
  for (uint32_t s = 0; s < 2; ++s)
    for (uint32_t k = 0; k < CFG_INPUTS_ITEMS; ++k) states[s * CFG_INPUTS_ITEMS + k] = &d->val[s][k];
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(ctx->cur);
  cdp_fld_draw_all(ctx, &m, d->vals_desc, states, nullptr, CDP_FLD_NONE);
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  // The page asks for no fields of its own: the value list is handed straight to the drawing call,
  // so the cursor has nothing to stop on.
  auto* d = static_cast<cfg_inputs_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_inputs_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  for (uint32_t s = 0; s < 2; ++s)
    for (uint32_t k = 0; k < CFG_INPUTS_ITEMS; ++k) d->val[s][k] = ROWS[k].angle_fmt ? TWO_PI : INVALID;
  build_values(d);
  p->fld_sel = CDP_FLD_NONE;
  cdp_main_set_page_tick(ctx, p, CFG_TICK_MS);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Fresh readings come first, so the values drawn are this tick's. The frames and captions are
// painted just when full_fill asks for them, and before the values, because that step clears the
// page.
void update(cdp_ctx* ctx, cfg_inputs_data* d) {
  for (uint32_t s = 0; s < 2; ++s) cfg_inputs_read(s, d->val[s]);
  cdp_page_inst* p = ctx->cur;
  if (p->full_fill) {
    draw_static(ctx);
    p->full_fill = 0;
  }
  draw_values(ctx, d);
  ctx->cnvs.dirty = 1;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" {

void cfg_inputs_read(uint32_t sensor, float out[CFG_INPUTS_ITEMS]) {
  if (!out) return;
  for (uint32_t k = 0; k < CFG_INPUTS_ITEMS; ++k) out[k] = read_value(sensor, ROWS[k]);
  // The barometric altitude: the pressure altitude with the altitude correction, invalid with it.
  const float palt = out[ROW_PALT];
  // A pressure altitude at or above the marker counts as missing, and adding a correction to it
  // would make it look like a reading. A pressure altitude of 5000 with a correction of -120 gives
  // 4880.
  out[ROW_BALT] = palt < INVALID ? palt + SYS_get_alt_crctn() : INVALID;
}

void cdp_pg_cnfg_inputs_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_INIT_CALL) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!ctx->cur) return;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cfg_inputs_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: cdp_pg_fld_key_hndlr(ctx); break;   // no fields: keys change nothing here
    default: break;
  }
}

}  // extern "C"
