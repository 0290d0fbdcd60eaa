// The field frame: the dispatch table from the multi-function display's type table, the walk over field
// lists with the cursor field's focus, the field fonts and text style, and the text helpers'
// cursor runs, boxes and sizes.
#include "cdp_fld.h"

#include <vector>

#include "cdp_fld_num.h"
#include "cdp_fld_txt.h"
#include "fld_test_fixture.h"
#include "res_bank.h"

namespace {

// One handler call as record saw it. The two focus flags are copied during the call, because the
// walk has cleared them again by the time it returns to the test.
struct call {
  const void* desc;
  const void* pos;
  void* state;
  bool focus, covered;
};
// Filled by record and read by the tests. SetUp empties it, and a test that walks more than once
// clears it in between so that its indices start at 0 again.
std::vector<call> g_calls;

uint32_t record(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg*) {
  g_calls.push_back({desc, pos, state, ctx->fld_actv != 0, ctx->fld_covered_focus != 0});
  return 1;
}

#pragma pack(push, 1)
// Its 12 bytes have to match the size registered for type 7 in SetUp: the walk finds the position
// word by that size, so the two must change together.
struct desc12 {
  uint32_t type;
  uint32_t a, b;
};
#pragma pack(pop)

class FieldFrame : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    g_calls.clear();
    // The two sizes differ on purpose: type 58 is nothing but its type word, so a walk over both
    // types only stays in step if it uses the size of each field's own row.
    static const cdp_fld_type_row rows[] = {{7, record, 12}, {58, record, 4}};
    cdp_fld_type_build(rows, 2);
  }
  // Three fields: types 7, 58 and 7 with option bits, then the end with option bits.
  fld_list three() {
    fld_list l;
    // Every field takes its descriptor plus a 4-byte position word, so the fields start at 0, 12 +
    // 4 = 16 and 16 + 4 + 4 = 24, and the end lies at 40. The low byte alone is the type:
    // 0x80000007 is type 7, and 0xFFFFFF71 is 0x71 = 113, the type that ends a list.
    l.add(desc12{7, 0, 0}, 10, 20).add(uint32_t{58}, 30, 40).add(desc12{0x80000007u, 0, 0}, 50, 60).end(0xFFFFFF71u);
    return l;
  }
};

TEST_F(FieldFrame, TypeTableHoldsEveryRowAtItsType) {
  cdp_fld_type_build(cdp_fld_mfd_type_tbl, CDP_FLD_MFD_TYPES);
  uint32_t rows = 0;
  // A type listed twice with different contents would fail here, as the lookup can return only one
  // of the two rows.
  for (const cdp_fld_type_row& r : cdp_fld_mfd_type_tbl) {
    EXPECT_EQ(cdp_fld_type_get(r.type)->hdr_size, r.hdr_size) << r.type;
    EXPECT_EQ(cdp_fld_type_get(r.type)->handler, r.handler) << r.type;
    ++rows;
  }
  // Adding a type to the table means raising this number; it catches a row that is lost or added
  // by accident.
  EXPECT_EQ(rows, 69u);
  EXPECT_EQ(cdp_fld_type_get(70)->hdr_size, 16);
  // Descriptors holding pointers step by their sizes with 64-bit pointers: the list (24 bytes
  // with 32-bit pointers) and the group (8).
  EXPECT_EQ(cdp_fld_type_get(100)->hdr_size, 32);
  // One pointer grows from 4 to 8 bytes, so 8 becomes 12. Padding for an 8-byte alignment would
  // give 16, so the descriptor has to stay packed.
  EXPECT_EQ(cdp_fld_type_get(87)->hdr_size, 12);
  EXPECT_EQ(cdp_fld_type_get(70)->handler, cdp_fld_num_evnt);
  // The end type has neither a size nor a handler, so a walk has to stop on it before it looks for
  // a position word or calls anything.
  EXPECT_EQ(cdp_fld_type_get(113)->hdr_size, 0);
  EXPECT_EQ(cdp_fld_type_get(113)->handler, nullptr);
  // The next entry lies at start + size + 4.
  cdp_fld_num_desc d{};
  d.type = 70;
  const uint32_t* pos = nullptr;
  const void* next = nullptr;
  // Both results point behind d, where the test owns no list data, so only the addresses are
  // compared and nothing is read through them.
  ASSERT_TRUE(cdp_fld_utl_next_desc(&d, &pos, &next));
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(pos), reinterpret_cast<const uint8_t*>(&d) + 16);
  EXPECT_EQ(static_cast<const uint8_t*>(next), reinterpret_cast<const uint8_t*>(&d) + 20);
}

