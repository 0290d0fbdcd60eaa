// Map feature classes and draw passes: the type tables' entries, the class gate of the view's
// settings, and the pass and pointer filters built for the map-database walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "fake_fixture.h"
#include "mdb_iter.h"
#include "mpm_mdb_ftr.h"

namespace {

// Every test starts from a freshly built view: each class at its default range setting, all
// classes visible and range index 12. A test then changes only the fields its case is about.
class MpmMdbFtrTest : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    mpm_ftr_count_passes();
    view.reset(new mpm_view{});
    for (uint32_t c = 0; c < MPM_CLASSES; ++c) view->cls_range[c] = mpm_class_settings[c].dflt;
    // Two 32-bit words hold one visibility bit per class. Classes from 32 up sit in word 1 at bit
    // class - 32, so class 51 is bit 19 there.
    view->cls_mask[0] = view->cls_mask[1] = 0xFFFFFFFFu;
    view->prj.range_idx = 12;
  }
  // The types of the kind's table that its filter lets through with any subtype. (Type codes
  // outside the table are not listed in an exclusion filter and pass it.)
  std::vector<uint16_t> passing(uint8_t kind) {
    static const uint8_t slot[3] = {MDB_FILT_AREAS, MDB_FILT_LINES, MDB_FILT_PNTS};
    // Each row holds two inclusive runs of type codes with a gap between them; for areas, 0x55 to
    // 0x7F is skipped. The bounds must follow the type tables, or the exact lists expected below
    // no longer match.
    static const uint16_t range[3][4] = {{0, 0x54, 0x80, 0x8E}, {0, 0x28, 0x40, 0x4D}, {0, 0x72, 0x100, 0x109}};
    const mdb_type_filter* f = &view->tile_ctx.iter.filt[slot[kind]];
    std::vector<uint16_t> out;
    for (uint32_t t = 0; t < 0x10A; ++t) {
      if (!(t <= range[kind][1] || (t >= range[kind][2] && t <= range[kind][3]))) continue;
      // One passing subtype is enough. The break keeps a type from being listed once per subtype.
      for (uint8_t s = 0; s < 18; ++s)
        if (mdb_type_filter_pass(f, static_cast<uint16_t>(t), s)) {
          out.push_back(static_cast<uint16_t>(t));
          break;
        }
    }
    return out;
  }
  // Every type any pass of the kind lets through.
  std::vector<uint16_t> fetched(uint8_t kind) {
    std::vector<uint16_t> all;
    uint8_t state = 0;
    // The first call uses the kind's even code and later calls the odd one after it: 6 then 7 for
    // areas, 8 then 9 for lines. The state byte carries the position between calls, and each
    // successful call rewrites the filter in the view, so it has to be read before the next call.
    for (uint8_t code = static_cast<uint8_t>(6 + 2 * kind); mpm_ftr_next_query(code, view.get(), &state);
         code = static_cast<uint8_t>(7 + 2 * kind)) {
      for (uint16_t t : passing(kind)) all.push_back(t);
    }
    // A type can turn up in several passes, as 0x8E does with subtype 4 in pass 3 and subtype 8 in
    // pass 0. Sorting comes first because unique drops only adjacent duplicates.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
  }
  std::unique_ptr<mpm_view> view;
};

