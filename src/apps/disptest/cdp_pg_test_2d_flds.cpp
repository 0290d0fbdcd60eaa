// The first 2D data-field test page "CDP 2D FLDS TEST": most two-dimensional field types of the
// display framework on one screen with valid, boundary and invalid values. Thirty-two fields are
// registered (selectable), the others are drawn only; a decoration list is drawn when the page is
// cleared. Numbered tests (typed with the number-entry softkeys, run by DONE) change unit
// settings, field values and the header words of three embedded number descriptors.
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "adb_wpt.h"
#include "cdp_cnvs_utl.h"
#include "cdp_fld.h"
#include "cdp_fld_scale.h"
#include "cdp_fld_freq.h"
#include "cdp_fld_sel.h"
#include "cdp_fld_struct.h"
#include "cdp_fld_txt.h"
#include "cdp_fld_utl.h"
#include "cdp_fld_value.h"
#include "cdp_freq_intf.h"
#include "cdp_mfd_pages.h"
#include "cdp_pg_test_utl.h"
#include "cdp_skey.h"
#include "disptest.h"
#include "disptest_pages.h"
#include "tst_fld_pack.h"
#include "res_bank.h"
#include "sys_usr.h"
#include "sys_usr_posn.h"

namespace {

// The embedded fields get a tst_2df_embed record as their state, so the two layouts must agree: a
// different size or another offset of desc would make the handler read a wrong pointer.
static_assert(sizeof(tst_2df_embed) == sizeof(cdp_fld_indir_state));
static_assert(offsetof(tst_2df_embed, desc) == offsetof(cdp_fld_indir_state, desc));
// A bar's state is laid over the bytes of one data item by set_bar and bar(), so it has to fit in
// a slot.
static_assert(sizeof(cdp_fld_bar_state) <= TST_2DF_SLOT);
// Sixteen bytes of descriptor and the position word right behind them, with no padding between;
// measure_e1 relies on this when it hands over a descriptor that is in no list.
static_assert(sizeof(tst_2df_desc) == 16 + 4);

// A further digit is taken while the typed number is below NUM_GROW_BELOW, so 9999 can still
// become 99999 and nothing longer can be entered.
enum : uint32_t {
  ROW_FLDS_2 = 47,
  CMD_DIGIT_LAST = 9,
  CMD_DONE = 10,
  CMD_CLEAR = 11,
  NUM_GROW_BELOW = 10000,
  INVALID_ID = 0x3FFFF,
  INVALID_ID_2 = 0x3FFFD,
  FLAG_400 = 0x400,
  FLAG_40 = 0x40,
  FLAG_100 = 0x100,
  FLAG_200 = 0x200,
};
enum : int32_t { MOVE_BACK = -1 };
// A large but finite number stands for "no value", so it can be stored and compared as an ordinary
// float; it is not a NaN.
constexpr float INVALID_F = 9.9e24f;
// The bars' fraction runs past both ends of 0 to 1, so an underfull and an overfull bar are shown
// in each round of about 120 updates.
constexpr float BAR_STEP = 0.01f, BAR_TOP = 1.1f, BAR_RESTART = -0.1f;
const char TITLE[] = "CDP 2D FIELDS TEST PAGE 1";
const char TESTING[] = "TESTING";

// The data items by what they hold; fields that share one name one item.
enum : uint32_t {
  // Some names stand for a run of slots reached by adding to them: I_W4 has 4, I_A10 has 6, I_H50
  // has 5 and I_DECO has 5. The explicit "+ n" on the next name keeps that room, so a longer loop
  // over such a run needs a larger step here.
  I_R0, I_BARO, I_SPIN, I_DATE, I_TXT, I_TIME5, I_TIME6, I_N8, I_N9, I_N10, I_N11, I_N12, I_N13, I_FREQ,
  I_N15, I_ANG16, I_N17, I_POSN, I_N19, I_INT20, I_N21, I_N22, I_N23, I_N24, I_IR25, I_IR26, I_FR27, I_FR28,
  I_WPT30, I_D2, I_D3, I_W4, I_W8 = I_W4 + 4, I_W9, I_A10, I_D21 = I_A10 + 6, I_D27, I_D28, I_D33, I_D42,
  I_D43, I_BAR48, I_BAR49, I_H50, I_S55 = I_H50 + 5, I_S56, I_D57, I_BMP, I_DECO, I_COUNT = I_DECO + 5,
};
static_assert(uint32_t(I_COUNT) <= uint32_t(TST_2DF_ITEMS));

// The spinner fields' item text in their handler's form: "ITEM n".
const char* spinner_txt(uint32_t index) {
  // The buffer is static because its pointer is returned. Both spinners share it, so a text holds
  // only until the next call.
  static char buf[16];
  cdp_pg_test_item_txt(static_cast<uint16_t>(index), buf, sizeof buf);
  return buf;
}

// The descriptor carries a function pointer, which does not fit the list of 32-bit words that
// tst_fld_add takes, so the structure is filled in here and packed raw.
void add_spinner(tst_fld_packer* k, uint32_t code, int16_t box_w, int16_t max_len, int16_t x, int16_t y, void* data) {
  cdp_fld_spinner_desc s{};
  s.type = 0x36;
  s.style = code;
  s.box_w = box_w;
  s.max_len = max_len;
  s.txt = spinner_txt;
  tst_fld_add_raw(k, &s, sizeof s, x, y, data);
}

// One row's item record of the list R31, in this tree's form of a group's state: the group
// record (its selection, its constant position and member tables, and its state table), the
// state table itself (three pointers to the row's altitude-entry state, three to its
// time-remaining state) and those two states.
struct list_item {
  cdp_fld_grp_state grp;
  void* states[6];
  cdp_fld_alt_entry_state alt;
  cdp_fld_qty_time_state qty;
};
static_assert(sizeof(list_item) <= TST_2DF_LIST_ITEM);
static_assert(sizeof(cdp_fld_list_desc) + 4 <= 48);
// The row template is one group descriptor followed by two words, its position and the list end.
static_assert(sizeof(cdp_fld_grp_desc) + 2 * 4 <= sizeof(tst_2df_page_data::r31_tmpl));
// Six descriptors, each with a position word, and the end word. build_list_row writes them without
// checking for room, so this line is what keeps it inside r31_row.
static_assert(3 * (sizeof(cdp_fld_alt_entry_desc) + 4) + 3 * (sizeof(cdp_fld_qty_time_desc) + 4) + 4 <=
              sizeof(tst_2df_page_data::r31_row));
static_assert(sizeof(cdp_fld_list_state) <= sizeof(tst_2df_page_data::r31_state));

// ---- the data ----

tst_2df_item* item(tst_2df_page_data* d, uint32_t i) { return &d->items[i]; }
float* fval(tst_2df_page_data* d, uint32_t i) { return &d->items[i].f[0]; }

// Gives E1, E2 and E3 a common start: display code 0x1028, width 250 and, through the memset, a
// zero position. The tests then change single members, so whatever is set here shows until a test
// replaces it.
void set_num_desc(tst_2df_desc* e, uint32_t type, uint16_t flags, uint8_t b1, uint8_t b2) {
  memset(e, 0, sizeof *e);
  e->type = type;
  e->code = 0x1028;
  e->flags = flags;
  e->b1 = b1;
  e->b2 = b2;
  e->width = 250;
}

// Writes a whole bar state into an item's bytes. The slot is cleared first, so members not named
// here are zero. The last two arguments go in as two 16-bit values side by side at the start of
// rsvd1, copied bytewise because that member is not declared as such a pair.
void set_bar(tst_2df_item* it, uint8_t flags, uint8_t tail, int16_t w, int16_t h, int16_t a, int16_t b) {
  auto* s = reinterpret_cast<cdp_fld_bar_state*>(it->b);
  memset(it, 0, sizeof *it);
  s->flags = flags;
  s->margin = 2;
  s->segs = 20;
  s->gap = 2;
  s->num_w = 5;
  s->num_dec = tail;
  s->num_box_w = 0;
  s->w = w;
  s->h = h;
  s->lit = 2543;
  s->frame = 2095;
  s->num_fmt = 9;
  s->num_style = 0x898F;
  memcpy(s->rsvd1, &a, 2);
  memcpy(s->rsvd1 + 2, &b, 2);
  s->fraction = 0.0f;
}
cdp_fld_bar_state* bar(tst_2df_page_data* d, uint32_t i) { return reinterpret_cast<cdp_fld_bar_state*>(d->items[i].b); }

// Expects the page data to be zeroed already: items not mentioned here, such as I_DATE or I_N8,
// keep the zero that open() gave them. The lists hold the addresses of these items, so later
// changes to a value need no rebuilding of a list.
void fill_items(tst_2df_page_data* d) {
  memcpy(d->title, TITLE, sizeof TITLE);
  *fval(d, I_BARO) = 74500.0f;
  item(d, I_SPIN)->h[0] = 3;
  memcpy(item(d, I_TXT)->b, TESTING, sizeof TESTING);
  *fval(d, I_N11) = 2171840.0f;
  *fval(d, I_N12) = 123.4f;
  *fval(d, I_N13) = 0.1f;
  *fval(d, I_N15) = 100000.0f;
  *fval(d, I_ANG16) = -1.0f;
  *fval(d, I_N17) = 132.0f;
  item(d, I_POSN)->i[0] = item(d, I_POSN)->i[1] = 12345678;
  *fval(d, I_N19) = 10.0f;
  item(d, I_INT20)->i[0] = 455;
  *fval(d, I_N21) = 100.0f;
  *fval(d, I_N22) = 789.12f;
  *fval(d, I_N23) = 1111.0f;
  *fval(d, I_N24) = 0.35f;
  item(d, I_IR25)->i[0] = 100;
  item(d, I_IR26)->i[0] = -100;
  *fval(d, I_FR27) = 100.0f;
  *fval(d, I_FR28) = -100.0f;
  item(d, I_WPT30)->i[0] = INVALID_ID;
  item(d, I_D2)->h[0] = 457;
  item(d, I_D3)->h[0] = 0x4064;
  // Four consecutive items take the first waypoint of classes 0 to 3; the two items after them
  // take the two invalid identifiers instead.
  for (uint32_t c = 0; c < 4; ++c) item(d, I_W4 + c)->i[0] = static_cast<int32_t>(adb_get_first_wpt(static_cast<uint8_t>(c), nullptr));
  item(d, I_W8)->i[0] = INVALID_ID;
  item(d, I_W9)->i[0] = INVALID_ID_2;
  // A row is spread over a slot's bytes: the first number becomes byte 0, the other two become
  // 16-bit values at bytes 2 and 4, and byte 1 stays zero.
  const int16_t arrows[6][3] = {{143, 0, 0}, {15, 0, 0}, {165, 9, 0}, {37, 9, 0}, {201, 9, 33}, {73, 9, 23}};
  for (uint32_t a = 0; a < 6; ++a) {
    tst_2df_item* it = item(d, I_A10 + a);
    it->b[0] = static_cast<uint8_t>(arrows[a][0]);
    memcpy(it->b + 2, &arrows[a][1], 2);
    memcpy(it->b + 4, &arrows[a][2], 2);
  }
  item(d, I_D21)->b[0] = 1;
  *fval(d, I_D27) = *fval(d, I_D28) = INVALID_F;
  *fval(d, I_D33) = 0.5f;
  item(d, I_D42)->b[9] = item(d, I_D42)->b[11] = 1;
  item(d, I_D43)->i[0] = INT_MAX;
  // The same bar lying and standing: 150 by 32 with flags 2, then 32 by 150 with flags 3. Test 31
  // puts back these flags and the 20 segments.
  set_bar(item(d, I_BAR48), 2, 1, 150, 32, 589, 367);
  set_bar(item(d, I_BAR48 + 1), 3, 1, 32, 150, 530, 274);
  // Three 16-bit values for each item, from h[0] on. The last two rows differ in the third value
  // alone, 990 against 1, and build_dspl draws them with the same descriptor word.
  const int16_t scrl[5][3] = {{2, 1, 0}, {100, 25, 100}, {2, 2, 0}, {1000, 9, 990}, {1000, 9, 1}};
  for (uint32_t s = 0; s < 5; ++s) memcpy(item(d, I_H50 + s)->h, scrl[s], sizeof scrl[s]);
  const cdp_ppi ppi = cdp_get_dspl_ppi();
  for (uint32_t s : {I_S55, I_S56}) {
    item(d, s)->d[0] = 0.0058073040332150445;
    // The double takes the first eight bytes, so h[4] is the 16-bit value directly behind it. It
    // is twice the horizontal pixel density: 200 for a density of 100.
    item(d, s)->h[4] = static_cast<int16_t>(2 * ppi.x);
  }
  item(d, I_D57)->f[4] = INVALID_F;
  item(d, I_BMP)->h[0] = 46;
  item(d, I_BMP + 1)->h[0] = 42;
  item(d, I_BMP + 2)->h[0] = -1;
  // The decoration's values: two tab boxes, the label text ids, the text-id field.
  item(d, I_DECO)->i[0] = 1209;
  item(d, I_DECO + 1)->i[0] = 898;
  item(d, I_DECO + 2)->h[0] = 1209;
  item(d, I_DECO + 3)->h[0] = 898;
  item(d, I_DECO + 4)->i[0] = 3846;

  set_num_desc(&d->e1, 0x46, 2, 8, 3);
  set_num_desc(&d->e2, 0x47, 8, 5, 0);
  set_num_desc(&d->e3, 0x28, 30, 0, 0);
  // The angle descriptor holds its flags and its width only.
  d->e3.b1 = 250 & 0xFF;
  // set_num_desc has put 250 in the width member, but this type takes its width from the bytes
  // where b1 and b2 lie, so it moves to b1 and the member is cleared.
  d->e3.width = 0;
  d->e1_val = 1234.567f;
  d->e2_val = 0;
  d->e3_val = 0.0f;
  // This descriptor is a lone type word with no members behind it; three of the embedded records
  // share it and differ in their values.
  const uint32_t bmp = 0x2F;
  memcpy(d->bare_bmp, &bmp, sizeof bmp);
  // The first record is the one that the tests redirect to E2 or E3 through show_embedded; until
  // then it shows E1.
  d->embed[0] = {1, 0, 150, 728, &d->e1, &d->e1_val};
  d->embed[1] = {1, 1, 10, 290, d->bare_bmp, item(d, I_BMP)};
  d->embed[2] = {0, 0, 10, 290, d->bare_bmp, item(d, I_BMP + 1)};
  d->embed[3] = {1, 0, 10, 290, d->bare_bmp, item(d, I_BMP + 2)};
  // The case of an embedded field with neither a descriptor nor a value.
  d->embed[4] = {0, 0, 0, 0, nullptr, nullptr};
}

// R31's row: three altitude entries (display codes 0x1026, 0x9026, 0x5026) over three
// times remaining in the same codes, 150 pixels apart; the row template is a group of them.
void build_list_row(tst_2df_page_data* d) {
  const uint32_t codes[3] = {0x1026, 0x9026, 0x5026};
  uint8_t* at = d->r31_row;
  // Appends one descriptor and its position word, then moves the write pointer past both. Copying
  // bytewise means that the target needs no alignment.
  auto put = [&at](const void* desc, uint32_t size, int16_t x, int16_t y) {
    const uint32_t pos = tst_fld_pos_word(x, y);
    memcpy(at, desc, size);
    memcpy(at + size, &pos, sizeof pos);
    at += size + sizeof pos;
  };
  // The altitude entries have to come before the times: cdp_pg_test_list_init fills the state
  // table in this order, entries at 0 to 2 and times at 3 to 5. The x positions come out as 0, 150
  // and 300.
  for (uint32_t i = 0; i < 3; ++i) {
    const cdp_fld_alt_entry_desc e = {0x5A, {codes[i], codes[i], 0, 0}};
    put(&e, sizeof e, static_cast<int16_t>(150 * i), 14);
  }
  for (uint32_t i = 0; i < 3; ++i) {
    const cdp_fld_qty_time_desc q = {0x3F, codes[i]};
    put(&q, sizeof q, static_cast<int16_t>(150 * i), 35);
  }
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(at, &end, sizeof end);
  cdp_fld_grp_desc g{};
  g.type = 0x57;
  // The template points into the page data instead of holding the members itself, so r31_row must
  // stay in place as long as the list is in use.
  g.list = d->r31_row;
  const uint32_t pos = tst_fld_pos_word(0, 0);
  memcpy(d->r31_tmpl, &g, sizeof g);
  memcpy(d->r31_tmpl + sizeof g, &pos, sizeof pos);
  memcpy(d->r31_tmpl + sizeof g + sizeof pos, &end, sizeof end);
}

// R31: four rows of 52 pixels (options 0x121, scroll bar at 254), its record {no run-time record
// yet, 4 items, the cursor row's item record, cursor 0, first 0}.
void add_list(tst_fld_packer* k, tst_2df_page_data* d) {
  // The template has to be complete before the list descriptor refers to it.
  build_list_row(d);
  cdp_fld_list_desc l{};
  l.type = 0x64;
  l.opts = 0x121;
  l.item_size = sizeof(list_item);
  l.item = d->r31_tmpl;
  // The list calls this to fill a row's item record; open() calls the same routine for the cursor
  // row's record, so both start alike.
  l.fill = cdp_pg_test_list_init;
  l.rows = 4;
  l.row_h = 0x34;
  l.bar_x = 0xFE;
  auto* st = reinterpret_cast<cdp_fld_list_state*>(d->r31_state);
  st->count = 4;
  // Only the address is stored here; open() fills the record after build_reg has returned. The
  // run-time record pointer is left at the null of the zeroed page data.
  st->crsr_item = d->r31_item;
  st->crsr = 0;
  st->first = 0;
  tst_fld_add_raw(k, &l, sizeof l, 567, 140, d->r31_state);
}

// ---- the three lists ----

void build_reg(tst_2df_page_data* d) {
  tst_fld_packer k = {d->reg, sizeof d->reg, 0, d->reg_data, 0, TST_2DF_REG};
  // The list is closed while still empty and nothing closes it after the last field, so the packer
  // has to keep the end word behind whatever was added last.
  tst_fld_close_list(&k);
  // This field must stay first: key() recognises it by selection index 0 and toggles its byte on
  // ENT.
  tst_fld_add(&k, 0x30, {0}, 15, 404, item(d, I_R0));
  tst_fld_add(&k, 0x2D, {0x1026}, 15, 428, item(d, I_BARO));
  add_spinner(&k, 0x1026, 0x64, 0x0A, 15, 452, item(d, I_SPIN));
  tst_fld_add(&k, 0x37, {0x1026, 1}, 15, 476, item(d, I_DATE));
  tst_fld_add(&k, 0x54, {0x1026, 0x00070046}, 15, 500, item(d, I_TXT));
  tst_fld_add(&k, 0x55, {0x1026, 0x2C}, 15, 524, item(d, I_TIME5));
  // Two fields on one item with different format words, so a change to the time shows in both.
  tst_fld_add(&k, 0x55, {0x584F, 0x69}, 511, 404, item(d, I_TIME6));
  tst_fld_add(&k, 0x55, {0x584F, 0x29}, 511, 553, item(d, I_TIME6));
  tst_fld_add(&k, 0x46, {0x1026, 0x0003000F, 0}, 15, 548, item(d, I_N8));
  tst_fld_add(&k, 0x46, {0x1026, 0x00050000, 0}, 15, 572, item(d, I_N9));
  tst_fld_add(&k, 0x46, {0x1026, 0x0003001E, 0}, 15, 596, item(d, I_N10));
  tst_fld_add(&k, 0x46, {0x1026, 0x00050002, 0}, 15, 620, item(d, I_N11));
  tst_fld_add(&k, 0x46, {0x1026, 0x01050012, 0}, 15, 644, item(d, I_N12));
  tst_fld_add(&k, 0x46, {0x1026, 0x01040013, 0}, 15, 668, item(d, I_N13));
  tst_fld_add(&k, 0x3D, {0x1026, 0x00070024, 0x00380046}, 15, 692, item(d, I_FREQ));
  tst_fld_add(&k, 0x46, {0x1026, 0x0004000B, 0}, 527, 408, item(d, I_N15));
  tst_fld_add(&k, 0x28, {0x1026, 0x22}, 527, 432, item(d, I_ANG16));
  tst_fld_add(&k, 0x46, {0x1026, 0x0003000E, 0}, 527, 456, item(d, I_N17));
  tst_fld_add(&k, 0x49, {0x1026, 0x8C}, 527, 480, item(d, I_POSN));
  tst_fld_add(&k, 0x46, {0x1026, 0x00040011, 0}, 527, 528, item(d, I_N19));
  tst_fld_add(&k, 0x47, {0x1026, 0x00040008, 0}, 527, 552, item(d, I_INT20));
  tst_fld_add(&k, 0x46, {0x1026, 0x09100006, 0}, 527, 576, item(d, I_N21));
  tst_fld_add(&k, 0x46, {0x1026, 0x02060005, 0}, 527, 600, item(d, I_N22));
  tst_fld_add(&k, 0x46, {0x1026, 0x02040017, 0xFA}, 527, 624, item(d, I_N23));
  tst_fld_add(&k, 0x46, {0x1026, 0x03050018, 0x4B}, 165, 428, item(d, I_N24));
  // The limits are two's complement words: 0xFFFFFF4D is -179 and 0xB4 is 180, with the starting
  // value 100 between them. In the next field 0xFFFFFF9C is -100, so its value starts exactly on
  // the lower limit.
  tst_fld_add(&k, 0x52, {0x1026, 0x00040020, 0, 0xFFFFFF4D, 0xB4, 1, 0}, 527, 649, item(d, I_IR25));
  tst_fld_add(&k, 0x52, {0x1026, 0x00040048, 0, 0xFFFFFF9C, 0x64, 1, 0}, 527, 674, item(d, I_IR26));
  // The same kind of limits as float bit patterns: 0xC2C80000 is -100.0, 0x42C80000 is 100.0 and
  // 0x3F800000 is 1.0. The two fields start on the upper and on the lower limit.
  tst_fld_add(&k, 0x51, {0x1026, 0x01060005, 0, 0xC2C80000, 0x42C80000, 0x3F800000, 0}, 527, 699, item(d, I_FR27));
  tst_fld_add(&k, 0x51, {0x1026, 0x00040045, 0, 0xC2C80000, 0x42C80000, 0x3F800000, 0}, 527, 724, item(d, I_FR28));
  tst_fld_add(&k, 0x3B, {}, 512, 384, &d->embed[0]);
  tst_fld_add(&k, 0x5F, {0x1026, 0x0006003C, 0x13}, 959, 714, item(d, I_WPT30));
  add_list(&k, d);
  // open() uses this count to copy the state pointers over to the page.
  d->reg_cnt = k.cnt;
}

// Builds the fields that cannot be selected. Many show the same item as a registered field in
// another display code, so an edit or a test changes both and the two can be compared on the
// screen.
void build_dspl(tst_2df_page_data* d) {
  tst_fld_packer k = {d->dspl, sizeof d->dspl, 0, d->dspl_data, 0, TST_2DF_DSPL};
  tst_fld_close_list(&k);
  tst_fld_add(&k, 0x54, {0x918F, 0x00630000}, 512, 19, d->title);
  // The number being typed, read from the page data at each draw; this is why skey_cmd asks for an
  // update after a digit.
  tst_fld_add(&k, 0x47, {0x1026, 0x00060008, 0x3C}, 860, 728, &d->num);
  tst_fld_add(&k, 0x35, {0xFFFF0011}, 950, 45, item(d, I_D2));
  tst_fld_add(&k, 0x4C, {0x000F003C, 0xFFFF}, 940, 230, item(d, I_D3));
  const int16_t wx[4] = {230, 260, 290, 320}, wy[4] = {45, 50, 45, 50};
  for (uint32_t c = 0; c < 4; ++c) tst_fld_add(&k, 0x60, {1}, wx[c], wy[c], item(d, I_W4 + c));
  tst_fld_add(&k, 0x60, {0xF}, 350, 45, item(d, I_W8));
  tst_fld_add(&k, 0x60, {0xF}, 390, 45, item(d, I_W9));
  const int16_t ax[6] = {20, 65, 20, 65, 20, 65}, ay[6] = {180, 180, 205, 205, 250, 250};
  for (uint32_t a = 0; a < 6; ++a) tst_fld_add(&k, 0x2A, {}, ax[a], ay[a], item(d, I_A10 + a));
  tst_fld_add(&k, 0x3B, {}, 0, 0, &d->embed[1]);
  tst_fld_add(&k, 0x3B, {}, 30, 260, &d->embed[2]);
  tst_fld_add(&k, 0x3B, {}, 0, 0, &d->embed[3]);
  tst_fld_add(&k, 0x3B, {}, 0, 0, &d->embed[4]);
  tst_fld_add(&k, 0x3A, {}, 0, 0, nullptr);
  tst_fld_add(&k, 0x30, {0}, 55, 409, item(d, I_D21));
  tst_fld_add(&k, 0x2D, {0x584F}, 511, 433, item(d, I_BARO));
  add_spinner(&k, 0x584F, 0x68, 0x08, 511, 463, item(d, I_SPIN));
  tst_fld_add(&k, 0x37, {0x584F, 1}, 511, 493, item(d, I_DATE));
  tst_fld_add(&k, 0x54, {0x584F, 0x00090075}, 511, 523, item(d, I_TXT));
  // The words repeat those of the registered fields for I_N8 to I_N13, but the second and third
  // take I_D27 and I_D28, which hold the invalid value. The rows lie 30 pixels apart, from y 583
  // to 733.
  const uint32_t n_words[6] = {0x0003000F, 0x00050000, 0x0003001E, 0x00050002, 0x01050012, 0x01040013};
  const uint32_t n_items[6] = {I_N8, I_D27, I_D28, I_N11, I_N12, I_N13};
  for (uint32_t i = 0; i < 6; ++i)
    tst_fld_add(&k, 0x46, {0x584F, n_words[i], 0}, 511, static_cast<int16_t>(583 + 30 * i), item(d, n_items[i]));
  tst_fld_add(&k, 0x46, {0x584F, 0x0004000B, 0}, 1019, 414, item(d, I_N15));
  tst_fld_add(&k, 0x28, {0x584F, 0x22}, 1019, 444, item(d, I_D33));
  tst_fld_add(&k, 0x46, {0x584F, 0x0003000E, 0}, 1019, 474, item(d, I_N17));
  tst_fld_add(&k, 0x49, {0x584F, 0xB6}, 1019, 504, item(d, I_POSN));
  tst_fld_add(&k, 0x46, {0x584F, 0x00040011, 0}, 1019, 564, item(d, I_N19));
  tst_fld_add(&k, 0x47, {0x584F, 0x00040008, 0}, 1019, 594, item(d, I_INT20));
  tst_fld_add(&k, 0x46, {0x584F, 0x09100006, 0}, 1019, 624, item(d, I_N21));
  tst_fld_add(&k, 0x46, {0x584F, 0x02060005, 0}, 1019, 654, item(d, I_N22));
  tst_fld_add(&k, 0x46, {0x584F, 0x02040017, 0xFA}, 1019, 684, item(d, I_N23));
  tst_fld_add(&k, 0x46, {0x184F, 0x03050018, 0x4B}, 250, 428, item(d, I_N24));
  // The position 1500, 1500 lies outside the 1024 by 768 page, so this field and the five after it
  // run their handlers without showing anything. Two of them also have no data.
  tst_fld_add(&k, 0x3E, {0x001E012C, 0x1026, 0x082F, 0x24}, 1500, 1500, item(d, I_D42));
  tst_fld_add(&k, 0x37, {0x584F, 0x012C0000}, 1500, 1500, item(d, I_D43));
  tst_fld_add(&k, 0x49, {0x984F, 0}, 1500, 1500, item(d, I_POSN));
  tst_fld_add(&k, 0x55, {0x984F, 0x00C8002C}, 1500, 1500, nullptr);
  tst_fld_add(&k, 0x55, {0x584F, 0x00C8002C}, 1500, 1500, nullptr);
  tst_fld_add(&k, 0x55, {0x984F, 0x2C}, 1500, 1500, item(d, I_TIME6));
  tst_fld_add(&k, 0x4A, {}, 514, 345, item(d, I_BAR48));
  tst_fld_add(&k, 0x4A, {}, 514, 193, item(d, I_BAR49));
  const uint32_t h_words[5] = {0x00140064, 0x000A0032, 0x000F004B, 0x000F012E, 0x000F012E};
  const int16_t hx[5] = {412, 462, 437, 210, 210}, hy[5] = {346, 318, 285, 252, 219};
  for (uint32_t i = 0; i < 5; ++i) tst_fld_add(&k, 0x40, {h_words[i]}, hx[i], hy[i], item(d, I_H50 + i));
  tst_fld_add(&k, 0x50, {0, 0x0014012C, 0x00010004, 0x0F00}, 18, 346, item(d, I_S55));
  tst_fld_add(&k, 0x50, {1, 0x00140096, 0x00020007, 0x1004}, 168, 308, item(d, I_S56));
  tst_fld_add(&k, 0x3F, {0x1026}, 1200, 300, item(d, I_D57));
  d->dspl_cnt = k.cnt;
}

// The fill heads the list, since painted any later it would cover the other decoration. The
// capacity comes from the array itself, so it follows a change of the array's size.
void build_deco(tst_2df_page_data* d) {
  tst_fld_packer k = {d->deco, sizeof d->deco, 0, d->deco_data, 0, sizeof d->deco_data / sizeof d->deco_data[0]};
  tst_fld_close_list(&k);
  // The window field holds one word here: the plain fill and its colour.
  tst_fld_add(&k, 0x32, {1}, 0, 0, nullptr);
  tst_fld_add(&k, 0x41, {0x400, 0xB}, 0, 384, nullptr);
  tst_fld_add(&k, 0x41, {0x03000200, 0x2F}, 512, 0, nullptr);
  tst_fld_add(&k, 0x58, {0x002800C8, 0x090F, 0x080F, 0x13}, 10, 40, item(d, I_DECO));
  tst_fld_add(&k, 0x58, {0x003C00B4, 0x48C6, 0x11C5, 0xA}, 15, 95, item(d, I_DECO + 1));
  tst_fld_add(&k, 0x56, {0x09CF, 0xC8}, 512, 90, item(d, I_DECO + 2));
  tst_fld_add(&k, 0x56, {0x906B, 0xC8}, 512, 120, item(d, I_DECO + 3));
  tst_fld_add(&k, 0x56, {0x4846, 0xC8}, 512, 150, item(d, I_DECO + 2));
  tst_fld_add(&k, 0x56, {0x4846, 0}, 512, 180, item(d, I_DECO + 2));
  tst_fld_add(&k, 0x35, {0x004F000F}, 900, 30, nullptr);
  tst_fld_add(&k, 0x35, {0x044B001E}, 850, 70, nullptr);
  tst_fld_add(&k, 0x4C, {0x00190032, 0x084F}, 950, 150, nullptr);
  tst_fld_add(&k, 0x4C, {0x000F003C, 0x456B}, 940, 190, nullptr);
  tst_fld_add(&k, 0x4C, {0x00140032, 0x8886}, 920, 270, nullptr);
  tst_fld_add(&k, 0x67, {0x082F, 0x006400FA, 0x00050046}, 110, 185, item(d, I_DECO + 4));
  d->deco_cnt = k.cnt;
}

// ---- drawing ----

void draw_lists(cdp_ctx* ctx, tst_2df_page_data* d, const cdp_msg* m) {
  // The message is a parameter so that redraw_all can send other events down the same path. This
  // list has no selection, while the registered fields use the page's own tables, flags and
  // selection, which the field code changes as the cursor moves.
  cdp_fld_draw_all(ctx, m, d->dspl, d->dspl_data, nullptr, CDP_FLD_NONE);
  cdp_page_inst* p = ctx->cur;
  cdp_fld_draw_list(ctx, m, p->fld_desc, p->fld_state, p->fld_flags, p->fld_sel);
}

void draw_deco(cdp_ctx* ctx, tst_2df_page_data* d, const cdp_msg* m) {
  cdp_fld_draw_all(ctx, m, d->deco, d->deco_data, nullptr, CDP_FLD_NONE);
}

void step_bars(tst_2df_page_data* d) {
  float v = bar(d, I_BAR48)->fraction + BAR_STEP;
  if (v > BAR_TOP) v = BAR_RESTART;
  bar(d, I_BAR48)->fraction = v;
  bar(d, I_BAR49)->fraction = v;
}

void update(cdp_ctx* ctx, tst_2df_page_data* d) {
  // Without the canvas nothing is drawn and the clear flag stays set, so the decoration is still
  // painted at the next update that gets it.
  if (!cdp_cnvs_utl_sel_page(ctx, ctx->cur)) return;
  // The decoration holds the background fill, so it has to come before the fields and is painted
  // once after opening, not at every update.
  if (d->clear) {
    d->clear = 0;
    draw_deco(ctx, d, ctx->msg);
  }
  step_bars(d);
  draw_lists(ctx, d, ctx->msg);
  ctx->cnvs.dirty = 1;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// ---- open ----

void fix_units() {
  // Covers each setting that run_units can change, so opening the page again undoes the unit
  // tests. They are system settings and not the page's own, so a change reaches beyond this page.
  cdp_freq_set_com_spcng(1);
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
}

void open(cdp_ctx* ctx, cdp_page_inst* p) {
  auto* d = static_cast<tst_2df_page_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(tst_2df_page_data), TST_2DF_REG));
  // With no memory the page stays without data, and the handler then skips updates, keys and
  // softkeys.
  if (!d) return;
  // fill_items, add_list and the builders count on this: what they do not set has to be zero or
  // null.
  memset(d, 0, sizeof *d);
  cdp_cnvs_utl_set_page_wnd(ctx, 0, 0, 1024, 768, CDP_WND_OWN_BM);
  fix_units();
  fill_items(d);
  build_reg(d);
  cdp_pg_test_list_init(ctx, d->r31_item, 0);
  build_dspl(d);
  build_deco(d);
  // Registration takes the descriptors only, so the data pointers are copied afterwards, in the
  // same order. The loop stops at the smaller of the two counts to stay inside both tables.
  cdp_fld_utl_reg_flds(p, d->reg);
  for (uint32_t i = 0; i < d->reg_cnt && i < p->fld_cnt; ++i) p->fld_state[i] = d->reg_data[i];
  uint8_t rows = 0;
  const cdp_skey_row* skeys = tst_num_skey_rows(&rows);
  cdp_skey_init_page(ctx, skeys, rows, CDP_SKEY_LVL_OWN, 0);
  SYS_set_skey_blt(1);
  d->clear = 1;
  // The current message is still the OPEN one, so the fields get that event here. The painting
  // comes later: the DRAW message sent next asks for an update, and the clear flag makes that
  // update start with the decoration.
  draw_lists(ctx, d, ctx->msg);
  cdp_main_send_op_first(ctx, p, CDP_OP_DRAW);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// ---- tests ----

// Test 0: measure, draw and the plain event to all three lists in turn.
void redraw_all(cdp_ctx* ctx, tst_2df_page_data* d) {
  // A cleared message is made for every event, so nothing a handler leaves in it reaches the next
  // one. The decoration goes first in each round because its fill would cover the other two lists.
  for (uint16_t op : {uint16_t(CDP_FLD_EV_MEASURE), uint16_t(CDP_FLD_EV_DRAW), uint16_t(0x8003)}) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    draw_deco(ctx, d, &m);
    draw_lists(ctx, d, &m);
  }
}

