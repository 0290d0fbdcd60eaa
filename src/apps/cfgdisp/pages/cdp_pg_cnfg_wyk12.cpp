// The WYK12 CONFIGURATION page: the data link receiver's antenna installation (antenna, antenna
// gain, cable loss) and its three Ethernet ports as SET beside ACTIVE, with the receiver's radio
// status (identifier, activity, signal and five diagnostic texts of its audio and data radios).
// A manual antenna needs a valid gain and loss before its record is stored.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_int.h"
#include "cdp_fld_num.h"
#include "cdp_fld_pal.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iop_wyk12_intf.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_wyk12";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  FLD_STYLE = 0x1026,
  VAL_STYLE = 0x201026,
  NUM_KIND = 8,
  PRGRS_CNFG = 1,
  CNFRM_NOTICE = 2,
  COPY_ACTIVE = 0,
  COPY_SET = 1,
  SK_LOCKED = 1,
  // Bit 0 marks a field the cursor may rest on: set in FLAG_EDIT (3), clear in FLAG_SHOWN (2).
  // read_set tests that bit to decide whether the selection can stay.
  FLAG_HIDDEN = 0,
  FLAG_SHOWN = 2,
  FLAG_EDIT = 3,
  // Byte offsets in the SET record, used alike by read_set and store; a change here moves both
  // directions together.
  OFS_ANT = 0,
  OFS_GAIN = 8,
  OFS_LOSS = 12,
  OFS_PORTS = 20,
  OFS_ATTEN = 26,
  // The ACTIVE record has no antenna, gain or loss in front: its ports start at byte 0 and the
  // attenuation is at 6, the same distance apart as 20 and 26 in the SET record.
  ACTV_OFS_ATTEN = 6,
  ATTEN_MAX = 100,              // tenths of a dB
  TASK_MSG = 0x8007,
  TASK_TIMEOUT_MS = 60000,
  LIST_ITEM_STYLE = 0x8026,
};
enum : uint16_t { OP_CHOICE = 0x8047, TXT_SET_ACTV = 1428, TXT_ACTV_SET = 1429, TXT_DISABLE = 1530, TXT_ENABLED = 1531 };
constexpr float INVALID = CDP_NUM_INVALID;
// Indexed by the antenna number, which is also what goes into byte 0 of the SET record, so the
// order of the entries is part of the stored format.
constexpr uint16_t ANT_TXT[CFG_WYK_ANTENNAS] = {1524, 1525, 1526, 1527, 1528, 1529, 457};
// The index is the port value itself: 0 disabled, 1 enabled.
constexpr uint16_t PORT_TXT[2] = {TXT_DISABLE, TXT_ENABLED};
constexpr int16_t SET_X = 629, ACTV_X = 826;
constexpr int16_t PORT_Y[CFG_WYK_PORTS] = {283, 313, 343};
constexpr int16_t ATTEN_Y = 193;
// Same index as cfg_wyk_data::radio, so read_radios, draw_static and draw have to agree on 0 for
// audio and 1 for data.
constexpr int16_t RADIO_X[2] = {366, 694};   // audio radio, data radio
constexpr int16_t DIAG_Y0 = 601, DIAG_DY = 30;
// The antenna field's item on the screen, where its list opens.
constexpr int16_t ANT_RECT[4] = {SET_X, 78, SET_X + 220, 100};

#pragma pack(push, 1)
// A field descriptor with its screen position directly behind it. Packing matters, because these
// are copied end to end into a byte buffer and any padding would shift every item that follows.
struct list_fld {
  cdp_fld_pick_list_desc d;
  uint32_t pos;
};
struct flt_fld {
  cdp_fld_flt_rng_desc d;
  uint32_t pos;
};
struct num_fld {
  cdp_fld_num_desc d;
  uint32_t pos;
};
#pragma pack(pop)

// Packs x into the low half and y into the high half: x 629, y 94 gives 0x005E0275. The detour
// through uint16_t keeps a negative x from spreading its sign bits over y.
uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }
cfg_wyk_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_wyk_data*>(ctx->cur->data) : nullptr; }
// The key code lies low byte first in bytes 2 and 3 of the message; byte 0 carries the signed step
// count that key() reads for the value knob.
uint16_t key_code(const cdp_msg* m) { return uint16_t(m->data[2] | m->data[3] << 8); }
// Both ends are exclusive, so INVALID itself fails, and so does a NaN from a stored record, since
// every comparison with NaN is false.
bool valid(float v) { return v < INVALID && v > -INVALID; }

