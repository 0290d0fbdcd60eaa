// The TRANSPONDER CONFIGURATION page: the installation settings of the two transponders, SET
// beside what the transponder reports. Every accepted entry or choice is written at once as the
// whole 56-byte record (item 18 for the VFR code and the flight ID, item 17 for the address and
// the choices), and only after the SET record was read; SET>ACTV and ACTV>SET move the whole
// parameter set.
#include "cfgdisp_xpdr.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_int.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_pg_popup.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit.h"
#include "cfgdisp_variants.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iohub_cnfg_unit_intf.h"
#include "iop_xpdr_intf.h"
#include "sys_usr.h"
#include "utl.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_xpdr";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  FLD_STYLE = 0x1026,
  VAL_STYLE = 0x201026,
  NUM_KIND = 8,
  COPY_ACTIVE = 0,
  COPY_SET = 1,
  PRGRS_CNFG = 1,
  SK_USABLE = 0,
  SK_LOCKED = 1,
  // Bit 0 is the one take_set tests to decide whether a field may hold the selection. FLAG_EDIT
  // (3) has it, while FLAG_SHOWN (2) and FLAG_HIDDEN (0) do not.
  FLAG_HIDDEN = 0,
  FLAG_SHOWN = 2,
  FLAG_EDIT = 3,
  SET_X = 366,
  ACTV_X = 694,
  ROW_Y0 = 172,
  ROW_DY = 36,
  REDUCED_TYPE_1 = 5,
  REDUCED_TYPE_2 = 11,
};
enum : uint16_t { OP_CHOICE = 0x8047, TXT_SET_ACTV = 1428, TXT_ACTV_SET = 1429, KEY_BKSP = 0x49 };
// Indexed by d->unit, which must therefore stay 0 or 1; on_choice puts anything larger back to 0.
constexpr uint8_t PRODUCT[2] = {10, 11};
const char* const UNIT_TXT[2] = {"XPDR1", "XPDR2"};
const char* const ROW_LBL[CFG_XPDR_ROWS] = {"VFR CODE", "AIRCRAFT WEIGHT", "MAX AIRSPEED", "ADDRESS TYPE",
                                            "ADDRESS",  "FLIGHT ID TYPE",  "FLIGHT ID"};
// The rows follow the order of ROW_LBL and also index actv and actv_shown. A reduced unit shows
// only the first two, so R_SPEED has to remain the first row that is left out.
enum : uint32_t { R_CODE, R_WEIGHT, R_SPEED, R_ADDR_TYPE, R_ADDR, R_ID_TYPE, R_FLT_ID };

// The choices: their texts, the codes they write, and how many of them can be chosen.
struct choice {
  const char* const* texts;
  const uint8_t* codes;
  // count is the number of entries the list displays. An entry at or beyond choosable can show
  // what a record holds, but on_choice refuses to write it.
  uint16_t count, choosable;
};
const char* const WEIGHT_TXT[4] = {"< 15,500 LBS", ">= 15,500 LBS", "ROTORCRAFT", "UNKNOWN"};
// The last code is written when "UNKNOWN" is chosen, because all four weights are choosable.
const uint8_t WEIGHT_CODE[4] = {1, 2, 7, 0};
const char* const SPEED_TXT[5] = {"<= 75 KTS", "<= 150 KTS", "<= 300 KTS", "> 300 KTS", "UNKNOWN"};
const uint8_t SPEED_CODE[5] = {1, 2, 3, 4, 0};
const char* const ADDR_TYPE_TXT[3] = {"US TAIL", "HEX ID", "UNKNOWN"};
// The third code equals that of "US TAIL" but never reaches a record, as only the first two
// entries are choosable. ID_TYPE_CODE ends in the same way.
const uint8_t ADDR_TYPE_CODE[3] = {0, 1, 0};
const char* const ID_TYPE_TXT[4] = {"CONFIG ENTRY", "PFD ENTRY", "SAME AS TAIL", "UNKNOWN"};
const uint8_t ID_TYPE_CODE[4] = {0, 1, 2, 0};
const choice WEIGHT = {WEIGHT_TXT, WEIGHT_CODE, 4, 4}, SPEED = {SPEED_TXT, SPEED_CODE, 5, 5},
             ADDR_TYPE = {ADDR_TYPE_TXT, ADDR_TYPE_CODE, 3, 2}, ID_TYPE = {ID_TYPE_TXT, ID_TYPE_CODE, 4, 3};

