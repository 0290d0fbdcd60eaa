// The drawing-record list of the aircraft-systems synoptic pages: a page writes its reusable
// symbols and its page list as packed drawing records into two fixed buffers when it opens, and
// on every draw evaluates its condition rows over discretes, analog inputs, alerts, packets and
// its own variables and interprets the page list through the immediate-mode drawing calls.
// Records whose condition row is false are stepped over, so valves, pumps and failure marks come
// and go without the page touching its lists again.
#pragma once
#include <cstdint>

#include "cdp_main.h"
#include "gdi_draw_util.h"

enum : uint32_t {
  CDP_SYN_BUF_SIZE = 8192,
  CDP_SYN_ALWAYS = 0xFFFF,      // condition index of a record that always acts
  CDP_SYN_TEXTS = 128,          // texts one buffer's records may name
  CDP_SYN_CALL_DEPTH = 4,       // sub-list calls nest at most this deep
  CDP_SYN_ARC_PTS = GDI_ARC_MAX_PTS,
};

// Record kinds.
enum : uint32_t {
  CDP_SYN_END_GROUP = 0,
  CDP_SYN_END_LIST = 1,
  CDP_SYN_VERTEX = 2,
  CDP_SYN_COLOR = 3,
  CDP_SYN_ROTATE = 4,
  CDP_SYN_TRANSLATE = 5,
  CDP_SYN_BEGIN = 6,
  CDP_SYN_ARC = 7,
  CDP_SYN_TEXT = 8,
  CDP_SYN_BITMAP = 9,
  CDP_SYN_CALL = 10,
  CDP_SYN_ALPHA = 11,
  CDP_SYN_RECT = 12,
  CDP_SYN_KINDS = 13,
};

// Every record starts with its kind; the fields follow packed, 32 bits each. A text or a symbol
// is named by a 32-bit reference into the tables of this module (0: none).
struct cdp_syn_rec {
  uint32_t kind;
};
struct cdp_syn_rec_vertex {
  uint32_t kind;
  float x, y;
};
struct cdp_syn_rec_color {
  uint32_t kind;
  uint32_t argb;
  uint32_t cond;
};
struct cdp_syn_rec_rotate {
  uint32_t kind;
  float angle, x, y;   // angle 0 ends a rotation
  uint32_t cond;
};
struct cdp_syn_rec_translate {
  uint32_t kind;
  float x, y;
};
struct cdp_syn_rec_begin {
  uint32_t kind;
  float width;
  int32_t mode;   // primitive mode 44..53
  uint32_t cond;
};
struct cdp_syn_rec_arc {
  uint32_t kind;
  float x, y, start, end, radius, width;
  gdi_pt pts[CDP_SYN_ARC_PTS];   // the thin arc's points around (x, y), built at its first draw
  int32_t count;                 // 0: not built
  uint32_t cond;
};
struct cdp_syn_rec_text {
  uint32_t kind;
  float x, y;
  uint32_t text;   // reference of the text
  float height;
  uint32_t cond;
};
struct cdp_syn_rec_bitmap {
  uint32_t kind;
  int32_t texture;   // entry of the display manager's texture table
  float x, y, w, h;
  uint32_t cond;
};
struct cdp_syn_rec_call {
  uint32_t kind;
  uint32_t symbol;   // reference of the symbol's first record
  float x, y;
  uint32_t cond;
};
struct cdp_syn_rec_alpha {
  uint32_t kind;
  uint32_t alpha;   // alpha << 24
  uint32_t cond;    // always CDP_SYN_ALWAYS
};
struct cdp_syn_rec_rect {
  uint32_t kind;
  float x, y, w, h, ax, ay;
  uint32_t cond;
};
static_assert(sizeof(cdp_syn_rec) == 4);
static_assert(sizeof(cdp_syn_rec_vertex) == 12);
static_assert(sizeof(cdp_syn_rec_color) == 12);
static_assert(sizeof(cdp_syn_rec_rotate) == 20);
static_assert(sizeof(cdp_syn_rec_translate) == 12);
static_assert(sizeof(cdp_syn_rec_begin) == 16);
static_assert(sizeof(cdp_syn_rec_arc) == 428);
static_assert(sizeof(cdp_syn_rec_text) == 24);
static_assert(sizeof(cdp_syn_rec_bitmap) == 28);
static_assert(sizeof(cdp_syn_rec_call) == 20);
static_assert(sizeof(cdp_syn_rec_alpha) == 12);
static_assert(sizeof(cdp_syn_rec_rect) == 32);

// Value-source kinds.
enum : uint8_t {
  CDP_SYN_SRC_DSCRT = 0,       // discrete input (u16 number)
  CDP_SYN_SRC_DSCRT_INV = 1,   // discrete input inverted; 1 when it cannot be read
  CDP_SYN_SRC_ANLG = 2,        // analog input of the engine/airframe unit (u16 number)
  CDP_SYN_SRC_ALRT = 3,        // alert raised (name text)
  CDP_SYN_SRC_ALRT_INV = 4,    // alert not raised
  CDP_SYN_SRC_COND = 5,        // result of a condition row (i32 index)
  CDP_SYN_SRC_PKT_C = 6,       // 4-byte integer packet of I/O process C (u16 id)
  CDP_SYN_SRC_I32 = 7,         // i32 variable
  CDP_SYN_SRC_F32 = 8,         // float variable
};

