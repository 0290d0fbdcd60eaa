// The second 2D data-field test page "CDP 2D FLDS 2", opened by test 27 of the first: the angle
// fields, the engine-indication gauge field types with one set of bands (0 to 10) and values in
// and past them, a scroll bar, a selector label and two embedded range entry fields whose
// descriptors live in the page data so that the numbered tests can change them, and a list whose
// items exist only while the page's list flag is set (test 16). Test 999 goes back to the first
// page.
#include <cstring>
#include <initializer_list>

#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_int.h"
#include "cdp_fld_leg.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_utl.h"
#include "cdp_freq_intf.h"
#include "cdp_mfd_pages.h"
#include "cdp_skey.h"
#include "adb_srch.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "nav_sync.h"
#include "sys_usr.h"
#include "sys_usr_posn.h"
#include "tst_fld_pack.h"
#include "udb_rte_edit.h"

namespace {

// The records are kept in page data as plain byte arrays, so these checks replace the compiler's
// own size rule. The extra 4 is the position word that follows a descriptor; the state records
// carry none. A descriptor that outgrows its array stops the build instead of overwriting the next
// member.
static_assert(sizeof(cdp_fld_int_rng_desc) + 4 <= sizeof(tst_2df2_page_data::e5));
static_assert(sizeof(cdp_fld_flt_rng_desc) + 4 <= sizeof(tst_2df2_page_data::e6));
static_assert(sizeof(cdp_fld_list_desc) + 4 <= sizeof(tst_2df2_page_data::e7));
static_assert(sizeof(cdp_fld_int_desc) + 4 <= sizeof(tst_2df2_page_data::e7_row));
static_assert(sizeof(cdp_fld_list_state) <= sizeof(tst_2df2_page_data::e7_state));
static_assert(sizeof(cdp_fld_txt_desc) + 4 <= sizeof(tst_2df2_page_data::e4));
static_assert(sizeof(cdp_fld_wpt_id_state) <= sizeof(tst_2df2_page_data::e4_rec));
static_assert(sizeof(cdp_fld_grp_desc) + 4 <= sizeof(tst_2df2_page_data::grp));
// The group's rows are two descriptors with a position word behind each, then the 4-byte end
// marker that set_grp writes last.
static_assert(2 * (sizeof(cdp_fld_int_desc) + 4) + 4 <= sizeof(tst_2df2_page_data::grp_rows));
static_assert(sizeof(cdp_fld_grp_state) <= sizeof(tst_2df2_page_data::grp_state));

// The ROW_ values index tst_page_tbl through go(). The CMD_ values are the soft key message's
// first data byte: 0 to 9 type a digit, 10 runs the test whose number was typed, 11 clears the
// number.
enum : uint32_t {
  ROW_FLDS_1 = 13,
  ROW_3D_FLDS = 42,
  ROW_3D_POPUP = 43,
  ROW_HELPER = 48,
  CMD_DIGIT_LAST = 9,
  CMD_DONE = 10,
  CMD_CLEAR = 11,
  NUM_GROW_BELOW = 10000,
};
enum : int32_t { MOVE_BACK = -1, MOVE_STAY = 0 };
enum : uint32_t { G_DIAL = 0x29, G_RAIL = 0x2C, G_LIN = 0x39, G_PAIR = 0x53, G_VBAR = 0x5C };
constexpr float INVALID_F = 9.9e24f;
const char TITLE[] = "CDP 2D FIELDS TEST PAGE 2";

// These four accessors view a byte array of the page data as the record stored in it, so a test
// can change one member in place. They do not reach the position word, which lies just past the
// descriptor.
cdp_fld_txt_desc* e4(tst_2df2_page_data* d) { return reinterpret_cast<cdp_fld_txt_desc*>(d->e4); }
cdp_fld_wpt_id_state* e4_rec(tst_2df2_page_data* d) { return reinterpret_cast<cdp_fld_wpt_id_state*>(d->e4_rec); }
cdp_fld_int_rng_desc* e5(tst_2df2_page_data* d) { return reinterpret_cast<cdp_fld_int_rng_desc*>(d->e5); }
cdp_fld_flt_rng_desc* e6(tst_2df2_page_data* d) { return reinterpret_cast<cdp_fld_flt_rng_desc*>(d->e6); }

// ---- the data ----

// The embedded fields R5 to R7 take their descriptors' own positions: the registered fields'.
void put_pos(uint8_t* after_desc, int16_t x, int16_t y) {
  // The word is copied bytewise because the address is simply the end of a descriptor inside a
  // byte array and need not be aligned for a 32-bit store. The caller passes the array plus sizeof
  // of the descriptor.
  const uint32_t pos = tst_fld_pos_word(x, y);
  memcpy(after_desc, &pos, sizeof pos);
}

// One gauge record: the standard bands, the valid flags and the values (pointer and readout).
void set_gauge(cdp_utl_gauge_rec* g, std::initializer_list<float> vals, std::initializer_list<uint8_t> valid,
               std::initializer_list<const char*> names = {}) {
  // Clearing first leaves the values and names that the caller does not list at zero, and their
  // valid flags at 0. A gauge given one value therefore has no valid second one.
  memset(g, 0, sizeof *g);
  g->min = 0.0f;
  g->max = 10.0f;
  // The bands join end to end: low warning 0 to 1.5, low caution to 3, normal to 7, high caution
  // to 8.5, high warning to 10. So 5.0 is normal, 7.5 is in the high caution band and 9.3 in the
  // high warning band.
  g->lo_warn_start = 0.0f;
  g->lo_warn_end = 1.5f;
  g->lo_caut_end = 3.0f;
  g->norm_end = 7.0f;
  g->hi_caut_end = 8.5f;
  g->hi_warn_end = 10.0f;
  uint32_t i = 0;
  for (float v : vals)
    if (i < CDP_GAUGE_VALS) {
      // Pointer and readout get the same number, so a gauge that shows them apart is drawing them
      // wrongly. Values beyond CDP_GAUGE_VALS are dropped.
      g->ptr_val[i] = g->rdout_val[i] = v;
      ++i;
    }
  i = 0;
  for (uint8_t f : valid)
    if (i < CDP_GAUGE_VALS) g->valid[i++] = f;
  i = 0;
  // strncpy pads a short name with zeros but writes no terminator for one of CDP_GAUGE_NAME_LEN
  // characters or more; the names passed in this page are one letter long.
  for (const char* n : names)
    if (i < CDP_GAUGE_VALS) strncpy(g->name[i++], n, CDP_GAUGE_NAME_LEN);
}

// E4: the waypoint identifier field that only test 17 calls, placed off the screen.
void set_e4(tst_2df2_page_data* d) {
  memset(d->e4, 0, sizeof d->e4);
  memset(d->e4_rec, 0, sizeof d->e4_rec);
  cdp_fld_txt_desc* e = e4(d);
  e->type = 78;
  e->style = 0x1026;
  e->box_w = 0;
  e->max_len = 10;
  e->box_h = 1;
  // Both coordinates lie beyond the 1024 by 768 window that open() sets.
  const uint32_t pos = tst_fld_pos_word(2000, 2000);
  memcpy(d->e4 + sizeof *e, &pos, sizeof pos);
}

// Builds the integer range descriptor in place. embed[0] points at these bytes, so test 21 can
// call this again and the registered field has the new range without a new list. The whole array
// is cleared first, so a wrap flag set by test 11 is replaced by the argument; e5_val is left
// alone.
void set_e5(tst_2df2_page_data* d, uint16_t fmt, int16_t box_w, int32_t max, uint16_t step, uint8_t wrap) {
  cdp_fld_int_rng_desc* e = e5(d);
  memset(d->e5, 0, sizeof d->e5);
  e->base.type = 0x52;
  e->base.style = 0x1026;
  e->base.fmt = fmt;
  e->base.width = 3;
  e->base.box_w = box_w;
  e->min = 0;
  e->max = max;
  e->step = step;
  e->wrap = wrap;
  put_pos(d->e5 + sizeof *e, 214, 578);
}

// The range is 3.0 to 5.0 in steps of 0.1, and fill() starts the value at 3.1. One step down gives
// the minimum and a second would pass it, which makes the effect of the wrap flag set by test 12
// quick to see.
void set_e6(tst_2df2_page_data* d) {
  cdp_fld_flt_rng_desc* e = e6(d);
  memset(d->e6, 0, sizeof d->e6);
  e->base.type = 0x51;
  e->base.style = 0x1026;
  e->base.fmt = 5;
  e->base.width = 4;
  e->base.decimals = 1;
  e->base.box_w = 100;
  e->min = 3.0f;
  e->max = 5.0f;
  e->step = 0.1f;
  put_pos(d->e6 + sizeof *e, 214, 602);
}

// The list's item initialiser as the list field asks it: an item while the initialiser answers
// anything but 0.
uint8_t list_item(cdp_ctx* ctx, void* item, int32_t index) { return cdp_pg_test_list2_init(ctx, item, index) ? 1 : 0; }

// E7: a five-row list of integer rows (palette and bar options 1313, row height 24, bar at 50).
void set_e7(tst_2df2_page_data* d) {
  auto* row = reinterpret_cast<cdp_fld_int_desc*>(d->e7_row);
  row->type = 0x47;
  row->style = 0x1026;
  row->fmt = 8;
  row->width = 3;
  // This position belongs to the row descriptor; the list's own position is written further down,
  // behind the list descriptor.
  const uint32_t row_pos = tst_fld_pos_word(3, 13);
  memcpy(d->e7_row + sizeof *row, &row_pos, sizeof row_pos);
  auto* e = reinterpret_cast<cdp_fld_list_desc*>(d->e7);
  e->type = 0x64;
  e->opts = 1313;
  // Must agree with cdp_pg_test_list2_init, which copies a 4-byte integer into the item it is
  // given.
  e->item_size = sizeof(int32_t);
  // The list descriptor points at the row bytes in the same page data, so both live exactly as
  // long as the page's data.
  e->item = d->e7_row;
  e->fill = list_item;
  e->rows = 5;
  e->row_h = 24;
  e->bar_x = 50;
  put_pos(d->e7 + sizeof *e, 964, 394);
  auto* st = reinterpret_cast<cdp_fld_list_state*>(d->e7_state);
  // Ten items against five rows leave half the list out of view. With first at 0 the rows cover
  // items 0 to 4, so the cursor item 4 starts in the bottom row and one more step down needs a
  // scroll.
  st->count = 10;
  st->crsr_item = &d->e7_item;
  st->crsr = 4;
  st->first = 0;
}

// D27, the multi-bar graph: nine groups of one bar, all valid, from 0 to 100 with caution at
// 70 and warning at 90; its bars start at 10, 20, ... and its peaks lie at 20, 30, ...; the last
// byte names the group whose bar is highlighted.
void set_graph(tst_2df2_page_data* d) {
  enum : uint8_t { GROUPS = 9, BARS = 1 };
  cdp_utl_gauge_cyl_rec* g = &d->graph;
  g->groups = GROUPS;
  g->bars = BARS;
  // Index 0 gives a bar at 10 with its peak at 20, and index 8, the ninth group, a bar at 90 with
  // its peak at 100, the top of the scale.
  for (uint32_t i = 0; i < TST_2DF2_GRAPH_PTS; ++i) {
    d->graph_valid[i] = 1;
    d->graph_peak_valid[i] = 1;
    d->graph_init[i] = 10.0f * float(i + 1);
    d->graph_peak[i] = 10.0f * float(i + 2);
  }
  d->graph_sel = 1;
  // The record holds pointers into the page data, not values. Tests 6 and 7 can therefore move the
  // highlight by writing graph_sel alone.
  g->valid = d->graph_valid;
  g->min = 0.0f;
  g->max = 100.0f;
  g->caut = 70.0f;
  g->warn = 90.0f;
  g->init = d->graph_init;
  g->peak = d->graph_peak;
  g->peak_valid = d->graph_peak_valid;
  g->selected = &d->graph_sel;
}

// Test 0's group: two number fields at (3, 13) as one cursor stop. Its record names a position
// table, the bytes of the word -1 as its member table (no position has a member), and a state
// table whose entries both name the value 1.
void set_grp(tst_2df2_page_data* d) {
  // Both tables are static because the group state keeps their addresses after this function
  // returns.
  static const int8_t POSITIONS[2] = {0, 1};
  static const int32_t NO_MEMBERS = -1;
  cdp_fld_int_desc row{};
  row.type = 0x47;
  row.style = 0x1026;
  row.fmt = 8;
  row.width = 3;
  uint8_t* at = d->grp_rows;
  // The rows are packed without gaps: descriptor, position, descriptor, position, end marker. The
  // write pointer moves on by the size of both parts, so after the loop it stands where the marker
  // belongs.
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t pos = tst_fld_pos_word(3, 13);
    memcpy(at, &row, sizeof row);
    memcpy(at + sizeof row, &pos, sizeof pos);
    at += sizeof row + sizeof pos;
  }
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, sizeof end);
  cdp_fld_grp_desc g{};
  g.type = 0x57;
  g.list = d->grp_rows;
  const uint32_t pos = tst_fld_pos_word(0, 0);
  memcpy(d->grp, &g, sizeof g);
  memcpy(d->grp + sizeof g, &pos, sizeof pos);
  d->grp_val = 1;
  // Both entries point at the same integer, so the two fields share one value.
  d->grp_states[0] = d->grp_states[1] = &d->grp_val;
  auto* st = reinterpret_cast<cdp_fld_grp_state*>(d->grp_state);
  st->sel = 0;
  st->pos = POSITIONS;
  st->member = reinterpret_cast<const uint8_t*>(&NO_MEMBERS);
  st->states = d->grp_states;
}

