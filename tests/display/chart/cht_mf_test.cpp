// The chart drawing layer on the kernel test double: composed errors and the pending error, the
// memory file, clip regions, shapes, polygons and text through a context, object deletion, and
// one-bit rasters written by ImageMagick in both BMP header forms and a top-down copy, with the
// refusals of malformed images and of names outside the chart and font directories.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "cht_mf.h"
#include "gfx_rgn_pool.h"
#include "gfx_test_canvas.h"
#include "krnl_fake.h"

namespace {

// Set once per suite, below the fake kernel's root. open_file puts it before the names it
// receives, so the tests write their files here under the names the layer will ask for.
std::string g_chart_dir;
// Takes the name before fopen is tried, so failed opens are recorded too. An empty list after a
// refusal therefore proves that the name was turned down before the hook was called.
std::vector<std::string> g_opened;

const char* font_dir() { return "/fonts"; }
// The temporary string serves the comparison alone. What comes back is a literal or the caller's
// own pointer, so nothing returned here dies with the temporary.
const char* font_face(const char* face) {
  return std::string(face) == "Arial" ? "LiberationSans-Regular.ttf" : face;
}
// The font test depends on this number: a height of 20 becomes 20 * 72 / 124 = 11.
int32_t ppi() { return 124; }
// Black is 2, white is 1 and other colours land in 3 to 252, so 0 is left to mean an untouched
// pixel. For example 0x123456 is 1193046, its remainder by 250 is 46, and the index is 49.
int16_t color(uint32_t rgb) { return rgb == 0 ? 2 : rgb == 0xFFFFFF ? 1 : int16_t(rgb % 250 + 3); }
// Gives -1 when the file can't be opened. Otherwise the caller owns the returned descriptor until
// it is passed to close_file.
int32_t open_file(const char* name) {
  g_opened.push_back(name);
  FILE* f = std::fopen((g_chart_dir + "/" + name).c_str(), "rb");
  if (!f) return -1;
  // fclose closes the stream's own descriptor, so the caller needs a duplicate that outlives the
  // stream.
  const int32_t fd = ::dup(fileno(f));
  std::fclose(f);
  return fd;
}
int32_t read_file(int32_t h, void* buf, uint32_t len) { return int32_t(::read(h, buf, len)); }
int32_t seek_file(int32_t h, int32_t off, int32_t origin) { return int32_t(::lseek(h, off, origin)); }
void close_file(int32_t h) { ::close(h); }
// SetUp does not zero this as it does g_fatals. The exact count of 1 holds because a single test
// calls cht_mf_done, and calls it once.
int g_done = 0;
void done() { ++g_done; }

// Returns what the command writes to standard output, or an empty string if popen fails. The exit
// status is dropped, so callers find a failed command by looking at the files it should have
// written.
std::string run(const std::string& cmd) {
  std::string out;
  FILE* f = popen(cmd.c_str(), "r");
  if (!f) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  pclose(f);
  return out;
}

// A file that can't be opened gives an empty vector, which the size assertions in the raster tests
// then catch.
std::vector<uint8_t> slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

int g_fatals = 0;
void fatal() { ++g_fatals; }

// The file root, font, pools and font engine are set up once for the suite, while hooks and layer
// state are set before each test. Files in the chart directory stay from one test to the next, so
// tests write those they load.
class ChtMfTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    kf::reset();
    kf::set_caller(9);
    std::filesystem::create_directories(kf::host_path("/fonts"));
    // copy_file without options throws if the source is missing or the target exists, so the
    // Liberation fonts must be installed and the fake root must not hold this file yet.
    std::filesystem::copy_file("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                               kf::host_path("/fonts/LiberationSans-Regular.ttf"));
    g_chart_dir = kf::root() + "/charts";
    std::filesystem::create_directories(g_chart_dir);
    TestPools::get();
    ttf_init();
  }
  static void TearDownTestSuite() { kf::reset(); }
  void SetUp() override {
    // The initialisers are matched by position: the pool first, then the callbacks in the order of
    // the struct's members. Several callbacks share a signature, so two swapped by mistake could
    // still compile.
    const cht_mf_hooks h{TestPools::get().big, font_dir, font_face, ppi, color, open_file, read_file, seek_file,
                         close_file, done, fatal};
    g_fatals = 0;
    cht_mf_set_hooks(&h);
    cht_mf_init();
    g_opened.clear();
  }
  // The same pool that SetUp hands to the layer, so its byte count before and after a call shows
  // what the layer allocated or gave back.
  int32_t pool() const { return TestPools::get().big; }
};

// Failures come back as -(call number * 256 + reason), so reason 14 from call 9 is -(2304 + 14) =
// -2318. Success is 1, and 1 is also what cht_mf_get_error answers when nothing is pending.
TEST_F(ChtMfTest, ComposedErrorsAndThePendingOne) {
  GFX_rgn r = nullptr;
  uint8_t del = 9;
  // Left and right are both 5, so the box has no width.
  EXPECT_EQ(cht_mf_create_rect_rgn(5, 5, 5, 20, &r, &del), -(9 * 256 + 14));
  // The failed creation leaves a small negative number in the out pointer, and it is not the
  // composed code. A caller that tests the pointer for null would take it for a region, so the
  // return value must be checked.
  EXPECT_EQ(reinterpret_cast<intptr_t>(r), -15);
  TestCanvas t(100, 60);
  cht_mf_dc dc{};
  dc.canvas = t.ctx;
  // The box runs from 0,0 to 100,50 and its centre is 50,25, so this start point gives no
  // direction for the arc to begin at.
  EXPECT_EQ(cht_mf_arc(&dc, 0, 0, 100, 50, 50, 25, 90, 10), -(35 * 256 + 9)) << "a start at the box's centre";
  EXPECT_EQ(cht_mf_get_error(), -(9 * 256 + 14)) << "the first failure stays pending";
  EXPECT_EQ(cht_mf_clear_error(), 1);
  EXPECT_EQ(cht_mf_get_error(), 1);
  // This is a composed code as well: 3 * 256 + 9 = 777.
  EXPECT_EQ(cht_mf_begin_paint(nullptr), -777);
  EXPECT_EQ(cht_mf_begin_paint(&dc), 1);
  EXPECT_EQ(cht_mf_get_error(), 1) << "a paint begins with no error pending";
  EXPECT_EQ(dc.text_align, 24);
  // The text test relies on this default: with -1 as the colour, drawing text succeeds but leaves
  // no ink.
  EXPECT_EQ(dc.text_color, -1);
  // 13 is the value accepted below. The list holds its two neighbours and its negative, so a check
  // by range or by absolute value would fail here.
  for (int32_t rop : {0, 6, 12, 14, -13}) EXPECT_EQ(cht_mf_set_rop(&dc, rop), -(22 * 256 + 9)) << rop;
  EXPECT_EQ(cht_mf_set_rop(&dc, 13), 1);
  EXPECT_EQ(cht_mf_unsupported16(), -(16 * 256 + 14));
  EXPECT_EQ(cht_mf_combine_rgn(nullptr, nullptr, nullptr, 6), -(18 * 256 + 9));
  EXPECT_EQ(cht_mf_end_paint(&dc), 1);
  cht_mf_done();
  EXPECT_EQ(g_done, 1);
}