// The weight's 0 is "UNKNOWN" and the others are tabled: its own lookup.
uint16_t weight_item(uint8_t code) {
  // The search covers the three tabled weights, so code 7 gives item 2, while 0 and codes outside
  // the table, such as 5, both fall through to item 3, "UNKNOWN".
  for (uint16_t i = 0; i < 3; ++i)
    if (WEIGHT_CODE[i] == code) return i;
  return 3;
}
// Codes 1 to 4 map to items 0 to 3, so code 3 shows "<= 300 KTS"; 0 or anything above 4 gives item
// 4, "UNKNOWN".
uint16_t speed_item(uint8_t code) { return code >= 1 && code <= 4 ? uint16_t(code - 1) : uint16_t(4); }
// Here code and item are the same number. A code of n or more gives n, the index of the "UNKNOWN"
// text, so the result is in range for a table of n + 1 texts.
uint16_t small_item(uint8_t code, uint16_t n) { return code < n ? code : n; }

cfg_xpdr_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_xpdr_data*>(ctx->cur->data) : nullptr; }
// x goes in the low half and y in the high half: (366, 172) gives 0x00AC016E. The casts to 16 bits
// keep the sign bits of a negative x out of the y half.
uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }
int16_t row_y(uint32_t r) { return int16_t(ROW_Y0 + ROW_DY * int32_t(r)); }
// Copied bytewise because an offset into a record or byte buffer need not be aligned for a 32-bit
// read. The value is taken in the machine's own byte order.
uint32_t u32_at(const uint8_t* p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}

// ---- fields ----

#pragma pack(push, 1)
struct list_fld {
  // Packing makes the position word follow the descriptor without a gap, as the fields are laid
  // end to end in one byte buffer.
  cdp_fld_pick_list_desc d;
  uint32_t pos;
};
struct int_fld {
  cdp_fld_int_desc d;
  uint32_t pos;
};
// A one-line text entry: the first 12 bytes of the text descriptor, then its position.
struct txt_fld {
  uint8_t d[12];
  uint32_t pos;
};
// put_txt keeps the first 12 bytes of the descriptor, which is right only while box_h starts
// exactly there. A changed layout stops the build instead of cutting a member in two.
static_assert(offsetof(cdp_fld_txt_desc, box_h) == 12);
#pragma pack(pop)

// Returns the address just past the copied field, so calls chain through the buffer. The caller
// must provide the room; nothing is checked here.
template <typename T>
uint8_t* put(uint8_t* at, const T& f) {
  memcpy(at, &f, sizeof f);
  return at + sizeof f;
}
uint8_t* put_list(uint8_t* at, int16_t x, int16_t y, const char* const* items, uint16_t n) {
  list_fld f;
  memset(&f, 0, sizeof f);
  // The descriptor stores the pointer to the texts, not the texts themselves, so the array has to
  // outlive the page. The callers pass file-level tables.
  f.d = {0x42, FLD_STYLE, 0, 0, 164, int16_t(n), 0, items, 0};
  f.pos = pos_word(x, y);
  return put(at, f);
}
// Fills a full descriptor so that the members can be set by name, then copies only its leading
// part and puts the position where box_h would have been.
uint8_t* put_txt(uint8_t* at, int16_t y, int16_t w, int16_t len) {
  cdp_fld_txt_desc t;
  memset(&t, 0, sizeof t);
  t.type = 0x54;
  t.style = FLD_STYLE;
  t.box_w = w;
  t.max_len = len;
  txt_fld f;
  memcpy(f.d, &t, sizeof f.d);
  f.pos = pos_word(SET_X, y);
  return put(at, f);
}

// The order of the fields here must match the CFG_XPDR_F_ indices and the states array in open:
// unit, code, weight, speed, address type, address, flight ID type, flight ID. A field inserted in
// one place only would edit its neighbour's value.
void build_fields(cfg_xpdr_data* d) {
  uint8_t* at = put_list(d->fields, 27, 64, UNIT_TXT, 2);
  {
    int_fld f;
    memset(&f, 0, sizeof f);
    f.d = {0x47, FLD_STYLE, uint16_t(uint32_t(NUM_KIND) | CDP_INT_NO_UNIT), 4, 0, 40, {}};
    f.pos = pos_word(SET_X, row_y(R_CODE));
    at = put(at, f);
  }
  at = put_list(at, SET_X, row_y(R_WEIGHT), WEIGHT.texts, WEIGHT.count);
  at = put_list(at, SET_X, row_y(R_SPEED), SPEED.texts, SPEED.count);
  at = put_list(at, SET_X, row_y(R_ADDR_TYPE), ADDR_TYPE.texts, ADDR_TYPE.count);
  at = put_txt(at, row_y(R_ADDR), 60, CFG_XPDR_ADDR_TXT);
  at = put_list(at, SET_X, row_y(R_ID_TYPE), ID_TYPE.texts, ID_TYPE.count);
  at = put_txt(at, row_y(R_FLT_ID), 80, CFG_XPDR_FLT_ID_TXT);
  // The end mark closes the list. It is copied bytewise because the packed fields may leave the
  // write position unaligned.
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, sizeof end);
}