// Test 50: E1 given on its own to its handler to be measured, with its width and without.
void measure_e1(cdp_ctx* ctx, tst_2df_page_data* d) {
  cdp_msg m;
  memset(&m, 0, sizeof m);
  m.op = CDP_FLD_EV_MEASURE;
  // The changes stay: after this test E1 has display code 0x9028 and width 0, and tests 51 to 65
  // then work on that form of it.
  d->e1.code = 0x9028;
  d->e1.width = 250;
  d->e1.pos = tst_fld_pos_word(512, 343);
  cdp_fld_utl_call_fld(ctx, &m, &d->e1, &d->e1_val);
  d->e1.width = 0;
  cdp_fld_utl_call_fld(ctx, &m, &d->e1, &d->e1_val);
}

// Test 40: texts in font 3 with each justification that the style bits give (end, centre,
// start), two more texts at the start justification and one with the justification value 15,
// drawn with the edit-text routine at x 150.
void draw_just(cdp_ctx* ctx) {
  enum : uint32_t { FONT = 3, ALIGN = 0xC0000006, BG = 1, FG = 15, JUST_ODD = 15 };
  const uint8_t* font = FNT_get_fnt_hdr(FONT);
  if (!font || !cdp_cnvs_utl_sel_page(ctx, ctx->cur)) return;
  const char SIGNS[] = "+ 20 A Z a z }";
  const struct {
    const char* text;
    int16_t y;
    uint32_t just;
  } lines[] = {{SIGNS, 500, cdp_fld_get_just(0)},        {SIGNS, 525, cdp_fld_get_just(0x200000)},
               {SIGNS, 550, cdp_fld_get_just(0x400000)}, {"ABCabc", 575, CDP_FLD_JUST_START},
               {"0123456789", 600, CDP_FLD_JUST_START},  {SIGNS, 625, JUST_ODD}};
  for (const auto& l : lines) {
    cdp_fld_txt_rec r{};
    r.font = font;
    // The justification bits that ALIGN itself holds are masked out before the line's own are put
    // in; otherwise the two would be mixed.
    r.flags = (ALIGN & ~uint32_t(CDP_FLD_JUST_MASK)) | l.just;
    r.bg = BG;
    r.fg = FG;
    // The text starts at the canvas position, which has to be set again for each line because
    // drawing may move it.
    ctx->cnvs.cur_x = 150;
    ctx->cnvs.cur_y = l.y;
    cdp_fld_draw_crsr_txt(ctx, l.text, &r);
  }
  ctx->cnvs.dirty = 1;
}