// Writes the values and embedded descriptors that the lists refer to. It must run after the page
// data is cleared and before the page is drawn; the list builders afterwards take addresses of
// what is set here.
void fill(tst_2df2_page_data* d) {
  memcpy(d->title, TITLE, sizeof TITLE);
  const float angles[5] = {0.1f, 0.2f, 0.3f, 0.4f, 0.15f};
  memcpy(d->angles, angles, sizeof angles);
  cdp_utl_gauge_rec* g = d->gauges;
  // The gauges come in blocks of four that build_dspl hands to one field type apiece: 0 to 3, 4 to
  // 7, 8 to 11, 12 to 15 and 16 to 19. Within a block the first is in the normal band, the second
  // in caution, the third in warning, and the last is marked invalid.
  set_gauge(&g[0], {5.0f}, {1});
  set_gauge(&g[1], {7.5f}, {1});
  set_gauge(&g[2], {9.99f}, {1});
  set_gauge(&g[3], {5.0f}, {0});
  set_gauge(&g[4], {5.0f, 4.0f}, {1, 1});
  set_gauge(&g[5], {7.5f}, {1}, {"L"});
  set_gauge(&g[6], {9.3f}, {1});
  set_gauge(&g[7], {5.0f}, {0});
  const float lin[4] = {5.0f, 7.5f, 9.3f, 5.0f};
  for (uint32_t i = 0; i < 4; ++i) set_gauge(&g[8 + i], {lin[i]}, {uint8_t(i < 3 ? 1 : 0)});
  set_gauge(&g[12], {5.0f, 4.0f}, {1, 1});
  set_gauge(&g[13], {7.5f, 8.0f}, {1, 1});
  set_gauge(&g[14], {9.3f, 9.8f}, {1, 1});
  set_gauge(&g[15], {9.3f, 9.8f}, {0, 0});
  set_gauge(&g[16], {5.0f}, {1});
  set_gauge(&g[17], {7.5f, 8.0f}, {1, 1}, {"L", "R"});
  set_gauge(&g[18], {9.3f, 9.0f, 8.7f}, {1, 1, 1});
  set_gauge(&g[19], {5.0f}, {0});
  const int16_t scrl[3] = {1000, 10, 2};
  memcpy(d->scrl, scrl, sizeof scrl);
  const uint16_t sel_txt = 4066;
  memcpy(d->sel, &sel_txt, sizeof sel_txt);
  set_e4(d);
  set_e5(d, 8, 100, 100, 2, 0);
  d->e5_val = 4;
  set_e6(d);
  d->e6_val = 3.1f;
  // An embedding record ends with the descriptor and the state it works on. The third entry passes
  // the list's state record where the first two pass a plain value.
  d->embed[0] = {0, 0, 0, 0, d->e5, &d->e5_val};
  d->embed[1] = {0, 0, 0, 0, d->e6, &d->e6_val};
  set_e7(d);
  d->embed[2] = {0, 0, 0, 0, d->e7, d->e7_state};
  set_graph(d);
  set_grp(d);
  const uint16_t labels[5] = {674, 1220, 2189, 4178, 4115};
  memcpy(d->deco_txt, labels, sizeof labels);
}