TEST_F(MpmMdbFtrTest, EntriesOfTypesAndSubtypes) {
  struct { uint8_t kind; uint16_t type; uint8_t sub; uint8_t cls, pass; } cases[] = {
      {MPM_FTR_AREAS, 0x00, 0, 52, 2}, {MPM_FTR_AREAS, 0x07, 0, 52, 1}, {MPM_FTR_AREAS, 0x28, 0, 51, 2},
      {MPM_FTR_AREAS, 0x42, 0, 6, 2},  {MPM_FTR_AREAS, 0x4C, 0, 4, 2},  {MPM_FTR_AREAS, 0x60, 0, 52, 0},
      {MPM_FTR_AREAS, 0x8F, 0, 52, 0}, {MPM_FTR_AREAS, 0x8E, 4, 50, 3}, {MPM_FTR_AREAS, 0x8E, 8, 52, 0},
      {MPM_FTR_AREAS, 0x8E, 18, 52, 0}, {MPM_FTR_LINES, 0x01, 0, 15, 0}, {MPM_FTR_LINES, 0x1E, 0, 51, 0},
      {MPM_FTR_LINES, 0x4D, 2, 52, 0}, {MPM_FTR_LINES, 0x4D, 4, 50, 0}, {MPM_FTR_LINES, 0x30, 0, 52, 0},
      {MPM_FTR_POINTS, 0x0C, 0, 14, 0}, {MPM_FTR_POINTS, 0x72, 1, 50, 0}, {MPM_FTR_POINTS, 0x109, 0, 52, 0},
  };
  for (const auto& c : cases) {
    // Codes in a table gap (area 0x60), past its end (0x8F) or with too high a subtype (0x8E with
    // 18) are expected to yield class 52, pass 0.
    const mpm_ftr_entry e = mpm_ftr_get_entry(c.kind, c.type, c.sub);
    EXPECT_EQ(e.cls, c.cls) << int(c.kind) << " " << std::hex << c.type << " " << int(c.sub);
    // The low two bits of the entry hold the pass, so it ranges from 0 to 3.
    EXPECT_EQ(e.bits & 3, c.pass) << int(c.kind) << " " << std::hex << c.type << " " << int(c.sub);
  }
  EXPECT_EQ(mpm_ftr_area_class(0x60, 0), 52);
  EXPECT_EQ(mpm_ftr_area_pass(0x8F, 0), 0);
  EXPECT_EQ(mpm_ftr_line_class(0x17, 0), 51);
  EXPECT_EQ(mpm_ftr_line_pass(0x17, 0), 0);
  EXPECT_EQ(mpm_ftr_lbl_flags(mpm_ftr_get_entry(MPM_FTR_AREAS, 0x4B, 0)), MPM_FTR_LBL_ALWAYS);
  EXPECT_EQ(mpm_ftr_lbl_flags(mpm_ftr_get_entry(MPM_FTR_AREAS, 0x28, 0)), 0);
  // The point runs hold 115 + 10 = 125 types, and leaving out 0x72 gives 124.
  EXPECT_EQ(mpm_ftr_query_count(MPM_FTR_POINTS), 124) << "all but 0x72";
  // All line types count here: 41 in the first run and 14 in the second.
  EXPECT_EQ(mpm_ftr_pass_count(MPM_FTR_LINES, 0), 55);
  EXPECT_EQ(mpm_ftr_pass_count(MPM_FTR_AREAS, 3), 1) << "only 0x8E has pass-3 entries";
}

TEST_F(MpmMdbFtrTest, ClassGate) {
  // Class 52: default 0, value for 29 0, declutter -4.
  struct { uint8_t idx, ofst, setting; bool pass; } cases[] = {
      {0, 0, 0, true}, {1, 0, 0, false}, {0, 1, 0, false}, {12, 0, 29, false}, {12, 0, 12, true}, {20, 0, 28, true},
  };
  for (const auto& c : cases) {
    view->prj.range_idx = c.idx;
    view->prj.range_ofst = c.ofst;
    view->cls_range[52] = c.setting;
    view->declutter = -4;
    EXPECT_EQ(mpm_ftr_class_gate(view.get(), 52), c.pass) << int(c.idx) << " " << int(c.ofst) << " " << int(c.setting);
  }
  view->prj.range_idx = 0;
  view->cls_range[52] = 0;
  view->declutter = -5;
  EXPECT_FALSE(mpm_ftr_class_gate(view.get(), 52)) << "declutter below the class's";
  view->declutter = -5;
  EXPECT_TRUE(mpm_ftr_class_gate(view.get(), 51)) << "declutter value 3 always passes";
  // Range and declutter stay as in the passing check above, so only the cleared bit can turn the
  // result.
  view->cls_mask[1] &= ~(1u << (51 - 32));
  EXPECT_FALSE(mpm_ftr_class_gate(view.get(), 51)) << "hidden class";
}

TEST_F(MpmMdbFtrTest, Setting3067OffFetchesOnlyClass51) {
  view->sttng_3067 = 0;
  EXPECT_EQ(fetched(MPM_FTR_AREAS), (std::vector<uint16_t>{0x28, 0x32}));
  EXPECT_EQ(fetched(MPM_FTR_LINES), (std::vector<uint16_t>{0x17, 0x19, 0x1E}));
  EXPECT_EQ(fetched(MPM_FTR_POINTS), (std::vector<uint16_t>{0x14, 0x15, 0x1F}));
}

TEST_F(MpmMdbFtrTest, PassFiltersFollowTheClassSettings) {
  view->sttng_3067 = 1;
  view->prj.range_idx = 12;
  view->declutter = 0;
  const std::vector<uint16_t> lines = fetched(MPM_FTR_LINES);
  // Class 52 is drawn only at range index 0; class 15 (default 23) at 12; class 20 (15) too.
  EXPECT_TRUE(std::find(lines.begin(), lines.end(), 0x01) != lines.end());
  EXPECT_TRUE(std::find(lines.begin(), lines.end(), 0x14) != lines.end());
  EXPECT_TRUE(std::find(lines.begin(), lines.end(), 0x00) == lines.end());
  view->cls_range[52] = 28;
  // The helper starts again from state 0, so the filters are rebuilt with the new setting; index
  // 12 is now within 28.
  const std::vector<uint16_t> more = fetched(MPM_FTR_LINES);
  EXPECT_TRUE(std::find(more.begin(), more.end(), 0x00) != more.end()) << "a raised setting fetches class 52";

  // Pass 0 of areas at range index 0 includes class 52's pass-0 types and subtypes of 0x8E.
  view->prj.range_idx = 0;
  view->cls_range[52] = 0;
  uint8_t state = 0;
  ASSERT_TRUE(mpm_ftr_next_query(6, view.get(), &state));
  EXPECT_EQ(state, 1) << "pass 0 has a filter";
  const mdb_type_filter& f = view->tile_ctx.iter.filt[MDB_FILT_AREAS];
  EXPECT_TRUE(mdb_type_filter_pass(&f, 0x01, 0));
  EXPECT_TRUE(mdb_type_filter_pass(&f, 0x8E, 5));
  EXPECT_TRUE(mdb_type_filter_pass(&f, 0x8E, 8));
  EXPECT_FALSE(mdb_type_filter_pass(&f, 0x8E, 4)) << "a pass-3 subtype";
  EXPECT_FALSE(mdb_type_filter_pass(&f, 0x00, 0)) << "a pass-2 type";
}

