// The GENERAL page of airframe 29: the point tables of the aircraft's top view, its symbols and
// their bounding markers, the element states and the door rows, and its page list.
#include "cdp_pg_syn2_gen.h"

#include <algorithm>
#include <cstring>

#include "cdp_pg_syn2_elec.h"
#include "cdp_skey_std.h"
#include "cdp_syn_page.h"
#include "cdp_synoptics.h"
#include "iohub_dscrt_data_intf.h"
#include "tsk_usr.h"

// Holds the six element states that the page list reads through pointers: SRC_TBL keeps the
// address of each a, b and invalid field, CONDS turns them into condition rows, and the rows pick
// colours and symbols. update_elements must run before cdp_syn_draw_page, as draw does, or the
// frame shows the previous states. The array is global, unlike the settle timer in gen_data.
cdp_syn2_gen_elem cdp_syn2_gen_elems[6];

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFFu, GREEN = 0xFF00FF00u, YELLOW = 0xFFFFFF00u, CYAN = 0xFF00FFFFu,
                   RED = 0xFFFF0000u;
constexpr uint16_t ALW = CDP_SYN_ALWAYS;
constexpr float SCALE = 0.38f;

// ---- point tables ----

struct pt {
  float x, y;
};
struct table {
  const pt* p;
  uint32_t n;
};
// No x in these tables is negative: each holds one side of the aircraft, and the mirror flag of
// push_pts draws the other by negating x.
const pt P0[] = {{17, 51}, {15, 40}, {10, 20}, {0, 0}};
const pt P1[] = {{0, 51},   {17, 51},  {24, 61},  {29, 69},  {41, 99},  {49, 136}, {53, 215},
                 {54, 261}, {54, 435}, {53, 457}, {45, 534}, {23, 677}, {0, 842}};
const pt P2[] = {{29, 69}, {45, 69}, {52, 75}, {61, 90}, {64, 102}, {46, 102}};
const pt P3[] = {{0, 547}, {3, 687}, {4, 776}, {0, 842}};
const pt P4[] = {{54, 300}, {482, 313}, {493, 321}, {498, 340}, {498, 355}, {494, 402}, {54, 441}};
const pt P5[] = {{13, 750}, {184, 756}, {191, 761}, {194, 766}, {194, 822}, {1, 834}};
const pt P6[] = {{1, 242}, {14, 242}, {27, 246}, {39, 253}, {51, 268}, {35, 298}, {21, 294}, {1, 293}};
const pt P7[] = {{14, 36}, {130, 40}, {15, 44}};
const pt P8[] = {{358, 308}, {358, 298}, {368, 298}, {368, 308}};
const pt P9[] = {{298, 308}, {298, 283}, {302, 265}, {306, 283}, {306, 308}};
const pt P10[] = {{53, 222}, {43, 222}, {41, 220}, {41, 188}, {43, 186}, {52, 186}};
const pt P11[] = {{54, 275}, {40, 304}, {40, 333}, {42, 334}, {54, 334}};
const pt P12[] = {{54, 439}, {28, 439}, {26, 441}, {22, 536}, {24, 538}, {44, 538}, {51, 473}};
const pt P13[] = {{33, 611}, {23, 611}, {21, 613}, {16, 646}, {18, 648}, {27, 648}};
template <uint32_t N>
constexpr table T(const pt (&p)[N]) { return {p, N}; }

void push_pts(const table& t, bool mirror) {
  for (uint32_t i = 0; i < t.n; ++i) cdp_syn_push_vertex((mirror ? -SCALE : SCALE) * t.p[i].x, SCALE * t.p[i].y);
}

void shape(int32_t mode, const table& t, bool mirror) {
  cdp_syn_push_begin(mode, 2, ALW, nullptr);
  push_pts(t, mirror);
  cdp_syn_push_end_group();
}

// The outlined rectangle around a table's scaled points.
void push_bbox(const table& t, bool mirror) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (uint32_t i = 0; i < t.n; ++i) {
    const float x = (mirror ? -SCALE : SCALE) * t.p[i].x, y = SCALE * t.p[i].y;
    // Mirroring swaps which point is leftmost, so the limits are taken after scaling. P8 spans x
    // 358 to 368 and gives 136.04 to 139.84; mirrored it would give -139.84 to -136.04.
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  cdp_syn_push_rect(x0, y0, x1 - x0, y1 - y0, 0, 0, ALW, nullptr);
}

