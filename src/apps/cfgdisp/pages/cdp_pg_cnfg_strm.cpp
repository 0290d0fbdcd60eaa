// The STORMSCOPE CONFIGURATION page: the lightning sensor's configuration word decoded into texts
// and lamps, its fault list, the last eight strikes, its counts and heading, and the sensor's data
// page as fourteen lines; the technician picks the sensor's mode and the data page it sends. At
// the first opening in a run of the application, a sensor reporting its antenna fault is asked
// whether its antenna is mounted where it says.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_popup.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_variants.h"
#include "cfgdisp_wx.h"
#include "iohub_pkt_intf.h"
#include "iop_tcas_intf.h"
#include "tsk_usr.h"
#include "utl_posn.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_strm";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  FLD_STYLE = 0x1026,
  VAL_STYLE = 0x201026,
  ROW_STYLE = 0x0826,
  CNFRM_YES_NO = 0,
  ANS_YES = 1,
  ANS_NO = 0,
  // Marks an unused slot among the fault codes: ask_antenna stops at the first one, and draw
  // leaves the row of such a slot empty.
  FAULT_END = 255,
  BIT_MOUNT = 17,
  BIT_SENSE = 18,
  STRIKES_AT = 24,
  STRIKE_SIZE = 12,
};
// The system's events after which the values are drawn again.
enum : uint16_t { OP_EV_8005 = 0x8005, OP_EV_8006 = 0x8006, OP_EV_8048 = 0x8048, OP_EV_8049 = 0x8049, OP_EV_804A = 0x804A };
// NO_HEADING is recognised by exact comparison, so it has to travel unchanged from
// iop_strm_get_angle through read_all to draw. Any arithmetic on it would make the test in draw
// fail and a huge number would be printed.
constexpr float NO_HEADING = 1e25f, RAD_TO_DEG = 57.29578f;
// The position in this list is the value sent to the sensor with CFG_STRM_CMD_PAGE, so reordering
// the texts changes what is requested, not just what is shown.
const char* const PAGE_TXT[CFG_STRM_PAGES] = {"SW vrsn", "Config", "Environment", "Fault log"};
// Here too the list position is what gets sent. It has no relation to the letters 'A' to 'E' by
// which the sensor reports its mode: "Weather" is position 4 here but is decoded from 'A'.
const char* const MODE_TXT[CFG_STRM_MODES] = {"Demo", "Noise monitor", "Self test", "Strike test", "Weather"};
const char* const LAMP_TXT[CFG_STRM_LAMPS] = {"HEADING FLAG", "HEADING STAB", "HEADING VALID", "SYNC ANGLE", "SYNC REF"};
// Runs parallel to LAMP_TXT: lamp i carries label LAMP_TXT[i] and shows bit LAMP_BIT[i] of the
// configuration word, so "HEADING FLAG" follows bit 27. Change the two arrays together.
constexpr uint32_t LAMP_BIT[CFG_STRM_LAMPS] = {27, 28, 26, 24, 25};

// The antenna question is asked at most once in a run of the application.
bool g_antenna_answered = false;

cfg_strm_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_strm_data*>(ctx->cur->data) : nullptr; }
uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }
// Copies the bytes instead of casting the pointer, because the record is a plain byte array with
// no promised alignment. The value is taken in the processor's own byte order.
uint32_t u32_at(const uint8_t* p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}

#pragma pack(push, 1)
// Packed so that the position follows its descriptor without padding and the next entry can start
// directly after it in the byte buffer.
struct list_fld {
  cdp_fld_pick_list_desc d;
  uint32_t pos;
};
#pragma pack(pop)

// Writes one entry and returns the address just past it, so calls can be chained. Only the pointer
// to the items is stored, so the array must live as long as the page does; the constant tables
// above do.
uint8_t* put_list(uint8_t* at, int16_t x, int16_t y, const char* const* items, uint16_t n) {
  list_fld f;
  memset(&f, 0, sizeof f);
  f.d = {0x42, FLD_STYLE, 0, 0, 160, int16_t(n), 0, items, 0};
  f.pos = pos_word(x, y);
  memcpy(at, &f, sizeof f);
  return at + sizeof f;
}

// The page list goes in first and the mode list second. CFG_STRM_F_PAGE and CFG_STRM_F_MODE, which
// open and on_choice use as field numbers, have to match this order. The buffer needs room for
// both entries and the end word.
void build_fields(cfg_strm_data* d) {
  uint8_t* at = put_list(d->fields, 665, 63, PAGE_TXT, CFG_STRM_PAGES);
  at = put_list(at, 249, 501, MODE_TXT, CFG_STRM_MODES);
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, sizeof end);
}

