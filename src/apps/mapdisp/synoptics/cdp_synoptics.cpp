// The synoptic pages' drawing-record list: building the symbol and page buffers, evaluating the
// page's condition rows and interpreting the lists through the immediate-mode drawing calls.
#include "cdp_synoptics.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "cdp_mngr_intf.h"
#include "gdi_usr.h"
#include "iohub_dscrt_data_intf.h"
#include "iop_zok_intf.h"
#include "sys_usr_alrt.h"
#include "utl_rpt.h"
#include "utl_val_rdr.h"

// Turns lists of drawing records into screen output. The push calls append records to the current
// one of two fixed buffers, symbols or page, which a begin call empties and selects. Before a page
// is drawn, its condition rows are evaluated from the bound sources into the caller's result
// array. draw_from then walks the records, leaves out conditional ones whose result is zero and
// follows calls into symbols. Building and drawing share the single state g, including the running
// colour, so they must not run at the same time.
alignas(4) uint8_t cdp_syn_symbol_buf[CDP_SYN_BUF_SIZE];
alignas(4) uint8_t cdp_syn_page_buf[CDP_SYN_BUF_SIZE];

namespace {

constexpr const char* SRC = "cdp_synoptics";
// Fault lines of the operations that rewrite a record of another kind, and of a callback row
// without its callback.
enum : uint32_t {
  LINE_ARC = 672,
  LINE_BITMAP = 730,
  LINE_COLOR = 780,
  LINE_BEGIN = 835,
  LINE_RECT = 927,
  LINE_ROTATE = 984,
  LINE_TEXT = 1037,
  LINE_FULL = 1100,
  LINE_NO_CALLBACK = 1580,
};
constexpr uint32_t CLOSING_BYTES = 2 * sizeof(cdp_syn_rec);   // end of group and end of list
constexpr float THICK_ARC = 2.5f;
constexpr float INVALID = 9.9e24f;
// References are offsets shifted by a base, so that 0 means no target. Offset 64 becomes 65 in the
// symbol buffer and 0x10041 in the page buffer; the two ranges stay apart as long as a buffer is
// no larger than 0x10000 bytes.
constexpr uint32_t SYMBOL_REF_BASE = 1, PAGE_REF_BASE = 0x10001;

// One of the two buffers with its write position, its texts and whether a push was refused.
struct syn_buf {
  uint8_t* data;
  uint32_t write;
  // Borrowed pointers: the characters are not copied, so a text must outlive the list that shows
  // it.
  const char* texts[CDP_SYN_TEXTS];
  uint32_t text_cnt;
  bool full;
};

struct syn_state {
  syn_buf bufs[2] = {{cdp_syn_symbol_buf, 0, {}, 0, false}, {cdp_syn_page_buf, 0, {}, 0, false}};
  syn_buf* cur = &bufs[0];
  cdp_syn_rec* last = nullptr;
  uint32_t color = 0xFFFFFFFFu;
  const cdp_syn_src* srcs = nullptr;
  const cdp_syn_cond* conds = nullptr;
  uint8_t* results = nullptr;
  uint16_t count = 0;
  uint32_t src_cnt = 0;
  cdp_syn_cond_fn callback = nullptr;
};
syn_state g;

// The table is indexed by kind and must follow the numbering of the kinds. Size 0 for an unknown
// kind is what stops draw_from.
uint32_t rec_size(uint32_t kind) {
  static constexpr uint32_t SIZES[CDP_SYN_KINDS] = {
      sizeof(cdp_syn_rec),          sizeof(cdp_syn_rec),        sizeof(cdp_syn_rec_vertex),
      sizeof(cdp_syn_rec_color),    sizeof(cdp_syn_rec_rotate), sizeof(cdp_syn_rec_translate),
      sizeof(cdp_syn_rec_begin),    sizeof(cdp_syn_rec_arc),    sizeof(cdp_syn_rec_text),
      sizeof(cdp_syn_rec_bitmap),   sizeof(cdp_syn_rec_call),   sizeof(cdp_syn_rec_alpha),
      sizeof(cdp_syn_rec_rect)};
  return kind < CDP_SYN_KINDS ? SIZES[kind] : 0;
}

bool is_terminator(uint32_t kind) { return kind == CDP_SYN_END_GROUP || kind == CDP_SYN_END_LIST; }

// The buffer holding a record pointer (the whole record of that size inside it), or null.
syn_buf* buf_of(const void* p, uint32_t size, uint32_t* off) {
  for (syn_buf& b : g.bufs) {
    const uint8_t* q = static_cast<const uint8_t*>(p);
    if (q >= b.data && q < b.data + CDP_SYN_BUF_SIZE) {
      const uint32_t o = uint32_t(q - b.data);
      if (o % 4 != 0 || o + size > CDP_SYN_BUF_SIZE) return nullptr;
      *off = o;
      return &b;
    }
  }
  return nullptr;
}

// Room for a record at the write position: every record but a closing one leaves room for an
// end of group and an end of list. The first refusal of a buffer is logged.
bool room_for(uint32_t bytes, bool closing) {
  syn_buf& b = *g.cur;
  // A closing record may use the last CLOSING_BYTES, so a full list can still be terminated. Other
  // records are refused from the first failure on, even a smaller one that would fit, so a list is
  // cut at one point and has no holes.
  if (closing ? b.write + bytes <= CDP_SYN_BUF_SIZE : !b.full && b.write + bytes + CLOSING_BYTES <= CDP_SYN_BUF_SIZE)
    return true;
  if (!b.full) UTL_rpt_err(SRC, LINE_FULL, 0, "synoptic list full");
  b.full = true;
  return false;
}

// Space for a new record of the kind (null when refused).
template <typename R>
R* append(uint32_t kind) {
  if (!room_for(sizeof(R), is_terminator(kind))) return nullptr;
  R* r = reinterpret_cast<R*>(g.cur->data + g.cur->write);
  memset(r, 0, sizeof(R));
  r->kind = kind;
  g.cur->write += sizeof(R);
  g.last = reinterpret_cast<cdp_syn_rec*>(r);
  return r;
}

// The record to write: the rewritten one after checking that it is a record of this kind inside
// one of the buffers (a fatal fault at the operation's line otherwise), or a new one.
template <typename R>
R* place(uint32_t kind, cdp_syn_rec* rewrite, uint32_t line) {
  if (!rewrite) return append<R>(kind);
  uint32_t off = 0;
  if (!buf_of(rewrite, sizeof(R), &off) || rewrite->kind != kind) {
    UTL_rpt_err(SRC, line, UTL_RPT_FATAL, nullptr);
    return nullptr;
  }
  // A rewrite leaves the write position alone and needs no free room, so it also works on a full
  // buffer.
  g.last = rewrite;
  return reinterpret_cast<R*>(rewrite);
}

// The reference of a text in the table of the buffer that holds the record (0 when the table is
// full or there is no text).
uint32_t text_ref(const void* rec, const char* text) {
  uint32_t off = 0;
  syn_buf* b = buf_of(rec, sizeof(cdp_syn_rec_text), &off);
  if (!b || !text) return 0;
  // Texts are matched by pointer, not by content. References count from 1, so the third distinct
  // pointer gets 3. A rewrite does not release the old entry, so rewriting with ever new pointers
  // fills the table until the next begin.
  for (uint32_t i = 0; i < b->text_cnt; ++i)
    if (b->texts[i] == text) return i + 1;
  if (b->text_cnt == CDP_SYN_TEXTS) {
    UTL_rpt_err(SRC, LINE_TEXT, 0, "synoptic texts full");
    return 0;
  }
  b->texts[b->text_cnt++] = text;
  return b->text_cnt;
}

const char* text_of(const syn_buf& b, uint32_t ref) { return ref >= 1 && ref <= b.text_cnt ? b.texts[ref - 1] : nullptr; }

void begin_buf(syn_buf& b) {
  memset(b.data, 0, CDP_SYN_BUF_SIZE);
  b.write = 0;
  b.text_cnt = 0;
  b.full = false;
  g.cur = &b;
  g.last = nullptr;
}

// ---- sources and conditions ----

bool cond_true(uint32_t cond) {
  if (cond == CDP_SYN_ALWAYS) return true;
  // An index outside the bound rows counts as false, so its record is left out.
  return g.results && cond < g.count && g.results[cond] != 0;
}

bool read_src(const cdp_syn_src& s, float* v) {
  *v = 0.0f;
  if (!s.ptr) return false;
  switch (s.kind) {
    case CDP_SYN_SRC_DSCRT: {
      uint8_t b = 0;
      if (!iohub_dscrt_data_get_in(*static_cast<const uint16_t*>(s.ptr), &b)) return false;
      *v = b;
      return true;
    }
    // An unreadable input reads as 1 and as valid here, while the plain discrete source reports
    // failure.
    case CDP_SYN_SRC_DSCRT_INV: {
      uint8_t b = 0;
      const bool ok = iohub_dscrt_data_get_in(*static_cast<const uint16_t*>(s.ptr), &b);
      *v = (!ok || b == 0) ? 1.0f : 0.0f;
      return true;
    }
    case CDP_SYN_SRC_ANLG:
      return iop_zok_get_anlg_in(*static_cast<const uint16_t*>(s.ptr), v);
    case CDP_SYN_SRC_ALRT:
      *v = sys_usr_alrt_is_set_text(static_cast<const char*>(s.ptr)) ? 1.0f : 0.0f;
      return true;
    case CDP_SYN_SRC_ALRT_INV:
      *v = sys_usr_alrt_is_set_text(static_cast<const char*>(s.ptr)) ? 0.0f : 1.0f;
      return true;
    // Rows are evaluated in ascending order, so a reference to an earlier row sees this pass, and
    // one to the same or a later row sees the previous result.
    case CDP_SYN_SRC_COND: {
      const int32_t n = *static_cast<const int32_t*>(s.ptr);
      if (!g.results || n < 0 || n >= int32_t(g.count)) return false;
      *v = g.results[n];
      return true;
    }
    case CDP_SYN_SRC_PKT_C: {
      uint32_t u = 0;
      if (!iohub_c_pkt_get_u32(*static_cast<const uint16_t*>(s.ptr), &u)) return false;
      *v = float(u);
      return true;
    }
    case CDP_SYN_SRC_I32:
      *v = float(*static_cast<const int32_t*>(s.ptr));
      return true;
    case CDP_SYN_SRC_F32:
      *v = *static_cast<const float*>(s.ptr);
      return true;
    default:
      return false;
  }
}

// A float truncated toward zero as the processor's conversion gives it: values outside the i32
// range and NaN become the integer indefinite value.
int32_t trunc_i32(float v) {
  // -2147483904 is the next float below -2^31, so -2^31 itself still passes, while 2^31 does not.
  // The negated form also catches NaN, which fails both comparisons.
  if (!(v > -2147483904.0f && v < 2147483648.0f)) return INT32_MIN;
  return int32_t(v);
}

uint8_t compare(uint8_t cmp, bool va, float a, bool vb, float b) {
  // Tested before the validity check, since this is the one comparison that an unreadable operand
  // can make true. It looks at the first operand alone.
  if (cmp == CDP_SYN_INVALID) return !va;
  if (!va || !vb) return 0;
  switch (cmp) {
    case CDP_SYN_GT: return a > b;
    case CDP_SYN_GE: return a >= b;
    case CDP_SYN_LT: return a < b;
    case CDP_SYN_LE: return a <= b;
    case CDP_SYN_EQ: return a == b;
    case CDP_SYN_NE: return a != b;
    // Works on the bits of the truncated values: 6.9 and 2.1 give 6 & 2 = 2, true, while 5.9 and
    // 2.1 give 5 & 2 = 0, false.
    case CDP_SYN_AND: return (trunc_i32(a) & trunc_i32(b)) != 0;
    case CDP_SYN_OR: return (trunc_i32(a) | trunc_i32(b)) != 0;
    default: return 0;
  }
}

// ---- interpretation ----

void blend_on() {
  gdi_usr_enable(GDI_CAP_BLEND);
  gdi_usr_blend_func(GDI_BLEND_SRC_ALPHA, GDI_BLEND_ONE_MINUS_SRC_ALPHA);
}

void draw_arc(cdp_syn_rec_arc& r, float ox, float oy) {
  if (r.width > THICK_ARC) {
    // The band runs inward from the radius: radius 100 and width 5 give an inner radius of 96.
    gdi_draw_arc_band(r.x + ox, r.y + oy, r.radius, r.radius - r.width + 1.0f, r.start, r.end, g.color);
    return;
  }
  // The points are calculated at the first draw and kept in the record without ox and oy, so a
  // symbol can be drawn at several offsets from the same points. A count outside 1 to
  // CDP_SYN_ARC_PTS means that there are none yet.
  if (r.count <= 0 || r.count > int32_t(CDP_SYN_ARC_PTS)) {
    r.count = CDP_SYN_ARC_PTS;
    gdi_calc_arc_pts(r.x, r.y, r.radius, r.start, r.end, r.pts, &r.count);
  }
  gdi_draw_polyline_at(r.pts, r.count, g.color, r.width, ox, oy);
}

void draw_text(const syn_buf& b, const cdp_syn_rec_text& r, float ox, float oy) {
  const char* text = text_of(b, r.text);
  if (!text) return;
  blend_on();
  cdp_mngr_intf_draw_str(gdi_get_fnt_for_hght(r.height), text, r.x + ox, r.y + oy, r.height);
  gdi_usr_disable(GDI_CAP_BLEND);
}

void draw_bitmap(const cdp_syn_rec_bitmap& r, float ox, float oy) {
  if (r.texture < 0) return;
  const uint8_t* t = cdp_mngr_intf_get_tex(uint32_t(r.texture));
  if (!t) return;
  uint32_t id;
  memcpy(&id, t, 4);
  const float x = r.x + ox, y = r.y + oy;
  blend_on();
  gdi_usr_enable(GDI_CAP_TEX_2D);
  gdi_usr_bind_texture(GDI_CAP_TEX_2D, id);
  gdi_usr_begin(GDI_PRIM_QUADS);
  gdi_usr_tex_coord2f(0.0f, 0.0f);
  gdi_usr_vertex3f(x, y + r.h, 0.0f);
  gdi_usr_tex_coord2f(0.0f, 1.0f);
  gdi_usr_vertex3f(x, y, 0.0f);
  gdi_usr_tex_coord2f(1.0f, 1.0f);
  gdi_usr_vertex3f(x + r.w, y, 0.0f);
  gdi_usr_tex_coord2f(1.0f, 0.0f);
  gdi_usr_vertex3f(x + r.w, y + r.h, 0.0f);
  gdi_usr_end();
  gdi_usr_disable(GDI_CAP_TEX_2D);
  gdi_usr_disable(GDI_CAP_BLEND);
}

void end_primitive(bool* open) {
  if (!*open) return;
  gdi_usr_end();
  gdi_usr_disable(GDI_CAP_BLEND);
  gdi_usr_disable(GDI_CAP_LINE_SMOOTH);
  *open = false;
}

// Interprets the list from byte `at` of the buffer, group by group, until a group's terminator is
// followed by an end of group or end of list (or the buffer ends), an unknown kind is met or a
// record would run past the buffer. Rotations pushed and not ended are popped at the end.
void draw_from(const syn_buf& b, uint32_t at, float ox, float oy, uint32_t depth) {
  // Counts the pushes of this call alone, so a symbol cannot pop a matrix that its caller pushed.
  uint32_t rotations = 0;
  bool open = false;
  for (;;) {
    if (at + 4 > CDP_SYN_BUF_SIZE) break;
    uint32_t kind;
    memcpy(&kind, b.data + at, 4);
    const uint32_t size = rec_size(kind);
    if (size == 0 || at + size > CDP_SYN_BUF_SIZE) break;   // unknown kind or cut record
    uint8_t* p = b.data + at;
    at += size;
    if (is_terminator(kind)) {
      end_primitive(&open);
      // The default ends a list that fills the buffer to its last byte. The next kind is looked at
      // but not consumed: an end of group before a vertex goes on, an end of group before an end
      // of list stops.
      uint32_t next = CDP_SYN_END_LIST;
      if (at + 4 <= CDP_SYN_BUF_SIZE) memcpy(&next, b.data + at, 4);
      if (is_terminator(next)) break;
      continue;
    }
    switch (kind) {
      case CDP_SYN_VERTEX: {
        auto& r = *reinterpret_cast<cdp_syn_rec_vertex*>(p);
        // Vertices outside a primitive are dropped, which is how a false condition on a begin
        // record hides its shape. This needs the preceding shape to be closed by a terminator: a
        // skipped begin does not end an open primitive, and the vertices would join it.
        if (open) gdi_usr_vertex3f(r.x + ox, r.y + oy, 0.0f);
        break;
      }
      case CDP_SYN_COLOR: {
        auto& r = *reinterpret_cast<cdp_syn_rec_color*>(p);
        if (!cond_true(r.cond)) break;
        g.color = r.argb;
        gdi_usr_color_u32(g.color);
        break;
      }
      case CDP_SYN_ROTATE: {
        auto& r = *reinterpret_cast<cdp_syn_rec_rotate*>(p);
        if (!cond_true(r.cond)) break;
        // A nonzero angle pushes a matrix that turns about the record's point; an angle of 0 ends
        // the latest rotation, or does nothing when none is open. Rotations can therefore be
        // nested.
        if (r.angle != 0.0f) {
          gdi_usr_push_matrix();
          gdi_usr_translatef(r.x + ox, r.y + oy, 0.0f);
          gdi_usr_rotatef(r.angle, 0.0f, 0.0f, 1.0f);
          gdi_usr_translatef(-r.x - ox, -r.y - oy, 0.0f);
          ++rotations;
        } else if (rotations > 0) {
          gdi_usr_pop_matrix();
          gdi_usr_color_u32(g.color);
          --rotations;
        }
        break;
      }
      case CDP_SYN_TRANSLATE: {
        auto& r = *reinterpret_cast<cdp_syn_rec_translate*>(p);
        // Moves everything that follows and is not counted for undoing at the end. The pop of an
        // earlier rotation takes it back, or the push and pop around the list in
        // cdp_syn_draw_page.
        gdi_usr_translatef(r.x + ox, r.y + oy, 0.0f);
        break;
      }
      case CDP_SYN_BEGIN: {
        auto& r = *reinterpret_cast<cdp_syn_rec_begin*>(p);
        if (!cond_true(r.cond)) break;
        end_primitive(&open);   // one primitive open at a time
        blend_on();
        gdi_usr_enable(GDI_CAP_LINE_SMOOTH);
        gdi_usr_line_width(r.width);
        gdi_usr_begin(r.mode);
        open = true;
        break;
      }
      case CDP_SYN_ARC: {
        auto& r = *reinterpret_cast<cdp_syn_rec_arc*>(p);
        if (cond_true(r.cond)) draw_arc(r, ox, oy);
        break;
      }
      case CDP_SYN_TEXT: {
        auto& r = *reinterpret_cast<cdp_syn_rec_text*>(p);
        // References are looked up in b, the buffer being walked, so the texts of a called symbol
        // resolve in that symbol's own table.
        if (cond_true(r.cond)) draw_text(b, r, ox, oy);
        break;
      }
      case CDP_SYN_BITMAP: {
        auto& r = *reinterpret_cast<cdp_syn_rec_bitmap*>(p);
        if (cond_true(r.cond)) draw_bitmap(r, ox, oy);
        break;
      }
      case CDP_SYN_CALL: {
        auto& r = *reinterpret_cast<cdp_syn_rec_call*>(p);
        // The top list has depth 0, so at most CDP_SYN_CALL_DEPTH lists are nested. The limit also
        // ends a symbol that calls itself, directly or through another.
        if (!cond_true(r.cond) || depth + 1 >= CDP_SYN_CALL_DEPTH) break;
        const uint32_t ref = r.symbol;
        if (ref >= PAGE_REF_BASE && ref - PAGE_REF_BASE < CDP_SYN_BUF_SIZE)
          draw_from(g.bufs[1], ref - PAGE_REF_BASE, ox + r.x, oy + r.y, depth + 1);
        else if (ref >= SYMBOL_REF_BASE && ref - SYMBOL_REF_BASE < CDP_SYN_BUF_SIZE)
          draw_from(g.bufs[0], ref - SYMBOL_REF_BASE, ox + r.x, oy + r.y, depth + 1);
        break;
      }
      case CDP_SYN_ALPHA: {
        auto& r = *reinterpret_cast<cdp_syn_rec_alpha*>(p);
        // Replaces the top byte and keeps the rest: 0xFF00FF00 with alpha 128 becomes 0x8000FF00.
        // The record's cond is not consulted.
        g.color = (g.color & 0x00FFFFFFu) | (r.alpha & 0xFF000000u);
        gdi_usr_color_u32(g.color);
        break;
      }
      case CDP_SYN_RECT: {
        auto& r = *reinterpret_cast<cdp_syn_rec_rect*>(p);
        if (!cond_true(r.cond)) break;
        gdi_draw_outlined_rect_at(r.x + ox, r.y + oy, r.w, r.h, r.ax, r.ay);
        gdi_usr_disable(GDI_CAP_LINE_SMOOTH);
        gdi_usr_disable(GDI_CAP_BLEND);
        break;
      }
    }
  }
  end_primitive(&open);
  for (; rotations > 0; --rotations) gdi_usr_pop_matrix();
}

}  // namespace