// ---- the lists ----

void build_reg(tst_2df2_page_data* d) {
  tst_fld_packer k = {d->reg, sizeof d->reg, 0, d->reg_data, 0, TST_2DF2_REG};
  tst_fld_close_list(&k);
  for (uint32_t i = 0; i < 4; ++i)
    tst_fld_add(&k, 0x28, {0x1026, 0x003C0020}, 60, static_cast<int16_t>(40 + 24 * i), &d->angles[i]);
  tst_fld_add(&k, 0x28, {0x1026, 0x003C0023}, 60, 136, &d->angles[4]);
  // The three embedding fields repeat the positions that set_e5, set_e6 and set_e7 stored behind
  // their descriptors. To move one, change both places.
  tst_fld_add(&k, 0x3B, {}, 214, 578, &d->embed[0]);
  tst_fld_add(&k, 0x3B, {}, 214, 602, &d->embed[1]);
  tst_fld_add(&k, 0x3B, {}, 964, 394, &d->embed[2]);
  d->reg_cnt = k.cnt;
}

// Keeps the three descriptor words in the order code, size, scale. The gauge record is passed by
// address, so later changes to it need no rebuild of the list.
void add_gauge(tst_fld_packer* k, uint32_t type, uint32_t code, uint32_t size, uint32_t scale, int16_t x, int16_t y,
               cdp_utl_gauge_rec* g) {
  tst_fld_add(k, type, {code, size, scale}, x, y, g);
}