// Test 76: "0" in the page's edit buffer at edit position 0, stepped once forward through the
// character set of a text descriptor's display code (0x41026: set 2).
void step_char(cdp_ctx* ctx) {
  cdp_fld_txt_desc t{};
  t.type = 0x54;
  t.style = 0x41026;
  t.box_w = 0;
  t.max_len = 10;
  char* b = cdp_fld_edit_buf(ctx);
  if (!b) return;
  b[0] = '0';
  b[1] = 0;
  cdp_fld_set_edit_pos(ctx, 0);
  cdp_fld_txt_step_char(ctx, &t, 1);
}

// A byte left at -1 keeps its value while the flags are always replaced, so a result depends on
// the tests run before. After 53, 54 and 56 in turn, E1 has flags 5, b1 15 from test 53 and b2 0
// from test 54.
void set_e(tst_2df_desc* e, uint16_t flags, int b1 = -1, int b2 = -1) {
  e->flags = flags;
  if (b1 >= 0) e->b1 = static_cast<uint8_t>(b1);
  if (b2 >= 0) e->b2 = static_cast<uint8_t>(b2);
}

void set_r23(tst_2df_page_data* d, float v) { *fval(d, I_N23) = v; }

void bar_bytes(tst_2df_page_data* d, uint8_t f48, uint8_t f49, uint8_t s48, uint8_t s49) {
  bar(d, I_BAR48)->flags = f48;
  bar(d, I_BAR49)->flags = f49;
  bar(d, I_BAR48)->segs = s48;
  bar(d, I_BAR49)->segs = s49;
}

