// The SYSTEM AUDIO page ("AUDIO ALERT CONFIGURATION"): an aural message's clips and counts in a
// voice, played, test-played and stopped on request; the tones of the altitude alerter stored as
// features; and the phrase variants of the terrain-awareness aural alerts, each previewed on the
// display that sounds the alerts when it is chosen.
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_int.h"
#include "cdp_fld_utl.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_variants.h"
#include "iop_aud_msg_intf.h"
#include "prx_taws_intf.h"
#include "reg_pvg.h"
#include "sys_usr.h"
#include "sys_usr_ftr.h"

namespace {

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  FLD_STYLE = 0x1026,
  VAL_STYLE = 0x201026,
  // Three features in a row, 35 to 37, hold the tones for the threshold, deviation limit and
  // beyond limit messages.
  FTR_TONE_FIRST = 35,
  TAWS_LEVEL_SHOWN = 2,
  // Two blank items after the 124 clips: one for clip byte 255 and one for other bytes past 123,
  // so each byte has an item to show.
  CLIP_NONE_255 = 124,
  CLIP_NONE = 125,
  NUM_KIND = 8,   // a plain number: no unit, no conversion
  ATTEN_MAX = 63,
};
enum : uint16_t { KEY_ENT = 33, KEY_INNER = 56, KEY_OUTER = 57, OP_CHOICE = 0x8047 };

// The position is the message number given to iop_aud_msg_play, so the order must not change.
// Numbers 19 and 20 share one text but are separate messages: TAWS uses 19 for PDA-CAUTION and 20
// for the second phrase of NCR-CAUTION.
constexpr const char* MSGS[CFG_AUD_MSGS] = {
    "Master Warning", "Master Caution", "Traffic", "No Traffic", "Altitude Alert", "Altitude Alert STEC",
    "Gear Down", "Stall Warning", "Five Hundred", "Caution Obstacle (2x)", "Caution Terrain (2x)", "Don't Sink",
    "Obstacle Ahead (2x)", "Obstacle Ahead, Pull-Up (2x)", "Obstacle (x2); Pull-Up (2x)", "Pull-Up", "Sink Rate",
    "Terrain Ahead, Pull-Up (2x)", "Terrain Ahead (2x)", "Too Low, Terrain", "Too Low, Terrain",
    "TAWS Not Available", "TAWS System Failure", "TAWS System Test Ok", "Terrain (2x); Pull-Up (2x)",
    "TAWS Available", "Beep Beep", "Minimums (2x)", "Alert Message 0", "Alert Message 1", "Alert Message 2",
    "Alert Message 3", "Alert Message 4", "Alert Message 5", "Alert Message 6", "Alert Message 7",
    "Alert Message 8", "Alert Message 9", "Timer Expire", "Vertical Track", "Check Altitude", "Glideslope",
    "Below Glideslope", "Windshear", "Windshear Caution", "Miscompare", "Selcal", "Incoming Call", "Overspeed",
    "Flight Director"};