// ---- building ----

extern "C" void cdp_syn_begin_symbols(void) { begin_buf(g.bufs[0]); }

// Keeps the pointers and copies nothing, so sources, rows and results must live as long as the
// page is evaluated and drawn. cdp_syn_eval_conds writes count bytes to results.
extern "C" void cdp_syn_begin_page_list(const cdp_syn_src* srcs, const cdp_syn_cond* conds, uint8_t* results,
                                        uint16_t count, cdp_syn_cond_fn callback) {
  begin_buf(g.bufs[1]);
  g.srcs = srcs;
  g.conds = conds;
  g.results = results;
  g.count = (conds && results) ? count : 0;
  // Any 16-bit index is accepted until cdp_syn_set_src_cnt narrows the range; that call has to
  // come after this one, which resets the count.
  g.src_cnt = srcs ? 0x10000u : 0;
  g.callback = callback;
}

extern "C" void cdp_syn_set_src_cnt(uint16_t count) { g.src_cnt = g.srcs ? count : 0; }

// The address that the next record will get. Taken before a symbol is built, it serves as that
// symbol's handle in cdp_syn_push_call.
extern "C" cdp_syn_rec* cdp_syn_list_end(void) { return reinterpret_cast<cdp_syn_rec*>(g.cur->data + g.cur->write); }
extern "C" cdp_syn_rec* cdp_syn_last_rec(void) { return g.last; }