// ---- the records ----

bool read_set(cfg_xpdr_data* d, uint8_t out[CFG_XPDR_REC]) {
  return iohub_cnfg_mngr_call_prod_hndlr(PRODUCT[d->unit], COPY_SET, CFG_XPDR_ITEM_ALL, nullptr, out, CFG_XPDR_REC);
}

// Refreshes the field values from the SET record on every update of the top page. If the read
// fails, the previous values stay, but the field flags and the selection are still brought up to
// date.
void take_set(cdp_ctx* ctx, cfg_xpdr_data* d) {
  cdp_page_inst* p = ctx->cur;
  uint8_t rec[CFG_XPDR_REC];
  if (read_set(d, rec)) {
    memcpy(d->set, rec, sizeof rec);
    d->set_ok = 1;
    const uint8_t sel = p->fld_sel;
    // The fields point straight at the members of d, so a refresh during typing would replace the
    // text or number under the cursor. The three typed fields are therefore skipped while they are
    // selected and being edited.
    const bool editing = cdp_fld_edit_pos(ctx) != CDP_FLD_NOT_EDITING;
    d->addr_type = small_item(rec[CFG_XPDR_OFS_ADDR_TYPE], 2);
    if (!(sel == CFG_XPDR_F_ADDR && editing)) cfg_xpdr_addr_text(u32_at(rec + CFG_XPDR_OFS_ADDR), rec[CFG_XPDR_OFS_ADDR_TYPE], d->addr);
    d->id_type = small_item(rec[CFG_XPDR_OFS_ID_TYPE], 3);
    if (!(sel == CFG_XPDR_F_FLT_ID && editing)) {
      memcpy(d->flt_id, rec + CFG_XPDR_OFS_FLT_ID, CFG_XPDR_FLT_ID_TXT);
      // The record's text can fill all its characters without a terminator, so one is added here.
      d->flt_id[CFG_XPDR_FLT_ID_TXT] = 0;
    }
    d->weight = weight_item(rec[CFG_XPDR_OFS_WEIGHT]);
    d->speed = speed_item(rec[CFG_XPDR_OFS_SPEED]);
    uint16_t code;
    memcpy(&code, rec + CFG_XPDR_OFS_CODE, 2);
    if (!(sel == CFG_XPDR_F_CODE && editing)) d->code = code;
  }
  const uint8_t rest = d->reduced ? FLAG_HIDDEN : FLAG_EDIT;
  // Relies on the field indices from speed to flight ID being consecutive. The unit, code and
  // weight flags are left alone, since those fields exist for a reduced unit too.
  for (uint32_t f = CFG_XPDR_F_SPEED; f <= CFG_XPDR_F_FLT_ID; ++f) p->fld_flags[f] = rest;
  // With "SAME AS TAIL" the flight ID stays visible but cannot be selected.
  if (!d->reduced) p->fld_flags[CFG_XPDR_F_FLT_ID] = d->id_type == CFG_XPDR_SAME_AS_TAIL ? FLAG_SHOWN : FLAG_EDIT;
  // A field that has just been hidden or made display-only must not keep the selection, or keys
  // would still go to it.
  if (p->fld_sel < CFG_XPDR_FLDS && !(p->fld_flags[p->fld_sel] & 1)) p->fld_sel = CDP_FLD_NONE;
}