void build_dspl(tst_2df2_page_data* d) {
  tst_fld_packer k = {d->dspl, sizeof d->dspl, 0, d->dspl_data, 0, TST_2DF2_DSPL};
  tst_fld_close_list(&k);
  tst_fld_add(&k, 0x54, {0x918F, 0x00630000}, 512, 19, d->title);
  tst_fld_add(&k, 0x47, {0x1026, 0x00060008, 0x3C}, 860, 728, &d->num);
  // These show the same five floats as the registered angle fields, in another style. An edit or a
  // test that changes an angle is therefore seen in both columns.
  for (uint32_t i = 0; i < 4; ++i)
    tst_fld_add(&k, 0x28, {0x584F, 0x004B0020}, 202, static_cast<int16_t>(50 + 30 * i), &d->angles[i]);
  tst_fld_add(&k, 0x28, {0x584F, 0x004B0023}, 202, 170, &d->angles[4]);
  cdp_utl_gauge_rec* g = d->gauges;
  const uint32_t dial_codes[4] = {0x1C40, 0x1D40, 0x1C40, 0x1C40};
  for (uint32_t i = 0; i < 4; ++i)
    add_gauge(&k, G_DIAL, dial_codes[i], 0x007F007F, 0x1602, 25, static_cast<int16_t>(205 + 132 * i), &g[i]);
  add_gauge(&k, G_RAIL, 0x1C48, 0x001A007F, 0x1602, 219, 50, &g[4]);
  add_gauge(&k, G_RAIL, 0x1D40, 0x000D007F, 0x1602, 219, 131, &g[5]);
  add_gauge(&k, G_RAIL, 0x1C40, 0x000D007F, 0x1602, 219, 199, &g[6]);
  add_gauge(&k, G_RAIL, 0x1C40, 0x000D007F, 0x1602, 219, 267, &g[7]);
  for (uint32_t i = 0; i < 4; ++i)
    add_gauge(&k, G_LIN, 0x1C40, 0x001C007F, 0x1602, 219, static_cast<int16_t>(367 + 50 * i), &g[8 + i]);
  for (uint32_t i = 0; i < 4; ++i)
    add_gauge(&k, G_PAIR, 0x1C48, 0x0064007F, 0x160F, 419, static_cast<int16_t>(50 + 150 * i), &g[12 + i]);
  const uint32_t vbar_codes[4] = {0x1C40, 0x1D48, 0x1C50, 0x1C40};
  for (uint32_t i = 0; i < 4; ++i)
    add_gauge(&k, G_VBAR, vbar_codes[i], 0x003F007F, 0x160F, 619, static_cast<int16_t>(50 + 138 * i), &g[16 + i]);
  tst_fld_add(&k, CDP_GAUGE_CYL, {0x858F, 0x1E000000, 0x000600C8, 0x10}, 779, 50, &d->graph);
  tst_fld_add(&k, 0x4F, {0x00C80005}, 1014, 50, d->scrl);
  tst_fld_add(&k, 0x2E, {0x106B, 0}, 214, 626, d->sel);
  // D30, a pick list without items, runs off the page.
  cdp_fld_pick_list_desc pick{};
  pick.type = 0x42;
  pick.style = 0x1026;
  pick.flags = 1;
  pick.box_w = 0x7D;
  tst_fld_add_raw(&k, &pick, sizeof pick, 1500, 1500, &d->pick);
  // D31's type has no handler here; the packer leaves it out.
  tst_fld_add(&k, 0x44, {0x1026, 0}, 1500, 1500, nullptr);
  d->dspl_cnt = k.cnt;
}