extern "C" cdp_syn_rec* cdp_syn_push_end_group(void) { return append<cdp_syn_rec>(CDP_SYN_END_GROUP); }
extern "C" cdp_syn_rec* cdp_syn_push_end_list(void) { return append<cdp_syn_rec>(CDP_SYN_END_LIST); }

// Both terminators are needed: after a single end of group draw_from would go on into the next
// symbol in the buffer.
extern "C" cdp_syn_rec* cdp_syn_end_symbol(void) {
  if (!cdp_syn_push_end_group()) return nullptr;
  return cdp_syn_push_end_list();
}

extern "C" cdp_syn_rec* cdp_syn_push_vertex(float x, float y) {
  auto* r = append<cdp_syn_rec_vertex>(CDP_SYN_VERTEX);
  if (r) r->x = x, r->y = y;
  return reinterpret_cast<cdp_syn_rec*>(r);
}

extern "C" cdp_syn_rec* cdp_syn_push_translate(float x, float y) {
  auto* r = append<cdp_syn_rec_translate>(CDP_SYN_TRANSLATE);
  if (r) r->x = x, r->y = y;
  return reinterpret_cast<cdp_syn_rec*>(r);
}

extern "C" cdp_syn_rec* cdp_syn_push_color(uint32_t argb, uint16_t cond, cdp_syn_rec* rewrite) {
  auto* r = place<cdp_syn_rec_color>(CDP_SYN_COLOR, rewrite, LINE_COLOR);
  if (!r) return nullptr;
  r->argb = argb;
  r->cond = cond;
  g.color = argb;
  return reinterpret_cast<cdp_syn_rec*>(r);
}

