// The LIGHTING CONFIGURATION page: the lighting curves of the three display units and of the
// four remote units. Each unit has two channels (display and key lighting, or annunciator and
// backlight), each with a source, a response time, a minimum level and two four-point curves;
// the display channel also has the photocell override threshold. A display unit's record is
// written at every change; a remote unit's record goes out in a request cycle that reads back
// its active record, and SET>ACTV / ACTV>SET copy between its set and active configurations.
// The live levels and both curves are drawn as graphs.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_int.h"
#include "cdp_fld_pal.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cdp_skey.h"
#include "cdp_pg_popup.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_variants.h"
#include "hwm_pvg.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iohub_cnfg_unit_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_hux_intf.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_lght";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  FLD_STYLE = 0x1026,
  VAL_STYLE = 0x201026,
  NUM_KIND = 8,             // a plain number: no unit, no conversion
  AUD_NONE = 2,
  RMT_DSPL_PKT_A = 36,
  RMT_DSPL_PKT_B = 40,
  RMT_DSPL_LEN = 9,
  ANLG_DSPL = 0,
  ANLG_KEY = 3,
  ADC_BUS1_DC = 9,
  ADC_BUS1_AC = 10,
  ADC_BUS2_DC = 17,
  ADC_BUS2_AC = 18,
  OVRD_HYST = 100,          // the photocell curve stays in use up to the threshold + 1 %
  KNOB_KEY = 56,
  LVL_MAX = 10000,
};
enum : uint16_t {
  KEY_ENT = 33,
  KEY_OUTER = 57,
  KEY_MOVE_FIRST = 0x2E,
  KEY_MOVE_LAST = 0x35,
  OP_CHOICE = 0x8047,
  OP_SEL_CHANGED = 0x8039,
  TXT_SET_ACTV = 1428,
  TXT_ACTV_SET = 1429,
};
// The first two are softkey indexes, compared with byte 0 of a press message in skey(); the last
// three are states given to cdp_skey_set_state by set_skeys().
enum : uint8_t { SK_SET_ACTV = CFG_UNIT_SK_SET_ACTV, SK_ACTV_SET = CFG_UNIT_SK_ACTV_SET, SK_USABLE = 0, SK_LOCKED = 1, SK_SHOWN = 2 };

// The status texts of a remote unit.
enum : uint16_t { STS_NONE = 0, STS_REQUESTING = 1, STS_CONFIGURING = 2 };
const char* const STATUS_TXT[3] = {"", "REQUESTING", "CONFIGURING"};

struct unit_row {
  uint16_t label;
  uint8_t product;
  uint8_t index;   // audio-panel lighting output
  uint8_t link;    // remote units: the link code
  uint32_t bit;    // display units: the unit bit
};
// Display units must come first, because remote() tells the two kinds apart by the row number
// alone. Display rows carry a unit bit and no link, remote rows a link and no bit. The row number
// is also the item number of the unit selector. An index of 2 means no audio-panel output, as
// aud_idx_of() accepts just 0 and 1.
constexpr unit_row UNITS[CFG_LGHT_UNITS] = {
    {2793, 3, 2, 0, 0x4}, {3170, 4, 0, 0, 0x1}, {3171, 5, 1, 0, 0x2}, {1831, 20, 2, 2, 0},
    {1832, 20, 2, 4, 0},  {2006, 21, 2, 3, 0},  {2007, 21, 2, 5, 0},
};

// The position is the source code stored in the records. input_of() counts on this order: after
// PHOTO come four sources of the first bus, then the same four for the second.
const char* const SOURCES[CFG_LGHT_SRCS] = {"PHOTO",   "14V DC",   "28V DC",  "5V DC",  "5V AC",
                                            "14V DC 2", "28V DC 2", "5V DC 2", "5V AC 2"};
const char* const POINTS[6] = {"NONE", "1", "2", "3", "4", "ALL"};

// Screen places: the two channel boxes with their rows, and the graphs.
constexpr int16_t LBL_X = 38, FLD_X = 240, RD_LBL_X = 400, RD_VAL_X = 540;
constexpr int16_t CHNL_BOX_Y[2] = {86, 430};
constexpr int16_t CHNL_BOX_H[2] = {324, 200};
constexpr int16_t ROW0_Y[2] = {120, 464};
constexpr int16_t ROW_DY = 30;
constexpr int16_t GRAPH_X = 685, GRAPH_W = 266;
constexpr int16_t GRAPH_Y[2] = {123, 448};
// The axes lie 5 pixels inside the box: 123 + 266 - 5 = 384, and the top of the scale is 384 - 256
// = 128. The full 0 to 100 % range therefore spans 256 pixels in both directions.
constexpr int16_t GRAPH_BASE[2] = {384, 709};
constexpr int16_t GRAPH_ORG_X = 690;

enum : uint8_t {
  CLR_BOX = 0,
  CLR_MARK = 1,
  CLR_PHOTO = 2,
  CLR_AXIS = 8,
  CLR_MIN = 10,
  CLR_CURVE = 11,
  CLR_OUT = 12,
  CLR_THRSH = 13,
  CLR_IN = 14,
};

#pragma pack(push, 1)
// Packed, so that the position word directly follows the descriptor and the records can be laid
// end to end in the byte buffer that build_fields() fills.
struct list_fld {
  cdp_fld_pick_list_desc d;
  uint32_t pos;
};
struct int_fld {
  cdp_fld_int_rng_desc d;
  uint32_t pos;
};
struct flt_fld {
  cdp_fld_flt_rng_desc d;
  uint32_t pos;
};
#pragma pack(pop)

cfg_lght_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_lght_data*>(ctx->cur->data) : nullptr; }
uint16_t key_code(const cdp_msg* m) { return static_cast<uint16_t>(m->data[2] | m->data[3] << 8); }
// Both halves pass through uint16_t first; otherwise the sign bits of a negative x would run into
// the y half.
uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }
bool remote(const cfg_lght_data* d) { return d->unit >= CFG_LGHT_DSPL_UNITS; }
uint8_t product(const cfg_lght_data* d) { return UNITS[d->unit].product; }
int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }
int16_t row_y(uint32_t c, uint32_t r) { return int16_t(ROW0_Y[c] + ROW_DY * int32_t(r)); }
// The key channel repeats the first fields of the display channel at a fixed distance. The
// photocell threshold and photocell point exist for the display channel alone, so they must not be
// shifted this way.
uint32_t fld_of(uint32_t c, uint32_t f) { return c == 0 ? f : f + CFG_LGHT_KEY_OFS; }
bool level_field(uint32_t f) {
  return f == CFG_LGHT_FLD_MIN || f == CFG_LGHT_FLD_OFST || f == CFG_LGHT_FLD_MIN + CFG_LGHT_KEY_OFS ||
         f == CFG_LGHT_FLD_OFST + CFG_LGHT_KEY_OFS;
}

// The nearest integer, halves away from zero.
int32_t nearest(double v) { return int32_t(std::lround(v)); }
// A remote unit's 10-bit level in hundredths of a percent, rounded to 0.1 %.
int32_t rmt_pct100(uint32_t v) { return nearest(double(v) * 1000.0 / 1023.0) * 10; }

// ---- the record ----

// A display unit's minimum and threshold shown in percent.
void floats_from_rec(cfg_lght_data* d) {
  for (uint32_t c = 0; c < 2; ++c) {
    d->min[c] = float(d->rec[c].min) / 100.0f;
    d->resp[c] = d->rec[c].resp_time;
  }
  d->ovrd = float(d->rec[0].photo_ovrd) / 100.0f;
}

