// The ELECTRICAL synoptic page of airframe 31: its symbols, condition rows (with the voltage
// hysteresis and sensor choice of its callback), readout texts and page list.
#include "cdp_pg_syn_elec.h"

#include <cstring>
#include <initializer_list>
#include <utility>

#include "cdp_syn_page.h"
#include "cdp_synoptics.h"
#include "iohub_dscrt_data_intf.h"
#include "iop_zok_intf.h"

namespace {

// Reached only when a constant table names a value that its source table lacks, which stops
// the build: a condition row never names a source past the table.
uint16_t not_in_table() { return 0xFFFF; }

constexpr uint32_t WHITE = 0xFFFFFFFFu, GREEN = 0xFF00FF00u, YELLOW = 0xFFFFFF00u;
constexpr uint16_t ALW = CDP_SYN_ALWAYS;
// This row number goes both to cdp_syn_page_init_skeys at open and to each popup call, so the two
// stay on the same row.
constexpr uint8_t SKEY_ROW_ELEC = 25;
constexpr float SYM_TXT_H = 15, RDOUT_TXT_H = 12, OFF_BELOW = 10;
constexpr const char UNREADABLE[] = "----";

// ---- readouts ----

struct rdout_row {
  uint16_t input;
  const char* fmt;
};
// The order must match the T_ enum below, since its values index the text buffers filled from this
// table: T_TEMP1 is 9 and RDOUTS[9] reads input 116. The literal is split after \x91 because C is
// a hex digit and would otherwise become part of the escape.
const rdout_row RDOUTS[CDP_SYN_ELEC_TEXTS] = {
    {114, "%.1fV"}, {115, "%.1fV"}, {1, "%.0fA"},   {2, "%.0fA"},   {210, "%.0fA"},          {211, "%.0fA"},
    {209, "%.1fV"}, {4, "%.1fV"},   {5, "%.1fV"},   {116, "%.0f\x91" "C"}, {212, "%.0f\x91" "C"},
};
enum : uint32_t { T_ALT_V1, T_ALT_V2, T_AMPS1, T_AMPS2, T_RH_AMPS1, T_RH_AMPS2, T_GPU_V, T_BATT_V1, T_BATT_V2, T_TEMP1, T_TEMP2 };

// ---- value sources ----

const char* const ALERTS[] = {"GEN 1 OFF BUS", "GEN 2 OFF BUS", "DC BUS 1 OFF", "DC BUS 2 OFF", "SHED BUS OFF",
                              "EMER BUS OFF"};
// Analog inputs that condition rows may name through anlg(). The sensor choice and hysteresis rows
// read their inputs directly by number in the callback instead of through this table.
const uint16_t ANALOG[] = {26, 51, 114, 115, 1, 2, 210, 211, 209, 4, 5, 116, 212, 206};
// Discretes 357 to 360 are absent because the callback reads them itself for rows 58 and 59.
const uint16_t DSCRT[] = {353, 354, 355, 356, 366, 367, 369};
const float CONSTS[] = {0, 10, 18, 26, 0.5f, 325, 650, -18, 1};
// Rows whose results other rows use as operands. A row must be listed here before either(), both()
// or clear() can name it.
const int32_t ROW_REFS[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 24, 25, 34, 46};

constexpr uint32_t N_ALRT = sizeof ALERTS / sizeof ALERTS[0], N_ANLG = sizeof ANALOG / sizeof ANALOG[0],
                   N_DSCRT = sizeof DSCRT / sizeof DSCRT[0], N_CONST = sizeof CONSTS / sizeof CONSTS[0],
                   N_ROW = sizeof ROW_REFS / sizeof ROW_REFS[0];
// The five kinds of source share one index space, each block starting where the previous one ends.
// With 6 alerts, 14 analogs, 7 discretes, 9 constants and 20 row references the blocks start at 0,
// 6, 20, 27 and 36, and SRCS is 56. Adding an entry moves the later blocks, so rows must get their
// indices from the helpers below and not from literal numbers.
constexpr uint32_t S_ALRT = 0, S_ANLG = S_ALRT + N_ALRT, S_DSCRT = S_ANLG + N_ANLG, S_CONST = S_DSCRT + N_DSCRT,
                   S_ROW = S_CONST + N_CONST, SRCS = S_ROW + N_ROW;

// Turns a value into its position in the combined source table. Input 206 is entry 13 of ANALOG,
// so anlg(206) gives 6 + 13 = 19. The match is exact, and the first of any duplicates wins.
template <typename T, uint32_t N>
constexpr uint16_t index_in(const T (&tbl)[N], T v, uint32_t base) {
  for (uint32_t i = 0; i < N; ++i)
    if (tbl[i] == v) return uint16_t(base + i);
  return not_in_table();
}
constexpr uint16_t alrt(uint32_t n) { return uint16_t(S_ALRT + n); }
constexpr uint16_t anlg(uint16_t in) { return index_in(ANALOG, in, S_ANLG); }
constexpr uint16_t dscrt(uint16_t d) { return index_in(DSCRT, d, S_DSCRT); }
constexpr uint16_t cst(float v) { return index_in(CONSTS, v, S_CONST); }
constexpr uint16_t row(int32_t r) { return index_in(ROW_REFS, r, S_ROW); }

// Fills the combined table in the same block order as the S_ bases. Each entry holds a pointer
// into one of the tables above, or to the alert's text, so those tables must outlive it; they do,
// being at namespace scope.
struct src_table {
  cdp_syn_src s[SRCS];
  constexpr src_table() : s{} {
    for (uint32_t i = 0; i < N_ALRT; ++i) s[S_ALRT + i] = {CDP_SYN_SRC_ALRT, ALERTS[i]};
    for (uint32_t i = 0; i < N_ANLG; ++i) s[S_ANLG + i] = {CDP_SYN_SRC_ANLG, &ANALOG[i]};
    for (uint32_t i = 0; i < N_DSCRT; ++i) s[S_DSCRT + i] = {CDP_SYN_SRC_DSCRT, &DSCRT[i]};
    for (uint32_t i = 0; i < N_CONST; ++i) s[S_CONST + i] = {CDP_SYN_SRC_F32, &CONSTS[i]};
    for (uint32_t i = 0; i < N_ROW; ++i) s[S_ROW + i] = {CDP_SYN_SRC_COND, &ROW_REFS[i]};
  }
};
const src_table SRC_TBL;

// Positions in ALERTS, so the two orders must agree.
enum : uint32_t { A_GEN1, A_GEN2, A_DC1, A_DC2, A_SHED, A_EMER };

constexpr cdp_syn_cond cmp(uint16_t a, uint16_t b, uint8_t c) { return {a, b, c}; }
// Compares the alert's source with 1 when on is true and with 0 otherwise, so one helper gives
// both the raised and the not raised test.
constexpr cdp_syn_cond raised(uint32_t a, bool on) { return {alrt(a), cst(on ? 1.0f : 0.0f), CDP_SYN_EQ}; }
constexpr cdp_syn_cond either(int32_t a, int32_t b) { return {row(a), row(b), CDP_SYN_OR}; }
constexpr cdp_syn_cond both(int32_t a, int32_t b) { return {row(a), row(b), CDP_SYN_AND}; }
// Negates another row by testing its result for 0; row 7 is true exactly when row 6 is not.
constexpr cdp_syn_cond clear(int32_t a) { return {row(a), cst(0), CDP_SYN_EQ}; }
constexpr cdp_syn_cond is1(uint16_t d) { return {dscrt(d), cst(1), CDP_SYN_EQ}; }
// The two zero operands are placeholders: the result comes from cdp_pg_syn_elec_cond_cb, which is
// told the row number.
constexpr cdp_syn_cond cb() { return {0, 0, CDP_SYN_CALLBACK}; }

// A row's position is its identity: ROW_REFS, the page list and the callback's switch all use it
// as a plain number, so inserting a row in the middle would shift them all. Each row that combines
// others names only earlier rows, so a pass from top to bottom has its operands ready. Example:
// 330 on input 1 makes row 2 true, then row 6, then row 30, which turns the generator 1 current
// yellow.
constexpr cdp_syn_cond CONDS[CDP_SYN_ELEC_CONDS] = {
    cmp(anlg(26), cst(0.5f), CDP_SYN_GE),   // 0
    raised(A_GEN1, false),                  // 1
    cmp(anlg(1), cst(325), CDP_SYN_GT),     // 2
    cmp(anlg(2), cst(325), CDP_SYN_GT),     // 3
    cmp(anlg(1), cst(650), CDP_SYN_GT),     // 4
    cmp(anlg(1), cst(0), CDP_SYN_LT),       // 5
    either(2, 3),                           // 6
    clear(6),                               // 7
    cmp(anlg(51), cst(0.5f), CDP_SYN_GE),   // 8
    raised(A_GEN2, false),                  // 9
    cmp(anlg(210), cst(325), CDP_SYN_GT),   // 10
    cmp(anlg(211), cst(325), CDP_SYN_GT),   // 11
    cmp(anlg(210), cst(650), CDP_SYN_GT),   // 12
    cmp(anlg(210), cst(0), CDP_SYN_LT),     // 13
    either(10, 11),                         // 14
    clear(14),                              // 15
    is1(369),                               // 16
    {dscrt(369), cst(0), CDP_SYN_EQ},       // 17
    cmp(anlg(206), cst(10), CDP_SYN_GT),    // 18
    cmp(anlg(206), cst(18), CDP_SYN_LT),    // 19
    cmp(anlg(4), cst(10), CDP_SYN_GT),      // 20
    cmp(anlg(4), cst(18), CDP_SYN_LT),      // 21
    cmp(anlg(5), cst(10), CDP_SYN_GT),      // 22
    cmp(anlg(5), cst(18), CDP_SYN_LT),      // 23
    both(0, 1),                             // 24
    raised(A_GEN1, true),                   // 25
    cmp(anlg(26), cst(0.5f), CDP_SYN_LT),   // 26
    cb(),                                   // 27: generator 1 sensor A
    cb(),                                   // 28: generator 1 sensor B
    both(24, 7),                            // 29
    either(25, 6),                          // 30
    cmp(anlg(26), cst(0.5f), CDP_SYN_LT),   // 31
    either(4, 5),                           // 32
    both(8, 9),                             // 33
    raised(A_GEN2, true),                   // 34
    cmp(anlg(51), cst(0.5f), CDP_SYN_LT),   // 35
    cb(),                                   // 36: generator 2 sensor A
    cb(),                                   // 37: generator 2 sensor B
    either(34, 14),                         // 38
    cmp(anlg(51), cst(0.5f), CDP_SYN_LT),   // 39
    either(12, 13),                         // 40
    cb(),                                   // 41: GPU on
    cb(),                                   // 42: battery 1 on
    cmp(anlg(116), cst(-18), CDP_SYN_LE),   // 43
    cb(),                                   // 44: battery 2 on
    cmp(anlg(212), cst(-18), CDP_SYN_LE),   // 45
    cmp(anlg(209), cst(10), CDP_SYN_GE),    // 46
    both(17, 46),                           // 47
    raised(A_DC1, true),                    // 48
    raised(A_DC2, true),                    // 49
    cb(),                                   // 50: central bus on
    raised(A_SHED, false),                  // 51
    raised(A_SHED, true),                   // 52
    raised(A_EMER, true),                   // 53
    cb(),                                   // 54: battery 1 on
    cb(),                                   // 55: battery 2 on
    is1(366),                               // 56
    is1(367),                               // 57
    cb(),                                   // 58: discrete 357 or 358
    cb(),                                   // 59: discrete 359 or 360
    is1(353),                               // 60
    is1(354),                               // 61
    is1(355),                               // 62
    is1(356),                               // 63
    cb(),                                   // 64: battery 1 on
    cb(),                                   // 65: battery 2 on
};

// Per-page state, one block for each opened page. The page list is given the addresses of the text
// buffers and of the results, so the block must stay in place while that list is in use.
struct elec_data {
  // Latches that carry over from one evaluation to the next, indexed by the CDP_SYN_ELEC_HYST_
  // constants.
  uint8_t hyst[4];
  char texts[CDP_SYN_ELEC_TEXTS][CDP_SYN_ELEC_TEXT_SIZE];
  // Start of each symbol in the symbol list, indexed by symbol number; null until define_symbols
  // reaches it.
  const cdp_syn_rec* sym[CDP_SYN_ELEC_SYMBOLS];
  uint8_t results[CDP_SYN_ELEC_CONDS];
  // Used as a two-way switch in define_page: zero takes the first x of each pair, nonzero the
  // second.
  uint8_t size;
};

elec_data* data_of(const cdp_page_inst* p) { return p ? static_cast<elec_data*>(p->data) : nullptr; }

// ---- the callback's rows ----

// Sensor A chosen: A readable and B not, or A >= B; sensor B chosen: B readable and A not, or B > A.
uint8_t sensor_chosen(uint16_t a_in, uint16_t b_in, bool want_a) {
  float a = 0, b = 0;
  const bool va = iop_zok_get_anlg_in(a_in, &a), vb = iop_zok_get_anlg_in(b_in, &b);
  // For one pair of inputs the two calls, with want_a true and false, are never both 1, because a
  // tie goes to A. Readings of 100 and 120 choose B; 120 and 120 choose A. When neither input is
  // readable both calls give 0.
  if (want_a) return va && (!vb || a >= b);
  return vb && (!va || b > a);
}

// On above the threshold, off below 10 V or when unreadable, else as it was.
uint8_t hysteresis(uint8_t* state, uint16_t input, float on_above) {
  // With on_above at 18, a reading of 19 switches on, a later 12 keeps it on, 9 switches it off,
  // and 12 after that leaves it off. Readings of exactly 18 or 10 change nothing.
  float v = 0;
  if (!iop_zok_get_anlg_in(input, &v)) *state = 0;
  else if (v > on_above) *state = 1;
  else if (v < OFF_BELOW) *state = 0;
  return *state;
}

uint8_t either_dscrt(uint16_t a, uint16_t b) {
  uint8_t v = 0;
  // A discrete that cannot be read counts as off, so the second still decides when the first
  // fails.
  if (iohub_dscrt_data_get_in(a, &v) && v) return 1;
  return iohub_dscrt_data_get_in(b, &v) && v ? 1 : 0;
}

// ---- symbols ----

void line(float w, std::initializer_list<float> xy) {
  cdp_syn_push_begin(GDI_PRIM_LINES, w, ALW, nullptr);
  // xy is a flat list of x and y values and two vertices make one segment: {0, 18, -12, 26} draws
  // a single line from (0, 18) to (-12, 26).
  for (auto it = xy.begin(); it + 1 < xy.end(); it += 2) cdp_syn_push_vertex(it[0], it[1]);
  cdp_syn_push_end_group();
}

void box(float x0, float y0, float x1, float y1) {
  // A line loop joins the last vertex to the first, so four corners close the box.
  cdp_syn_push_begin(GDI_PRIM_LINE_LOOP, 3, ALW, nullptr);
  cdp_syn_push_vertex(x0, y0);
  cdp_syn_push_vertex(x1, y0);
  cdp_syn_push_vertex(x1, y1);
  cdp_syn_push_vertex(x0, y1);
  cdp_syn_push_end_group();
}

void circle(float x, float y, float r, float w) { cdp_syn_push_arc(x, y, 0, 360, r, w, ALW, nullptr); }

void define_symbols(elec_data* d) {
  cdp_syn_begin_symbols();
  // Notes where the list ends now, which is where symbol n will start, so it must run before
  // anything of that symbol is pushed.
  auto begin = [&](uint32_t n) { d->sym[n] = cdp_syn_list_end(); };
  auto labelled = [&](uint32_t n, uint32_t base, const char* text, float x, float y) {
    begin(n);
    // Reuses the outline of a base symbol by its recorded address, so the base must already be
    // defined: 0 before 1 and 2, 4 before the buses, 12 before the batteries.
    cdp_syn_push_call(d->sym[base], 0, 0, ALW);
    cdp_syn_push_text(x, y, text, SYM_TXT_H, ALW, nullptr);
    cdp_syn_end_symbol();
  };
  begin(0);   // generator
  circle(0, 0, 35, 4);
  cdp_syn_end_symbol();
  labelled(1, 0, "GEN 1", -24, -60);
  labelled(2, 0, "GEN 2", -24, -60);
  begin(3);   // ground power unit
  box(0, -18, 70, 18);
  line(3, {0, 18, -12, 26});
  circle(10, 25, 7, 4);
  circle(60, 25, 7, 4);
  cdp_syn_push_text(18, -55, "GPU", SYM_TXT_H, ALW, nullptr);
  cdp_syn_end_symbol();
  begin(4);   // bus bar
  box(0, -15, 120, 15);
  cdp_syn_end_symbol();
  const struct {
    const char* text;
    float x;
  } buses[7] = {{"DC BUS 1", 22}, {"DC BUS 2", 22}, {"CENTRAL BUS", 6}, {"EMER BUS", 20},
                {"SHED BUS", 20}, {"HOT BUS 1", 18}, {"HOT BUS 2", 18}};
  // Bus symbols take numbers 5 to 11 in table order, so SHED BUS at i = 4 becomes symbol 9.
  // Reordering the table would change which bus the page list draws.
  for (uint32_t i = 0; i < 7; ++i) labelled(5 + i, 4, buses[i].text, buses[i].x, -7);
  begin(12);   // battery
  box(0, -20, 60, 20);
  box(0, -30, 10, -20);
  box(50, -30, 60, -20);
  cdp_syn_end_symbol();
  labelled(13, 12, "BATT 1", 2, 30);
  labelled(14, 12, "BATT 2", 2, 30);
  begin(15);
  line(3, {0, 0, 0, 122});
  cdp_syn_end_symbol();
  for (uint32_t n : {16u, 17u, 18u, 19u, 24u, 25u, 20u, 21u, 22u, 23u, 26u}) {
    begin(n);
    // Vertical connectors: 20 to 23 and 26 are 100 long, while 16 to 19, 24 and 25 are 35 long.
    line(3, {0, 0, 0, (n >= 20 && n <= 23) || n == 26 ? 100.0f : 35.0f});
    cdp_syn_end_symbol();
  }
}

// ---- page list ----

void colours(std::initializer_list<std::pair<uint32_t, uint16_t>> c) {
  // Order matters: the first entry is the unconditional base colour, and later entries override it
  // when their row is true. With green, white on row 31 and yellow on row 30, yellow wins if both
  // rows hold.
  for (const auto& [argb, cond] : c) cdp_syn_push_color(argb, cond, nullptr);
}

void define_page(elec_data* d) {
  const bool k = d->size != 0;
  // Picks the x position for the page size: X(334, 290) is 334 when size is 0 and 290 otherwise.
  auto X = [k](float a, float b) { return k ? b : a; };
  // Passes the buffer's address while it is still empty. The list is built once at open, and
  // format_texts later rewrites the same buffers before each draw.
  auto T = [d](uint32_t n) { return d->texts[n]; };
  auto call = [d](uint32_t sym, float x, float y, uint16_t cond = ALW) { cdp_syn_push_call(d->sym[sym], x, y, cond); };
  auto text = [](float x, float y, const char* t, uint16_t cond = ALW) {
    cdp_syn_push_text(x, y, t, RDOUT_TXT_H, cond, nullptr);
  };
  cdp_syn_begin_page_list(SRC_TBL.s, CONDS, d->results, CDP_SYN_ELEC_CONDS, cdp_pg_syn_elec_cond_cb);
  cdp_syn_set_src_cnt(uint16_t(SRCS));
  // The coordinates that follow are relative to this horizontal shift.
  cdp_syn_push_translate(X(438.5f, 354.5f), 0);
  // Generators.
  colours({{GREEN, ALW}, {GREEN, ALW}, {WHITE, 26}, {YELLOW, 25}});
  call(1, 100, 120);
  text(82, 105, T(T_ALT_V1));
  colours({{GREEN, ALW}, {WHITE, 31}, {YELLOW, 30}});
  // Both sensors' readouts sit at the same spot. Rows 27 and 28 exclude each other, so the two
  // never overlap, and neither shows when both sensors are unreadable.
  text(82, 128, T(T_AMPS1), 27);
  text(82, 128, T(T_AMPS2), 28);
  colours({{GREEN, ALW}, {WHITE, 35}, {YELLOW, 34}});
  call(2, X(334, 290), 120);
  text(X(316, 272), 105, T(T_ALT_V2));
  colours({{GREEN, ALW}, {WHITE, 39}, {YELLOW, 38}});
  text(X(316, 272), 128, T(T_RH_AMPS1), 36);
  text(X(316, 272), 128, T(T_RH_AMPS2), 37);
  // Ground power unit.
  colours({{GREEN, ALW}});
  call(3, X(182, 160), 115, 41);
  text(X(200, 178), 109, T(T_GPU_V), 41);
  // Row 47 needs row 46, which also gates the connector itself, so a visible connector is white
  // exactly when discrete 369 is 0.
  colours({{GREEN, ALW}, {WHITE, 47}});
  call(15, X(217, 195), 133, 46);
  // Batteries.
  colours({{WHITE, ALW}, {GREEN, 42}});
  call(13, 70, 535);
  text(80, 520, T(T_BATT_V1));
  colours({{GREEN, ALW}, {YELLOW, 43}});
  text(80, 538, T(T_TEMP1));
  colours({{WHITE, ALW}, {GREEN, 44}});
  call(14, X(187, 165), 535);
  text(X(197, 175), 520, T(T_BATT_V2));
  colours({{GREEN, ALW}, {YELLOW, 45}});
  text(X(197, 175), 538, T(T_TEMP2));
  // Buses.
  colours({{YELLOW, ALW}, {GREEN, 50}});
  call(7, X(157, 135), 270);
  colours({{GREEN, ALW}, {YELLOW, 48}});
  call(5, 40, 205);
  colours({{GREEN, ALW}, {YELLOW, 49}});
  call(6, X(274, 230), 205);
  colours({{YELLOW, ALW}, {GREEN, 51}});
  call(9, X(274, 230), 335);
  colours({{GREEN, ALW}, {YELLOW, 53}});
  call(8, 40, 335);
  colours({{WHITE, ALW}, {GREEN, 54}});
  call(10, 40, 465);
  colours({{WHITE, ALW}, {GREEN, 55}});
  call(11, X(157, 135), 400);
  // Connections.
  const struct {
    uint32_t sym;
    float x, y;
    uint16_t cond;
  } links[] = {{18, 150, 220, 56},         {19, X(284, 240), 220, 57}, {0xFF, 0, 0, 0},
               {20, 100, 350, 60},         {21, X(217, 195), 285, 61}, {23, 100, 220, 62},
               {24, 150, 350, 63},         {25, 100, 480, 64},         {26, X(217, 195), 415, 65},
               {16, 100, 155, 58},         {17, X(334, 290), 155, 59}};
  // Each link is white, or green while its own row is true. The entry with symbol 0xFF is a marker
  // whose other fields go unused; it keeps the shed bus feed at its place in the drawing order.
  for (const auto& l : links) {
    if (l.sym == 0xFF) {   // the shed bus feed: white while the shed bus is off
      colours({{GREEN, ALW}, {WHITE, 52}});
      call(22, X(334, 290), 220);
      continue;
    }
    colours({{WHITE, ALW}, {GREEN, l.cond}});
    call(l.sym, l.x, l.y);
  }
  cdp_syn_push_end_list();
}

void format_texts(elec_data* d) {
  for (uint32_t i = 0; i < CDP_SYN_ELEC_TEXTS; ++i) {
    float v = 0;
    // A failed read still goes through the formatter, with ok false, so the buffer gets the
    // unreadable text and not a stale value.
    const bool ok = iop_zok_get_anlg_in(RDOUTS[i].input, &v);
    cdp_pg_syn_elec_fmt(d->texts[i], CDP_SYN_ELEC_TEXT_SIZE, RDOUTS[i].fmt, ok, v * 1.0f);
  }
}

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<elec_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(elec_data), 0));
  // Without a data block no lists are built and no update is sent, but the handler still goes on
  // to open the popup.
  if (!d) return;
  memset(d, 0, sizeof *d);   // the hysteresis states start off
  // Must be set before define_page, which reads it to choose the layout.
  d->size = cdp_syn_page_size();
  cdp_syn_page_set_wnd(ctx, d->size);
  cdp_syn_page_init_skeys(ctx, SKEY_ROW_ELEC);
  // Symbols come first because the page list calls them through the addresses recorded in d->sym.
  define_symbols(d);
  define_page(d);
  // Sends the page an update, which the handler turns into the first draw.
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void draw(cdp_ctx* ctx, elec_data* d) {
  cdp_syn_page_fill_black(ctx);
  // Refreshes the text buffers before the page list that shows them is drawn.
  format_texts(d);
  cdp_syn_draw_page(ctx);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

extern "C" void cdp_pg_syn_elec_fmt(char* out, uint32_t size, const char* format, bool valid, float value) {
  cdp_syn_page_fmt(out, size, format, valid, value, UNREADABLE);
}

extern "C" uint8_t cdp_pg_syn_elec_cond_cb(cdp_ctx* ctx, uint16_t r) {
  elec_data* d = ctx ? data_of(ctx->cur) : nullptr;
  if (!d) return 0;
  // The cases must cover the same row numbers as the cb() entries in CONDS; a callback row without
  // a case would stay 0.
  switch (r) {
    case 27: return sensor_chosen(1, 2, true);
    case 28: return sensor_chosen(1, 2, false);
    case 36: return sensor_chosen(210, 211, true);
    case 37: return sensor_chosen(210, 211, false);
    // The ground power unit needs more than 26 V to come on, while the central bus and the
    // batteries need more than 18 V; all four drop out below 10 V.
    case 41: return hysteresis(&d->hyst[CDP_SYN_ELEC_HYST_GPU], 209, 26);
    case 50: return hysteresis(&d->hyst[CDP_SYN_ELEC_HYST_CENTRAL], 206, 18);
    // Three rows share one latch, so the battery 1 symbol, HOT BUS 1 and the link between them
    // follow the same state.
    case 42: case 54: case 64: return hysteresis(&d->hyst[CDP_SYN_ELEC_HYST_BATT1], 4, 18);
    case 44: case 55: case 65: return hysteresis(&d->hyst[CDP_SYN_ELEC_HYST_BATT2], 5, 18);
    case 58: return either_dscrt(357, 358);
    case 59: return either_dscrt(359, 360);
    default: return 0;
  }
}

// Gives a view into the page's own data, indexed by row number, or null when the page has no data;
// the pointer is good only as long as that data.
extern "C" const uint8_t* cdp_pg_syn_elec_results(const cdp_page_inst* page) {
  const elec_data* d = data_of(page);
  return d ? d->results : nullptr;
}

extern "C" const char* cdp_pg_syn_elec_text(const cdp_page_inst* page, uint32_t n) {
  const elec_data* d = data_of(page);
  return d && n < CDP_SYN_ELEC_TEXTS ? d->texts[n] : nullptr;
}

extern "C" void cdp_pg_syn_elec_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  // Open comes before the data check because it is the step that allocates the data; other
  // operations are ignored until it has succeeded.
  if (op == CDP_OP_OPEN) {
    open(ctx);
    cdp_syn_page_open_popup(ctx, SKEY_ROW_ELEC);
    return;
  }
  elec_data* d = data_of(ctx->cur);
  if (!d) return;
  switch (op) {
    case CDP_OP_UNCOVERED: cdp_syn_page_open_popup(ctx, SKEY_ROW_ELEC); break;
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE: draw(ctx, d); break;
    // Other operations leave the dispatch state as it was, not marked as handled.
    default: break;
  }
}