TEST_F(MpmMdbFtrTest, ExclusionFilterListsTypesWithoutAnEntryInThePass) {
  // Lines: every type has its entries in pass 0, so pass 0 is an exclusion filter.
  view->sttng_3067 = 1;
  view->prj.range_idx = 0;
  view->declutter = 0;
  uint8_t state = 0;
  ASSERT_TRUE(mpm_ftr_next_query(8, view.get(), &state));
  // The reference stays bound to the view's slot, so after the second query below it shows the
  // rebuilt filter.
  const mdb_type_filter& f = view->tile_ctx.iter.filt[MDB_FILT_LINES];
  // Mode 0 is the exclusion form: a listed type is refused for the subtypes set in its mask, and
  // an unlisted type passes.
  EXPECT_EQ(f.mode, 0);
  // With class 50 hidden only subtypes 2 and 3 of 0x4D (class 52) count.
  view->cls_mask[1] &= ~(1u << (50 - 32));
  state = 0;
  ASSERT_TRUE(mpm_ftr_next_query(8, view.get(), &state));
  // The mask is compared only if 0x4D is listed. The check on subtype 0 after the loop covers the
  // other case, since an unlisted type would pass.
  for (uint16_t i = 0; i < f.cnt; ++i) {
    if (f.types[i] == 0x4D) {
      EXPECT_EQ(f.masks[i], ~0x0Cu) << "subtypes 0, 1, 4, 5 and every bit above 5";
    }
  }
  EXPECT_FALSE(mdb_type_filter_pass(&f, 0x4D, 0));
  EXPECT_TRUE(mdb_type_filter_pass(&f, 0x4D, 2));
  EXPECT_FALSE(mdb_type_filter_pass(&f, 0x4D, 9));
  EXPECT_FALSE(mpm_ftr_next_query(9, view.get(), &state)) << "lines have no other pass";
}

TEST_F(MpmMdbFtrTest, PointerQueryTakesFlaggedTypes) {
  view->sttng_3067 = 0;
  uint8_t state = 0;
  ASSERT_TRUE(mpm_ftr_next_query(0, view.get(), &state));
  EXPECT_EQ(passing(MPM_FTR_AREAS), (std::vector<uint16_t>{0x4B})) << "bit 6 always; 0x28 and 0x32 carry no flag";
  EXPECT_FALSE(mpm_ftr_next_query(1, view.get(), &state)) << "one pointer query";
  // Code 12 lies just past the points' pair, 10 and 11; it must be refused and leave a log entry.
  EXPECT_FALSE(mpm_ftr_next_query(12, view.get(), &state));
  EXPECT_FALSE(kf::logs().empty());
}

}  // namespace

// The cases sit on both sides of each glyph change: 0x07 to 0x08, 0x0B to 0x0C, and 0x0D to 0x0E,
// where glyphs end. Type 0x200, beyond the table, must also give glyph 0.
TEST_F(MpmMdbFtrTest, CitiesAndTownsAreMarkedByTheirSymbolFontGlyphsAndOtherPointsNotAtAll) {
  const struct {
    uint16_t type;
    uint8_t sub;
    char glyph;
  } cases[] = {
      {0x01, 0, '"'}, {0x04, 0, '"'}, {0x06, 0, '"'}, {0x07, 0, '"'},   // the glyph follows the type's code
      {0x08, 0, '#'}, {0x0A, 0, '#'}, {0x0B, 0, '#'}, {0x0C, 0, '$'}, {0x0D, 0, '$'},
      {0x00, 0, 0},   {0x0E, 0, 0},   {0x14, 0, 0},   {0x72, 1, 0},   {0x109, 0, 0}, {0x200, 0, 0},
  };
  for (const auto& c : cases) {
    const mpm_ftr_icon icon = mpm_ftr_point_icon(c.type, c.sub);
    EXPECT_EQ(icon.glyph, c.glyph) << std::hex << c.type;
    EXPECT_EQ(icon.bm, MPM_FTR_NO_BM) << std::hex << c.type;
    EXPECT_EQ(icon.xfrm, nullptr) << std::hex << c.type;
  }
}
