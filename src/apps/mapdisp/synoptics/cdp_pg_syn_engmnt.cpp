// The ENGINE MAINTENANCE page of airframe 31: its exceedance readouts, the debounced chip and
// margin rows, the dispatch and zone rows, the page list, and the clear commands of its softkeys.
#include "cdp_pg_syn_engmnt.h"

#include <cstring>
#include <initializer_list>

#include "cdp_skey.h"
#include "cdp_syn_page.h"
#include "cdp_synoptics.h"
#include "iop_zok_intf.h"
#include "tsk_usr.h"
#include "utl_val_rdr.h"

namespace {

// Reached only when a constant table names a value that its source table lacks, which stops
// the build: a condition row never names a source past the table.
uint16_t not_in_table() { return 0xFFFF; }

constexpr uint32_t WHITE = 0xFFFFFFFFu, CYAN = 0xFF00FFFFu, BLACK = 0xFF000000u;
constexpr uint16_t ALW = CDP_SYN_ALWAYS;
// SKEY_ROW_ENGMNT is passed both when open sets up the softkeys and when the popup opens, so the
// two calls have to keep the same value.
constexpr uint8_t SKEY_ROW_ENGMNT = 28, OWN_LEVEL = 0, OWN_ROWS = 3;
constexpr float TXT_H = 12;
constexpr float PA_TO_PSI = 0.000145037702168338f;
constexpr uint8_t LOCKED_ROWS[] = {0, 5, 20};   // MAP, CHKLIST and SYSTEM share menu level 0
constexpr uint8_t NOT_SELECTABLE = 2;

const cdp_skey_row OWN_SKEYS[OWN_ROWS] = {
    {899, 0, CDP_SKEY_KIND_PLAIN, 0, 8, 0xFF, OWN_LEVEL, 0xFF, 0},    // CLEAR E1
    {900, 0, CDP_SKEY_KIND_PLAIN, 0, 9, 0xFF, OWN_LEVEL, 0xFF, 0},    // CLEAR E2
    {584, 0, CDP_SKEY_KIND_PLAIN, 0, 11, 0xFF, OWN_LEVEL, 0xFF, 0},   // BACK
};

// ---- readouts ----

struct rdout_row {
  // Indexed by engine, 0 or 1, so one row serves the same readout of both engines.
  uint16_t input[2];
  const char* fmt;
  float scale;
};
// Rows come in pairs, one pair per label of engine_block: the even row lands in the PEAK column,
// the odd one in the SEC column. Rows 8 and 9 are therefore OIL PRESS, and only the peak is scaled
// from pascals to psi.
const rdout_row RDOUTS[12] = {
    {{236, 269}, "%.1f", 100},       {{242, 275}, "%.0f", 1}, {{237, 270}, "%.1f", 100}, {{243, 276}, "%.0f", 1},
    {{238, 271}, "%.0f", 1},         {{244, 277}, "%.0f", 1}, {{240, 273}, "%.0f", 1},   {{246, 279}, "%.0f", 1},
    {{239, 272}, "%.0f", PA_TO_PSI}, {{245, 278}, "%.0f", 1}, {{241, 274}, "%.0f", 1},   {{247, 280}, "%.0f", 1},
};

// ---- value sources and condition rows ----

const uint16_t PKTS[] = {595, 596, 598, 599, 601, 602, 604, 605, 856, 857, 899, 900};
const int32_t MASKS[] = {0x200000, 0x400000, 0x2000, 0x80000, 0x100000, 0x40000};
const uint16_t CHIPS[] = {289, 290};
const float CHIP_LIMIT = 370;
// Numbers of condition rows, not of inputs: either() builds a row from the results of two earlier
// rows. Renumbering CONDS means changing these values too.
const int32_t ROW_REFS[] = {10, 11, 13, 14, 16, 17, 19, 20, 22, 23, 25, 26};

// Turns a table value into its index in the joined source table. bits(601, 0x200000) finds 601 at
// place 4 and the mask at place 0, which gives sources 4 and 12.
template <typename T, uint32_t N>
constexpr uint16_t index_in(const T (&tbl)[N], T v, uint32_t base) {
  for (uint32_t i = 0; i < N; ++i)
    if (tbl[i] == v) return uint16_t(base + i);
  // not_in_table is not constexpr, so reaching this call while CONDS is being evaluated is a
  // compile error instead of a wrong index at run time.
  return not_in_table();
}
// The five source groups lie end to end: packets from 0, masks from 12, chip inputs from 18, the
// limit at 20, row references from 21, 33 in all. A longer group needs its size changed here and
// in the loops of src_table.
constexpr uint32_t S_PKT = 0, S_MASK = S_PKT + 12, S_CHIP = S_MASK + 6, S_LIMIT = S_CHIP + 2, S_ROW = S_LIMIT + 1,
                   SRCS = S_ROW + 12;
constexpr cdp_syn_cond bits(uint16_t id, int32_t m) { return {index_in(PKTS, id, S_PKT), index_in(MASKS, m, S_MASK), CDP_SYN_AND}; }
constexpr cdp_syn_cond either(int32_t a, int32_t b) { return {index_in(ROW_REFS, a, S_ROW), index_in(ROW_REFS, b, S_ROW), CDP_SYN_OR}; }
constexpr cdp_syn_cond chip(uint32_t e) { return {uint16_t(S_CHIP + e), uint16_t(S_LIMIT), CDP_SYN_LT}; }
constexpr cdp_syn_cond cb() { return {0, 0, CDP_SYN_CALLBACK}; }

// Fills each group at the base that index_in adds, so the conditions and the sources agree on
// numbering. The entries hold addresses of the constant tables above, which live as long as the
// program.
struct src_table {
  cdp_syn_src s[SRCS];
  constexpr src_table() : s{} {
    for (uint32_t i = 0; i < 12; ++i) s[S_PKT + i] = {CDP_SYN_SRC_PKT_C, &PKTS[i]};
    for (uint32_t i = 0; i < 6; ++i) s[S_MASK + i] = {CDP_SYN_SRC_I32, &MASKS[i]};
    for (uint32_t i = 0; i < 2; ++i) s[S_CHIP + i] = {CDP_SYN_SRC_ANLG, &CHIPS[i]};
    s[S_LIMIT] = {CDP_SYN_SRC_F32, &CHIP_LIMIT};
    for (uint32_t i = 0; i < 12; ++i) s[S_ROW + i] = {CDP_SYN_SRC_COND, &ROW_REFS[i]};
  }
};
const src_table SRC_TBL;

// A row's position is its number, used by ROW_REFS, DEBOUNCED and define_page, so inserting a row
// shifts every later reference. Rows that depend on others stand after them, as row 12 does after
// 10 and 11.
constexpr cdp_syn_cond CONDS[CDP_SYN_ENGMNT_CONDS] = {
    chip(0), cb(), chip(1), cb(),                                                         // 0-3
    bits(601, 0x200000), bits(602, 0x200000), cb(),                                       // 4-6
    bits(604, 0x200000), bits(605, 0x200000), cb(),                                       // 7-9
    bits(595, 0x400000), bits(596, 0x400000), either(10, 11),                             // 10-12
    bits(598, 0x400000), bits(599, 0x400000), either(13, 14),                             // 13-15
    bits(595, 0x2000), bits(596, 0x2000), either(16, 17),                                 // 16-18
    bits(598, 0x2000), bits(599, 0x2000), either(19, 20),                                 // 19-21
    bits(595, 0x200000), bits(596, 0x200000), either(22, 23),                             // 22-24
    bits(598, 0x200000), bits(599, 0x200000), either(25, 26),                             // 25-27
    bits(857, 0x80000), bits(857, 0x100000), bits(900, 0x80000), bits(900, 0x100000),     // 28-31
    bits(856, 0x40000), bits(856, 0x80000), bits(856, 0x100000),                          // 32-34
    bits(899, 0x40000), bits(899, 0x80000), bits(899, 0x100000),                          // 35-37
};

// The debounced rows, their start-time slots and the rows they watch.
struct debounce {
  uint16_t row;
  // Both entries have to name a row; a debounce with a single source names it twice, as {0, 0}
  // does for row 1.
  uint16_t watch[2];
};
// The position here is also the slot in debounce_start: row 6 is the third entry and uses
// debounce_start[2].
constexpr debounce DEBOUNCED[4] = {{1, {0, 0}}, {3, {2, 2}}, {6, {4, 5}}, {9, {7, 8}}};

struct engmnt_data {
  uint32_t debounce_start[4];
  uint32_t clear_start[2];   // 0: no command pending
  // Twelve texts per engine, at 12 * engine + readout. The page list is built once with these
  // addresses while the texts are still empty, and later draws rewrite them in place.
  char texts[CDP_SYN_ENGMNT_TEXTS][CDP_SYN_ENGMNT_TEXT_SIZE];
  const cdp_syn_rec* sym[CDP_SYN_ENGMNT_SYMBOLS];
  uint8_t results[CDP_SYN_ENGMNT_CONDS];
  uint8_t size;
};

engmnt_data* data_of(const cdp_page_inst* p) { return p ? static_cast<engmnt_data*>(p->data) : nullptr; }

// ---- symbols and page list ----

void lines(float w, std::initializer_list<float> xy) {
  cdp_syn_push_begin(GDI_PRIM_LINES, w, ALW, nullptr);
  // Takes x, y pairs; a leftover single value at the end is ignored.
  for (auto it = xy.begin(); it + 1 < xy.end(); it += 2) cdp_syn_push_vertex(it[0], it[1]);
  cdp_syn_push_end_group();
}

void define_symbols(engmnt_data* d) {
  const float end = d->size ? 380 : 424;
  cdp_syn_begin_symbols();
  d->sym[0] = cdp_syn_list_end();
  // Every two vertices make one segment, so this is a rule from 10 to 115 and another from 270 to
  // the end, with a gap for the heading at 130.
  lines(2, {10, 0, 115, 0, 270, 0, end, 0});
  cdp_syn_end_symbol();
  d->sym[1] = cdp_syn_list_end();
  lines(2, {10, 0, 145, 0, 240, 0, end, 0});
  cdp_syn_end_symbol();
  d->sym[2] = cdp_syn_list_end();   // the letter's black square
  cdp_syn_push_color(BLACK, ALW, nullptr);
  cdp_syn_push_begin(GDI_PRIM_QUADS, 1, ALW, nullptr);
  cdp_syn_push_vertex(0, 0);
  cdp_syn_push_vertex(12, 0);
  cdp_syn_push_vertex(12, 12);
  cdp_syn_push_vertex(0, 12);
  cdp_syn_push_end_group();
  // Back to cyan, so that the letter drawn after the square does not come out black on black.
  cdp_syn_push_color(CYAN, ALW, nullptr);
  cdp_syn_end_symbol();
  const char* const letters[3] = {"A", "B", "C"};
  for (uint32_t i = 0; i < 3; ++i) {
    d->sym[3 + i] = cdp_syn_list_end();
    // The letters call the square, so symbol 2 has to be defined before them.
    cdp_syn_push_call(d->sym[2], 0, 0, ALW);
    cdp_syn_push_text(0, 0, letters[i], TXT_H, ALW, nullptr);
    cdp_syn_end_symbol();
  }
}

void text(float x, float y, const char* t, uint16_t cond = ALW, float h = TXT_H) {
  cdp_syn_push_text(x, y, t, h, cond, nullptr);
}

void engine_block(const engmnt_data* d, uint32_t e, float rule_y, float title_y, float head_y, float y0) {
  cdp_syn_push_color(WHITE, ALW, nullptr);
  cdp_syn_push_call(d->sym[1], 0, rule_y, ALW);
  text(160, title_y, e == 0 ? "ENGINE 1" : "ENGINE 2");
  text(165, head_y, "PEAK        SEC       ZONE");
  const char* const labels[6] = {"N1 HIGH", "N2 HIGH", "ITT HIGH", "OIL TEMP", "OIL PRESS", "FUEL TEMP"};
  for (uint32_t i = 0; i < 6; ++i) text(10, y0 + 22 * i, labels[i]);
  cdp_syn_push_color(CYAN, ALW, nullptr);
  for (uint32_t i = 0; i < 6; ++i) {
    // For engine 2 and OIL TEMP, e is 1 and i is 3: the peak is text 18 and the seconds text 19,
    // both on the line at 480 + 66 = 546.
    text(165, y0 + 22 * i, d->texts[12 * e + 2 * i]);
    text(260, y0 + 22 * i, d->texts[12 * e + 2 * i + 1]);
  }
}

void define_page(engmnt_data* d) {
  const bool k = d->size != 0;
  cdp_syn_begin_page_list(SRC_TBL.s, CONDS, d->results, CDP_SYN_ENGMNT_CONDS, cdp_pg_syn_engmnt_cond_cb);
  cdp_syn_set_src_cnt(uint16_t(SRCS));
  cdp_syn_push_translate(k ? 354.5f : 438.5f, 0);
  cdp_syn_push_color(WHITE, ALW, nullptr);
  text(45, 10, "ENGINE MAINTENANCE PAGE", ALW, 18);
  cdp_syn_push_call(d->sym[0], 0, 51, ALW);
  text(130, 45, "ENGINE DISPATCH");
  cdp_syn_push_color(CYAN, ALW, nullptr);
  const float ex[2] = {10, k ? 212.0f : 234.0f};
  const struct {
    const char* t[2];
    float y;
    uint16_t cond[2];
  } status[] = {{{"ENG 1 NO DISPATCH", "ENG 2 NO DISPATCH"}, 67, {24, 27}},
                {{"ENG 1 SHORT DISPATCH", "ENG 2 SHORT DISPATCH"}, 89, {12, 15}},
                {{"ENG 1 LONG DISPATCH", "ENG 2 LONG DISPATCH"}, 111, {18, 21}},
                {{"ENG 1 CHIP DETECTED", "ENG 2 CHIP DETECTED"}, 133, {1, 3}},
                {{"ENG 1 LOW MARGIN", "ENG 2 LOW MARGIN"}, 155, {6, 9}}};
  for (const auto& s : status)
    for (uint32_t e = 0; e < 2; ++e) text(ex[e], s.y, s.t[e], s.cond[e]);
  engine_block(d, 0, 201, 195, 225, 260);
  engine_block(d, 1, 416, 410, 445, 480);
  // Each y matches a label line of engine_block: 304 is 260 + 44, ITT HIGH, and 348 is 260 + 88,
  // OIL PRESS. 0xFFFF means that the line has no such letter.
  const struct {
    float y;
    uint16_t a, b, c;
  } zones[] = {{304, 0xFFFF, 28, 29}, {348, 32, 33, 34}, {524, 0xFFFF, 30, 31}, {568, 35, 36, 37}};
  for (const auto& z : zones) {
    const uint16_t conds[3] = {z.a, z.b, z.c};
    // The letters of one line share the same spot, and each brings its own black square, so a
    // later letter covers an earlier one when several conditions hold.
    for (uint32_t i = 0; i < 3; ++i)
      if (conds[i] != 0xFFFF) cdp_syn_push_call(d->sym[3 + i], 350, z.y, conds[i]);
  }
  cdp_syn_push_end_list();
}

// ---- work ----

void format_texts(engmnt_data* d) {
  for (uint32_t e = 0; e < 2; ++e)
    for (uint32_t i = 0; i < 12; ++i) {
      const rdout_row& r = RDOUTS[i];
      // Starts at 0 so that the scaled value below is defined even when the read fails and ok is
      // false.
      float v = 0;
      const bool ok = iop_zok_get_anlg_in(r.input[e], &v);
      char* t = d->texts[12 * e + i];
      cdp_syn_page_fmt(t, CDP_SYN_ENGMNT_TEXT_SIZE, r.fmt, ok, v * r.scale, "---");
    }
}

// Sends the end command for each engine whose time has run out, or for every pending one when all
// is set.
void end_clears(engmnt_data* d, bool all) {
  const uint32_t now = tsk_usr_get_timer();
  for (uint32_t e = 0; e < 2; ++e) {
    const uint32_t t = d->clear_start[e];
    // The comparison is strict, so a command exactly CDP_SYN_ENGMNT_CLEAR_MS old stays pending
    // until a later draw.
    if (t == 0 || (!all && !(t + CDP_SYN_ENGMNT_CLEAR_MS < now))) continue;
    // The command numbers engines from 1, while the slots count from 0.
    iohub_c_send_eng_cmd(uint8_t(e + 1), 0);
    d->clear_start[e] = 0;
  }
}

void lock_shared_rows(cdp_page_inst* p) {
  // Without a softkey table there is nothing to lock; the count check below likewise skips a
  // locked row that a shorter table does not have.
  if (!p->skey_rows) return;
  auto* rows = static_cast<cdp_skey_row*>(const_cast<void*>(p->skey_rows));
  for (uint8_t r : LOCKED_ROWS)
    if (r < p->skey_row_cnt) rows[r].state = NOT_SELECTABLE;
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<engmnt_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(engmnt_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);   // no clear command pending, texts empty
  const uint32_t now = tsk_usr_get_timer();
  // With the zero left by memset, a row whose watched condition already holds could pass the
  // debounce at once.
  for (uint32_t& t : d->debounce_start) t = now;   // the debounce counts from the open
  d->size = cdp_syn_page_size();
  cdp_syn_page_set_wnd(ctx, d->size);
  cdp_syn_page_init_skeys(ctx, SKEY_ROW_ENGMNT);
  // The symbols read d->size, and the page list reads the symbol addresses, so size, symbols and
  // page have to be set up in this order.
  define_symbols(d);
  define_page(d);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void draw(cdp_ctx* ctx, engmnt_data* d) {
  cdp_syn_page_fill_black(ctx);
  lock_shared_rows(ctx->cur);
  // Pending clears are timed only here, so a command ends at the first draw after its time and not
  // by a timer of its own.
  end_clears(d, false);
  format_texts(d);
  cdp_syn_draw_page(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void skey(cdp_ctx* ctx, engmnt_data* d) {
  const uint8_t row = ctx->msg->data[0];   // byte 8 of the message
  if (row != CDP_SYN_ENGMNT_ROW_CLEAR_E1 && row != CDP_SYN_ENGMNT_ROW_CLEAR_E2) return;
  // Relies on the two clear rows being consecutive, so that e is 0 or 1 and fits clear_start.
  const uint32_t e = row - CDP_SYN_ENGMNT_ROW_CLEAR_E1;
  iohub_c_send_eng_cmd(uint8_t(e + 1), 1);
  // A pending command is ended by time; 0 is "none", so a start at timer 0 counts from 1.
  const uint32_t now = tsk_usr_get_timer();
  // Pressing the key again while a command is pending sends it again and restarts its time.
  d->clear_start[e] = now ? now : 1;
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void open_popup(cdp_ctx* ctx) { cdp_syn_page_open_popup_with(ctx, OWN_SKEYS, OWN_ROWS, OWN_LEVEL, SKEY_ROW_ENGMNT); }

}  // namespace

extern "C" uint8_t cdp_pg_syn_engmnt_cond_cb(cdp_ctx* ctx, uint16_t r) {
  engmnt_data* d = ctx ? data_of(ctx->cur) : nullptr;
  if (!d) return 0;
  for (uint32_t i = 0; i < 4; ++i) {
    const debounce& db = DEBOUNCED[i];
    if (db.row != r) continue;
    const uint32_t now = tsk_usr_get_timer();
    // While neither watched row holds, the start time keeps moving to now, so the delay is
    // measured from the last moment the condition was false.
    if (!d->results[db.watch[0]] && !d->results[db.watch[1]]) {
      d->debounce_start[i] = now;
      return 0;
    }
    // The unsigned difference stays right when the 32-bit timer wraps: a start of 4294967000 and a
    // now of 200 give 496.
    return now - d->debounce_start[i] > CDP_SYN_ENGMNT_DEBOUNCE_MS;
  }
  return 0;
}

// The pointer leads into the page's own data, so it must not be kept after that data is gone. Null
// means that the page has none.
extern "C" const uint8_t* cdp_pg_syn_engmnt_results(const cdp_page_inst* page) {
  const engmnt_data* d = data_of(page);
  return d ? d->results : nullptr;
}

extern "C" const char* cdp_pg_syn_engmnt_text(const cdp_page_inst* page, uint32_t n) {
  const engmnt_data* d = data_of(page);
  return d && n < CDP_SYN_ENGMNT_TEXTS ? d->texts[n] : nullptr;
}

extern "C" void cdp_pg_syn_engmnt_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  // Handled before the data is looked up, because open is what allocates it. The popup opens even
  // if that allocation fails.
  if (op == CDP_OP_OPEN) {
    open(ctx);
    open_popup(ctx);
    return;
  }
  engmnt_data* d = data_of(ctx->cur);
  if (!d) return;
  switch (op) {
    case CDP_OP_UNCOVERED: open_popup(ctx); break;
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE: draw(ctx, d); break;
    case CDP_OP_SKEY_PRESS: skey(ctx, d); break;
    case CDP_OP_CLOSE: end_clears(d, true); break;   // a pending clear command does not outlive the page
    default: break;
  }
}
