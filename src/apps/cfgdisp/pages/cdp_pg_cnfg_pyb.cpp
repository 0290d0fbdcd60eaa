// The PYB CONFIGURATION page: one of the two air data computers (its aircraft type and outside
// air temperature probe, chosen among the names the computer offers, and its error-correction
// switches) and the display's own air data filter constants. The computer's configuration block
// is read as the unit reports it and stored whole after every change; the name lists are fetched
// from the computer block by block; the switches and the filter constants are registry settings.
#include <cmath>
#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_int.h"
#include "cdp_fld_num.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_utl.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_popup.h"
#include "cfgdisp_shell.h"
#include "cfgdisp_unit.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iop_pyb_intf.h"
#include "reg_usr.h"
#include "tsk_usr.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "cdp_pg_cnfg_pyb";

enum : uint32_t {
  TITLE_STYLE = 0x918F,
  LBL_STYLE = 0x082F,
  FLD_STYLE = 0x1026,
  VAL_STYLE = 0x201026,
  NUM_KIND = 8,
  SPD_KIND = 14,
  PRGRS_CNFG = 1,
  COPY_ACTIVE = 0,
  FLAG_SHOWN = 2,
  FLAG_EDIT = 3,
  UNITS = 2,
  LBL_X = 38,                     // the labels' start
  FLD_X = 284,                    // the fields' column
  LBL_GAP = 4,                    // at least this much between a label and what stands right of it
  SWITCH_ARROW_REACH = 12,        // how far a switch's left arrow reaches left of its box
  // The configuration block.
  BLK_ACFT_CNT = 0,
  // Byte offsets into the block: counts and indexes are 16-bit little-endian values, the two time
  // constants are 4-byte floats, and a name may fill its field without a terminator.
  BLK_ACFT_IDX = 2,
  BLK_ACFT_NAME = 4,
  BLK_SPD_TC = 36,
  BLK_VS_TC = 40,
  BLK_PROBE_CNT = 84,
  BLK_PROBE_IDX = 86,
  BLK_PROBE_NAME = 88,
  // A name block: first and last index, then the names.
  NAMES_HDR = 4,
  // As first or last index in a name block's header this means there is no such name;
  // cfg_pyb_take_names ends the fetch on it.
  NO_INDEX = 0xFFFF,
};
enum : uint16_t { OP_CHOICE = 0x8047, OP_SPIN = 0x801E };
constexpr float INVALID = CDP_NUM_INVALID;
// Written into the block by build_lists together with aircraft index 0 when the reported index
// lies past the aircraft list.
constexpr float FIX_SPD_TC = 0.202f, FIX_VS_TC = 2.04f;
const char* const UNIT_TXT[UNITS] = {"PYB50 #1", "PYB50 #2"};
const char UNKNOWN[] = "UNKNOWN";
// The error-correction settings' keys: altitude and airspeed of computer #1, then #2.
constexpr uint32_t CORR_KEY[UNITS][2] = {{2142, 2144}, {2143, 2145}};

#pragma pack(push, 1)
// One record of the packed field list: a descriptor with its position word directly behind it. The
// records are laid end to end in a byte buffer, so they are built in a local and copied in with
// memcpy rather than written through a pointer that may be misaligned.
struct list_fld {
  cdp_fld_pick_list_desc d;
  uint32_t pos;
};
struct spin_fld {
  cdp_fld_spinner_desc d;
  uint32_t pos;
};
struct num_fld {
  cdp_fld_num_desc d;
  uint32_t pos;
};
#pragma pack(pop)