// The permitted loss is a window that moves with the gain: raising the gain by 0.25 raises both
// limits by 0.25. A loss that was valid can therefore fall out when the gain changes, which is why
// loss_ok needs both values.
float loss_min(float gain) { return gain - CFG_WYK_LOSS_BELOW; }
float loss_max(float gain) { return gain - CFG_WYK_LOSS_ABOVE; }
bool gain_ok(float g) { return valid(g) && g >= CFG_WYK_GAIN_MIN && g <= CFG_WYK_GAIN_MAX; }
// An invalid gain makes any loss invalid, as the window has no position then. The 1e-4 margin
// keeps a loss that sits on a limit from being refused over float rounding.
bool loss_ok(float l, float g) { return valid(l) && gain_ok(g) && l >= loss_min(g) - 1e-4f && l <= loss_max(g) + 1e-4f; }

// The record holds tenths in one byte: 35 becomes 3.5 and 100 becomes 10.0, while 101 to 255
// become INVALID.
float atten_of(uint8_t tenths) { return tenths <= ATTEN_MAX ? float(tenths) / 10.0f : INVALID; }

// Tells the receiver's task whether the page is open: open() sends 1 and close() sends 0, so the
// two calls have to stay paired.
void to_task(uint8_t on) {
  // The kernel copies a whole message of the receiver's size.
  uint8_t m[CDP_MSG_SIZE] = {};
  // Message code low byte first: 0x07, then 0x80.
  m[0] = uint8_t(TASK_MSG & 0xFF);
  m[1] = uint8_t(TASK_MSG >> 8);
  m[2] = on;
  tsk_usr_send_msg(CFG_WYK_TASK, m, TASK_TIMEOUT_MS, 1);
}

// ---- fields ----

uint8_t* put_list(uint8_t* at, int16_t x, int16_t y, int16_t w, int16_t cnt, const uint16_t* ids) {
  // Built in a local and copied, since the target address in the byte buffer need not be aligned
  // for the struct. The return value is where the next item goes.
  list_fld f;
  memset(&f, 0, sizeof f);
  f.d = {0x42, FLD_STYLE, 1, 0, w, cnt, 0, ids, 0};
  f.pos = pos_word(x, y);
  memcpy(at, &f, sizeof f);
  return at + sizeof f;
}

// Writes two descriptor lists into the page data: d->fields for the fields the cursor can reach,
// and d->atten_desc for the two read-only attenuation values. The items in d->fields must be laid
// down in the order of the CFG_WYK_FLD_ numbers (antenna, gain, loss, ports), because open()
// attaches state, and read_set flags, by those numbers.
void build_fields(cfg_wyk_data* d) {
  uint8_t* at = put_list(d->fields, SET_X, 94, 220, CFG_WYK_ANTENNAS, ANT_TXT);
  {
    flt_fld f;
    memset(&f, 0, sizeof f);
    // The gain carries its range and its 0.25 step in the descriptor, so its knob turns go to the
    // shared field handler.
    f.d.base = {0x51, FLD_STYLE, uint16_t(uint32_t(NUM_KIND) | CDP_INT_NO_UNIT), 5, 2, 80, {}};
    f.d.min = CFG_WYK_GAIN_MIN;
    f.d.max = CFG_WYK_GAIN_MAX;
    f.d.step = 0.25f;
    f.pos = pos_word(SET_X, 124);
    memcpy(at, &f, sizeof f);
    at += sizeof f;
  }
  {
    // The loss has no range in its descriptor, because its limits depend on the gain at that
    // moment; key() steps it through cfg_wyk_step_loss instead.
    num_fld f;
    memset(&f, 0, sizeof f);
    f.d.type = 0x46;
    f.d.style = FLD_STYLE;
    f.d.fmt = uint16_t(uint32_t(NUM_KIND) | CDP_NUM_NO_UNIT | CDP_NUM_SIGNED);
    f.d.width = 5;
    f.d.decimals = 2;
    f.d.box_w = 80;
    f.pos = pos_word(SET_X, 154);
    memcpy(at, &f, sizeof f);
    at += sizeof f;
  }
  for (uint32_t i = 0; i < CFG_WYK_PORTS; ++i) at = put_list(at, SET_X, PORT_Y[i], 120, 2, PORT_TXT);
  // Each list needs its own end mark, as the items are of different sizes and nothing else here
  // tells where the list stops.
  const uint32_t end = CDP_FLD_LIST_END;
  // Copied rather than assigned for the same alignment reason as the items.
  memcpy(at, &end, sizeof end);
  // SET and ACTIVE attenuation, 4 characters, 1 decimal.
  at = d->atten_desc;
  for (int16_t x : {SET_X, ACTV_X}) {
    num_fld f;
    memset(&f, 0, sizeof f);
    f.d.type = 0x46;
    f.d.style = uint32_t(VAL_STYLE) | CDP_STYLE_READ_ONLY;
    f.d.fmt = uint16_t(uint32_t(NUM_KIND) | CDP_NUM_NO_UNIT | CDP_NUM_READ_ONLY);
    f.d.width = 4;
    f.d.decimals = 1;
    f.d.box_w = 80;
    f.pos = pos_word(x, ATTEN_Y);
    memcpy(at, &f, sizeof f);
    at += sizeof f;
  }
  memcpy(at, &end, sizeof end);
}