extern "C" cdp_syn_rec* cdp_syn_push_alpha(uint8_t alpha) {
  auto* r = append<cdp_syn_rec_alpha>(CDP_SYN_ALPHA);
  if (r) r->alpha = uint32_t(alpha) << 24, r->cond = CDP_SYN_ALWAYS;
  return reinterpret_cast<cdp_syn_rec*>(r);
}

extern "C" cdp_syn_rec* cdp_syn_push_begin(int32_t mode, float width, uint16_t cond, cdp_syn_rec* rewrite) {
  auto* r = place<cdp_syn_rec_begin>(CDP_SYN_BEGIN, rewrite, LINE_BEGIN);
  if (!r) return nullptr;
  r->width = width;
  r->mode = mode;
  r->cond = cond;
  return reinterpret_cast<cdp_syn_rec*>(r);
}

extern "C" cdp_syn_rec* cdp_syn_push_rotate(float angle, float x, float y, uint16_t cond, cdp_syn_rec* rewrite) {
  auto* r = place<cdp_syn_rec_rotate>(CDP_SYN_ROTATE, rewrite, LINE_ROTATE);
  if (!r) return nullptr;
  r->angle = angle;
  r->x = x;
  r->y = y;
  r->cond = cond;
  return reinterpret_cast<cdp_syn_rec*>(r);
}

