// The FUEL synoptic page of airframe 31: its symbols, condition rows and page list for the
// drawing-record list, and its tank gauges and TOTAL and USED boxes.
#include "cdp_pg_syn_fuel.h"

#include <cstring>
#include <initializer_list>
#include <tuple>

#include "cdp_cnvt.h"
#include "cdp_engn_cnfg.h"
#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "cdp_gauge_box.h"
#include "cdp_gauge_lin.h"
#include "cdp_syn_page.h"
#include "cdp_synoptics.h"
#include "iohub_dscrt_data_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_zok_intf.h"
#include "sys_usr_alrt.h"
#include "utl_val_rdr.h"

namespace {

// Marks a missing value. sum_or_inv tests for it with ==, so it has to equal exactly what the
// analog readers return for an invalid input.
constexpr float INV = 9.9e24f;
constexpr uint32_t WHITE = 0xFFFFFFFFu, GREEN = 0xFF00FF00u, YELLOW = 0xFFFFFF00u, RED = 0xFFFF0000u,
                   GREY = 0xFF808080u;
constexpr uint16_t ALW = CDP_SYN_ALWAYS;
constexpr uint8_t SKEY_ROW_FUEL = 26;
constexpr uint32_t TYPE_BOX = 0x6B, TYPE_LIN = 0x69, KIND_FUEL = 23;
constexpr uint32_t PSW_BIT_1 = 0x2000, PSW_BIT_2 = 0x4000;
constexpr uint16_t PSW_PKTS[] = {994, 1002, 995, 1003};

// ---- value sources and condition rows ----

const uint16_t D374 = 374, D375 = 375, D372 = 372, D115 = 115, D116 = 116, D382 = 382, D383 = 383;
const uint16_t A_N2_1 = 26, A_N2_2 = 51;
const float F0 = 0, F03 = 0.3f, F1 = 1;
// These are indices into SOURCES, so both lists have to keep the same order; a swapped pair would
// compile and silently feed the wrong source to a condition.
enum : uint16_t {
  S_374, S_375_INV, S_374_INV, S_372, S_115, S_116, S_115_INV, S_382_INV, S_116_INV, S_383_INV, S_N2_1, S_N2_2,
  S_XFR, S_XFR_NOT, S_DCP, S_DCP_NOT, S_FEED1, S_FEED2, S_LO1, S_LO1_NOT, S_LO2, S_LO2_NOT, S_PSW1, S_PSW1_NOT,
  S_PSW2, S_PSW2_NOT, S_SOV1, S_SOV2, S_ZERO, S_LIMIT, S_ONE, SRCS
};
const cdp_syn_src SOURCES[SRCS] = {
    {CDP_SYN_SRC_DSCRT, &D374},         {CDP_SYN_SRC_DSCRT_INV, &D375},     {CDP_SYN_SRC_DSCRT_INV, &D374},
    {CDP_SYN_SRC_DSCRT, &D372},         {CDP_SYN_SRC_DSCRT, &D115},         {CDP_SYN_SRC_DSCRT, &D116},
    {CDP_SYN_SRC_DSCRT_INV, &D115},     {CDP_SYN_SRC_DSCRT_INV, &D382},     {CDP_SYN_SRC_DSCRT_INV, &D116},
    {CDP_SYN_SRC_DSCRT_INV, &D383},     {CDP_SYN_SRC_ANLG, &A_N2_1},        {CDP_SYN_SRC_ANLG, &A_N2_2},
    {CDP_SYN_SRC_ALRT, "FUEL XFR FAIL"},    {CDP_SYN_SRC_ALRT_INV, "FUEL XFR FAIL"},
    {CDP_SYN_SRC_ALRT, "FUEL DCPUMP FAIL"}, {CDP_SYN_SRC_ALRT_INV, "FUEL DCPUMP FAIL"},
    {CDP_SYN_SRC_ALRT, "FUEL1 FEED FAULT"}, {CDP_SYN_SRC_ALRT, "FUEL2 FEED FAULT"},
    {CDP_SYN_SRC_ALRT, "FUEL 1 LO PRES"},   {CDP_SYN_SRC_ALRT_INV, "FUEL 1 LO PRES"},
    {CDP_SYN_SRC_ALRT, "FUEL 2 LO PRES"},   {CDP_SYN_SRC_ALRT_INV, "FUEL 2 LO PRES"},
    {CDP_SYN_SRC_ALRT, "FUEL 1 PSW FAIL"},  {CDP_SYN_SRC_ALRT_INV, "FUEL 1 PSW FAIL"},
    {CDP_SYN_SRC_ALRT, "FUEL 2 PSW FAIL"},  {CDP_SYN_SRC_ALRT_INV, "FUEL 2 PSW FAIL"},
    {CDP_SYN_SRC_ALRT, "FUEL 1 SOV FAIL"},  {CDP_SYN_SRC_ALRT, "FUEL 2 SOV FAIL"},
    {CDP_SYN_SRC_F32, &F0},             {CDP_SYN_SRC_F32, &F03},            {CDP_SYN_SRC_F32, &F1},
};

// Compares the source with 1, while set() below compares with 0 and so accepts any other value.
constexpr cdp_syn_cond on(uint16_t s) { return {s, S_ONE, CDP_SYN_EQ}; }
constexpr cdp_syn_cond set(uint16_t s) { return {s, S_ZERO, CDP_SYN_NE}; }
constexpr cdp_syn_cond both(uint16_t a, uint16_t b) { return {a, b, CDP_SYN_AND}; }
constexpr cdp_syn_cond cb() { return {0, 0, CDP_SYN_CALLBACK}; }

// The position is the row number that define_page and the callback use. Most rows come in pairs,
// engine 1 then engine 2, and callback rows 14 and 15 stand after rows 3, 4, 6 and 7, whose
// results they read.
constexpr cdp_syn_cond CONDS[CDP_SYN_FUEL_CONDS] = {
    both(S_374, S_XFR_NOT),                 // 0
    on(S_XFR),                              // 1
    both(S_375_INV, S_374_INV),             // 2
    set(S_372),                             // 3
    on(S_DCP),                              // 4
    on(S_DCP_NOT),                          // 5
    {S_N2_1, S_LIMIT, CDP_SYN_GT},          // 6
    {S_N2_2, S_LIMIT, CDP_SYN_GT},          // 7
    on(S_FEED1),                            // 8
    on(S_FEED2),                            // 9
    on(S_LO1_NOT),                          // 10
    on(S_LO2_NOT),                          // 11
    on(S_LO1),                              // 12
    on(S_LO2),                              // 13
    cb(),                                   // 14: engine 1 running or the DC pump supplying
    cb(),                                   // 15: engine 2 likewise
    on(S_PSW1),                             // 16
    on(S_PSW2),                             // 17
    on(S_PSW1_NOT),                         // 18
    on(S_PSW2_NOT),                         // 19
    cb(),                                   // 20: feed 1 pressure
    cb(),                                   // 21: feed 2 pressure
    set(S_115),                             // 22
    set(S_116),                             // 23
    both(S_115_INV, S_382_INV),             // 24
    both(S_116_INV, S_383_INV),             // 25
    cb(),                                   // 26: flag 1 clear
    cb(),                                   // 27: flag 2 clear
    on(S_SOV1),                             // 28
    on(S_SOV2),                             // 29
};

// ---- page data ----

#pragma pack(push, 1)
struct fld_rec {
  uint32_t type;
  uint32_t pos;
};
// Packed so that the four 8-byte records and the 32-bit end mark follow each other without gaps,
// 36 bytes in all.
struct fld_list {
  fld_rec w[4];
  uint32_t end;
};
#pragma pack(pop)

// The gauges are bound to the src members, and states points at the gauges, so this struct holds
// addresses into itself and must not be copied or moved once init_gauges has run.
struct fuel_data {
  const cdp_syn_rec* sym[CDP_SYN_FUEL_SYMBOLS];
  uint8_t results[CDP_SYN_FUEL_CONDS];
  // Set by update_values and read by the condition callback for rows 20, 21, 26 and 27.
  uint8_t flag[2];
  cdp_gauge_tri total, used;
  cdp_gauge_lin left, right;
  cdp_syn_fuel_vals v;
  cdp_gauge_val_src src_left, src_right, src_total, src_used;
  void* states[4];
  fld_list list;
  uint8_t size;
  // Read once at open; a change of the fuel unit shows only after the page is opened again.
  uint8_t lb;
};

fuel_data* data_of(const cdp_page_inst* p) { return p ? static_cast<fuel_data*>(p->data) : nullptr; }

// ---- widgets ----

cdp_gauge_scale scale_of(uint32_t rec) {
  // Zeroed first, because the result of the lookup is not checked.
  cdp_engn_gauge g{};
  cdp_engn_gauge_get(rec, &g);
  return g.scale;
}

void readout_range(uint32_t n, float* min, float* max) {
  cdp_engn_range r{};
  // Leaves min and max alone when no range is found, so callers have to put usable defaults there
  // first.
  if (cdp_engn_readout_get(n, &r)) *min = r.min, *max = r.max;
}

void init_box(cdp_gauge_tri& b, const char* title, float x, float y, uint32_t range, const char* unit) {
  const cdp_gauge_scale sc = scale_of(4);
  cdp_gauge_box_init_va(&b, title, &sc, double(x), double(y), 70.0, 13.0);
  b.rdout_cnt = 1;
  // Centred over the box: half of its width of 70, with an anchor fraction of 0.5.
  b.titles[0].x = x + 35, b.titles[0].y = y - 20, b.titles[0].fx = 0.5f;
  cdp_gauge_rdout_rec& r = b.rdouts[0];
  // Anchored at the lower right corner of the 70 by 13 box, so the number grows to the left. For
  // TOTAL at x 655 and y 304 that is 725, 317.
  r.x = x + 70, r.y = y + 13, r.fx = 1, r.fy = 1, r.size = 23;
  readout_range(range, &r.min, &r.max);
  memset(b.rdout_fmt.unit, 0, sizeof b.rdout_fmt.unit);
  // Copies at most one byte less than the field holds; the memset before it supplies the
  // terminating zero even when a unit is cut short.
  strncpy(b.rdout_fmt.unit, unit, sizeof b.rdout_fmt.unit - 1);
}

void init_tank(cdp_gauge_lin& g, float x, uint32_t rec, float nudge, const cdp_gauge_val_src* src) {
  const cdp_gauge_scale sc = scale_of(rec);
  cdp_gauge_lin_init(&g, "", &sc, x, 70, 12, 110, 1);
  // The limits of the scale serve as the range when no readout range exists for this record.
  float min = sc.min, max = sc.max;
  readout_range(rec, &min, &max);
  cdp_gauge_lin_set_pt(min, max, &g);
  g.ptrs[0].w = g.ptrs[0].h = 11;
  // Moves the pointer off the place that init gave it, by 4 for the left tank and 1 for the right.
  g.ptrs[0].at -= nudge;
  cdp_gauge_lin_bind_vals(src, 1, 1, &g);
}

// Needs d->size and d->lb, which pick the positions, the records and the unit text, so open sets
// both before this call.
void init_gauges(fuel_data* d) {
  const bool k = d->size != 0;
  const char* unit = d->lb ? "LB" : "KG";
  init_tank(d->left, k ? 414 : 520, d->lb ? 3 : 5, 4, &d->src_left);
  init_tank(d->right, k ? 680 : 786, d->lb ? 3 : 5, 1, &d->src_right);
  init_box(d->total, "TOTAL", k ? 549 : 655, 304, d->lb ? 4 : 5, unit);
  init_box(d->used, "USED", k ? 549 : 655, 354, d->lb ? 4 : 6, unit);
  // USED turns to zone 6 from 5000 on.
  d->used.rngs[0] = {5000, 6};
  d->used.rngs[1] = {INV, 0};
  cdp_gauge_tri_bind_vals(&d->src_total, 1, &d->total);
  cdp_gauge_tri_bind_vals(&d->src_used, 1, &d->used);
  // states and types run in parallel: entry i of the list is handled with the state at i, so a
  // linear type has to meet a linear gauge and a box type a box.
  void* const st[4] = {&d->left, &d->right, &d->total, &d->used};
  const uint32_t types[4] = {TYPE_LIN, TYPE_LIN, TYPE_BOX, TYPE_BOX};
  for (uint32_t i = 0; i < 4; ++i) {
    d->states[i] = st[i];
    d->list.w[i] = {types[i], 0};
  }
  d->list.end = CDP_FLD_LIST_END;
}

// ---- symbols ----

void lines(float w, std::initializer_list<float> xy, uint16_t cond = ALW) {
  cdp_syn_push_begin(GDI_PRIM_LINES, w, cond, nullptr);
  for (auto it = xy.begin(); it + 1 < xy.end(); it += 2) cdp_syn_push_vertex(it[0], it[1]);
  cdp_syn_push_end_group();
}

void outline(float w, std::initializer_list<float> xy) {
  // A line loop joins the last vertex to the first, so the corner points are given once each.
  cdp_syn_push_begin(GDI_PRIM_LINE_LOOP, w, ALW, nullptr);
  for (auto it = xy.begin(); it + 1 < xy.end(); it += 2) cdp_syn_push_vertex(it[0], it[1]);
  cdp_syn_push_end_group();
}

void define_symbols(fuel_data* d) {
  cdp_syn_begin_symbols();
  // Notes where the next symbol starts in the list, so it has to run before anything of that
  // symbol is pushed.
  auto begin = [&](uint32_t n) { d->sym[n] = cdp_syn_list_end(); };
  begin(0);   // tank
  cdp_syn_push_color(WHITE, ALW, nullptr);
  // The outline is the same upside down, with corners at 20 and 205 of 225, so a half turn gives
  // its mirror image for the other tank.
  outline(3, {0, 0, 0, 225, 90, 225, 150, 205, 150, 20, 90, 0});
  cdp_syn_end_symbol();
  begin(1);   // valve
  lines(2, {0, -15, 0, 15});
  cdp_syn_push_arc(0, 0, 0, 360, 15, 3, ALW, nullptr);
  cdp_syn_end_symbol();
  begin(2);   // feed pump
  lines(2, {0, 0, 0, -18});
  outline(2, {-9, -18, 0, -38, 9, -18});
  cdp_syn_push_arc(0, -43, 0, 360, 5, 3, ALW, nullptr);
  cdp_syn_end_symbol();
  begin(3);   // pressure switch
  lines(2, {0, 0, -15, 0, -15, 7, -31, -7});
  outline(2, {-15, 7, -15, -7, -31, -7, -31, 7});
  cdp_syn_end_symbol();
  begin(4);   // DC pump
  // Draws the same cross twice, turned 8 degrees each way, and sets the angle back to 0 after each
  // so that the turn does not carry over.
  for (float a : {-8.0f, 8.0f}) {
    cdp_syn_push_rotate(a, 0, 0, ALW, nullptr);
    lines(3, {-10, -10, 10, 10, -10, 10, 10, -10});
    cdp_syn_push_rotate(0, 0, 0, ALW, nullptr);
  }
  cdp_syn_end_symbol();
  begin(5);   // failure cross
  // The red is not reset here; the page list sets a colour again before drawing anything else
  // after a cross.
  cdp_syn_push_color(RED, ALW, nullptr);
  lines(3, {-20, -20, 20, 20, 20, -20, -20, 20});
  cdp_syn_end_symbol();
}

// ---- page list ----

void valve(const fuel_data* d, float x, float y, uint16_t green, uint16_t turn90, uint16_t turn45) {
  cdp_syn_push_color(WHITE, ALW, nullptr);
  // Pushed after the white, so it takes over only while the green row holds.
  cdp_syn_push_color(GREEN, green, nullptr);
  // The two turns are undone below under the same conditions, in reverse order. The fuel 1 valve
  // uses rows 22 and 24, which need discrete 115 set and clear, so at most one applies; with
  // neither, the bar stays upright.
  cdp_syn_push_rotate(90, x, y, turn90, nullptr);
  cdp_syn_push_rotate(45, x, y, turn45, nullptr);
  cdp_syn_push_call(d->sym[1], x, y, ALW);
  cdp_syn_push_rotate(0, x, y, turn45, nullptr);
  cdp_syn_push_rotate(0, x, y, turn90, nullptr);
}

// A line that is solid while `solid` holds (white, green while `green`) and yellow dashes while
// `dashed` holds.
struct seg {
  float x0, y0, x1, y1;
  uint8_t dashes;
};
void feed(std::initializer_list<seg> segs, uint16_t solid, uint16_t green, uint16_t dashed) {
  cdp_syn_push_begin(GDI_PRIM_LINES, 2, solid, nullptr);
  cdp_syn_push_color(WHITE, ALW, nullptr);
  cdp_syn_push_color(GREEN, green, nullptr);
  for (const seg& s : segs) {
    cdp_syn_push_vertex(s.x0, s.y0);
    cdp_syn_push_vertex(s.x1, s.y1);
  }
  cdp_syn_push_end_group();
  // The same segments again as dashes. Callers pass opposite rows for solid and dashed, such as 10
  // and 12 for the FUEL 1 LO PRES alert, so one of the two forms shows.
  cdp_syn_push_begin(GDI_PRIM_LINES, 2, dashed, nullptr);
  cdp_syn_push_color(YELLOW, ALW, nullptr);
  for (const seg& s : segs) cdp_syn_push_dashed_line(s.x0, s.y0, s.x1, s.y1, s.dashes, 0.6f);
  cdp_syn_push_end_group();
}

void define_page(fuel_data* d) {
  const bool k = d->size != 0;
  // Picks the first value for page size 0 and the second otherwise. Apart from the translate, each
  // pair differs by 22; with the 84 of the translate that makes 106, the same shift that
  // init_gauges gives the gauges, which are placed without the translate.
  auto X = [k](float a, float b) { return k ? b : a; };
  cdp_syn_begin_page_list(SOURCES, CONDS, d->results, CDP_SYN_FUEL_CONDS, cdp_pg_syn_fuel_cond_cb);
  cdp_syn_set_src_cnt(uint16_t(SRCS));
  cdp_syn_push_translate(X(438.5f, 354.5f), 0);
  // Tanks, the left one mirrored.
  cdp_syn_push_call(d->sym[0], X(242, 220), 30, ALW);
  // A half turn about 217, 142 carries the tank from x 242 to 392 over to x 42 to 192. The angle
  // goes back to 0 right after it.
  cdp_syn_push_rotate(180, X(217, 195), 142, ALW, nullptr);
  cdp_syn_push_call(d->sym[0], X(242, 220), 30, ALW);
  cdp_syn_push_rotate(0, X(217, 195), 142, ALW, nullptr);
  cdp_syn_push_bitmap(38, X(82, 60), 454, 36, 85, ALW, nullptr);
  cdp_syn_push_bitmap(38, X(314, 292), 454, 36, 85, ALW, nullptr);
  // Crossfeed valve.
  const float vx = X(217, 195);
  valve(d, vx, 70, 0, 0, 2);   // green and turned 90 degrees while row 0, 45 while row 2
  // No colour is set here, so the pipe stubs take the white or green that the valve left. They
  // start 15 from its centre, at the edge of its circle.
  lines(2, {X(202, 180), 70, X(172, 150), 70, X(232, 210), 70, X(262, 240), 70});
  cdp_syn_push_call(d->sym[5], vx, 70, 1);
  cdp_syn_push_color(WHITE, ALW, nullptr);
  cdp_syn_push_text(X(205, 183), 91, "XFR", 12, ALW, nullptr);
  // DC pump on its grey disc.
  cdp_syn_push_color(GREY, ALW, nullptr);
  cdp_syn_push_arc(X(168, 146), 170, 0, 360, 15, 16, ALW, nullptr);
  cdp_syn_push_color(WHITE, ALW, nullptr);
  cdp_syn_push_color(GREEN, 3, nullptr);
  cdp_syn_push_call(d->sym[4], X(168, 146), 170, ALW);
  cdp_syn_push_call(d->sym[5], X(168, 146), 170, 4);
  // Feed pumps.
  const float lx = X(132, 110), rx = X(302, 280);
  for (const auto& [x, green, fault] : {std::tuple<float, uint16_t, uint16_t>{lx, 6, 8}, {rx, 7, 9}}) {
    cdp_syn_push_color(WHITE, ALW, nullptr);
    cdp_syn_push_color(GREEN, green, nullptr);
    // Comes last so that a feed fault turns the pump white even while the green row holds.
    cdp_syn_push_color(WHITE, fault, nullptr);
    cdp_syn_push_call(d->sym[2], x, 200, ALW);
    cdp_syn_push_call(d->sym[5], x, 175, fault);
  }
  // Feed lines.
  feed({{lx, 200, lx, 259, 5}}, 10, 14, 12);
  feed({{rx, 200, rx, 259, 5}}, 11, 15, 13);
  // The DC pump line joins both feed lines and follows the pump's own rows: solid without its
  // failure alert, green while row 3 holds, dashed on failure.
  feed({{lx, 200, rx, 200, 15}, {X(154, 132), 178, X(154, 132), 200, 2}}, 5, 3, 4);
  // Shutoff valves.
  valve(d, lx, 274, 20, 22, 24);
  cdp_syn_push_call(d->sym[5], lx, 274, 28);
  valve(d, rx, 274, 21, 23, 25);
  cdp_syn_push_call(d->sym[5], rx, 274, 29);
  // Engine feed lines.
  feed({{lx, 289, lx, 489, 15}, {lx, 489, X(117, 95), 489, 2}}, 10, 20, 12);
  feed({{rx, 289, rx, 489, 15}, {rx, 489, X(317, 295), 489, 2}}, 11, 21, 13);
  // Pressure switches.
  cdp_syn_push_color(WHITE, ALW, nullptr);
  cdp_syn_push_color(GREEN, 26, nullptr);
  cdp_syn_push_call(d->sym[3], lx, 424, ALW);
  cdp_syn_push_call(d->sym[5], X(112, 90), 424, 16);
  cdp_syn_push_color(WHITE, ALW, nullptr);
  cdp_syn_push_color(GREEN, 27, nullptr);
  // The switch symbol extends to the left of its origin, so a half turn puts it on the outer side
  // of the right feed line.
  cdp_syn_push_rotate(180, rx, 424, ALW, nullptr);
  cdp_syn_push_call(d->sym[3], rx, 424, ALW);
  cdp_syn_push_rotate(0, rx, 424, ALW, nullptr);
  cdp_syn_push_call(d->sym[5], X(322, 300), 424, 17);
  cdp_syn_push_end_list();
}

// ---- values ----

float sum_or_inv(float a, float b) { return a == INV || b == INV ? INV : a + b; }

// True when one of the four packets can be read and has the bit set; a packet that cannot be read
// counts as not set.
bool psw_flag(uint32_t bit) {
  for (uint16_t id : PSW_PKTS) {
    uint32_t w = 0;
    if (iohub_c_pkt_get_part(id, 0, sizeof w, &w) && (w & bit)) return true;
  }
  return false;
}

void set_src(cdp_gauge_val_src& s, float v) { s.pos = s.reading = v; }

void update_values(fuel_data* d) {
  cdp_syn_fuel_vals& v = d->v;
  v.left_lb = iop_zok_get_anlg_in_or_inv(152);
  v.right_lb = iop_zok_get_anlg_in_or_inv(153);
  // A total needs both tanks: with 400 on the left and no value on the right it is INV, not 400.
  v.total_lb = sum_or_inv(v.left_lb, v.right_lb);
  v.left_kg = iop_zok_get_anlg_in_or_inv(60);
  v.right_kg = iop_zok_get_anlg_in_or_inv(65);
  v.total_kg = sum_or_inv(v.left_kg, v.right_kg);
  v.used = iop_eis_get_fuel_used();
  // The flags have to be fresh before the page is drawn, since the condition callback reads them
  // and not the packets.
  d->flag[0] = psw_flag(PSW_BIT_1);
  d->flag[1] = psw_flag(PSW_BIT_2);
  // Both units are read each time, but only the one chosen at open reaches the gauges.
  set_src(d->src_left, d->lb ? v.left_lb : v.left_kg);
  set_src(d->src_right, d->lb ? v.right_lb : v.right_kg);
  set_src(d->src_total, d->lb ? v.total_lb : v.total_kg);
  set_src(d->src_used, v.used);
}

// Passes the current message on, so the widgets see the open message from open and the draw or
// update message from draw.
void run_widgets(cdp_ctx* ctx, fuel_data* d) { cdp_fld_draw_all(ctx, ctx->msg, &d->list, d->states, nullptr, CDP_FLD_NONE); }

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<fuel_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(fuel_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->size = cdp_syn_page_size();
  d->lb = cdp_cnvt_get_unit_code(KIND_FUEL) == CDP_SYN_FUEL_UNIT_LB;
  cdp_syn_page_set_wnd(ctx, d->size);
  cdp_syn_page_init_skeys(ctx, SKEY_ROW_FUEL);
  // The unit and size are known by now. The symbols have to come before the page list, which
  // stores calls to their addresses.
  init_gauges(d);
  define_symbols(d);
  define_page(d);
  p->fld_sel = CDP_FLD_NONE;
  run_widgets(ctx, d);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void draw(cdp_ctx* ctx, fuel_data* d) {
  cdp_syn_page_fill_black(ctx);
  // Runs before the page and the widgets so that both show the same set of values; the widgets
  // come last and lie on top of the drawing.
  update_values(d);
  cdp_syn_draw_page(ctx);
  run_widgets(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

bool dscrt_set(uint16_t n) {
  uint8_t v = 0;
  // A discrete that cannot be read counts as not set, so v is only used after a successful read.
  return iohub_dscrt_data_get_in(n, &v) && v != 0;
}

}  // namespace

extern "C" uint8_t cdp_pg_syn_fuel_cond_cb(cdp_ctx* ctx, uint16_t r) {
  const fuel_data* d = ctx ? data_of(ctx->cur) : nullptr;
  if (!d) return 0;
  const uint8_t* res = d->results;
  switch (r) {
    // The engine's N2 is above the limit of 0.3, or row 3 holds without the DC pump alert. With
    // row 6 at 0, row 3 at 1 and row 4 at 0 the result is 1; the alert turns it to 0.
    case 14: return res[6] || (res[3] && !res[4]);
    case 15: return res[7] || (res[3] && !res[4]);
    // Needs all three: the packet flag, discrete 382 and no switch failure alert. This row colours
    // both the shutoff valve and the engine feed line green.
    case 20: return d->flag[0] && dscrt_set(382) && !sys_usr_alrt_is_set_text("FUEL 1 PSW FAIL");
    case 21: return d->flag[1] && dscrt_set(383) && !sys_usr_alrt_is_set_text("FUEL 2 PSW FAIL");
    case 26: return !d->flag[0];
    case 27: return !d->flag[1];
    default: return 0;
  }
}

extern "C" const uint8_t* cdp_pg_syn_fuel_results(const cdp_page_inst* page) {
  const fuel_data* d = data_of(page);
  return d ? d->results : nullptr;
}

// Points into the page data, which each draw updates, so a caller sees later values through the
// same pointer and must drop it when the page data goes.
extern "C" const cdp_syn_fuel_vals* cdp_pg_syn_fuel_vals(const cdp_page_inst* page) {
  const fuel_data* d = data_of(page);
  return d ? &d->v : nullptr;
}

extern "C" void cdp_pg_syn_fuel_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  if (op == CDP_OP_OPEN) {
    open(ctx);
    cdp_syn_page_open_popup(ctx, SKEY_ROW_FUEL);
    return;
  }
  // Null when the page has no data, for instance after a failed allocation; other messages are
  // then ignored.
  fuel_data* d = data_of(ctx->cur);
  if (!d) return;
  switch (op) {
    case CDP_OP_UNCOVERED: cdp_syn_page_open_popup(ctx, SKEY_ROW_FUEL); break;
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE: draw(ctx, d); break;
    default: break;
  }
}