// Packs a position with x in the low half and y in the high half: (27, 64) gives 0x0040001B. The
// casts to 16 bits keep the sign bits of a negative x out of y.
uint32_t pos_word(int32_t x, int32_t y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; }
// Gives null when there is no current page, or when the page has no data yet; the handler returns
// on that.
cfg_pyb_data* data_of(cdp_ctx* ctx) { return ctx->cur ? static_cast<cfg_pyb_data*>(ctx->cur->data) : nullptr; }
// Puts the value together byte by byte, so the address need not be aligned and the byte order is
// fixed as low byte first.
uint16_t u16_at(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void put_u16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
uint32_t now() { return tsk_usr_get_timer(); }
// The configuration manager addresses a computer by this id. It follows d->unit, the computer in
// use, and not d->unit_item, which the selection field may already have changed.
uint8_t product(const cfg_pyb_data* d) { return uint8_t(iop_pyb_unit_id(d->unit)); }
const char* on_off(uint32_t i) { return i == 1 ? "ON" : "OFF"; }

// ---- fields ----

// The labels of the CONFIGURATION rows, fields 1 to 4.
const char* const ROW_LBL[] = {"OAT PROBE", "AIRCRAFT", "ALTITUDE ERROR CORRECTION", "AIRSPEED ERROR CORRECTION"};

// The two error-correction switches stand in one column at x 284, or further right when a label
// is wider than the room left of it, so that both labels end a gap before the switches' left
// arrows (5 pixels left of a switch's box, the head 7 wide).
int16_t switch_x() {
  int32_t x = FLD_X;
  // Field numbers start at 1 for the first CONFIGURATION row, hence the index f - 1 into ROW_LBL.
  for (uint32_t f = CFG_PYB_FLD_ALT_CORR; f <= CFG_PYB_FLD_SPD_CORR; ++f) {
    const int32_t w = GFX_text_width(cdp_fld_get_font(LBL_STYLE)->font2, ROW_LBL[f - 1], 0);
    // The first x at which the arrow still clears the label. With a label 230 wide this is 38 +
    // 230 + 4 + 12 = 284, the normal column; at 240 wide it is 294 and both switches move there.
    const int32_t clear = LBL_X + w + LBL_GAP + SWITCH_ARROW_REACH;
    if (clear > x) x = clear;
  }
  return int16_t(x);
}

// Writes one list record and returns the address just behind it, so that calls can be chained. The
// items array is kept by pointer and must live as long as the field list.
uint8_t* put_list(uint8_t* at, int16_t x, int16_t y, int16_t w, int16_t cnt, const void* items) {
  list_fld f;
  memset(&f, 0, sizeof f);
  f.d = {0x42, FLD_STYLE, 0, 0, w, cnt, 0, items, 0};
  f.pos = pos_word(x, y);
  memcpy(at, &f, sizeof f);
  return at + sizeof f;
}

// Writes one number record like put_list. The members not set here stay zero from the memset.
uint8_t* put_num(uint8_t* at, int16_t x, int16_t y, uint32_t style, uint16_t fmt, uint8_t width, int8_t decimals) {
  num_fld f;
  memset(&f, 0, sizeof f);
  f.d.type = 0x46;
  f.d.style = style;
  f.d.fmt = fmt;
  f.d.width = width;
  f.d.decimals = decimals;
  f.d.box_w = 90;
  f.pos = pos_word(x, y);
  memcpy(at, &f, sizeof f);
  return at + sizeof f;
}

// Lays down the records in the order of the CFG_PYB_FLD_ numbers: unit, probe, aircraft, two
// switches, five filter constants, end mark. A record's place is its field number, so a change of
// order must be matched in those numbers, in fld_state and in set_list_cnt.
void build_fields(cfg_pyb_data* d) {
  uint8_t* at = put_list(d->fields, 27, 64, 200, UNITS, UNIT_TXT);
  // The count of 1 matches the single name reset_list leaves; set_list_cnt patches it once the
  // computer has told its real count.
  at = put_list(at, 284, 173, 320, 1, d->list[CFG_PYB_LIST_PROBE].items);
  at = put_list(at, 284, 209, 320, 1, d->list[CFG_PYB_LIST_ACFT].items);
  const int16_t sw_x = switch_x();
  // The rows of the labels at 173 + 36 * 2 and 173 + 36 * 3 in draw_static.
  for (int16_t y : {245, 281}) {
    spin_fld f;
    memset(&f, 0, sizeof f);
    f.d = {0x36, FLD_STYLE, 60, 3, on_off};
    f.pos = pos_word(sw_x, y);
    memcpy(at, &f, sizeof f);
    at += sizeof f;
  }
  const uint16_t tc = uint16_t(uint32_t(NUM_KIND) | CDP_NUM_NO_UNIT), spd = uint16_t(SPD_KIND);
  // The filter constants in the order of filt[]: two pairs side by side, then one alone.
  // cfg_pyb_limit_filt relies on this order when it limits a value by its partner.
  at = put_num(at, 530, 408, FLD_STYLE, tc, 5, 3);
  at = put_num(at, 776, 408, FLD_STYLE, tc, 5, 3);
  at = put_num(at, 530, 444, FLD_STYLE, spd, 3, 0);
  at = put_num(at, 776, 444, FLD_STYLE, spd, 3, 0);
  at = put_num(at, 284, 480, FLD_STYLE, tc, 4, 2);
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, sizeof end);
  // The computer's own two constants go into a separate list. They get no field number there, so
  // the cursor cannot reach them and fld_state needs no entry for them; draw passes their values
  // itself.
  at = d->ro_desc;
  const uint32_t ro = uint32_t(VAL_STYLE) | CDP_STYLE_READ_ONLY;
  const uint16_t ro_fmt = uint16_t(tc | CDP_NUM_READ_ONLY);
  at = put_num(at, 284, 516, ro, ro_fmt, 5, 3);
  at = put_num(at, 284, 552, ro, ro_fmt, 4, 2);
  memcpy(at, &end, sizeof end);
}