extern "C" cdp_syn_rec* cdp_syn_push_arc(float x, float y, float start, float end, float radius, float width,
                                         uint16_t cond, cdp_syn_rec* rewrite) {
  auto* r = place<cdp_syn_rec_arc>(CDP_SYN_ARC, rewrite, LINE_ARC);
  if (!r) return nullptr;
  r->x = x;
  r->y = y;
  r->start = start;
  r->end = end;
  r->radius = radius;
  r->width = width;
  r->count = 0;   // built again at the next draw
  r->cond = cond;
  return reinterpret_cast<cdp_syn_rec*>(r);
}

extern "C" cdp_syn_rec* cdp_syn_push_text(float x, float y, const char* text, float height, uint16_t cond,
                                          cdp_syn_rec* rewrite) {
  auto* r = place<cdp_syn_rec_text>(CDP_SYN_TEXT, rewrite, LINE_TEXT);
  if (!r) return nullptr;
  r->x = x;
  r->y = y;
  r->text = text_ref(r, text);
  r->height = height;
  r->cond = cond;
  return reinterpret_cast<cdp_syn_rec*>(r);
}

extern "C" cdp_syn_rec* cdp_syn_push_bitmap(int32_t texture, float x, float y, float w, float h, uint16_t cond,
                                            cdp_syn_rec* rewrite) {
  auto* r = place<cdp_syn_rec_bitmap>(CDP_SYN_BITMAP, rewrite, LINE_BITMAP);
  if (!r) return nullptr;
  r->texture = texture;
  r->x = x;
  r->y = y;
  r->w = w;
  r->h = h;
  r->cond = cond;
  return reinterpret_cast<cdp_syn_rec*>(r);
}