const char* mount_text(uint32_t word) { return (word >> BIT_MOUNT) & 1 ? "Top" : "Bottom"; }

// ---- the sensor's data ----

void read_strikes(cfg_strm_data* d) {
  uint8_t r[CFG_STRM_REC];
  iop_strm_get_rec(r);
  // The count is kept as reported. All strike slots are decoded below regardless of it, and draw
  // shows only the rows whose index is under the count.
  d->strikes = r[0];
  for (uint32_t s = 0; s < CFG_STRM_STRIKES; ++s) {
    // Strike s starts at byte 24 + 12 * s, so strike 1 starts at byte 36. Its bearing is at +0,
    // the first range at +4 and the second at +8.
    const uint8_t* e = r + STRIKES_AT + STRIKE_SIZE * s;
    int32_t deg = 0;
    cnvt_scir_to_deg_360(&deg, int32_t(u32_at(e)));
    d->strike[s].bearing = deg;
    // The conversion to an integer cuts the fraction off: a product of 4.9 is stored as 4.
    d->strike[s].close_nm = uint32_t(float(u32_at(e + 4)) * CFG_STRM_M_TO_NM);
    d->strike[s].strike_nm = uint32_t(float(u32_at(e + 8)) * CFG_STRM_M_TO_NM);
  }
}

void read_faults(uint8_t out[CFG_STRM_FAULTS]) {
  uint32_t w[2] = {0, 0};
  if (!iop_strm_get_word(w)) w[0] = w[1] = 0;
  // Each byte of the two words is one fault code, taken in memory order. Two words give eight
  // bytes, so CFG_STRM_FAULTS must not go above 8.
  memcpy(out, w, CFG_STRM_FAULTS);
}

// The data text as fourteen lines of 25 characters.
void read_text(cfg_strm_data* d) {
  char t[CFG_STRM_TEXT + 1] = "";
  if (!iop_strm_get_text(t) || t[0] == 0) snprintf(t, sizeof t, "<NO DATA AVAILABLE>");
  // Ends the text even if it fills the whole buffer, so that strlen stays inside the array.
  t[CFG_STRM_TEXT] = 0;
  const size_t n = strlen(t);
  for (uint32_t l = 0; l < CFG_STRM_LINES; ++l) {
    const size_t at = size_t(l) * CFG_STRM_LINE;
    const size_t line = CFG_STRM_LINE;
    const size_t k = at < n ? (n - at < line ? n - at : line) : 0;
    // Past the end of the text the source falls back to the start of the buffer; nothing is copied
    // then, but the pointer stays valid.
    memcpy(d->lines[l], t + (at < n ? at : 0), k);
    d->lines[l][k] = 0;
  }
}

// Takes a complete set of values into the page data. draw works from that copy alone, so it can
// run again on an event without asking the sensor.
void read_all(cfg_strm_data* d) {
  uint32_t word = 0;
  iop_strm_intf_get_cnfg(&word);
  cfg_strm_decode(word, d);
  read_strikes(d);
  read_faults(d->faults);
  const float a = iop_strm_get_angle();
  // The angle comes in radians: 1.5 becomes about 85.94, which draw prints as 86. The marker for
  // no heading skips the multiplication.
  d->heading = a == NO_HEADING ? NO_HEADING : a * RAD_TO_DEG;
  read_text(d);
  uint32_t trig = 0;
  d->triggers = iop_strm_get_state(&trig) ? trig : 0;
}

// Sends the chosen data page and notes the time. update calls this again once more than
// CFG_STRM_PAGE_MS has passed, so the request is repeated for as long as the page is open.
void request_page(cfg_strm_data* d) {
  iop_strm_intf_send_cmd(CFG_STRM_CMD_PAGE, d->page_item);
  d->page_at = tsk_usr_get_timer();
}

// ---- drawing ----