// Fills the five rows that the fallback read in take_active can also supply. The VFR code and the
// flight ID are left to take_active, which accepts them only from a full read.
void active_texts(cfg_xpdr_data* d) {
  const uint8_t* r = d->active;
  snprintf(d->actv[R_WEIGHT], sizeof d->actv[0], "%s", WEIGHT_TXT[weight_item(r[CFG_XPDR_OFS_WEIGHT])]);
  snprintf(d->actv[R_SPEED], sizeof d->actv[0], "%s", SPEED_TXT[speed_item(r[CFG_XPDR_OFS_SPEED])]);
  snprintf(d->actv[R_ADDR_TYPE], sizeof d->actv[0], "%s", ADDR_TYPE_TXT[small_item(r[CFG_XPDR_OFS_ADDR_TYPE], 2)]);
  snprintf(d->actv[R_ID_TYPE], sizeof d->actv[0], "%s", ID_TYPE_TXT[small_item(r[CFG_XPDR_OFS_ID_TYPE], 3)]);
  char a[CFG_XPDR_ADDR_TXT + 1];
  cfg_xpdr_addr_text(u32_at(r + CFG_XPDR_OFS_ADDR), r[CFG_XPDR_OFS_ADDR_TYPE], a);
  snprintf(d->actv[R_ADDR], sizeof d->actv[0], "%s", a);
}

// Tries the full active record first, then the item that carries the address and the choices. If
// only the second read works, the five rows of active_texts are shown, and the code and flight ID
// rows keep their earlier state. If both fail, every row is hidden.
void take_active(cdp_ctx* ctx, cfg_xpdr_data* d) {
  const uint8_t product = PRODUCT[d->unit];
  bool ok = iohub_cnfg_mngr_call_prod_hndlr(product, COPY_ACTIVE, CFG_XPDR_ITEM_ALL, nullptr, d->active, CFG_XPDR_REC);
  // Kept for the comparison at the end, which needs the visibility before this read changed it.
  const uint8_t was[CFG_XPDR_ROWS] = {d->actv_shown[0], d->actv_shown[1], d->actv_shown[2], d->actv_shown[3],
                                      d->actv_shown[4], d->actv_shown[5], d->actv_shown[6]};
  if (ok) {
    uint16_t code;
    memcpy(&code, d->active + CFG_XPDR_OFS_CODE, 2);
    d->actv_code = code;
    memcpy(d->actv[R_FLT_ID], d->active + CFG_XPDR_OFS_FLT_ID, CFG_XPDR_FLT_ID_TXT);
    d->actv[R_FLT_ID][CFG_XPDR_FLT_ID_TXT] = 0;
    memset(d->actv_shown, 1, sizeof d->actv_shown);
  } else {
    ok = iohub_cnfg_mngr_call_prod_hndlr(product, COPY_ACTIVE, CFG_XPDR_ITEM_ADDR, nullptr, d->active, CFG_XPDR_REC);
    // Repeats the request made in open, so each update that lacks the full record asks for it
    // again.
    iohub_cnfg_mngr_send_action2(product, CFG_XPDR_ITEM_ALL, nullptr);
  }
  if (ok) {
    active_texts(d);
    for (uint32_t r : {R_WEIGHT, R_SPEED, R_ADDR_TYPE, R_ADDR, R_ID_TYPE}) d->actv_shown[r] = 1;
  } else {
    memset(d->actv_shown, 0, sizeof d->actv_shown);
  }
  // Comes after the reads because they mark rows as shown without regard to the reduced unit.
  if (d->reduced)
    for (uint32_t r = R_SPEED; r < CFG_XPDR_ROWS; ++r) d->actv_shown[r] = 0;
  // draw skips a hidden row without erasing it, so old text would stay on the screen unless the
  // whole page is repainted when a row appears or disappears.
  if (memcmp(was, d->actv_shown, sizeof was) != 0) ctx->cur->full_fill = 1;
}

// Must run before take_set and take_active, which hide fields and rows according to d->reduced.
// The unit type looked up depends on the chosen transponder.
void check_reduced(cfg_xpdr_data* d) {
  const uint8_t r = iohub_cnfg_is_unit_type_cnctd(d->unit == 0 ? REDUCED_TYPE_1 : REDUCED_TYPE_2) ? 1 : 0;
  d->reduced = r;
}

// rec must be a complete record, normally the SET record with one value changed. Nothing in d is
// altered here: the fields show the outcome when a later take_set reads the SET record again.
void write(cdp_ctx* ctx, cfg_xpdr_data* d, uint8_t item, const uint8_t rec[CFG_XPDR_REC]) {
  iohub_cnfg_mngr_send_action4(PRODUCT[d->unit], 0, item, nullptr, rec, CFG_XPDR_REC);
  cdp_cnfg_open_prgrs(ctx, PRGRS_CNFG, 0, "", 0.0f, nullptr);
}