extern "C" cdp_syn_rec* cdp_syn_push_rect(float x, float y, float w, float h, float ax, float ay, uint16_t cond,
                                          cdp_syn_rec* rewrite) {
  auto* r = place<cdp_syn_rec_rect>(CDP_SYN_RECT, rewrite, LINE_RECT);
  if (!r) return nullptr;
  r->x = x;
  r->y = y;
  r->w = w;
  r->h = h;
  r->ax = ax;
  r->ay = ay;
  r->cond = cond;
  return reinterpret_cast<cdp_syn_rec*>(r);
}

extern "C" cdp_syn_rec* cdp_syn_push_call(const cdp_syn_rec* symbol, float x, float y, uint16_t cond) {
  uint32_t off = 0;
  const syn_buf* b = symbol ? buf_of(symbol, sizeof(cdp_syn_rec), &off) : nullptr;
  if (!b) return nullptr;   // not a record of this module's lists
  auto* r = append<cdp_syn_rec_call>(CDP_SYN_CALL);
  if (!r) return nullptr;
  // An offset with the base of its buffer, not a pointer: the first record of the symbol buffer
  // gives 1, that of the page buffer 0x10001.
  r->symbol = off + (b == &g.bufs[0] ? SYMBOL_REF_BASE : PAGE_REF_BASE);
  r->x = x;
  r->y = y;
  r->cond = cond;
  return reinterpret_cast<cdp_syn_rec*>(r);
}