// The fatal exit goes to the application's hook; without one it does nothing.
TEST_F(ChtMfTest, FatalExitCallsTheChartFailureHook) {
  cht_mf_fatal(-(9 * 256 + 22), 0);
  EXPECT_EQ(g_fatals, 1);
  // The first round has a hook table whose callbacks are all null, the second has no table at all.
  // The count must stay at 1 through both. SetUp installs a full table again for the next test.
  cht_mf_hooks none{};
  none.pool = TestPools::get().big;
  cht_mf_set_hooks(&none);
  cht_mf_fatal(-1, 0);
  cht_mf_set_hooks(nullptr);
  cht_mf_fatal(-1, 0);
  EXPECT_EQ(g_fatals, 1);
}

TEST_F(ChtMfTest, MemoryFileOfANegativeSizeHoldsNothingAndSaysSo) {
  cht_mf_file* f = nullptr;
  // This name selects the memory buffer instead of a file in the chart directory. The record
  // follows the buffer's current size, which is why the loop below can change the size while the
  // file is open.
  ASSERT_EQ(cht_mf_file_open("tmp_chrt.tcl", &f), 1);
  uint32_t size = 7;
  char c = 0;
  // Read as signed 32-bit numbers these are -15 and the lowest value there is. Read as unsigned
  // they would be huge sizes, and reads past the buffer would be let through.
  for (uint32_t set : {uint32_t(-15), 0x80000000u}) {
    cht_mf_mem_set_size(set);
    EXPECT_EQ(cht_mf_file_size(f, &size), -(46 * 256 + 10)) << set;
    EXPECT_EQ(cht_mf_file_read(f, &c, 1), -(48 * 256 + 3)) << set;
    EXPECT_EQ(cht_mf_file_seek(f, 1, 0), -(47 * 256 + 9)) << set;
  }
  cht_mf_mem_set_size(CHT_MF_MEM_SIZE + 1);
  EXPECT_EQ(cht_mf_file_size(f, &size), 1);
  EXPECT_EQ(size, CHT_MF_MEM_SIZE) << "a larger one is bounded by the buffer";
  cht_mf_mem_set_size(0);
  EXPECT_EQ(cht_mf_file_close(f), 1);
}