// A source code outside the list shows as item 0, but the record keeps the code it came with until
// a new source is chosen.
void lists_from_rec(cfg_lght_data* d) {
  for (uint32_t c = 0; c < 2; ++c)
    d->index[fld_of(c, CFG_LGHT_FLD_SRC)] = d->rec[c].source < CFG_LGHT_SRCS ? d->rec[c].source : 0;
}

// A remote unit's record into the edit copy: minimums from their 10-bit scale, thresholds from
// whole percent.
void rmt_to_edit(cfg_lght_data* d, const uint8_t r[CFG_LGHT_RMT_REC]) {
  // Layout of the remote record: bytes 0 to 2 and 3 to 5 hold threshold, response time and source
  // of the two channels; from 8 and 24 come the 8-byte curve and the 8-byte photocell curve of a
  // channel; from 40 the two minimums, low byte first. edit_to_rmt(), graph_curves() and draw()
  // use the same offsets and must change together.
  memset(d->rec, 0, sizeof d->rec);
  for (uint32_t c = 0; c < 2; ++c) {
    const uint8_t* ch = r + 3 * c;
    d->rec[c].photo_ovrd = int16_t(ch[0] * 100);
    d->rec[c].resp_time = ch[1];
    d->rec[c].source = ch[2];
    memcpy(d->rec[c].curve, r + 8 + 16 * c, 8);
    memcpy(d->rec[c].photo_curve, r + 16 + 16 * c, 8);
    const uint32_t v = uint32_t(r[40 + 2 * c] | r[41 + 2 * c] << 8);
    // For example 256 gives 256000 / 1023 = 250.2, rounded to 250 and stored as 2500, which is
    // 25.00 %.
    d->rec[c].min = uint16_t(rmt_pct100(v));
  }
  floats_from_rec(d);
  lists_from_rec(d);
}

// The edit copy as a remote unit's record: minimums x 10.23, thresholds in whole percent.
void edit_to_rmt(const cfg_lght_data* d, uint8_t r[CFG_LGHT_RMT_REC]) {
  // Bytes that are not filled below, such as 6 and 7, go out as zero.
  memset(r, 0, CFG_LGHT_RMT_REC);
  for (uint32_t c = 0; c < 2; ++c) {
    uint8_t* ch = r + 3 * c;
    // The display channel's threshold comes from the value behind its field; the other channel has
    // no such field, so the value read from the unit is handed back. Fractions are lost here:
    // 12.34 % is sent as 12.
    const double thrsh = c == 0 ? double(d->ovrd) : double(d->rec[c].photo_ovrd) / 100.0;
    ch[0] = uint8_t(clamp(nearest(thrsh), 0, 100));
    ch[1] = d->rec[c].resp_time;
    ch[2] = d->rec[c].source;
    memcpy(r + 8 + 16 * c, d->rec[c].curve, 8);
    memcpy(r + 16 + 16 * c, d->rec[c].photo_curve, 8);
    // The percent value is used and not rec[c].min, so the scaling starts from what was entered.
    // 25 % gives 255.75, sent as 256, which reads back as 25.00 %. The comparison also turns a
    // negative value into 0.
    const double pct = d->min[c] > 0.0f ? double(d->min[c]) : 0.0;
    const uint16_t v = uint16_t(clamp(nearest(pct * 10.23), 0, 1023));
    r[40 + 2 * c] = uint8_t(v);
    r[41 + 2 * c] = uint8_t(v >> 8);
  }
}

bool read_dspl_rec(const cfg_lght_data* d, cfg_lght_chnl out[2]) {
  return iohub_cnfg_mngr_call_prod_hndlr(product(d), 0, CFG_LGHT_ITEM, nullptr, out, CFG_LGHT_DSPL_REC);
}

// Side 0 delivers the active record and side 1 the set record; false means that nothing usable was
// read.
bool read_rmt_rec(const cfg_lght_data* d, uint8_t side, uint8_t out[CFG_LGHT_RMT_REC]) {
  return iohub_cnfg_mngr_call_prod_hndlr(product(d), side, CFG_LGHT_ITEM, nullptr, out, CFG_LGHT_RMT_REC);
}

// Clears the pending mark as soon as the record is handed over, without waiting for a result.
// Besides the request cycle, the paths that leave a unit, ask for a copy or close the page call
// this first, so that a pending edit is not dropped.
void write_rmt(cfg_lght_data* d) {
  uint8_t r[CFG_LGHT_RMT_REC];
  edit_to_rmt(d, r);
  iohub_cnfg_mngr_send_action4(product(d), 0, CFG_LGHT_ITEM, nullptr, r, sizeof r);
  d->changed = 0;
}

// A change of the edit copy: a display unit's record goes out at once (and the next update does
// not read the old one back over it); a remote unit's is marked for its request cycle.
void rec_changed(cfg_lght_data* d) {
  if (remote(d)) {
    d->changed = 1;
    return;
  }
  iohub_cnfg_mngr_send_action4(product(d), 0, CFG_LGHT_ITEM, nullptr, d->rec, CFG_LGHT_DSPL_REC);
  d->skip_read = 1;
}

// ---- the live readings ----

int32_t input_of(uint8_t source, int32_t photo, const int32_t bus[4]) {
  // PHOTO has to leave here: with source 0 the remainder below would be -1 and land in the default
  // case.
  if (source == CFG_LGHT_SRC_PHOTO || source >= CFG_LGHT_SRCS) return photo;
  // Each bus has a DC and an AC reading. The DC reading is relative to 28 V, so a 14 V source
  // doubles it and a 5 V source takes 28/5: a reading of 1000 becomes 2000 or 5600. Source 7 gives
  // (7 - 1) % 4 = 2, the 5 V DC case, on the second bus. Multiplying before dividing keeps the
  // precision. The result can exceed 10000; gx() limits it for the graph.
  const int32_t* b = bus + (source >= 5 ? 2 : 0);
  switch ((source - 1) % 4) {
    case 0: return b[0] * 28 / 14;
    case 1: return b[0];
    case 2: return b[0] * 28 / 5;
    default: return b[1];
  }
}

// This display's own readings; another display unit gives none here.
void read_dspl_rdng(cfg_lght_data* d) {
  cfg_lght_rdng& r = d->rdng;
  const bool own = UNITS[d->unit].bit == SYS_get_this_lru();
  // 0xFFFF lies above LVL_MAX, so another unit and an out-of-range output both end in the branch
  // that marks the readings invalid.
  const uint16_t out0 = own ? HWM_pvg_get_anlg_outp(ANLG_DSPL) : 0xFFFF;
  const uint16_t out1 = own ? HWM_pvg_get_anlg_outp(ANLG_KEY) : 0xFFFF;
  if (out0 > LVL_MAX || out1 > LVL_MAX) {
    r.valid = 0;
    // Clearing the flag makes the threshold comparison start afresh once readings are valid again.
    r.ovrd = 0;
    return;
  }
  r.valid = 1;
  r.out[0] = out0;
  r.out[1] = out1;
  r.photo = int32_t(hwm_get_photo_lvl());
  const int32_t bus[4] = {HWM_pvg_get_frmt_adc(ADC_BUS1_DC), HWM_pvg_get_frmt_adc(ADC_BUS1_AC),
                          HWM_pvg_get_frmt_adc(ADC_BUS2_DC), HWM_pvg_get_frmt_adc(ADC_BUS2_AC)};
  for (uint32_t c = 0; c < 2; ++c) r.in[c] = input_of(d->rec[c].source, r.photo, bus);
  // Below the threshold the photocell curve takes over until the input is 1 % above it.
  if (d->rec[0].source == CFG_LGHT_SRC_PHOTO) {
    r.ovrd = 0;
  } else if (!r.ovrd && r.in[0] < d->rec[0].photo_ovrd) {
    // The flag carries over from one update to the next, which gives the hysteresis. With a
    // threshold of 2000, an input of 1999 sets it; 2050 then leaves it set, and 2100 clears it.
    r.ovrd = 1;
  } else if (r.ovrd && r.in[0] >= d->rec[0].photo_ovrd + int32_t(OVRD_HYST)) {
    r.ovrd = 0;
  }
  // Must follow the comparison, which needs the bus input. Since the inputs are worked out anew at
  // each reading, the photocell level put here does not feed back into the next comparison.
  if (r.ovrd) r.in[0] = r.photo;
}