TEST_F(FieldFrame, WalkGivesEveryFieldItsPositionAndStateAndFocusOnlyToTheCursorField) {
  fld_list l = three();
  // Only the addresses of these ints matter: record stores the state pointer and nothing reads
  // through it, so they need no values.
  int s0, s1, s2;
  void* states[3] = {&s0, &s1, &s2};
  const uint8_t* base = static_cast<const uint8_t*>(l.data());
  auto m = ev(CDP_FLD_EV_DRAW);
  // The last argument is the index of the cursor field, here 1, so the middle call is the one that
  // must see fld_actv set.
  cdp_fld_draw_all(ctx, m.data(), l.data(), states, nullptr, 1);
  ASSERT_EQ(g_calls.size(), 3u);
  const size_t pos_at[3] = {12, 16 + 4, 24 + 12};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(g_calls[i].desc, base + l.at[i]);
    EXPECT_EQ(g_calls[i].pos, base + pos_at[i]);
    EXPECT_EQ(g_calls[i].state, states[i]);
    EXPECT_EQ(g_calls[i].focus, i == 1);
  }
  // The flag holds for one handler call. Left at 1, it would give focus to whatever is drawn next
  // with this context.
  EXPECT_EQ(ctx->fld_actv, 0);
  // The same through a page's registered table, with a mask that leaves out the first field.
  page->fld_cnt = 3;
  // One slot more than fld_cnt, because registration also stores the address of the end entry,
  // checked below as descs[3]. An array of three would be written past its end.
  void* descs[4];
  uint8_t flags[3];
  page->fld_desc = descs;
  page->fld_flags = flags;
  cdp_fld_utl_reg_flds(page, l.data());
  EXPECT_EQ(descs[3], base + l.bytes.size() - 4);
  // Set after the registration, on which the test relies to fill the other two flags: the array
  // has no initialiser.
  flags[0] = 1;
  g_calls.clear();
  // The cursor index counts the skipped field too. Index 2 is the third field of the list but only
  // the second call, so its focus shows in g_calls[1].
  cdp_fld_draw_list(ctx, m.data(), descs, states, flags, 2);
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0].desc, base + l.at[1]);
  EXPECT_FALSE(g_calls[0].focus);
  EXPECT_TRUE(g_calls[1].focus);
  EXPECT_EQ(ctx->fld_actv, 0);
}