TEST_F(ChtMfTest, FileReadLongerThanTheFileIsRefusedBeforeReading) {
  { std::ofstream(g_chart_dir + "/long.txt") << "0123456789"; }
  cht_mf_file* f = nullptr;
  ASSERT_EQ(cht_mf_file_open("long.txt", &f), 1);
  ASSERT_EQ(cht_mf_file_seek(f, 4, 0), 1);
  // Six bytes are left after position 4, so 7 is the smallest length that is too long. The largest
  // tests the arithmetic: 4 + 0xFFFFFFFF wraps to 3 in 32 bits, which a check on position plus
  // length would accept.
  for (uint32_t len : {7u, 0x80000000u, 0xFFFFFFFFu}) {
    // The buffer is shorter than every length asked for, so the refusal has to come before any
    // byte is copied. The letters and the position show that neither was touched.
    char buf[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(cht_mf_file_read(f, buf, len), -(48 * 256 + 3)) << len;
    EXPECT_EQ(std::string(buf, 4), "xxxx") << len;
    EXPECT_EQ(f->pos, 4u) << len;
  }
  // Exactly what remains, 10 - 4 = 6 bytes, is still allowed.
  char rest[6] = {};
  EXPECT_EQ(cht_mf_file_read(f, rest, 6), 1);
  EXPECT_EQ(std::string(rest, 6), "456789");
  EXPECT_EQ(cht_mf_file_close(f), 1);
}

TEST_F(ChtMfTest, MemoryFileReadsWholeLengthsOnly) {
  const char text[] = "0123456789abcde";
  // Copies the 15 characters without the terminating zero, so the end of the file falls right
  // after the letter e.
  std::memcpy(cht_mf_mem_buffer(), text, 15);
  cht_mf_mem_set_size(15);
  cht_mf_file* f = nullptr;
  ASSERT_EQ(cht_mf_file_open("tmp_chrt.tcl", &f), 1);
  uint32_t size = 0;
  EXPECT_EQ(cht_mf_file_size(f, &size), 1);
  EXPECT_EQ(size, 15u);
  EXPECT_EQ(cht_mf_file_seek(f, 10, 0), 1);
  char buf[16] = {};
  // Five bytes remain at position 10. A request for ten gives an error rather than a short read,
  // and the position stays, so the read of five that follows still finds them.
  EXPECT_EQ(cht_mf_file_read(f, buf, 10), -(48 * 256 + 3));
  EXPECT_EQ(f->pos, 10u);
  EXPECT_EQ(cht_mf_file_read(f, buf, 5), 1);
  EXPECT_EQ(std::string(buf, 5), "abcde");
  // The origins are those of lseek: 0 is the start, 1 the current position and 2 the end. From an
  // end of 15, an offset of 1 gives 16 and -16 gives -1, both outside the file, while -15 gives 0
  // and is accepted.
  EXPECT_EQ(cht_mf_file_seek(f, 1, 2), -(47 * 256 + 9));
  EXPECT_EQ(cht_mf_file_seek(f, -16, 2), -(47 * 256 + 9));
  EXPECT_EQ(cht_mf_file_seek(f, -15, 2), 1);
  EXPECT_EQ(cht_mf_file_seek(f, 3, 1), 1);
  EXPECT_EQ(f->pos, 3u);
  EXPECT_EQ(cht_mf_file_close(f), 1);
  // The length counts the last slash too: 7 characters for the first directory and 4 for the
  // second make 11.
  EXPECT_EQ(cht_mf_dir_length("charts/sub/x.bmp"), 11);
  EXPECT_EQ(cht_mf_dir_length("x.bmp"), 0);
  // Other names through the chart task's file calls; names that leave its directory are refused
  // without a call.
  { std::ofstream(g_chart_dir + "/note.txt") << "hello"; }
  ASSERT_EQ(cht_mf_file_open("note.txt", &f), 1);
  EXPECT_EQ(cht_mf_file_size(f, &size), 1);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(cht_mf_file_read(f, buf, 5), 1);
  EXPECT_EQ(cht_mf_file_read(f, buf, 1), -(48 * 256 + 3));
  EXPECT_EQ(cht_mf_file_close(f), 1);
  // The open of note.txt above was recorded, so the list must be emptied before it can show that
  // the bad names reach no hook.
  g_opened.clear();
  // Covers a climb at the front and in the middle of a path, an absolute path, a bare parent, a
  // leading backslash and a drive prefix.
  for (const char* bad : {"../note.txt", "/etc/passwd", "a/../../note.txt", "..", "\\x", "C:x"}) {
    EXPECT_EQ(cht_mf_file_open(bad, &f), -(45 * 256 + 2)) << bad;
    EXPECT_EQ(reinterpret_cast<intptr_t>(f), -10);
  }
  EXPECT_TRUE(g_opened.empty());
}

TEST_F(ChtMfTest, ClipRegionMovesTheCallersRegionAndCutsFills) {
  TestCanvas t(80, 60);
  cht_mf_dc dc{};
  dc.canvas = t.ctx;
  // Drawing is shifted right by 5, so the columns expected on the canvas are the region's own
  // columns plus 5.
  dc.canvas.org_x = 5;
  ASSERT_EQ(cht_mf_begin_paint(&dc), 1);
  cht_mf_brush* br = nullptr;
  uint8_t del = 0;
  ASSERT_EQ(cht_mf_create_brush(0, 0x123456, &br, &del), 1);
  ASSERT_EQ(cht_mf_set_brush(&dc, br), 1);
  GFX_rgn clip = nullptr, box = nullptr;
  // The right and bottom edges are outside the region, so it covers 20 columns by 10 rows.
  ASSERT_EQ(cht_mf_create_rect_rgn(10, 10, 30, 20, &clip, &del), 1);
  EXPECT_EQ(del, 1);
  // The shift is written into the caller's region: 10 to 30 becomes 14 to 34 across, and 10 to 20
  // becomes 7 to 17 down. The extents and the boxes must both move, or the region would contradict
  // itself.
  ASSERT_EQ(cht_mf_set_clip_rgn(&dc, clip, 4, -3), 1);
  EXPECT_EQ(clip->extents.x1, 14);
  EXPECT_EQ(clip->extents.y1, 7);
  EXPECT_EQ(clip->boxes[0].x2, 34);
  EXPECT_EQ(clip->boxes[0].y2, 17);
  ASSERT_EQ(cht_mf_create_rect_rgn(0, 0, 70, 50, &box, &del), 1);
  ASSERT_EQ(cht_mf_fill_rgn(&dc, box), 1);
  // Repeats the formula of the color hook, giving 49; the two have to change together.
  const uint8_t ink = uint8_t(0x123456 % 250 + 3);
  EXPECT_EQ(t.count(ink), 20 * 10);
  // Row 7 is the top row of the moved region. Its columns 14 to 33 land on 19 to 38 once the
  // origin is added.
  EXPECT_EQ(t.cols(7, ink), range_of(19, 38)) << "the moved region, plus the origin";
  // Without a region the saved clip rectangle returns and fills reach everywhere again.
  ASSERT_EQ(cht_mf_set_clip_rgn(&dc, nullptr, 0, 0), 1);
  ASSERT_EQ(cht_mf_fill_rgn(&dc, box), 1);
  // The wider box covers the 200 pixels filled earlier, so the count is the whole 70 by 50.
  // Shifted by the origin it ends at column 75, inside the canvas of 80.
  EXPECT_EQ(t.count(ink), 70 * 50);
  // A shape outline is drawn per clip box: a line crossing two clip boxes leaves the gap.
  GFX_rgn two = nullptr;
  // Four points as x,y pairs, forming the rectangle 0 to 20 by 0 to 60.
  const int32_t pts[] = {0, 0, 20, 0, 20, 60, 0, 60};
  ASSERT_EQ(cht_mf_create_polygon_rgn(pts, 4, 1, &two, &del), 1);
  GFX_rgn right = nullptr;
  ASSERT_EQ(cht_mf_create_rect_rgn(40, 0, 60, 60, &right, &del), 1);
  // Operation 2 joins the regions. The first region is both destination and source, so the call
  // must cope with its result replacing an input.
  ASSERT_EQ(cht_mf_combine_rgn(two, two, right, 2), 1);
  ASSERT_EQ(cht_mf_set_clip_rgn(&dc, two, 0, 0), 1);
  cht_mf_pen* pen = nullptr;
  ASSERT_EQ(cht_mf_create_pen(0, 1, 0xFFFFFF, &pen, &del), 1);
  ASSERT_EQ(cht_mf_set_pen(&dc, pen), 1);
  // Row 55 lies below the filled rows 0 to 49, so ink in it can come from the line alone.
  ASSERT_EQ(cht_mf_move_to(&dc, 0, 55), 1);
  ASSERT_EQ(cht_mf_line_to(&dc, 70, 55), 1);
  // The clip columns 0 to 19 and 40 to 59, each moved by the origin of 5.
  std::vector<int> want = range_of(5, 24), right_part = range_of(45, 64);
  want.insert(want.end(), right_part.begin(), right_part.end());
  EXPECT_EQ(t.cols(55, 1), want);
  // The position is the line's requested end, although the clip cut the line short, and it is kept
  // without the origin.
  EXPECT_EQ(dc.canvas.cur_x, 70);
  ASSERT_EQ(cht_mf_end_paint(&dc), 1);
  EXPECT_EQ(dc.canvas.fill_fg, GFX_NONE) << "the context as it was before the paint";
  // Taken after the paint has ended, so the fall in bytes belongs to the objects deleted below.
  // One call deletes regions, pens and brushes through plain pointers.
  const int32_t before = mal_get_user_bytes(pool());
  for (void* o : {static_cast<void*>(clip), static_cast<void*>(box), static_cast<void*>(two),
                  static_cast<void*>(right), static_cast<void*>(pen), static_cast<void*>(br)})
    EXPECT_EQ(cht_mf_delete_obj(o), 1);
  EXPECT_LT(mal_get_user_bytes(pool()), before);
}

TEST_F(ChtMfTest, ShapesAndPolygonsThroughTheContext) {
  TestCanvas t(120, 80);
  cht_mf_dc dc{};
  dc.canvas = t.ctx;
  ASSERT_EQ(cht_mf_begin_paint(&dc), 1);
  cht_mf_pen* pen = nullptr;
  cht_mf_brush* br = nullptr;
  uint8_t del;
  // White maps to index 1 and black to 2 in the color hook, so in the checks below 1 means
  // outline, 2 means filling and 0 means nothing drawn.
  ASSERT_EQ(cht_mf_create_pen(0, 1, 0xFFFFFF, &pen, &del), 1);
  ASSERT_EQ(cht_mf_create_brush(0, 0, &br, &del), 1);
  ASSERT_EQ(cht_mf_set_pen(&dc, pen), 1);
  ASSERT_EQ(cht_mf_set_brush(&dc, br), 1);
  // An ellipse: filled inside, its outline in the pen's colour around it.
  ASSERT_EQ(cht_mf_ellipse(&dc, 10, 10, 50, 40), 1);
  EXPECT_EQ(t.at(30, 25), 2);
  EXPECT_EQ(t.at(30, 10), 1);
  EXPECT_EQ(t.at(10, 25), 1);
  EXPECT_EQ(t.at(5, 5), 0);
  // Equal left and right edges are accepted here, unlike in cht_mf_create_rect_rgn, which answers
  // an error for them. Edges in reversed order are refused, as the next line shows.
  EXPECT_EQ(cht_mf_ellipse(&dc, 10, 10, 10, 40), 1) << "a flat box draws nothing";
  EXPECT_EQ(cht_mf_ellipse(&dc, 50, 10, 10, 40), -(36 * 256 + 9));
  // A pie from the east to the north radial: the upper right quarter, with its two radii.
  TestCanvas p(120, 80);
  // Swapping the bitmap gives a blank surface while the pen, brush and clip of the running paint
  // stay. The new one has the same size, so the clip still fits.
  dc.canvas.bm = &p.bm;
  // The box 60,10 to 100,50 has its centre at 80,30. The start point 120,30 lies due east of it
  // and the end point 80,0 due north. So 88,22 is inside the slice, and 72,38 is in the opposite
  // quarter.
  ASSERT_EQ(cht_mf_pie(&dc, 60, 10, 100, 50, 120, 30, 80, 0), 1);
  EXPECT_EQ(p.at(88, 22), 2);
  EXPECT_EQ(p.at(72, 38), 0);
  EXPECT_EQ(p.at(90, 30), 1) << "the radius to the east";
  EXPECT_EQ(p.at(80, 20), 1) << "the radius to the north";
  // The pie leaves the position at 80,10, where the north radius meets the ellipse.
  EXPECT_EQ(dc.canvas.cur_x, 80);
  EXPECT_EQ(dc.canvas.cur_y, 10);
  // A self-crossing polygon: alternate leaves its centre open, winding fills it.
  const int32_t star[] = {60, 2, 80, 70, 20, 28, 100, 28, 40, 70};
  // Mode 1 is alternate and 2 is winding. The point 60,40 is in the middle, which the outline goes
  // round twice: an even count leaves it open, a nonzero one fills it. The tip at 60,10 is
  // enclosed once and is filled in both modes.
  for (int mode : {1, 2}) {
    TestCanvas s(120, 80);
    dc.canvas.bm = &s.bm;
    ASSERT_EQ(cht_mf_set_poly_mode(&dc, mode), 1);
    ASSERT_EQ(cht_mf_polygon(&dc, star, 5), 1);
    EXPECT_EQ(s.at(60, 40), mode == 1 ? 0 : 2) << mode;
    EXPECT_EQ(s.at(60, 10), 2);
  }
  EXPECT_EQ(cht_mf_set_poly_mode(&dc, 3), -(23 * 256 + 9));
  EXPECT_EQ(cht_mf_polygon(&dc, star, -1), -(38 * 256 + 9));
  ASSERT_EQ(cht_mf_end_paint(&dc), 1);
  cht_mf_delete_obj(pen);
  cht_mf_delete_obj(br);
}

TEST_F(ChtMfTest, TextAndFontsFromTheFontDirectoryOnly) {
  TestCanvas t(200, 60);
  cht_mf_dc dc{};
  dc.canvas = t.ctx;
  ASSERT_EQ(cht_mf_begin_paint(&dc), 1);
  ttf_font* f = nullptr;
  uint8_t del = 0;
  // The angle is in tenths of a degree. -900 becomes 2700 of 3600, then 2700 * 65536 / 3600 =
  // 49152, which wraps to -16384 in the signed 16-bit field.
  ASSERT_EQ(cht_mf_create_font(-20, 0, -900, 0, 0, 0, "Arial", &f, &del), 1);
  EXPECT_EQ(f->size, 20 * 72 / 124);
  EXPECT_EQ(f->angle, int16_t(2700 * 65536 / 3600));
  EXPECT_EQ(std::string(f->path), "/fonts/LiberationSans-Regular.ttf");
  cht_mf_delete_obj(f);
  // The 1 just before the face name is what appears as style 0x10; the fonts made with 0 there are
  // plain.
  ASSERT_EQ(cht_mf_create_font(-20, 0, 0, 0, 0, 1, "Arial", &f, &del), 1);
  EXPECT_EQ(f->style, 0x10);
  ASSERT_EQ(cht_mf_set_font(&dc, f), 1);
  EXPECT_EQ(cht_mf_text_out(&dc, 10, 40, "Chart"), 1);
  EXPECT_TRUE(t.ink().empty()) << "no text colour: nothing drawn";
  ASSERT_EQ(cht_mf_set_text_colour(&dc, 0xFFFFFF), 1);
  // Adds bit 1 to the default alignment of 24. The checks below then read the end of the text from
  // the current position.
  ASSERT_EQ(cht_mf_set_text_align(&dc, 24 | 1), 1);
  EXPECT_EQ(cht_mf_text_out(&dc, 10, 40, "Chart"), 1);
  EXPECT_GT(t.count(1), 40);
  EXPECT_GT(dc.canvas.cur_x, 40) << "the position moved to the text's end";
  int32_t w = 0, h = 0;
  EXPECT_EQ(cht_mf_get_text_extent(&dc, f, "Chart", &w, &h), 1);
  // The text began at x = 10, so the distance moved should match the measured width. The 3 pixels
  // of slack allow for rounding.
  EXPECT_NEAR(w, dc.canvas.cur_x - 10, 3);
  // A height of 0 is no error: the call succeeds and the width is 0.
  EXPECT_EQ(cht_mf_measure_text(0, 0, 0, 0, 0, 0, "Arial", "Chart", &w, &h), 1);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(cht_mf_measure_text(-20, 0, 0, 0, 0, 0, "Arial", "Chart", &w, &h), 1);
  EXPECT_GT(w, 30);
  ttf_font* bad = nullptr;
  for (const char* face : {"../LiberationSans-Regular.ttf", "/fonts/x.ttf", "sub/x.ttf", "..", "a\\b"})
    EXPECT_EQ(cht_mf_create_font(-20, 0, 0, 0, 0, 0, face, &bad, &del), -(7 * 256 + 14)) << face;
  // A refused font leaves the out pointer as it was, unlike a refused region or file, whose
  // pointer receives a small negative number.
  EXPECT_EQ(bad, nullptr);
  EXPECT_EQ(cht_mf_measure_text(-20, 0, 0, 0, 0, 0, "../x", "T", &w, &h), -(28 * 256 + 14));
  ASSERT_EQ(cht_mf_end_paint(&dc), 1);
  cht_mf_delete_obj(f);
}

// ---- rasters ----

constexpr int RW = 37, RH = 11;

// The picture: a diagonal band and a frame, as ImageMagick draws it in black on white.
std::string make_picture(const std::string& dir) {
  const std::string pgm = dir + "/ras.pgm";
  run("convert -size " + std::to_string(RW) + "x" + std::to_string(RH) +
      " xc:white -fill black +antialias -draw \"line 0,0 36,10\" -draw \"rectangle 30,1 35,4\" -depth 8 " + pgm);
  return pgm;
}

// Reverses the order of the rows and negates the height, which is how a BMP says that its first
// stored row is the top one. The picture is the same, so the loader has to give the same pixels.
std::vector<uint8_t> bottom_to_top_down(const std::vector<uint8_t>& bmp) {
  std::vector<uint8_t> out = bmp;
  const uint32_t data = bmp[10] | bmp[11] << 8 | bmp[12] << 16 | uint32_t(bmp[13]) << 24;
  const int32_t h = int32_t(bmp[22] | bmp[23] << 8 | bmp[24] << 16 | uint32_t(bmp[25]) << 24);
  // Rows are padded to whole 32-bit words: (37 + 31) / 32 * 4 = 8 bytes. 37 bits need five bytes,
  // the last of them partly used, so the width tests both the padding and the leftover bits.
  const uint32_t stride = (RW + 31) / 32 * 4;
  for (int32_t r = 0; r < h; ++r)
    std::memcpy(&out[data + r * stride], &bmp[data + (h - 1 - r) * stride], stride);
  const int32_t neg = -h;
  std::memcpy(&out[22], &neg, 4);
  return out;
}

// The stream is a temporary that closes at the end of the statement, so the file is complete
// before a test loads it.
void write(const std::string& path, const std::vector<uint8_t>& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

TEST_F(ChtMfTest, OneBitRastersInEveryHeaderFormLoadToTheSameImage) {
  const std::string pgm = make_picture(g_chart_dir);
  run("convert " + pgm + " -type bilevel BMP3:" + g_chart_dir + "/v3.bmp");
  run("convert " + pgm + " -type bilevel BMP:" + g_chart_dir + "/v4.bmp");
  const std::vector<uint8_t> v3 = slurp(g_chart_dir + "/v3.bmp"), v4 = slurp(g_chart_dir + "/v4.bmp");
  ASSERT_GT(v3.size(), 54u) << "ImageMagick did not write the pictures";
  // Byte 14 starts the size of the info header and byte 28 the bits per pixel. These checks make
  // sure that ImageMagick wrote the two forms the test is meant to compare.
  ASSERT_EQ(v3[14], 40) << "BMP3: has the 40-byte header";
  ASSERT_EQ(v4[14], 108) << "BMP: has the 108-byte header";
  ASSERT_EQ(v3[28], 1);
  ASSERT_EQ(v4[28], 1);
  write(g_chart_dir + "/down.bmp", bottom_to_top_down(v4));
  // The picture's own pixels: black (palette index 2) on white (1).
  const std::vector<uint8_t> gray = slurp(pgm);
  // The pixels are the last 37 * 11 = 407 bytes, one byte each. Counting from the end avoids
  // parsing the text header, whose length can vary.
  const std::vector<uint8_t> px(gray.end() - RW * RH, gray.end());
  std::vector<uint8_t> want(size_t(RW) * RH);
  for (size_t i = 0; i < want.size(); ++i) want[i] = px[i] < 128 ? 2 : 1;
  // Puts the same picture in the memory buffer, so the last name in the loop loads without a file.
  std::memcpy(cht_mf_mem_buffer(), v3.data(), v3.size());
  cht_mf_mem_set_size(uint32_t(v3.size()));
  for (const char* name : {"v3.bmp", "v4.bmp", "down.bmp", "tmp_chrt.tcl"}) {
    int32_t kind = 0;
    void* info = nullptr;
    ASSERT_EQ(cht_mf_load_raster(name, &kind, &info), 1) << name;
    EXPECT_EQ(kind, 2);
    const GFX_bm* bm = cht_mf_raster_image(info);
    ASSERT_NE(bm, nullptr);
    ASSERT_EQ(bm->width, RW);
    ASSERT_EQ(bm->height, RH);
    std::vector<uint8_t> got;
    // The image's stride may be larger than its width, so each row is copied by itself without the
    // padding.
    for (int y = 0; y < RH; ++y) got.insert(got.end(), bm->pixels + y * bm->stride, bm->pixels + y * bm->stride + RW);
    EXPECT_EQ(got, want) << name;
    // Drawn into a canvas at a point relative to its origin.
    TestCanvas t(60, 20);
    cht_mf_dc dc{};
    dc.canvas = t.ctx;
    dc.canvas.org_x = 2;
    EXPECT_EQ(cht_mf_draw_raster(&dc, 3, 4, info), 1);
    EXPECT_EQ(t.at(5, 4), want[0]);
    // With the origin of 2 the image starts at column 5, row 4. Its last pixel, index 10 * 37 + 36
    // = 406, therefore lands at 41,14.
    EXPECT_EQ(t.at(5 + 36, 4 + 10), want[10 * RW + 36]);
    EXPECT_EQ(cht_mf_free_raster(info), 1);
  }
}

TEST_F(ChtMfTest, MalformedRastersAndForeignNamesAreRefused) {
  const std::string pgm = make_picture(g_chart_dir);
  run("convert " + pgm + " -type bilevel BMP3:" + g_chart_dir + "/ok.bmp");
  const std::vector<uint8_t> ok = slurp(g_chart_dir + "/ok.bmp");
  // 62 bytes are the 14-byte file header, the 40-byte info header and two palette entries of 4
  // bytes, so a longer file holds pixel data too.
  ASSERT_GT(ok.size(), 62u);
  // Overwrites bytes in a copy of the good file and keeps its length, so each case differs from a
  // loadable image in one field.
  auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> b = ok;
    std::copy(bytes.begin(), bytes.end(), b.begin() + long(at));
    return b;
  };
  // The good file has 11 rows of 8 bytes. A height of 256 needs 2048 bytes and runs out of data,
  // while 32768 is refused for the height itself. The bad pixel offset is 65520, the bad info
  // header size is 4096, and the truncated file lacks half of its last row.
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    // Just the reason part; the loop adds the raster loader's call number, 40.
    int32_t code;
  } cases[] = {
      {"core header", patched(14, {12, 0, 0, 0}), 12},
      {"zero width", patched(18, {0, 0, 0, 0}), 12},
      {"negative width", patched(18, {0xFF, 0xFF, 0xFF, 0xFF}), 12},
      {"zero height", patched(22, {0, 0, 0, 0}), 12},
      {"eight bits", patched(28, {8, 0}), 12},
      {"rows past the end", patched(22, {0, 1, 0, 0}), 14},
      {"huge height", patched(22, {0, 0x80, 0, 0}), 12},
      {"pixel data past the end", patched(10, {0xF0, 0xFF, 0, 0}), 14},
      {"info header past the end", patched(14, {0, 0x10, 0, 0}), 14},
      {"truncated", std::vector<uint8_t>(ok.begin(), ok.end() - 4), 14},
  };
  const int32_t used = mal_get_user_bytes(pool());
  for (const auto& c : cases) {
    write(g_chart_dir + "/bad.bmp", c.file);
    int32_t kind = 0;
    void* info = nullptr;
    EXPECT_EQ(cht_mf_load_raster("bad.bmp", &kind, &info), -(40 * 256 + c.code)) << c.what;
    EXPECT_EQ(info, nullptr);
  }
  EXPECT_EQ(mal_get_user_bytes(pool()), used) << "refused images leave nothing behind";
  // The first failure stays pending, so the errors of the loop must be cleared before the next
  // code can be seen in cht_mf_get_error.
  cht_mf_clear_error();
  cht_mf_mem_set_size(0);
  int32_t kind;
  void* info = nullptr;
  EXPECT_EQ(cht_mf_load_raster("tmp_chrt.tcl", &kind, &info), -(40 * 256 + 12)) << "an empty memory buffer";
  EXPECT_EQ(cht_mf_get_error(), -(40 * 256 + 12)) << "the raster's code, not its file calls'";
  g_opened.clear();
  // The loader refuses these under its own call number, 40, where cht_mf_file_open reports 45.
  for (const char* bad : {"../ok.bmp", "/tmp/ok.bmp", "x/../../ok.bmp"})
    EXPECT_EQ(cht_mf_load_raster(bad, &kind, &info), -(40 * 256 + 2)) << bad;
  EXPECT_TRUE(g_opened.empty());
}

}  // namespace