// ---- drawing ----

void draw_static(cdp_ctx* ctx, const cfg_xpdr_data* d) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "TRANSPONDER CONFIGURATION", 0);
  cfg_pg_draw_box(ctx, 19, 32, 238, 49, "SELECT TRANSPONDER");
  cfg_pg_draw_box(ctx, 19, 105, 986, 301, "CONFIGURATION");
  cfg_pg_draw_text(ctx, SET_X, 136, LBL_STYLE, "SET", 0);
  cfg_pg_draw_text(ctx, ACTV_X, 136, LBL_STYLE, "ACTIVE", 0);
  const uint32_t rows = d->reduced ? 2u : uint32_t(CFG_XPDR_ROWS);
  for (uint32_t r = 0; r < rows; ++r) cfg_pg_draw_text(ctx, 38, row_y(r), LBL_STYLE, ROW_LBL[r], 0);
}

void draw(cdp_ctx* ctx, cfg_xpdr_data* d) {
  cdp_page_inst* p = ctx->cur;
  // The background is painted only on request, while the active values and the fields are drawn on
  // each call.
  if (p->full_fill) {
    draw_static(ctx, d);
    p->full_fill = 0;
  }
  for (uint32_t r = 0; r < CFG_XPDR_ROWS; ++r) {
    if (!d->actv_shown[r]) continue;
    char t[24];
    if (r == R_CODE) {
      // The code is printed as a decimal number padded to four digits, so 123 appears as "0123".
      if (d->actv_code == CFG_XPDR_NO_CODE) snprintf(t, sizeof t, "----");
      else snprintf(t, sizeof t, "%04u", unsigned(d->actv_code));
    } else {
      snprintf(t, sizeof t, "%s", d->actv[r]);
    }
    cfg_pg_draw_text(ctx, ACTV_X, row_y(r), VAL_STYLE, t, 164);
  }
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->cnvs.dirty = 1;
}

// ---- softkeys and lockout ----

