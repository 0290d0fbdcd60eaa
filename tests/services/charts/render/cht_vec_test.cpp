// The renderer interface: open and close, ids of loaded charts, the image-chart fallback,
// extents and palettes through the interface, and opens that fail as a whole.
#include <cmath>
#include <cstdlib>

#include "chartdb.h"
#include "cht_chart_writer.h"
#include "cht_ctx.h"
#include "cht_extent.h"
#include "cht_vec.h"

using namespace rend_test;

namespace {

// Drives the renderer through its cht_vec functions: open it, load charts under integer ids, query
// or draw them by id, and close it. The renderer is one shared instance, so each test begins with
// it closed and opens it before loading, and closes it afterwards if it is still open. Most checks
// compare return codes, and the rest look at the loaded chart or the shared context to see what a
// call left behind. Charts and pictures are written to the chart directory first, since loading
// works by file name.
class ChtVecTest : public RendTest {
 protected:
  void SetUp() override {
    RendTest::SetUp();
    if (cht_vec_is_open()) cht_vec_close();
    Page p = Page::plain("P1", 2);
    p.b.u8(6).u8(0).u16(0).u16(0).u16(100).u16(50);
    p.b.u8(1).u8(0).u16(10).u16(20);
    write_chart_file("c.tcl", chart_file({p}));
  }
  void TearDown() override {
    if (cht_vec_is_open()) cht_vec_close();
  }
};

TEST_F(ChtVecTest, OpenCloseAndIds) {
  int32_t id = 0;
  // Before an open, load and close both answer -15; a second open answers -16 and leaves the
  // renderer usable.
  EXPECT_EQ(cht_vec_load("c.tcl", 1, nullptr, &id), -15);
  EXPECT_EQ(cht_vec_close(), -15);
  ASSERT_EQ(cht_vec_open(nullptr, nullptr, nullptr, 0), 1);
  EXPECT_EQ(cht_vec_open(nullptr, nullptr, nullptr, 0), -16);
  EXPECT_EQ(cht_ctx().fonts.names[0], "Arial");
  ASSERT_NE(cht_ctx().styles.styles[5], nullptr);
  EXPECT_EQ(cht_vec_load("c.tcl", 1, nullptr, &id), 1);
  EXPECT_EQ(id, 1);
  // Page number 0 means that the page is looked up by name, which is why 0 without a name is
  // refused below. A negative number is refused even with a name.
  EXPECT_EQ(cht_vec_load("c.tcl", 0, "P1", &id), 1);
  EXPECT_EQ(id, 2);
  EXPECT_EQ(cht_vec_load("c.tcl", 2, nullptr, &id), -11);
  EXPECT_EQ(cht_vec_load("c.tcl", -1, "P1", &id), -9);
  EXPECT_EQ(cht_vec_load("c.tcl", 0, nullptr, &id), -9);
  EXPECT_EQ(cht_vec_load(nullptr, 1, nullptr, &id), -9);
  EXPECT_EQ(cht_vec_unload_all(), 1);
  EXPECT_EQ(cht_vec_chart(2), nullptr);
  EXPECT_EQ(cht_vec_load("c.tcl", 1, nullptr, &id), 1);
  EXPECT_EQ(id, 1) << "ids count from 1 again";
  int32_t x1, y1, x2, y2;
  EXPECT_EQ(cht_vec_get_extent(1, &x1, &y1, &x2, &y2), 1);
  EXPECT_EQ(x1, -1);
  EXPECT_EQ(y1, -1);
  EXPECT_EQ(x2, 102) << "a vertical side is a unit wide before the pen widens it";
  EXPECT_EQ(y2, 52);
  // Id 2 was given out earlier, but unloading took it away and only one chart has been loaded
  // since.
  EXPECT_EQ(cht_vec_get_extent(2, &x1, &y1, &x2, &y2), -7);
  EXPECT_EQ(cht_vec_get_extent(1, nullptr, &y1, &x2, &y2), -9);
  EXPECT_EQ(cht_vec_close(), 1);
  EXPECT_EQ(cht_vec_close(), -15);
  EXPECT_EQ(cht_ctx().fonts.names[0], "");
}

TEST_F(ChtVecTest, PalettesThroughTheInterface) {
  Page p{"P", {}};
  // Three colours follow the count, stored blue first: 1, 2, 3 is the first one, so its red is 3.
  p.b.u8(0x03).u8(2).u8(3).u8(1).u8(2).u8(3).u8(4).u8(5).u8(6).u8(7).u8(8).u8(9).u16(0);
  write_chart_file("pal.tcl", chart_file({p}));
  ASSERT_EQ(cht_vec_open(nullptr, nullptr, nullptr, 0), 1);
  int32_t id = 0;
  ASSERT_EQ(cht_vec_load("pal.tcl", 1, nullptr, &id), 1);
  int32_t count = 0;
  // Without a buffer the call only reports how many colours there are.
  EXPECT_EQ(cht_vec_get_palette(id, nullptr, &count), 1);
  EXPECT_EQ(count, 3);
  uint8_t buf[12] = {};
  // Too small a count fails and is overwritten with -1, so the caller has to set it again before
  // the next try.
  count = 2;
  EXPECT_EQ(cht_vec_get_palette(id, buf, &count), -18);
  EXPECT_EQ(count, -1);
  count = 3;
  EXPECT_EQ(cht_vec_get_palette(id, buf, &count), 1);
  EXPECT_EQ(buf[0], 3) << "red first";
  EXPECT_EQ(buf[2], 1);
  const uint8_t two[8] = {1, 1, 1, 0, 2, 2, 2, 0};
  EXPECT_EQ(cht_vec_set_palette(id, two, 2), -18) << "shorter than the loaded palette";
  const uint8_t night[12] = {0, 0, 0, 0, 0, 35, 102, 0, 9, 9, 9, 0};
  EXPECT_EQ(cht_vec_set_palette(id, night, 3), 1);
  // The buffer's red, green, blue of 0, 35, 102 become 0x00, 0x23, 0x66, with red in the lowest
  // byte.
  EXPECT_EQ(cht_vec_chart(id)->palette.colour(1), 0x662300u);
  EXPECT_EQ(cht_vec_set_palette(id, nullptr, 3), -9);
  EXPECT_EQ(cht_vec_set_palette(9, night, 3), -7);
  EXPECT_EQ(cht_vec_get_palette(id, buf, nullptr), -9);
}

TEST_F(ChtVecTest, ImageFilesLoadAsImageChartsOnPageOne) {
  const std::string bmp = chart_dir() + "/pic.bmp";
  // The picture is made by ImageMagick's convert, so this test fails where the tool is not
  // installed.
  ASSERT_EQ(std::system(("convert -size 30x20 xc:white -fill black -draw 'rectangle 2,2 9,9' -type bilevel BMP3:" +
                         bmp + " 2>/dev/null")
                            .c_str()),
            0);
  ASSERT_EQ(cht_vec_open(nullptr, nullptr, nullptr, 0), 1);
  int32_t id = 0;
  // A picture has a single page, so a page number other than 1 cannot be met.
  EXPECT_EQ(cht_vec_load("pic.bmp", 2, nullptr, &id), -9) << "page 2 of a file that is not a chart";
  ASSERT_EQ(cht_vec_load("pic.bmp", 1, nullptr, &id), 1);
  const cht_chart* c = cht_vec_chart(id);
  ASSERT_EQ(c->children.size(), 1u);
  EXPECT_EQ(c->children[0]->record_type(), 17);
  int32_t x1, y1, x2, y2;
  EXPECT_EQ(cht_vec_get_extent(id, &x1, &y1, &x2, &y2), 1);
  EXPECT_EQ(x2, 30);
  EXPECT_EQ(y2, 20);
  write_chart_file("junk.tcl", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
  EXPECT_EQ(cht_vec_load("junk.tcl", 1, nullptr, &id), -5);
}

// A point that counts its draws.
struct CountingPoint : cht_point {
  using cht_point::cht_point;
  // Paints nothing and reports success, so the tests can count the calls that get past culling and
  // see the flags they carry.
  int32_t draw(const cht_draw_parms* p) override {
    ++draws;
    last_flags = p->flags;
    return 1;
  }
  int draws = 0;
  uint16_t last_flags = 0;
};

TEST_F(ChtVecTest, DrawChecksScalesBoxesAndCulls) {
  Page p = Page::plain("IMG", 1);
  p.b.u8(17).u8(0).u8(2).u8(5);
  for (int v : {0, 0, 0, 100, 100, 100, 100, 0}) p.b.u16(uint16_t(v));
  p.b.text("a.bmp", 5);
  write_chart_file("img.tcl", chart_file({p}));
  write_chart_file("a.bmp", chartgen::demo_tower_picture());   // a chart's picture must load
  ASSERT_EQ(cht_vec_open(nullptr, nullptr, nullptr, 0), 1);
  int32_t id = 0;
  ASSERT_EQ(cht_vec_load("img.tcl", 1, nullptr, &id), 1);
  cht_mf_dc dc{};
  std::vector<uint8_t> px(64 * 64);
  GFX_bm bm{px.data(), 64, 64, 8, 0, 64};
  GFX_init_ctx(&dc.canvas, &bm, 0);
  // The image is 100 units wide: 0.015 gives 1.5 pixels, while 0.02 on the next line gives 2 and
  // is accepted.
  EXPECT_EQ(cht_vec_draw(id, &dc, 0.015f, 0.015f, nullptr, nullptr, 12), -9) << "1.5 pixels wide";
  EXPECT_EQ(cht_vec_draw(id, &dc, 0.02f, 0.02f, nullptr, nullptr, 12), 1);
  // 100 units at a scale of 400 come to 40000 pixels.
  EXPECT_EQ(cht_vec_draw(id, &dc, 400.0f, 400.0f, nullptr, nullptr, 12), -9) << "the extent past 32767";
  const cht_box too_far{0, 0, 32768, 10}, just{0, 0, 32767, 10};
  EXPECT_EQ(cht_vec_draw(id, &dc, 1.0f, 1.0f, &too_far, nullptr, 12), -9);
  EXPECT_EQ(cht_vec_draw(id, &dc, 1.0f, 1.0f, &just, nullptr, 12), 1);
  const cht_box low{-32769, 0, 10, 10};
  EXPECT_EQ(cht_vec_draw(id, &dc, 1.0f, 1.0f, &low, nullptr, 12), -9);
  const int32_t bad_offset[2] = {0, 40000}, offset[2] = {-5, 7};
  EXPECT_EQ(cht_vec_draw(id, &dc, 1.0f, 1.0f, nullptr, bad_offset, 12), -9);
  EXPECT_EQ(cht_vec_draw(id, &dc, 1.0f, 1.0f, nullptr, offset, 12), 1);
  EXPECT_EQ(cht_vec_draw(id, nullptr, 1.0f, 1.0f, nullptr, nullptr, 12), -9);
  // NaN compares false with every limit, so a plain range check written as "too small or too
  // large" would let it through.
  EXPECT_EQ(cht_vec_draw(id, &dc, NAN, 1.0f, nullptr, nullptr, 12), -9);
  EXPECT_EQ(cht_vec_draw(id + 1, &dc, 1.0f, 1.0f, nullptr, nullptr, 12), -7);

  cht_chart* c = cht_vec_chart(id);
  auto* inside = new CountingPoint(50, 50);
  // A point's extent reaches 3 units to each side, so x = 13 ends at 16.
  auto* touching = new CountingPoint(13, 50);  // extent x2 = 16
  auto* hidden = new CountingPoint(50, 50);
  hidden->flags |= cht_obj::HIDDEN;
  for (cht_obj* o : {static_cast<cht_obj*>(inside), static_cast<cht_obj*>(touching), static_cast<cht_obj*>(hidden)})
    c->add_child(o);
  const cht_box box{16 + 1, 0, 99, 99};  // grown by 1: x1 = 16 touches the second point's extent
  EXPECT_EQ(cht_vec_draw(id, &dc, 1.0f, 1.0f, &box, nullptr, 12), 1);
  EXPECT_EQ(inside->draws, 1);
  EXPECT_EQ(touching->draws, 0) << "an extent that only touches the box is not drawn";
  EXPECT_EQ(hidden->draws, 0);
  EXPECT_EQ(inside->last_flags, 12);
  // Grown by 1 this box starts at 15, one unit inside the extent that ends at 16.
  const cht_box one_more{15 + 1, 0, 99, 99};
  EXPECT_EQ(cht_vec_draw(id, &dc, 1.0f, 1.0f, &one_more, nullptr, 12), 1);
  EXPECT_EQ(touching->draws, 1) << "one unit of overlap draws it";
  EXPECT_EQ(cht_vec_draw(id, &dc, 1.0f, 1.0f, nullptr, nullptr, 3), 1);
  EXPECT_EQ(hidden->draws, 0) << "hidden even when drawn without culling";
  // The points receive the caller's 3 with 0x100 added, whereas the draw with a box and flags 12
  // passed 12 on unchanged.
  EXPECT_EQ(inside->last_flags, 0x103);
  EXPECT_EQ(cht_ctx().dc, nullptr) << "every draw ends with empty caches";
  EXPECT_TRUE(cht_ctx().pens.tools.empty());
}

TEST_F(ChtVecTest, OpenFailsAsAWhole) {
  Bytes fonts;
  // Entry 3 is valid and comes first, then the reserved index 0 fails. The font reader alone keeps
  // entries it has already stored, so the empty names below show that the failed open clears them.
  fonts.u16(0x4F59).u8(1).u8(2).u8(3).u8(0).u16(12).u8(0).u8(0).u16(14).text("X", 2).text("Y", 2).seal();
  write_chart_file("f.tfl", fonts.b);
  EXPECT_EQ(cht_vec_open("f.tfl", nullptr, nullptr, 0), -26);
  EXPECT_FALSE(cht_vec_is_open());
  for (const std::string& n : cht_ctx().fonts.names) EXPECT_EQ(n, "");
  for (const cht_line_style* s : cht_ctx().styles.styles) EXPECT_EQ(s, nullptr);
  Bytes styles;
  // The one entry asks for index 5, which belongs to a built-in style; its record starts at 4 + 8
  // = 12.
  styles.u16(0x4F5A).u8(1).u8(1).u8(5).zeros(3).u32(12).zeros(16).seal();
  write_chart_file("s.tls", styles.b);
  EXPECT_EQ(cht_vec_open(nullptr, "s.tls", "sym.tcl", 0), -28);
  EXPECT_FALSE(cht_vec_is_open());
  // The built-in styles must be gone as well, not just those from the file.
  for (const cht_line_style* s : cht_ctx().styles.styles) EXPECT_EQ(s, nullptr);
  EXPECT_EQ(cht_ctx().styles.complete, 1);
  EXPECT_EQ(cht_vec_open(nullptr, "missing.tls", nullptr, 0), -(45 * 256 + 2));
  EXPECT_FALSE(cht_vec_is_open());
}

}  // namespace