// The antenna list of the shell's first list page: every antenna but "UNKNOWN" can be chosen.
void build_ant_list(cfg_wyk_data* d) {
  for (uint32_t i = 0; i < CFG_WYK_ANTENNAS; ++i) {
    d->ant_ids[i] = ANT_TXT[i];
    d->ant_enabled[i] = i != CFG_WYK_ANT_UNKNOWN;
  }
  memset(d->ant_tmplt, 0, sizeof d->ant_tmplt);
  const uint32_t hdr[2] = {0x56, LIST_ITEM_STYLE};
  memcpy(d->ant_tmplt, hdr, sizeof hdr);
  d->ant_list = {uint16_t(CFG_WYK_ANTENNAS), d->antenna, d->ant_tmplt, d->ant_ids, d->ant_enabled};
}

// Hands the antenna choice to the shell's list page. The result comes back to this page as
// OP_CHOICE and is taken up in choice().
void open_ant_list(cdp_ctx* ctx, cfg_wyk_data* d) {
  // The request carries only pointers to the descriptor and the list state. The descriptor is
  // static and the state lives in the page data, so both outlast this call.
  static const cfg_list_a_desc DESC = {CFG_LIST_CODE_A, CFG_LIST_A_SHARED, 0};
  build_ant_list(d);
  cfg_list_rqst m;
  memset(&m, 0, sizeof m);
  m.op = CFG_OP_LIST_A;
  m.desc = &DESC;
  m.state = &d->ant_list;
  m.kind = CFG_LIST_CODE_A;
  m.hndlr = cdp_main_hndlr_ref(ctx->cur->handler);
  memcpy(m.rect, ANT_RECT, sizeof m.rect);
  cdp_main_send_msg(ctx, &m, sizeof m);
  cdp_main_goto_page(ctx, 0, cdp_cnfg_list_a_pg, 0);
}

// ---- the copies ----