// The position is the clip number found in an entry; clip_item passes 0 to 123 through unchanged.
constexpr const char* CLIPS[CFG_AUD_CLIPS] = {
    "350 Hz Tone", "1000 Hz Tone", "2500 Hz Tone", "Beep Beep", "Alert Ping", "Traffic (male)",
    "Traffic (female)", "No Traffic (male)", "No Traffic (female)", "Alt Alert", "Alt Alert STEC",
    "Gear Down (male)", "Gear Down (female)", "Stall Warning (male)", "Stall Warning (female)",
    "Autopilot Disconnect Alert", "Five Hundred (male)", "Five Hundred (female)", "Caution Obstacle (2x) (male)",
    "Caution Obstacle (2x) (female)", "Caution Terrain (2x) (male)", "Caution Terrain (2x) (female)",
    "Don't Sink (male)", "Don't Sink (female)", "Obstacle Ahead (2x) (male)", "Obstacle Ahead (2x) (female)",
    "Obstacle Ahead, Pull-Up (2x) (male)", "Obstacle Ahead, Pull-Up (2x) (female)",
    "Obstacle (x2); Pull-Up (2x) (male)", "Obstacle (x2); Pull-Up (2x) (female)", "Pull-Up (male)",
    "Pull-Up (female)", "Sink Rate (male)", "Sink Rate (female)", "Terrain Ahead, Pull-Up (2x) (male)",
    "Terrain Ahead, Pull-Up (2x) (female)", "Terrain Ahead (2x) (male)", "Terrain Ahead (2x) (female)",
    "Too Low, Terrain (male)", "Too Low, Terrain (female)", "TAWS Not Available (male)",
    "TAWS Not Available (female)", "TAWS System Failure (male)", "TAWS System Failure (female)",
    "TAWS System Test Ok (male)", "TAWS System Test Ok (female)", "Terrain (2x); Pull-Up (2x) (male)",
    "Terrain (2x); Pull-Up (2x) (female)", "Stall Warning (original, female)", "Don't Sink (original, female)",
    "Sink Rate (original, female)", "Carbon Monoxide (female)", "Door Open (female)", "Fuel Pump On (female)",
    "Fuel Valve (female)", "Left Alternator Out (female)", "Oil Pressure Low (female)",
    "Right Alternator Out (female)", "Timer at Zero (female)", "Timer Expired (female)", "Minimums (male)",
    "Minimums (female)", "Vertical Track (male)", "Vertical Track (female)", "Check Altitude (male)",
    "Check Altitude (female)", "Glideslope (male)", "Glideslope (female)", "Below Glideslope (male)",
    "Below Glideslope (female)", "TAWS Available (male)", "TAWS Available (female)", "Windshear (male)",
    "Windshear (female)", "Caution Windshear (male)", "Caution Windshear (female)", "Overspeed (male)",
    "Overspeed (female)", "Aural Warning OK (male)", "Aural Warning OK (female)",
    "Aural Warning One Channel (male)", "Aural Warning One Channel (female)", "Flight Director (male)",
    "Flight Director (female)", "Miscompare (male)", "Miscompare (female)", "Spoilers (male)",
    "Spoilers (female)", "Brake (male)", "Brake (female)", "Flaps (male)", "Flaps (female)",
    "No Takeoff (male)", "No Takeoff (female)", "Selcal (male)", "Selcal (female)", "Takeoff OK (male)",
    "Takeoff OK (female)", "Incoming Call (male)", "Incoming Call (female)", "Cabin (male)", "Cabin (female)",
    "Fire (male)", "Fire (female)", "High Speed (male)", "High Speed (female)", "Landing Gear (male)",
    "Landing Gear (female)", "Altitude (male)", "Altitude (female)", "Single Chime", "Trim (male)",
    "Trim (female)", "Autopilot (male)", "Autopilot (female)", "Terrain (2x) (male)", "Terrain (2x) (female)",
    "Airspeed (female)", "Flap Speed (male)", "Flap Speed (female)", "Gear Speed (male)", "Gear Speed (female)",
    "Timer Expired (male)", "Triple Chime"};

constexpr const char* VOICES[] = {"MALE", "FEMALE"};
constexpr const char* TONES[] = {"TONE 1", "TONE 2", "OFF"};
// Runs parallel to TONES: picking OFF, item 2, stores 255, and tone_index turns 255 back into 2.
constexpr uint8_t TONE_CODES[] = {4, 5, 255};

// One alert with its one or two phrases. The stored variant, 0 or 1, indexes both text and msg, so
// the two arrays must keep the same order.
struct taws_row {
  const char* label;
  // The number used in the iop_aud_taws_ calls; it does not follow the order of the rows.
  uint8_t alert;
  // A null second text marks a row with a single choice.
  const char* text[2];
  // Positions in MSGS. A row with one phrase repeats its number, so that a stored variant of 1
  // still finds the same message.
  uint8_t msg[2];
};
// Variant 0 differs between rows that look alike: RTC-CAUTION begins with "Caution, Terrain" (10),
// ITI-CAUTION with "Terrain Ahead" (18). Swapping phrases in a row would change the meaning of
// settings already stored.
constexpr taws_row TAWS[CFG_AUD_TAWS_ROWS] = {
    {"PDA-CAUTION", 3, {"Too Low - Terrain", nullptr}, {19, 19}},
    {"EDR-CAUTION", 2, {"Sink Rate", nullptr}, {16, 16}},
    {"EDR-WARNING", 12, {"Pull Up", nullptr}, {15, 15}},
    {"NCR-CAUTION", 1, {"Don't Sink", "Too Low - Terrain"}, {11, 20}},
    {"VCO-CAUTION", 13, {"Five Hundred", nullptr}, {8, 8}},
    {"RTC-CAUTION", 7, {"Caution, Terrain (2x)", "Terrain Ahead (2x)"}, {10, 18}},
    {"RTC-WARNING", 11, {"Terrain (2x); Pull-Up (2x)", "Terrain Ahead, Pull-Up (2x)"}, {24, 17}},
    {"ROC-CAUTION", 5, {"Caution, Obstacle (2x)", "Obstacle Ahead (2x)"}, {9, 12}},
    {"ROC-WARNING", 9, {"Obstacle (2x), Pull-Up (2x)", "Obstacle Ahead, Pull-Up (2x)"}, {14, 13}},
    {"ITI-CAUTION", 6, {"Terrain Ahead (2x)", "Caution, Terrain (2x)"}, {18, 10}},
    {"ITI-WARNING", 10, {"Terrain Ahead, Pull-Up (2x)", "Terrain (2x); Pull-Up (2x)"}, {17, 24}},
    {"IOI-CAUTION", 4, {"Obstacle Ahead (2x)", "Caution, Obstacle (2x)"}, {12, 9}},
    {"IOI-WARNING", 8, {"Obstacle Ahead, Pull-Up (2x)", "Obstacle (2x); Pull-Up (2x)"}, {13, 14}},
};