void build_deco(tst_2df2_page_data* d, tst_fld_packer* k) {
  tst_fld_close_list(k);
  // The window field holds one word here: the plain fill and its colour.
  tst_fld_add(k, 0x32, {1}, 0, 0, nullptr);
  tst_fld_add(k, 0x41, {0x030000CC, 0x2F, 0xCC}, 204, 0, nullptr);
  for (uint32_t i = 0; i < 5; ++i)
    tst_fld_add(k, 0x56, {0x082F, 0}, 5, static_cast<int16_t>(40 + 24 * i), &d->deco_txt[i]);
}

// ---- drawing ----

void draw_lists(cdp_ctx* ctx, tst_2df2_page_data* d, const cdp_msg* m) {
  // The display list has neither flags nor a cursor. The registered fields come second, with the
  // page's states, flags and selected field, and so are drawn over it. They are taken from
  // ctx->cur, so this page must be current.
  cdp_fld_draw_all(ctx, m, d->dspl, d->dspl_data, nullptr, CDP_FLD_NONE);
  cdp_page_inst* p = ctx->cur;
  cdp_fld_draw_list(ctx, m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
}

void draw_deco(cdp_ctx* ctx, tst_2df2_page_data* d, const cdp_msg* m) {
  cdp_fld_draw_all(ctx, m, d->deco, d->deco_data, nullptr, CDP_FLD_NONE);
}

// When the canvas cannot be selected this returns before touching the clear flag, so the
// decoration is still due at the next update. After a success the flag is 0 and later updates draw
// the two field lists without the decoration.
void redraw(cdp_ctx* ctx, tst_2df2_page_data* d) {
  if (!cdp_cnvs_utl_sel_page(ctx, ctx->cur)) return;
  if (d->clear) {
    d->clear = 0;
    draw_deco(ctx, d, ctx->msg);
  }
  draw_lists(ctx, d, ctx->msg);
  ctx->cnvs.dirty = 1;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// ---- open ----

void fix_units() {
  // The formats of the fields depend on these settings, so opening the page puts them at fixed
  // values and the screens can be compared from run to run. The angle setting on the last line is
  // the one that tests 1 and 2 switch.
  SYS_set_pres_units(18);
  SYS_set_time_frmt(1);
  SYS_set_time_dspl(0);
  SYS_set_temp_units(4);
  SYS_set_alt_units(12);
  SYS_set_dist_units(30);
  SYS_set_fuel_units(13);
  SYS_set_fflow_units(14);
  SYS_set_speed_units(23);
  sys_usr_set_posn_frmt(0);
  SYS_set_vspd_units(11);
  nav_intf_set_nav_angle(0);
}

// Order matters: the data is allocated and cleared, filled, and the lists are built on it before
// they are registered. Without page data it returns at once, and the handler then ignores the
// messages that need the data.
void open(cdp_ctx* ctx, cdp_page_inst* p) {
  auto* d = static_cast<tst_2df2_page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(tst_2df2_page_data), TST_2DF2_REG));
  if (!d) return;
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, 1024, 768, CDP_WND_OWN_BM);
  fix_units();
  fill(d);
  build_reg(d);
  build_dspl(d);
  tst_fld_packer deco = {d->deco, sizeof d->deco, 0, d->deco_data, 0, sizeof d->deco_data / sizeof d->deco_data[0]};
  build_deco(d, &deco);
  cdp_fld_utl_reg_flds(p, d->reg);
  // Must follow the registration, since it relies on the page's field count and state table. The
  // two bounds keep it within both the list that was built and the slots the page has.
  for (uint32_t i = 0; i < d->reg_cnt && i < p->fld_cnt; ++i) p->fld_state[i] = d->reg_data[i];
  uint8_t rows = 0;
  const cdp_skey_row* skeys = tst_num_skey_rows(&rows);
  cdp_skey_init_page(ctx, skeys, rows, CDP_SKEY_LVL_OWN, 0);
  SYS_set_skey_blt(1);
  // Makes the first redraw() draw the decoration. The DRAW message sent below leads there by way
  // of the handler, which answers it with a request for an update.
  d->clear = 1;
  // The current message here is the open message, so this hands that message to the fields; the
  // picture itself comes with the later update.
  draw_lists(ctx, d, ctx->msg);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// ---- tests ----