// ---- value sources and condition rows ----

const uint16_t DOORS[] = {25, 20, 162, 94};
const int32_t CONSTS[] = {0, 1};
enum : uint16_t { S_DOOR = 0, S_ZERO = 4, S_ONE = 5, S_ELEM = 6, SRCS = S_ELEM + 18 };

struct src_table {
  cdp_syn_src s[SRCS];
  src_table() : s{} {
    for (uint32_t i = 0; i < 4; ++i) s[S_DOOR + i] = {CDP_SYN_SRC_DSCRT, &DOORS[i]};
    s[S_ZERO] = {CDP_SYN_SRC_I32, &CONSTS[0]};
    s[S_ONE] = {CDP_SYN_SRC_I32, &CONSTS[1]};
    for (uint32_t e = 0; e < 6; ++e) {
      s[S_ELEM + 3 * e] = {CDP_SYN_SRC_I32, &cdp_syn2_gen_elems[e].a};
      s[S_ELEM + 3 * e + 1] = {CDP_SYN_SRC_I32, &cdp_syn2_gen_elems[e].b};
      s[S_ELEM + 3 * e + 2] = {CDP_SYN_SRC_I32, &cdp_syn2_gen_elems[e].invalid};
    }
  }
};
const src_table SRC_TBL;

// elem counts from 1 and k picks a, b or invalid. el(6, 0) gives slot 6 + 3 * 5 + 0 = 21, the a
// field of cdp_syn2_gen_elems[5], compared with the constant 1.
constexpr cdp_syn_cond el(uint32_t elem, uint32_t k) { return {uint16_t(S_ELEM + 3 * (elem - 1) + k), S_ONE, CDP_SYN_EQ}; }
// A row's index is its condition number, which define_page uses as a literal. Door i owns rows 2i
// and 2i + 1; the element rows are not in element order, since element 6 comes before 4 and
// element 3 is last. Reordering rows means renumbering define_page.
constexpr cdp_syn_cond CONDS[CDP_SYN2_GEN_CONDS] = {
    {S_DOOR + 0, S_ZERO, CDP_SYN_EQ}, {S_DOOR + 0, S_DOOR + 0, CDP_SYN_INVALID},
    {S_DOOR + 1, S_ZERO, CDP_SYN_EQ}, {S_DOOR + 1, S_DOOR + 1, CDP_SYN_INVALID},
    {S_DOOR + 2, S_ONE, CDP_SYN_EQ},  {S_DOOR + 2, S_DOOR + 2, CDP_SYN_INVALID},
    {S_DOOR + 3, S_ONE, CDP_SYN_EQ},  {S_DOOR + 3, S_DOOR + 3, CDP_SYN_INVALID},
    el(1, 0), el(1, 1), el(1, 2),   // 8-10
    el(2, 0), el(2, 1), el(2, 2),   // 11-13
    el(6, 0), el(6, 1), el(6, 2),   // 14-16
    el(4, 0), el(4, 1), el(4, 2),   // 17-19
    el(5, 0), el(5, 1), el(5, 2),   // 20-22
    el(3, 0), el(3, 1), el(3, 2),   // 23-25
};

// ---- page data ----

struct gen_data {
  uint8_t flag3;
  uint32_t deadline3;
  uint8_t ra_test;
  const cdp_syn_rec* sym[CDP_SYN2_GEN_SYMBOLS];
  uint8_t results[CDP_SYN2_GEN_CONDS];
  uint8_t size;
};

gen_data* data_of(const cdp_page_inst* p) { return p ? static_cast<gen_data*>(p->data) : nullptr; }

bool read(uint16_t d, bool* v) {
  uint8_t b = 0;
  const bool ok = iohub_dscrt_data_get_in(d, &b);
  *v = ok && b != 0;
  return ok;
}

