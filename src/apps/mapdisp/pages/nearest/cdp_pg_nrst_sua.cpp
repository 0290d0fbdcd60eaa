// The NEAREST AIRSPACES page: the airspaces the proximity service raises an alert for (inside,
// ahead within 2 NM, ahead, within 2 NM) with the time until entry of those ahead, and for the
// airspace under the list cursor its names, its vertical limits in the pilot's altitude unit and
// the frequencies of its controlling facility, from which FREQUENCY INFORMATION opens.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "adb_apt.h"
#include "adb_sua.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_freq.h"
#include "cdp_fld_int.h"
#include "cdp_fld_list.h"
#include "cdp_fld_map.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_time.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_fld_wpt.h"
#include "cdp_mfd_pages.h"
#include "cdp_nrst_pg_utl.h"
#include "cdp_pg_apt_info.h"
#include "cdp_pg_nrst.h"
#include "cdp_skey.h"
#include "cdp_skey_std.h"
#include "prx_intf.h"
#include "pvt_intf.h"
#include "sys_usr.h"
#include "utl_str_num.h"

namespace {

using cdp_nrst::bare_desc;
using cdp_nrst::FLAG_HIDDEN;
using cdp_nrst::FLAG_SEL;
using cdp_nrst::FLAG_SHOWN;
using cdp_nrst::item_desc;
using cdp_nrst::line_desc;
using cdp_nrst::pos_of;
using cdp_nrst::rec;
using cdp_nrst::set_flag;

constexpr uint32_t END = CDP_FLD_LIST_END;
// Written by open() once the page data is zeroed and tested by data_of(), so a block that does not
// carry it is treated as no page data.
constexpr uint32_t MAGIC = 0x4155534E;   // "NSUA"
constexpr uint32_t NONE = CDP_WPT_NONE;   // no airspace, no facility
constexpr uint8_t SIZES = 3;
constexpr uint8_t ST_ON = 0, ST_IDLE = 1, ST_OFF = 2;
// FLD_ALRT and FLD_FREQ are indexes into the page's field flags and states, so they must follow
// the order of main_flds. DTL_FLDS must equal the number of fields in dtl_flds, because it sizes
// both the flag array and the state array in draw_dtl().
constexpr uint8_t FLD_ALRT = 0, FLD_FREQ = 1, FLDS = 2, DTL_FLDS = 6;
// ROW_ALERTS and ROW_FREQ must stay consecutive: the softkey handler subtracts ROW_ALERTS to get
// the window number, so 50 gives 0 (alerts) and 51 gives 1 (frequencies).
constexpr uint8_t ROW_ALERTS = 50, ROW_FREQ = 51, ROW_TERRAIN = 12;
constexpr uint8_t FIX_MIN = PVT_TWO_D;
constexpr uint8_t STS_NONE = 4;
constexpr uint16_t KEY_MENU = 29, KEY_ENT = 33;
constexpr uint16_t OP_MAP_EV_A = 0x8005, OP_MAP_EV_B = 0x8006, OP_MAP_EV_C = 0x8048, OP_MAP_EV_D = 0x8049,
                   OP_MAP_EV_E = 0x804A, OP_MENU = 0x804D, OP_SKEY = 0x805D, OP_FLD_NOTE = 0x8047;
constexpr uint32_t MAP_FLD_TYPE = 67, TYPE_INDIR = 59;
constexpr uint8_t ALT_UNIT_METRES = 29;
constexpr char GLYPH_M = '\x87', GLYPH_FT = '\x80';
constexpr float FT_PER_M = 3.2808f;
// Marks a row without a time to entry. It has to differ from 0, which is a real time:
// read_alerts() stores 0 for a negative time.
constexpr int32_t NO_TIME = 0x7FFFFFFF;
constexpr uint16_t TXT_EMPTY = 2973, TXT_ALERTS = 346, TXT_FREQ = 1700, TXT_FREQS = 1701, TXT_SEL_FREQ = 3692;
constexpr uint16_t TXT_SEL_ALERTS = 3695, TXT_SUA_ALERTS = 2907, TXT_AGENCY = 2908, TXT_LIMITS = 2882;
// The status texts by status: inside, ahead within 2 NM, ahead, within 2 NM, none.
constexpr uint16_t STS_TXT[5] = {2903, 2904, 2905, 2906, TXT_EMPTY};
constexpr uint8_t TIME_MIN_SEC = 39;
// The height a narrower build's FREQUENCIES box keeps below its list's last row.
constexpr int16_t FREQ_BOX_FOOT = 13;

#pragma pack(push, 1)
// Field table of one alert row, walked up to the end mark. Its order must match alrt_row::vals:
// number, text, status, time. Packed, so no padding comes between the records.
struct alrt_members {
  rec<bare_desc> num;                // indirect: the row number, none on an empty row
  rec<cdp_fld_txt_desc> txt;
  rec<cdp_fld_lbl_id_desc> sts;
  rec<line_desc> time;
  uint32_t end;
};
struct freq_members {
  rec<line_desc> name;
  rec<bare_desc> smbl;
  rec<line_desc> ind;
  rec<cdp_fld_freq_desc> freq;
  uint32_t end;
};
// The two lists that take the cursor. The state pointers open() puts into fld_state follow this
// order.
struct main_flds {
  rec<cdp_fld_list_desc> alrts;
  rec<cdp_fld_list_desc> freqs;
  uint32_t end;
};
// The fields for the airspace under the cursor. Their order must match the st array in draw_dtl(),
// where each state is found by position alone.
struct dtl_flds {
  rec<line_desc> name1, name2, ceil, flr;
  rec<cdp_fld_wpt_entry_desc> fclty;
  rec<cdp_fld_map_desc> map;
  uint32_t end;
};
// The background: fill, four titled boxes, the line between the limits and the map's frame. Seven
// records, matched by position with the seven entries of st in draw_bg(); those without a state
// have a null there.
struct bg_flds {
  rec<cdp_fld_wndw_desc> fill;
  rec<cdp_fld_tab_box_desc> box[4];
  rec<cdp_fld_pal_line_desc> sep;
  rec<cdp_fld_box_desc> frame;
  uint32_t end;
};
#pragma pack(pop)

// Row positions: the text is the row's one position.
const int8_t ROW_POS[4] = {-1, 0, -1, -1};
const uint8_t ROW_MEMBER[1] = {1};

// State of one alert row. vals and num_ind hold pointers to members of the same object, so a plain
// copy would still point into the source; alrt_row_set() sets them anew at each fill.
struct alrt_row {
  cdp_fld_grp_state grp;
  void* vals[4];
  cdp_fld_indir_state num_ind;  // the row number's format, none on a row without an airspace
  int32_t num;
  char txt[CDP_NRST_SUA_TXT + 1];
  uint16_t sts;
  char time[24];               // minutes and seconds to entry; empty without a time
};

// Everything the page owns, in one block. Item descriptors, row states and the menu point back
// into it, so it must stay at one address while the page is open.
struct page_data {
  uint32_t magic;
  cdp_nrst_sua_view v;
  // Compared with v.sel at each refresh; details() runs only when the two differ.
  uint32_t shown;              // the airspace whose details were computed last
  uint8_t full_redraw;
  uint8_t map_drawn;   // the page has drawn its background once
  cdp_fld_int_desc num_fmt;    // the row number of a row with an airspace
  cdp_fld_map_state map;
  alrt_row row;
  cdp_apt_freq_row freq_row;
  uint16_t bg_txt[4];
  uint16_t menu_txt[2];
  cdp_pg_menu_def menu;
  uint8_t dtl_flags[DTL_FLDS];
  alrt_members am;
  freq_members fm;
  alignas(8) item_desc alrt_item, freq_item;
  alignas(8) main_flds flds;
  alignas(8) dtl_flds dtl;
  alignas(8) bg_flds bg;
};

// Geometry for one display size: the window, the map, the left edge px of the right-hand text
// column and the list metrics. dtl_y holds the y of name1, name2, ceiling, floor and facility, in
// that order.
struct size_lay {
  int16_t x, y, w, h, map_w, map_h, px;
  uint16_t alrt_h, freq_rows, freq_h;
  uint32_t code;
  int16_t list2_y, dtl_y[5];
};
// Indexed by cdp_nrst::dspl_size(). In each entry x + w is 1024, as in 151 + 873 and 279 + 745.
// The last two differ only in height (686 or 714) and in frequency rows (8 or 9).
constexpr size_lay LAY[SIZES] = {{151, 0, 873, 686, 588, 686, 604, 75, 3, 30, 0x1026, 542, {332, 362, 428, 456, 528}},
                                 {279, 0, 745, 686, 489, 686, 503, 62, 8, 25, 0x0826, 452, {277, 302, 358, 382, 441}},
                                 {279, 0, 745, 714, 489, 714, 503, 62, 9, 25, 0x0826, 452, {277, 302, 358, 382, 441}}};

page_data* data_of(const cdp_page_inst* p) {
  // The handler is compared before the cast, so another page's data is not read as page_data; the
  // magic is looked at only after that.
  if (!p || p->handler != cdp_pg_nrst_sua_hndlr || !p->data) return nullptr;
  auto* d = static_cast<page_data*>(p->data);
  return d->magic == MAGIC ? d : nullptr;
}

// ---- rows ----

// Row r of the alert list; an empty row (no airspace) shows nothing, not even its number. The
// number's format is the page's (num_fmt), none without a page.
void alrt_row_set(alrt_row* row, const cdp_nrst_sua_view* v, int32_t r, const cdp_fld_int_desc* num_fmt) {
  // The row is first made blank in full, then filled if it has an airspace. The early return below
  // therefore leaves no text from the row filled before, which matters because the list state has
  // a single row buffer.
  row->grp = {0, ROW_POS, ROW_MEMBER, row->vals};
  row->num_ind = {1, 1, 0, 0, nullptr, &row->num};
  row->vals[0] = &row->num_ind;
  row->vals[1] = row->txt;
  row->vals[2] = &row->sts;
  row->vals[3] = row->time;
  row->num = r + 1;
  row->txt[0] = 0;
  row->sts = TXT_EMPTY;
  row->time[0] = 0;
  if (!v || r < 0 || r >= v->count || v->id[r] == NONE) return;
  row->num_ind.desc = num_fmt;
  snprintf(row->txt, sizeof row->txt, "%s", v->txt[r]);
  // STS_TXT has five entries, 0 to STS_NONE. A status above that shows the empty text instead of
  // reading past the table.
  row->sts = v->sts[r] <= STS_NONE ? STS_TXT[v->sts[r]] : TXT_EMPTY;
  // A time field's text, shown only for the airspaces ahead.
  if (v->secs[r] != NO_TIME) {
    const cdp_fld_time_desc t = {85, 0, TIME_MIN_SEC, 0};
    uint8_t label = 0;
    cdp_fld_time_fmt(&t, v->secs[r], row->time, &label);
  }
}

uint8_t alrt_row_fill(cdp_ctx* ctx, void* item, int32_t r) {
  auto* row = static_cast<alrt_row*>(item);
  page_data* d = ctx ? data_of(ctx->cur) : nullptr;
  if (!row) return 0;
  alrt_row_set(row, d ? &d->v : nullptr, r, d ? &d->num_fmt : nullptr);
  // Reports 1 for padding rows too: with one alert the count is still 3, so rows 1 and 2 exist but
  // are blank.
  return d && r >= 0 && r < d->v.count ? 1 : 0;
}

uint8_t freq_row_fill(cdp_ctx* ctx, void* item, int32_t r) {
  page_data* d = ctx ? data_of(ctx->cur) : nullptr;
  if (!d) return cdp_apt_freq_row_fill(item, r, NONE, 0, 0);
  return cdp_apt_freq_row_fill(item, r, d->v.fclty, d->v.comm_cnt, d->v.freq_total);
}

// ---- layout ----

void build(page_data* d, uint8_t size) {
  const size_lay& l = LAY[size];
  const uint32_t c = l.code;
  // True for sizes 1 and 2, the layouts with the 745 wide window; their text boxes are narrower,
  // 225 against 250 for the names.
  const bool big = size != 0;
  // The box positions below are written for the column at 604. With px 503 the shift is -101, so a
  // box at 597 lands at 496, still 7 left of the text.
  const int16_t px = l.px, dx = int16_t(px - 604);
  auto at = [&](int32_t x, int32_t y) { return pos_of(x + dx, y); };
  d->num_fmt = {71, c, CDP_INT_NO_UNIT, 2, 0, 0, {}};
  d->am.num = {{TYPE_INDIR}, pos_of(7, 16)};
  d->am.txt = {{102, c, int16_t(big ? 180 : 200), 20, int16_t(l.alrt_h - 20), 0, 0}, pos_of(17, 0)};
  d->am.sts = {{86, c, 0, {}}, pos_of(17, int16_t(l.alrt_h - 15))};
  d->am.time = {{84, c, 60, 8}, pos_of(big ? 175 : 194, int16_t(l.alrt_h - 15))};
  d->am.end = END;
  d->alrt_item = {{{87, &d->am}, pos_of(0, 0)}, END};
  d->fm.name = {{84, c, 100, 10}, pos_of(8, 16)};
  d->fm.smbl = {{47}, pos_of(131, 2)};
  const int16_t freq_end = cdp_nrst::col_end_x(239);
  d->fm.freq = {{61, cdp_nrst::end_aligned(c), cdp_nrst::ROW_FREQ_FMT, 7, 3, 0, 0}, pos_of(freq_end, 16)};
  // The flag's place is worked out from the frequency field's descriptor, so fm.freq has to be
  // filled before this line.
  d->fm.ind = {{84, c, 19, 1}, pos_of(cdp_nrst::flag_x(d->fm.freq.d, freq_end), 16)};
  d->fm.end = END;
  d->freq_item = {{{87, &d->fm}, pos_of(0, 0)}, END};
  // Three rows are in view, though the list may hold more; read_alerts() never gives it fewer than
  // three.
  d->flds.alrts = {cdp_nrst::list_desc(&d->alrt_item, sizeof(alrt_row), alrt_row_fill, 3, l.alrt_h,
                                       CDP_LIST_BAR_NEEDED | CDP_LIST_KEYS_FIRST | cdp_nrst::LIST_BOX_FILL),
                   pos_of(px, big ? 31 : 38)};
  d->flds.freqs = {cdp_nrst::list_desc(&d->freq_item, sizeof(cdp_apt_freq_row), freq_row_fill, l.freq_rows, l.freq_h,
                                       CDP_LIST_BAR_NEEDED | cdp_nrst::LIST_BOX_FILL),
                   pos_of(px, l.list2_y)};
  d->flds.end = END;
  const uint16_t show = uint16_t(ADB_CLS_ALL << CDP_WPT_OPT_CLS_SHIFT);
  d->dtl.name1 = {{84, c, int16_t(big ? 225 : 250), 25}, pos_of(px, l.dtl_y[0])};
  d->dtl.name2 = {{84, c, int16_t(big ? 225 : 250), 20}, pos_of(px, l.dtl_y[1])};
  d->dtl.ceil = {{84, c, 0, 12}, pos_of(px, l.dtl_y[2])};
  d->dtl.flr = {{84, c, 0, 12}, pos_of(px, l.dtl_y[3])};
  d->dtl.fclty = {{95, c, 40, 4, show, {}}, pos_of(px, l.dtl_y[4])};
  d->dtl.map = {{MAP_FLD_TYPE, l.map_w, l.map_h, 0, 0, {}}, pos_of(0, 0)};
  d->dtl.end = END;
  d->bg.fill = {{50, 0x21, {}}, pos_of(0, 0)};
  const int16_t by[4] = {24, 302, 400, 498}, bh[4] = {254, 74, 74, 134};
  // The narrower builds' FREQUENCIES box holds its list's rows (8 or 9 by build) with the margin
  // the list keeps under its box's top.
  const int16_t freq_box_h = int16_t(l.list2_y - 411 + l.freq_rows * l.freq_h + FREQ_BOX_FOOT);
  const int16_t bys[4] = {17, 247, 328, 411}, bhs[4] = {209, 74, 74, freq_box_h};
  for (uint32_t i = 0; i < 4; ++i)
    d->bg.box[i] = {{88, uint16_t(big ? 243 : 270), uint16_t(big ? bhs[i] : bh[i]), 0x082F, {}, 0x080F, 18, {}},
                    at(597, big ? bys[i] : by[i])};
  // Set from the midpoint between the ceiling and floor lines, less 7: for size 0, (428 + 456) / 2
  // - 7 = 435.
  d->bg.sep = {{65, 100, 0, 0xF, {}}, pos_of(px, int16_t((l.dtl_y[2] + l.dtl_y[3]) / 2 - 7))};
  // One pixel out on each side: it starts at -1, -1 and is 2 larger than the map both ways, so the
  // border runs around the map and not over it.
  d->bg.frame = {{76, int16_t(l.map_w + 2), uint16_t(l.map_h + 2), 0x4000 | 14, {}}, pos_of(-1, -1)};
  d->bg.end = END;
}

// ---- details ----

// A limit's text: a flight level as it stands, msl and agl in the unit (metres or feet), other
// codes by the unit's name.
void limit_txt(uint8_t unit, uint8_t fl, float m, char* out, size_t n) {
  // m is in metres whatever the pilot's unit is; only the text is converted. The flight level flag
  // is tested first, so it wins over the unit code.
  const bool metres = SYS_get_alt_units() == ALT_UNIT_METRES;
  if (fl) {
    // A flight level without a value shows its blanks (it would overflow the conversion).
    if (!(std::fabs(m) < 1e24f)) {
      // The negated comparison is also true for NaN, so a limit that is not a number ends here as
      // well as the 1e25 that details() presets.
      snprintf(out, n, "FL___");
      return;
    }
    char t[8] = {};
    utl_fmt_flt_lvl(m, t);
    snprintf(out, n, "%s", t);
    return;
  }
  if (unit == ADB_SUA_MSL || unit == ADB_SUA_AGL) {
    if (!(std::fabs(m) < 1e24f)) {
      snprintf(out, n, "______%c", metres ? GLYPH_M : GLYPH_FT);
      return;
    }
    const float v = metres ? m : m * FT_PER_M;
    // Rounded to a whole number: 1000 m is 3280.8 ft and shows as 3281.
    snprintf(out, n, unit == ADB_SUA_MSL ? "%.0f%c msl" : "%.0f%c agl", double(v), metres ? GLYPH_M : GLYPH_FT);
    return;
  }
  char t[ADB_SUA_UNAME_LEN + 1] = {};
  ADB_get_sua_alt_uname(unit, t);
  snprintf(out, n, "%s", t);
}

void details(page_data* d) {
  // Recomputes all that depends on v.sel. It writes styles into d->dtl, so build() must have run
  // before it. Facility and counts are cleared first, so an airspace without a facility ends with
  // an empty frequency list.
  cdp_nrst_sua_view& v = d->v;
  const uint32_t a = v.sel;
  // Noted before the work is done, so the next refresh with the same airspace skips it and leaves
  // the frequency cursor where the pilot put it.
  d->shown = a;
  v.fclty = NONE;
  v.comm_cnt = 0;
  v.freq_total = 0;
  if (a == NONE) {
    strcpy(v.name1, "___");
    strcpy(v.name2, "___");
    const char g = SYS_get_alt_units() == ALT_UNIT_METRES ? GLYPH_M : GLYPH_FT;
    snprintf(v.ceil_txt, sizeof v.ceil_txt, "______%c", g);
    snprintf(v.flr_txt, sizeof v.flr_txt, "______%c", g);
  } else {
    char t[64] = {};
    uint8_t len = 0;
    adb_sua_get_name_txt(a, t, &len);
    snprintf(v.name2, sizeof v.name2, "%s", t);
    // The buffer is shared by both names and is cleared in between, so no tail of the first can
    // show up in the second.
    memset(t, 0, sizeof t);
    adb_sua_get_name(a, adb_sua_get_type(a), t);
    snprintf(v.name1, sizeof v.name1, "%s", t);
    v.fclty = adb_sua_get_ref_wpt(a);
    adb_sua_alts alts{};
    // Preset to values that limit_txt() shows as blanks or as the unit's name, in case
    // adb_sua_get_alts() leaves a limit unset.
    alts.flr = alts.ceil = 1e25f;
    alts.flr_unit = alts.ceil_unit = ADB_SUA_UNKNOWN;
    adb_sua_get_alts(a, &alts);
    limit_txt(alts.ceil_unit, alts.ceil_flag, alts.ceil, v.ceil_txt, sizeof v.ceil_txt);
    limit_txt(alts.flr_unit, alts.flr_flag, alts.flr, v.flr_txt, sizeof v.flr_txt);
  }
  // A long name takes a smaller size rather than run past its box.
  const uint32_t code = LAY[cdp_nrst::dspl_size()].code;
  d->dtl.name1.d.style = cdp_nrst::fit_line(code, d->dtl.name1.d.box_w, v.name1);
  d->dtl.name2.d.style = cdp_nrst::fit_line(code, d->dtl.name2.d.box_w, v.name2);
  if (v.fclty != NONE) {
    const uint32_t comm = adb_apt_get_freq_cnt(v.fclty);
    const uint32_t aids = adb_apt_get_navaid_cnt(v.fclty);
    // Clamped to fit the 8-bit count. The total is clamped to 255 as well, so 250 communication
    // frequencies and 10 navaids give 255 rows, not 260.
    v.comm_cnt = static_cast<uint8_t>(comm > 255 ? 255 : comm);
    const uint32_t total = v.comm_cnt + aids;
    v.freq_total = static_cast<int16_t>(total > 255 ? 255 : total);
  }
  v.freq_list.count = static_cast<uint16_t>(v.freq_total);
  // The old cursor belonged to another facility's rows, so the list starts again at the top.
  v.freq_list.crsr = v.freq_list.first = 0;
}

// ---- drawing ----

void draw_dtl(cdp_ctx* ctx, page_data* d) {
  // ctx->msg goes to every detail field, the map included. The handler relies on this to pass map
  // events on by calling this function.
  cdp_nrst_sua_view& v = d->v;
  void* st[DTL_FLDS] = {v.name1, v.name2, v.ceil_txt, v.flr_txt, &v.fclty, &d->map};
  cdp_fld_draw_all(ctx, ctx->msg, &d->dtl, st, d->dtl_flags, CDP_FLD_NONE);
}

void draw_main(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  cdp_fld_draw_list(ctx, ctx->msg, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
}

void draw_bg(cdp_ctx* ctx, page_data* d) {
  void* st[7] = {nullptr, &d->bg_txt[0], &d->bg_txt[1], &d->bg_txt[2], &d->bg_txt[3], nullptr, nullptr};
  cdp_fld_draw_all(ctx, ctx->msg, &d->bg, st, nullptr, CDP_FLD_NONE);
}

// Gives the current message to the map alone and returns the resulting dispatch state, which the
// callers store in ctx->dspch_state.
uint32_t run_map(cdp_ctx* ctx, page_data* d) { return cdp_fld_utl_call_fld(ctx, ctx->msg, &d->dtl.map, &d->map); }

void post_updt(cdp_ctx* ctx) { cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_PAGE_UPDT); }

// ---- open and refresh ----

constexpr uint8_t N = 0xFF;
const cdp_skey_row OWN_ROWS[] = {{TXT_ALERTS, 0, 0, ST_ON, 7, N, 0, N, 0}, {TXT_FREQ, 0, 0, ST_ON, 8, N, 0, N, 0}};

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  // Builds the page in its blank state; no alerts are read here, refresh() does that later. The
  // order matters: the block is zeroed before the magic is set, and build() comes before the
  // fields are registered and before details().
  auto* d = static_cast<page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(page_data), FLDS));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->magic = MAGIC;
  cdp_nrst_sua_view& v = d->v;
  const uint8_t size = cdp_nrst::dspl_size();
  const size_lay& l = LAY[size];
  cdp_cnvs_utl_set_page_wnd(ctx, l.x, l.y, l.w, l.h, CDP_WND_SCREEN_BM);
  build(d, size);
  cdp_fld_utl_reg_flds(p, &d->flds);
  v.alrt_list = {nullptr, 3, &d->row, 0, 0};
  v.freq_list = {nullptr, 0, &d->freq_row, 0, 0};
  void* st[FLDS] = {&v.alrt_list, &v.freq_list};
  for (uint32_t i = 0; i < FLDS && i < p->fld_cnt; ++i) p->fld_state[i] = st[i];
  d->menu_txt[0] = TXT_SEL_ALERTS;
  d->menu_txt[1] = TXT_SEL_FREQ;
  v.menu_flags[0] = v.menu_flags[1] = FLAG_SEL;
  d->menu = {d->menu_txt, 0, v.menu_flags, 2, {0, 0}};
  p->menu_def = &d->menu;
  p->fld_sel = CDP_FLD_NONE;
  // The alert list can take the cursor from the start. The frequency list is only shown until its
  // softkey or menu item selects it.
  set_flag(p, FLD_ALRT, FLAG_SEL);
  set_flag(p, FLD_FREQ, FLAG_SHOWN);
  v.count = 3;
  for (uint32_t i = 0; i < CDP_NRST_APT_MAX; ++i) {
    v.id[i] = NONE;
    v.sts[i] = STS_NONE;
    v.secs[i] = NO_TIME;
  }
  // Equal values, so a first refresh without alerts does not call details() again; the call below
  // has already written the blanks.
  v.sel = d->shown = NONE;
  details(d);
  memset(d->dtl_flags, FLAG_SEL, sizeof d->dtl_flags);
  const uint16_t bg[4] = {TXT_SUA_ALERTS, TXT_AGENCY, TXT_LIMITS, TXT_FREQS};
  memcpy(d->bg_txt, bg, sizeof bg);
  alrt_row_set(&d->row, nullptr, 0, nullptr);
  cdp_fld_map_init_wpt(&d->map, NONE);
  // Makes the first refresh draw the background, even if the selection has not changed.
  d->full_redraw = 1;
  draw_main(ctx);
  draw_dtl(ctx, d);
  cdp_skey_init_page(ctx, OWN_ROWS, 2, 0, 1);
  cdp_skey_set_state(ctx, ROW_TERRAIN, ST_OFF);
  post_updt(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void read_alerts(cdp_nrst_sua_view& v) {
  uint32_t n = 0, idx[CDP_NRST_SUA_ALRTS];
  uint8_t kind[CDP_NRST_SUA_ALRTS];
  int32_t secs[CDP_NRST_SUA_ALRTS];
  // Every row is cleared first, so rows past the new count hold no airspace from the last reading.
  for (uint32_t i = 0; i < CDP_NRST_APT_MAX; ++i) {
    v.id[i] = NONE;
    v.sts[i] = STS_NONE;
    v.secs[i] = NO_TIME;
    v.txt[i][0] = 0;
  }
  // Without at least a 2D fix the service is not asked; n stays 0 and the list shows three blank
  // rows.
  if (pvt_intf_get_fix() >= FIX_MIN) prx_intf_get_sua_alrts(&n, idx, kind, secs);
  if (n > CDP_NRST_SUA_ALRTS) n = CDP_NRST_SUA_ALRTS;
  for (uint32_t i = 0; i < n; ++i) {
    v.id[i] = idx[i];
    v.sts[i] = kind[i];
    // Only statuses 1 and 2, the airspaces ahead, have a time. A negative one becomes 0, so -5
    // reads as entry now.
    v.secs[i] = (kind[i] == 1 || kind[i] == 2) ? (secs[i] < 0 ? 0 : secs[i]) : NO_TIME;
    char t[64] = {};
    uint8_t len = 0;
    adb_sua_get_ctrl_txt(idx[i], t, &len);
    snprintf(v.txt[i], sizeof v.txt[i], "%s", t);
  }
  // At least three rows, to fill the visible list: one alert gives 3, five give 5. Since the count
  // is never 0, refresh() can use count - 1 and row 0 without a test for an empty list.
  v.count = static_cast<uint8_t>(n < 3 ? 3 : n);
}

void refresh(cdp_ctx* ctx, page_data* d) {
  cdp_page_inst* p = ctx->cur;
  cdp_nrst_sua_view& v = d->v;
  // The alerts come first, since the cursor limit, the selection and the details all follow from
  // them. The cursor keeps its row, not its airspace: if the alerts change order, the row's new
  // airspace becomes the selected one.
  read_alerts(v);
  v.alrt_list.count = v.count;
  // The list may have become shorter: a cursor on row 4 moves to row 2 when the count drops from 5
  // to 3.
  if (v.alrt_list.crsr >= int16_t(v.count)) v.alrt_list.crsr = int16_t(v.count - 1);
  const int16_t r = v.alrt_list.crsr;
  v.sel = r >= 0 && r < v.count ? v.id[r] : v.id[0];
  if (v.sel != d->shown) {
    details(d);
    d->full_redraw = 1;
  }
  cdp_skey_set_state(ctx, ROW_ALERTS, ST_ON);
  if (v.freq_total > 0) {
    cdp_skey_set_state(ctx, ROW_FREQ, ST_ON);
  } else {
    // With no frequencies the softkey goes idle, the list can no longer be selected and the cursor
    // leaves it, so no key acts on an empty list.
    cdp_skey_set_state(ctx, ROW_FREQ, ST_IDLE);
    set_flag(p, FLD_FREQ, FLAG_SHOWN);
    if (p->fld_sel == FLD_FREQ) p->fld_sel = CDP_FLD_NONE;
  }
  cdp_fld_map_set_focus_wpt(ctx, &d->map, NONE);
  if (d->full_redraw) {
    d->full_redraw = 0;
    // The background is drawn before the details and lists because its fill would cover them. The
    // map is told that its window was cleared, before draw_dtl() runs it.
    draw_bg(ctx, d);
    cdp_nrst::map_wnd_cleared(ctx, &d->map, &d->map_drawn);
  }
  draw_dtl(ctx, d);
  draw_main(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void menu_states(cdp_ctx* ctx, page_data* d) {
  d->v.menu_flags[0] = FLAG_SEL;
  // Follows the softkey, which refresh() sets from the frequency count, so menu and softkey allow
  // the same windows.
  d->v.menu_flags[1] = cdp_skey_get_state(ctx, ROW_FREQ) == ST_ON ? FLAG_SEL : FLAG_SHOWN;
}

void select_window(cdp_ctx* ctx, page_data* d, uint8_t i) {
  cdp_page_inst* p = ctx->cur;
  // Window 0 is the alerts, any other the frequencies. One list is made selectable and the other
  // only shown.
  set_flag(p, FLD_ALRT, i == 0 ? FLAG_SEL : FLAG_SHOWN);
  set_flag(p, FLD_FREQ, i == 0 ? FLAG_SHOWN : FLAG_SEL);
  refresh(ctx, d);
  const uint8_t f = i == 0 ? FLD_ALRT : FLD_FREQ;
  // The flag is read again because refresh() may have taken it back: with i = 1 and no frequencies
  // it is FLAG_SHOWN by now, and the cursor is not moved into the list.
  if (p->fld_flags && f < p->fld_cnt && p->fld_flags[f] == FLAG_SEL) cdp_fld_list_step_sel(ctx, f, 0);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// ---- keys ----

void keys(cdp_ctx* ctx, page_data* d) {
  cdp_page_inst* p = ctx->cur;
  cdp_nrst_sua_view& v = d->v;
  // A key goes to one place at a time: ENT on a row with details opens the frequency page,
  // otherwise the fields get it, and the map gets only map keys that the fields left undelivered.
  const uint16_t code = cdp_fld_key_code(ctx->msg);
  if (code == KEY_ENT && p->fld_sel == FLD_FREQ &&
      cdp_nrst::freq_detail_row(v.freq_list.crsr, v.fclty, v.comm_cnt, v.freq_total)) {
    v.freq_pend = 1;
  } else if (code == KEY_MENU) {
    // Brought up to date before the key goes on to cdp_fld_utl_proc_msg() below.
    menu_states(ctx, d);
  }
  if (!v.freq_pend) ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  if (!v.freq_pend && ctx->dspch_state == CDP_DSPCH_DELIVER && cdp_nrst::map_key(code, true))
    ctx->dspch_state = static_cast<uint8_t>(run_map(ctx, d));
  if (v.freq_pend) return cdp_nrst::freq_info(ctx, v.freq_list.crsr, v.fclty);
  // A handled key may have moved the alert cursor, and the details follow only at a refresh.
  if (ctx->dspch_state == CDP_DSPCH_HANDLED) post_updt(ctx);
}

void activate(cdp_ctx* ctx, page_data* d) {
  // freq_pend is set when the frequency page is opened from here. Clearing it lets keys reach the
  // fields again and makes the step happen once per return.
  if (!d->v.freq_pend) return;
  d->v.freq_pend = 0;
  cdp_nrst::freq_step(ctx, &d->flds.freqs, &d->v.freq_list);
}

}  // namespace

// Copies the view, or returns false and leaves out untouched. The list states in the copy still
// point at the page's own row buffers, so they are of use only while the page is open.
extern "C" bool cdp_pg_nrst_sua_view_of(const cdp_page_inst* p, cdp_nrst_sua_view* out) {
  const page_data* d = data_of(p);
  if (!d || !out) return false;
  *out = d->v;
  return true;
}

extern "C" void cdp_pg_nrst_sua_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  // Handled before data_of(), which finds nothing until open() has allocated the data and set the
  // magic.
  if (op == CDP_OP_OPEN) return open(ctx);
  page_data* d = data_of(ctx->cur);
  if (!d) return;
  switch (op) {
    case CDP_OP_DRAW:
      // Only marks the redraw and asks for an update; the drawing itself is left to refresh().
      d->full_redraw = 1;
      cdp_pg_rqst_updt(ctx);
      break;
    case CDP_OP_UPDATE: refresh(ctx, d); break;
    case CDP_OP_KEY: keys(ctx, d); break;
    case OP_FLD_NOTE: ctx->dspch_state = static_cast<uint8_t>(run_map(ctx, d)); break;
    case OP_MENU: {
      // Copied bytewise, as the message data need not be aligned for a 16-bit read. The test for
      // item < 2 keeps the index within the two menu flags.
      uint16_t item = 0xFFFF;
      memcpy(&item, ctx->msg->data, sizeof item);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      if (item < 2 && d->v.menu_flags[item] == FLAG_SEL) select_window(ctx, d, uint8_t(item));
      break;
    }
    case OP_SKEY: {
      const uint8_t r = ctx->msg->data[0];
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      if ((r == ROW_ALERTS || r == ROW_FREQ) && cdp_skey_get_state(ctx, r) == ST_ON)
        select_window(ctx, d, uint8_t(r - ROW_ALERTS));
      break;
    }
    case CDP_OP_UNCOVERED:
      // The pending frequency step is finished first. The softkeys are then matched to the map's
      // view after draw_dtl() has run the map with this message, and full_redraw has the next
      // refresh restore the background.
      activate(ctx, d);
      draw_dtl(ctx, d);
      cdp_skey_sync_map(ctx, d->map.view_id);
      d->full_redraw = 1;
      ctx->redraw = 1;
      ctx->dspch_state = CDP_DSPCH_DELIVER;
      break;
    case OP_MAP_EV_A:
    case OP_MAP_EV_B:
    case CDP_OP_CLOSE:
    case CDP_OP_COVERED:
    case OP_MAP_EV_C:
    case OP_MAP_EV_D:
    case OP_MAP_EV_E:
      // Drawing the details hands this message to the map field, which is how the map learns of
      // these events and of the page being covered or closed.
      draw_dtl(ctx, d);
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    default: break;
  }
}