// Redirects the embedded field without touching the registered list. Changes to E2 show only after
// test 66 and those to E3 only after test 100; no test brings E1 back, but opening the page again
// does.
void show_embedded(tst_2df_page_data* d, tst_2df_desc* e, void* value) {
  d->embed[0].desc = e;
  d->embed[0].value = value;
}

// Answers whether the number was one of its own, which lets run() try the groups in turn. Test 22
// returns the distance unit to its opening value after test 6, 117 or 120.
bool run_units(uint32_t n) {
  switch (n) {
    case 1: SYS_set_pres_units(15); return true;
    case 2: SYS_set_time_frmt(0); return true;
    case 3: SYS_set_time_dspl(1); return true;
    case 4: SYS_set_temp_units(10); return true;
    case 5: SYS_set_alt_units(29); return true;
    case 6:
    case 120: SYS_set_dist_units(21); return true;
    case 7: SYS_set_fuel_units(16); return true;
    case 8: SYS_set_fuel_units(19); return true;
    case 9: SYS_set_fuel_units(24); return true;
    case 10: SYS_set_fuel_units(26); return true;
    case 11: SYS_set_fflow_units(17); return true;
    case 12: SYS_set_fflow_units(20); return true;
    case 13: SYS_set_fflow_units(25); return true;
    case 14: SYS_set_fflow_units(27); return true;
    case 15: SYS_set_speed_units(22); return true;
    case 16: sys_usr_set_posn_frmt(1); return true;
    case 17: sys_usr_set_posn_frmt(2); return true;
    case 18: sys_usr_set_posn_frmt(3); return true;
    case 19: SYS_set_vspd_units(28); return true;
    case 22: SYS_set_dist_units(30); return true;
    case 80: cdp_freq_set_com_spcng(0); return true;
    default: return false;
  }
}