// Where the fields stand (fields in the order of CFG_AUD_FLD_*).
struct spot {
  int16_t x, y;
};
constexpr spot TONE_POS[3] = {{366, 370}, {366, 406}, {366, 442}};
constexpr spot BTN_POS[3] = {{407, 297}, {489, 297}, {571, 297}};
constexpr const char* BTN_TEXT[3] = {"PLAY?", "TEST?", "STOP?"};
// Seven rows stand in the left column and six in the right, 36 apart: k = 8 is the second on the
// right, at 530, 551. taws_fld uses the same rows 164 further right, so change both together.
spot taws_lbl(uint32_t k) { return k < 7 ? spot{38, int16_t(515 + 36 * k)} : spot{530, int16_t(515 + 36 * (k - 7))}; }
spot taws_fld(uint32_t k) { return k < 7 ? spot{202, int16_t(515 + 36 * k)} : spot{694, int16_t(515 + 36 * (k - 7))}; }

#pragma pack(push, 1)
// Packed because fields of different sizes lie end to end in d->fields, each with its position
// right after the descriptor.
struct list_fld {
  cdp_fld_pick_list_desc d;
  uint32_t pos;
};
struct int_fld {
  cdp_fld_int_rng_desc d;
  uint32_t pos;
};
struct btn_fld {
  uint32_t type;
  uint8_t frame;
  uint8_t rsvd[3];
  uint32_t style;
  uint16_t box_w;
  uint8_t rsvd2[2];
  uint32_t pos;
};
#pragma pack(pop)