// Pushes vertices alone; the caller has to open a primitive that takes them in pairs, or the gaps
// are joined up. n is the number of dashes, and fraction is the dash's share of one dash and gap.
extern "C" bool cdp_syn_push_dashed_line(float x0, float y0, float x1, float y1, uint8_t n, float fraction) {
  if (!(fraction > 0.0f && fraction <= 1.0f)) return false;
  const uint32_t vertices = n == 0 ? 1 : 2u * n;
  // Room for the whole line is checked first, so it is pushed complete or not at all. A refusal
  // here marks the buffer full for later records too.
  if (!room_for(vertices * sizeof(cdp_syn_rec_vertex), false)) return false;
  cdp_syn_push_vertex(x0, y0);
  if (n == 0) return true;
  const float r = 1.0f / fraction - 1.0f;
  // The line's length in dashes: n dashes and n - 1 gaps of r dashes each. For n = 2 and fraction
  // 0.25, r is 3 and t is 5, so a line of length 100 has a dash of 20, a gap of 60 and a dash of
  // 20.
  const float t = r * float(n - 1) + float(n);
  const float dx = (x1 - x0) / t, dy = (y1 - y0) / t;
  float x = x0, y = y0;
  for (uint32_t i = 1; i < vertices - 1; ++i) {
    const float k = (i % 2 == 1) ? 1.0f : r;   // a dash, then a gap
    x += dx * k;
    y += dy * k;
    cdp_syn_push_vertex(x, y);
  }
  // The given end point is used as it is, so rounding in the summed steps does not shift it.
  cdp_syn_push_vertex(x1, y1);
  return true;
}