// The item count of a name list's field follows the list.
void set_list_cnt(cfg_pyb_data* d, uint32_t fld, uint16_t cnt) {
  // Multiplying by the size of a list record works because the three pick lists are the first
  // three records. A record of another type put before them would make this write land in the
  // wrong place.
  const size_t at = sizeof(list_fld) * fld + offsetof(cdp_fld_pick_list_desc, cnt);
  const int16_t c = int16_t(cnt);
  memcpy(d->fields + at, &c, sizeof c);
}

uint32_t fld_of_list(uint32_t list) { return list == CFG_PYB_LIST_ACFT ? CFG_PYB_FLD_ACFT : CFG_PYB_FLD_PROBE; }

// ---- the name lists ----

void reset_list(cfg_pyb_list* l) {
  // Brings a list to one unknown name with nothing fetched. The item pointers lead into the same
  // structure's name buffers, so a copied or moved list would need this call again.
  memset(l->known, 0, sizeof l->known);
  for (uint32_t i = 0; i < CFG_PYB_NAMES_MAX; ++i) l->items[i] = l->names[i];
  memcpy(l->names[0], UNKNOWN, sizeof UNKNOWN);
  l->count = 1;
  l->crnt = 0;
  l->next = 0;
}

// The output needs CFG_PYB_NAME + 1 bytes: the input may use its whole field without a terminator,
// and one is added here.
void copy_name(char* out, const uint8_t* in) {
  const size_t n = strnlen(reinterpret_cast<const char*>(in), CFG_PYB_NAME);
  memcpy(out, in, n);
  out[n] = 0;
}

// The fetch position has reached the count. Names are taken in index order, so no single flags
// need to be looked at.
bool all_in(const cfg_pyb_list& l) { return l.next >= l.count; }

// The lists from the first block: every name unknown but the chosen one.
void fill_list(cfg_pyb_list* l, uint16_t count, uint16_t chosen, const uint8_t* name) {
  reset_list(l);
  // The clamp keeps the later writes inside the arrays when a computer reports more names than the
  // page can hold.
  l->count = count < CFG_PYB_NAMES_MAX ? count : uint16_t(CFG_PYB_NAMES_MAX);
  for (uint32_t i = 0; i < l->count; ++i) memcpy(l->names[i], UNKNOWN, sizeof UNKNOWN);
  l->crnt = chosen < l->count ? chosen : 0;
  // The block carries the chosen entry's name, so this one can be shown before the fetch begins.
  // The fetch still starts at index 0 and will deliver it once more.
  if (chosen < l->count) {
    copy_name(l->names[chosen], name);
    l->known[chosen] = 1;
  }
  l->next = 0;
}

// ---- the configuration block ----

void store_block(cdp_ctx* ctx, cfg_pyb_data* d) {
  // Sends the whole block from d->blk, so the caller must have put its change there first. The new
  // limit makes load_step wait before it looks at the block again.
  iohub_cnfg_mngr_send_action4(product(d), 0, CFG_UNIT_ITEM_ALL, nullptr, d->blk, CFG_PYB_BLK);
  cdp_cnfg_open_prgrs(ctx, PRGRS_CNFG, 0, "", 0.0f, nullptr);
  d->limit = now() + CFG_PYB_BLOCK_MS;
}

void read_tcs(cfg_pyb_data* d) {
  memcpy(&d->pyb_tc[0], d->blk + BLK_SPD_TC, 4);
  memcpy(&d->pyb_tc[1], d->blk + BLK_VS_TC, 4);
}