// A reversed box is refused for an ellipse region as for a rectangle one, and a failed
// creation's error code is refused as a clip region before anything is read through it.
TEST_F(ChtMfTest, ReversedEllipseRegionAndErrorCodeClipRegionAreBadArguments) {
  GFX_rgn r = nullptr;
  uint8_t del = 0;
  EXPECT_EQ(cht_mf_create_ellipse_rgn(100, 100, 0, 0, &r, &del), -(11 * 256 + 9));
  // Here only top and bottom are reversed, so each axis has to be checked by itself.
  EXPECT_EQ(cht_mf_create_ellipse_rgn(0, 100, 100, 0, &r, &del), -(11 * 256 + 9));
  TestCanvas t(100, 60);
  cht_mf_dc dc{};
  dc.canvas = t.ctx;
  // -15 is the value that a refused cht_mf_create_rect_rgn leaves in its out pointer, so this is
  // what a caller passes on when it ignores the return value.
  for (intptr_t code : {-1, -15, -60})
    EXPECT_EQ(cht_mf_set_clip_rgn(&dc, reinterpret_cast<GFX_rgn>(code), 0, 0), -(17 * 256 + 9)) << code;
}

// A chart file record whose in-memory mark or file handle no longer holds is refused by size,
// seek, read and close before anything is read through it.
TEST_F(ChtMfTest, FileRecordsThatNoLongerHoldAreRefused) {
  cht_mf_file* m = nullptr;
  ASSERT_EQ(cht_mf_file_open("tmp_chrt.tcl", &m), 1);
  cht_mf_mem_set_size(4);
  uint32_t size = 0;
  char b = 0;
  // The mark is 1 for the memory file, so 6 is neither that nor the 0 of an ordinary file, and the
  // record must not be treated as either.
  m->memory = 6;
  EXPECT_EQ(cht_mf_file_seek(m, 0, 0), -(47 * 256 + 9));
  EXPECT_EQ(cht_mf_file_read(m, &b, 1), -(48 * 256 + 9));
  EXPECT_EQ(cht_mf_file_size(m, &size), -(46 * 256 + 9));
  // Puts the mark back, so that the close at the end accepts the record.
  m->memory = 1;
  // This record lives on the stack, so the close below must refuse it without trying to free it.
  cht_mf_file file_record{0, 0, 0};
  EXPECT_EQ(cht_mf_file_seek(&file_record, 0, 0), -(47 * 256 + 9));
  EXPECT_EQ(cht_mf_file_size(&file_record, &size), -(46 * 256 + 9));
  EXPECT_EQ(cht_mf_file_read(&file_record, &b, 1), -(48 * 256 + 9));
  EXPECT_EQ(cht_mf_file_close(&file_record), -(49 * 256 + 9));
  EXPECT_EQ(cht_mf_file_close(m), 1);
  cht_mf_mem_set_size(0);
}