bool run_values(tst_2df_page_data* d, uint32_t n) {
  switch (n) {
    case 20: item(d, I_INT20)->i[0] = INT_MAX; return true;
    case 21: *fval(d, I_N22) = INVALID_F; return true;
    case 23: set_r23(d, 20000.0f); return true;
    case 24: set_r23(d, 200000.0f); return true;
    case 25: set_r23(d, 2000000.0f); return true;
    case 26: set_r23(d, INVALID_F); return true;
    // Turns the sign of whatever the item holds now, so running it twice restores the value and
    // running it after test 26 gives the negative of the invalid number.
    case 28: set_r23(d, -*fval(d, I_N23)); return true;
    case 30: bar_bytes(d, 0, 1, 1, 1); return true;
    case 31: bar_bytes(d, 2, 3, 20, 20); return true;
    case 116: item(d, I_S55)->d[0] = 0.00014518260083037614; return true;
    // This one changes the distance unit along with the value, and the unit stays changed for the
    // other distance fields too.
    case 117:
      item(d, I_S55)->d[0] = 0.0031357118857747958;
      SYS_set_dist_units(21);
      return true;
    case 118: item(d, I_S55)->d[0] = 7.83927971443699e-05; return true;
    case 119: item(d, I_S55)->d[0] = -1.0; return true;
    default: return false;
  }
}