cfg_audio_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_audio_data*>(ctx->cur->data) : nullptr; }
uint16_t key_code(const cdp_msg* m) { return static_cast<uint16_t>(m->data[2] | m->data[3] << 8); }
uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }
// Joins single bytes, low byte first, so the entry needs no alignment and the processor's byte
// order does not matter.
uint32_t u32_at(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t u16_at(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Relies on PLAY, TEST and STOP having consecutive numbers; btn and BTN_TEXT are indexed on the
// same assumption.
bool is_button(uint32_t f) { return f >= CFG_AUD_FLD_PLAY && f <= CFG_AUD_FLD_STOP; }
bool is_atten(uint32_t f) { return f == CFG_AUD_FLD_ATTEN1 || f == CFG_AUD_FLD_ATTEN2; }

// Examples: 17 stays 17, 255 becomes 124 and 200 becomes 125. The result never passes the last
// item of clip_texts.
uint16_t clip_item(uint8_t clip) { return clip <= 123 ? clip : clip == 255 ? uint16_t(CLIP_NONE_255) : uint16_t(CLIP_NONE); }

// Loads what the page shows for the chosen message and voice, so both indexes must be set first.
// The two clips' parts lie 12 bytes apart: clip numbers at 0 and 12, attenuations at 1 and 13,
// play counts at 2 and 14.
void read_entry(cfg_audio_data* d) {
  uint8_t e[IOP_AUD_ENTRY_SIZE] = {};
  d->entry_ok = iop_aud_msg_get_entry(d->index[CFG_AUD_FLD_MSG], d->index[CFG_AUD_FLD_VOICE], e) ? 1 : 0;
  d->index[CFG_AUD_FLD_CLIP1] = clip_item(e[0]);
  d->index[CFG_AUD_FLD_CLIP2] = clip_item(e[12]);
  // A new entry discards the test attenuations of the one before and starts again from the stored
  // ones.
  d->atten[0] = d->test_atten[0] = e[1];
  d->atten[1] = d->test_atten[1] = e[13];
  // test_ent is the integer the field edits; test_atten is the last accepted value, used for the
  // test and to undo a bad entry.
  for (int c = 0; c < 2; ++c) d->test_ent[c] = d->test_atten[c];
  d->play_cnt[0] = u16_at(e + 2);
  d->play_cnt[1] = u16_at(e + 14);
  d->priority = e[24];
  d->msg_play_cnt = u16_at(e + 30);
  d->timeout = u32_at(e + 40);
}

// The reverse of TONE_CODES; a code not in the table shows as TONE 1.
uint16_t tone_index(uint8_t code) {
  for (uint16_t i = 0; i < 3; ++i)
    if (TONE_CODES[i] == code) return i;
  return 0;
}

// Runs at opening and on each UPDATE, so the pickers follow the stored settings and not merely the
// last pick.
void read_settings(cfg_audio_data* d) {
  for (uint32_t t = 0; t < 3; ++t) {
    uint8_t code = 0;
    // A failed read counts as TONE 1.
    if (sys_usr_ftr_get(FTR_TONE_FIRST + t, &code) != 0) code = TONE_CODES[0];
    d->index[CFG_AUD_FLD_TONE + t] = tone_index(code);
  }
  for (uint32_t k = 0; k < CFG_AUD_TAWS_ROWS; ++k) d->index[CFG_AUD_FLD_TAWS + k] = iop_aud_taws_get_var(TAWS[k].alert);
}

// Writes a list descriptor at its place in d->fields, so fld_ofs must be filled already. The
// pointer to the texts is kept, so the array must live as long as the field.
void set_list(cfg_audio_data* d, uint32_t f, const char* const* texts, uint32_t n, int16_t x, int16_t y, int16_t w) {
  auto* l = reinterpret_cast<list_fld*>(d->fields + d->fld_ofs[f]);
  memset(l, 0, sizeof *l);
  l->d.type = 0x42;
  l->d.style = FLD_STYLE;
  l->d.box_w = w;
  l->d.cnt = int16_t(n);
  l->d.items = texts;
  l->pos = pos_word(x, y);
}

void build_fields(cfg_audio_data* d) {
  uint32_t at = 0;
  // The offsets are worked out first, in field order, so that the descriptors below can be filled
  // in any order. Each size must match the struct written there, or a field would overwrite the
  // next.
  for (uint32_t f = 0; f < CFG_AUD_FLDS; ++f) {
    d->fld_ofs[f] = uint16_t(at);
    at += is_button(f) ? sizeof(btn_fld) : is_atten(f) ? sizeof(int_fld) : sizeof(list_fld);
  }
  // Two attenuation fields, three buttons, lists for the rest and 4 bytes for the end mark. A new
  // kind of field must be counted here as well.
  static_assert(2 * sizeof(int_fld) + 3 * sizeof(btn_fld) + (CFG_AUD_FLDS - 5) * sizeof(list_fld) + 4 <=
                sizeof cfg_audio_data::fields);
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(d->fields + at, &end, 4);
  // Copied from CLIPS because the picker needs the two blank items in the same array, directly
  // after the clips.
  for (uint32_t i = 0; i < CFG_AUD_CLIPS; ++i) d->clip_texts[i] = CLIPS[i];
  d->clip_texts[CLIP_NONE_255] = d->clip_texts[CLIP_NONE] = "";
  set_list(d, CFG_AUD_FLD_MSG, MSGS, CFG_AUD_MSGS, 530, 63, 280);
  set_list(d, CFG_AUD_FLD_VOICE, VOICES, 2, 530, 99, 120);
  set_list(d, CFG_AUD_FLD_CLIP1, d->clip_texts, CFG_AUD_CLIPS + 2, 202, 153, 290);
  set_list(d, CFG_AUD_FLD_CLIP2, d->clip_texts, CFG_AUD_CLIPS + 2, 694, 153, 290);
  for (uint32_t c = 0; c < 2; ++c) {
    int_fld e{};
    e.d.base = {0x52, FLD_STYLE, uint16_t(uint32_t{NUM_KIND} | uint32_t{CDP_INT_NO_UNIT}), 2, 0, CFG_AUD_ATTEN_W, {}};
    e.d.min = 0;
    e.d.max = ATTEN_MAX;
    e.d.step = 1;
    e.pos = pos_word(c ? 940 : 448, 225);
    memcpy(d->fields + d->fld_ofs[CFG_AUD_FLD_ATTEN1 + c], &e, sizeof e);
  }
  for (uint32_t b = 0; b < 3; ++b) {
    btn_fld f{};
    f.type = 0x61;
    f.frame = 1;
    f.style = FLD_STYLE;
    f.pos = pos_word(BTN_POS[b].x, BTN_POS[b].y);
    memcpy(d->fields + d->fld_ofs[CFG_AUD_FLD_PLAY + b], &f, sizeof f);
    // The button's text is part of its state, as its descriptor has no place for one.
    d->btn[b].ref = BTN_TEXT[b];
    d->btn[b].flags = 0;
  }
  for (uint32_t t = 0; t < 3; ++t) set_list(d, CFG_AUD_FLD_TONE + t, TONES, 3, TONE_POS[t].x, TONE_POS[t].y, 120);
  for (uint32_t k = 0; k < CFG_AUD_TAWS_ROWS; ++k) {
    d->taws_texts[k][0] = TAWS[k].text[0];
    d->taws_texts[k][1] = TAWS[k].text[1];
    const spot s = taws_fld(k);
    // A row with one phrase offers one item, so the null text is outside the list.
    set_list(d, CFG_AUD_FLD_TAWS + k, d->taws_texts[k], TAWS[k].text[1] ? 2 : 1, s.x, s.y, 290);
  }
}

// Paints the parts that do not change between updates, when full_fill asks for it. The TAWS box
// depends on taws_shown, so show_taws must have run before.
void draw_frame(cdp_ctx* ctx, const cfg_audio_data* d) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "AUDIO ALERT CONFIGURATION", 0);
  cfg_pg_draw_box(ctx, 19, 32, 986, 283, "AUDIO TEST");
  cfg_pg_draw_text(ctx, 366, 63, LBL_STYLE, "AUDIO MSG", 0);
  cfg_pg_draw_text(ctx, 366, 99, LBL_STYLE, "VOICE", 0);
  for (int c = 0; c < 2; ++c) {
    const int16_t bx = c ? CFG_AUD_CLIP2_BOX_X : 38, lx = c ? 530 : 57;
    const int16_t tx = c ? CFG_AUD_ATTEN_LBL_X2 : CFG_AUD_ATTEN_LBL_X1;
    cfg_pg_draw_box(ctx, bx, 117, CFG_AUD_CLIP_BOX_W, 121, c ? "CLIP 2" : "CLIP 1");
    cfg_pg_draw_text(ctx, lx, 153, LBL_STYLE, "CLIP", 0);
    cfg_pg_draw_text(ctx, lx, 189, LBL_STYLE, "PLAY COUNT", 0);
    cfg_pg_draw_text(ctx, lx, 225, LBL_STYLE, "VOLUME ATTEN", 0);
    cfg_pg_draw_text(ctx, tx, 225, LBL_STYLE, "TEST VOLUME ATTEN", 0);
  }
  cfg_pg_draw_text(ctx, 57, 261, LBL_STYLE, "MSG TIMEOUT", 0);
  cfg_pg_draw_text(ctx, 366, 261, LBL_STYLE, "MSG PLAY COUNT", 0);
  cfg_pg_draw_text(ctx, 776, 261, LBL_STYLE, "MSG PRIORITY", 0);
  cfg_pg_draw_box(ctx, 19, 339, 986, 121, "ALTITUDE ALERTER CONFIGURATION");
  cfg_pg_draw_text(ctx, 38, 370, LBL_STYLE, "THRESHOLD MESSAGE", 0);
  cfg_pg_draw_text(ctx, 38, 406, LBL_STYLE, "DEVIATION LIMIT MESSAGE", 0);
  cfg_pg_draw_text(ctx, 38, 442, LBL_STYLE, "BEYOND LIMIT MESSAGE", 0);
  if (d->taws_shown) {
    cfg_pg_draw_box(ctx, 19, 484, 986, 265, "TAWS AUDIO CONFIGURATION");
    for (uint32_t k = 0; k < CFG_AUD_TAWS_ROWS; ++k) {
      const spot s = taws_lbl(k);
      cfg_pg_draw_text(ctx, s.x, s.y, LBL_STYLE, TAWS[k].label, 0);
    }
  }
}