// Pens and brushes are known by their handles: one deleted is refused where it would be read,
// and deleting it again answers 1 without freeing its block a second time.
TEST_F(ChtMfTest, DeletedPensAndBrushesAreRefusedAndFreedOnce) {
  const int32_t before = mal_get_user_bytes(pool());
  cht_mf_pen* pen = nullptr;
  cht_mf_brush* brush = nullptr;
  uint8_t del = 0;
  ASSERT_EQ(cht_mf_create_pen(0, 1, 0xFF, &pen, &del), 1);
  ASSERT_EQ(cht_mf_create_brush(0, 0xFF, &brush, &del), 1);
  TestCanvas t(20, 20);
  cht_mf_dc dc{};
  dc.canvas = t.ctx;
  // Both are accepted while they live, which shows that the refusals further down come from the
  // deletion.
  EXPECT_EQ(cht_mf_set_pen(&dc, pen), 1);
  EXPECT_EQ(cht_mf_set_brush(&dc, brush), 1);
  EXPECT_EQ(cht_mf_delete_obj(pen), 1);
  EXPECT_EQ(cht_mf_delete_obj(brush), 1);
  EXPECT_EQ(mal_get_user_bytes(pool()), before);
  EXPECT_EQ(cht_mf_set_pen(&dc, pen), -(13 * 256 + 9));
  EXPECT_EQ(cht_mf_set_brush(&dc, brush), -(14 * 256 + 9));
  EXPECT_EQ(cht_mf_delete_obj(pen), 1);
  EXPECT_EQ(cht_mf_delete_obj(brush), 1);
  EXPECT_EQ(mal_get_user_bytes(pool()), before) << "nothing freed twice";
  // It holds the same values as the pen created above, so plausible contents are not enough to be
  // accepted.
  const cht_mf_pen stray{0, 1, 0xFF};
  EXPECT_EQ(cht_mf_set_pen(&dc, &stray), -(13 * 256 + 9)) << "a record the layer never handed out";
}

