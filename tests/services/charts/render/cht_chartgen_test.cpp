// The chart generator's files through the renderer: sample charts of every attribute revision
// (every record type, groups, palettes, properties), the font list naming DejaVu faces renamed
// ".jtf", and the line-style file with pattern, dotted and symbol styles and their symbol pages.
// python3-crcmod checks the CRC of every file written.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "chartdb.h"
#include "chartgen.h"
#include "cht_ctx.h"
#include "cht_geo.h"
#include "cht_image.h"
#include "cht_line.h"
#include "cht_rend_fixture.h"
#include "cht_vec.h"

using namespace rend_test;

namespace {

// crcmod's CRC-32Q of the file's first (size - trailer) bytes against the stored one at size - 4.
bool crcmod_agrees(const std::string& path, int trailer) {
  // The command prints 1 or 0. The path stands inside single quotes within a double-quoted shell
  // string, so it must not contain a quote of either kind. The trailer is the number of bytes at
  // the end which the CRC does not cover.
  const std::string cmd = "/usr/bin/python3 -c \"import crcmod,sys; d=open('" + path +
                          "','rb').read(); f=crcmod.mkCrcFun(0x1814141AB,0,False,0); "
                          "print(int(f(d[:len(d)-" + std::to_string(trailer) +
                          "])==int.from_bytes(d[-4:],'little')))\"";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return false;
  char out[16] = {};
  // If python3 or crcmod is not installed, nothing reaches standard output, fgets returns null and
  // the check counts as failed rather than skipped.
  const bool got = std::fgets(out, sizeof out, p) != nullptr;
  pclose(p);
  return got && out[0] == '1';
}

// Fixture for tests that go through the renderer's open, load and close calls. The open renderer
// is shared state, so it is closed on both sides of a test.
class ChtChartgenTest : public RendTest {
 protected:
  void SetUp() override {
    RendTest::SetUp();
    // Closes a renderer that is still open, since each test has to open it on the files it writes
    // itself.
    if (cht_vec_is_open()) cht_vec_close();
    // The font list names the faces with the ending .jtf, so the system's fonts are copied under
    // those names. Without overwrite_existing, copy_file would throw as soon as a copy from an
    // earlier test was there.
    for (const char* face : {"DejaVuSans", "DejaVuSans-Bold"})
      std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/" + std::string(face) + ".ttf",
                                 kf::host_path(("/fonts/" + std::string(face) + ".jtf").c_str()),
                                 std::filesystem::copy_options::overwrite_existing);
  }
  void TearDown() override {
    // A failed ASSERT leaves the test body at once, so the close has to happen here; the question
    // before it lets a test close the renderer itself.
    if (cht_vec_is_open()) cht_vec_close();
  }
};