// Comparisons of a condition row.
enum : uint8_t {
  CDP_SYN_GT = 0,
  CDP_SYN_GE = 1,
  CDP_SYN_LT = 2,
  CDP_SYN_LE = 3,
  CDP_SYN_EQ = 4,
  CDP_SYN_NE = 5,
  CDP_SYN_AND = 6,
  CDP_SYN_OR = 7,
  CDP_SYN_INVALID = 8,   // source A cannot be read
  CDP_SYN_CALLBACK = 9,  // the page's condition callback
};

struct cdp_syn_src {
  uint8_t kind;
  const void* ptr;
};

struct cdp_syn_cond {
  uint16_t a, b;
  uint8_t cmp;
};

typedef uint8_t (*cdp_syn_cond_fn)(cdp_ctx* ctx, uint16_t row);

extern "C" {
extern uint8_t cdp_syn_symbol_buf[CDP_SYN_BUF_SIZE];
extern uint8_t cdp_syn_page_buf[CDP_SYN_BUF_SIZE];

// ---- building ----
// Every push appends at the write position and returns the record written, or null when it was
// refused: a push that would leave no room for the closing end of group and end of list is
// refused and logged once per buffer, and from then on every push but the closing ones. Pushes
// with a `rewrite` record rewrite that record in place instead, after checking its kind.
void cdp_syn_begin_symbols(void);
void cdp_syn_begin_page_list(const cdp_syn_src* srcs, const cdp_syn_cond* conds, uint8_t* results, uint16_t count,
                             cdp_syn_cond_fn callback);
// The number of rows of the installed value-source table: a source index at or beyond it reads
// as not valid (until set, after cdp_syn_begin_page_list, every index is read).
void cdp_syn_set_src_cnt(uint16_t count);
cdp_syn_rec* cdp_syn_list_end(void);
cdp_syn_rec* cdp_syn_last_rec(void);
cdp_syn_rec* cdp_syn_push_end_group(void);
cdp_syn_rec* cdp_syn_push_end_list(void);
// End of group, then end of list.
cdp_syn_rec* cdp_syn_end_symbol(void);
cdp_syn_rec* cdp_syn_push_vertex(float x, float y);
cdp_syn_rec* cdp_syn_push_translate(float x, float y);
cdp_syn_rec* cdp_syn_push_color(uint32_t argb, uint16_t cond, cdp_syn_rec* rewrite);
cdp_syn_rec* cdp_syn_push_alpha(uint8_t alpha);
cdp_syn_rec* cdp_syn_push_begin(int32_t mode, float width, uint16_t cond, cdp_syn_rec* rewrite);
cdp_syn_rec* cdp_syn_push_rotate(float angle, float x, float y, uint16_t cond, cdp_syn_rec* rewrite);
cdp_syn_rec* cdp_syn_push_arc(float x, float y, float start, float end, float radius, float width, uint16_t cond,
                              cdp_syn_rec* rewrite);
cdp_syn_rec* cdp_syn_push_text(float x, float y, const char* text, float height, uint16_t cond,
                               cdp_syn_rec* rewrite);
cdp_syn_rec* cdp_syn_push_bitmap(int32_t texture, float x, float y, float w, float h, uint16_t cond,
                                 cdp_syn_rec* rewrite);
cdp_syn_rec* cdp_syn_push_rect(float x, float y, float w, float h, float ax, float ay, uint16_t cond,
                               cdp_syn_rec* rewrite);
cdp_syn_rec* cdp_syn_push_call(const cdp_syn_rec* symbol, float x, float y, uint16_t cond);
// n dashes and n - 1 gaps from (x0, y0) to (x1, y1) as 2n vertices (only the start for n = 0),
// each dash `fraction` of a dash and its gap; the caller brackets them with a begin of line
// segments and an end of group. False, with nothing pushed, for a fraction outside (0, 1].
bool cdp_syn_push_dashed_line(float x0, float y0, float x1, float y1, uint8_t n, float fraction);
// A complete group: a line of width w whose core 0.8 w is opaque and whose sides fade out over
// 1.5 pixels.
bool cdp_syn_push_smooth_line(float w, float x0, float y0, float x1, float y1, uint16_t cond);

// ---- drawing ----
void cdp_syn_eval_conds(cdp_ctx* ctx);
void cdp_syn_draw_list(cdp_ctx* ctx, const cdp_syn_rec* list, float ox, float oy);
void cdp_syn_draw_page(cdp_ctx* ctx);
bool cdp_syn_get_src_val(uint16_t index, float* value);

// scale x value truncated toward zero into out when scale > 0 and value < 9.9e24 / scale and the
// product fits an i32; otherwise false and out is left alone.
bool cdp_syn_scale_to_int(float scale, float value, int32_t* out);
}