// Regions are known by their handles too: a deleted one, or one the layer never handed out, is
// refused by every call that would read it (after the call's own working regions, which it gives
// back), and deleting a region twice answers 1 without destroying it a second time.
TEST_F(ChtMfTest, DeletedAndForeignRegionsAreRefusedWithoutBeingRead) {
  TestCanvas t(40, 40);
  cht_mf_dc dc{};
  dc.canvas = t.ctx;
  ASSERT_EQ(cht_mf_begin_paint(&dc), 1);
  cht_mf_brush* br = nullptr;
  uint8_t del = 0;
  ASSERT_EQ(cht_mf_create_brush(0, 0x123456, &br, &del), 1);
  ASSERT_EQ(cht_mf_set_brush(&dc, br), 1);
  GFX_rgn live = nullptr, gone = nullptr;
  ASSERT_EQ(cht_mf_create_rect_rgn(0, 0, 10, 10, &live, &del), 1);
  ASSERT_EQ(cht_mf_create_rect_rgn(5, 5, 20, 20, &gone, &del), 1);
  // Built with the region functions directly, in the layer's own pool, so the layer has no handle
  // for it although the region itself is valid.
  GFX_rgn foreign = GFX_rgn_create(pool());
  const int16_t box[4] = {0, 0, 8, 8};
  // This function answers 0 for success, where the chart calls answer 1.
  ASSERT_EQ(GFX_rgn_union_rect(box, foreign, foreign, pool()), 0);
  const int32_t before = mal_get_user_bytes(pool());
  ASSERT_EQ(cht_mf_delete_obj(gone), 1);
  const int32_t after_delete = mal_get_user_bytes(pool());
  EXPECT_LT(after_delete, before);
  for (GFX_rgn r : {gone, foreign}) {
    int32_t l = 0, tp = 0, rt = 0, b = 0;
    uint8_t in = 0;
    EXPECT_EQ(cht_mf_get_rgn_box(r, &l, &tp, &rt, &b), -(20 * 256 + 9));
    EXPECT_EQ(cht_mf_pt_in_rgn(r, 6, 6, &in), -(19 * 256 + 9));
    // The bad region is tried as a source with a live destination, then as the destination. The
    // live region must come through both unchanged, which the box check after the loop confirms.
    EXPECT_EQ(cht_mf_combine_rgn(live, live, r, 2), -(18 * 256 + 9));
    EXPECT_EQ(cht_mf_combine_rgn(r, live, live, 5), -(18 * 256 + 9));
    EXPECT_EQ(cht_mf_fill_rgn(&dc, r), -(21 * 256 + 9));
    EXPECT_EQ(cht_mf_set_clip_rgn(&dc, r, 1, 1), -(17 * 256 + 9));
    EXPECT_EQ(mal_get_user_bytes(pool()), after_delete) << "working regions given back";
  }
  EXPECT_EQ(foreign->extents.x2, 8) << "a foreign region is left as it was";
  EXPECT_EQ(cht_mf_delete_obj(gone), 1);
  EXPECT_EQ(mal_get_user_bytes(pool()), after_delete) << "nothing destroyed twice";
  int32_t l = 0, tp = 0, rt = 0, b = 0;
  EXPECT_EQ(cht_mf_get_rgn_box(live, &l, &tp, &rt, &b), 1);
  EXPECT_EQ(rt, 10);
  EXPECT_EQ(cht_mf_set_clip_rgn(&dc, live, 0, 0), 1);
  // Takes the region out of the context before it is deleted below.
  EXPECT_EQ(cht_mf_set_clip_rgn(&dc, nullptr, 0, 0), 1);
  // The layer does not know this region, so it is destroyed by the function family that created
  // it.
  GFX_rgn_destroy(foreign, pool());
  EXPECT_EQ(cht_mf_delete_obj(live), 1);
  EXPECT_EQ(cht_mf_delete_obj(br), 1);
}