// Shows the stored values as text. For clip 1 the stored attenuation is at x 202 and the editable
// test value at 448, so the two can be compared.
void draw_vals(cdp_ctx* ctx, const cfg_audio_data* d) {
  char t[24];
  for (int c = 0; c < 2; ++c) {
    const int16_t vx = c ? 694 : 202;
    snprintf(t, sizeof t, "%u", unsigned(d->play_cnt[c]));
    cfg_pg_draw_text(ctx, vx, 189, VAL_STYLE, t, 60);
    snprintf(t, sizeof t, "%u", unsigned(d->atten[c]));
    cfg_pg_draw_text(ctx, vx, 225, VAL_STYLE, t, 60);
  }
  snprintf(t, sizeof t, "%ums", unsigned(d->timeout));
  cfg_pg_draw_text(ctx, 202, 261, VAL_STYLE, t, 120);
  snprintf(t, sizeof t, "%u", unsigned(d->msg_play_cnt));
  cfg_pg_draw_text(ctx, 530, 261, VAL_STYLE, t, 60);
  snprintf(t, sizeof t, "%u", unsigned(d->priority));
  cfg_pg_draw_text(ctx, 940, 261, VAL_STYLE, t, 60);
}

void draw(cdp_ctx* ctx, cfg_audio_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (p->full_fill) {
    draw_frame(ctx, d);
    p->full_fill = 0;
  }
  draw_vals(ctx, d);
  // In the air the cursor is left out of the drawing, while fld_sel keeps its place.
  const uint8_t crsr = cdp_cnfg_is_in_air_lockout() ? uint8_t(CDP_FLD_NONE) : p->fld_sel;
  // draw is called for UPDATE alone, so the current message can be passed on as it is.
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, crsr);
  ctx->cnvs.dirty = 1;
}