void draw_static(cdp_ctx* ctx) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "STORMSCOPE\xAE", 0);
  cfg_pg_draw_box(ctx, 19, 32, 483, 201, "CONFIGURATION");
  static const char* const ROWS[5] = {"STATUS", "MODE", "ANT MOUNT", "HEADING FORMAT", "HDG FLAG SENSE"};
  for (uint32_t r = 0; r < 5; ++r) cfg_pg_draw_text(ctx, 38, int16_t(64 + 30 * r), LBL_STYLE, ROWS[r], 0);
  for (uint32_t i = 0; i < CFG_STRM_LAMPS; ++i) cfg_pg_draw_text(ctx, 338, int16_t(64 + 30 * i), LBL_STYLE, LAMP_TXT[i], 0);
  cfg_pg_draw_box(ctx, 19, 252, 483, 499, "TEST");
  cfg_pg_draw_text(ctx, 38, 279, LBL_STYLE, "FAULTS", 0);
  cfg_pg_draw_text(ctx, 161, 279, LBL_STYLE, "C RANGE", 0);
  cfg_pg_draw_text(ctx, 287, 279, LBL_STYLE, "BRG", 0);
  cfg_pg_draw_text(ctx, 394, 279, LBL_STYLE, "S RANGE", 0);
  cfg_pg_draw_text(ctx, 38, 501, LBL_STYLE, "MODE", 0);
  cfg_pg_draw_text(ctx, 300, 501, LBL_STYLE, "STRIKE COUNT", 0);
  cfg_pg_draw_text(ctx, 38, 531, LBL_STYLE, "STATUS", 0);
  cfg_pg_draw_text(ctx, 38, 561, LBL_STYLE, "TRIGGER COUNT", 0);
  cfg_pg_draw_text(ctx, 38, 591, LBL_STYLE, "HEADING", 0);
  cfg_pg_draw_box(ctx, 521, 32, 483, 499, "DATA");
  cfg_pg_draw_text(ctx, 540, 63, LBL_STYLE, "DATA", 0);
}

void draw_num(cdp_ctx* ctx, int16_t x, int16_t y, uint32_t v, int16_t w) {
  char t[16];
  snprintf(t, sizeof t, "%u", unsigned(v));
  cfg_pg_draw_text(ctx, x, y, VAL_STYLE, t, w);
}

// Does not check whether the page is on top. Each caller has to do so first, or a pop-up would be
// painted over.
void draw(cdp_ctx* ctx, cfg_strm_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (p->full_fill) {
    draw_static(ctx);
    p->full_fill = 0;
  }
  const char* const texts[5] = {d->status, d->mode, d->mount, d->hdg_fmt, d->hdg_sense};
  for (uint32_t r = 0; r < 5; ++r) cfg_pg_draw_text(ctx, 188, int16_t(64 + 30 * r), VAL_STYLE, texts[r], 140);
  for (uint32_t i = 0; i < CFG_STRM_LAMPS; ++i) cfg_pg_draw_ind(ctx, 477, int16_t(52 + 30 * i), d->lamp[i]);
  for (uint32_t f = 0; f < CFG_STRM_FAULTS; ++f) {
    char t[8] = "";
    if (d->faults[f] != FAULT_END) snprintf(t, sizeof t, "%u", unsigned(d->faults[f]));
    cfg_pg_draw_text(ctx, 118, int16_t(302 + 23 * f), VAL_STYLE, t, 40);
    const bool shown = f < d->strikes;
    char c[12] = "", b[12] = "", s[12] = "";
    if (shown) {
      snprintf(c, sizeof c, "%u", unsigned(d->strike[f].close_nm));
      // Bearings are padded to three digits, so 7 is shown as 007.
      snprintf(b, sizeof b, "%03d", int(d->strike[f].bearing));
      snprintf(s, sizeof s, "%u", unsigned(d->strike[f].strike_nm));
    }
    cfg_pg_draw_text(ctx, 249, int16_t(302 + 23 * f), VAL_STYLE, c, 60);
    cfg_pg_draw_text(ctx, 356, int16_t(302 + 23 * f), VAL_STYLE, b, 60);
    cfg_pg_draw_text(ctx, 464, int16_t(302 + 23 * f), VAL_STYLE, s, 36);
  }
  draw_num(ctx, 464, 501, d->strikes, 36);
  cfg_pg_draw_text(ctx, 249, 531, VAL_STYLE, d->status, 200);
  draw_num(ctx, 249, 561, d->triggers, 100);
  char h[16] = "----";
  if (d->heading != NO_HEADING) snprintf(h, sizeof h, "%.0f\x91", double(d->heading));
  cfg_pg_draw_text(ctx, 249, 591, VAL_STYLE, h, 100);
  for (uint32_t l = 0; l < CFG_STRM_LINES; ++l) cfg_pg_draw_text(ctx, 545, int16_t(100 + 23 * l), ROW_STYLE, d->lines[l], 440);
  // This message is not sent anywhere from here; it only tells the field drawing which page and
  // operation it is for.
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->cnvs.dirty = 1;
}