TEST_F(FieldFrame, NoFieldHasFocusWithoutACursorFieldOrAnActivePage) {
  fld_list l = three();
  auto draw = ev(CDP_FLD_EV_DRAW);
  // The index 255 means no cursor field and 3 is one past the last, so neither gives focus. While
  // the context is inactive, DRAW gives no focus to field 0 but REACTIVATE does. The value -1 in
  // focused matches no field, and the last case shows that focus comes back once fld_inactive is
  // cleared.
  struct { uint8_t crsr; bool inactive; uint16_t op; int focused; } cases[] = {
      {255, false, CDP_FLD_EV_DRAW, -1}, {3, false, CDP_FLD_EV_DRAW, -1}, {0, true, CDP_FLD_EV_DRAW, -1},
      {0, true, CDP_FLD_EV_REACTIVATE, 0}, {2, false, CDP_FLD_EV_DRAW, 2}};
  for (const auto& c : cases) {
    g_calls.clear();
    ctx->fld_inactive = c.inactive;
    auto m = ev(c.op);
    // Null for the states and for the flags is allowed: with no flags no field is left out, and
    // all three calls are still made.
    cdp_fld_draw_all(ctx, m.data(), l.data(), nullptr, nullptr, c.crsr);
    ASSERT_EQ(g_calls.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(g_calls[i].focus, i == c.focused) << int(c.crsr) << " field " << i;
    EXPECT_EQ(ctx->fld_actv, 0);
  }
  // A list that starts with its end calls nothing.
  g_calls.clear();
  fld_list empty;
  // The low byte is 0x71 = 113 again under different upper bits, so the walk ends at once even
  // though the cursor index 0 is passed.
  empty.end(0x12345671u);
  cdp_fld_draw_all(ctx, draw.data(), empty.data(), nullptr, nullptr, 0);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(FieldFrame, CursorFieldOfThePageBelowTheTopIsDrawnAsCoveredFocus) {
  // A plain copy of the page template. What counts is its below link, which puts the fixture's
  // page directly under the top one.
  cdp_page_inst top = cdp_page_tmplt;
  top.below = page;
  ctx->top = &top;
  fld_list l = three();
  auto m = ev(CDP_FLD_EV_DRAW);
  cdp_fld_draw_all(ctx, m.data(), l.data(), nullptr, nullptr, 0);
  ASSERT_EQ(g_calls.size(), 3u);
  EXPECT_TRUE(g_calls[0].covered);
  EXPECT_FALSE(g_calls[0].focus);  // not the top page
  EXPECT_FALSE(g_calls[1].covered);
  // Like fld_actv, this flag lasts for one handler call and must be gone after the walk.
  EXPECT_EQ(ctx->fld_covered_focus, 0);
}

TEST_F(FieldFrame, MeasureStartsFromThePositionAndDrawsNothing) {
  // The lambda captures nothing, so it converts to the plain function pointer that a table row
  // holds. It grows the extent only at the right and the bottom, which leaves the starting corner
  // visible in the result.
  static const cdp_fld_type_row row = {7,
                                       [](cdp_ctx* c, const void*, const uint32_t*, void*, const cdp_msg* msg) -> uint32_t {
                                         EXPECT_EQ(msg->op, CDP_FLD_EV_MEASURE);
                                         c->fld_extent[2] += 5;
                                         c->fld_extent[3] += 7;
                                         return 2;
                                       },
                                       12};
  cdp_fld_type_build(&row, 1);
  fld_list l;
  l.add(desc12{7, 0, 0}, 10, 20).end();
  int16_t r[4];
  // The extent starts with both corners on the field's position, 10, 20, 10, 20. The handler then
  // makes the right edge 10 + 5 = 15 and the bottom 20 + 7 = 27, while left and top stay.
  cdp_fld_measure(ctx, l.desc(0), nullptr, r);
  EXPECT_EQ(std::vector<int16_t>(r, r + 4), (std::vector<int16_t>{10, 20, 15, 27}));
  EXPECT_EQ(count(0, 0, W - 1, H - 1, 0), W * H);
}

TEST_F(FieldFrame, FontSlotsComeFromTheEightSizesInBothStyles) {
  const int32_t sizes[8] = {7, 9, 12, 13, 15, 17, 18, 23};
  // The font index is a four-bit number at bit 10, just below the alignment bits, so 16 values can
  // be written although only 0 to 7 name a size.
  for (uint32_t i = 0; i < 16; ++i) {
    const cdp_fld_font_slot* s = cdp_fld_get_font(i << 10);
    if (i >= 8) {
      // An index without a font still returns a slot that can be read. A missing font shows in the
      // null font pointers, not in the slot pointer.
      EXPECT_EQ(s->font1, nullptr);
      EXPECT_EQ(s->font2, nullptr);
      continue;
    }
    EXPECT_EQ(s->id1, FNT_pick_font(1252, sizes[i], 1));
    EXPECT_EQ(s->id2, FNT_pick_font(1252, sizes[i], 2));
    EXPECT_EQ(s->font1, FNT_get_fnt_hdr(s->id1));
    EXPECT_EQ(s->font2, FNT_get_fnt_hdr(s->id2));
    EXPECT_EQ(s->dot_w, GFX_text_width(s->font2, ".", 0));
    // Both widths are maxima over a range of character codes. From ' ' to '_' takes in the digits
    // and the capitals, but no lower-case letter.
    EXPECT_EQ(s->digit_w, cdp_max_char_width('0', s->font2, '9'));
    EXPECT_EQ(s->max_w, cdp_max_char_width(' ', s->font2, '_'));
    // W lies inside that range, so the maximum cannot be narrower. This checks max_w without using
    // cdp_max_char_width a second time.
    EXPECT_GE(s->max_w, GFX_text_width(s->font2, "W", 0));
  }
  // Slots 3 and 6 differ in size from their neighbours.
  EXPECT_NE(cdp_fld_get_font(1 << 10)->id2, cdp_fld_get_font(7 << 10)->id2);
}

TEST_F(FieldFrame, StyleGivesAlignmentFrameKindColoursAndMetrics) {
  // Only bits 14 and 15 decide. 0x3FFF sets every bit below them and 0x10000 the bit above, and
  // both give the result of 0. The value 3 (0xC000) gives the same word as the value 1 (0x4000).
  struct { uint32_t style, align; } aligns[] = {{0, 0x40000006}, {0x3FFF, 0x40000006}, {0x4000, 0x40000004},
                                               {0x7FFF, 0x40000004}, {0x8000, 0x40000005}, {0xBFFF, 0x40000005},
                                               {0xC000, 0x40000004}, {0x10000, 0x40000006}};
  for (const auto& a : aligns) EXPECT_EQ(cdp_fld_get_txt_align(a.style), a.align) << std::hex << a.style;
  // The kind is the two-bit number at bit 21. The value 3 (0x600000) falls back to kind 0, and
  // 0x1FFFFF shows that no lower bit has a say.
  struct { uint32_t style, kind; } kinds[] = {{0, 0}, {0x200000, 1}, {0x400000, 2}, {0x600000, 0}, {0x1FFFFF, 0}};
  for (const auto& k : kinds) EXPECT_EQ(cdp_fld_get_just(k.style), k.kind) << std::hex << k.style;
  // The text colour index is in bits 0 to 4 and the background index in bits 5 to 9. The result
  // carries the text colour in its upper half and the background in its lower half, each looked up
  // in cdp_clr_pal.
  EXPECT_EQ(cdp_fld_get_color_pair(3 | 5 << 5), 3u << 16 | 5u);
  cdp_clr_pal[3] = 200;
  EXPECT_EQ(cdp_fld_get_color_pair(3 | 5 << 5), 200u << 16 | 5u);
  // The palette is global, so the entry goes back to its own index for the tests that run later.
  cdp_clr_pal[3] = 3;
  const uint8_t* f = cdp_fld_get_font(2 << 10)->font2;
  // Four metrics packed one to a byte. With 1 as the second argument each of them is 1. With 0 the
  // two low bytes are still 1, the third is the font's top and the highest is the cell height less
  // the ascent, neither going below 1.
  EXPECT_EQ(cdp_fld_get_font_metrics(2 << 10, 1), 0x01010101u);
  const uint32_t m = cdp_fld_get_font_metrics(2 << 10, 0);
  EXPECT_EQ(m & 0xFFFF, 0x0101u);
  EXPECT_EQ((m >> 16) & 0xFF, uint32_t(std::max(1, cdp_fld_fnt_top(f))));
  EXPECT_EQ(m >> 24, uint32_t(std::max(1, cdp_fld_fnt_cell_h(f) - cdp_fld_fnt_ascent(f))));
}

TEST_F(FieldFrame, BoxRectangleByAlignment) {
  // Each box is 32 columns wide, both ends counted: the width 30 and one more on either side, as
  // in 130 - 99 + 1. From the point 100, style 0 runs to the right, 0x4000 runs to the left and
  // 0x8000 is centred. 0xC000 counts as centred here, although cdp_fld_get_txt_align treats it
  // like 0x4000.
  struct { uint32_t style; int16_t x0, x1; } cases[] = {
      {0, 99, 130}, {0x4000, 70, 101}, {0x8000, 83, 114}, {0xC000, 83, 114}};
  const uint8_t* f = cdp_fld_get_font(0)->font2;
  for (const auto& c : cases) {
    int16_t r[4];
    cdp_fld_txt_box_rect(r, 100u | 50u << 16, c.style, 30);
    EXPECT_EQ(r[0], c.x0) << std::hex << c.style;
    EXPECT_EQ(r[2], c.x1) << std::hex << c.style;
    // The given y is the baseline. Top and bottom are both part of the box and span exactly one
    // cell height, with no extra row like the extra columns at the sides.
    EXPECT_EQ(r[1], 50 - cdp_fld_fnt_ascent(f) + 1);
    EXPECT_EQ(r[3], 50 + cdp_fld_fnt_cell_h(f) - cdp_fld_fnt_ascent(f));
  }
}

TEST_F(FieldFrame, TextSizesAndLines) {
  const int32_t cell = cdp_fld_fnt_cell_h(cdp_fld_get_font(0)->font2);
  int32_t lh = 0, n = 0;
  // The newline at the end opens an empty third line, which counts. The gap of 3 lies between
  // lines only, so one gap comes off the total.
  EXPECT_EQ(cdp_fld_txt_lines_size("AB\nC\n", 0, 3, &lh, &n), 3 * (cell + 3) - 3);
  EXPECT_EQ(lh, cell + 3);
  EXPECT_EQ(n, 3);
  char empty[] = "";
  EXPECT_EQ(cdp_fld_get_txt_max_wdth(empty, 0), 0);
  char two[] = "I\nWWW";
  // The width is that of the widest line, not the sum of the lines or the width of the first.
  EXPECT_EQ(cdp_fld_get_txt_max_wdth(two, 0), GFX_text_width(cdp_fld_get_font(0)->font2, "WWW", 0));
  // The split overwrites the newline with a terminator and returns the text behind it. It needs a
  // writable array, as a string literal must not be changed.
  char line[] = "A\nB";
  EXPECT_STREQ(utl_str_split_line(line), "B");
  EXPECT_STREQ(line, "A");
  char none[] = "AB";
  // Null tells a caller looping over the lines that the text it holds is the last one.
  EXPECT_EQ(utl_str_split_line(none), nullptr);
}

// Which characters of a drawn line show the cursor: the box's row just below the baseline holds
// only background, in the text colour where the cursor run is lit.
class CursorRuns : public FieldTest {
 protected:
  static constexpr uint16_t FG = 1, BG = 2;
  static constexpr int X = 20, Y = 40;
  // Built once for each test with font index 4. Tests that need another box, justification or
  // frame change a copy.
  cdp_fld_txt_rec rec{};
  void SetUp() override {
    FieldTest::SetUp();
    cdp_fld_txt_rec_of(&rec, FG | BG << 5 | 4 << 10, 0, 0);
  }
  // Draws the text from X on the baseline Y and reads the page back as one letter per character.
  // An e of -128 stands for the field as a whole. The focus flag is set only around the drawing,
  // so that nothing later inherits it.
  std::string draw(const char* text, int e, int n, bool focus, bool lit, bool editing) {
    clear_page();
    ctx->fld_actv = focus;
    ctx->focus_val = lit ? 2 : 0;
    ctx->cnvs.cur_x = X;
    ctx->cnvs.cur_y = Y;
    cdp_fld_draw_edit_txt(e, n, ctx, text, &rec, editing);
    ctx->fld_actv = 0;
    // One letter per character: C cursor, N normal, - nothing drawn.
    std::string got;
    const int32_t s = cdp_fld_fnt_spacing(rec.font);
    int32_t x = X;
    for (size_t i = 0; text[i]; ++i) {
      const char one[2] = {text[i], 0};
      const int32_t w = GFX_text_width(rec.font, one, 0);
      // Taken in the middle of the character, away from the edges where two runs meet.
      const uint8_t c = px(x + w / 2, Y + 1);
      bool ink = false;
      // Ink is the colour of the pair that is not the background found below the baseline. Without
      // this scan, a filled box with no letter in it would pass as N; it has to come out as '-'.
      for (int y = Y - cdp_fld_fnt_ascent(rec.font) + 1; y <= Y; ++y)
        for (int k = x; k < x + w; ++k) ink |= px(k, y) == (c == FG ? BG : FG);
      got += c == FG ? 'C' : (c == BG && ink) ? 'N' : '-';
      // The width of a single character leaves out the spacing behind it. Unless that is added,
      // the sampled columns drift away from the characters as the text goes on.
      x += w + s;
    }
    return got;
  }
};

TEST_F(CursorRuns, RunsOfTheEditPositionAndLength) {
  // In {4, 2} the run would cover characters 4 and 5 of a five-letter text, so it is cut to the
  // last letter. In {-1, 2} the trailing run begins at -1 + 2 = 1, so BCDE fills the first four
  // places and the fifth stays empty.
  struct { int e, n; bool focus, lit, editing; const char* runs; } cases[] = {
      {-128, 1, false, true, false, "NNNNN"},  // no focus: one normal run
      {-128, 1, true, true, false, "CCCCC"},   // the whole field is the cursor
      {-128, 1, true, false, false, "NNNNN"},  // unlit
      {1, 1, true, true, true, "NCNNN"},
      {1, 2, true, true, true, "NCCNN"},
      {0, 1, true, true, true, "CNNNN"},
      {4, 2, true, true, true, "NNNNC"},
      {1, 1, true, false, true, "NNNNN"},      // the cursor run in normal colours while unlit
      {5, 1, true, true, true, "NNNNN"},       // at the end: only the leading run
      {9, 1, true, true, true, "NNNNN"},
      {-1, 2, true, true, true, "NNNN-"},      // before the text: from e + n on, drawn from the box start
  };
  for (const auto& c : cases)
    EXPECT_EQ(draw("ABCDE", c.e, c.n, c.focus, c.lit, c.editing), c.runs) << c.e << "," << c.n;
}

TEST_F(CursorRuns, LongTextsTakePoolMemoryOnlyWhileTheyAreDrawn) {
  // The pool's next free address has to be the same after the drawing as before it, so any memory
  // taken for the text must have been given back.
  uint8_t* mark = cdp_mem_next_free();
  EXPECT_EQ(draw("ABCDEFGHIJKLMNOPQRST", 19, 1, true, true, true), "NNNNNNNNNNNNNNNNNNNC");
  EXPECT_EQ(cdp_mem_next_free(), mark);
  EXPECT_EQ(draw("ABCDEFGHIJKLMNOPQRS", 18, 1, true, true, true), "NNNNNNNNNNNNNNNNNNC");
}

TEST_F(CursorRuns, JustificationPlacesTheBoxAndLeavesThePointBehindIt) {
  const int32_t tw = GFX_text_width(rec.font, "AB", 0), s = cdp_fld_fnt_spacing(rec.font);
  struct { uint32_t just; int left; } cases[] = {{2, X}, {1, X - 30 / 2}, {0, X + 1 - 30}};
  for (const auto& c : cases) {
    clear_page();
    cdp_fld_txt_rec r = rec;
    // The low two bits of the flags hold the justification; the other flags stay as the style set
    // them.
    r.flags = (r.flags & ~3u) | c.just;
    r.box_w = 30;
    ctx->cnvs.cur_x = 100;
    ctx->cnvs.cur_y = Y;
    cdp_fld_draw_edit_txt(-128, 1, ctx, "AB", &r, false);
    // The table is written for a point at X = 20, but the drawing starts at 100 to keep the box on
    // the page, hence the 80. The left edges become 100, 85 and 71.
    const int left = c.left + 80;
    EXPECT_EQ(px(left - 2, Y + 1), 0) << c.just;
    EXPECT_EQ(px(left, Y + 1), BG) << c.just;
    EXPECT_EQ(px(left + 29, Y + 1), BG) << c.just;
    // The point moves on by the box width and the spacing, not by the width of "AB", so a text
    // drawn next starts behind the box whatever this one contains.
    EXPECT_EQ(ctx->cnvs.cur_x, left + 30 + s) << c.just;
    (void)tw;
  }
}

// The style's frame kind is the raster text routine's slashed-zero word: 0 zeros slashed, 1 (and
// any kind but 0 and 2) never, 2 not in a text of both letters and digits, judged on the whole
// text even where the cursor splits it into runs.
TEST_F(CursorRuns, FrameKindDecidesTheSlashedZeroOfTheWholeText) {
  const auto picture = [&](const char* text, uint32_t frame, bool slash_on, int e) {
    clear_page();
    // The switch is global, so it is turned off again before the lambda returns. Otherwise later
    // tests would draw slashed zeros as well.
    GFX_set_slashed_zero(slash_on, 134);
    cdp_fld_txt_rec r = rec;
    r.frame = frame;
    r.box_w = 160;
    ctx->fld_actv = 1;
    ctx->focus_val = 0;  // unlit: the runs in one colour pair
    ctx->cnvs.cur_x = X;
    ctx->cnvs.cur_y = Y;
    cdp_fld_draw_edit_txt(e, 1, ctx, text, &r, e != -128);
    ctx->fld_actv = 0;
    GFX_set_slashed_zero(0, 0);
    // Rows are stored at a stride rounded up to a multiple of 256; a width of 300, for example,
    // would take 512 bytes a row.
    const size_t stride = (W + 255) & ~255;
    return std::vector<uint8_t>(page->bitmap, page->bitmap + stride * H);
  };
  struct { const char* text; uint32_t frame; int e; bool slash; } cases[] = {
      {"+ 20 A Z", 1, -128, false}, {"+ 20 A Z", 2, -128, false}, {"+ 20 A Z", 15, -128, false},
      {"0123", 2, -128, true},      {"0123", 1, -128, false},
      {"AB0", 2, 2, false},  // the cursor run "0" alone would be digits only
      {"100", 2, 1, true},   // digits only, in three runs
  };
  for (const auto& c : cases) {
    // Both reference pictures use frame kind 0 and the case's own edit position, so they can
    // differ only by the slash.
    const std::vector<uint8_t> slashed = picture(c.text, 0, true, c.e), plain = picture(c.text, 0, false, c.e);
    // If the slash changed no pixel, the comparisons below would pass without proving anything.
    ASSERT_NE(slashed, plain) << c.text;
    EXPECT_TRUE(picture(c.text, c.frame, true, c.e) == (c.slash ? slashed : plain)) << c.text << " frame " << c.frame;
    // With the switch off no frame kind slashes a zero.
    EXPECT_TRUE(picture(c.text, c.frame, false, c.e) == plain) << c.text << " frame " << c.frame;
  }
  // A text field takes the frame kind from bits 21-22 of its style.
  const auto field = [&](uint32_t style, bool slash_on) {
    clear_page();
    GFX_set_slashed_zero(slash_on, 134);
    cdp_fld_txt_desc d{};
    d.type = 84;
    d.style = style;
    d.max_len = 8;
    const uint32_t pos = pos_word(X, Y);
    cdp_fld_draw_txt(ctx, &d, &pos, "A 0123");
    GFX_set_slashed_zero(0, 0);
    const size_t stride = (W + 255) & ~255;
    return std::vector<uint8_t>(page->bitmap, page->bitmap + stride * H);
  };
  const uint32_t style = FG | BG << 5 | 4 << 10;
  EXPECT_NE(field(style, true), field(style, false));
  // Bit 21 gives kind 1 and bit 22 kind 2. The text mixes a letter with digits, so both kinds
  // leave its zero plain and must match the picture drawn with the switch off.
  EXPECT_EQ(field(style | 0x200000, true), field(style, false));
  EXPECT_EQ(field(style | 0x400000, true), field(style, false));
}

TEST_F(FieldFrame, TextBoxWithoutSuffixWhenAsked) {
  const uint32_t style = 1 | 2 << 5;
  ctx->cnvs.cur_x = 100;
  ctx->cnvs.cur_y = 40;
  cdp_fld_draw_txt_box(ctx, "12", "FT", 40, 20, style, 0);
  const int with = count(0, 0, W - 1, H - 1, 1);
  clear_page();
  // Drawing moves the point, so it is set anew before each of the three drawings.
  ctx->cnvs.cur_x = 100;
  ctx->cnvs.cur_y = 40;
  // The bit 0x200 leaves out the suffix. The text pixels must then equal those of "12" drawn alone
  // by cdp_fld_draw_edit_txt below.
  cdp_fld_draw_txt_box(ctx, "12", "FT", 40, 20, style, 0x200);
  const int without = count(0, 0, W - 1, H - 1, 1);
  clear_page();
  cdp_fld_txt_rec r;
  cdp_fld_txt_rec_of(&r, style, 0, 0);
  ctx->cnvs.cur_x = 100;
  ctx->cnvs.cur_y = 40;
  cdp_fld_draw_edit_txt(-128, 1, ctx, "12", &r, false);
  EXPECT_EQ(without, count(0, 0, W - 1, H - 1, 1));
  EXPECT_GT(with, without);
}

}  // namespace