void show_taws(cdp_ctx* ctx, cfg_audio_data* d) {
  d->taws_shown = prx_taws_intf_get_byte301() == TAWS_LEVEL_SHOWN ? 1 : 0;
  cdp_page_inst* p = ctx->cur;
  for (uint32_t k = 0; k < CFG_AUD_TAWS_ROWS; ++k) p->fld_flags[CFG_AUD_FLD_TAWS + k] = d->taws_shown ? 3 : 0;
  // Takes the cursor off a row that is now hidden; keys would otherwise still go to it.
  if (!d->taws_shown && p->fld_sel >= CFG_AUD_FLD_TAWS && p->fld_sel < CFG_AUD_FLDS) p->fld_sel = CDP_FLD_NONE;
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_audio_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_audio_data), CFG_AUD_FLDS));
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  // The pickers put their choice into index, where read_entry, key and choice look for it. Buttons
  // and test attenuations have states of their own types.
  for (uint32_t f = 0; f < CFG_AUD_FLDS; ++f)
    p->fld_state[f] = is_button(f)  ? static_cast<void*>(&d->btn[f - CFG_AUD_FLD_PLAY])
                      : is_atten(f) ? static_cast<void*>(&d->test_ent[f - CFG_AUD_FLD_ATTEN1])
                                    : static_cast<void*>(&d->index[f]);
  // Must be set before read_entry, which loads message 0 (index is zeroed) in this voice. Picking
  // another voice later changes which entry is read and not the stored setting.
  d->index[CFG_AUD_FLD_VOICE] = cfg_aud_voice();
  read_settings(d);
  read_entry(d);
  show_taws(ctx, d);
  p->fld_sel = CDP_FLD_NONE;
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key(cdp_ctx* ctx, cfg_audio_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t k = key_code(ctx->msg);
  if (cdp_cnfg_is_in_air_lockout()) {
    // Under the lockout the keys do not reach the fields: the two knobs get the DELIVER state, and
    // other keys are marked handled and dropped.
    ctx->dspch_state = (k == KEY_INNER || k == KEY_OUTER) ? CDP_DSPCH_DELIVER : CDP_DSPCH_HANDLED;
    return;
  }
  // Taken before the field code runs, because the key may move the cursor.
  const uint8_t sel = p->fld_sel;
  const uint8_t r = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  ctx->dspch_state = r;
  if (r == CDP_FLD_ENTERED && is_atten(sel)) {
    // An accepted test attenuation; the field keeps it within 0..63.
    const uint32_t c = sel - CFG_AUD_FLD_ATTEN1;
    const int32_t v = d->test_ent[c];
    // A value in range becomes the test attenuation. If 70 came in after 20, the field would go
    // back to 20.
    if (v >= 0 && v <= static_cast<int32_t>(ATTEN_MAX)) d->test_atten[c] = uint8_t(v);
    else d->test_ent[c] = d->test_atten[c];
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
    return;
  }
  // Past this point ENT presses the button under the cursor.
  if (k != KEY_ENT) return;
  const uint32_t n = d->index[CFG_AUD_FLD_MSG], v = d->index[CFG_AUD_FLD_VOICE];
  switch (sel) {
    case CFG_AUD_FLD_PLAY: iop_aud_msg_play(n, v); break;
    // The test sends the attenuations from the test fields; PLAY sends just the message and voice.
    case CFG_AUD_FLD_TEST: iop_aud_msg_test(n, v, d->test_atten[0], d->test_atten[1]); break;
    case CFG_AUD_FLD_STOP: iop_aud_msg_stop(n); break;
    // On other fields the state returned by the field code stays in force.
    default: return;
  }
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void choice(cdp_ctx* ctx, cfg_audio_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint8_t sel = p->fld_sel;
  const uint8_t r = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  // A list result other than an accepted entry stores nothing and sounds nothing.
  if (r != CDP_FLD_ENTERED) return;
  if (sel == CFG_AUD_FLD_MSG || sel == CFG_AUD_FLD_VOICE) {
    // This also sets both test attenuations back to those of the new entry.
    read_entry(d);
  } else if (sel >= CFG_AUD_FLD_TONE && sel < CFG_AUD_FLD_TONE + 3) {
    // An index past the three tones is stored as TONE 1.
    const uint16_t i = d->index[sel] < 3 ? d->index[sel] : 0;
    const uint8_t code = TONE_CODES[i];
    sys_usr_ftr_set(FTR_TONE_FIRST + (sel - CFG_AUD_FLD_TONE), &code);
  } else if (sel >= CFG_AUD_FLD_TAWS && sel < CFG_AUD_FLDS) {
    const taws_row& t = TAWS[sel - CFG_AUD_FLD_TAWS];
    // Stored before the preview, because iop_aud_taws_preview looks up the variant again to find
    // the message. In the other order the previous phrase would sound.
    iop_aud_taws_set_var(t.alert, d->index[sel] ? 1 : 0);
    iop_aud_taws_preview(t.alert);
  }
  // UPDATE reads the settings again, so the pickers then show what is stored.
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
}

}  // namespace