// A two-position element: A while enabled with the position clear (set for `a_when_set`), B the
// other way, neither while disabled.
cdp_syn2_gen_elem element(uint16_t en, uint16_t pos, bool a_when_set) {
  bool e = false, p = false;
  const bool ok = read(en, &e) & read(pos, &p);
  cdp_syn2_gen_elem s{0, 0, ok ? 0 : 1};
  if (ok && e) {
    const bool a = a_when_set ? p : !p;
    s.a = a ? 1 : 0;
    s.b = a ? 0 : 1;
  }
  return s;
}

void update_elements(gen_data* d) {
  cdp_syn2_gen_elems[0] = element(257, 256, false);
  cdp_syn2_gen_elems[1] = element(259, 258, false);
  bool e = false, p = false;
  // The third element shares enable 259 with the second but has its own position discrete and
  // needs the settle state kept in the page data, so element() cannot serve it.
  const bool e_ok = read(259, &e), p_ok = read(69, &p);
  cdp_pg_syn2_gen_elem3(e_ok, e, p_ok, p, &d->flag3, &d->deadline3, tsk_usr_get_timer(), &cdp_syn2_gen_elems[2]);
  cdp_syn2_gen_elems[3] = element(125, 123, false);
  cdp_syn2_gen_elems[4] = element(125, 124, false);
  cdp_syn2_gen_elems[5] = element(75, 261, true);
}

void define_symbols(gen_data* d) {
  cdp_syn_begin_symbols();
  // The symbol begins at the current list end, so its place must be recorded before its first
  // record is pushed.
  auto sym = [&](uint32_t n) { d->sym[n] = cdp_syn_list_end(); };
  auto end = [] { cdp_syn_end_symbol(); };
  sym(0);
  for (bool m : {false, true})
    for (const table& t : {T(P1), T(P2), T(P0), T(P3), T(P4), T(P5)}) shape(GDI_PRIM_LINE_STRIP, t, m);
  end();
  sym(1);
  shape(GDI_PRIM_LINE_STRIP, T(P7), false);
  shape(GDI_PRIM_LINE_STRIP, T(P7), true);
  end();
  sym(2);
  push_bbox(T(P7), false);
  push_bbox(T(P7), true);
  end();
  const struct {
    table t;
    bool mirror;
    int32_t mode;
  } pairs[] = {{T(P8), false, GDI_PRIM_LINE_STRIP},  {T(P9), true, GDI_PRIM_LINE_STRIP},
               {T(P9), false, GDI_PRIM_LINE_STRIP},  {T(P6), true, GDI_PRIM_LINE_LOOP},
               {T(P6), false, GDI_PRIM_LINE_LOOP},   {T(P11), true, GDI_PRIM_LINE_LOOP},
               {T(P12), true, GDI_PRIM_LINE_LOOP},   {T(P10), true, GDI_PRIM_LINE_LOOP},
               {T(P13), true, GDI_PRIM_LINE_LOOP}};
  // Pair i, counted from 0, becomes shape 3 + 2i and marker 4 + 2i, numbers that define_page
  // relies on: P11 is pair 5 and so symbols 13 and 14.
  uint32_t n = 3;
  for (const auto& p : pairs) {
    sym(n++);
    shape(p.mode, p.t, p.mirror);
    end();
    sym(n++);
    push_bbox(p.t, p.mirror);
    end();
  }
}