bool run_e1(tst_2df_page_data* d, uint32_t n) {
  tst_2df_desc* e = &d->e1;
  switch (n) {
    case 51: e->flags |= FLAG_400; return true;
    case 52: e->flags &= uint16_t(~FLAG_400); return true;
    case 53: set_e(e, 6, 15); return true;
    case 54: e->b2 = 0; return true;
    case 55: e->flags |= FLAG_40; return true;
    case 56: set_e(e, 5); return true;
    case 57: set_e(e, 0x86, 6, 1); return true;
    // Adds to the flags in place: straight after test 57, 0x86 becomes 0x186.
    case 58: set_e(e, e->flags | FLAG_100, 15, 2); return true;
    case 59: set_e(e, 0x106, 15, 10); return true;
    case 60: set_e(e, 0x17, 15, 5); return true;
    case 61: d->e1_val = -10.5f; return true;
    case 63: d->e1_val = 10.5f; return true;
    case 62: set_e(e, 0x805, 15, 5); return true;
    case 64:
      d->e1_val = INVALID_F;
      set_e(e, 5, 6, 5);
      return true;
    case 65:
      d->e1_val = 0.0f;
      e->flags |= FLAG_40;
      return true;
    case 121: set_e(e, 0x1002); return true;
    default: return false;
  }
}