// A remote unit's live levels from its display-data packet: 10-bit outputs and inputs of the
// annunciators and the backlight, then its override flags.
void read_rmt_rdng(cfg_lght_data* d) {
  cfg_lght_rdng& r = d->rdng;
  // A channel above 3 has no packet here. Even channels read the first packet, odd ones the
  // second. In the packet each channel has an output word and then an input word, low byte first,
  // in bytes 0 to 7; byte 8 holds the flags. On failure the old levels stay in place, but the
  // drawing code hides them while valid is 0.
  const uint8_t chnl = iop_rmt_chnl_map(UNITS[d->unit].link);
  uint8_t b[RMT_DSPL_LEN] = {};
  if (chnl > 3 || iohub_b_pkt_read_part(chnl % 2 == 0 ? RMT_DSPL_PKT_A : RMT_DSPL_PKT_B, 0, RMT_DSPL_LEN, b) != 1) {
    r.valid = 0;
    return;
  }
  r.valid = 1;
  for (uint32_t c = 0; c < 2; ++c) {
    r.out[c] = rmt_pct100(uint32_t(b[4 * c] | b[4 * c + 1] << 8) & 0x3FF);
    r.in[c] = rmt_pct100(uint32_t(b[4 * c + 2] | b[4 * c + 3] << 8) & 0x3FF);
  }
  r.photo = 0;
  r.ovrd = b[8] & 1;
}

// ---- the remote request cycle ----

void rq_wait(cfg_lght_data* d, uint8_t next) {
  // Takes the place of a blocking delay: the state to go on with is stored, and rq_step() enters
  // it at a later call once CFG_LGHT_WAIT_MS has passed.
  d->rq_next = next;
  d->rq_state = CFG_LGHT_RQ_WAIT;
  d->rq_ms = tsk_usr_get_timer();
}

void rq_step(cfg_lght_data* d) {
  // One state is handled per call, and update() makes the calls. Choosing a unit starts at ASK,
  // then WAIT, ACTIVE, SET, IDLE and round again from ACTIVE. An edit turns the path at IDLE,
  // ACTIVE or SET into WRITE and WAIT, so the active record is read again after the unit had time
  // to take the new one.
  switch (d->rq_state) {
    case CFG_LGHT_RQ_IDLE:
      // "REQUESTING" stays until the unit's first active record.
      if (!d->first_active) d->status_shown = 0;
      d->rq_state = d->changed ? CFG_LGHT_RQ_WRITE : CFG_LGHT_RQ_ACTIVE;
      break;
    case CFG_LGHT_RQ_ASK:
      iohub_cnfg_mngr_send_rqst(2, nullptr, nullptr, product(d), 0, CFG_LGHT_ITEM, 0);
      rq_wait(d, CFG_LGHT_RQ_ACTIVE);
      break;
    case CFG_LGHT_RQ_WRITE:
      // Shows the text that status_txt holds at this time: REQUESTING before the first active
      // record, CONFIGURING after it. IDLE takes it away again.
      d->status_shown = 1;
      write_rmt(d);
      rq_wait(d, CFG_LGHT_RQ_ACTIVE);
      break;
    case CFG_LGHT_RQ_ACTIVE:
      if (read_rmt_rec(d, 0, d->active)) {
        d->active_ok = 1;
        if (d->first_active) {
          d->first_active = 0;
          d->status_txt = STS_CONFIGURING;
          d->status_shown = 0;
        }
      } else {
        // A failed read does not stop the cycle. The active curves and values disappear until a
        // later pass reads the record.
        d->active_ok = 0;
      }
      d->rq_state = d->changed ? CFG_LGHT_RQ_WRITE : CFG_LGHT_RQ_SET;
      break;
    case CFG_LGHT_RQ_SET:
      // Reading the set record replaces the whole edit copy, so an edit made since the last state
      // must be written first or it would be lost.
      if (d->changed) {
        d->rq_state = CFG_LGHT_RQ_WRITE;
        break;
      }
      {
        uint8_t r[CFG_LGHT_RMT_REC];
        if (read_rmt_rec(d, 1, r)) rmt_to_edit(d, r);
      }
      d->rq_state = CFG_LGHT_RQ_IDLE;
      break;
    case CFG_LGHT_RQ_WAIT:
      if (tsk_usr_get_timer() - d->rq_ms >= CFG_LGHT_WAIT_MS) d->rq_state = d->rq_next;
      break;
    default:
      d->rq_state = CFG_LGHT_RQ_IDLE;
      break;
  }
}

// ---- fields ----

uint8_t aud_idx_of(uint32_t unit) {
  // An output counts only while its panel is connected: type 8 for output 0, type 15 for output 1.
  const uint8_t idx = UNITS[unit].index;
  if (idx == 0 && iohub_cnfg_is_unit_type_cnctd(8)) return 0;
  if (idx == 1 && iohub_cnfg_is_unit_type_cnctd(15)) return 1;
  return AUD_NONE;
}

// The audio-panel interface numbers the channels from 1 and keeps hundredths: a gain of 125 shows
// as 1.25. The values are read when a unit is chosen and not at each update.
void read_aud(cfg_lght_data* d) {
  for (uint32_t c = 0; c < 2; ++c) {
    d->gain[c] = d->aud_idx == AUD_NONE ? 0.0f : float(iop_hux_lght_get_gain(c + 1, d->aud_idx)) / 100.0f;
    d->ofst[c] = d->aud_idx == AUD_NONE ? 0.0f : float(iop_hux_lght_get_ofst(c + 1, d->aud_idx)) / 100.0f;
  }
}

