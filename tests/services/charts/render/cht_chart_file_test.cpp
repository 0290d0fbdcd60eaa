// The chart file loader and record interpreter: the file checks, page selection, the graphic
// state's pen, brush, text and palette fields, group nesting, and the refusals of malformed
// records, which fail the load with their code in the load-error record.
#include <memory>

#include "cht_chart_file.h"
#include "cht_chart_writer.h"
#include "cht_ctx.h"

using namespace rend_test;

namespace {

// Writes small chart files byte by byte, reads them back and compares the objects, the returned
// code and the load-error record with what the bytes should give. The tests append hand-made
// records to a `Page` and pass it to load(), which writes t.tcl, reads it and hands the chart to
// the caller as a unique_ptr. SetUp puts one font and the built-in line styles into the shared
// context, because records refer to both by number. Records carry no length of their own, so the
// bytes written must match what their type and mask bytes announce.
class ChtChartFileTest : public RendTest {
 protected:
  void SetUp() override {
    RendTest::SetUp();
    cht_ctx().fonts.clear();
    cht_ctx().fonts.names[0] = "Arial";
    cht_ctx().styles.clear();
    cht_install_builtin_styles(&cht_ctx().styles);
    cht_ctx().load_err = {};
  }
  // Loads page index (or name) of the pages written as "t.tcl".
  std::unique_ptr<cht_chart> load(const std::vector<Page>& pages, int32_t index = 1, const char* name = nullptr,
                                  ChartFileSpec spec = {}) {
    write_chart_file("t.tcl", chart_file(pages, spec));
    // Cleared before each read, so that a code left by the previous load cannot pass for this
    // one's.
    err = 0;
    return std::unique_ptr<cht_chart>(cht_read_chart_file("t.tcl", index, name, &err));
  }
  int32_t err = 0;
};

// A point record (type 1) at x, y without attributes.
void point(Bytes& b, int16_t x, int16_t y) { b.u8(1).u8(0).u16(uint16_t(x)).u16(uint16_t(y)); }

TEST_F(ChtChartFileTest, FileChecks) {
  // The record count given here and the points appended below are kept in step by hand: one record
  // promised, one written.
  Page p = Page::plain("P1", 1);
  point(p.b, 3, 4);
  std::vector<uint8_t> f = chart_file({p});
  // The magic 0x4F58 is stored low byte first, so 0x58 leads the file.
  EXPECT_EQ(f[0], 0x58);
  EXPECT_EQ(f[1], 0x4F);
  auto c = load({p});
  ASSERT_TRUE(c) << err;
  EXPECT_EQ(err, 1);
  EXPECT_EQ(c->name, "P1");
  ASSERT_EQ(c->children.size(), 1u) << "page 1 of a one-page file runs from 14 to S - 6";
  EXPECT_EQ(static_cast<cht_point*>(c->children[0])->y, 4);

  EXPECT_FALSE(load({p}, 1, nullptr, {3, 0x84}));
  EXPECT_EQ(err, -5) << "version 3";
  EXPECT_FALSE(load({p}, 1, nullptr, {4, 0x04}));
  EXPECT_EQ(err, -4) << "no CRC flag, though the CRC matches";
  // Flips one bit in the last byte, which damages the stored CRC and leaves the data it covers
  // unchanged.
  f[f.size() - 1] ^= 1;
  write_chart_file("t.tcl", f);
  EXPECT_FALSE(cht_read_chart_file("t.tcl", 1, nullptr, &err));
  EXPECT_EQ(err, -4) << "the CRC at S - 4";
  // The CRC is still the damaged one, yet -5 is expected and not -4: the magic has to be checked
  // before the CRC.
  f[0] = 0x4F;
  f[1] = 0x58;
  write_chart_file("t.tcl", f);
  EXPECT_FALSE(cht_read_chart_file("t.tcl", 1, nullptr, &err));
  EXPECT_EQ(err, -5) << "the magic's bytes swapped";
  // Magic, version and CRC flag are all good in these four bytes, so only the length can cause the
  // refusal.
  write_chart_file("t.tcl", {0x58, 0x4F, 4, 0x80});
  EXPECT_FALSE(cht_read_chart_file("t.tcl", 1, nullptr, &err));
  EXPECT_EQ(err, -5) << "too short";
  EXPECT_EQ(cht_ctx().load_err.code, 0) << "file errors leave the load-error record alone";
}

// The first page's name sits in the header and the others' in 12-byte directory entries, so both
// places are searched. With three pages the streams start at 12 * 3 + 2 = 38. ALPHA takes 3 + 6 =
// 9 bytes, which puts BETA at 47, and BETA's two points take it to 62, where GAMMA begins.
TEST_F(ChtChartFileTest, PagesByIndexAndName) {
  Page a = Page::plain("ALPHA", 1), b = Page::plain("BETA", 2), c = Page::plain("GAMMA", 1);
  point(a.b, 1, 1);
  point(b.b, 2, 2);
  point(b.b, 2, 3);
  point(c.b, 3, 3);
  const std::vector<Page> pages{a, b, c};
  const struct {
    int32_t index;
    const char* name;
    const char* want;
    size_t children;
  } cases[] = {{1, nullptr, "ALPHA", 1}, {2, nullptr, "BETA", 2}, {3, nullptr, "GAMMA", 1},
               {0, "GAMMA", "GAMMA", 1}, {-1, "BETA", "BETA", 2},  {0, "ALPHA", "ALPHA", 1}};
  // An index of 1 or more picks the page by position; with 0 or -1 the name decides. BETA alone
  // has two points, so a wrong page start shows in the child count as well.
  for (const auto& k : cases) {
    auto chart = load(pages, k.index, k.name);
    ASSERT_TRUE(chart) << k.index << " " << err;
    EXPECT_EQ(chart->name, k.want);
    EXPECT_EQ(chart->children.size(), k.children) << k.want;
  }
  EXPECT_FALSE(load(pages, 4));
  EXPECT_EQ(err, -11);
  EXPECT_FALSE(load(pages, 0, "beta"));
  EXPECT_EQ(err, -11) << "names compare case-sensitively";
  // With neither an index nor a name the request itself is invalid, which has its own code, apart
  // from the -11 for a page not found.
  EXPECT_FALSE(load(pages, 0, nullptr));
  EXPECT_EQ(err, -9);
}

// The mask byte of a record says which attributes follow it: 0x80 pen colour, 0x40 pen width, 0x20
// pen style, 0x08 brush, 0x01 shape mode. The brush and the width are two bytes long, low byte
// first, so {3, 1} is the width 3 + 256 = 259.
TEST_F(ChtChartFileTest, PenBrushAndHatchFromTheState) {
  Page p = Page::plain("P", 5);
  // Rectangles (type 6) with attribute blocks: pen style 6, 0x86; brush 14; hatch 15.
  auto rect = [&](uint8_t s, const std::vector<uint8_t>& attrs) {
    p.b.u8(6 | 0x40).u8(7).u8(s);
    // The attribute bytes go between the mask and the box; one byte too many or too few would
    // shift the coordinates and every record after them.
    p.b.b.insert(p.b.b.end(), attrs.begin(), attrs.end());
    p.b.u16(0).u16(0).u16(10).u16(10);
  };
  rect(0x20, {6});
  rect(0x20, {0x86});
  rect(0x08, {14, 0});
  rect(0x09, {15, 0, 0x80 | 0x10 | 0x08, 1, 0, 0, 0, 0x34, 0x42, 0xFE, 0xFF, 0x25});  // kind 1, 45.0, -2, mode
  rect(0xC0, {9, 3, 1});  // pen colour 9, width 259
  auto c = load({p});
  ASSERT_TRUE(c) << err;
  ASSERT_EQ(c->children.size(), 5u);
  auto poly = [&](int i) { return static_cast<cht_poly*>(c->children[size_t(i)]); };
  EXPECT_EQ(poly(0)->pen.style, 0);
  EXPECT_EQ(poly(0)->pen.scale_width, 0);
  EXPECT_EQ(poly(1)->pen.style, 0);
  // The top bit of the style byte sets scale_width and is not part of the style, so 6 and 0x86
  // differ in this field alone.
  EXPECT_EQ(poly(1)->pen.scale_width, 1);
  EXPECT_EQ(poly(2)->brush.style, 14);
  EXPECT_EQ(poly(2)->brush.hatch.spacing1, 10) << "brush 14 at chart scale 1.0";
  EXPECT_EQ(poly(2)->brush.hatch.angle, 55.0f);
  EXPECT_EQ(poly(3)->brush.hatch.kind, 1);
  EXPECT_EQ(poly(3)->brush.hatch.angle, 45.0f);
  EXPECT_EQ(poly(3)->brush.hatch.spacing1, -2);
  EXPECT_EQ(poly(3)->rop, 6) << "shape mode 0x25: raster operation 5 + 1";
  EXPECT_EQ(poly(3)->fill_mode, 2);
  EXPECT_EQ(poly(4)->pen.colour, 9);
  EXPECT_EQ(poly(4)->pen.width, 259);
  EXPECT_EQ(poly(4)->layer, 7);
  // The previous rectangle set shape mode 0x25, but this one gives none and gets the default 0x2C,
  // 12 + 1 = 13: the mode does not carry over from record to record.
  EXPECT_EQ(poly(4)->rop, 13);
  EXPECT_EQ(poly(4)->fill_mode, 2) << "the default shape mode 0x2C fills winding";
  // A rectangle is read from type 6 but becomes a cht_poly, which reports itself as type 4.
  EXPECT_EQ(poly(4)->record_type(), 4);
}

TEST_F(ChtChartFileTest, BrushFourteenAtChartScaleHalf) {
  Page p{"P", {}};
  // Stream flag 0x04 puts a float scale between the flags and the record count, which is why
  // Page::plain, with its flags of 0, cannot be used here.
  p.b.u8(0x04).f32(0.5f).u16(1);
  p.b.u8(6 | 0x40).u8(0).u8(0x08).u16(14).u16(0).u16(0).u16(4).u16(4);
  auto c = load({p});
  ASSERT_TRUE(c) << err;
  EXPECT_EQ(c->scale, 0.5f);
  const auto* poly = static_cast<cht_poly*>(c->children[0]);
  // The spacing is divided by the chart scale, 10 / 0.5 = 20, while the angle stays at 55.
  EXPECT_EQ(poly->brush.hatch.spacing1, 20);
  EXPECT_EQ(poly->brush.hatch.angle, 55.0f);
}

TEST_F(ChtChartFileTest, PaletteKeepsAtMost254Colours) {
  for (uint8_t mode : {uint8_t(255), uint8_t(2)}) {
    Page p{"P", {}};
    // Mode 255 adds the file's colours after the two the palette already holds, so 252 of the 255
    // fit; mode 2 keeps 254. The record count comes after the colours, so the surplus entries
    // still have to be read past.
    p.b.u8(0x03).u8(mode).u8(255);
    for (int i = 0; i < 255; ++i) p.b.u8(uint8_t(i)).u8(0x10).u8(0x20);  // blue, green, red
    p.b.u16(0);
    auto c = load({p});
    ASSERT_TRUE(c) << err;
    EXPECT_EQ(c->palette.size(), 254u);
    EXPECT_EQ(c->palette_loaded, 254);
    EXPECT_EQ(c->palette.loaded_count(), 254u);
    // With mode 2 the palette starts empty: the file's first colour is index 0.
    const uint32_t first = mode == 2 ? c->palette.colour(0) : c->palette.colour(2);
    EXPECT_EQ(first, 0x001020u);
    // Index 253 holds file colour 253 (0xFD) when the palette starts empty, and colour 251 (0xFB)
    // when two entries come before it.
    EXPECT_EQ(c->palette.colour(253), mode == 2 ? 0xFD1020u : 0xFB1020u);
  }
}

TEST_F(ChtChartFileTest, TextsByRevision) {
  for (uint8_t r : {uint8_t(2), uint8_t(4)}) {
    Page p = Page::plain("P", 2);
    // Revision 4 has a layer byte after the type; revision 2 has none.
    if (r >= 4) p.b.u8(13 | 0x40).u8(0);
    else p.b.u8(13 | 0x40);
    // Height -10 and style bits; r = 2 reads an int8 height.
    p.b.u8(0x40 | 0x10 | 0x01);
    // The italic bit is 0x80 in revision 2 and 0x20 in revision 4, while the alignment 0x16 has
    // the same bits in both.
    if (r < 3) p.b.u8(0xF6).u8(0x80 | 0x10 | 0x06);
    else p.b.u16(0xFFF6).u8(0x20 | 0x16);
    p.b.u8(0x10);
    p.b.u16(5).u16(6).u8(3).text("abc", 3);
    if (r >= 4) p.b.u8(14).u8(0);
    else p.b.u8(14);
    // Type 14 has a two-byte length where type 13 has one byte. The length 257 is 0x0101, so
    // reading a single byte would give 1 and leave the rest to be taken for records.
    p.b.u16(0).u16(0).u16(257);
    p.b.text(std::string(257, 'x'), 257);
    auto c = load({p}, 1, nullptr, {4, uint8_t(0x80 | r)});
    ASSERT_TRUE(c) << int(r) << " " << err;
    const auto* t = static_cast<cht_text*>(c->children[0]);
    EXPECT_EQ(t->height, -10) << int(r);
    EXPECT_EQ(t->text, "abc");
    EXPECT_EQ(t->align, 0x16) << int(r);
    EXPECT_EQ(t->italic, 1) << int(r);
    EXPECT_EQ(t->bk_mode, 2);
    EXPECT_EQ(t->rop, 1);
    EXPECT_EQ(t->record_type(), 13);
    EXPECT_TRUE(t->flags & cht_obj::LAID_OUT) << "laid out after loading";
    EXPECT_GT(t->laid_out_w, 0);
    EXPECT_EQ(static_cast<cht_text*>(c->children[1])->record_type(), 14);
  }
}

// A group closes when its child count is reached. G2 is the last child of G1, so nothing of G1 is
// left to return to, and the record after point 3 belongs to the chart.
TEST_F(ChtChartFileTest, GroupsNestAndTheLastChildPushesNothing) {
  // The chart holds G1 { point 1, G2 { point 2, point 3 } }, point 4, E {}, point 5.
  Page p = Page::plain("P", 2);
  auto group = [&](const std::string& name, int16_t children) {
    // The name is part of the attribute block, after its length byte; the child count always ends
    // the record.
    p.b.u8(15 | 0x40).u8(0x40).u8(0x10).u8(uint8_t(name.size())).text(name, name.size()).u16(uint16_t(children));
  };
  group("G1", 2);
  point(p.b, 1, 0);
  group("G2", 2);  // G1's last child
  point(p.b, 2, 0);
  point(p.b, 3, 0);
  point(p.b, 4, 0);  // back at the chart
  group("E", 0);     // closed at once: it absorbs nothing
  point(p.b, 5, 0);
  auto c = load({p});
  ASSERT_TRUE(c) << err;
  // The stream header says 2 but four children are expected, so that count does not limit the top
  // level as a group's count limits the group.
  ASSERT_EQ(c->children.size(), 4u);
  auto* g1 = static_cast<cht_group*>(c->children[0]);
  EXPECT_EQ(g1->name, "G1");
  EXPECT_EQ(g1->mark, 1);
  ASSERT_EQ(g1->children.size(), 2u);
  auto* g2 = static_cast<cht_group*>(g1->children[1]);
  EXPECT_EQ(g2->children.size(), 2u);
  EXPECT_EQ(g2->get_chart(), c.get());
  EXPECT_EQ(static_cast<cht_point*>(c->children[1])->x, 4);
  EXPECT_EQ(static_cast<cht_group*>(c->children[2])->children.size(), 0u);
  EXPECT_EQ(static_cast<cht_point*>(c->children[3])->x, 5);
}

TEST_F(ChtChartFileTest, RefusedRecordsFailTheLoad) {
  // Types are expected without the 0x40 attribute bit, so 13 | 0x40 is recorded as 13. The text of
  // length 0 is the exception to note: its record is a 13 and the error names 12.
  const struct {
    const char* what;
    std::vector<uint8_t> rec;
    int32_t code;
    int16_t type;
  } cases[] = {
      {"unknown type 7", {7, 0, 0, 0}, -8, 7},
      {"negative count", {3, 0, 0xFF, 0xFF}, -9, 3},
      {"count past the page", {3, 0, 50, 0, 1, 0, 1, 0}, -9, 3},
      {"one point", {3, 0, 1, 0, 1, 0, 1, 0}, -9, 3},
      {"text of length 0", {13, 0, 0, 0, 0, 0, 0}, -9, 12},
      {"no font", {13 | 0x40, 0, 0x04, 9, 0, 0, 0, 0, 1, 'a'}, -26, 13},
      {"no line style", {1 | 0x40, 0, 0x20, 3, 0, 0, 0, 0}, -28, 1},
      {"hatch kind 2", {6 | 0x40, 0, 0x08, 15, 0, 0x80, 2, 0, 0, 0, 0, 0, 1, 0, 1, 0}, -6, 6},
      {"image flags 4", {17, 0, 4}, -12, 17},
      {"image name with ..", {17, 0, 2, 5, 0, 0, 0, 0, 0, 0, 0, 0, '.', '.', '/', 'a', 'b'}, -9, 17},
      {"Bezier of 6 points", {21, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, -9, 21},
      {"spline of 2 points", {23, 0, 2, 0, 0, 0, 0, 0, 1, 0, 1, 0}, -9, 23},
      {"negative child count", {15, 0, 0xFF, 0xFF}, -9, 15},
  };
  for (const auto& k : cases) {
    Page p = Page::plain("P", 2);
    // A good point comes first, so the refused record starts at 14 + 3 + 6 = 23, and the load must
    // fail although part of the page was already read.
    point(p.b, 1, 1);
    p.b.b.insert(p.b.b.end(), k.rec.begin(), k.rec.end());
    // Reset for each case, or the code of the case before could satisfy the check.
    cht_ctx().load_err = {};
    EXPECT_FALSE(load({p})) << k.what;
    EXPECT_EQ(err, k.code) << k.what;
    EXPECT_EQ(cht_ctx().load_err.code, k.code) << k.what;
    EXPECT_EQ(cht_ctx().load_err.type, k.type) << k.what;
    EXPECT_GT(cht_ctx().load_err.pos, 14) << k.what;
  }
  // A good Bezier (4 points) and spline (3 points) load.
  Page p = Page::plain("P", 2);
  // Cubic Bezier segments share their end points, so a chain has 3k + 1 of them: 4 is one segment,
  // while the 6 refused above stops inside the second.
  p.b.b.insert(p.b.b.end(), {21, 0, 4, 0, 0, 0, 0, 0, 1, 0, 1, 0, 2, 0, 0, 0, 3, 0, 3, 0});
  p.b.b.insert(p.b.b.end(), {24, 0, 3, 0, 0, 0, 0, 0, 1, 0, 1, 0, 2, 0, 0, 0});
  auto c = load({p});
  ASSERT_TRUE(c) << err;
  EXPECT_EQ(c->children[0]->record_type(), 21);
  EXPECT_EQ(c->children[1]->record_type(), 24);
}

TEST_F(ChtChartFileTest, ShapesAndRings) {
  Page p = Page::plain("P", 5);
  // A circle is stored as a corner and a size, so 10, 20 and 5 give the box 10, 20 to 15, 25.
  p.b.u8(8).u8(0).u16(10).u16(20).u16(5);                              // circle box
  p.b.u8(11).u8(0).u16(0).u16(0).u16(8).u16(6).u16(1).u16(2).u16(3).u16(4);  // chord
  p.b.u8(5).u8(0).u16(1).u16(2).u16(3);                                // square
  p.b.u8(2 | 0x80).u8(9).u16(0).u16(0).u16(5).u16(5);                  // hidden line on layer 9
  // Two rings: an ellipse given right to left, and a triangle.
  p.b.u8(20 | 0x40).u8(0).u8(0xC0).u8(4).u16(0x0203).u16(2);
  // An ellipse ring (0x80) has two corners and no point count, unlike the polygon ring after it.
  // Its corners are put in ascending order on loading.
  p.b.u8(0x80 | 0x02).u16(10).u16(10).u16(0).u16(0);
  p.b.u8(0x40).u16(3).u16(0).u16(0).u16(4).u16(0).u16(0).u16(4);
  auto c = load({p});
  ASSERT_TRUE(c) << err;
  const auto* e = static_cast<cht_ellipse*>(c->children[0]);
  EXPECT_EQ(e->box.x2, 15);
  EXPECT_EQ(e->box.y2, 25);
  EXPECT_EQ(e->record_type(), 8);
  EXPECT_EQ(c->children[1]->record_type(), 11);
  const auto* sq = static_cast<cht_poly*>(c->children[2]);
  EXPECT_EQ(sq->points, (std::vector<int32_t>{1, 2, 4, 2, 4, 5, 1, 5}));
  EXPECT_FALSE(c->children[3]->is_visible());
  EXPECT_EQ(c->children[3]->layer, 9);
  EXPECT_EQ(c->children[3]->record_type(), 2);
  const auto* m = static_cast<cht_multipoly*>(c->children[4]);
  ASSERT_EQ(m->rings.size(), 2u);
  EXPECT_EQ(m->rings[0].points, (std::vector<int32_t>{0, 0, 10, 10}));
  EXPECT_EQ(m->rings[0].combine, 2);
  EXPECT_EQ(m->rings[1].fill_mode, 2);
  // A multipolygon splits the width word 0x0203 into its low byte 3 and high byte 2, and the pen
  // itself keeps width 1.
  EXPECT_EQ(m->width_bytes[0], 3);
  EXPECT_EQ(m->width_bytes[1], 2);
  EXPECT_EQ(m->pen.colour, 4);
  EXPECT_EQ(m->pen.width, 1);
  EXPECT_EQ(m->point_need(), 3);
  // The chart needs the largest count among its children, not their sum: the square's 4 points
  // exceed the 3 of the triangle ring. The shared scratch space must hold at least that many once
  // loading is done.
  EXPECT_EQ(c->point_need(), 4);
  EXPECT_EQ(cht_ctx().scratch_capacity >= 4, true);
}

}  // namespace
