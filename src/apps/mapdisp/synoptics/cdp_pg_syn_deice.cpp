// The DEICE synoptic page of airframe 31: its symbols, condition rows (with the debounced supply
// failure of its callback) and page list for the drawing-record list.
#include "cdp_pg_syn_deice.h"

#include <cstring>
#include <initializer_list>

#include "cdp_syn_page.h"
#include "cdp_syn_pres.h"
#include "cdp_synoptics.h"
#include "iohub_dscrt_data_intf.h"
#include "tsk_usr.h"

namespace {

// Reached only when a constant table names a value that its source table lacks, which stops
// the build: a condition row never names a source past the table.
uint16_t not_in_table() { return 0xFFFF; }

constexpr uint32_t WHITE = 0xFFFFFFFFu, GREEN = 0xFF00FF00u, RED = 0xFFFF0000u, GREY = 0xFF808080u,
                   DARK_GREEN = 0xFF008000u;
constexpr uint16_t ALW = CDP_SYN_ALWAYS;
constexpr uint8_t SKEY_ROW_DEICE = 27;
constexpr uint16_t DSCRT_SUPPLY = 341;
constexpr float TXT_H = 9;

// ---- value sources and condition rows ----

const uint16_t PKTS[] = {780, 787, 786, 781, 853, 896, 770, 957, 962};
const int32_t MASKS[] = {0x800, 0x400, 0x4000000, 0x80000, 0x8000000, 0x10000000, 0x200000, 0x6000000, 0x1800000,
                         1, 2, 0};
const uint16_t ANALOG[] = {7, 200};
const float LOW_PRES = CDP_SYN_PA_25_PSI;
const uint16_t DSCRT_INV[] = {166, 167};
// Rows used as operands of other rows. A source holds a pointer, so each row number needs storage
// that outlives the table.
const int32_t ROW_REFS[] = {12, 13, 16, 17, 20};
const char* const ALERTS[] = {"A-I E1 FAIL", "A-I E2 FAIL"};

// Turns a table value into its source slot at compile time. msk(0x400) finds entry 1 and returns 9
// + 1 = 10; with a repeated value the first entry would win.
template <typename T, uint32_t N>
constexpr uint16_t index_in(const T (&tbl)[N], T v, uint32_t base) {
  for (uint32_t i = 0; i < N; ++i)
    if (tbl[i] == v) return uint16_t(base + i);
  return not_in_table();
}
// Slots run packets 0-8, masks 9-20, analogs 21-22, the pressure limit 23, alerts 24-25, discretes
// 166 and 167 at 26-27 and row references 28-32. The counts here and in the src_table loops are
// typed by hand, so a longer array needs both changed.
constexpr uint32_t S_PKT = 0, S_MASK = S_PKT + 9, S_ANLG = S_MASK + 12, S_LOW = S_ANLG + 2, S_ALRT = S_LOW + 1,
                   S_DINV = S_ALRT + 2, S_ROW = S_DINV + 2, SRCS = S_ROW + 5;
constexpr uint16_t pkt(uint16_t id) { return index_in(PKTS, id, S_PKT); }
constexpr uint16_t msk(int32_t m) { return index_in(MASKS, m, S_MASK); }
constexpr uint16_t row(int32_t r) { return index_in(ROW_REFS, r, S_ROW); }

struct src_table {
  cdp_syn_src s[SRCS];
  constexpr src_table() : s{} {
    for (uint32_t i = 0; i < 9; ++i) s[S_PKT + i] = {CDP_SYN_SRC_PKT_C, &PKTS[i]};
    for (uint32_t i = 0; i < 12; ++i) s[S_MASK + i] = {CDP_SYN_SRC_I32, &MASKS[i]};
    for (uint32_t i = 0; i < 2; ++i) s[S_ANLG + i] = {CDP_SYN_SRC_ANLG, &ANALOG[i]};
    s[S_LOW] = {CDP_SYN_SRC_F32, &LOW_PRES};
    for (uint32_t i = 0; i < 2; ++i) s[S_ALRT + i] = {CDP_SYN_SRC_ALRT, ALERTS[i]};
    for (uint32_t i = 0; i < 2; ++i) s[S_DINV + i] = {CDP_SYN_SRC_DSCRT_INV, &DSCRT_INV[i]};
    for (uint32_t i = 0; i < 5; ++i) s[S_ROW + i] = {CDP_SYN_SRC_COND, &ROW_REFS[i]};
  }
};
const src_table SRC_TBL;

constexpr cdp_syn_cond bits(uint16_t id, int32_t m) { return {pkt(id), msk(m), CDP_SYN_AND}; }
constexpr cdp_syn_cond both(int32_t a, int32_t b) { return {row(a), row(b), CDP_SYN_AND}; }
// The operands stay zero because cdp_pg_syn_deice_cond_cb works such a row out from its number and
// the results of other rows.
constexpr cdp_syn_cond cb() { return {0, 0, CDP_SYN_CALLBACK}; }

// The index of a row is its number in define_page, ROW_REFS and the callback, so inserting one
// shifts them all. Rows built from others name lower numbers: row 18 takes 12 and 16, so it holds
// when analog 7 is at or below the limit and discrete 166 is set.
constexpr cdp_syn_cond CONDS[CDP_SYN_DEICE_CONDS] = {
    bits(780, 0x800),   bits(787, 0x800),   bits(786, 0x800),   bits(781, 0x800),        // 0-3
    bits(780, 0x400),   bits(787, 0x400),   bits(786, 0x400),   bits(781, 0x400),        // 4-7
    bits(853, 0x4000000), bits(896, 0x4000000),                                          // 8, 9
    {uint16_t(S_ANLG), uint16_t(S_LOW), CDP_SYN_GT},                                     // 10
    {uint16_t(S_ANLG + 1), uint16_t(S_LOW), CDP_SYN_GT},                                 // 11
    {uint16_t(S_ANLG), uint16_t(S_LOW), CDP_SYN_LE},                                     // 12
    {uint16_t(S_ANLG + 1), uint16_t(S_LOW), CDP_SYN_LE},                                 // 13
    {uint16_t(S_ALRT), msk(1), CDP_SYN_EQ},                                              // 14
    {uint16_t(S_ALRT + 1), msk(1), CDP_SYN_EQ},                                          // 15
    {uint16_t(S_DINV), msk(0), CDP_SYN_EQ},                                              // 16: discrete 166 set
    {uint16_t(S_DINV + 1), msk(0), CDP_SYN_EQ},                                          // 17: discrete 167 set
    both(12, 16),       both(13, 17),                                                    // 18, 19
    bits(770, 0x80000),                                                                  // 20
    {row(20), msk(0), CDP_SYN_EQ},                                                       // 21
    bits(770, 0x8000000), bits(770, 0x10000000),                                         // 22, 23
    cb(),                                                                                // 24: supply failure, debounced
    bits(770, 0x200000), bits(770, 0x6000000), bits(770, 0x1800000),                     // 25-27
    cb(),                                                                                // 28: bleed fallback
    bits(957, 1),       bits(962, 1),       bits(957, 2),       bits(962, 2),            // 29-32
    cb(),               cb(),                                                            // 33, 34
    {pkt(770), pkt(770), CDP_SYN_INVALID},                                               // 35: packet 770 missing
};

struct deice_data {
  const cdp_syn_rec* sym[CDP_SYN_DEICE_SYMBOLS];
  uint8_t results[CDP_SYN_DEICE_CONDS];
  // Time of the last pass in which the failure condition was absent, or of the opening if there
  // was none.
  uint32_t debounce_start;
  uint8_t size;
};

deice_data* data_of(const cdp_page_inst* p) { return p ? static_cast<deice_data*>(p->data) : nullptr; }

// A failed read counts as off, which blocks row 28 and the second half of row 24.
bool supply_dscrt() {
  uint8_t v = 0;
  return iohub_dscrt_data_get_in(DSCRT_SUPPLY, &v) && v != 0;
}

// ---- symbols ----

void prim(int32_t mode, float w, std::initializer_list<float> xy, uint16_t cond = ALW) {
  cdp_syn_push_begin(mode, w, cond, nullptr);
  // Vertices come as x, y pairs; the it + 1 test drops an odd last number instead of reading past
  // the list.
  for (auto it = xy.begin(); it + 1 < xy.end(); it += 2) cdp_syn_push_vertex(it[0], it[1]);
  cdp_syn_push_end_group();
}
void lines(float w, std::initializer_list<float> xy, uint16_t cond = ALW) { prim(GDI_PRIM_LINES, w, xy, cond); }
void poly(float w, std::initializer_list<float> xy) { prim(GDI_PRIM_LINE_STRIP, w, xy); }
void smooth(float w, float x0, float y0, float x1, float y1) { cdp_syn_push_smooth_line(w, x0, y0, x1, y1, ALW); }

void define_symbols(deice_data* d) {
  cdp_syn_begin_symbols();
  auto begin = [&](uint32_t n) { d->sym[n] = cdp_syn_list_end(); };
  // Symbols 0, 5 to 9, 11, 13 and 14 push no colour, so they take the state colour set before the
  // call. The others set their own.
  begin(0);   // valve
  lines(4, {0, -13, 0, 13});
  cdp_syn_push_arc(0, 0, 0, 360, 13, 3, ALW, nullptr);
  cdp_syn_end_symbol();
  begin(1);   // failure cross
  cdp_syn_push_color(RED, ALW, nullptr);
  lines(3, {-15, -15, 15, 15, 15, -15, -15, 15});
  cdp_syn_end_symbol();
  begin(2);   // boot failure mark
  cdp_syn_push_color(RED, ALW, nullptr);
  lines(4, {0, 0, -24.5f, -33, 0, -33, -24.5f, 0});
  cdp_syn_end_symbol();
  begin(3);   // long failure cross
  cdp_syn_push_color(RED, ALW, nullptr);
  lines(3, {-8, 0, 8, 142, 8, 0, -8, 142});
  cdp_syn_end_symbol();
  begin(4);   // tail outline
  cdp_syn_push_color(WHITE, ALW, nullptr);
  smooth(0.5f, -77, 20, -7, 0);
  poly(1, {-7, 0, -7, 55, -77, 55, -77, 20});
  smooth(0.5f, 77, 20, 7, 0);
  poly(1, {7, 0, 7, 55, 77, 55, 77, 20});
  cdp_syn_end_symbol();
  begin(5);   // boot sections
  poly(4, {-14, 6, -14, 49, -38.5f, 49, -38.5f, 16});
  smooth(4, -38.5f, 16, -14, 6);
  cdp_syn_end_symbol();
  begin(6);
  smooth(4, -45.5f, 16, -70, 26);
  poly(4, {-45.5f, 16, -45.5f, 49, -70, 49, -70, 26});
  cdp_syn_end_symbol();
  begin(7);
  smooth(4, 14, 6, 38.5f, 16);
  poly(4, {14, 6, 14, 49, 38.5f, 49, 38.5f, 16});
  cdp_syn_end_symbol();
  begin(8);
  smooth(4, 45.5f, 16, 70, 26);
  poly(4, {45.5f, 16, 45.5f, 49, 70, 49, 70, 26});
  cdp_syn_end_symbol();
  begin(9);   // wing bleed ducts
  // The sloping edge stops at x 125 and resumes at 135 on each side; symbol 10 closes the gap with
  // a thin white line whatever the duct's colour.
  poly(4, {65, 22, 65, 0});
  smooth(4, 65, 0, 125, 7.5f);
  poly(4, {185, 15, 185, 55, -42, 55, -42, 40, -57, 40, -57, 55, -185, 55, -185, 15});
  smooth(4, 135, 8.75f, 185, 15);
  smooth(4, -185, 15, -135, 8.75f);
  poly(4, {-65, 0, -65, 22, 65, 22});
  smooth(4, -125, 7.5f, -65, 0);
  poly(4, {-49.5f, 22, -49.5f, 77, -36.5f, 77});
  poly(4, {49.5f, 55, 49.5f, 77, 36.5f, 77});
  cdp_syn_end_symbol();
  begin(10);   // wing outline
  cdp_syn_push_color(WHITE, ALW, nullptr);
  smooth(0.5f, -135, 8.75f, -125, 7.5f);
  smooth(0.5f, 135, 8.75f, 125, 7.5f);
  smooth(0.5f, -185, 25, -65, 10);
  smooth(0.5f, 185, 25, 65, 10);
  smooth(0.5f, -65, 22, -65, 55);
  smooth(0.5f, 65, 22, 65, 55);
  cdp_syn_end_symbol();
  begin(11);   // stabiliser duct
  smooth(4, -70, 15, 0, 0);
  smooth(4, 0, 0, 70, 15);
  cdp_syn_end_symbol();
  begin(12);   // stabiliser outline
  cdp_syn_push_color(WHITE, ALW, nullptr);
  smooth(0.5f, -70, 15, -70, 45);
  smooth(0.5f, -70, 45, 70, 45);
  smooth(0.5f, 70, 45, 70, 15);
  smooth(0.5f, -70, 25, 0, 10);
  smooth(0.5f, 0, 10, 70, 25);
  smooth(0.5f, 0, 0, 0, 45);
  cdp_syn_end_symbol();
  // The same two arcs at two widths: define_page draws the 16 wide one as a fill and the 4 wide
  // one over it.
  for (uint32_t n : {13u, 14u}) {   // inlet lip, thin and filled
    begin(n);
    const float w = n == 13 ? 4 : 16;
    cdp_syn_push_arc(0, 13, 209, 331, 28, w, ALW, nullptr);
    cdp_syn_push_arc(0, -13, 29, 151, 28, w, ALW, nullptr);
    cdp_syn_end_symbol();
  }
  begin(15);   // engine inlet
  cdp_syn_push_color(WHITE, ALW, nullptr);
  lines(3, {24, 0, 24, 70, -24, 0, -24, 70});
  cdp_syn_push_arc(0, 57, 29, 151, 28, 4, ALW, nullptr);
  cdp_syn_push_color(WHITE, ALW, nullptr);
  cdp_syn_push_bitmap(6, -9, -3, 18, 18, ALW, nullptr);
  cdp_syn_push_rotate(180, 0, 85, ALW, nullptr);
  cdp_syn_push_bitmap(6, -9, 67, 18, 18, ALW, nullptr);
  cdp_syn_push_rotate(0, 0, 85, ALW, nullptr);
  cdp_syn_end_symbol();
}

// ---- page list ----

void white_green(uint16_t cond) {
  // The conditional green must follow the white: it replaces it while cond holds, and white
  // remains otherwise.
  cdp_syn_push_color(WHITE, ALW, nullptr);
  cdp_syn_push_color(GREEN, cond, nullptr);
}

// A valve turned 90 degrees while `turn`.
void valve(const deice_data* d, float x, float y, uint16_t turn) {
  // Both rotates carry the same condition, so the turn is taken back in just the cases where it
  // was made and later records stay unturned.
  cdp_syn_push_rotate(90, x, y, turn, nullptr);
  cdp_syn_push_call(d->sym[0], x, y, ALW);
  cdp_syn_push_rotate(0, x, y, turn, nullptr);
}

void define_page(deice_data* d) {
  const bool k = d->size != 0;
  auto X = [k](float a) { return k ? a - 22 : a; };   // sizes 1 and 2 lie 22 pixels further left
  const float cx = X(217);
  cdp_syn_begin_page_list(SRC_TBL.s, CONDS, d->results, CDP_SYN_DEICE_CONDS, cdp_pg_syn_deice_cond_cb);
  cdp_syn_set_src_cnt(uint16_t(SRCS));
  cdp_syn_push_translate(k ? 354.5f : 438.5f, 0);
  cdp_syn_push_call(d->sym[4], cx, 30, ALW);
  // Boot sections.
  const struct {
    uint32_t sym;
    uint16_t on, fail;
    float mark_x;
  } boots[] = {{5, 0, 4, 203}, {6, 1, 5, 171.5f}, {7, 2, 6, 255.5f}, {8, 3, 7, 287}};
  // The mark lies on its section: symbol 5 reaches from x -38.5 to -14 around 217, that is 178.5
  // to 203, and the mark is drawn from 203 leftwards by 24.5. Both end at y 79, which is 30 + 49.
  for (const auto& b : boots) {
    white_green(b.on);
    cdp_syn_push_call(d->sym[b.sym], cx, 30, ALW);
    cdp_syn_push_call(d->sym[2], X(b.mark_x), 79, b.fail);
  }
  cdp_syn_push_call(d->sym[10], cx, 150, ALW);
  cdp_syn_push_call(d->sym[12], cx, 400, ALW);
  // Wing and stabiliser ducts with their flow-control valves.
  white_green(28);
  cdp_syn_push_call(d->sym[9], cx, 150, ALW);
  cdp_syn_push_call(d->sym[11], cx, 400, ALW);
  valve(d, X(193.5f), 227, 28);
  valve(d, X(240.5f), 227, 28);
  // The conditional -90 is nested inside the fixed 90, and the two rotates of 0 close them in
  // reverse order, each under the condition of its partner.
  cdp_syn_push_rotate(90, cx, 381, ALW, nullptr);
  cdp_syn_push_rotate(-90, cx, 381, 28, nullptr);
  cdp_syn_push_call(d->sym[0], cx, 381, ALW);
  cdp_syn_push_rotate(0, cx, 381, 28, nullptr);
  cdp_syn_push_rotate(0, cx, 381, ALW, nullptr);
  cdp_syn_push_call(d->sym[1], X(193.5f), 227, 26);
  cdp_syn_push_call(d->sym[1], X(240.5f), 227, 27);
  cdp_syn_push_call(d->sym[1], cx, 381, 25);
  // Supply lines.
  white_green(21);
  // Four segments that stop at the valve rims, 13 from each centre: 206.5 is 193.5 + 13, and the
  // gap from 368 to 394 is 381 - 13 to 381 + 13. Moving a valve means moving these ends too.
  lines(4, {X(206.5f), 227, X(227.5f), 227, cx, 227, cx, 368, cx, 394, cx, 400, X(185.5f), 340, X(248.5f), 340});
  cdp_syn_push_call(d->sym[3], cx, 227, 24);
  // Pressure-regulating shutoff valves.
  white_green(33);
  valve(d, X(172.5f), 340, 29);
  lines(4, {X(159.5f), 340, X(142.5f), 340});
  cdp_syn_push_call(d->sym[1], X(172.5f), 340, 31);
  white_green(34);
  valve(d, X(261.5f), 340, 30);
  lines(4, {X(274.5f), 340, X(291.5f), 340});
  cdp_syn_push_call(d->sym[1], X(261.5f), 340, 32);
  // Engine inlets.
  const struct {
    float x;
    uint16_t press;
    float px0, px1;
  } inlets[] = {{118.5f, 10, 94.5f, 72.5f}, {315.5f, 11, 339.5f, 361.5f}};
  // Drawing order builds the inlet up: the wide lip in grey or dark green, the white engine
  // outline, then the thin lip, which stays white without pressure because white was the last
  // colour set.
  for (const auto& in : inlets) {
    cdp_syn_push_color(GREY, ALW, nullptr);
    cdp_syn_push_color(DARK_GREEN, in.press, nullptr);
    cdp_syn_push_call(d->sym[14], X(in.x), 290, ALW);
    cdp_syn_push_color(WHITE, ALW, nullptr);
    cdp_syn_push_call(d->sym[15], X(in.x), 290, ALW);
    cdp_syn_push_color(GREEN, in.press, nullptr);
    cdp_syn_push_call(d->sym[13], X(in.x), 290, ALW);
    poly(4, {X(in.px0), 290, X(in.px1), 290, X(in.px1), 307});
  }
  // Engine anti-ice valves.
  const struct {
    float x0, x1;
    uint16_t bleed, press, turn, fail;
  } eai[] = {{94.5f, 72.5f, 8, 10, 18, 14}, {339.5f, 361.5f, 9, 11, 19, 15}};
  // The duct follows the bleed row while the valve follows the pressure row, so the two can differ
  // in colour. The strip ends at 333, which is 320 + 13, where the valve rim begins; the inlet
  // strip above ends at 307 on its other side.
  for (const auto& e : eai) {
    white_green(e.bleed);
    poly(4, {X(e.x0), 350, X(e.x1), 350, X(e.x1), 333});
    white_green(e.press);
    valve(d, X(e.x1), 320, e.turn);
    cdp_syn_push_call(d->sym[1], X(e.x1), 320, e.fail);
  }
  // Labels.
  cdp_syn_push_color(WHITE, ALW, nullptr);
  const struct {
    const char* t;
    float x, y;
  } labels[] = {{"INBD", 178, 244},   {"EFCV", 178, 258}, {"OUTBD", 225, 244}, {"EFCV", 225, 258},
                {"PRSOV", 154, 312},  {"PRSOV", 243, 312}, {"VLV", 26.5f, 307}, {"EAI1", 26.5f, 320},
                {"VLV", 376.5f, 307}, {"EAI2", 376.5f, 320}, {"STAB", 236, 371}, {"EFCV", 236, 383}};
  for (const auto& l : labels) cdp_syn_push_text(X(l.x), l.y, l.t, TXT_H, ALW, nullptr);
  cdp_syn_push_end_list();
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<deice_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(deice_data), 0));
  if (!d) return;
  // Zeroing comes before any field is set, and it makes the first pass see row 35 as 0, so the
  // four callback rows start at 0.
  memset(d, 0, sizeof *d);
  d->debounce_start = tsk_usr_get_timer();   // the debounce counts from the open
  d->size = cdp_syn_page_size();
  cdp_syn_page_set_wnd(ctx, d->size);
  cdp_syn_page_init_skeys(ctx, SKEY_ROW_DEICE);
  define_symbols(d);
  define_page(d);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void draw(cdp_ctx* ctx) {
  cdp_syn_page_fill_black(ctx);
  cdp_syn_draw_page(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" uint8_t cdp_pg_syn_deice_cond_cb(cdp_ctx* ctx, uint16_t r) {
  deice_data* d = ctx ? data_of(ctx->cur) : nullptr;
  if (!d) return 0;
  // Apart from row 35, each row read below has a lower number than the one being decided; a
  // callback row that read a higher one would get a value from the pass before.
  const uint8_t* res = d->results;
  const bool missing = res[35] != 0;   // the previous pass's row 35
  switch (r) {
    case 24: {
      // Row 23 is enough in the first half; the second needs the supply discrete, row 22 and at
      // least one of rows 8 and 9. Both halves need row 35.
      const bool a = (missing && res[23]) || (supply_dscrt() && (res[8] || res[9]) && res[22] && missing);
      const uint32_t now = tsk_usr_get_timer();
      if (!a) {
        // Each pass without the condition moves the start on, so only an unbroken run counts.
        d->debounce_start = now;
        return 0;
      }
      // The unsigned difference stays right when the timer wraps: from 0xFFFFFFF0 to 0x10 it gives
      // 32. An elapsed time equal to the limit is not yet a failure.
      return now - d->debounce_start > CDP_SYN_DEICE_DEBOUNCE_MS;
    }
    case 28:
      // Rows 25 to 27, which also draw the valve crosses, and row 22 all block the fallback; one
      // bleed row, 8 or 9, is enough to allow it.
      return supply_dscrt() && missing && !res[25] && !res[26] && !res[27] && !res[22] && (res[8] || res[9]);
    case 33: return missing && res[29] && res[8];
    case 34: return missing && res[30] && res[9];
    default: return 0;
  }
}

// The array belongs to the page data, so the pointer is good only while that data exists; null
// means there is none.
extern "C" const uint8_t* cdp_pg_syn_deice_results(const cdp_page_inst* page) {
  const deice_data* d = data_of(page);
  return d ? d->results : nullptr;
}

extern "C" void cdp_pg_syn_deice_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    cdp_syn_page_open_popup(ctx, SKEY_ROW_DEICE);
    return;
  }
  // Without page data, as after a failed allocation, the message is left alone and dspch_state
  // unchanged.
  if (!data_of(ctx->cur)) return;
  switch (op) {
    case CDP_OP_UNCOVERED: cdp_syn_page_open_popup(ctx, SKEY_ROW_DEICE); break;
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE: draw(ctx); break;
    default: break;
  }
}