extern "C" bool cdp_syn_push_smooth_line(float w, float x0, float y0, float x1, float y1, uint16_t cond) {
  // One begin, four alphas, eight vertices and the end of group. It must match the pushes below,
  // whose results are not checked.
  constexpr uint32_t BYTES = sizeof(cdp_syn_rec_begin) + 4 * sizeof(cdp_syn_rec_alpha) +
                             8 * sizeof(cdp_syn_rec_vertex) + sizeof(cdp_syn_rec);
  if (!room_for(BYTES, false)) return false;
  const float th = atan2f(y1 - y0, x1 - x0);
  const float t = 0.4f * w * sinf(th), u = 0.4f * w * cosf(th);
  // For a horizontal line with w = 5, u is 2 and q is 3.5: the opaque core reaches 2 to each side
  // and fades out over another 1.5.
  const float o = 1.5f * sinf(th) + t, q = 1.5f * cosf(th) + u;
  cdp_syn_push_begin(GDI_PRIM_QUAD_STRIP, 1.0f, cond, nullptr);
  cdp_syn_push_alpha(0);
  cdp_syn_push_vertex(x0 + o, y0 - q);
  cdp_syn_push_vertex(x1 + o, y1 - q);
  cdp_syn_push_alpha(255);
  cdp_syn_push_vertex(x0 + t, y0 - u);
  cdp_syn_push_vertex(x1 + t, y1 - u);
  cdp_syn_push_vertex(x0 - t, y0 + u);
  cdp_syn_push_vertex(x1 - t, y1 + u);
  cdp_syn_push_alpha(0);
  cdp_syn_push_vertex(x0 - o, y0 + q);
  cdp_syn_push_vertex(x1 - o, y1 + q);
  // Alpha records ignore conditions, so this one leaves the colour opaque for later records even
  // when the line itself is hidden.
  cdp_syn_push_alpha(255);
  cdp_syn_push_end_group();
  return true;
}

// ---- drawing ----

extern "C" bool cdp_syn_get_src_val(uint16_t index, float* value) {
  float v = 0.0f;
  const bool ok = g.srcs && index < g.src_cnt ? read_src(g.srcs[index], &v) : false;
  if (value) *value = v;
  return ok;
}

extern "C" void cdp_syn_eval_conds(cdp_ctx* ctx) {
  for (uint16_t i = 0; i < g.count; ++i) {
    const cdp_syn_cond& c = g.conds[i];
    if (c.cmp == CDP_SYN_CALLBACK) {
      if (!g.callback) {
        UTL_rpt_err(SRC, LINE_NO_CALLBACK, UTL_RPT_FATAL, nullptr);
        // Written without a callback too, so that no result from an earlier pass remains.
        g.results[i] = 0;
        continue;
      }
      g.results[i] = g.callback(ctx, i);
      continue;
    }
    float a = 0.0f, b = 0.0f;
    const bool va = cdp_syn_get_src_val(c.a, &a);
    const bool vb = cdp_syn_get_src_val(c.b, &b);
    g.results[i] = compare(c.cmp, va, a, vb, b);
  }
}

// Draws nothing for null or a pointer outside the two buffers. Conditions are not evaluated here,
// so the results of the last cdp_syn_eval_conds apply.
extern "C" void cdp_syn_draw_list(cdp_ctx*, const cdp_syn_rec* list, float ox, float oy) {
  uint32_t off = 0;
  const syn_buf* b = list ? buf_of(list, sizeof(cdp_syn_rec), &off) : nullptr;
  if (b) draw_from(*b, off, ox, oy, 0);
}

extern "C" void cdp_syn_draw_page(cdp_ctx* ctx) {
  // Comes first so that the list is drawn by the conditions of this pass.
  cdp_syn_eval_conds(ctx);
  gdi_usr_push_matrix();
  cdp_syn_draw_list(ctx, reinterpret_cast<const cdp_syn_rec*>(cdp_syn_page_buf), 0.0f, 0.0f);
  gdi_usr_pop_matrix();
  gdi_usr_line_width(1.0f);
}

extern "C" bool cdp_syn_scale_to_int(float scale, float value, int32_t* out) {
  // The limit is divided by the scale so that a large positive value is refused before the product
  // can overflow. NaN in either argument fails as well.
  if (!(scale > 0.0f) || !(value < INVALID / scale)) return false;
  const float v = scale * value;
  if (!(v > -2147483904.0f && v < 2147483648.0f)) return false;   // beyond an i32
  // Truncates toward zero: scale 10 and value 12.39 give 123. On failure out is left untouched,
  // and it may be null when just the check is wanted.
  if (out) *out = int32_t(v);
  return true;
}