void read_radios(cfg_wyk_data* d) {
  uint8_t info[IOP_WYK12_RADIO_INFO_SIZE];
  if (iop_wyk12_aud_get_radio_info(info)) {
    // Data radio: identifier and signal first; then the audio radio's.
    for (uint32_t r = 0; r < 2; ++r) {
      // Entries are 9 bytes apart, a text followed by one signal byte. The data radio comes first
      // in the buffer, so radio[1] reads from 0 and radio[0] from 9.
      const uint8_t* at = info + (r == 1 ? 0 : 9);
      memcpy(d->radio[r].id, at, CFG_WYK_TXT);
      // The received texts have a fixed length and no terminator of their own, so one is added
      // here and for the diagnostics below.
      d->radio[r].id[CFG_WYK_TXT] = 0;
      snprintf(d->radio[r].signal, sizeof d->radio[r].signal, "%u", unsigned(at[CFG_WYK_TXT]));
    }
  }
  uint16_t word = 0;
  uint8_t byte = 0;
  if (iop_wyk12_aud_get_chnl(&word, &byte)) {
    // The two halves are tested differently: audio is active only when the low byte is exactly 1,
    // data when the high byte is anything but 0. A word of 0x0102 thus gives audio NO and data
    // YES.
    snprintf(d->radio[0].active, sizeof d->radio[0].active, "%s", (word & 0xFF) == 1 ? "YES" : "NO");
    snprintf(d->radio[1].active, sizeof d->radio[1].active, "%s", (word >> 8) != 0 ? "YES" : "NO");
  }
  uint8_t rec[72];
  if (iop_wyk12_audio_get_rec(rec))
    for (uint32_t i = 0; i < CFG_WYK_DIAGS; ++i) {
      memcpy(d->radio[0].diag[i], rec + CFG_WYK_TXT * i, CFG_WYK_TXT);
      d->radio[0].diag[i][CFG_WYK_TXT] = 0;
    }
  const uint8_t* wx = nullptr;
  if (iop_wyk12_wx_get_diag_txt(&wx) && wx)
    for (uint32_t i = 0; i < CFG_WYK_DIAGS; ++i) {
      memcpy(d->radio[1].diag[i], wx + CFG_WYK_TXT * i, CFG_WYK_TXT);
      d->radio[1].diag[i][CFG_WYK_TXT] = 0;
    }
}

// Loads the SET record into the fields and works out which of them may be edited. It runs on each
// update while the page is on top, so the selected field is left out: otherwise a value being
// changed would be overwritten by the stored one. Once the cursor has left a field, the next read
// puts the stored value back unless ENT stored the new one. If the read fails, values and flags
// all stay as they were.
void read_set(cdp_ctx* ctx, cfg_wyk_data* d) {
  cdp_page_inst* p = ctx->cur;
  uint8_t rec[CFG_WYK_REC];
  if (!iohub_cnfg_mngr_call_prod_hndlr(CFG_WYK_PRODUCT, COPY_SET, CFG_UNIT_ITEM_ALL, nullptr, rec, sizeof rec)) return;
  d->set_atten = atten_of(rec[OFS_ATTEN]);
  for (uint32_t i = 0; i < CFG_WYK_PORTS; ++i)
    if (p->fld_sel != CFG_WYK_FLD_PORT + i) d->port[i] = rec[OFS_PORTS + i] == 1;
  // Any number from CFG_WYK_ANT_UNKNOWN up is folded into that one value, which keeps the index
  // inside ANT_TXT.
  if (p->fld_sel != CFG_WYK_FLD_ANT)
    d->antenna = rec[OFS_ANT] < CFG_WYK_ANT_UNKNOWN ? rec[OFS_ANT] : uint16_t(CFG_WYK_ANT_UNKNOWN);
  if (p->fld_sel != CFG_WYK_FLD_GAIN) memcpy(&d->gain, rec + OFS_GAIN, 4);
  if (p->fld_sel != CFG_WYK_FLD_LOSS) memcpy(&d->loss, rec + OFS_LOSS, 4);
  // Start with everything editable, then take it away case by case; the flags are rebuilt from
  // nothing on each read.
  for (uint32_t f = 0; f < CFG_WYK_FLDS; ++f) p->fld_flags[f] = FLAG_EDIT;
  if (d->antenna != CFG_WYK_ANT_MANUAL) p->fld_flags[CFG_WYK_FLD_GAIN] = FLAG_SHOWN;
  // Must come before the loss check, which uses the gain: once the gain is INVALID, loss_ok fails
  // and the loss is cleared too.
  if (!gain_ok(d->gain)) {
    d->gain = INVALID;
    p->fld_flags[CFG_WYK_FLD_GAIN] = FLAG_SHOWN;
  }
  if (!loss_ok(d->loss, d->gain)) {
    d->loss = INVALID;
    p->fld_flags[CFG_WYK_FLD_LOSS] = FLAG_SHOWN;
  }
  // The selected field may just have lost its edit bit, and the cursor must not stay on it.
  if (p->fld_sel < CFG_WYK_FLDS && !(p->fld_flags[p->fld_sel] & 1)) p->fld_sel = CDP_FLD_NONE;
}