void define_page(gen_data* d) {
  const float x = d->size ? 197 : 219, y = 134;
  auto call = [&](uint32_t s, uint16_t cond = ALW) { cdp_syn_push_call(d->sym[s], x, y, cond); };
  auto colour = [](uint32_t c, uint16_t cond = ALW) { cdp_syn_push_color(c, cond, nullptr); };
  cdp_syn_begin_page_list(SRC_TBL.s, CONDS, d->results, CDP_SYN2_GEN_CONDS, nullptr);
  cdp_syn_set_src_cnt(uint16_t(SRCS));
  cdp_syn_push_translate(d->size ? 354.5f : 438.5f, 0);
  colour(WHITE);
  call(0);
  const struct {
    uint32_t sym;
    uint32_t c1, c2;
    uint16_t r1, r2, inv;
  } elems[] = {{1, GREEN, YELLOW, 14, 15, 16}, {3, GREEN, YELLOW, 23, 24, 25}, {5, GREEN, YELLOW, 8, 9, 10},
               {7, GREEN, YELLOW, 11, 12, 13}, {9, CYAN, GREEN, 17, 18, 19},   {11, CYAN, GREEN, 20, 21, 22}};
  for (const auto& e : elems) {
    colour(WHITE);
    // Later colours replace earlier ones, so a shape stays white when neither row holds, as for a
    // disabled element, whose a and b are both 0.
    colour(e.c1, e.r1);
    colour(e.c2, e.r2);
    call(e.sym);
    call(e.sym + 1, e.inv);
  }
  colour(RED);
  // For i = 2 this calls symbol 17 while row 4 holds, that is while discrete 162 equals 1; the
  // next loop calls its marker, 18, on row 5.
  for (uint32_t i = 0; i < 4; ++i) call(13 + 2 * i, uint16_t(2 * i));
  for (uint32_t i = 0; i < 4; ++i) call(14 + 2 * i, uint16_t(2 * i + 1));
  cdp_syn_push_end_list();
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<gen_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(gen_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);   // element 3 settled, RA TEST off
  d->size = cdp_syn_page_size();
  cdp_syn_page_set_wnd(ctx, d->size);
  cdp_syn_page_init_skeys(ctx, CDP_SYN2_ROW_GEN);
  cdp_skey_note_syn2_page(CDP_SYN2_ROW_GEN);
  define_symbols(d);
  define_page(d);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void draw(cdp_ctx* ctx, gen_data* d) {
  update_elements(d);
  cdp_syn_page_fill_black(ctx);
  cdp_syn_draw_page(ctx);
  iohub_dscrt_data_set_out(CDP_SYN2_ELEC_DSCRT_RA_TEST, d->ra_test);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void open_popup(cdp_ctx* ctx) {
  cdp_syn_page_open_popup_with(ctx, cdp_syn2_skey_rows, CDP_SYN2_SKEY_ROWS, 0, CDP_SYN2_ROW_GEN);
}

}  // namespace

// Runs the third element, with flag and deadline carried between calls. When p turns on, A stays
// shown until now has passed the deadline, then B is shown while p holds. With a settle time of S
// and p on at 1000, B first shows when now exceeds 1000 + S. If p drops during the wait the timer
// runs on, and p returning before it ends does not restart it.
extern "C" void cdp_pg_syn2_gen_elem3(bool e_ok, bool e, bool p_ok, bool p, uint8_t* flag, uint32_t* deadline,
                                      uint32_t now, cdp_syn2_gen_elem* out) {
  *out = {0, 0, e_ok && p_ok ? 0 : 1};
  // An unreadable or disabled element forgets its settle period, so enabling it again with p set
  // starts a new one.
  if (!e_ok || !p_ok || !e) {
    *flag = 0;
    *deadline = 0;
    return;
  }
  // The deadline is left standing after the wait, which keeps this branch from starting again
  // while p holds. The expiry test below uses a signed difference, so it still works when the
  // timer wraps past 0xFFFFFFFF.
  if (p && *deadline == 0) {
    *deadline = now + CDP_SYN2_GEN_SETTLE_MS;
    if (*deadline == 0) *deadline = 1;   // 0 means none
    *flag = 1;
  } else if (*flag && int32_t(now - *deadline) > 0) {
    *flag = 0;
  }
  if (p && !*flag) {
    out->b = 1;
  } else {
    out->a = 1;
    if (!*flag) *deadline = 0;
  }
}

extern "C" const uint8_t* cdp_pg_syn2_gen_results(const cdp_page_inst* page) {
  const gen_data* d = data_of(page);
  return d ? d->results : nullptr;
}

extern "C" void cdp_pg_syn2_gen_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  // Opening comes before the data_of check because open is what allocates the page data; every
  // later message needs it.
  if (op == CDP_OP_OPEN) {
    open(ctx);
    open_popup(ctx);
    return;
  }
  gen_data* d = data_of(ctx->cur);
  if (!d) return;
  switch (op) {
    case CDP_OP_UNCOVERED: open_popup(ctx); break;
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE: draw(ctx, d); break;
    case CDP_OP_SKEY_PRESS:
      // The key state is only stored here; the next draw writes it to the output discrete.
      d->ra_test = cdp_skey_is_sel(ctx, CDP_SYN2_ROW_RA_TEST) == 1 ? 1 : 0;
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    default: break;
  }
}
