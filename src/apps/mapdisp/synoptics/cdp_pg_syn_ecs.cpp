// The ECS synoptic page: its symbols, condition rows and page list for the drawing-record list,
// and its eight boxed readouts.
#include "cdp_pg_syn_ecs.h"

#include <cstring>
#include <initializer_list>

#include "cdp_engn_cnfg.h"
#include "cdp_fld.h"
#include "cdp_fld_utl.h"
#include "cdp_gauge_box.h"
#include "cdp_syn_page.h"
#include "cdp_synoptics.h"
#include "iohub_pkt_intf.h"
#include "iop_utl.h"
#include "iop_zok_intf.h"

namespace {

// Reached only when a constant table names a value that its source table lacks, which stops
// the build: a condition row never names a source past the table.
uint16_t not_in_table() { return 0xFFFF; }

// update_boxes compares raw inputs with this exactly, so it must equal the value that
// iop_zok_get_anlg_in_or_inv hands back for an invalid input.
constexpr float INV = 9.9e24f;
constexpr uint32_t WHITE = 0xFFFFFFFFu, GREEN = 0xFF00FF00u, RED = 0xFFFF0000u, BLACK = 0xFF000000u,
                   CYAN = 0xFF00FFFFu;
constexpr uint16_t ALW = CDP_SYN_ALWAYS;
constexpr uint8_t SKEY_ROW_ECS = 24;
constexpr uint32_t TYPE_BOX = 0x6B;
constexpr float TXT_H = 9.0f, BOX_W = 40, BOX_H = 12, SLOT_SHIFT = 8, LOWER_SLOT = 18;

// ---- value sources and condition rows ----

const uint16_t PKT_IDS[] = {CDP_SYN_ECS_PKT_L_FCV,   CDP_SYN_ECS_PKT_R_FCV,   CDP_SYN_ECS_PKT_L_BLEED,
                            CDP_SYN_ECS_PKT_R_BLEED, CDP_SYN_ECS_PKT_OFV,     CDP_SYN_ECS_PKT_L_PRSOV,
                            CDP_SYN_ECS_PKT_R_PRSOV};
// Masks and plain comparison values share one table; cst finds either by value, so a new mask must
// be added here before a row can use it.
const int32_t CONSTS[] = {0, 1, 2, 3, 4, 8, 0x10, 0x20, 0x40, 0x80, 0x100000, 0x8000000, 0x4000000};
const int32_t ROW_REFS[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 20, 21, 28, 29, 41};
const uint16_t DSCRT_RAM = CDP_SYN_ECS_DSCRT_RAM;
const char RAM_AIR_FAIL[] = "RAM AIR FAIL";

// Counts come from the arrays, so the slots shift by themselves when one grows. As the arrays
// stand, packets take 0-6, constants 7-19, row references 20-36, the discrete 37 and the alert 38,
// which makes 39 in all.
constexpr uint32_t N_PKT = sizeof PKT_IDS / sizeof PKT_IDS[0], N_CONST = sizeof CONSTS / sizeof CONSTS[0],
                   N_ROW = sizeof ROW_REFS / sizeof ROW_REFS[0];
constexpr uint32_t S_PKT = 0, S_CONST = S_PKT + N_PKT, S_ROW = S_CONST + N_CONST, S_DSCRT = S_ROW + N_ROW,
                   S_ALRT = S_DSCRT + 1, SRCS = S_ALRT + 1;

constexpr uint16_t pkt(uint16_t id) {
  for (uint32_t i = 0; i < N_PKT; ++i)
    if (PKT_IDS[i] == id) return uint16_t(S_PKT + i);
  return not_in_table();
}
constexpr uint16_t cst(int32_t v) {
  for (uint32_t i = 0; i < N_CONST; ++i)
    if (CONSTS[i] == v) return uint16_t(S_CONST + i);
  return not_in_table();
}
// row(41) finds entry 16 and returns 20 + 16 = 36. The slot stands for that row's result, so a row
// must be listed in ROW_REFS before another can use it.
constexpr uint16_t row(int32_t r) {
  for (uint32_t i = 0; i < N_ROW; ++i)
    if (ROW_REFS[i] == r) return uint16_t(S_ROW + i);
  return not_in_table();
}

struct src_table {
  cdp_syn_src s[SRCS];
  // Each slot gets the address of a static value, not the value, so the arrays must outlive the
  // list. The alert slot holds its text directly.
  constexpr src_table() : s{} {
    for (uint32_t i = 0; i < N_PKT; ++i) s[S_PKT + i] = {CDP_SYN_SRC_PKT_C, &PKT_IDS[i]};
    for (uint32_t i = 0; i < N_CONST; ++i) s[S_CONST + i] = {CDP_SYN_SRC_I32, &CONSTS[i]};
    for (uint32_t i = 0; i < N_ROW; ++i) s[S_ROW + i] = {CDP_SYN_SRC_COND, &ROW_REFS[i]};
    s[S_DSCRT] = {CDP_SYN_SRC_DSCRT, &DSCRT_RAM};
    s[S_ALRT] = {CDP_SYN_SRC_ALRT, RAM_AIR_FAIL};
  }
};
const src_table SRC_TBL;

constexpr cdp_syn_cond bits(uint16_t id, int32_t m) { return {pkt(id), cst(m), CDP_SYN_AND}; }
constexpr cdp_syn_cond both(int32_t a, int32_t b) { return {row(a), row(b), CDP_SYN_AND}; }
constexpr cdp_syn_cond clear(int32_t a) { return {row(a), cst(0), CDP_SYN_EQ}; }
constexpr cdp_syn_cond cb() { return {0, 0, CDP_SYN_CALLBACK}; }

// Rows 7 to 15 decode two bits of packet 743. With 0x100000 set and 0x8000000 clear, rows 7 and 10
// hold, so 13 holds while 14 and 15 do not; with both bits equal, row 11 or 12 holds and so does
// 15. Operands name lower rows, so their results are ready first, and the index of a row is the
// number used in ELEMENTS, define_page and the callback.
constexpr cdp_syn_cond CONDS[CDP_SYN_ECS_CONDS] = {
    bits(956, 3),                        // 0
    bits(961, 3),                        // 1
    bits(957, 1),                        // 2
    bits(962, 1),                        // 3
    {S_DSCRT, cst(1), CDP_SYN_EQ},       // 4
    {S_DSCRT, cst(0), CDP_SYN_EQ},       // 5
    cb(),                                // 6: packet 743 readable
    bits(743, 0x100000),                 // 7
    bits(743, 0x8000000),                // 8
    clear(7),                            // 9
    clear(8),                            // 10
    both(7, 8),                          // 11
    both(9, 10),                         // 12
    both(7, 10),                         // 13: OPEN
    both(8, 9),                          // 14: CLOSED
    {row(11), row(12), CDP_SYN_OR},      // 15: INTERMEDIATE
    bits(956, 0x10),                     // 16
    bits(956, 0x20),                     // 17
    bits(961, 0x10),                     // 18
    bits(961, 0x20),                     // 19
    bits(853, 0x4000000),                // 20
    bits(896, 0x4000000),                // 21
    both(2, 20),                         // 22
    clear(2),                            // 23
    bits(957, 2),                        // 24
    both(3, 21),                         // 25
    clear(3),                            // 26
    bits(962, 2),                        // 27
    both(2, 20),                         // 28
    both(3, 21),                         // 29
    both(0, 28),                         // 30
    clear(0),                            // 31
    bits(956, 4),                        // 32
    both(1, 29),                         // 33
    clear(1),                            // 34
    bits(961, 4),                        // 35
    bits(957, 4),                        // 36
    bits(957, 8),                        // 37
    bits(956, 4),                        // 38
    bits(957, 0x40),                     // 39
    bits(957, 0x80),                     // 40
    cb(),                                // 41: in the air
    {S_ALRT, cst(0), CDP_SYN_NE},        // 42
    both(4, 41),                         // 43
    both(5, 41),                         // 44
};
// Both numbers must match the places of the cb() rows in CONDS.
constexpr uint16_t ROW_OFV_READ = 6, ROW_AIRBORNE = 41;

// ---- readout boxes ----

struct box_lay {
  int16_t x[2], y;
  uint16_t input;
  uint8_t two;   // Celsius over Fahrenheit
  uint32_t clr;
  float height;
};
// Positions here are in window units, while the frames in define_page are shifted by its
// translate. Box 0 at 573 sits near the middle of the frame from 105 + 438.5 = 543.5 to 165 +
// 438.5 = 603.5, and at 489 in the one shifted by 354.5. Frame and box must move together.
const box_lay BOXES[CDP_SYN_ECS_BOXES] = {
    {{573, 489}, 74, 294, 1, CYAN, 14},   {{573, 489}, 122, 295, 1, CYAN, 14},
    {{737, 609}, 74, 297, 1, CYAN, 14},   {{737, 609}, 122, 298, 1, CYAN, 14},
    {{617, 511}, 435, 144, 1, GREEN, 14}, {{692, 586}, 435, 145, 1, GREEN, 14},
    {{483, 399}, 392, 296, 0, GREEN, 9},  {{827, 699}, 392, 299, 0, GREEN, 9},
};

#pragma pack(push, 1)
struct fld_rec {
  uint32_t type;
  uint32_t pos;
};
// The end marker directly follows the last record, and record i belongs to states[i] in ecs_data.
struct fld_list {
  fld_rec box[CDP_SYN_ECS_BOXES];
  uint32_t end;
};
#pragma pack(pop)

struct ecs_data {
  const cdp_syn_rec* sym[CDP_SYN_ECS_SYMBOLS];
  uint8_t results[CDP_SYN_ECS_CONDS];
  cdp_gauge_tri box[CDP_SYN_ECS_BOXES];
  cdp_gauge_val_src vals[CDP_SYN_ECS_BOXES][2];   // Celsius, raw
  // Points into box of the same structure, so the page data must not be copied or moved after
  // init_boxes.
  void* states[CDP_SYN_ECS_BOXES];
  fld_list list;
  uint8_t size;
};

ecs_data* data_of(const cdp_page_inst* p) { return p ? static_cast<ecs_data*>(p->data) : nullptr; }

void init_boxes(ecs_data* d) {
  cdp_engn_gauge g{};
  cdp_engn_gauge_get(8, &g);
  const uint32_t k = d->size ? 1 : 0;
  for (uint32_t i = 0; i < CDP_SYN_ECS_BOXES; ++i) {
    const box_lay& l = BOXES[i];
    cdp_gauge_tri& b = d->box[i];
    if (l.two) cdp_gauge_box_init(&b, "", &g.scale, l.x[k], l.y, BOX_W, BOX_H);
    else cdp_gauge_box_init_va(&b, "", &g.scale, double(l.x[k]), double(l.y), double(BOX_W), double(BOX_H));
    b.rdout_clr_mode = 2;
    b.rdout_cnt = l.two ? 2 : 1;
    for (uint32_t s = 0; s < 2; ++s) {
      cdp_gauge_rdout_rec& r = b.rdouts[s];
      // The second slot sits 18 below the first, so box 0 has its lines at 74 and 92. A
      // single-value box gets the same setup, but its rdout_cnt of 1 leaves the second slot out.
      r.x = l.x[k], r.y = l.y + (s ? LOWER_SLOT : 0), r.fx = 0.5f, r.fy = 0.0f;
      r.size = l.height, r.txt_clr = l.clr, r.box_clr = 0;
      b.lbls[s].text[0] = 0;
    }
    if (l.two) {
      // The literals are split because C and F are hex digits and would otherwise be read as part
      // of the \x91 escape.
      const char* units[2] = {"\x91" "C", "\x91" "F"};
      for (uint32_t s = 0; s < 2; ++s) {
        cdp_gauge_copy_text(b.lbls[s].text, sizeof b.lbls[s].text, units[s]);
        b.lbls[s].x = l.x[k] + 18, b.lbls[s].y = l.y + 2 + 18 * s, b.lbls[s].fx = 0, b.lbls[s].fy = 0;
      }
      cdp_gauge_tri_bind_vals(d->vals[i], 2, &b);
      b.rdouts[1].value = &d->vals[i][1].pos;   // the lower slot shows the raw input
    } else {
      // A single-value box is bound straight to the raw entry, so its input is shown without
      // conversion.
      cdp_gauge_tri_bind_vals(&d->vals[i][1], 1, &b);
    }
    d->states[i] = &b;
    d->list.box[i] = {TYPE_BOX, 0};
  }
  d->list.end = CDP_FLD_LIST_END;
}

void update_boxes(ecs_data* d) {
  const uint32_t k = d->size ? 1 : 0;
  for (uint32_t i = 0; i < CDP_SYN_ECS_BOXES; ++i) {
    const box_lay& l = BOXES[i];
    const float raw = iop_zok_get_anlg_in_or_inv(l.input);
    cdp_gauge_val_src* v = d->vals[i];
    v[1].pos = v[1].reading = raw;
    // Entry 0 of a single-value box is not written after open has zeroed it, so its Celsius value
    // reads as 0.
    if (!l.two) continue;
    // An input of 212 gives 180 * 5 / 9 = 100. The invalid mark skips the formula, which would
    // turn it into an ordinary large number.
    v[0].pos = v[0].reading = raw == INV ? INV : (raw - 32.0f) * 5.0f / 9.0f;
    // The shift is taken from the layout, not from the last position, so it does not add up over
    // draws: box 0 stands at 565 with a value and at 573 without.
    const float x = raw == INV ? l.x[k] : l.x[k] - SLOT_SHIFT;
    d->box[i].rdouts[0].x = d->box[i].rdouts[1].x = x;
  }
}

// ---- symbols ----

void line(float w, std::initializer_list<float> xy, uint16_t cond = ALW) {
  cdp_syn_push_begin(GDI_PRIM_LINES, w, cond, nullptr);
  // Each two x, y pairs make one separate segment; an odd last number is ignored.
  for (auto it = xy.begin(); it + 1 < xy.end(); it += 2) cdp_syn_push_vertex(it[0], it[1]);
  cdp_syn_push_end_group();
}

// The loop closes itself, so the first corner is not repeated.
void outline(float w, std::initializer_list<float> xy) {
  cdp_syn_push_begin(GDI_PRIM_LINE_LOOP, w, ALW, nullptr);
  for (auto it = xy.begin(); it + 1 < xy.end(); it += 2) cdp_syn_push_vertex(it[0], it[1]);
  cdp_syn_push_end_group();
}

void rect_outline(float x0, float y0, float x1, float y1) { outline(1, {x0, y0, x1, y0, x1, y1, x0, y1}); }

void circle(float x, float y, float r, float w) { cdp_syn_push_arc(x, y, 0, 360, r, w, ALW, nullptr); }

// Opens no group itself, unlike line and outline: symbol 14 puts its four sides into one group.
void dashed(float x0, float y0, float x1, float y1, uint8_t n) { cdp_syn_push_dashed_line(x0, y0, x1, y1, n, 0.6f); }

void define_symbols(ecs_data* d) {
  cdp_syn_begin_symbols();
  auto begin = [&](uint32_t n) { d->sym[n] = cdp_syn_list_end(); };
  begin(0);   // failure cross
  cdp_syn_push_color(RED, ALW, nullptr);
  line(3, {-20, -20, 20, 20, 20, -20, -20, 20});
  cdp_syn_end_symbol();
  begin(1);   // fan
  line(5, {-10, -10, 10, 10});
  circle(0, 0, 16, 3);
  cdp_syn_push_arc(0, -11, 90, 180, 11, 3, ALW, nullptr);
  cdp_syn_push_arc(-11, 0, 270, 360, 11, 3, ALW, nullptr);
  cdp_syn_push_arc(0, 11, 270, 360, 11, 3, ALW, nullptr);
  cdp_syn_push_arc(11, 0, 90, 180, 11, 3, ALW, nullptr);
  line(2, {-16, 0, -40, 0});
  cdp_syn_end_symbol();
  begin(2);   // fan, turned
  cdp_syn_push_rotate(90, 0, 0, ALW, nullptr);
  // A symbol may call only one recorded before it, since sym[1] is read now, while the list is
  // being built.
  cdp_syn_push_call(d->sym[1], 0, 0, ALW);
  cdp_syn_push_rotate(0, 0, 0, ALW, nullptr);
  cdp_syn_end_symbol();
  begin(3);   // valve
  line(2, {0, -15, 0, 15});
  circle(0, 0, 15, 3);
  cdp_syn_end_symbol();
  begin(4);   // box
  outline(2, {0, -30, 65, -30, 65, 30, 0, 30});
  cdp_syn_end_symbol();
  begin(5);   // compressor
  outline(2, {0, -14, -12, 6, 12, 6});
  circle(0, 0, 16, 3);
  cdp_syn_end_symbol();
  begin(6);   // ram-air valve
  line(2, {1, 0, -15, 0, 0, 1, 0, -15});
  circle(0, 0, 15, 3);
  cdp_syn_end_symbol();
  begin(7);   // ram-air inlet
  outline(2, {0, 0, -14, 22, 14, 22});
  line(2, {0, 1, 0, -20, 17, -20, 0, -20});
  cdp_syn_end_symbol();
  begin(8);
  line(2, {0, 0, 0, 40});
  cdp_syn_end_symbol();
  begin(9);
  line(2, {0, 0, 0, 180});
  cdp_syn_end_symbol();
  begin(10);
  line(2, {0, 0, -35, 0, -35, 0, -35, 30});
  cdp_syn_end_symbol();
  begin(11);
  line(2, {-35, 60, -35, 90, -35, 90, -70, 90});
  cdp_syn_end_symbol();
  begin(12);
  line(2, {0, 0, 35, 0, 35, 0, 35, 30});
  cdp_syn_end_symbol();
  begin(13);
  line(2, {35, 60, 35, 90, 35, 90, 70, 90});
  cdp_syn_end_symbol();
  begin(14);   // dashed box
  cdp_syn_push_begin(GDI_PRIM_LINES, 2, ALW, nullptr);
  dashed(0, 0, 0, 110, 6);
  dashed(0, 110, 160, 110, 9);
  dashed(160, 110, 160, 0, 6);
  dashed(160, 0, 0, 0, 9);
  cdp_syn_push_end_group();
  cdp_syn_end_symbol();
  begin(15);
  line(2, {0, 0, 0, 60});
  cdp_syn_end_symbol();
  begin(16);
  line(2, {0, 0, 0, 125});
  cdp_syn_end_symbol();
  begin(17);   // pointer
  cdp_syn_push_smooth_line(1, 0, 0, -8, -5, ALW);
  cdp_syn_push_smooth_line(1, 0, 0, -8, 5, ALW);
  // Upright strokes at x -7, -5 and -3, which are 10, 6 and 4 high, fill the arrowhead between the
  // two smooth edges.
  line(2, {-7, -5, -7, 5, -7, -5, -7, 5, -5, -3, -5, 3, -3, -2, -3, 2});
  cdp_syn_end_symbol();
}

// ---- page list ----

struct element {
  uint8_t sym;
  float x[2], y;
  // Row that turns the symbol from white to green. The turn below applies under its own row,
  // turn_cond, and cross is the row that lays the red symbol 0 over the element.
  uint16_t state;
  float turn;
  uint16_t turn_cond;
  uint16_t cross;
};
// push_element tests for this value before it pushes a turn or a cross, so it never reaches a
// record as a row number.
constexpr uint16_t NONE = 0xFFFE;
// Later entries are drawn over earlier ones. For the left FCV, packet 956 with both low bits clear
// makes row 0 fail, so 30 fails and 31 holds: the valve is white and turned 90 degrees. With a bit
// set and row 28 holding, it is green and unturned.
const element ELEMENTS[] = {
    {1, {384, 340}, 86, 16, 0, NONE, 17},       // upper fan
    {1, {384, 340}, 162, 18, 0, NONE, 19},      // lower fan
    {3, {135, 135}, 225, 30, 90, 31, 32},       // left FCV
    {3, {299, 255}, 225, 33, 90, 34, 35},       // right FCV
    {8, {135, 135}, 170, 30, 0, NONE, NONE},    // left duct below the FCV
    {8, {299, 255}, 170, 33, 0, NONE, NONE},    // right duct below the FCV
    {4, {147, 125}, 450, 38, 0, NONE, NONE},    // heat-exchanger boxes
    {4, {222, 200}, 450, 38, 0, NONE, NONE},
    {14, {137, 115}, 385, 38, 0, NONE, NONE},
    {9, {135, 135}, 240, 28, 0, NONE, NONE},    // left bleed duct
    {10, {147, 125}, 450, 28, 0, NONE, NONE},
    {9, {299, 255}, 240, 29, 0, NONE, NONE},    // right bleed duct
    {12, {287, 265}, 450, 29, 0, NONE, NONE},
    {3, {112, 90}, 495, 22, 90, 23, 24},        // left PRSOV
    {3, {322, 300}, 495, 25, 90, 26, 27},       // right PRSOV
    {11, {147, 125}, 450, 20, 0, NONE, NONE},   // left duct to the PRSOV
    {13, {287, 265}, 450, 21, 0, NONE, NONE},   // right duct to the PRSOV
    {7, {175, 164}, 265, 41, 0, NONE, NONE},    // ram-air inlet
    {6, {217, 195}, 245, 41, 270, 5, 42},       // ram-air valve
    {15, {217, 195}, 170, 43, 0, NONE, NONE},   // ram-air duct up
    {16, {217, 195}, 260, 44, 0, NONE, NONE},   // ram-air duct down
    {2, {155, 155}, 535, 36, 0, NONE, 37},      // GCF fan
    {5, {279, 235}, 535, 39, 0, NONE, 40},      // VCS compressor
};

struct label {
  const char* text;
  float x[2], y;
};
const label LABELS[] = {
    {"FCV", {88, 88}, 221},           {"FCV", {322, 278}, 221},        {"RAM", {163, 152}, 295},
    {"AIR", {163, 152}, 305},         {"HX", {209, 187}, 400},         {"PRSOV", {30, 30}, 475},
    {"PRSOV", {364, 320}, 475},       {"GCF", {143, 143}, 561},        {"VCS", {267, 223}, 561},
    {"OFV", {337, 293}, 256},         {"OPEN", {329, 285}, 281},       {"INTERMEDIATE", {329, 285}, 296},
    {"CLOSED", {329, 285}, 311},      {"PSI", {33, 33}, 414},          {"PSI", {377, 333}, 414},
};

void push_element(const ecs_data* d, const element& e, uint32_t k) {
  const float x = e.x[k], y = e.y;
  cdp_syn_push_color(WHITE, ALW, nullptr);
  cdp_syn_push_color(GREEN, e.state, nullptr);
  if (e.turn_cond != NONE) cdp_syn_push_rotate(e.turn, x, y, e.turn_cond, nullptr);
  cdp_syn_push_call(d->sym[e.sym], x, y, ALW);
  // Undoing the turn under the same condition keeps it off the cross and everything after it.
  if (e.turn_cond != NONE) cdp_syn_push_rotate(0, x, y, e.turn_cond, nullptr);
  if (e.cross != NONE) cdp_syn_push_call(d->sym[0], x, y, e.cross);
}

void define_page(ecs_data* d) {
  const uint32_t k = d->size ? 1 : 0;
  auto X = [k](float a, float b) { return k ? b : a; };
  cdp_syn_begin_page_list(SRC_TBL.s, CONDS, d->results, CDP_SYN_ECS_CONDS, cdp_pg_syn_ecs_cond_cb);
  cdp_syn_set_src_cnt(uint16_t(SRCS));
  cdp_syn_push_translate(X(438.5f, 354.5f), 0);
  cdp_syn_push_color(WHITE, ALW, nullptr);
  cdp_syn_push_bitmap(CDP_SYN_ECS_TEX_DUCT, 25, 510, 36, 85, ALW, nullptr);
  cdp_syn_push_bitmap(CDP_SYN_ECS_TEX_DUCT, X(373, 329), 510, 36, 85, ALW, nullptr);
  cdp_syn_push_color(WHITE, ALW, nullptr);
  // Three segments: two uprights and the line that joins them at y 170, with the top left open.
  line(1, {90, 60, 90, 170, X(344, 300), 60, X(344, 300), 170, 90, 170, X(344, 300), 170});
  cdp_syn_push_arc(X(217, 195), 160, 224, 316, 145, 2, ALW, nullptr);
  cdp_syn_push_text(X(173, 151), 40, "TEMPERATURE", TXT_H, ALW, nullptr);
  cdp_syn_push_text(105, 55, "CKPT", TXT_H, ALW, nullptr);
  rect_outline(105, 70, 165, 110);
  rect_outline(105, 118, 165, 158);
  cdp_syn_push_text(X(289, 245), 55, "CABIN", TXT_H, ALW, nullptr);
  rect_outline(X(269, 225), 70, X(329, 285), 110);
  rect_outline(X(269, 225), 118, X(329, 285), 158);
  cdp_syn_push_text(X(205, 183), 90, "SET", TXT_H, ALW, nullptr);
  cdp_syn_push_text(X(193, 171), 138, "ACTUAL", TXT_H, ALW, nullptr);
  cdp_syn_push_text(X(366, 322), 55, "CKPT", TXT_H, ALW, nullptr);
  cdp_syn_push_text(X(366, 322), 119, "EVAP", TXT_H, ALW, nullptr);
  cdp_syn_push_text(X(366, 322), 185, "CABIN", TXT_H, ALW, nullptr);
  rect_outline(25, 385, 65, 435);
  rect_outline(X(369, 325), 385, X(409, 365), 435);
  cdp_syn_push_smooth_line(1, 65, 410, 135, 330, ALW);
  cdp_syn_push_smooth_line(1, X(369, 325), 410, X(299, 255), 330, ALW);
  for (const label& l : LABELS) cdp_syn_push_text(l.x[k], l.y, l.text, TXT_H, ALW, nullptr);
  for (const element& e : ELEMENTS) push_element(d, e, k);
  // The outflow-valve pointer: black without packet 743.
  cdp_syn_push_color(BLACK, ALW, nullptr);
  // While row 6 is 0 the pointer stays black on the black fill and so cannot be seen, whatever
  // rows 13 to 15 say.
  cdp_syn_push_color(GREEN, ROW_OFV_READ, nullptr);
  // The heights 285, 315 and 300 stand by the labels OPEN, CLOSED and INTERMEDIATE at 281, 311 and
  // 296, and no more than one of rows 13 to 15 holds at a time.
  cdp_syn_push_call(d->sym[17], X(324, 280), 285, 13);
  cdp_syn_push_call(d->sym[17], X(324, 280), 315, 14);
  cdp_syn_push_call(d->sym[17], X(324, 280), 300, 15);
  cdp_syn_push_end_list();
}

// The boxes get the page's own message, so they see the open message from open and the draw or
// update message from draw.
void run_boxes(cdp_ctx* ctx, ecs_data* d) { cdp_fld_draw_all(ctx, ctx->msg, &d->list, d->states, nullptr, CDP_FLD_NONE); }

void open(cdp_ctx* ctx) {
  cdp_page_inst* p = ctx->cur;
  auto* d = static_cast<ecs_data*>(cdp_main_alloc_page_data(ctx, p, sizeof(ecs_data), 0));
  if (!d) return;
  memset(d, 0, sizeof *d);
  d->size = cdp_syn_page_size();
  cdp_syn_page_set_wnd(ctx, d->size);
  cdp_syn_page_init_skeys(ctx, SKEY_ROW_ECS);
  // The boxes need their states and list in place before run_boxes hands them the open message.
  init_boxes(d);
  define_symbols(d);
  define_page(d);
  p->fld_sel = CDP_FLD_NONE;
  run_boxes(ctx, d);
  cdp_main_send_op_first(ctx, p, CDP_OP_UPDATE);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

void draw(cdp_ctx* ctx, ecs_data* d) {
  cdp_syn_page_fill_black(ctx);
  // Values are refreshed before the boxes are run, and the page list is drawn before the boxes so
  // that the readouts lie over their frames.
  update_boxes(d);
  cdp_syn_draw_page(ctx);
  run_boxes(ctx, d);
  ctx->dspch_state = CDP_DSPCH_HANDLED;
}

}  // namespace

// Keeps no state: it asks the I/O interfaces anew each time and decides rows 6 and 41 only;
// another number gives 0.
extern "C" uint8_t cdp_pg_syn_ecs_cond_cb(cdp_ctx*, uint16_t r) {
  // An undecided on-ground state counts as on the ground: the ram-air path stays white.
  uint8_t on_ground = 1;
  // The value is set again because the failed call may have changed it.
  if (!iop_get_on_grnd(&on_ground)) on_ground = 1;
  if (r == ROW_OFV_READ) {
    uint8_t b[4];
    // The four bytes are thrown away; only whether the read succeeds matters.
    return iohub_c_pkt_get_part(CDP_SYN_ECS_PKT_OFV, 0, sizeof b, b) ? 1 : 0;
  }
  if (r == ROW_AIRBORNE) return on_ground ? 0 : 1;
  return 0;
}

extern "C" const uint8_t* cdp_pg_syn_ecs_results(const cdp_page_inst* page) {
  const ecs_data* d = data_of(page);
  return d ? d->results : nullptr;
}

// Missing page data or a box number out of range leaves the outputs untouched, so the caller
// should preset them. Each output pointer may be null. The readings are those of the last draw, or
// 0 before the first.
extern "C" void cdp_pg_syn_ecs_box_vals(const cdp_page_inst* page, uint32_t box, float* celsius, float* raw,
                                        float* slot_x) {
  const ecs_data* d = data_of(page);
  if (!d || box >= CDP_SYN_ECS_BOXES) return;
  if (celsius) *celsius = d->vals[box][0].reading;
  if (raw) *raw = d->vals[box][1].reading;
  if (slot_x) *slot_x = d->box[box].rdouts[0].x;
}

extern "C" void cdp_pg_syn_ecs_hndlr(cdp_ctx* ctx) {
  if (!ctx || !ctx->msg || !ctx->cur) return;
  const uint16_t op = ctx->msg->op;
  // open allocates the page data that the later branches need, so it is handled first; the popup
  // is opened even if that allocation fails.
  if (op == CDP_OP_OPEN) {
    open(ctx);
    cdp_syn_page_open_popup(ctx, SKEY_ROW_ECS);
    return;
  }
  ecs_data* d = data_of(ctx->cur);
  if (!d) return;
  switch (op) {
    case CDP_OP_UNCOVERED: cdp_syn_page_open_popup(ctx, SKEY_ROW_ECS); break;
    case CDP_OP_DRAW:
    case CDP_OP_UPDATE: draw(ctx, d); break;
    default: break;
  }
}
