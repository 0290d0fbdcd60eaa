// The ELECTRICAL page of airframe 29: its symbols, condition rows over discretes, inputs, bus
// alerts and the battery current, its page list, its current boxes and voltmeter dials, and the
// RA TEST output.
#include "cdp_pg_syn2_elec.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "cdp_engn_cnfg.h"
#include "cdp_gauge_box.h"
#include "cdp_gauge_dial.h"
#include "cdp_skey_std.h"
#include "cdp_syn_page.h"
#include "cdp_synoptics.h"
#include "iohub_dscrt_data_intf.h"
#include "iop_zok_intf.h"
#include "mth.h"
#include "sys_usr_alrt.h"

// Draws an electrical synoptic from recorded command lists and a few live gauge widgets. Opening
// the page allocates its data, records the symbols, then a page list that calls them under
// numbered condition rows, and posts an UPDATE. The rows read through a table of addresses, some
// of them those of the file-wide g_bus and g_batt_amps, so a draw refreshes these variables and
// the recorded list needs no rebuilding. A draw runs the page list first and then consults the row
// results to decide which generator boxes appear. The key table here also serves the FUEL page's
// popup.
extern "C" const cdp_skey_row cdp_syn2_skey_rows[CDP_SYN2_SKEY_ROWS] = {
    {3354, 0, CDP_SKEY_KIND_SEL, 0, 5, 0xFF, 0, 0xFF, 0},     // RA TEST, a toggle
    {1301, 0, CDP_SKEY_KIND_PLAIN, 0, 8, 0xFF, 0, 0xFF, 0},   // ELEC
    {1772, 0, CDP_SKEY_KIND_PLAIN, 0, 9, 0xFF, 0, 0xFF, 0},   // FUEL
    {1920, 0, CDP_SKEY_KIND_PLAIN, 0, 10, 0xFF, 0, 0xFF, 0},  // GEN
};