// The receiver's ACTIVE values into their column. A column that was on the screen and can no
// longer be read is wiped with a full redraw, so that no value stays that the receiver does not hold.
void read_active(cdp_ctx* ctx, cfg_wyk_data* d) {
  uint8_t rec[CFG_WYK_ACTV_REC];
  // Remembered so that the redraw is asked for once, on the change from readable to unreadable,
  // and not on every failed update.
  const bool was = d->active_ok;
  d->active_ok = iohub_cnfg_mngr_call_prod_hndlr(CFG_WYK_PRODUCT, COPY_ACTIVE, CFG_UNIT_ITEM_ALL, nullptr, rec, sizeof rec);
  if (!d->active_ok) {
    if (was) ctx->cur->full_fill = 1;
    memset(d->shown, FLAG_HIDDEN, sizeof d->shown);
    iohub_cnfg_mngr_send_action2(CFG_WYK_PRODUCT, 0, nullptr);
    return;
  }
  d->actv_atten = atten_of(rec[ACTV_OFS_ATTEN]);
  // Only the value 1 counts as enabled; any other byte reads as disabled.
  for (uint32_t i = 0; i < CFG_WYK_PORTS; ++i) d->actv_port_txt[i] = rec[i] == 1 ? TXT_ENABLED : TXT_DISABLE;
  memset(d->shown, FLAG_EDIT, sizeof d->shown);
}

// The SET record from the fields; a manual antenna without a valid gain and loss is refused
// with a notice.
void store(cdp_ctx* ctx, cfg_wyk_data* d) {
  if (d->antenna == CFG_WYK_ANT_MANUAL && (!valid(d->gain) || !valid(d->loss))) {
    cdp_cnfg_ask_cnfrm(ctx, CNFRM_NOTICE, "Invalid Attenuation Value", CFG_WYK_Q_NOTICE);
    return;
  }
  // Zeroed first, so bytes that no field fills go out as 0 rather than as stack contents.
  uint8_t rec[CFG_WYK_REC] = {};
  rec[OFS_ANT] = uint8_t(d->antenna);
  memcpy(rec + OFS_GAIN, &d->gain, 4);
  memcpy(rec + OFS_LOSS, &d->loss, 4);
  for (uint32_t i = 0; i < CFG_WYK_PORTS; ++i) rec[OFS_PORTS + i] = d->port[i] == 1;
  iohub_cnfg_mngr_send_action4(CFG_WYK_PRODUCT, 0, CFG_UNIT_ITEM_ALL, nullptr, rec, sizeof rec);
  cdp_cnfg_open_prgrs(ctx, PRGRS_CNFG, 0, "", 0.0f, nullptr);
}

// ---- drawing ----