// Which fields show: the audio-panel rows only for a display unit with an output, the photocell
// rows only with a lighting-bus source; a cursor on a row that went away moves to the point
// selector of the display channel.
void set_flags(cdp_ctx* ctx, cfg_lght_data* d) {
  cdp_page_inst* p = ctx->cur;
  uint8_t before[CFG_LGHT_FLDS];
  memcpy(before, p->fld_flags, sizeof before);
  // Bit 0 lets the cursor onto a field, and bit 1 makes its label show in draw_frame(). Both start
  // set and the hidden rows are cleared below; fields 4, 6, 12 and 14 are gain and offset of the
  // two channels.
  for (uint32_t f = 0; f < CFG_LGHT_FLDS; ++f) p->fld_flags[f] = 3;
  if (remote(d) || d->aud_idx == AUD_NONE)
    for (uint32_t f : {4u, 6u, 12u, 14u}) p->fld_flags[f] = 0;
  if (d->rec[0].source == CFG_LGHT_SRC_PHOTO) {
    p->fld_flags[CFG_LGHT_FLD_OVRD] = 0;
    p->fld_flags[CFG_LGHT_FLD_PHOTO_PT] = 0;
  }
  if (p->fld_sel < CFG_LGHT_FLDS && !(p->fld_flags[p->fld_sel] & 1)) {
    const bool photo_row = p->fld_sel == CFG_LGHT_FLD_OVRD || p->fld_sel == CFG_LGHT_FLD_PHOTO_PT;
    // A photocell row that vanished has the point selector as its neighbour; a vanished gain or
    // offset row sends the cursor back to the unit selector.
    p->fld_sel = photo_row ? uint8_t(CFG_LGHT_FLD_PT) : uint8_t(CFG_LGHT_FLD_UNIT);
    d->last_sel = p->fld_sel;
  }
  // Rows that come or go take their labels with them.
  if (memcmp(before, p->fld_flags, sizeof before) != 0) p->full_fill = 1;
}

// Like put_int() and put_flt(), builds the record in a local variable and copies it bytewise,
// because the packed stream gives no alignment at the target. Returns the place for the next
// record.
uint8_t* put_list(uint8_t* at, int16_t x, int16_t y, int16_t w, int16_t cnt, const void* items, uint8_t ids) {
  list_fld f;
  memset(&f, 0, sizeof f);
  f.d = {0x42, FLD_STYLE, ids, 0, w, cnt, 0, items, 0};
  f.pos = pos_word(x, y);
  memcpy(at, &f, sizeof f);
  return at + sizeof f;
}

uint8_t* put_int(uint8_t* at, int16_t x, int16_t y) {
  int_fld f;
  memset(&f, 0, sizeof f);
  f.d.base = {0x52, FLD_STYLE, uint16_t(uint32_t(NUM_KIND) | CDP_INT_NO_UNIT), 1, 0, 40, {}};
  f.d.min = 0;
  f.d.max = 9;
  f.d.step = 1;
  f.pos = pos_word(x, y);
  memcpy(at, &f, sizeof f);
  return at + sizeof f;
}

uint8_t* put_flt(uint8_t* at, int16_t x, int16_t y, uint8_t width, float lo, float hi) {
  flt_fld f;
  memset(&f, 0, sizeof f);
  f.d.base = {0x51, FLD_STYLE, uint16_t(uint32_t(NUM_KIND) | CDP_INT_NO_UNIT), width, 2, 90, {}};
  f.d.min = lo;
  f.d.max = hi;
  f.d.step = 0.01f;
  f.pos = pos_word(x, y);
  memcpy(at, &f, sizeof f);
  return at + sizeof f;
}

// The order of the calls fixes the field numbers: unit 0, display channel 1 to 8, key channel 9 to
// 14. The CFG_LGHT_FLD constants, the number lists in set_flags(), choose_unit() and choice(), and
// the state pointers of bind_states() all depend on it, so a new row must be carried through to
// them.
void build_fields(cfg_lght_data* d) {
  uint8_t* at = d->fields;
  // The last argument differs from the other lists because these items are text numbers and not
  // strings.
  at = put_list(at, FLD_X, 54, 150, CFG_LGHT_UNITS, d->unit_txt, 1);
  for (uint32_t c = 0; c < 2; ++c) {
    at = put_list(at, FLD_X, row_y(c, 0), 120, CFG_LGHT_SRCS, SOURCES, 0);
    at = put_int(at, FLD_X, row_y(c, 1));
    at = put_flt(at, FLD_X, row_y(c, 2), 6, 0.0f, 100.0f);
    at = put_flt(at, FLD_X, row_y(c, 3), 4, 0.0f, 2.0f);
    at = put_list(at, FLD_X, row_y(c, 4), 90, 6, POINTS, 0);
    at = put_flt(at, FLD_X, row_y(c, 5), 7, -100.0f, 100.0f);
    if (c == 0) {
      at = put_flt(at, FLD_X, row_y(c, 6), 6, 0.0f, 100.0f);
      at = put_list(at, FLD_X, row_y(c, 7), 90, 6, POINTS, 0);
    }
  }
  // The end marker is a bare word without a descriptor; it closes the list that is registered with
  // the page.
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, 4);
  static_assert(sizeof(list_fld) * 7 + sizeof(int_fld) * 2 + sizeof(flt_fld) * 6 + 4 <= sizeof(cfg_lght_data::fields));
}

// Every field first gets its list index as state, then the numeric ones are redirected to their
// own variables. The pointers lead into the page data, so an edit lands there directly, and
// value_entered() or choice() carries it on into the record.
void bind_states(cdp_page_inst* p, cfg_lght_data* d) {
  for (uint32_t f = 0; f < CFG_LGHT_FLDS; ++f) p->fld_state[f] = &d->index[f];
  for (uint32_t c = 0; c < 2; ++c) {
    p->fld_state[fld_of(c, CFG_LGHT_FLD_RESP)] = &d->resp[c];
    p->fld_state[fld_of(c, CFG_LGHT_FLD_MIN)] = &d->min[c];
    p->fld_state[fld_of(c, CFG_LGHT_FLD_GAIN)] = &d->gain[c];
    p->fld_state[fld_of(c, CFG_LGHT_FLD_OFST)] = &d->ofst[c];
  }
  p->fld_state[CFG_LGHT_FLD_OVRD] = &d->ovrd;
}

// ---- softkeys ----

void set_skeys(cdp_ctx* ctx, const cfg_lght_data* d) {
  // The in-air lockout goes before the kind of unit: a remote unit's keys are locked then too. A
  // display unit has no separate active configuration here, so its keys are merely shown.
  const uint8_t st = cdp_cnfg_is_in_air_lockout() ? SK_LOCKED : remote(d) ? SK_USABLE : SK_SHOWN;
  cdp_skey_set_state(ctx, SK_SET_ACTV, st);
  cdp_skey_set_state(ctx, SK_ACTV_SET, st);
}

