// The font list and line-style files: header and CRC checks, reserved and skipped indexes, the
// three record kinds (symbol pages from the symbol file), records and names that run past their
// files, size_to_units, the pen and font caches and the scratch buffer of the renderer context.
#include "cht_chart_writer.h"
#include "cht_ctx.h"
#include "cht_extent.h"
#include "cht_style.h"

using namespace rend_test;

namespace {

// Builds small font lists and style files byte by byte, damages some of them, and checks the
// return code and what the tables hold afterwards. The builders font_list and style_file lay out
// header, entry table and payload; read_fonts and read_styles then seal the bytes, write them to
// the chart directory and call the reader. Symbol styles also need sym.tcl on disk before the
// style file is read. The later tests leave files aside and work on the pen cache, the font cache
// and the scratch buffer of the shared renderer context.
struct FontEntry {
  uint8_t index;
  std::string name;
};

// Lays out a 4-byte header, one 4-byte entry per font (index, zero byte, 16-bit name offset) and
// then the terminated names. With the single entry {1, "A"} the name starts at 4 + 4 = 8 and the
// list is 10 bytes long before sealing.
Bytes font_list(const std::vector<FontEntry>& entries, uint16_t magic = 0x4F59, uint8_t version = 1) {
  Bytes b;
  b.u16(magic).u8(version).u8(uint8_t(entries.size()));
  uint32_t at = 4 + 4 * uint32_t(entries.size());
  for (const FontEntry& e : entries) {
    b.u8(e.index).u8(0).u16(at);
    at += uint32_t(e.name.size()) + 1;
  }
  for (const FontEntry& e : entries) b.text(e.name, e.name.size() + 1);
  return b;
}

// A style record of the given kind; pattern elements count 2, symbol page "SYM".
Bytes style_record(const std::string& name, uint8_t kind, uint8_t unit, uint8_t anchor = 0x11) {
  // The common part is 16 bytes: 9 of name, kind, unit, a zero byte and the 32-bit first offset.
  // What depends on the kind starts at byte 16, which the tests rely on when they patch a record:
  // the element count of kind 1 is at 16, the angle of kind 3 at 32.
  Bytes r;
  r.text(name, 9).u8(kind).u8(unit).u8(0).u32(uint32_t(-3));
  if (kind == 1) r.u8(2).u8(1).zeros(2).zeros(120);
  if (kind == 2) r.u32(4).u32(5).u32(6);
  if (kind == 3) r.u32(40).text("SYM", 8).u8(0x5A).zeros(3).f32(0).u8(anchor).u8(1).u8(2).zeros(1).u32(3);
  if (kind > 3) r.zeros(16);
  return r;
}

// Entries are 8 bytes here: index, three zero bytes and a 32-bit record offset. A file with one
// style therefore has its offset field at byte 8 and its record at 4 + 8 = 12.
Bytes style_file(const std::vector<std::pair<uint8_t, Bytes>>& styles, uint16_t magic = 0x4F5A) {
  Bytes b;
  b.u16(magic).u8(1).u8(uint8_t(styles.size()));
  uint32_t at = 4 + 8 * uint32_t(styles.size());
  for (const auto& s : styles) {
    b.u8(s.first).zeros(3).u32(at);
    at += uint32_t(s.second.b.size());
  }
  for (const auto& s : styles) b.b.insert(b.b.end(), s.second.b.begin(), s.second.b.end());
  return b;
}

class ChtStyleTest : public RendTest {
 protected:
  // The context outlives a single test, so its font and style tables are brought to the same start
  // each time.
  void SetUp() override {
    RendTest::SetUp();
    cht_ctx().fonts.clear();
    cht_ctx().fonts.names[0] = "Arial";
    cht_ctx().styles.clear();
    cht_install_builtin_styles(&cht_ctx().styles);
  }
  // Seals the bytes itself, so a test can damage them before the call and still have a matching
  // CRC; the error then comes from the content. Tests of the CRC seal first, change a byte and
  // write the file on their own.
  int32_t read_fonts(Bytes b, cht_font_table* t) {
    write_chart_file("f.tfl", b.seal().b);
    return cht_read_font_file("f.tfl", t);
  }
  int32_t read_styles(Bytes b, cht_style_table* t) {
    write_chart_file("s.tls", b.seal().b);
    return cht_read_style_file("s.tls", "sym.tcl", t);
  }
};

TEST_F(ChtStyleTest, FontList) {
  cht_font_table t;
  EXPECT_EQ(read_fonts(font_list({{1, "DejaVuSans"}, {255, "Skipped"}, {7, "DejaVuSerif"}}), &t), 1);
  EXPECT_EQ(t.names[1], "DejaVuSans");
  EXPECT_EQ(t.names[7], "DejaVuSerif");
  EXPECT_EQ(t.names[255], "") << "index 255 is skipped";
  cht_font_table u;
  // Index 0 is reserved and stops the reading at once, which is why the entry for 3 behind it is
  // not stored.
  EXPECT_EQ(read_fonts(font_list({{2, "A"}, {0, "Zero"}, {3, "B"}}), &u), -26);
  EXPECT_EQ(u.names[2], "A") << "entries before the failure stay";
  EXPECT_EQ(u.names[3], "");
  cht_font_table v;
  EXPECT_EQ(read_fonts(font_list({{1, "A"}}, 0x4F5A), &v), -5);
  EXPECT_EQ(read_fonts(font_list({{1, "A"}}, 0x4F59, 2), &v), -5);
  Bytes bad = font_list({{1, "A"}}).seal();
  // Turns the name offset from 8 into 9, where the name's terminator lies. The list would still be
  // well formed with an empty name, so only the CRC tells.
  bad.b[6] ^= 1;
  write_chart_file("f.tfl", bad.b);
  EXPECT_EQ(cht_read_font_file("f.tfl", &v), -25);
  Bytes outside = font_list({{1, "A"}});
  outside.put16(6, 500);  // the name's offset past the file
  EXPECT_EQ(read_fonts(outside, &v), -5);
  Bytes unterminated = font_list({{1, "ABC"}});
  unterminated.b.pop_back();  // the name runs into the CRC
  EXPECT_EQ(read_fonts(unterminated, &v), -5);
  Bytes short_table = font_list({{1, "A"}});
  // 40 entries would need 4 + 4 * 40 = 164 bytes for the table alone.
  short_table.b[3] = 40;  // more entries than the file holds
  EXPECT_EQ(read_fonts(short_table, &v), -5);
  EXPECT_EQ(v.names[1], "");
}

TEST_F(ChtStyleTest, LineStyleFile) {
  // The kind 3 record names the page "SYM", so the symbol file must be in place before the style
  // file is read.
  Page sym = Page::plain("SYM", 1);
  sym.b.u8(6).u8(0).u16(0).u16(0).u16(10).u16(20);
  write_chart_file("sym.tcl", chart_file({sym}));
  cht_style_table t;
  cht_install_builtin_styles(&t);
  ASSERT_EQ(read_styles(style_file({{1, style_record("slash", 1, 1)},
                                    {2, style_record("dots", 2, 3)},
                                    {3, style_record("lgbldgb", 3, 2)},
                                    {255, style_record("skip", 1, 0)}}),
                        &t),
            1);
  EXPECT_EQ(t.complete, 1);
  const auto* slash = static_cast<const cht_pattern_style*>(t.styles[1]);
  ASSERT_TRUE(slash);
  EXPECT_STREQ(slash->name, "slash");
  EXPECT_EQ(slash->kind, 1);
  // The offset is stored as an unsigned word and must come back with its sign.
  EXPECT_EQ(slash->first, -3);
  EXPECT_EQ(slash->element_count, 2);
  EXPECT_EQ(static_cast<const cht_pattern_style*>(t.styles[2])->values[2], 6);
  const auto* sym_style = static_cast<const cht_symbol_style*>(t.styles[3]);
  ASSERT_TRUE(sym_style);
  EXPECT_EQ(sym_style->spacing, 40);
  EXPECT_STREQ(sym_style->page, "SYM");
  EXPECT_EQ(sym_style->kept, 0x5A);
  EXPECT_EQ(sym_style->line_width, 3);
  ASSERT_TRUE(sym_style->symbol);
  EXPECT_EQ(sym_style->symbol->children.size(), 1u);
  EXPECT_EQ(t.styles[255], nullptr) << "index 255 is read, not stored";
  // Reading a file adds to the table: the built-in styles installed before it are still there.
  EXPECT_EQ(t.styles[0]->kind, 0);
  EXPECT_STREQ(t.styles[6]->name, "solidold");

  for (uint8_t reserved : {uint8_t(0), uint8_t(5), uint8_t(6)})
    EXPECT_EQ(read_styles(style_file({{reserved, style_record("x", 1, 0)}}), &t), -28) << int(reserved);
  EXPECT_EQ(read_styles(style_file({{9, style_record("x", 4, 0)}}), &t), -28) << "kind 4";
  EXPECT_EQ(read_styles(style_file({{9, style_record("x", 1, 0)}}, 0x4F59), &t), -5);
  Bytes crc = style_file({{9, style_record("x", 1, 0)}}).seal();
  // Byte 5 is one of the entry's three zero bytes, so index and offset stay as they were.
  crc.b[5] ^= 0x40;
  write_chart_file("s.tls", crc.b);
  EXPECT_EQ(cht_read_style_file("s.tls", "sym.tcl", &t), -27);
  Bytes many = style_file({{9, style_record("x", 1, 0)}});
  // 4 for the header, 8 for the entry and 16 for the record's common part lead to the element
  // count at byte 28.
  many.b[4 + 8 + 16] = 7;  // seven pattern elements
  EXPECT_EQ(read_styles(many, &t), -5);
  Bytes past = style_file({{9, style_record("x", 2, 0)}});
  // The unsealed file is 40 bytes long, so the offset becomes 28 and leaves 12 bytes for a record
  // that needs 28.
  past.put32(8, uint32_t(past.b.size() - 12));  // the record runs into the CRC
  EXPECT_EQ(read_styles(past, &t), -5);
  // Read once with a good symbol file, so that the failure below can only come from the damaged
  // one.
  EXPECT_EQ(read_styles(style_file({{9, style_record("x", 3, 0)}}), &t), 1);
  write_chart_file("sym.tcl", {1, 2, 3});
  EXPECT_EQ(read_styles(style_file({{9, style_record("x", 3, 0)}}), &t), -5) << "the symbol page's error";
}

TEST_F(ChtStyleTest, SymbolPagesMoveToTheirAnchor) {
  Page sym = Page::plain("SYM", 2);
  sym.b.u8(6).u8(0).u16(30).u16(40).u16(40).u16(60);
  sym.b.u8(1).u8(0).u16(35).u16(50);
  write_chart_file("sym.tcl", chart_file({sym}));
  const struct {
    uint8_t anchor;
    int32_t x, y;  // where the anchor must be after the move
  } cases[] = {{0x11, 0, 0}, {0x22, 0, 0}, {0x00, 0, 0}, {0x02, 0, 0}};
  for (const auto& k : cases) {
    cht_style_table t;
    ASSERT_EQ(read_styles(style_file({{4, style_record("lgbldgw", 3, 0, k.anchor)}}), &t), 1);
    const auto* s = static_cast<const cht_symbol_style*>(t.styles[4]);
    ASSERT_TRUE(s && s->symbol);
    const cht_box b = cht_obj_extent(s->symbol);
    // The high half of the anchor byte is horizontal and the low half vertical: 0 is left or top,
    // 1 the middle, 2 right or bottom. So 0x02 means the bottom-left corner.
    const int32_t h = k.anchor >> 4, v = k.anchor & 0x0F;
    const int32_t ax = h == 0 ? b.x1 : h == 1 ? b.x1 + (b.x2 - b.x1) / 2 : b.x2;
    const int32_t ay = v == 0 ? b.y1 : v == 1 ? b.y1 + (b.y2 - b.y1) / 2 : b.y2;
    EXPECT_EQ(ax, k.x) << std::hex << int(k.anchor);
    EXPECT_EQ(ay, k.y) << std::hex << int(k.anchor);
    if (k.anchor == 0x22) {
      EXPECT_EQ(b.x2, 0) << "the bottom-right corner at (0, 0)";
      EXPECT_EQ(b.y2, 0);
    }
    if (k.anchor == 0x11) {
      // Half of 13 rounds down to 6, so the centred page runs from x = -6 to x = 7.
      EXPECT_EQ(b.x2 - b.x1, 13) << "moved, not resized";
    }
  }
}

TEST_F(ChtStyleTest, TurnedSymbolPagesAndTheirPreparedCopy) {
  Page sym = Page::plain("SYM", 2);
  sym.b.u8(1).u8(0).u16(0).u16(0);
  sym.b.u8(1).u8(0).u16(20).u16(0);
  write_chart_file("sym.tcl", chart_file({sym}));
  Bytes rec = style_record("turned", 3, 0, 0x00);
  // 90.0 as a 32-bit float is 0x42B40000, written here low byte first.
  rec.b[32] = 0, rec.b[33] = 0, rec.b[34] = 0xB4, rec.b[35] = 0x42;  // 90.0 degrees
  cht_style_table t;
  ASSERT_EQ(read_styles(style_file({{4, rec}}), &t), 1);
  const auto* s = static_cast<const cht_symbol_style*>(t.styles[4]);
  ASSERT_TRUE(s && s->symbol && s->prepared);
  EXPECT_EQ(s->angle, 90.0f);
  // The points' extent (-3, -3, 23, 3) moves its top left to (0, 0): the points are at (3, 3)
  // and (23, 3); they turn a quarter about the centre (13, 3) of the box (0, 0, 26, 6).
  const auto* a = static_cast<const cht_point*>(s->symbol->children[0]);
  const auto* b = static_cast<const cht_point*>(s->symbol->children[1]);
  // Relative to the centre (13, 3) the first point is at (-10, 0) and turns to (0, -10), giving
  // (13, -7). The second goes from (10, 0) to (0, 10), giving (13, 13).
  EXPECT_EQ(a->x, 13);
  EXPECT_EQ(a->y, -7);
  EXPECT_EQ(b->x, 13);
  EXPECT_EQ(b->y, 13);
  const auto* q = static_cast<const cht_point*>(s->prepared->children[1]);
  EXPECT_EQ(q->x, b->x) << "the prepared copy is placed the same way";
  EXPECT_EQ(q->y, b->y);
  // Two separate objects, so the move and the turn have to reach both of them.
  EXPECT_NE(s->prepared, s->symbol);
}

// Unit 0 returns the size unchanged, and unit 2 divides it by the scale, 4 / 2 = 2. For the same
// input unit 1 gives a tenth of that quotient and unit 3 ten times it. A zero scale under unit 1
// and the unknown unit 7 give 0.
TEST_F(ChtStyleTest, SizeToUnits) {
  const struct {
    uint8_t unit;
    float size, scale, want;
  } cases[] = {{1, 4, 2, 0.2f}, {3, 4, 2, 20}, {0, 4, 2, 4}, {2, 4, 2, 2}, {1, 4, 0, 0}, {1, 0, 2, 0}, {7, 4, 2, 0}};
  for (const auto& k : cases)
    EXPECT_FLOAT_EQ(cht_line_style("x", 1, k.unit, 0).size_to_units(k.size, k.scale), k.want) << int(k.unit);
}

TEST_F(ChtStyleTest, PenCacheKeepsNineAndReselects) {
  cht_palette palette;
  cht_mf_dc dc{};
  cht_draw_parms parms;
  parms.dc = &dc;
  cht_ctx_set_targets(&parms, &palette);
  auto& pens = cht_ctx().pens.tools;
  const cht_pen a{1, 2, 0, 0}, b{0, 3, 0, 0};
  cht_select_pen(a);
  void* a_handle = pens.front().handle;
  ASSERT_TRUE(a_handle);
  cht_select_pen(b);
  // A hit moves the pen to the front instead of making a second one, which leaves B at position 1.
  cht_select_pen(a);
  ASSERT_EQ(pens.size(), 2u);
  EXPECT_EQ(pens.front().handle, a_handle) << "A comes from the cache";
  EXPECT_EQ(pens[1].rec.width, 3);
  cht_select_pen(cht_pen{1, 2, 0, 1});
  EXPECT_EQ(pens.size(), 2u) << "the scale-width flag is not compared";
  // Ten new pens follow A and B. The nine latest stay, newest first: width 19 at position 0, width
  // 12 at 7 and width 11 at 8; A, B and width 10 are dropped.
  for (int32_t w = 10; w < 20; ++w) cht_select_pen(cht_pen{0, w, w == 12 ? 6 : 0, 0});
  EXPECT_EQ(pens.size(), 9u);
  EXPECT_EQ(pens.front().rec.width, 19);
  EXPECT_EQ(pens.back().rec.width, 11);
  EXPECT_EQ(static_cast<cht_mf_pen*>(pens[7].handle)->style, 5) << "line style 6 makes a null layer pen";
  // The targets are locals of this test, so the context must let go of them before they end.
  cht_ctx_release_tools();
  EXPECT_TRUE(pens.empty());
  EXPECT_EQ(cht_ctx().dc, nullptr);
  EXPECT_EQ(cht_ctx().palette, nullptr);
}

TEST_F(ChtStyleTest, FontCacheReselectsAndKeepsNine) {
  cht_palette palette;
  cht_mf_dc dc{};
  cht_draw_parms parms;
  parms.dc = &dc;
  cht_ctx_set_targets(&parms, &palette);
  auto& fonts = cht_ctx().fonts_cache.tools;
  const cht_font_rec a{12, 0, 0, 0, 0, 0, 0}, b{14, 0, 1, 0, 0, 0, 0};
  cht_select_font(a);
  ASSERT_EQ(fonts.size(), 1u);
  void* a_handle = fonts.front().handle;
  ASSERT_TRUE(a_handle) << "the layer made the font";
  EXPECT_EQ(dc.font, a_handle);
  cht_select_font(b);
  EXPECT_EQ(dc.font, fonts.front().handle);
  // B is the font selected in the layer at this point, so finding A in the cache is not enough: it
  // must be selected there again.
  cht_select_font(a);
  EXPECT_EQ(fonts.size(), 2u);
  EXPECT_EQ(fonts.front().handle, a_handle) << "A comes from the cache";
  EXPECT_EQ(dc.font, a_handle) << "and is selected again";
  // Of the heights 20 to 29 the last nine stay, so the oldest one left is 21.
  for (int32_t h = 20; h < 30; ++h) cht_select_font(cht_font_rec{h, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(fonts.size(), 9u);
  EXPECT_EQ(fonts.back().rec.height, 21);
  cht_ctx_release_tools();
  EXPECT_TRUE(fonts.empty());
}

TEST_F(ChtStyleTest, ScratchBufferIsCapped) {
  cht_ctx_ensure_scratch(70000);
  EXPECT_EQ(cht_ctx().scratch_capacity, 65535u);
  // A smaller request does not shrink the buffer.
  cht_ctx_ensure_scratch(10);
  EXPECT_EQ(cht_ctx().scratch_capacity, 65535u);
}

}  // namespace