void init_skeys(cdp_ctx* ctx, cfg_xpdr_data* d) {
  const cdp_skey_row rows[2] = {
      {int16_t(TXT_SET_ACTV), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 1, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
      {int16_t(TXT_ACTV_SET), 0, CDP_SKEY_KIND_PLAIN, SK_USABLE, 2, CDP_SKEY_NONE_8, 0, CDP_SKEY_NONE_8, 0},
  };
  cdp_skey_init_page(ctx, rows, 2, 0, 0);
  // The initial states are remembered so that apply_lockout can restore them once the lockout
  // ends.
  for (uint32_t r = 0; r < 2; ++r) d->skey_state[r] = rows[r].state;
}

// Runs on every update, even under a pop-up. In the air it drops the selection and locks both copy
// softkeys; otherwise it sets them back to their saved states.
void apply_lockout(cdp_ctx* ctx, const cfg_xpdr_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (cdp_cnfg_is_in_air_lockout()) {
    p->fld_sel = CDP_FLD_NONE;
    p->fld_sel_aux = 0;
    cdp_skey_set_state(ctx, CFG_UNIT_SK_SET_ACTV, SK_LOCKED);
    cdp_skey_set_state(ctx, CFG_UNIT_SK_ACTV_SET, SK_LOCKED);
    return;
  }
  for (uint8_t r = 0; r < 2; ++r) cdp_skey_set_state(ctx, r, d->skey_state[r]);
}

// ---- the handlers ----

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_xpdr_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_xpdr_data), CFG_XPDR_FLDS));
  if (!d) return;
  // Zeroing also selects the first transponder, since unit 0 indexes the first entry of PRODUCT.
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  cdp_main_set_page_tick(ctx, p, CFG_UNIT_UPDATE_MS);
  init_skeys(ctx, d);
  SYS_set_skey_blt(1);
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  // Each pointer leads into d, so the field code edits these members in place. The order must be
  // that of build_fields.
  void* states[CFG_XPDR_FLDS] = {&d->unit, &d->code, &d->weight, &d->speed, &d->addr_type, d->addr, &d->id_type, d->flt_id};
  for (uint32_t f = 0; f < CFG_XPDR_FLDS; ++f) p->fld_state[f] = states[f];
  p->fld_sel = CDP_FLD_NONE;
  check_reduced(d);
  take_set(ctx, d);
  for (uint32_t r = 0; r < CFG_XPDR_ROWS; ++r) snprintf(d->actv[r], sizeof d->actv[r], "UNKNOWN");
  snprintf(d->actv[R_ADDR], sizeof d->actv[0], "------");
  snprintf(d->actv[R_FLT_ID], sizeof d->actv[0], "--------");
  d->actv_code = CFG_XPDR_NO_CODE;
  iohub_cnfg_mngr_send_action2(PRODUCT[d->unit], CFG_XPDR_ITEM_ALL, nullptr);
  take_active(ctx, d);
  p->full_fill = 1;
  // open draws nothing itself. With full_fill set, this queued update reads the records again and
  // paints the whole page.
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, cfg_xpdr_data* d) {
  cdp_page_inst* p = ctx->cur;
  // While another page is on top, the records are not read and nothing is drawn, so the field
  // values stay as they were when the pop-up opened.
  if (ctx->top == p) {
    const uint8_t was = d->reduced;
    check_reduced(d);
    // A change between reduced and full alters the number of row labels, which only the static
    // part draws.
    if (was != d->reduced) p->full_fill = 1;
    take_set(ctx, d);
    take_active(ctx, d);
    draw(ctx, d);
  }
  apply_lockout(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// The US-tail address entry keeps its leading 'N'.
bool us_tail_key(cdp_ctx* ctx, const cfg_xpdr_data* d, uint16_t k) {
  if (ctx->cur->fld_sel != CFG_XPDR_F_ADDR || d->addr_type != CFG_XPDR_US_TAIL) return false;
  char* b = cdp_fld_edit_buf(ctx);
  const int8_t e = cdp_fld_edit_pos(ctx);
  if (e != CDP_FLD_NOT_EDITING) {
    // data[0] is a signed cursor step. At position 1 a step of -1 would land on 0, the place of
    // the 'N', so the cursor is held at 1.
    if (k == CDP_KEY_FMS_CRSR && int32_t(e) + int8_t(ctx->msg->data[0]) <= 0) {
      cdp_fld_set_edit_pos(ctx, 1);
      return true;
    }
    return false;
  }
  // Outside an edit, backspace is swallowed so that it cannot start one by deleting from the tail
  // number.
  if (k == KEY_BKSP) return true;
  if (k == CDP_KEY_CHAR && b) {
    const uint16_t c = uint16_t(ctx->msg->data[6] | ctx->msg->data[7] << 8);
    if ((c >= 'A' && c <= 'Z') || c == ' ' || (c >= '0' && c <= '9')) {
      // The first typed character starts a fresh entry behind the 'N'. The function then returns
      // false, so that the same key still goes on to the field handler with the cursor at 1.
      snprintf(b, CFG_XPDR_ADDR_TXT + 1, "N_____");
      cdp_fld_set_edit_pos(ctx, 1);
    }
  }
  return false;
}

// Starts from a fresh SET record so that the values not being entered are written back unchanged;
// if that read fails, nothing is written. A refused entry is dropped without a message, and the
// next successful take_set puts the record's value back in the field.
void entered(cdp_ctx* ctx, cfg_xpdr_data* d, uint8_t sel) {
  uint8_t rec[CFG_XPDR_REC];
  if (!read_set(d, rec)) return;
  switch (sel) {
    case CFG_XPDR_F_CODE: {
      if (!iop_xpdr_is_valid_code(d->code)) return;
      const uint16_t code = uint16_t(d->code);
      memcpy(rec + CFG_XPDR_OFS_CODE, &code, 2);
      write(ctx, d, CFG_XPDR_ITEM_CODE, rec);
      return;
    }
    case CFG_XPDR_F_ADDR: {
      uint32_t addr = 0;
      bool ok;
      // A hex address must have its full length, so a short entry is refused instead of being
      // padded. Any other type, including the unknown item 2, is treated as a tail number and
      // converted from the text after the 'N'.
      if (d->addr_type == CFG_XPDR_HEX_ID)
        ok = strlen(d->addr) == CFG_XPDR_ADDR_TXT && utl_hex_to_u32(d->addr, CFG_XPDR_ADDR_TXT, &addr);
      else
        ok = d->addr[0] == 'N' && iop_xpdr_reg_to_addr(&addr, d->addr + 1);
      if (!ok) return;
      memcpy(rec + CFG_XPDR_OFS_ADDR, &addr, 4);
      write(ctx, d, CFG_XPDR_ITEM_ADDR, rec);
      return;
    }
    case CFG_XPDR_F_FLT_ID:
      // Clears the whole text and its terminator first, so that "ABC" entered over "ABC1234" does
      // not leave "1234" behind.
      memset(rec + CFG_XPDR_OFS_FLT_ID, 0, CFG_XPDR_FLT_ID_TXT + 1);
      memcpy(rec + CFG_XPDR_OFS_FLT_ID, d->flt_id, strnlen(d->flt_id, CFG_XPDR_FLT_ID_TXT));
      write(ctx, d, CFG_XPDR_ITEM_CODE, rec);
      return;
    // List choices arrive as OP_CHOICE and are written by on_choice, so just the three typed
    // fields are expected here.
    default:
      UTL_rpt_err(SRC, __LINE__, 0, "entry of another field");
      return;
  }
}

void key(cdp_ctx* ctx, cfg_xpdr_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t k = uint16_t(ctx->msg->data[2] | ctx->msg->data[3] << 8);
  // Taken before the field handler runs, since that may move the selection; the entry belongs to
  // the field selected when the key came in.
  const uint8_t sel = p->fld_sel;
  // In the air the two keys are swallowed while a field is still selected, which covers the time
  // until the next update clears the selection.
  if (cdp_cnfg_is_in_air_lockout() && sel != CDP_FLD_NONE && (k == CDP_KEY_ENT || k == CDP_KEY_FMS_CRSR)) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (us_tail_key(ctx, d, k)) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  const bool was_editing = cdp_fld_edit_pos(ctx) != CDP_FLD_NOT_EDITING;
  const uint8_t r = cdp_pg_fld_key_hndlr(ctx);
  // Catches an edit that this very key has started, by comparing the edit state before and after
  // the handler. However it was started, the buffer then begins with 'N' and the cursor stands
  // behind it.
  if (sel == CFG_XPDR_F_ADDR && d->addr_type == CFG_XPDR_US_TAIL && !was_editing &&
      cdp_fld_edit_pos(ctx) != CDP_FLD_NOT_EDITING) {
    char* b = cdp_fld_edit_buf(ctx);
    if (b) b[0] = 'N';
    if (cdp_fld_edit_pos(ctx) < 1) cdp_fld_set_edit_pos(ctx, 1);
  }
  if (r == CDP_FLD_ENTERED && sel != CDP_FLD_NONE) entered(ctx, d, sel);
}

void on_choice(cdp_ctx* ctx, cfg_xpdr_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint8_t sel = p->fld_sel;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  uint8_t rec[CFG_XPDR_REC];
  // The record is read into a local buffer, not through take_set, which would overwrite the item
  // being chosen. The result is checked only after the unit case, as changing the transponder
  // needs no record.
  const bool ok = read_set(d, rec);
  cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  // Set again because the call above may have changed it.
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (sel == CFG_XPDR_F_UNIT) {
    if (d->unit > 1) d->unit = 0;
    check_reduced(d);
    cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
    return;
  }
  if (!ok) return;
  switch (sel) {
    case CFG_XPDR_F_WEIGHT:
      // Refused choices return without writing, and the next successful take_set shows the
      // recorded item again. An accepted one is turned into its code: speed item 2, for instance,
      // writes 3.
      if (d->weight >= WEIGHT.choosable) return;
      rec[CFG_XPDR_OFS_WEIGHT] = WEIGHT.codes[d->weight];
      break;
    case CFG_XPDR_F_SPEED:
      if (d->speed >= SPEED.choosable) return;
      rec[CFG_XPDR_OFS_SPEED] = SPEED.codes[d->speed];
      break;
    case CFG_XPDR_F_ADDR_TYPE:
      if (d->addr_type >= ADDR_TYPE.choosable) return;
      rec[CFG_XPDR_OFS_ADDR_TYPE] = ADDR_TYPE.codes[d->addr_type];
      break;
    case CFG_XPDR_F_ID_TYPE:
      if (d->id_type >= ID_TYPE.choosable) return;
      // The flight ID can follow the tail number only if the SET record itself has the US tail
      // address type.
      if (d->id_type == CFG_XPDR_SAME_AS_TAIL && rec[CFG_XPDR_OFS_ADDR_TYPE] != CFG_XPDR_US_TAIL) return;
      rec[CFG_XPDR_OFS_ID_TYPE] = ID_TYPE.codes[d->id_type];
      break;
    default:
      if (sel != CDP_FLD_NONE) UTL_rpt_err(SRC, __LINE__, 0, "list result for another field");
      return;
  }
  cfg_xpdr_limit_rec(rec);
  write(ctx, d, CFG_XPDR_ITEM_ADDR, rec);
}

void skey(cdp_ctx* ctx) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t r = ctx->msg->data[0];
  // Checked again at the press, as the lockout may have begun since the last update locked the
  // keys.
  if (cdp_cnfg_is_in_air_lockout() && (r == CFG_UNIT_SK_SET_ACTV || r == CFG_UNIT_SK_ACTV_SET)) return;
  if (!cdp_pg_cnfg_prompt_set_actv(ctx, r, CFG_UNIT_Q_ACTV, CFG_UNIT_Q_COPY)) UTL_rpt_err(SRC, __LINE__, 0, "softkey row");
}

void answer(cdp_ctx* ctx, cfg_xpdr_data* d) {
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  const uint8_t q = ctx->msg->data[1];
  // Only the two questions that skey can raise are passed on; the shared handler then acts for the
  // chosen transponder.
  if (q != CFG_UNIT_Q_ACTV && q != CFG_UNIT_Q_COPY) {
    UTL_rpt_err(SRC, __LINE__, 0, "question number");
    return;
  }
  cdp_pg_cnfg_answer_set_actv(ctx, PRODUCT[d->unit], CFG_UNIT_ITEM_ALL, CFG_UNIT_Q_ACTV, CFG_UNIT_Q_COPY);
}

}  // namespace