extern "C" {

// The result is a position in VOICES. A failed read or a value above 1 gives 1, FEMALE; v is set
// again because the read may have changed it.
uint8_t cfg_aud_voice(void) {
  uint8_t v = 1;
  if (REG_read(IOP_AUD_VOICE_TAG, &v, 1) < 0 || v > 1) v = 1;
  return v;
}

uint32_t iop_aud_taws_preview(uint32_t n) { return iop_aud_msg_play_owner(iop_aud_taws_msg_of(n)); }

// Example: alert 1 gives message 11 with variant 0 and 20 with variant 1. An alert without a row
// gives CFG_AUD_MSGS, one past the last message number.
uint32_t iop_aud_taws_msg_of(uint32_t alert) {
  for (const taws_row& t : TAWS)
    if (t.alert == alert) return t.msg[iop_aud_taws_get_var(alert) ? 1 : 0];
  return CFG_AUD_MSGS;
}

void cdp_pg_cnfg_audio_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_INIT_CALL) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!ctx->cur) return;
  if (op == CDP_OP_OPEN) {
    // Must come before data_of, since open allocates the page data.
    open(ctx);
    return;
  }
  cfg_audio_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
      cdp_pg_redraw_hndlr(ctx);
      break;
    case CDP_OP_UPDATE:
      // Settings and visibility are refreshed first, because draw uses the indexes and field flags
      // they set.
      read_settings(d);
      show_taws(ctx, d);
      draw(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    case CDP_OP_KEY:
      key(ctx, d);
      break;
    case OP_CHOICE:
      choice(ctx, d);
      break;
    case CDP_OP_CLOSE:
      cdp_pg_close_hndlr(ctx);
      break;
    default:
      break;
  }
}

}  // extern "C"