// All files are written and their CRCs checked before the renderer opens. The samples are then
// loaded one revision at a time, and the same values are expected from each, apart from the old
// anchor bit and the geographic check.
TEST_F(ChtChartgenTest, GeneratedFilesCheckAndLoad) {
  write_chart_file("jeppesen.tfl", chartgen::font_list({{1, "DejaVuSans.jtf"}, {2, "DejaVuSans-Bold.jtf"}}));
  write_chart_file("jeppesen.tls", chartgen::style_file(chartgen::demo_styles()));
  write_chart_file("lssdef.tcl", chartgen::chart_file(chartgen::demo_symbol_pages()));
  for (uint8_t r : {uint8_t(2), uint8_t(4), uint8_t(5), uint8_t(6)})
    write_chart_file("sample" + std::to_string(r) + ".tcl", chartgen::sample_chart(r, r == 6));
  // The font list and the style file end in the bare CRC, 4 bytes. Chart files have two spare
  // bytes before it, which the CRC does not cover, so their trailer is 6.
  for (const char* f : {"jeppesen.tfl", "jeppesen.tls"}) EXPECT_TRUE(crcmod_agrees(chart_dir() + "/" + f, 4)) << f;
  for (const char* f : {"lssdef.tcl", "sample2.tcl", "sample4.tcl", "sample5.tcl", "sample6.tcl"})
    EXPECT_TRUE(crcmod_agrees(chart_dir() + "/" + f, 6)) << f;

  ASSERT_EQ(cht_vec_open("jeppesen.tfl", "jeppesen.tls", "lssdef.tcl", 0), 1);
  EXPECT_EQ(cht_ctx().fonts.names[2], "DejaVuSans-Bold.jtf");
  for (const char* name : {"slash", "dots", "lgbldgb", "lgbldgw", "bldgsym", "bldgsymw"}) {
    bool found = false;
    // The styles are indexed by their number and unused numbers hold null, hence the test before
    // the name is read.
    for (const cht_line_style* s : cht_ctx().styles.styles) found = found || (s && std::string(s->name) == name);
    EXPECT_TRUE(found) << name;
  }
  // The building hatch's bands are strokes; the symbol rows draw the symbol pages.
  for (int i : {9, 10}) EXPECT_EQ(cht_ctx().styles.styles[size_t(i)]->kind, cht_line_style::PATTERN) << i;
  // The cast is right only while the demo styles keep a symbol style at number 11; the renderer
  // has attached its symbol page by the time the open returns.
  const auto* black = static_cast<const cht_symbol_style*>(cht_ctx().styles.styles[11]);
  ASSERT_TRUE(black && black->symbol);
  EXPECT_EQ(black->symbol->name, "LGBLDGB");
  for (uint8_t r : {uint8_t(2), uint8_t(4), uint8_t(5), uint8_t(6)}) {
    int32_t id = 0;
    ASSERT_EQ(cht_vec_load(("sample" + std::to_string(r) + ".tcl").c_str(), 1, nullptr, &id), 1) << int(r);
    const cht_chart* c = cht_vec_chart(id);
    ASSERT_EQ(c->children.size(), 17u) << int(r);
    EXPECT_EQ(c->palette.size(), 5u);
    // The runway group is the last of the 17 children, and another group is nested in it as its
    // second child.
    const auto* rwy = static_cast<const cht_group*>(c->children[16]);
    EXPECT_EQ(rwy->name, "RWY");
    EXPECT_EQ(rwy->anchor_mode, r == 4 || r == 5 ? 1 : 0) << "the old anchor bit up to r = 5";
    ASSERT_EQ(rwy->children.size(), 2u) << int(r);
    EXPECT_EQ(static_cast<const cht_group*>(rwy->children[1])->anchor_mode, 9);
    const auto* text = static_cast<const cht_text*>(c->children[11]);
    EXPECT_EQ(text->text, "KMKC ILS 19");
    EXPECT_EQ(text->height, -12) << int(r);
    EXPECT_EQ(text->align, 24) << int(r);
    EXPECT_EQ(text->italic, 1) << int(r);
    EXPECT_EQ(c->children[12]->record_type(), 14);
    EXPECT_EQ(static_cast<const cht_poly*>(c->children[2])->pen.style, 7);
    // Only the sample for revision 6 was generated with the second argument true, and it alone
    // passes the geographic check; the others must answer -21.
    EXPECT_EQ(cht_vec_check_geo(id), r == 6 ? 1 : -21);
  }
  int32_t id = 0, x = 0, y = 0;
  ASSERT_EQ(cht_vec_load("sample6.tcl", 1, nullptr, &id), 1);
  EXPECT_EQ(cht_vec_geo_to_xy(id, 38, -90, &x, &y), 1);
  cht_box main;
  ASSERT_EQ(cht_vec_get_box(id, 103, &main), 1);
  // The position 38, -90 must land inside box 103, edges included.
  EXPECT_TRUE(main.x1 <= x && x <= main.x2 && main.y1 <= y && y <= main.y2);
}

}  // namespace