extern "C" {

void cfg_xpdr_addr_text(uint32_t addr, uint8_t type, char out[CFG_XPDR_ADDR_TXT + 1]) {
  if (type == CFG_XPDR_HEX_ID) {
    // An address has 24 bits, so a larger value is shown as dashes. Smaller ones are padded with
    // zeros: 0xABC becomes "000ABC".
    if (addr > 0xFFFFFF)
      snprintf(out, CFG_XPDR_ADDR_TXT + 1, "------");
    else
      snprintf(out, CFG_XPDR_ADDR_TXT + 1, "%06X", unsigned(addr));
    return;
  }
  // Every type other than hex ID is shown as a registration. The text is built in a buffer of the
  // converter's size, closed with a terminator, and then cut to the field's length.
  char t[IOP_XPDR_REG_SIZE] = "N";
  iop_xpdr_addr_to_reg(addr, t);
  t[IOP_XPDR_REG_SIZE - 1] = 0;
  snprintf(out, CFG_XPDR_ADDR_TXT + 1, "%s", t);
}

// Changes the record in place before on_choice writes it. Bytes above their limit are lowered to
// it, so 200 at offset 25 becomes 6, and smaller values stay. Offsets 36, 40 and 44 are set to 1
// whatever they held.
void cfg_xpdr_limit_rec(uint8_t rec[CFG_XPDR_REC]) {
  const auto at_most = [rec](uint32_t at, uint8_t n) {
    if (rec[at] > n) rec[at] = n;
  };
  for (uint32_t at : {25u, 29u, 33u, 37u}) at_most(at, 6);
  for (uint32_t at : {36u, 40u, 44u}) rec[at] = 1;
  for (uint32_t at : {41u, 45u}) at_most(at, 4);
  // Two groups of four bytes share the same limits: offsets 48 to 51 and 52 to 55, the second
  // ending on the last byte of the record.
  for (uint32_t i = 0; i < 2; ++i) {
    at_most(48 + 4 * i, 8);
    at_most(49 + 4 * i, 5);
    at_most(50 + 4 * i, 6);
    at_most(51 + 4 * i, 3);
  }
}

// Entry point for all messages of the page. The init call is answered without a page, and open
// runs before the data check because it creates the data. After that, updates refresh and draw,
// while keys, list choices and softkeys lead to the writes. Without page data the remaining
// messages are ignored.
void cdp_pg_cnfg_xpdr_hndlr(cdp_ctx* ctx) {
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
  cfg_xpdr_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx, d); break;
    case OP_CHOICE: on_choice(ctx, d); break;
    case CDP_OP_SKEY_PRESS: skey(ctx); break;
    case CDP_OP_CONFIRM_RESULT: answer(ctx, d); break;
    case CDP_OP_CLOSE: cdp_pg_close_hndlr(ctx); break;
    default: break;
  }
}

}  // extern "C"