namespace {

// Reached only when a constant table names a value that its source table lacks, which stops
// the build: a condition row never names a source past the table.
uint16_t not_in_table() { return 0xFFFF; }

// Stands for a reading that is not available. It is tested with ==, so it has to pass unscaled and
// unrounded from the input getters to the widgets' sources.
constexpr float INV = 9.9e24f;
constexpr uint32_t WHITE = 0xFFFFFFFFu, GREEN = 0xFF00FF00u, RED = 0xFFFF0000u, YELLOW = 0xFFFFFF00u,
                   GREY = 0xFF808080u, BOX_GREEN = 0xFF00C000u;
constexpr uint16_t ALW = CDP_SYN_ALWAYS;
constexpr uint8_t OWN_LEVEL = 0;
constexpr uint32_t TYPE_BOX = 0x6B, TYPE_DIAL = 0x68;
constexpr float HYST_PCT = 40;

// Bus flags and the signed battery current the condition rows read (one set for the task).
int32_t g_bus[6];
float g_batt_amps;
// In the order of g_bus: draw sets flag i from text i, and rows 11, 13, 15, 17, 19 and 21 test
// flags 0 to 5.
const char* const BUS_ALERTS[6] = {"VOLT_BUS_1", "VOLT_BUS_2", "VOLT_BUS_3", "VOLT_BUS_4", "ESS_BUS", "BAT_BUS"};

// ---- value sources and condition rows ----

const uint16_t DSCRT[] = {251, 119, 1, 245, 231, 232, 111};
const uint16_t ANALOG[] = {4, 5, 114, 115, 101, 100};
const int32_t I_CONSTS[] = {0, 1};
// The current is rounded to steps of 1 before the rows see it, so these limits split it into 1 and
// above, 0, and -1 and below.
const float F_CONSTS[] = {0.5f, -0.5f};
// Row numbers in CONDS: 8 and 9 are discrete 245 at 1 and at 0, which rows 23 and 24 combine with
// discrete 1. A row inserted ahead of them means changing these numbers too.
const int32_t ROW_REFS[] = {8, 9};

// Turns a channel number into its place in the source table, the position in tbl plus base. For
// example a_(114) finds position 2 and gives 7 + 2 = 9, and d_(245) gives 0 + 3 = 3.
template <typename T, uint32_t N>
constexpr uint16_t index_in(const T (&tbl)[N], T v, uint32_t base) {
  for (uint32_t i = 0; i < N; ++i)
    if (tbl[i] == v) return uint16_t(base + i);
  return not_in_table();
}
// Each block starts where the one before it ends: discretes 0-6, analogs 7-12, bus flags 13-18,
// current 19, integers 20-21, floats 22-23, row references 24-25, so SRCS is 26. The counts added
// here must equal the array lengths, and the loops in src_table repeat them.
constexpr uint32_t S_DSCRT = 0, S_ANLG = S_DSCRT + 7, S_BUS = S_ANLG + 6, S_AMPS = S_BUS + 6, S_ICONST = S_AMPS + 1,
                   S_FCONST = S_ICONST + 2, S_ROW = S_FCONST + 2, SRCS = S_ROW + 2;
constexpr uint16_t d_(uint16_t n) { return index_in(DSCRT, n, S_DSCRT); }
constexpr uint16_t a_(uint16_t n) { return index_in(ANALOG, n, S_ANLG); }
constexpr uint16_t ZERO = S_ICONST, ONE = S_ICONST + 1;

// Stores addresses, not values, so a row sees what g_bus and g_batt_amps hold at the time it is
// evaluated.
struct src_table {
  cdp_syn_src s[SRCS];
  src_table() : s{} {
    for (uint32_t i = 0; i < 7; ++i) s[S_DSCRT + i] = {CDP_SYN_SRC_DSCRT, &DSCRT[i]};
    for (uint32_t i = 0; i < 6; ++i) s[S_ANLG + i] = {CDP_SYN_SRC_ANLG, &ANALOG[i]};
    for (uint32_t i = 0; i < 6; ++i) s[S_BUS + i] = {CDP_SYN_SRC_I32, &g_bus[i]};
    s[S_AMPS] = {CDP_SYN_SRC_F32, &g_batt_amps};
    for (uint32_t i = 0; i < 2; ++i) s[S_ICONST + i] = {CDP_SYN_SRC_I32, &I_CONSTS[i]};
    for (uint32_t i = 0; i < 2; ++i) s[S_FCONST + i] = {CDP_SYN_SRC_F32, &F_CONSTS[i]};
    for (uint32_t i = 0; i < 2; ++i) s[S_ROW + i] = {CDP_SYN_SRC_COND, &ROW_REFS[i]};
  }
};
const src_table SRC_TBL;

constexpr cdp_syn_cond eq(uint16_t a, uint16_t b) { return {a, b, CDP_SYN_EQ}; }
// The validity test concerns one source; giving it twice keeps the second index inside the table
// as well.
constexpr cdp_syn_cond inv(uint16_t a) { return {a, a, CDP_SYN_INVALID}; }

// define_page, draw and ROW_REFS name these rows by number, so a row put in the middle shifts the
// later numbers they use. The bus rows alternate between flag and invalid: BUS 3 (i = 2) has its
// flag at 11 + 2 * 2 = 15 and its validity row at 16.
constexpr cdp_syn_cond CONDS[CDP_SYN2_ELEC_CONDS] = {
    eq(d_(251), ZERO), eq(d_(251), ONE), inv(d_(251)),                                     // 0-2
    eq(d_(119), ONE), eq(d_(119), ZERO), inv(d_(119)),                                     // 3-5
    eq(d_(1), ONE), inv(d_(1)),                                                            // 6, 7
    eq(d_(245), ONE), eq(d_(245), ZERO), inv(d_(245)),                                     // 8-10
    eq(S_BUS + 0, ONE), inv(a_(4)), eq(S_BUS + 1, ONE), inv(a_(5)),                        // 11-14
    eq(S_BUS + 2, ONE), inv(a_(114)), eq(S_BUS + 3, ONE), inv(a_(115)),                    // 15-18
    eq(S_BUS + 4, ONE), inv(a_(101)), eq(S_BUS + 5, ONE), inv(a_(100)),                    // 19-22
    {d_(1), S_ROW, CDP_SYN_AND}, {d_(1), S_ROW + 1, CDP_SYN_AND},                          // 23, 24
    eq(d_(231), ZERO), eq(d_(231), ONE), eq(d_(232), ONE),                                 // 25-27
    {S_AMPS, S_FCONST, CDP_SYN_GT}, {S_AMPS, S_FCONST + 1, CDP_SYN_LT},                    // 28, 29
    inv(d_(232)), inv(d_(231)),                                                            // 30, 31
    eq(d_(111), ONE), eq(d_(111), ZERO), inv(d_(111)),                                     // 32-34
};

// ---- page data ----

struct item {
  float step, raw, shown;
};

// The widgets are bound to elements of src and the page list writes to results, both by address,
// so this block must stay where it was allocated. items and src run in parallel: standby, main and
// battery current, then the two voltmeters.
struct elec2_data {
  item items[5];
  cdp_gauge_tri stby, main, batt;
  cdp_gauge_dial dial[2];
  cdp_gauge_val_src src[5];   // pos and reading: the items' displayed values (the battery box its magnitude)
  const cdp_syn_rec* sym[CDP_SYN2_ELEC_SYMBOLS];
  uint8_t results[CDP_SYN2_ELEC_CONDS];
  uint8_t ra_test;
  uint8_t size;
};

elec2_data* data_of(const cdp_page_inst* p) { return p ? static_cast<elec2_data*>(p->data) : nullptr; }

// ---- widgets ----

cdp_gauge_scale record(uint32_t n) {
  cdp_engn_gauge g{};
  cdp_engn_gauge_get(n, &g);
  return g.scale;
}

// One band of ±v, the box green.
cdp_gauge_scale current_scale(float v) {
  cdp_gauge_scale s{};
  s.count = 1;
  s.min = -v;
  s.max = v;
  s.val[0] = v;
  s.extra[0] = BOX_GREEN;
  s.zone[0] = 6;
  return s;
}

// 221 is the middle of the feed outline, which symbols 13 and 32 place from 170 + 40 to 170 + 62.
// The readout is offset by half the box size of 50 by 22.
void init_box(cdp_gauge_tri& b, const cdp_gauge_scale& s, float x, const cdp_gauge_val_src* src) {
  cdp_gauge_box_init(&b, "", &s, x, 221, 50, 22);
  b.rdout_cnt = 1;
  cdp_gauge_rdout_rec& r = b.rdouts[0];
  r.x = x + 25, r.y = 221 + 11, r.fx = 0.5f, r.fy = 0.5f, r.size = 18;
  memset(b.rdout_fmt.unit, 0, sizeof b.rdout_fmt.unit);
  b.rdout_fmt.unit[0] = 'A';
  cdp_gauge_tri_bind_vals(src, 1, &b);
}

// The x positions are those of the page list plus its translation, so the two must change
// together: the standby generator at 53 gives 53 + 438.5 = 491.5, or 53 + 354.5 = 407.5 when size
// is nonzero. Main uses 128 and the battery 278. Record 8 supplies the limits of the three boxes.
void init_widgets(elec2_data* d) {
  const bool k = d->size != 0;
  const cdp_gauge_scale r8 = record(8);
  init_box(d->stby, current_scale(r8.val[5]), k ? 407.5f : 491.5f, &d->src[0]);
  init_box(d->main, current_scale(r8.val[3]), k ? 482.5f : 566.5f, &d->src[1]);
  cdp_gauge_scale b = r8;
  b.zone[0] = 6;
  init_box(d->batt, b, k ? 632.5f : 716.5f, &d->src[2]);
  cdp_gauge_scale r9 = record(9);
  r9.extra[0] = RED;
  r9.zone[0] = 6;
  cdp_engn_range rr{};
  const bool have_rng = cdp_engn_readout_get(9, &rr);
  for (uint32_t i = 0; i < 2; ++i) {
    cdp_gauge_dial& g = d->dial[i];
    // The readout at x + 35 falls on a bus label: 664.5 + 35 = 438.5 + 261 for ESS BUS, and 80
    // further on for BAT BUS at 341.
    const float x = (k ? 580.5f : 664.5f) + 80.0f * i;
    cdp_gauge_dial_init(&g, "", &r9, x, 408, 70, 70);
    // The sweep is 390 - 150 = 240 degrees; end runs past 360 instead of wrapping to 30, which
    // keeps it above start. Both are set before the marks are calculated.
    g.start = 150;
    g.end = 390;
    g.rdout.x = x + 35, g.rdout.y = 408 - 9, g.rdout.fx = g.rdout.fy = 0.5f, g.rdout.size = 9;
    // Without a readout record the dial keeps the limits its init gave it.
    if (have_rng) g.rdout.min = rr.min, g.rdout.max = rr.max;
    memset(g.rdout_fmt.unit, 0, sizeof g.rdout_fmt.unit);
    g.rdout_fmt.unit[0] = 'V';
    cdp_gauge_dial_bind_val(&d->src[3 + i], 1, &g);
    cdp_gauge_dial_calc_marks(&r9, &g);
  }
}

// Passes the page's own message on, so the widget acts on the same op that brought the page here.
void run_widget(cdp_ctx* ctx, uint32_t type, void* state) {
  const uint32_t desc = type, pos = 0;
  if (type == TYPE_BOX) cdp_fld_box_gauge_evnt(ctx, &desc, &pos, state, ctx->msg);
  else cdp_fld_dial_evnt(ctx, &desc, &pos, state, ctx->msg);
}

// ---- symbols ----

void prim(int32_t mode, std::initializer_list<float> xy) {
  cdp_syn_push_begin(mode, 2, ALW, nullptr);
  // Takes the numbers two at a time as x and y; the it + 1 test drops a last number without a
  // partner instead of reading past the list.
  for (auto it = xy.begin(); it + 1 < xy.end(); it += 2) cdp_syn_push_vertex(it[0], it[1]);
  cdp_syn_push_end_group();
}
void lines(std::initializer_list<float> xy) { prim(GDI_PRIM_LINES, xy); }
void poly(std::initializer_list<float> xy) { prim(GDI_PRIM_LINE_STRIP, xy); }
void outline(std::initializer_list<float> xy) { prim(GDI_PRIM_LINE_LOOP, xy); }
void circle(float x, float y, float r) { cdp_syn_push_arc(x, y, 0, 360, r, 2, ALW, nullptr); }
void text(float x, float y, const char* t, float h) { cdp_syn_push_text(x, y, t, h, ALW, nullptr); }

// sym stores the current end of the list as the start of symbol n, so it has to come before that
// symbol's commands and end after them. Coordinates are relative to the point that a call in the
// page list gives.
void define_symbols(elec2_data* d) {
  cdp_syn_begin_symbols();
  auto sym = [&](uint32_t n) { d->sym[n] = cdp_syn_list_end(); };
  auto end = [] { cdp_syn_end_symbol(); };
  sym(0);   // invalid contactor
  cdp_syn_push_color(WHITE, ALW, nullptr);
  circle(0, 0, 13);
  lines({0, 13, 0, 25});
  cdp_syn_push_rect(0, 0, 26, 26, 0.5f, 0.5f, ALW, nullptr);
  end();
  sym(1);
  cdp_syn_push_rect(0, 65, 37, 9, 0.5f, 0, ALW, nullptr);
  end();
  sym(2);
  cdp_syn_push_rect(245, 45, 20, 20, 0.5f, 0, ALW, nullptr);
  end();
  sym(3);
  cdp_syn_push_rect(0, 0, 50, 35, 0.5f, 0.5f, ALW, nullptr);
  end();
  sym(4);   // bus frame
  outline({0, 0, 300, 0, 300, 25, 0, 25});
  end();
  sym(5);   // bus-tie switch
  cdp_syn_push_color(GREEN, ALW, nullptr);
  poly({262, -53, 325, -53, 325, 80});
  lines({325, 45, 258, 45, 245, 68, 245, 80});
  cdp_syn_push_color(WHITE, ALW, nullptr);
  circle(255, 45, 3);
  circle(245, 65, 3);
  circle(235, 45, 3);
  end();
  sym(6);
  lines({245, 62, 238, 42});
  end();
  sym(7);
  lines({235, 42, 235, 25});
  end();
  sym(8);
  lines({245, 62, 252, 42});
  end();
  for (uint32_t n : {9u, 10u, 17u}) {   // generator
    sym(n);
    circle(0, 0, 25);
    poly({-5, 25, -5, 31, 5, 31, 5, 25});
    poly({-5, -25, -5, -31, 5, -31, 5, -25});
    end();
  }
  const struct {
    uint32_t n;
    const char* t;
    float x;
  } names[] = {{11, "STBY", -18}, {18, "MAIN", -19}, {28, "GPU", -14}, {30, "BAT", -14}};
  for (const auto& s : names) {
    sym(s.n);
    text(s.x, -6, s.t, 12);
    end();
  }
  sym(12);
  lines({0, 31, 0, 92});
  end();
  sym(13);   // generator feed
  outline({-25, 40, 25, 40, 25, 62, -25, 62});
  lines({0, 31, 0, 40, 0, 62, 0, 92});
  end();
  sym(14);   // closed contactor
  circle(0, 0, 13);
  // Line primitives take points in pairs, so a continued line repeats its joint: 0,-13 to 0,13,
  // then 0,13 to 0,25.
  lines({0, -13, 0, 13, 0, 13, 0, 25});
  end();
  sym(15);   // open contactor
  circle(0, 0, 13);
  lines({-13, 0, 13, 0});
  end();
  sym(16);
  lines({0, 13, 0, 25});
  end();
  sym(19);
  lines({0, 0, 0, 55});
  end();
  const struct {
    uint32_t n;
    const char* t;
    float x;
  } buses[] = {{20, "BUS 1", -20}, {21, "BUS 2", -20}, {22, "BUS 3", -20},
               {23, "BUS 4", -20}, {24, "ESS BUS", -28}, {25, "BAT BUS", -28}};
  for (const auto& b : buses) {
    sym(b.n);
    text(b.x, 65, b.t, 9);
    end();
  }
  sym(26);   // GPU connector
  cdp_syn_push_arc(-10, 0, 90, 270, 13, 2, ALW, nullptr);
  cdp_syn_push_arc(10, 0, -90, 90, 13, 2, ALW, nullptr);
  lines({-10, 13, 10, 13, -10, -13, 10, -13});
  end();
  sym(27);
  lines({0, 13, 0, 92});
  end();
  sym(29);   // battery
  outline({-25, -17, -25, 17, 25, 17, 25, -17});
  end();
  sym(31);
  text(-30, -30, "BAT OVHT", 9);
  end();
  sym(32);   // battery feed
  outline({-25, 40, 25, 40, 25, 62, -25, 62});
  lines({0, 17, 0, 40, 0, 62, 0, 77});
  end();
  sym(33);
  lines({0, 77, 0, 92});
  end();
  sym(34);   // charge arrow
  // Both barbs meet the shaft at -7; the discharge arrow keeps the shaft and has them meet at 7.
  lines({0, 7, 0, -7, -3, 0, 0, -7, 3, 0, 0, -7});
  end();
  sym(35);   // discharge arrow
  lines({0, 7, 0, -7, -3, 0, 0, 7, 3, 0, 0, 7});
  end();
}

// ---- page list ----

void define_page(elec2_data* d) {
  auto call = [d](uint32_t s, float x, float y, uint16_t cond = ALW) { cdp_syn_push_call(d->sym[s], x, y, cond); };
  // A colour stays in force until another replaces it, so a plain colour followed by one under a
  // condition reads as default and exception.
  auto colour = [](uint32_t c, uint16_t cond = ALW) { cdp_syn_push_color(c, cond, nullptr); };
  cdp_syn_begin_page_list(SRC_TBL.s, CONDS, d->results, CDP_SYN2_ELEC_CONDS, nullptr);
  cdp_syn_set_src_cnt(uint16_t(SRCS));
  cdp_syn_push_translate(d->size ? 354.5f : 438.5f, 0);
  colour(WHITE);
  call(4, 16, 300);
  call(5, 16, 300);
  colour(GREEN);
  const float bx[4] = {41, 91, 141, 191};
  // Rows 11, 13, 15 and 17, so a feed line shows while its bus flag is 1.
  for (uint32_t i = 0; i < 4; ++i) call(19, bx[i], 325, uint16_t(11 + 2 * i));
  const struct {
    uint32_t sym;
    float x;
    uint16_t flag, invalid;
  } labels[] = {{20, 41, 11, 12}, {21, 91, 13, 14}, {22, 141, 15, 16}, {23, 191, 17, 18}, {24, 261, 19, 20}, {25, 341, 21, 22}};
  for (const auto& l : labels) {
    // RED stands unless the flag row holds. For BUS 2, g_bus[1] = 1 makes row 13 true and the
    // label white, while row 14, analog 5 invalid, adds symbol 1 at the label.
    colour(RED);
    colour(WHITE, l.flag);
    call(l.sym, l.x, 325);
    call(1, l.x, 325, l.invalid);
  }
  // Standby generator.
  colour(WHITE);
  call(11, 53, 170);
  // Rows 3, 4 and 5 are discrete 119 at 1, at 0 and invalid: a closed contactor with its feed, an
  // open one below a grey generator, or the invalid mark.
  colour(GREY, 4);
  call(9, 53, 170);
  call(12, 53, 170, 4);
  colour(GREEN);
  call(14, 53, 275, 3);
  call(16, 53, 275, 3);
  call(13, 53, 170, 3);
  colour(WHITE);
  call(15, 53, 275, 4);
  call(16, 53, 275, 4);
  call(0, 53, 275, 5);
  // Main generator.
  colour(WHITE);
  call(18, 128, 170);
  // The polarity is opposite to the standby generator's: the closed state, row 0, is discrete 251
  // at 0, and the open one, row 1, is 251 at 1.
  colour(GREY, 1);
  call(9, 128, 170);
  call(12, 128, 170, 1);
  colour(GREEN);
  call(14, 128, 275, 0);
  call(16, 128, 275, 0);
  call(13, 128, 170, 0);
  colour(YELLOW);
  call(15, 128, 275, 1);
  colour(WHITE);
  call(16, 128, 275, 1);
  call(0, 128, 275, 2);
  // Ground power unit.
  colour(WHITE);
  call(28, 203, 170, 6);
  colour(GREEN);
  call(14, 203, 275, 23);
  call(16, 203, 275, 23);
  colour(WHITE);
  call(15, 203, 275, 24);
  call(16, 203, 275, 24);
  colour(WHITE);
  // The connector is white unless row 24 greys it, and its line is grey unless row 23 turns it
  // green. Both need row 6, discrete 1 at 1, to appear.
  colour(GREY, 24);
  call(26, 203, 170, 6);
  colour(GREY);
  colour(GREEN, 23);
  call(27, 203, 170, 6);
  call(0, 203, 275, 10);
  call(0, 203, 275, 7);
  // Battery.
  colour(WHITE);
  call(30, 278, 170);
  colour(GREEN);
  call(32, 278, 170);
  call(33, 278, 170, 25);
  call(14, 278, 275, 25);
  call(16, 278, 275, 25);
  call(34, 246, 221, 28);
  call(35, 246, 221, 29);
  colour(YELLOW);
  call(15, 278, 275, 26);
  colour(WHITE);
  call(16, 278, 275, 26);
  colour(WHITE);
  // Row 27, discrete 232 at 1, turns the battery outline red and brings up BAT OVHT. Row 30 marks
  // that discrete as invalid, and row 31 does so for the contactor's discrete 231.
  colour(RED, 27);
  call(29, 278, 170);
  call(31, 278, 170, 27);
  call(3, 278, 170, 30);
  call(0, 278, 275, 31);
  // Bus-tie switch.
  colour(GREEN);
  // Symbol 6 leans the switch arm to the contact at 235 and symbol 8 to the one at 255. Row 33,
  // discrete 111 at 0, picks the first and also turns the stub at 235 green.
  call(6, 16, 300, 33);
  colour(GREEN);
  call(8, 16, 300, 32);
  colour(WHITE);
  colour(GREEN, 33);
  call(7, 16, 300);
  call(2, 16, 300, 34);
  cdp_syn_push_end_list();
}

// ---- work ----

// The displayed value: the nearest step while nothing is displayed yet, then the step with
// hysteresis around the value displayed.
void round_item(item& it) {
  // An invalid reading also forgets the shown value, so the next valid one is rounded afresh. With
  // a step of 0.1 a first 27.96 gives floor(279.6 + 0.5) = 280 steps, shown as 28.0.
  if (it.raw == INV) it.shown = INV;
  else if (it.shown == INV) it.shown = std::floor(it.raw / it.step + 0.5f) * it.step;
  else it.shown = utl_round_hyst(it.raw, it.shown, HYST_PCT, it.step);
}

void update_values(elec2_data* d) {
  d->items[0].raw = iop_zok_get_anlg_in_or_inv(2);
  d->items[1].raw = iop_zok_get_anlg_in_or_inv(1);
  float b = iop_zok_get_anlg_in_or_inv(3);
  // Channel 86 stands in when channel 3 has no valid battery current.
  d->items[2].raw = b == INV ? iop_zok_get_anlg_in_or_inv(86) : b;
  d->items[3].raw = iop_zok_get_anlg_in_or_inv(101);
  d->items[4].raw = iop_zok_get_anlg_in_or_inv(100);
  for (item& it : d->items) round_item(it);
  for (uint32_t i = 0; i < 5; ++i) d->src[i].pos = d->src[i].reading = d->items[i].shown;
  const float amps = d->items[2].shown;
  // The box gets the magnitude, while the sign goes to the arrows through g_batt_amps and to the
  // second band's zone. A first reading of -3.2 rounds to -3: the box shows 3, row 29 holds and
  // the zone becomes 6.
  d->src[2].pos = d->src[2].reading = amps == INV ? INV : std::fabs(amps);
  if (amps != INV) {
    g_batt_amps = amps;
    d->batt.rngs[1].zone = amps < 0 ? 6 : 7;
  } else {
    // 0 lies between the two limits, so neither arrow is drawn. The band's zone stays as it was.
    g_batt_amps = 0;
  }
}

// size is set before define_page and init_widgets, which place things by it, and the symbols exist
// before the page list calls them. The items start as INV so that the first reading is rounded
// outright. Without page data it returns and does not mark the message handled.
void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<elec2_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(elec2_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  // Nothing of a previous instance's bus flags and battery current carries over.
  memset(g_bus, 0, sizeof g_bus);
  g_batt_amps = 0;
  d->size = cdp_syn_page_size();
  cdp_syn_page_set_wnd(ctx, d->size);
  cdp_syn_page_init_skeys(ctx, CDP_SYN2_ROW_ELEC);
  cdp_skey_note_syn2_page(CDP_SYN2_ROW_ELEC);
  define_symbols(d);
  define_page(d);
  const float steps[5] = {1, 1, 1, 0.1f, 0.1f};
  for (uint32_t i = 0; i < 5; ++i) d->items[i] = {steps[i], INV, INV};
  init_widgets(d);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

// The bus flags are refreshed first because the rows read them. update_values runs after the page
// list, so the arrows follow the current rounded in the preceding draw, or 0 in the first.
void draw(cdp_ctx* ctx, elec2_data* d) {
  cdp_syn_page_fill_black(ctx);
  for (uint32_t i = 0; i < 6; ++i) g_bus[i] = sys_usr_alrt_is_set_text(BUS_ALERTS[i]) ? 1 : 0;
  cdp_syn_draw_page(ctx);
  update_values(d);
  // Rows 3 and 0 also draw the feed outlines, so a generator's box comes and goes with its
  // outline.
  if (d->results[3]) run_widget(ctx, TYPE_BOX, &d->stby);
  if (d->results[0]) run_widget(ctx, TYPE_BOX, &d->main);
  run_widget(ctx, TYPE_BOX, &d->batt);
  for (cdp_gauge_dial& g : d->dial) run_widget(ctx, TYPE_DIAL, &g);
  iohub_dscrt_data_set_out(CDP_SYN2_ELEC_DSCRT_RA_TEST, d->ra_test);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void open_popup(cdp_ctx* ctx) {
  cdp_syn_page_open_popup_with(ctx, cdp_syn2_skey_rows, CDP_SYN2_SKEY_ROWS, OWN_LEVEL, CDP_SYN2_ROW_ELEC);
}

}  // namespace

// The pointer leads into the page's data and is good for as long as that data exists.
extern "C" const uint8_t* cdp_pg_syn2_elec_results(const cdp_page_inst* page) {
  const elec2_data* d = data_of(page);
  return d ? d->results : nullptr;
}

// Gives the magnitude shown in the box, with the sign gone: -3 comes back as 3.
extern "C" float cdp_pg_syn2_elec_batt_amps(const cdp_page_inst* page) {
  const elec2_data* d = data_of(page);
  return d ? d->src[2].reading : INV;
}

extern "C" void cdp_pg_syn2_elec_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  // Handled ahead of the data lookup because open is what creates the data.
  if (op == CDP_OP_OPEN) {
    open(ctx);
    open_popup(ctx);
    return;
  }
  elec2_data* d = data_of(ctx->cur);
  if (!d) return;
  switch (op) {
    case CDP_OP_UNCOVERED: open_popup(ctx); break;
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE: draw(ctx, d); break;
    case CDP_OP_SKEY_PRESS:
      // Records the toggle; the output itself is written by draw. A result other than 1 counts as
      // off.
      d->ra_test = cdp_skey_is_sel(ctx, CDP_SYN2_ROW_RA_TEST) == 1 ? 1 : 0;
      ctx->dspch_state = CDP_DSPCH_HANDLED;
      break;
    default: break;
  }
}