// Test 0: measure, draw and the plain event to all three lists in turn, then the entry position
// 1 to the group of two number fields.
void redraw_all(cdp_ctx* ctx, tst_2df2_page_data* d) {
  for (uint16_t op : {uint16_t(CDP_FLD_EV_MEASURE), uint16_t(CDP_FLD_EV_DRAW), uint16_t(0x8003)}) {
    // A fresh, cleared message per round keeps data that a handler may have written from reaching
    // the next round.
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    draw_deco(ctx, d, &m);
    draw_lists(ctx, d, &m);
  }
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_FLD_EV_ENTRY_POS;
  m.data[0] = 1;
  cdp_fld_utl_call_fld(ctx, &m, d->grp, d->grp_state);
}

// ---- test 17: the identifier field through every kind of its record ----

const char ABC[] = "ABC";
constexpr uint32_t WPT_ID = 0x3FFFF;
constexpr uint8_t SAVED_RTE = UDB_RTE_SCRATCH;   // where the active route waits out the check

// E4 and its record through its type's handler with the message op (and a key's code and steps).
void call_e4(cdp_ctx* ctx, tst_2df2_page_data* d, uint16_t op, uint16_t key = 0, int8_t steps = 0) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = op;
  // The step count goes in the first data byte, with -1 stored as 0xFF. The key code follows in
  // bytes 2 and 3, low byte first: 56 becomes 0x38, 0x00.
  m.data[0] = static_cast<uint8_t>(steps);
  m.data[2] = static_cast<uint8_t>(key);
  m.data[3] = static_cast<uint8_t>(key >> 8);
  cdp_fld_utl_call_fld(ctx, &m, d->e4, d->e4_rec);
}