// The first block of a unit: the lists, with an index past its list corrected at once.
void build_lists(cdp_ctx* ctx, cfg_pyb_data* d) {
  // Runs while load is CFG_PYB_LOAD_BLOCK. After a correction it stores the block and returns with
  // load unchanged, so the next block read comes through here again before names are requested.
  cdp_page_inst* p = ctx->cur;
  uint8_t* b = d->blk;
  bool fixed = false;
  // Valid indexes end at count - 1: with 3 aircraft an index of 3 is already past the list and
  // becomes 0. The time constants are replaced along with it.
  if (u16_at(b + BLK_ACFT_IDX) >= u16_at(b + BLK_ACFT_CNT)) {
    put_u16(b + BLK_ACFT_IDX, 0);
    memcpy(b + BLK_SPD_TC, &FIX_SPD_TC, 4);
    memcpy(b + BLK_VS_TC, &FIX_VS_TC, 4);
    fixed = true;
  }
  if (u16_at(b + BLK_PROBE_IDX) >= u16_at(b + BLK_PROBE_CNT)) {
    put_u16(b + BLK_PROBE_IDX, 0);
    fixed = true;
  }
  fill_list(&d->list[CFG_PYB_LIST_ACFT], u16_at(b + BLK_ACFT_CNT), u16_at(b + BLK_ACFT_IDX), b + BLK_ACFT_NAME);
  fill_list(&d->list[CFG_PYB_LIST_PROBE], u16_at(b + BLK_PROBE_CNT), u16_at(b + BLK_PROBE_IDX), b + BLK_PROBE_NAME);
  set_list_cnt(d, CFG_PYB_FLD_ACFT, d->list[CFG_PYB_LIST_ACFT].count);
  set_list_cnt(d, CFG_PYB_FLD_PROBE, d->list[CFG_PYB_LIST_PROBE].count);
  read_tcs(d);
  if (fixed) {
    store_block(ctx, d);
    return;
  }
  // The fetch starts with the probes and load_step then alternates. Both fields are shown but not
  // editable until take_replies has accepted a first block for them.
  d->load = CFG_PYB_LOAD_PROBE;
  p->fld_flags[CFG_PYB_FLD_ACFT] = FLAG_SHOWN;
  p->fld_flags[CFG_PYB_FLD_PROBE] = FLAG_SHOWN;
}

void start_unit(cdp_ctx* ctx, cfg_pyb_data* d) {
  cdp_page_inst* p = ctx->cur;
  // The item the field selects becomes the unit that requests, replies and settings keys refer to.
  // From here on product() names the new computer.
  d->unit = d->unit_item < UNITS ? uint8_t(d->unit_item) : 0;
  // Clears the former computer's names before the new block comes, so they can neither be shown
  // nor chosen for this one.
  for (cfg_pyb_list& l : d->list) reset_list(&l);
  set_list_cnt(d, CFG_PYB_FLD_ACFT, 1);
  set_list_cnt(d, CFG_PYB_FLD_PROBE, 1);
  p->fld_flags[CFG_PYB_FLD_ACFT] = FLAG_SHOWN;
  p->fld_flags[CFG_PYB_FLD_PROBE] = FLAG_SHOWN;
  // No valid value is known until read_tcs has copied them from the new computer's block.
  d->pyb_tc[0] = d->pyb_tc[1] = INVALID;
  iohub_cnfg_mngr_send_action2(product(d), CFG_UNIT_ITEM_ALL, nullptr);
  d->load = CFG_PYB_LOAD_BLOCK;
  d->limit = now() + CFG_PYB_BLOCK_MS;
  for (uint32_t k = 0; k < 2; ++k) {
    // The switches do not wait for the block. For the second computer the keys are 2143 for
    // altitude and 2145 for airspeed; a value other than 1 shows as OFF.
    const int32_t v = iop_pyb_get_set(CORR_KEY[d->unit][k]);
    d->corr[k] = {2, uint16_t(v == 1 ? 1 : 0)};
  }
}

void read_filters(cfg_pyb_data* d) {
  // Two passes are needed: limiting a value looks at its partner, so the whole set has to be read
  // before the first one is limited.
  for (uint32_t f = 0; f < CFG_PYB_FILTS; ++f) {
    float v = INVALID;
    if (REG_read_or_assert(CFG_PYB_FILT_TAGS[f], &v, sizeof v) < 0) v = INVALID;
    d->filt[f] = v;
  }
  // A stored value that is not a number at all is limited as an entry would be.
  for (uint32_t f = 0; f < CFG_PYB_FILTS; ++f)
    if (!std::isfinite(d->filt[f])) d->filt[f] = cfg_pyb_limit_filt(f, d->filt[f], d->filt);
}