// ---- the handlers ----

// A sensor that reports its antenna fault and is not "Ok" is asked once whether the antenna is
// mounted where it says.
void ask_antenna(cdp_ctx* ctx) {
  // The flag is set in answer, not here. An opening that finds no antenna fault, or a sensor that
  // is "Ok", leaves it clear, so a later opening can still ask.
  if (g_antenna_answered) return;
  uint8_t faults[CFG_STRM_FAULTS];
  // Read directly from the sensor because open calls this before the first update has filled the
  // page data.
  read_faults(faults);
  uint32_t word = 0;
  iop_strm_intf_get_cnfg(&word);
  if ((word & 0xFF) == 'P') return;
  bool antenna = false;
  for (uint8_t f : faults) {
    if (f == FAULT_END) break;
    antenna |= f == CFG_STRM_FAULT_ANTENNA;
  }
  if (!antenna) return;
  char q[40];
  snprintf(q, sizeof q, "ANTENNA ON: %s?", mount_text(word));
  // The question number comes back in the second data byte of the result, where answer checks it.
  cdp_cnfg_ask_cnfrm(ctx, CNFRM_YES_NO, q, CFG_STRM_Q_ANTENNA);
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_strm_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_strm_data), CFG_STRM_FLDS));
  if (!d) return;
  memset(d, 0, sizeof *d);
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  p->fld_state[CFG_STRM_F_PAGE] = &d->page_item;
  p->fld_state[CFG_STRM_F_MODE] = &d->mode_item;
  p->fld_sel = CDP_FLD_NONE;
  d->mode_item = CFG_STRM_MODE_WEATHER;
  request_page(d);
  // Discards the time request_page has just noted. The first update that finds the timer above
  // CFG_STRM_PAGE_MS therefore repeats the request at once instead of waiting a full interval.
  d->page_at = 0;
  for (uint16_t& l : d->lamp) l = CFG_IND_FAIL;
  // The memset left these pointers null, and an event can cause a draw before the first update has
  // decoded a word.
  d->status = d->mode = d->mount = d->hdg_fmt = d->hdg_sense = "";
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  cdp_main_set_page_tick(ctx, p, CFG_TICK_MS);
  p->full_fill = 1;
  ask_antenna(ctx);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, cfg_strm_data* d) {
  cdp_page_inst* p = ctx->cur;
  // Runs even while the page is covered, so the values are current when it is seen again.
  read_all(d);
  if (tsk_usr_get_timer() - d->page_at > CFG_STRM_PAGE_MS) request_page(d);
  // Takes the cursor off the fields in the air. key complements this by swallowing the keys that
  // would act on a selected field between two updates.
  if (cdp_cnfg_is_in_air_lockout() && p->fld_sel != CDP_FLD_NONE) {
    p->fld_sel = CDP_FLD_NONE;
    p->fld_sel_aux = 0;
  }
  if (ctx->top == p) draw(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Only "YES" and "NO" say where the antenna is; a question left with CLR or the knob sends nothing.
void answer(cdp_ctx* ctx) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t choice = ctx->msg->data[0], q = ctx->msg->data[1];
  if (q != CFG_STRM_Q_ANTENNA) {
    UTL_rpt_err(SRC, __LINE__, 0, "question number");
    return;
  }
  // Set before the choice is examined, so leaving the question without an answer also stops it
  // from being asked again in this run.
  g_antenna_answered = true;
  if (choice != ANS_YES && choice != ANS_NO) return;
  uint32_t word = 0;
  iop_strm_intf_get_cnfg(&word);
  const uint32_t top = (word >> BIT_MOUNT) & 1;
  // YES sends back the mounting the sensor reports, NO the opposite one. With the bit at 1
  // ("Top"), YES sends 1 and NO sends 0; with it at 0 ("Bottom"), NO sends 1.
  iop_strm_intf_send_cmd(CFG_STRM_CMD_MOUNT, choice == ANS_YES ? top : top ^ 1u);
}

void key(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t k = uint16_t(ctx->msg->data[2] | ctx->msg->data[3] << 8);
  if (cdp_cnfg_is_in_air_lockout() && p->fld_sel != CDP_FLD_NONE && (k == CDP_KEY_ENT || k == CDP_KEY_FMS_CRSR)) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  cdp_pg_fld_key_hndlr(ctx);
}

void on_choice(cdp_ctx* ctx, cfg_strm_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint8_t sel = p->fld_sel;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (sel != CFG_STRM_F_PAGE && sel != CFG_STRM_F_MODE) {
    if (sel != CDP_FLD_NONE) UTL_rpt_err(SRC, __LINE__, 0, "list result for another field");
    return;
  }
  cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  // Set again so that the result stands as handled whatever the field call left in the dispatch
  // state.
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (sel == CFG_STRM_F_PAGE) {
    // The item is used as an index and as the value sent, so one outside the list falls back to
    // the first page.
    if (d->page_item >= CFG_STRM_PAGES) d->page_item = 0;
    request_page(d);
    return;
  }
  if (d->mode_item >= CFG_STRM_MODES) d->mode_item = CFG_STRM_MODE_WEATHER;
  iop_strm_intf_send_cmd(CFG_STRM_CMD_MODE, d->mode_item);
  iop_strm_intf_clr();
  iop_strm_send_time();
}

}  // namespace