// The flag tests build on each other until one assigns: from the opening 8, test 67 gives 0x48,
// test 70 gives 0x448 and test 71 returns to 8.
bool run_e2(tst_2df_page_data* d, uint32_t n) {
  tst_2df_desc* e = &d->e2;
  switch (n) {
    case 66: show_embedded(d, e, &d->e2_val); return true;
    case 67: e->flags |= FLAG_40; return true;
    case 70: e->flags |= FLAG_400; return true;
    case 68:
      e->width = 0;
      e->flags = 0x42;
      return true;
    case 69: e->code = 0x9028; return true;
    case 71: e->flags = 8; return true;
    case 73: e->flags = 4; return true;
    case 74:
      d->e2_val = 15;
      e->flags = 7;
      return true;
    case 75:
      d->e2_val = INT_MAX;
      e->b1 = 0;
      return true;
    default: return false;
  }
}

void set_e3(tst_2df_page_data* d, uint16_t flags, float v) {
  d->e3.flags = flags;
  d->e3_val = v;
}

bool run_e3(tst_2df_page_data* d, uint32_t n) {
  tst_2df_desc* e = &d->e3;
  switch (n) {
    case 100: show_embedded(d, e, &d->e3_val); return true;
    case 101:
      // In this type the two bytes together are the width, so clearing both does for E3 what a
      // zero width member does for E2 in test 68.
      e->b1 = e->b2 = 0;
      e->code = 0x9028;
      return true;
    case 102: e->flags |= FLAG_200; return true;
    case 103: e->flags = 33; return true;
    case 105: e->flags = 34; return true;
    case 106: e->flags = 35; return true;
    case 111: e->flags = 32; return true;
    // The values are radians. This one is pi + 1, beyond a half turn; those below include -135
    // degrees (-2.3561945), 45 (0.7853982), a full turn (6.2831855), 80 (1.3962634) and minus a
    // half turn (-3.1415927).
    case 104: d->e3_val = 4.1415925f; return true;
    case 107: set_e3(d, 31, -2.3561945f); return true;
    case 108: set_e3(d, uint16_t(e->flags | FLAG_40), 0.7853982f); return true;
    case 109: set_e3(d, 30, 6.2831855f); return true;
    case 110: set_e3(d, 31, 0.7853982f); return true;
    case 112: set_e3(d, 33, -3.1415927f); return true;
    case 113: set_e3(d, 35, 1.3962634f); return true;
    case 114: set_e3(d, 35, -1.3962634f); return true;
    case 115: set_e3(d, 35, -3.1415927f); return true;
    default: return false;
  }
}