// ---- the load states ----

bool limit_passed(const cfg_pyb_data* d) { return d->limit == 0 || int32_t(now() - d->limit) >= 0; }

void take_replies(cdp_ctx* ctx, cfg_pyb_data* d) {
  // Both lists are looked at whichever was asked for last. A block that does not begin at the
  // list's next index is refused by cfg_pyb_take_names, so a repeated reply changes nothing.
  for (uint32_t l = 0; l < 2; ++l) {
    uint8_t blk[IOP_PYB_ITEM_SIZE];
    if (!iop_pyb_get_item(blk, d->unit, l) || !cfg_pyb_take_names(&d->list[l], blk)) continue;
    // With the limit gone the next block is requested at the next step instead of after the full
    // waiting time.
    d->limit = 0;
    ctx->cur->fld_flags[fld_of_list(l)] = FLAG_EDIT;
  }
}

// Asks for the block that starts at the first index still missing. When the limit passes without a
// reply, load_step makes the same request again.
void request_names(cfg_pyb_data* d, uint32_t l) {
  iop_pyb_set_item(d->unit, l, d->list[l].next);
  d->limit = now() + CFG_PYB_NAMES_MS;
}

// One step of the loading per update: the block first, then the two name lists in turn, then the
// idle state, in which the block is still reread so that the page follows the unit. It does not
// wait inside a step; d->limit carries the waiting from one update to the next.
void load_step(cdp_ctx* ctx, cfg_pyb_data* d) {
  switch (d->load) {
    case CFG_PYB_LOAD_BLOCK:
    case CFG_PYB_LOAD_DONE: {
      // At least 400 ms after a request (or at once without one) the block is looked at.
      if (d->limit != 0 && int32_t(d->limit - now()) > int32_t(CFG_PYB_BLOCK_MS - CFG_PYB_REREAD_MS)) break;
      // Read into a local copy first, so that a failed call leaves the last good block in d->blk
      // for a later store.
      uint8_t blk[CFG_PYB_BLK];
      if (iohub_cnfg_mngr_call_prod_hndlr(product(d), COPY_ACTIVE, CFG_UNIT_ITEM_ALL, nullptr, blk, sizeof blk)) {
        memcpy(d->blk, blk, sizeof blk);
        // In the idle state this brings the fields in line with the unit. During the first load
        // build_lists sets both again right after.
        d->list[CFG_PYB_LIST_ACFT].crnt = u16_at(blk + BLK_ACFT_IDX);
        d->list[CFG_PYB_LIST_PROBE].crnt = u16_at(blk + BLK_PROBE_IDX);
        d->limit = 0;
        read_tcs(d);
        if (d->load == CFG_PYB_LOAD_BLOCK) build_lists(ctx, d);
      } else if (limit_passed(d)) {
        uint8_t st = 0;
        // The request is repeated when the manager's state cannot be read or is 0. Otherwise the
        // passed limit stays and the question comes up again at the next step.
        if (!iohub_cnfg_mngr_get_state(&st) || st == 0) {
          iohub_cnfg_mngr_send_action2(product(d), CFG_UNIT_ITEM_ALL, nullptr);
          d->limit = now() + CFG_PYB_BLOCK_MS;
        }
      }
      break;
    }
    case CFG_PYB_LOAD_ACFT:
    case CFG_PYB_LOAD_PROBE: {
      const uint32_t l = d->load == CFG_PYB_LOAD_ACFT ? CFG_PYB_LIST_ACFT : CFG_PYB_LIST_PROBE;
      // The two lists have the indexes 0 and 1, so the difference from 1 gives the other one.
      const uint32_t other = 1 - l;
      // Covers both a first request and a repeat after a lost reply. The reply is looked for from
      // the next step on, because of the break.
      if (limit_passed(d) && !all_in(d->list[l])) {
        request_names(d, l);
        break;
      }
      take_replies(ctx, d);
      // The state moves to the other list as long as that one is incomplete, even while a reply is
      // awaited. Both share one limit, so whichever is current when it passes or is cleared makes
      // the next request.
      if (!all_in(d->list[other])) d->load = other == CFG_PYB_LIST_ACFT ? CFG_PYB_LOAD_ACFT : CFG_PYB_LOAD_PROBE;
      else if (all_in(d->list[l])) d->load = CFG_PYB_LOAD_DONE;
      break;
    }
    default:
      // A state outside the known ones starts again from the block.
      d->load = CFG_PYB_LOAD_BLOCK;
      break;
  }
}