extern "C" {

bool iop_strm_intf_send_cmd(uint8_t cmd, uint32_t value) {
  // Only the low byte is sent, so values must stay below 256; the list positions and the mounting
  // bit used here do.
  const uint8_t v = uint8_t(value);
  return iop_strm_send_cmd(&v, cmd);
}
bool iop_strm_intf_clr(void) { return iop_strm_intf_send_cmd(CFG_STRM_CMD_CLEAR, 0); }

void cfg_strm_decode(uint32_t word, cfg_strm_data* d) {
  if (!d) return;
  const char st = char(word & 0xFF), md = char((word >> 8) & 0xFF);
  d->status = st == 'F' ? "Fatal fault" : st == 'P' ? "Ok" : st == 'R' ? "Recoverable fault" : "";
  // Has to follow the status line above, because self test overrides the status letter: with 'P'
  // in the low byte and 'E' in the next, the status reads "Self test" and not "Ok". Unknown
  // letters give empty texts.
  if (md == 'E') d->status = "Self test";
  d->mode = md == 'A' ? "Weather" : md == 'B' ? "Noise monitor" : md == 'C' ? "Strike test" : md == 'D' ? "Demo"
          : md == 'E' ? "Self test" : "";
  d->mount = mount_text(word);
  d->hdg_sense = (word >> BIT_SENSE) & 1 ? "Low valid" : "High valid";
  static const char* const FMT[4] = {"None", "Stepper", "Synchro", "Serial"};
  // Two bits can only give 0 to 3, so the index always fits the table. A word with bit 20 set and
  // bit 19 clear gives 2, "Synchro".
  d->hdg_fmt = FMT[(word >> 19) & 3];
  // A clear bit shows the fail lamp, the same state open sets before anything has been read.
  for (uint32_t i = 0; i < CFG_STRM_LAMPS; ++i) d->lamp[i] = (word >> LAMP_BIT[i]) & 1 ? CFG_IND_ON : CFG_IND_FAIL;
}

void cdp_pg_cnfg_strm_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  // Handled ahead of the test for a current page, since this message concerns the application and
  // needs no page.
  if (op == CDP_OP_INIT_CALL) {
    g_antenna_answered = false;   // a new run of the application
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!ctx->cur) return;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cfg_strm_data* d = data_of(ctx);
  // No page data means open could not allocate it; the message is then left alone.
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
      ctx->cur->full_fill = 1;
      // Drawing is left to the update queued here, which reads fresh values first and draws the
      // frames because full_fill is set.
      cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx); break;
    case 0x8047: on_choice(ctx, d); break;
    case CDP_OP_CONFIRM_RESULT: answer(ctx); break;
    // The system's events redraw the values at once where the page is seen; covered, nothing is
    // drawn (it would paint over the pop-up on top) and the next update after it draws them.
    case OP_EV_8005:
    case OP_EV_8006:
    case OP_EV_8048:
    case OP_EV_8049:
    case OP_EV_804A:
      if (ctx->top == ctx->cur) draw(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    // Seen again: drawn whole, frames and labels too, and the message goes on.
    case CDP_OP_UNCOVERED:
      // If the page is still covered the flag stays set, and the next draw paints the frames.
      ctx->cur->full_fill = 1;
      if (ctx->top == ctx->cur) draw(ctx, d);
      ctx->dspch_state = CDP_DSPCH_DELIVER;
      break;
    default: break;
  }
}

}  // extern "C"