namespace {

// The demo airport diagram with its styles and picture: every record loads, the picture beside
// it among them, and the whole chart draws without a recorded failure.
TEST_F(ChtChartgenTest, ADiagramWhosePictureIsMissingFailsItsLoadWithThePicturesCode) {
  write_chart_file("jeppesen.tfl", chartgen::font_list({{1, "DejaVuSans.jtf"}, {2, "DejaVuSans-Bold.jtf"}}));
  write_chart_file("jeppesen.tls", chartgen::style_file(chartgen::demo_styles()));
  write_chart_file("lssdef.tcl", chartgen::chart_file(chartgen::demo_symbol_pages()));
  write_chart_file("kmciapt.tcl", chartgen::demo_airport_chart());
  // Another test writes this picture into the same directory, so it is deleted first. The result
  // is ignored because a file that was never there is just as good.
  std::remove((chart_dir() + "/kmcitwr.mpb").c_str());
  ASSERT_EQ(cht_vec_open("jeppesen.tfl", "jeppesen.tls", "lssdef.tcl", 0), 1);
  // Cleared so that the code compared below can come only from this load.
  cht_ctx().load_err = cht_err_rec{};
  int32_t id = 0;
  const int32_t res = cht_vec_load("kmciapt.tcl", 1, nullptr, &id);
  EXPECT_LT(res, 0);
  EXPECT_EQ(cht_ctx().load_err.code, res) << "the picture's code, recorded";
  // A picture that cannot be read fails the whole chart, and nothing is left to be found under the
  // id.
  EXPECT_EQ(cht_vec_chart(id), nullptr);
  EXPECT_EQ(cht_vec_close(), 1) << "the renderer goes on";
}

// The picture is checked by an outside program first, so that a fault in the generator is not
// taken for one in the renderer. Then the chart is loaded and drawn into a bitmap in memory.
TEST_F(ChtChartgenTest, DemoAirportDiagramLoadsWithItsPictureAndDraws) {
  write_chart_file("jeppesen.tfl", chartgen::font_list({{1, "DejaVuSans.jtf"}, {2, "DejaVuSans-Bold.jtf"}}));
  write_chart_file("jeppesen.tls", chartgen::style_file(chartgen::demo_styles()));
  write_chart_file("lssdef.tcl", chartgen::chart_file(chartgen::demo_symbol_pages()));
  write_chart_file("kmciapt.tcl", chartgen::demo_airport_chart());
  write_chart_file("kmcitwr.mpb", chartgen::demo_tower_picture());
  const std::string info = "identify -format '%w %h %z' " + chart_dir() + "/kmcitwr.mpb 2>/dev/null";
  FILE* p = popen(info.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char line[64] = {};
  // If identify cannot run, the buffer stays empty and the comparison below fails. The format
  // string has no newline, so none is expected.
  std::fgets(line, sizeof line, p);
  pclose(p);
  EXPECT_STREQ(line, "48 32 1") << "ImageMagick reads the picture as one bit deep";

  ASSERT_EQ(cht_vec_open("jeppesen.tfl", "jeppesen.tls", "lssdef.tcl", 0), 1);
  cht_ctx().load_err = cht_err_rec{};
  int32_t id = 0;
  ASSERT_EQ(cht_vec_load("kmciapt.tcl", 1, nullptr, &id), 1);
  const cht_chart* c = cht_vec_chart(id);
  ASSERT_EQ(c->children.size(), 19u);
  // The picture is the last record of the chart, so finding it also shows that the records before
  // it were read at their right lengths.
  const auto* img = static_cast<const cht_image*>(c->children.back());
  ASSERT_EQ(img->record_type(), 17);
  EXPECT_EQ(img->image.width, 48);
  EXPECT_EQ(img->image.height, 32);
  // No transparent colour given: white was asked for, which this layer cannot look up.
  EXPECT_EQ(img->image.transparent, -1);
  // The load returned 1 and yet left a code, -(31 * 256 + 14) = -7950: the failed colour lookup is
  // recorded without failing the load. A caller must go by the return value, not by the record.
  EXPECT_EQ(cht_ctx().load_err.code, -(31 * 256 + 14));

  std::vector<uint8_t> px(1100 * 600);
  // The bitmap has 600 rows of 1100 one-byte pixels, and the height comes before the width.
  GFX_bm bm{px.data(), 600, 1100, 8, 0, 1100};
  cht_mf_dc dc{};
  GFX_init_ctx(&dc.canvas, &bm, 0);
  ASSERT_EQ(cht_mf_begin_paint(&dc), 1);
  // Cleared after painting has begun, so that a code found later belongs to the draw call.
  cht_rend_err() = cht_err_rec{};
  EXPECT_EQ(cht_vec_draw(id, &dc, 1.0f, 1.0f, nullptr, nullptr, 12), 1);
  EXPECT_EQ(cht_rend_err().code, 0);
  // Ends what cht_mf_begin_paint started; the checks in between are EXPECTs, so a failed one still
  // gets here.
  cht_mf_end_paint(&dc);
}

}  // namespace