void init_skeys(cdp_ctx* ctx) {
  const cdp_skey_row rows[2] = {
      {int16_t(TXT_SET_ACTV), 0, CDP_SKEY_KIND_PLAIN, SK_SHOWN, 1, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
      {int16_t(TXT_ACTV_SET), 0, CDP_SKEY_KIND_PLAIN, SK_SHOWN, 2, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
  };
  cdp_skey_init_page(ctx, rows, 2, 0, 0);
}

// ---- choosing a unit ----

void choose_unit(cdp_ctx* ctx, cfg_lght_data* d, uint8_t unit) {
  // Set before anything else, as remote(), product() and the record reads go by it. The caller
  // must have written a pending remote edit already, because the changed mark is dropped below.
  d->unit = unit;
  d->aud_idx = aud_idx_of(unit);
  d->index[CFG_LGHT_FLD_UNIT] = unit;
  d->changed = 0;
  d->active_ok = 0;
  d->rdng = {};
  // These are the three point selectors; a point picked on the former unit must not stay open for
  // editing on the new one.
  for (uint32_t f : {5u, 8u, 13u}) d->index[f] = CFG_LGHT_PT_NONE;
  // A record that cannot be read leaves nothing of the unit shown before.
  memset(d->rec, 0, sizeof d->rec);
  floats_from_rec(d);
  lists_from_rec(d);
  if (remote(d)) {
    uint8_t r[CFG_LGHT_RMT_REC];
    if (read_rmt_rec(d, 1, r))
      rmt_to_edit(d, r);
    else
      UTL_rpt_err(SRC, __LINE__, 0, "set lighting record not readable");
    d->status_txt = STS_REQUESTING;
    d->status_shown = 1;
    d->first_active = 1;
    d->rq_state = CFG_LGHT_RQ_ASK;
    // Run at once, so that the request goes out now and the wait is already running at the next
    // update.
    rq_step(d);
  } else {
    if (read_dspl_rec(d, d->rec)) {
      floats_from_rec(d);
      lists_from_rec(d);
    } else {
      // Cleared again, since a failed read may have left part of a record behind.
      memset(d->rec, 0, sizeof d->rec);
      UTL_rpt_err(SRC, __LINE__, 0, "lighting record not readable");
    }
    d->status_txt = STS_NONE;
    d->status_shown = 0;
    d->rq_state = CFG_LGHT_RQ_IDLE;
    d->skip_read = 0;
  }
  read_aud(d);
  // Comes last because the flags depend on the source just read and on the audio-panel output.
  set_flags(ctx, d);
  set_skeys(ctx, d);
}

// ---- the curve editor ----

void move_one(uint8_t c[8], uint32_t i, int32_t dx, int32_t dy, bool falling) {
  // Each coordinate is held between those of the neighbouring points, and the outer points between
  // the neighbour and the graph's edge. With x values 0, 30, 60 and 100, moving the second point
  // by 50 stops it at 60.
  const int32_t x = c[2 * i], y = c[2 * i + 1];
  const int32_t xlo = i == 0 ? 0 : c[2 * i - 2], xhi = i == 3 ? 100 : c[2 * i + 2];
  int32_t ylo = i == 0 ? 0 : c[2 * i - 1], yhi = i == 3 ? 100 : c[2 * i + 3];
  // On the key channel's photocell curve the last segment may fall. The last point's y therefore
  // runs from 0 up to that of the third point, and the third point may rise to 100 without regard
  // to the last.
  if (falling && i == 3) {
    ylo = 0;
    yhi = c[5];
  } else if (falling && i == 2) {
    yhi = 100;
  }
  bool move_x = true, move_y = true;
  // An end point slides along the edge of the graph it lies on.
  if (i == 0 || i == 3) {
    // The position before the move decides. A first point at (0,0) may go either way; moved to
    // (10,0) it can slide along the bottom but not rise until x is back at 0. At (0,20) it can
    // move up and down but not to the right. A point away from the edges moves freely.
    move_y = x == 0 || x == 100 || (y > ylo && y < yhi);
    move_x = y == 0 || y == 100 || (x > xlo && x < xhi);
  }
  // Ordering the limits keeps the clamp meaningful when a record arrives with its points out of
  // order. An axis without movement is left untouched, so such a point is not pulled into range by
  // a move along the other axis.
  if (move_x && dx) c[2 * i] = uint8_t(clamp(x + dx, std::min(xlo, xhi), std::max(xlo, xhi)));
  if (move_y && dy) c[2 * i + 1] = uint8_t(clamp(y + dy, std::min(ylo, yhi), std::max(ylo, yhi)));
}

// The key's movement: y up for 0x2E..0x30, down for 0x32..0x34; x left for 0x2E, 0x34, 0x35,
// right for 0x30..0x32.
void move_of(uint16_t k, int32_t s, int32_t* dx, int32_t* dy) {
  *dy = (k >= 0x2E && k <= 0x30) ? s : (k >= 0x32 && k <= 0x34) ? -s : 0;
  *dx = (k == 0x2E || k == 0x34 || k == 0x35) ? -s : (k >= 0x30 && k <= 0x32) ? s : 0;
}

// The curve a point selector edits, and whether it is the key channel's photocell curve.
uint8_t* edited_curve(cfg_lght_data* d, uint32_t* pt, bool* falling) {
  *falling = false;
  // choice() keeps at most one selector open, so the order of the tests does not matter in use.
  // With PHOTO as source the photocell row is hidden, and the normal point selector edits the
  // photocell curve instead. The result points into the edit copy: writing through it changes the
  // record, and the drawing code compares it with the curves' addresses.
  if (d->index[CFG_LGHT_FLD_PT] != CFG_LGHT_PT_NONE) {
    *pt = d->index[CFG_LGHT_FLD_PT];
    return d->rec[0].source == CFG_LGHT_SRC_PHOTO ? d->rec[0].photo_curve : d->rec[0].curve;
  }
  if (d->index[CFG_LGHT_FLD_PT + CFG_LGHT_KEY_OFS] != CFG_LGHT_PT_NONE) {
    *pt = d->index[CFG_LGHT_FLD_PT + CFG_LGHT_KEY_OFS];
    *falling = d->rec[1].source == CFG_LGHT_SRC_PHOTO;
    return *falling ? d->rec[1].photo_curve : d->rec[1].curve;
  }
  if (d->index[CFG_LGHT_FLD_PHOTO_PT] != CFG_LGHT_PT_NONE) {
    *pt = d->index[CFG_LGHT_FLD_PHOTO_PT];
    return d->rec[0].photo_curve;
  }
  return nullptr;
}

bool curve_key(cfg_lght_data* d, const cdp_msg* m) {
  const uint16_t k = key_code(m);
  if (k < KEY_MOVE_FIRST || k > KEY_MOVE_LAST) return false;
  uint32_t pt = 0;
  bool falling = false;
  uint8_t* c = edited_curve(d, &pt, &falling);
  if (!c || pt > CFG_LGHT_PT_ALL) return false;
  // The step count is a signed byte; the key code alone gives the direction, so its sign is
  // dropped, and 0 counts as one step.
  const int32_t steps = int8_t(m->data[0]);
  int32_t dx = 0, dy = 0;
  move_of(k, steps == 0 ? 1 : std::abs(steps), &dx, &dy);
  uint8_t before[8];
  memcpy(before, c, 8);
  // Selector items 1 to 4 become point numbers 0 to 3, and ALL becomes 4.
  cfg_lght_move_pts(c, pt == CFG_LGHT_PT_ALL ? 4 : pt - 1, dx, dy, falling);
  // A move that was held at a limit changes nothing and so causes no record to be sent. The key
  // still counts as used.
  if (memcmp(before, c, 8) != 0) rec_changed(d);
  return true;
}

// ---- edits ----

void value_entered(cdp_ctx* ctx, cfg_lght_data* d, uint32_t f) {
  // Brings the key channel's fields back to the display channel's numbers so that one switch
  // serves both: field 11 becomes channel 1, field 3, the minimum. Field 8, the photocell point,
  // still belongs to channel 0.
  const uint32_t c = f >= CFG_LGHT_KEY_OFS + 1 ? 1 : 0;
  const uint32_t g = c ? f - CFG_LGHT_KEY_OFS : f;
  switch (g) {
    case CFG_LGHT_FLD_RESP:
      d->rec[c].resp_time = uint8_t(clamp(d->resp[c], 0, 9));
      break;
    case CFG_LGHT_FLD_MIN: {
      // A display's own minimum is never below 0.14 %; a remote unit's stays in percent.
      const float floor = (c == 0 && !remote(d)) ? 0.14f : 0.0f;
      const float v = d->min[c] > floor ? d->min[c] : floor;
      d->rec[c].min = uint16_t(clamp(nearest(double(v) * 100.0), 0, LVL_MAX));
      // Writes back what the record really holds, so an entry of 0.05 on the display channel shows
      // as 0.14.
      if (!remote(d)) d->min[c] = float(d->rec[c].min) / 100.0f;
      break;
    }
    case CFG_LGHT_FLD_OVRD:
      d->rec[0].photo_ovrd = int16_t(clamp(int32_t(double(d->ovrd) * 100.0), 0, LVL_MAX));
      break;
    case CFG_LGHT_FLD_GAIN:
      // Gain and offset belong to the audio panel and not to the lighting record. They go straight
      // to its interface, and the return skips rec_changed().
      if (d->aud_idx != AUD_NONE) iop_hux_lght_set_gain(c + 1, d->aud_idx, int16_t(nearest(double(d->gain[c]) * 100.0)));
      return;
    case CFG_LGHT_FLD_OFST:
      if (d->aud_idx != AUD_NONE) iop_hux_lght_set_ofst(c + 1, d->aud_idx, int16_t(nearest(double(d->ofst[c]) * 100.0)));
      return;
    default:
      return;
  }
  rec_changed(d);
  cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
}

void choice(cdp_ctx* ctx, cfg_lght_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint8_t sel = p->fld_sel;
  // Saved before the message is processed, because that stores the new item in this same slot; a
  // refused choice is undone with it.
  const uint16_t before = sel < CFG_LGHT_FLDS ? d->index[sel] : 0;
  const uint8_t r = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (r != CDP_FLD_ENTERED || sel >= CFG_LGHT_FLDS) return;
  const uint16_t item = d->index[sel];
  if (sel == CFG_LGHT_FLD_UNIT) {
    if (item >= CFG_LGHT_UNITS || !d->enbl[item]) {
      d->index[sel] = before;
      UTL_rpt_err(SRC, __LINE__, 0, "unit not available");
    } else {
      // Must come before choose_unit(), which moves to the new unit and forgets the pending edit.
      if (remote(d) && d->changed) write_rmt(d);
      choose_unit(ctx, d, uint8_t(item));
      p->full_fill = 1;
    }
  } else if (sel == CFG_LGHT_FLD_SRC || sel == CFG_LGHT_FLD_SRC + CFG_LGHT_KEY_OFS) {
    if (item >= CFG_LGHT_SRCS) {
      d->index[sel] = before;
    } else {
      d->rec[sel == CFG_LGHT_FLD_SRC ? 0 : 1].source = uint8_t(item);
      rec_changed(d);
      set_flags(ctx, d);
      // A new source can add or remove the photocell rows, so the fixed texts are drawn again.
      p->full_fill = 1;
    }
  } else if (sel == CFG_LGHT_FLD_PT || sel == CFG_LGHT_FLD_PHOTO_PT || sel == CFG_LGHT_FLD_PT + CFG_LGHT_KEY_OFS) {
    if (item > CFG_LGHT_PT_ALL) d->index[sel] = before;
    // One point selector at a time.
    for (uint32_t f : {5u, 8u, 13u})
      if (f != sel) d->index[f] = CFG_LGHT_PT_NONE;
  }
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
}

// ---- the selection ----

void sel_changed(cdp_ctx* ctx, cfg_lght_data* d) {
  const uint8_t sel = ctx->cur->fld_sel;
  // Both update() and the selection message lead here. Remembering the last field makes the second
  // call for the same move do nothing.
  if (sel == d->last_sel) return;
  d->last_sel = sel;
  // A pending edit leaves as soon as the cursor reaches the unit selector, before another unit can
  // be picked.
  if (sel == CFG_LGHT_FLD_UNIT && remote(d) && d->changed) write_rmt(d);
  if (sel < CFG_LGHT_FLDS && level_field(sel)) {
    // The key's lighting is switched only on entering or leaving the level fields; going from a
    // minimum to an offset sends nothing new. Without a cursor the field number is outside the
    // range, which counts as leaving.
    if (!d->knob_flag) cdp_mngr_set_lighting(KNOB_KEY, 1);
    d->knob_flag = 1;
  } else if (d->knob_flag) {
    cdp_mngr_set_lighting(KNOB_KEY, 0);
    d->knob_flag = 0;
  }
}

// ---- drawing ----

int16_t gx(int32_t pct100) { return int16_t(GRAPH_ORG_X + clamp(pct100, 0, LVL_MAX) * 256 / LVL_MAX); }
// Screen y grows downwards, so the level is subtracted: 25 % on the upper graph is 384 - 64 = 320.
// Levels outside 0 to 100 % are drawn on the edge.
int16_t gy(uint32_t c, int32_t pct100) { return int16_t(GRAPH_BASE[c] - clamp(pct100, 0, LVL_MAX) * 256 / LVL_MAX); }

void line(GFX_ctx* g, int16_t x0, int16_t y0, int16_t x1, int16_t y1, uint8_t clr) {
  cdp_fld_set_all(g, cdp_fld_pal(clr));
  g->cur_x = x0;
  g->cur_y = y0;
  GFX_line_to(g, x1, y1, 0);
}

void draw_curve(GFX_ctx* g, uint32_t c, const uint8_t pts[8], uint8_t clr) {
  for (uint32_t i = 0; i + 1 < 4; ++i)
    line(g, gx(pts[2 * i] * 100), gy(c, pts[2 * i + 1] * 100), gx(pts[2 * i + 2] * 100), gy(c, pts[2 * i + 3] * 100),
         clr);
}

// The curves a graph shows: a display unit's edit copy, a remote unit's active record.
bool graph_curves(const cfg_lght_data* d, uint32_t c, const uint8_t** curve, const uint8_t** photo, uint8_t* source) {
  if (!remote(d)) {
    *curve = d->rec[c].curve;
    *photo = d->rec[c].photo_curve;
    *source = d->rec[c].source;
    return true;
  }
  // Without an active record the graph keeps its axes, live levels and edit marks but has no
  // curves.
  if (!d->active_ok) return false;
  *curve = d->active + 8 + 16 * c;
  *photo = d->active + 16 + 16 * c;
  *source = d->active[3 * c + 2];
  return true;
}

void draw_graph(cdp_ctx* ctx, const cfg_lght_data* d, uint32_t c) {
  GFX_ctx* g = &ctx->cnvs;
  cdp_fld_cnvs_keep keep(g);
  cdp_fld_set_all(g, cdp_fld_pal(CLR_BOX));
  // The whole box is filled first, which removes the lines of the previous update; what is drawn
  // later lies on top.
  GFX_fill_rect(g, GRAPH_X, GRAPH_Y[c], GRAPH_W, GRAPH_W);
  const int16_t base = GRAPH_BASE[c];
  for (int16_t w = 0; w < 2; ++w) {
    line(g, GRAPH_ORG_X, int16_t(base + w), GRAPH_ORG_X + 256, int16_t(base + w), CLR_AXIS);
    line(g, int16_t(GRAPH_ORG_X - w), base, int16_t(GRAPH_ORG_X - w), base - 256, CLR_AXIS);
  }
  const cfg_lght_rdng& r = d->rdng;
  if (r.valid) {
    line(g, GRAPH_ORG_X, gy(c, d->rec[c].min), GRAPH_ORG_X + 256, gy(c, d->rec[c].min), CLR_MIN);
    line(g, GRAPH_ORG_X, gy(c, r.out[c]), GRAPH_ORG_X + 256, gy(c, r.out[c]), CLR_OUT);
    line(g, gx(r.in[c]), base, gx(r.in[c]), base - 256, CLR_IN);
  }
  const uint8_t *curve = nullptr, *photo = nullptr;
  uint8_t source = 0;
  if (graph_curves(d, c, &curve, &photo, &source)) {
    draw_curve(g, c, source == CFG_LGHT_SRC_PHOTO ? photo : curve, CLR_CURVE);
    if (c == 0 && source != CFG_LGHT_SRC_PHOTO) {
      draw_curve(g, c, photo, CLR_PHOTO);
      // The remote record holds the threshold in whole percent, the display record in hundredths;
      // both are brought to hundredths for gx().
      const int32_t thrsh = remote(d) ? d->active[0] * 100 : d->rec[0].photo_ovrd;
      line(g, gx(thrsh), base, gx(thrsh), base - 256, CLR_THRSH);
    }
  }
  // The points being edited, with the numbers of a single one.
  uint32_t pt = 0;
  bool falling = false;
  // The cast is needed because edited_curve() returns a writable pointer; here the points are only
  // read. They come from the edit copy, so on a remote unit the marks show the set points against
  // the active curve.
  const uint8_t* e = edited_curve(const_cast<cfg_lght_data*>(d), &pt, &falling);
  const bool here = e && (c == 0 ? (e == d->rec[0].curve || e == d->rec[0].photo_curve)
                                 : (e == d->rec[1].curve || e == d->rec[1].photo_curve));
  if (!here) return;
  cdp_fld_set_all(g, cdp_fld_pal(CLR_MARK));
  for (uint32_t i = 0; i < 4; ++i)
    if (pt == CFG_LGHT_PT_ALL || pt == i + 1) GFX_circle(g, gx(e[2 * i] * 100), gy(c, e[2 * i + 1] * 100), 3, 0);
}

void draw_pct(cdp_ctx* ctx, int16_t x, int16_t y, bool shown, int32_t pct100) {
  char t[16] = "";
  if (shown) snprintf(t, sizeof t, "%d.%02d%%", int(pct100 / 100), int(std::abs(pct100) % 100));
  cfg_pg_draw_text(ctx, x, y, VAL_STYLE, t, 110);
}

// Draws the parts that stay the same between updates, and runs only when full_fill is set.
// Whatever alters the kind of unit or the visible rows must set that flag, or old labels remain.
void draw_frame(cdp_ctx* ctx, const cfg_lght_data* d) {
  cfg_pg_clear(ctx);
  const bool rmt = remote(d);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "LIGHTING CONFIGURATION", 0);
  cfg_pg_draw_text(ctx, LBL_X, 54, LBL_STYLE, "UNIT", 0);
  const char* chnl[2] = {rmt ? "ANNUNCIATOR" : "DISPLAY", rmt ? "BACKLIGHT" : "KEY"};
  const char* legend[2] = {rmt ? "ACTIVE CURVE" : "SET CURVE", rmt ? "ACTIVE PHOTO" : "SET PHOTO"};
  static const char* const ROWS[8] = {"SOURCE", "RESPONSE TIME", "MINIMUM %", "GAIN",
                                      "CURVE POINT", "OFFSET %", "PHOTO OVRD %", "PHOTO POINT"};
  for (uint32_t c = 0; c < 2; ++c) {
    cfg_pg_draw_box(ctx, 19, CHNL_BOX_Y[c], 640, CHNL_BOX_H[c], chnl[c]);
    // Row r belongs to field r + 1 of its channel, as field 0 is the unit selector. The key
    // channel has no photocell rows and stops after six.
    for (uint32_t r = 0; r < (c == 0 ? 8u : 6u); ++r)
      if (ctx->cur->fld_flags[fld_of(c, r + 1)] & 2) cfg_pg_draw_text(ctx, LBL_X, row_y(c, r), LBL_STYLE, ROWS[r], 0);
    cfg_pg_draw_text(ctx, RD_LBL_X, row_y(c, 0), LBL_STYLE, "OUTPUT", 0);
    cfg_pg_draw_text(ctx, RD_LBL_X, row_y(c, 1), LBL_STYLE, "INPUT", 0);
    if (rmt) {
      cfg_pg_draw_text(ctx, RD_LBL_X, row_y(c, 2), LBL_STYLE, "ACTV MIN", 0);
      cfg_pg_draw_text(ctx, RD_LBL_X, row_y(c, 3), LBL_STYLE, "ACTV RESP", 0);
      cfg_pg_draw_text(ctx, RD_LBL_X, row_y(c, 4), LBL_STYLE, "ACTV SRC", 0);
    }
    cfg_pg_draw_text(ctx, int16_t(GRAPH_X + 10), int16_t(GRAPH_Y[c] - 14), LBL_STYLE, legend[0], 0);
    cfg_pg_draw_text(ctx, int16_t(GRAPH_X + 140), int16_t(GRAPH_Y[c] - 14), LBL_STYLE, legend[1], 0);
  }
  cfg_pg_draw_text(ctx, RD_LBL_X, row_y(0, 2), LBL_STYLE, rmt ? "" : "PHOTOCELL", 0);
}

void draw(cdp_ctx* ctx, cfg_lght_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (p->full_fill) {
    draw_frame(ctx, d);
    p->full_fill = 0;
  }
  const cfg_lght_rdng& r = d->rdng;
  cfg_pg_draw_text(ctx, 420, 54, VAL_STYLE, d->status_shown ? STATUS_TXT[d->status_txt % 3] : "", 200);
  for (uint32_t c = 0; c < 2; ++c) {
    draw_pct(ctx, RD_VAL_X, row_y(c, 0), r.valid, r.out[c]);
    draw_pct(ctx, RD_VAL_X, row_y(c, 1), r.valid, r.in[c]);
    if (remote(d)) {
      const uint8_t* a = d->active;
      const bool on = d->active_ok;
      draw_pct(ctx, RD_VAL_X, row_y(c, 2), on, rmt_pct100(uint32_t(a[40 + 2 * c] | a[41 + 2 * c] << 8)));
      char t[8] = "";
      if (on) snprintf(t, sizeof t, "%u", unsigned(a[3 * c + 1]));
      cfg_pg_draw_text(ctx, RD_VAL_X, row_y(c, 3), VAL_STYLE, t, 110);
      cfg_pg_draw_text(ctx, RD_VAL_X, row_y(c, 4), VAL_STYLE, on && a[3 * c + 2] < CFG_LGHT_SRCS ? SOURCES[a[3 * c + 2]] : "",
                       110);
    }
  }
  if (!remote(d)) draw_pct(ctx, RD_VAL_X, row_y(0, 2), r.valid, r.photo);
  cfg_pg_draw_text(ctx, RD_LBL_X, row_y(0, 3), LBL_STYLE, r.valid && r.ovrd ? "PHOTO OVRD" : "", 130);
  for (uint32_t c = 0; c < 2; ++c) draw_graph(ctx, d, c);
  // The numbers of a single point being edited, below its graph.
  uint32_t pt = 0;
  bool falling = false;
  const uint8_t* e = edited_curve(d, &pt, &falling);
  for (uint32_t c = 0; c < 2; ++c) {
    char t[24] = "";
    const bool here = e && (c == 0 ? (e == d->rec[0].curve || e == d->rec[0].photo_curve)
                                   : (e == d->rec[1].curve || e == d->rec[1].photo_curve));
    // Item ALL is 5 and gives no numbers. Point 3 reads bytes 4 and 5.
    if (here && pt >= 1 && pt <= 4) snprintf(t, sizeof t, "X %u  Y %u", unsigned(e[2 * pt - 2]), unsigned(e[2 * pt - 1]));
    cfg_pg_draw_text(ctx, GRAPH_X, int16_t(GRAPH_Y[c] + GRAPH_W + 12), VAL_STYLE, t, GRAPH_W);
  }
  const uint8_t crsr = cdp_cnfg_is_in_air_lockout() ? uint8_t(CDP_FLD_NONE) : p->fld_sel;
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, crsr);
  ctx->cnvs.dirty = 1;
}