// Sets the kind and the second text but leaves ref alone. The caller has to put the reference that
// suits the kind into ref before the next call of the field.
void set_e4_rec(tst_2df2_page_data* d, uint8_t kind, const char* second) {
  cdp_fld_wpt_id_state* r = e4_rec(d);
  r->kind = kind;
  r->second = second;
}

// The check loads an approach into the active route: the route is copied aside first and put
// back after the check, and nothing is loaded when it cannot be copied aside.
void load_appr_aside(tst_2df2_page_data* d, bool* loaded) {
  *loaded = false;
  uint32_t apt = 0;
  uint8_t dup = 0, count = 0;
  adb_wpt_find_by_ident("KAAA", &apt, &dup, nullptr, &count);
  // Done before the copy can fail, so the rest of the test runs on the leg kind whether or not an
  // approach is loaded.
  set_e4_rec(d, CDP_WPT_ID_LEG, nullptr);
  if (udb_intf_rte_copy(0, SAVED_RTE, 0) != 0) return;
  *loaded = udb_intf_rte_load_appr(0, apt, 0, 255, 0, 0) == 0;
  // A failed load drops the scratch copy. The flag then stays false and put_route_back() does
  // nothing.
  if (!*loaded) udb_intf_rte_clr(SAVED_RTE);
}

void put_route_back(bool loaded) {
  if (!loaded) return;
  // The copy back has to come before the scratch route is cleared, as the scratch route holds the
  // sole copy made here.
  udb_intf_rte_copy(SAVED_RTE, 0, 0);
  udb_intf_rte_clr(SAVED_RTE);
}

void run_test17(cdp_ctx* ctx, tst_2df2_page_data* d) {
  enum : uint16_t { OP_MEASURE = 0x803A, KEY_INNER = 56, KEY_DRCT_TO = 28 };
  cdp_fld_txt_desc* e = e4(d);
  cdp_fld_wpt_id_state* r = e4_rec(d);
  call_e4(ctx, d, CDP_OP_DRAW);
  e->style = 0x9026;
  r->ref.text = ABC;
  set_e4_rec(d, CDP_WPT_ID_TEXT, ABC);
  call_e4(ctx, d, CDP_OP_DRAW);
  e->style = 0x5026;
  set_e4_rec(d, CDP_WPT_ID_TEXT, nullptr);
  call_e4(ctx, d, CDP_OP_DRAW);
  r->ref.id = WPT_ID;
  set_e4_rec(d, CDP_WPT_ID_WPT, ABC);
  call_e4(ctx, d, CDP_OP_DRAW);
  set_e4_rec(d, CDP_WPT_ID_WPT, nullptr);
  call_e4(ctx, d, CDP_OP_DRAW);
  set_e4_rec(d, CDP_WPT_ID_PTK, nullptr);
  call_e4(ctx, d, CDP_OP_DRAW);
  bool loaded = false;
  load_appr_aside(d, &loaded);
  r->ref.leg = {0, 0};
  // The leg kind set by load_appr_aside() is used from here to the last key message, with a zero
  // leg reference.
  e->style = 0xD026;
  call_e4(ctx, d, CDP_OP_UPDATE);
  call_e4(ctx, d, OP_MEASURE);
  call_e4(ctx, d, TST_OP_SKEY_CMD);
  call_e4(ctx, d, CDP_OP_KEY, KEY_INNER, 1);
  call_e4(ctx, d, CDP_OP_KEY, KEY_DRCT_TO, 1);
  // The reference, kind and second text are set again, so the last two draws do not depend on what
  // the key messages left in the record.
  r->ref.text = ABC;
  set_e4_rec(d, CDP_WPT_ID_TEXT, ABC);
  call_e4(ctx, d, CDP_OP_DRAW);
  r->ref.id = WPT_ID;
  set_e4_rec(d, CDP_WPT_ID_WPT, r->second);
  call_e4(ctx, d, CDP_OP_DRAW);
  // Comes after the last call of the field, so that the approach stays loaded while the leg kind
  // is exercised.
  put_route_back(loaded);
}

void go(cdp_ctx* ctx, int32_t move, uint32_t row) { cdp_main_goto_page(ctx, move, tst_page_tbl[row].handler, 0); }