// Counted texts: a bad length is the call's own bad argument before the text is read, and stays
// the pending error; a valid length measures and draws exactly that many characters.
TEST_F(ChtMfTest, CountedTextsTakeExactlyTheirLength) {
  ttf_font* f = nullptr;
  uint8_t del = 0;
  ASSERT_EQ(cht_mf_create_font(-20, 0, 0, 0, 0, 0, "Arial", &f, &del), 1);
  TestCanvas t(200, 60);
  cht_mf_dc dc{};
  dc.canvas = t.ctx;
  ASSERT_EQ(cht_mf_set_font(&dc, f), 1);
  int32_t w = 0, h = 0, w_ch = 0, h_ch = 0;
  // Nothing readable is expected at address 16, so a call that looked at the text before checking
  // its length would crash the test.
  const char* never_read = reinterpret_cast<const char*>(intptr_t(16));
  // The codes are composed as elsewhere: 7689 is 30 * 256 + 9, 7177 is 28 * 256 + 9 and 8201 is 32
  // * 256 + 9. The limits differ by call: 256 characters are too many for the font form but
  // accepted by the other two, and 512 are refused by all three.
  const struct {
    int32_t len;
    int32_t text_extent, font_extent, text_out;
  } bad[] = {{-1, -7689, -7177, -8201}, {512, -7689, -7177, -8201}, {256, 1, -7177, 1}};
  // Longer than the largest length in the table, so an accepted count stays inside the string.
  std::string long_text(600, 'x');
  for (const auto& b : bad) {
    const char* text = b.len > 0 ? long_text.c_str() : never_read;
    EXPECT_EQ(cht_mf_text_extent(&dc, f, text, b.len, &w, &h), b.text_extent) << b.len;
    EXPECT_EQ(cht_mf_font_text_extent(-20, 0, 0, 0, 0, 0, "Arial", text, b.len, &w, &h), b.font_extent) << b.len;
    EXPECT_EQ(cht_mf_text_out_counted(&dc, 0, 40, text, b.len), b.text_out) << b.len;
  }
  cht_mf_clear_error();
  EXPECT_EQ(cht_mf_font_text_extent(-20, 0, 0, 0, 0, 0, "Arial", never_read, -1, &w, &h), -7177);
  EXPECT_EQ(cht_mf_text_extent(&dc, f, "Chart", 5, &w, &h), 1);
  EXPECT_EQ(cht_mf_get_error(), -7177) << "the first failure stays pending";
  EXPECT_EQ(cht_mf_text_extent(nullptr, f, nullptr, 3, &w, &h), -7689) << "a missing text";
  // The uncounted call on the two letters gives the reference. The counted calls get the longer
  // word with length 2 and must match it, so they can't be reading on to the terminator.
  ASSERT_EQ(cht_mf_get_text_extent(&dc, f, "Ch", &w_ch, &h_ch), 1);
  EXPECT_EQ(cht_mf_text_extent(&dc, f, "Chart", 2, &w, &h), 1);
  EXPECT_EQ(w, w_ch);
  EXPECT_EQ(h, h_ch);
  EXPECT_EQ(cht_mf_font_text_extent(-20, 0, 0, 0, 0, 0, "Arial", "Chart", 2, &w, &h), 1);
  EXPECT_EQ(w, w_ch);
  cht_mf_delete_obj(f);
}