// ---- the handlers ----

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_lght_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_lght_data), CFG_LGHT_FLDS));
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  for (uint32_t u = 0; u < CFG_LGHT_UNITS; ++u) d->unit_txt[u] = UNITS[u].label;
  // The descriptors must be complete before they are registered, and the states bound before the
  // first update draws the fields.
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  bind_states(p, d);
  p->fld_sel = CDP_FLD_NONE;
  d->last_sel = CDP_FLD_NONE;
  init_skeys(ctx);
  SYS_set_skey_blt(1);
  // This unit's own bit is added, so it counts as present whatever the presence word says.
  const uint32_t me = SYS_get_this_lru(), present = SYS_get_lrus_present() | me;
  uint8_t own = 0;
  for (uint32_t u = 0; u < CFG_LGHT_UNITS; ++u) {
    // A display unit can be chosen when it is present, a remote unit when its link is configured;
    // choice() refuses the others.
    d->enbl[u] = u < CFG_LGHT_DSPL_UNITS ? (present & UNITS[u].bit) != 0 : iohub_cnfg_is_lnk_cnfgd(UNITS[u].link);
    if (u < CFG_LGHT_DSPL_UNITS && UNITS[u].bit == me) own = uint8_t(u);
  }
  choose_unit(ctx, d, own);
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, cfg_lght_data* d) {
  cdp_page_inst* p = ctx->cur;
  // Dropping the cursor before sel_changed() lets the key lighting go off in this same pass.
  if (cdp_cnfg_is_in_air_lockout() && p->fld_sel != CDP_FLD_NONE) p->fld_sel = CDP_FLD_NONE;
  sel_changed(ctx, d);
  if (remote(d)) {
    // The live readings and the request cycle of a remote unit pause while another page lies on
    // top, and go on from the same state afterwards.
    if (ctx->top == p) {
      read_rmt_rdng(d);
      rq_step(d);
    }
  } else {
    if (d->skip_read) {
      d->skip_read = 0;
    } else {
      // Read into a local copy, so a failed read leaves the last good record in use. A good one
      // replaces the edit copy, which is why rec_changed() holds off one read after sending an
      // edit.
      cfg_lght_chnl rec[2];
      if (read_dspl_rec(d, rec)) {
        memcpy(d->rec, rec, sizeof rec);
        floats_from_rec(d);
        lists_from_rec(d);
      }
    }
    read_dspl_rdng(d);
  }
  // The flags depend on the record read above, and the drawing on flags, softkeys and readings, so
  // draw() has to stay last.
  set_flags(ctx, d);
  set_skeys(ctx, d);
  draw(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key(cdp_ctx* ctx, cfg_lght_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t k = key_code(ctx->msg);
  if (cdp_cnfg_is_in_air_lockout() && p->fld_sel != CDP_FLD_NONE && (k == KEY_OUTER || k == KEY_ENT)) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  // Taken before the field handler runs, so that an entered value is credited to the field that
  // had the cursor at that time.
  const uint8_t sel = p->fld_sel;
  const uint8_t r = cdp_pg_fld_key_hndlr(ctx);
  if (r == CDP_FLD_ENTERED && sel < CFG_LGHT_FLDS) {
    value_entered(ctx, d, sel);
    // Only a key that the field handler passes on can move curve points. One that curve_key()
    // refuses as well keeps the state that handler gave it.
    ctx->dspch_state = CDP_DSPCH_HANDLED;
  } else if (r == CDP_DSPCH_DELIVER && curve_key(d, ctx->msg)) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  }
}

void skey(cdp_ctx* ctx, cfg_lght_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t k = ctx->msg->data[0];
  if (k != SK_SET_ACTV && k != SK_ACTV_SET) {
    // A softkey this page does not have: reported, nothing changes.
    UTL_rpt_err(SRC, __LINE__, 0, "softkey index");
    return;
  }
  if (!remote(d) || cdp_cnfg_is_in_air_lockout()) return;
  // The pending edit goes out before the question is asked, so that a copy from set to active does
  // not miss it.
  if (d->changed) write_rmt(d);
  cdp_pg_cnfg_prompt_set_actv(ctx, k, CFG_UNIT_Q_ACTV, CFG_UNIT_Q_COPY);
}

void answer(cdp_ctx* ctx, cfg_lght_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (!remote(d)) return;
  // The two question numbers must be the same as those given to the prompt in skey(), since they
  // link the answer to its question.
  cdp_pg_cnfg_answer_set_actv(ctx, product(d), CFG_LGHT_ITEM, CFG_UNIT_Q_ACTV, CFG_UNIT_Q_COPY);
}

void close(cdp_ctx* ctx, cfg_lght_data* d) {
  // Both the pending edit and the key lighting are settled while the page data is still in hand,
  // before the common close handler runs.
  if (remote(d) && d->changed) write_rmt(d);
  if (d->knob_flag) {
    cdp_mngr_set_lighting(KNOB_KEY, 0);
    d->knob_flag = 0;
  }
  cdp_pg_close_hndlr(ctx);
}

}  // namespace