// ---- drawing ----

void draw_static(cdp_ctx* ctx) {
  cfg_pg_clear(ctx);
  cfg_pg_draw_text(ctx, 512, 19, TITLE_STYLE, "PYB CONFIGURATION", 0);
  cfg_pg_draw_box(ctx, 19, 32, 238, 50, "SELECT PYB UNIT");
  cfg_pg_draw_box(ctx, 19, 106, 986, 211, "CONFIGURATION");
  cfg_pg_draw_box(ctx, 19, 341, 986, 247, "FILTERING TIME CONSTANTS");
  for (uint32_t r = 0; r < 4; ++r) cfg_pg_draw_text(ctx, LBL_X, int16_t(173 + 36 * r), LBL_STYLE, ROW_LBL[r], 0);
  static const char* const FILT[] = {"KVR AIRSPEED TC (LOW,HIGH)", "KVR AIRSPEED TRANS (TO LOW,TO HIGH)",
                                     "KVR VERTICAL SPEED", "PYB AIRSPEED", "PYB VERTICAL SPEED"};
  for (uint32_t r = 0; r < 5; ++r) cfg_pg_draw_text(ctx, LBL_X, int16_t(408 + 36 * r), LBL_STYLE, FILT[r], 0);
}

void draw(cdp_ctx* ctx, cfg_pyb_data* d) {
  cdp_page_inst* p = ctx->cur;
  if (p->full_fill) {
    draw_static(ctx);
    p->full_fill = 0;
  }
  cdp_msg m{};
  m.op = CDP_OP_UPDATE;
  m.page = cdp_main_page_ref(p);
  // In the order of the records in ro_desc: airspeed, then vertical speed.
  void* ro[2] = {&d->pyb_tc[0], &d->pyb_tc[1]};
  cdp_fld_draw_all(ctx, &m, d->ro_desc, ro, nullptr, CDP_FLD_NONE);
  cdp_fld_draw_list(ctx, &m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
  ctx->cnvs.dirty = 1;
}

// ---- the handlers ----

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<cfg_pyb_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(cfg_pyb_data), CFG_PYB_FLDS));
  if (!d) return;
  // The order of the steps below matters: the lists need their item pointers before the fields use
  // them, the fields must exist before they are registered, and start_unit patches the counts and
  // flags of fields already set up.
  memset(d, 0, sizeof *d);
  for (cfg_pyb_list& l : d->list) reset_list(&l);
  build_fields(d);
  cdp_fld_utl_reg_flds(p, d->fields);
  // The fields work directly on these members. A list result or an entry has therefore already
  // changed the value when the code that checks it runs, which is why choice keeps the old index.
  p->fld_state[CFG_PYB_FLD_UNIT] = &d->unit_item;
  p->fld_state[CFG_PYB_FLD_PROBE] = &d->list[CFG_PYB_LIST_PROBE].crnt;
  p->fld_state[CFG_PYB_FLD_ACFT] = &d->list[CFG_PYB_LIST_ACFT].crnt;
  p->fld_state[CFG_PYB_FLD_ALT_CORR] = &d->corr[0];
  p->fld_state[CFG_PYB_FLD_SPD_CORR] = &d->corr[1];
  for (uint32_t f = 0; f < CFG_PYB_FILTS; ++f) p->fld_state[CFG_PYB_FLD_FILT + f] = &d->filt[f];
  p->fld_sel = CDP_FLD_NONE;
  cdp_main_set_page_tick(ctx, p, CFG_PYB_PAGE_MS);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, CFG_PAGE_W, CFG_PAGE_H, CDP_WND_SCREEN_BM);
  start_unit(ctx, d);
  read_filters(d);
  p->full_fill = 1;
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void update(cdp_ctx* ctx, cfg_pyb_data* d) {
  cdp_page_inst* p = ctx->cur;
  load_step(ctx, d);
  // In the air lockout takes the selection off the fields, except the unit field, so that the
  // other computer can still be looked at.
  if (cdp_cnfg_is_in_air_lockout() && p->fld_sel != CDP_FLD_NONE && p->fld_sel != CFG_PYB_FLD_UNIT) {
    p->fld_sel = CDP_FLD_NONE;
    p->fld_sel_aux = 0;
  }
  // Loading goes on while a pop-up is on top; the drawing waits until the page is on top again.
  if (ctx->top == p) draw(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void key(cdp_ctx* ctx, cfg_pyb_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint16_t k = uint16_t(ctx->msg->data[2] | ctx->msg->data[3] << 8);
  // Taken before the general key handler runs, because that may move the selection, and the entry
  // belongs to the field it was made in.
  const uint8_t sel = p->fld_sel;
  if (cdp_cnfg_is_in_air_lockout() && sel != CDP_FLD_NONE && (k == CDP_KEY_ENT || k == CDP_KEY_FMS_CRSR)) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  cdp_pg_fld_key_hndlr(ctx);
  if (k != CDP_KEY_ENT || sel < CFG_PYB_FLD_FILT || sel >= CFG_PYB_FLDS) return;
  const uint32_t f = sel - CFG_PYB_FLD_FILT;
  // The entry is limited in place, so the page shows the value that is stored. A failed write is
  // reported and the limited value stays on the page.
  d->filt[f] = cfg_pyb_limit_filt(f, d->filt[f], d->filt);
  if (REG_write_and_bkup_fwd(CFG_PYB_FILT_TAGS[f], &d->filt[f], sizeof d->filt[f]) < 0)
    UTL_rpt_err(SRC, __LINE__, 0, "filter constant not stored");
}

// The field has already put the new index into list.crnt; before is the one to go back to. An
// unchanged index returns without a store.
void choose_name(cdp_ctx* ctx, cfg_pyb_data* d, uint32_t l, uint16_t before) {
  cfg_pyb_list& list = d->list[l];
  const uint16_t chosen = list.crnt;
  if (chosen == before) return;
  // Only a name the computer has given can be chosen.
  if (chosen >= list.count || !list.known[chosen]) {
    list.crnt = before;
    return;
  }
  uint8_t* b = d->blk;
  const uint32_t idx_at = l == CFG_PYB_LIST_ACFT ? BLK_ACFT_IDX : BLK_PROBE_IDX;
  const uint32_t name_at = l == CFG_PYB_LIST_ACFT ? BLK_ACFT_NAME : BLK_PROBE_NAME;
  put_u16(b + idx_at, chosen);
  // The name field is cleared to its full length first; otherwise a short name would be followed
  // by the rest of a longer old one in the stored block.
  memset(b + name_at, 0, CFG_PYB_NAME);
  memcpy(b + name_at, list.names[chosen], strnlen(list.names[chosen], CFG_PYB_NAME));
  store_block(ctx, d);
  d->load = CFG_PYB_LOAD_DONE;
}

void choice(cdp_ctx* ctx, cfg_pyb_data* d) {
  cdp_page_inst* p = ctx->cur;
  const uint8_t sel = p->fld_sel;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (sel == CDP_FLD_NONE) return;
  if (sel != CFG_PYB_FLD_UNIT && sel != CFG_PYB_FLD_ACFT && sel != CFG_PYB_FLD_PROBE) {
    UTL_rpt_err(SRC, __LINE__, 0, "list result for another field");
    return;
  }
  // Must be read before cdp_fld_utl_proc_msg, which writes the chosen index into the same member.
  const uint16_t before = sel == CFG_PYB_FLD_UNIT   ? d->unit_item
                          : sel == CFG_PYB_FLD_ACFT ? d->list[CFG_PYB_LIST_ACFT].crnt
                                                    : d->list[CFG_PYB_LIST_PROBE].crnt;
  cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  if (sel == CFG_PYB_FLD_UNIT) {
    if (d->unit_item >= UNITS) d->unit_item = before;
    if (d->unit_item != before) start_unit(ctx, d);
  } else {
    choose_name(ctx, d, sel == CFG_PYB_FLD_ACFT ? CFG_PYB_LIST_ACFT : CFG_PYB_LIST_PROBE, before);
  }
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
}

void spin(cdp_ctx* ctx, cfg_pyb_data* d) {
  const uint8_t sel = ctx->cur->fld_sel;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
  if (sel != CFG_PYB_FLD_ALT_CORR && sel != CFG_PYB_FLD_SPD_CORR) return;
  const uint32_t k = sel == CFG_PYB_FLD_ALT_CORR ? 0 : 1;
  // The switch has already changed corr[k]; this sends it on as 0 or 1 under the key of the
  // computer in use.
  iop_pyb_set_set(CORR_KEY[d->unit][k], uint8_t(d->corr[k].index == 1 ? 1 : 0));
}

}  // namespace

extern "C" {

// Limits entry f against fixed bounds and its partner: 0 stays at or below 1, and 2 at or below 3.
// For f = 0, v = 2.0 and filt[1] = 1.2 the value goes to 1.5 and then to 1.2; for f = 4 an entry
// of 0.1 becomes 0.3.
float cfg_pyb_limit_filt(uint32_t f, float v, const float filt[CFG_PYB_FILTS]) {
  // A NaN compares false with everything and would slip through the limits below, so it is turned
  // into an ordinary number first.
  if (!std::isfinite(v)) v = std::isinf(v) && v < 0 ? -INVALID : INVALID;
  // An other value that is not set does not limit.
  auto set = [](float lim) { return std::isfinite(lim) && lim < INVALID && lim > -INVALID; };
  auto at_most = [&](float x, float lim) { return set(lim) && x > lim ? lim : x; };
  auto at_least = [&](float x, float lim) { return set(lim) && x < lim ? lim : x; };
  switch (f) {
    case 0: return at_least(at_most(at_most(v, 1.5f), filt[1]), 0.05f);
    case 1: return at_least(at_least(at_most(v, 1.5f), filt[0]), 0.05f);
    case 2: return at_most(v, filt[3]);
    case 3: return at_least(v, filt[2]);
    case 4: return at_least(at_most(v, 2.5f), 0.3f);
    default: return v;
  }
}

// Takes one reply into the list and tells whether it was accepted. It has to begin exactly at
// list->next, so blocks are taken once and in order; a refused block leaves the list untouched.
bool cfg_pyb_take_names(cfg_pyb_list* list, const uint8_t* blk) {
  if (!list || !blk) return false;
  const uint16_t first = u16_at(blk), last = u16_at(blk + 2);
  if (first != list->next || last < first) return false;
  // A block beyond the list, or one that marks no index, ends the fetch.
  if (first >= list->count || first == NO_INDEX || last == NO_INDEX) {
    list->next = list->count;
    return true;
  }
  uint32_t at = NAMES_HDR;
  // The names follow each other with one terminator between them. The test on at stops the walk at
  // the end of the block when it holds fewer names than its header says.
  for (uint32_t i = first; i <= last && at < IOP_PYB_ITEM_SIZE; ++i) {
    const size_t room = IOP_PYB_ITEM_SIZE - at;
    const size_t len = strnlen(reinterpret_cast<const char*>(blk + at), room);
    if (i < list->count) {
      // A name too long for its buffer is cut, while the position below still moves by the full
      // length. From offset 4 the name "ABC" leads to 8.
      const size_t n = len < size_t(CFG_PYB_NAME) ? len : size_t(CFG_PYB_NAME);
      memcpy(list->names[i], blk + at, n);
      list->names[i][n] = 0;
      list->known[i] = 1;
    }
    at += uint32_t(len) + 1;
  }
  // The next request starts behind this block: with 20 names a last index of 7 gives 8, and one of
  // 25 gives 20, which completes the list.
  list->next = last >= list->count ? list->count : uint16_t(last + 1);
  return true;
}

void cdp_pg_cnfg_pyb_hndlr(cdp_ctx* ctx) {
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_INIT_CALL) {
    ctx->dspch_state = CDP_DSPCH_HANDLED;
    return;
  }
  if (!ctx->cur) return;
  // Comes before data_of because opening is what creates the page's data.
  if (op == CDP_OP_OPEN) {
    open(ctx);
    return;
  }
  cfg_pyb_data* d = data_of(ctx);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW: cdp_pg_redraw_hndlr(ctx); break;
    case CDP_OP_UPDATE: update(ctx, d); break;
    case CDP_OP_KEY: key(ctx, d); break;
    case OP_CHOICE: choice(ctx, d); break;
    case OP_SPIN: spin(ctx, d); break;
    default: break;
  }
}

}  // extern "C"