void draw_static(cdp_ctx* ctx) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "WYK12", 0);
  cfg_pg_draw_box(ctx, 19, 32, 986, 329, "CONFIGURATION");
  cfg_pg_draw_box(ctx, 19, 380, 986, 140, "DATA");
  cfg_pg_draw_box(ctx, 19, 539, 986, 200, "DIAGNOSTICS");
  cfg_pg_draw_text(ctx, SET_X, 64, LBL_STYLE, "SET", 0);
  cfg_pg_draw_text(ctx, ACTV_X, 64, LBL_STYLE, "ACTIVE", 0);
  cfg_pg_draw_text(ctx, 38, 94, LBL_STYLE, "SELECT WYK ANTENNA", 0);
  cfg_pg_draw_text(ctx, 38, 124, LBL_STYLE, "ANTENNA GAIN (LOWER dB)", 0);
  cfg_pg_draw_text(ctx, 38, 154, LBL_STYLE, "CABLE LOSS INCLUDING INLINE ATTENUATORS IF USED (NOMINAL dB)", 0);
  cfg_pg_draw_text(ctx, 38, ATTEN_Y, LBL_STYLE, "WYK CONFIGURABLE ATTENUATION (dB)", 0);
  {
    GFX_ctx* g = &ctx->cnvs;
    cdp_fld_cnvs_keep keep(g);
    cdp_fld_set_all(g, cdp_fld_pal(15));
    GFX_fill_rect(g, 627, 168, 100, 1);
  }
  static const char* const PORTS[CFG_WYK_PORTS] = {"ETHERNET PORT 2", "ETHERNET PORT 3", "ETHERNET PORT 4"};
  for (uint32_t i = 0; i < CFG_WYK_PORTS; ++i) cfg_pg_draw_text(ctx, 38, PORT_Y[i], LBL_STYLE, PORTS[i], 0);
  cfg_pg_draw_text(ctx, RADIO_X[0], 412, LBL_STYLE, "AUDIO RADIO", 0);
  cfg_pg_draw_text(ctx, RADIO_X[1], 412, LBL_STYLE, "DATA RADIO", 0);
  static const char* const ROWS[3] = {"ID", "ACTIVE", "SIGNAL"};
  for (uint32_t r = 0; r < 3; ++r) cfg_pg_draw_text(ctx, 38, int16_t(442 + 30 * r), LBL_STYLE, ROWS[r], 0);
  static const char* const DIAGS[CFG_WYK_DIAGS] = {"QUALITY OF SERVICE", "TERRESTRIAL ERROR STATUS", "SATELLITE 1 ERROR",
                                                   "SATELLITE 2 ERROR", "TUNER STATUS"};
  for (uint32_t r = 0; r < CFG_WYK_DIAGS; ++r)
    cfg_pg_draw_text(ctx, 38, int16_t(DIAG_Y0 + DIAG_DY * r), LBL_STYLE, DIAGS[r], 0);
}

// The labels are drawn only when full_fill is set, since the clear in draw_static wipes the page;
// the values are drawn on every call. The editable fields go last.
void draw(cdp_ctx* ctx, cfg_wyk_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (p->full_fill) {
    draw_static(ctx);
    p->full_fill = 0;
  }
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  void* atten[2] = {&d->set_atten, &d->actv_atten};
  // shown[0] belongs to the attenuation and shown[1] onward to the ports; read_active sets them
  // all together.
  const uint8_t atten_flags[2] = {FLAG_EDIT, d->shown[0]};
  // The attenuation values have their own list with no selection, so the cursor never lands on
  // them.
  cdp_fld_draw_all(ctx, &m, d->atten_desc, atten, atten_flags, CDP_FLD_NONE);
  for (uint32_t i = 0; i < CFG_WYK_PORTS; ++i)
    cfg_pg_draw_text(ctx, ACTV_X, PORT_Y[i], VAL_STYLE, d->shown[1 + i] ? TXT_get_string(d->actv_port_txt[i]) : "", 120);
  for (uint32_t r = 0; r < 2; ++r) {
    const cfg_wyk_radio& rd = d->radio[r];
    cfg_pg_draw_text(ctx, RADIO_X[r], 442, VAL_STYLE, rd.id, 120);
    cfg_pg_draw_text(ctx, RADIO_X[r], 472, VAL_STYLE, rd.active, 120);
    cfg_pg_draw_text(ctx, RADIO_X[r], 502, VAL_STYLE, rd.signal, 120);
    for (uint32_t i = 0; i < CFG_WYK_DIAGS; ++i)
      cfg_pg_draw_text(ctx, RADIO_X[r], int16_t(DIAG_Y0 + DIAG_DY * i), VAL_STYLE, rd.diag[i], 120);
  }
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->cnvs.dirty = 1;
}

// ---- the handlers ----

void init_radios(cfg_wyk_data* d) {
  for (cfg_wyk_radio& r : d->radio) {
    snprintf(r.id, sizeof r.id, "XXXXXXXX");
    snprintf(r.active, sizeof r.active, "NO");
    snprintf(r.signal, sizeof r.signal, "0");
    for (char* t : r.diag) snprintf(t, CFG_WYK_TXT + 1, "--------");
  }
}