// Most cases just change page data, and the next update shows the result. A number without a case
// does nothing.
void run(cdp_ctx* ctx, tst_2df2_page_data* d, uint32_t n) {
  switch (n) {
    case 0: redraw_all(ctx, d); break;
    case 1: nav_intf_set_nav_angle(1); break;
    case 2: nav_intf_set_nav_angle(0); break;
    case 3:
      for (uint32_t i = 0; i < 4; ++i) d->angles[i] = INVALID_F;
      break;
    case 4: d->angles[4] = -0.15f; break;
    case 5: d->angles[4] = INVALID_F; break;
    case 6: d->graph_sel = 7; break;
    case 7: d->graph_sel = 8; break;
    case 8: go(ctx, MOVE_BACK, ROW_3D_FLDS); break;
    case 9: d->scrl[2] = 988; break;
    case 10:
      // Puts back what test 9 changed before shrinking the first word to 5, which is below the
      // second word's 10.
      d->scrl[2] = 2;
      d->scrl[0] = 5;
      break;
    case 11: e5(d)->wrap = 1; break;
    case 12: e6(d)->wrap = 1; break;
    case 13: d->sel[3] = 1; break;
    case 14: d->sel[2] = 1; break;
    case 15: d->sel[2] = 2; break;
    case 16: d->list_flag = d->list_flag ? 0 : 1; break;
    case 17: run_test17(ctx, d); break;
    case 19: go(ctx, MOVE_STAY, ROW_HELPER); break;
    // Both values of this gauge start invalid; this makes the second valid alone, so the pair
    // field shows one side without the other.
    case 20: d->gauges[15].valid[1] = 1; break;
    case 21: set_e5(d, 0x120, 0, 359, 1, 1); break;
    case 88: go(ctx, MOVE_STAY, ROW_3D_POPUP); break;
    case 999: go(ctx, MOVE_BACK, ROW_FLDS_1); break;
    default: break;
  }
}

void skey_cmd(cdp_ctx* ctx, tst_2df2_page_data* d, uint8_t cmd) {
  if (cmd <= CMD_DIGIT_LAST) {
    // A digit is taken while the number is below 10000, so five digits fit: 9999 and a 9 give
    // 99999, and a sixth digit is ignored. Typing 1, 6 and then the done key goes 1, 16, run(16).
    if (d->num < int32_t(NUM_GROW_BELOW)) d->num = d->num * 10 + cmd;
    cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
  } else if (cmd == CMD_DONE) {
    const int32_t n = d->num;
    // Cleared before the test runs, because run() may leave for another page.
    d->num = 0;
    run(ctx, d, static_cast<uint32_t>(n));
  } else if (cmd == CMD_CLEAR) {
    d->num = 0;
    cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
  }
}

}  // namespace

// Writes index + 1 into the item even when the flag says there are no items, so index 0 gives 1
// and index 9 gives 10. A null item skips the write. The flag is read from the current page's data
// with an unchecked cast, so a test page of this type must be current when the list asks.
extern "C" uint8_t cdp_pg_test_list2_init(cdp_ctx* ctx, void* item, int32_t index) {
  const cdp_page_inst* p = ctx ? ctx->cur : nullptr;
  const auto* d = p ? static_cast<const tst_2df2_page_data*>(p->data) : nullptr;
  if (item) {
    const int32_t n = index + 1;
    memcpy(item, &n, sizeof n);
  }
  return d ? d->list_flag : 0;
}

extern "C" void cdp_pg_test_cdp_2d_flds_2_hndlr(cdp_ctx* ctx) {
  enum : uint16_t { OP_ENTRY_ACCEPTED = 0x8047 };
  cdp_page_inst* p = ctx->cur;
  auto* d = p ? static_cast<tst_2df2_page_data*>(p->data) : nullptr;
  switch (ctx->msg->op) {
    case CDP_OP_OPEN:
      if (p) open(ctx, p);
      break;
    case CDP_OP_DRAW:
      // DRAW paints nothing itself; it asks for an update, and redraw() then does the painting in
      // one place.
      if (p) cdp_pg_rqst_updt(ctx);
      break;
    case CDP_OP_UPDATE:
      if (d) redraw(ctx, d);
      break;
    case CDP_OP_BLINK_ON:
    case CDP_OP_BLINK_OFF:
      if (d && cdp_cnvs_utl_sel_page(ctx, p)) {
        // The fields get the blink message itself and decide what to repaint. The decoration is
        // left as it is.
        draw_lists(ctx, d, ctx->msg);
        ctx->dspch_state = CDP_DSPCH_HANDLED;
      }
      break;
    case CDP_OP_KEY:
    case OP_ENTRY_ACCEPTED:
      if (p) ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
      break;
    case TST_OP_SKEY_CMD:
      if (d) skey_cmd(ctx, d, ctx->msg->data[0]);
      break;
    case CDP_OP_CLOSE:
      // Undoes the setting made in open().
      SYS_set_skey_blt(0);
      break;
    default:
      break;
  }
}