// Tests that need the display context or leave the page are picked out first. The rest goes
// through the groups until one claims the number; no number is in two groups, so their order does
// not matter, and a number nobody claims changes nothing.
void run(cdp_ctx* ctx, tst_2df_page_data* d, uint32_t n) {
  if (n == 0) {
    redraw_all(ctx, d);
    return;
  }
  if (n == 27) {
    cdp_main_goto_page(ctx, MOVE_BACK, tst_page_tbl[ROW_FLDS_2].handler, 0);
    return;
  }
  if (n == 29) {
    cdp_main_goto_page(ctx, 0, cdp_pg_test_verify_popup_hndlr, 0);
    return;
  }
  if (n == 50) {
    measure_e1(ctx, d);
    return;
  }
  if (n == 40) {
    draw_just(ctx);
    return;
  }
  if (n == 76) {
    step_char(ctx);
    return;
  }
  if (run_units(n) || run_values(d, n) || run_e1(d, n) || run_e2(d, n)) return;
  run_e3(d, n);
}

void skey_cmd(cdp_ctx* ctx, tst_2df_page_data* d, uint8_t cmd) {
  if (cmd <= CMD_DIGIT_LAST) {
    // The command code of a digit key is the digit itself, so 1, 2, 1 builds 121. Once the number
    // has five significant digits, more are ignored.
    if (d->num < int32_t(NUM_GROW_BELOW)) d->num = d->num * 10 + cmd;
    cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
  } else if (cmd == CMD_DONE) {
    // DONE with nothing typed finds 0 here and so runs test 0, the full redraw.
    run(ctx, d, static_cast<uint32_t>(d->num));
    d->num = 0;
  } else if (cmd == CMD_CLEAR) {
    d->num = 0;
    cdp_main_send_op_first(ctx, ctx->cur, CDP_OP_UPDATE);
  }
}

void key(cdp_ctx* ctx, tst_2df_page_data* d) {
  cdp_page_inst* p = ctx->cur;
  // The fields see the key first and may move the selection, so the test below looks at the
  // selection as it is afterwards. Its own outcome then replaces the one from the field code.
  ctx->dspch_state = cdp_fld_utl_proc_msg(ctx, p, ctx->msg);
  if (cdp_fld_key_code(ctx->msg) == CDP_KEY_ENT && p->fld_sel == 0) {
    uint8_t* r0 = item(d, I_R0)->b;
    *r0 = *r0 == 0 ? 1 : 0;
    ctx->dspch_state = CDP_DSPCH_HANDLED;
  }
}

}  // namespace

extern "C" bool cdp_pg_test_item_txt(uint16_t item_no, char* buf, uint32_t size) {
  // With no room nothing is written. Otherwise the text is cut to fit and still ends in a zero,
  // and the answer is true even then: size 6 leaves "ITEM ".
  if (!buf || size == 0) return false;
  snprintf(buf, size, "ITEM %d", static_cast<int>(item_no));
  return true;
}

extern "C" uint8_t cdp_pg_test_list_init(cdp_ctx* ctx, void* item, int32_t index) {
  enum : uint8_t { CRSR_ON = 0x80, ALT_MODE = 6, AN_ITEM = 1 };
  // The record keeps pointers to these two tables, so they must outlive the call; being constant,
  // all rows can share them.
  static const int8_t POSITIONS[6] = {0, 1, 2, -1, -1, -1};  // the entries are the row's stops
  static const uint8_t MEMBERS[6] = {0, 1, 2, 0, 0, 0};
  (void)index;
  if (!item) return AN_ITEM;
  auto* r = static_cast<list_item*>(item);
  // The record points into itself from here on, at its state table and its two states. A bytewise
  // copy would still refer to the first record, so a new record has to be filled by this routine.
  memset(r, 0, sizeof *r);
  r->grp.pos = POSITIONS;
  r->grp.member = MEMBERS;
  r->grp.states = r->states;
  // Six members share two states: a change made through one altitude entry shows in all three, and
  // likewise for the times. The slots follow the member order of build_list_row.
  for (uint32_t i = 0; i < 3; ++i) {
    r->states[i] = &r->alt;
    r->states[3 + i] = &r->qty;
  }
  r->alt.mode = ALT_MODE;
  // An elapsed time of 1000 with an invalid quantity and rate, so the time fields have nothing to
  // work out a remaining time from.
  r->qty.elapsed = 1000;
  r->qty.quantity = 9.9e24f;
  r->qty.rate = 9.9e24f;
  const cdp_page_inst* p = ctx ? ctx->cur : nullptr;
  // Depends on the page's cursor at the moment the record is filled; a later change of the cursor
  // has no effect until it is filled again. A null context leaves the choice at 0.
  if (p && p->crsr == CRSR_ON) r->alt.ref_choice = 1;
  return AN_ITEM;
}

extern "C" void cdp_pg_test_cdp_2d_flds_hndlr(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  // The data is missing before OPEN and after a failed allocation, which is why the cases below
  // test d.
  auto* d = p ? static_cast<tst_2df_page_data*>(p->data) : nullptr;
  switch (ctx->msg->op) {
    case CDP_OP_OPEN:
      if (p) open(ctx, p);
      break;
    case CDP_OP_DRAW:
      // Nothing is painted here; the request leads to an UPDATE message, and update() does all the
      // regular drawing.
      if (p) cdp_pg_rqst_updt(ctx);
      break;
    case CDP_OP_UPDATE:
      if (d) update(ctx, d);
      break;
    case CDP_OP_KEY:
      if (d) key(ctx, d);
      break;
    case TST_OP_SKEY_CMD:
      if (d) skey_cmd(ctx, d, ctx->msg->data[0]);
      break;
    case CDP_OP_CLOSE:
      // Takes back the softkey setting that open() made; the units and formats stay as the tests
      // left them.
      SYS_set_skey_blt(0);
      break;
    default:
      break;
  }
}