extern "C" {

void cfg_lght_move_pts(uint8_t curve[8], uint32_t pt, int32_t dx, int32_t dy, bool falling) {
  if (!curve || pt > 4) return;
  if (pt < 4) {
    move_one(curve, pt, dx, dy, falling);
    return;
  }
  // All four: each axis apart, the leading point first so that none is held by one not yet moved.
  for (uint32_t n = 0; n < 4; ++n) move_one(curve, dx > 0 ? 3 - n : n, dx, 0, falling);
  // For a rising curve with y values 10 and 20 and a move of 15, starting below would stop the
  // lower point at 20; starting above gives 35 and then 25. Points that reach the edge stay there
  // while the others close up, so moving back does not restore the old shape.
  for (uint32_t n = 0; n < 4; ++n) move_one(curve, dy > 0 ? 3 - n : n, 0, dy, falling);
}

// Entry point for the page's messages. The initial call is answered before the current page is
// looked at, and opening is handled before data_of(), because open() is what creates the data.
// Edits and keys mostly change the data and queue an update, which reads, sets the flags and
// draws. An unlisted message leaves the dispatch state as it was.
void cdp_pg_cnfg_lght_hndlr(cdp_ctx* ctx) {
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
  cfg_lght_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx, d); break;
    case OP_CHOICE: choice(ctx, d); break;
    case OP_SEL_CHANGED:
      sel_changed(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_SKEY_PRESS: skey(ctx, d); break;
    case CDP_OP_CONFIRM_RESULT: answer(ctx, d); break;
    case CDP_OP_CLOSE: close(ctx, d); break;
    default: break;
  }
}

}  // extern "C"