// Sets up the page data and leaves the first reading and drawing to the update message queued at
// the end. With full_fill set, that first update also draws the labels.
void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_wyk_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_wyk_data), CFG_WYK_FLDS));
  // Without page data nothing else is set up; the page's later messages then end at the null check
  // in the handler.
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  cdp_main_set_page_tick(ctx, p, CFG_UNIT_UPDATE_MS);
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  p->fld_state[CFG_WYK_FLD_ANT] = &d->antenna;
  p->fld_state[CFG_WYK_FLD_GAIN] = &d->gain;
  p->fld_state[CFG_WYK_FLD_LOSS] = &d->loss;
  for (uint32_t i = 0; i < CFG_WYK_PORTS; ++i) p->fld_state[CFG_WYK_FLD_PORT + i] = &d->port[i];
  p->fld_sel = CDP_FLD_NONE;
  // The memset left 0.0, which would pass for a real reading of the attenuation, so the numbers
  // start as INVALID until a record is read.
  d->gain = d->loss = d->set_atten = d->actv_atten = INVALID;
  memset(d->shown, FLAG_EDIT, sizeof d->shown);
  init_radios(d);
  to_task(1);
  const cdp_skey_row rows[2] = {
      {int16_t(TXT_SET_ACTV), 0, CDP_SKEY_KIND_PLAIN, 0, 1, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
      {int16_t(TXT_ACTV_SET), 0, CDP_SKEY_KIND_PLAIN, 0, 2, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
  };
  cdp_skey_init_page(ctx, rows, 2, 0, 0);
  // Kept because update() overwrites the softkey states during the in-air lockout and needs these
  // to restore them afterwards.
  for (uint32_t r = 0; r < 2; ++r) d->skey_state[r] = rows[r].state;
  SYS_set_skey_blt(1);
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Reads come before drawing, and read_active may set full_fill, so a lost ACTIVE column is wiped
// in the same pass. With another page on top nothing is read or drawn, but the lockout is still
// applied.
void update(cdp_ctx* ctx, cfg_wyk_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (ctx->top == p) {
    read_radios(d);
    read_set(ctx, d);
    read_active(ctx, d);
  }
  if (cdp_cnfg_is_in_air_lockout()) {
    // Dropping the selection ends an edit in progress; its unstored value is replaced at the next
    // read_set.
    p->fld_sel = CDP_FLD_NONE;
    cdp_skey_set_state(ctx, CFG_UNIT_SK_SET_ACTV, SK_LOCKED);
    cdp_skey_set_state(ctx, CFG_UNIT_SK_ACTV_SET, SK_LOCKED);
  } else {
    for (uint8_t r = 0; r < 2; ++r) cdp_skey_set_state(ctx, r, d->skey_state[r]);
  }
  if (ctx->top == p) draw(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// Handles the keys this page treats specially and passes the rest to the shared field handler. The
// early returns matter: each sets dspch_state itself, and falling through would let the field act
// on the same key again.
void key(cdp_ctx* ctx, cfg_wyk_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t k = key_code(ctx->msg);
  const uint8_t sel = p->fld_sel;
  if (cdp_cnfg_is_in_air_lockout() && sel != CDP_FLD_NONE && (k == CDP_KEY_ENT || k == CDP_KEY_FMS_CRSR)) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (sel == CFG_WYK_FLD_LOSS && k == CDP_KEY_FMS_VAL) {
    // Changes the value on the page only, and draws at once instead of waiting for the next
    // update. Nothing is stored until ENT.
    d->loss = cfg_wyk_step_loss(d->loss, d->gain, int8_t(ctx->msg->data[0]));
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    draw(ctx, d);
    return;
  }
  if ((sel == CFG_WYK_FLD_GAIN || sel == CFG_WYK_FLD_LOSS) && (k == CDP_KEY_ENT || k == CDP_KEY_CLR)) {
    // The field does not see it; ENT stores and the shell then moves the cursor on.
    if (k == CDP_KEY_ENT) store(ctx, d);
    // DELIVER lets the shell go on with ENT, also when store() has refused the values; CLR stops
    // here and changes nothing.
    ctx->dspch_state = k == CDP_KEY_ENT ? uint8_t(CDP_DSPCH_DELIVER) : uint8_t(CDP_DSPCH_HANDLED);
    return;
  }
  if (sel == CFG_WYK_FLD_ANT && k == CDP_KEY_FMS_VAL) {
    open_ant_list(ctx, d);
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  cdp_pg_fld_key_hndlr(ctx);
}

// Takes the result of a list, either the antenna or a port on or off. A valid choice is stored
// immediately, without ENT.
void choice(cdp_ctx* ctx, cfg_wyk_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint8_t sel = p->fld_sel;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  // The result is applied to whichever field is selected, so a selection that is not a list field
  // means there is nowhere to put it.
  if (sel != CFG_WYK_FLD_ANT && (sel < CFG_WYK_FLD_PORT || sel >= CFG_WYK_FLDS)) {
    UTL_rpt_err(SRC, __LINE__, 0, "list result for another field");
    return;
  }
  // Must be read before the shared handler runs, as that writes the choice into the field's state.
  const uint16_t before = sel == CFG_WYK_FLD_ANT ? d->antenna : d->port[sel - CFG_WYK_FLD_PORT];
  cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  // A choice the list could not offer leaves the field as it was.
  if (sel == CFG_WYK_FLD_ANT && d->antenna >= CFG_WYK_ANT_UNKNOWN) {
    d->antenna = before;
    return;
  }
  if (sel != CFG_WYK_FLD_ANT && d->port[sel - CFG_WYK_FLD_PORT] > 1) {
    d->port[sel - CFG_WYK_FLD_PORT] = before;
    return;
  }
  store(ctx, d);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
}

// Opens the confirmation for one of the two copy directions. The question numbers passed here are
// the ones answer() recognises, so both must name the same pair.
void skey(cdp_ctx* ctx) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t r = ctx->msg->data[0];
  if (cdp_cnfg_is_in_air_lockout() && (r == CFG_UNIT_SK_SET_ACTV || r == CFG_UNIT_SK_ACTV_SET)) return;
  if (!cdp_pg_cnfg_prompt_set_actv(ctx, r, CFG_WYK_Q_ACTV, CFG_WYK_Q_COPY)) UTL_rpt_err(SRC, __LINE__, 0, "softkey row");
}

void answer(cdp_ctx* ctx) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t q = ctx->msg->data[1];
  // The notice from store() only informs; its answer has nothing to carry out.
  if (q == CFG_WYK_Q_NOTICE) return;
  if (q != CFG_WYK_Q_ACTV && q != CFG_WYK_Q_COPY) {
    UTL_rpt_err(SRC, __LINE__, 0, "question number");
    return;
  }
  cdp_pg_cnfg_answer_set_actv(ctx, CFG_WYK_PRODUCT, CFG_UNIT_ITEM_ALL, CFG_WYK_Q_ACTV, CFG_WYK_Q_COPY);
}

void close(cdp_ctx* ctx) {
  to_task(0);
  cdp_pg_close_hndlr(ctx);
}

}  // namespace

extern "C" {

// Moves the loss by 0.1 per call in the direction of steps; the size of steps is ignored, so +3
// turns 3.0 into 3.1. An invalid gain or zero steps returns the loss unchanged.
float cfg_wyk_step_loss(float loss, float gain, int8_t steps) {
  if (!gain_ok(gain) || steps == 0) return loss;
  // With no valid loss to start from, turning up enters the window at its lower limit and turning
  // down at its upper one.
  float v = valid(loss) ? loss + (steps > 0 ? 0.1f : -0.1f) : (steps > 0 ? loss_min(gain) : loss_max(gain));
  // The clamp also pulls in a loss left outside the window by a change of gain.
  if (v < loss_min(gain)) v = loss_min(gain);
  if (v > loss_max(gain)) v = loss_max(gain);
  // 0.1 has no exact float form; rounding to hundredths on each call keeps the error from growing
  // over many steps.
  return std::round(v * 100.0f) / 100.0f;
}

// Order of the checks counts: the init call is answered before ctx->cur is looked at, and open
// runs before the data check because it is what creates the page data. Everything after that can
// rely on d.
void cdp_pg_cnfg_wyk12_hndlr(cdp_ctx* ctx) {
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
  cfg_wyk_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx, d); break;
    case OP_CHOICE: choice(ctx, d); break;
    case CDP_OP_SKEY_PRESS: skey(ctx); break;
    case CDP_OP_CONFIRM_RESULT: answer(ctx); break;
    case CDP_OP_CLOSE: close(ctx); break;
    default: break;
  }
}

}  // extern "C"
