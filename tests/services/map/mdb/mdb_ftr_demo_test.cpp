// Attribute requests about the areas and lines of the demo basemap through the dispatcher: a lake
// and a state border found by a walk of the tile's finest level answer their type, subtype,
// glyph, label, category texts and (kinds 3 and 13) the position packed into their reference; a
// reference whose key names no feature answers the "not read" values.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mdb_demo_basemap.h"
#include "fake_fixture.h"
#include "mdb_area.h"
#include "mdb_db_lst.h"
#include "mdb_ftr.h"
#include "mdb_img.h"
#include "mdb_tile.h"
#include "mdb_tile_get.h"

namespace {

constexpr uint16_t LAKE = 0x3C, INTERSTATE = 0x01, MAX_PTS = 1024;

class MdbFtrDemo : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    ASSERT_TRUE(load_demo_basemap()) << DEMO_BASEMAP;
  }
  void TearDown() override {
    mdb_clr_lists();
    EXPECT_EQ(kf::smphr_holder(MDB_LST_SMPHR), -1);
    FakeKernelTest::TearDown();
  }
  // The key of the first area (lines: labelled line) of the type at the tile's finest level.
  uint32_t key_of(bool line, uint16_t type) {
    mdb_tile_ctx c{};
    EXPECT_EQ(mdb_tile_select(&c, 0), 0);
    mdb_level_for_res(&c, c.lvl_res[0]);
    std::vector<uint8_t> buf(sizeof(mdb_line_rec) + sizeof(mdb_pnt) * MAX_PTS);
    uint32_t key = 0;
    if (line) {
      auto* r = reinterpret_cast<mdb_line_rec*>(buf.data());
      for (int32_t s = mdb_line_first(&c, r, MAX_PTS); (s == 0 || s == 2) && !key; s = mdb_line_next(&c, r, MAX_PTS))
        if (r->type == type && r->lbl != 0) key = r->key;
    } else {
      auto* r = reinterpret_cast<mdb_area_rec*>(buf.data());
      for (int32_t s = mdb_area_first(&c, r, MAX_PTS); (s == 0 || s == 2) && !key; s = mdb_area_next(&c, r, MAX_PTS))
        if (r->type == type) key = r->key;
    }
    mdb_tile_close(&c);
    return key;
  }
  static mdb_ftr_ref ref_of(uint8_t kind, uint32_t key, int32_t lat = 0, int32_t lon = 0) {
    mdb_ftr_ref ref{};
    if (kind == MDB_KIND_AREA) {   // no maker for kind 2: tile id, key, kind
      const uint32_t w[2] = {mdb_tile_id(0), key};
      memcpy(ref.b, w, sizeof w);
      ref.b[8] = kind;
    } else {
      const mdb_ftr_desc d{mdb_tile_id(0), lat, lon, key};
      EXPECT_EQ(mdb_ftr_ref_make(kind, &ref, &d), 0);
    }
    return ref;
  }
  static std::string text(const mdb_ftr_ref& ref, uint32_t code, uint32_t opts = 0) {
    char t[64];
    memset(t, 'x', sizeof t);
    mdb_attr_val v{sizeof t, opts, t};
    EXPECT_EQ(mdb_ftr_request(&ref, code, &v), 0) << code;
    return std::string(t, strnlen(t, sizeof t));
  }
  template <typename T>
  static T value(const mdb_ftr_ref& ref, uint32_t code) {
    T out{};
    mdb_attr_val v{sizeof out, 0, &out};
    EXPECT_EQ(mdb_ftr_request(&ref, code, &v), 0) << code;
    return out;
  }
};

TEST_F(MdbFtrDemo, AreasAndLinesAnswerTheirTypeLabelCategoryAndPackedPosition) {
  struct {
    uint8_t kind, pos_kind;
    bool line;
    uint16_t type;
  } cases[] = {{MDB_KIND_AREA, MDB_KIND_AREA_POS, false, LAKE}, {MDB_KIND_LINE, MDB_KIND_LINE_POS, true, INTERSTATE}};
  const int32_t lat = 0x1BBBBB00, lon = static_cast<int32_t>(0xBC71C700u);   // 39 N, 95 W without the low byte
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    const uint32_t key = key_of(c.line, c.type);
    ASSERT_NE(key, 0u) << "a labelled feature of the type in the demo basemap";
    const mdb_ftr_ref ref = ref_of(c.kind, key), pos_ref = ref_of(c.pos_kind, key, lat, lon);
    for (const mdb_ftr_ref& r : {ref, pos_ref}) {
      EXPECT_EQ(value<int16_t>(r, 27), static_cast<int16_t>(c.type));
      EXPECT_EQ(value<uint8_t>(r, 25), 0);
      EXPECT_EQ(text(r, 11), "&");
      EXPECT_EQ(text(r, 26), text(r, 28));
      EXPECT_FALSE(text(r, 26).empty());
    }
    if (c.line) {
      // An interstate's number after its highway prefix code.
      EXPECT_EQ(text(ref, 24), "\x01" "35");
    } else {
      // The demo lakes carry no name: their label is empty, and with option 8 their category text.
      EXPECT_EQ(text(ref, 24), "");
      EXPECT_EQ(text(ref, 24, 0x8), text(ref, 26));
    }
    std::string upper = text(ref, 26);
    for (char& ch : upper) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(text(ref, 26, 0x1000), upper);
    EXPECT_NE(text(ref, 26), upper) << "the category text in mixed case";
    const auto pos = value<std::array<int32_t, 2>>(pos_ref, 10);
    EXPECT_EQ(pos[0], lat);
    EXPECT_EQ(pos[1], lon);
    const auto none = value<std::array<int32_t, 2>>(ref, 10);
    EXPECT_EQ(static_cast<uint32_t>(none[0]), 0xBFFFFFFFu) << "kind " << int(c.kind) << " carries no position";
    EXPECT_EQ(none[1], 0);

    // A key that names no feature of the tile.
    const mdb_ftr_ref stale = ref_of(c.kind, key | 0x00FFFF00u);
    EXPECT_EQ(value<int16_t>(stale, 27), -1);
    EXPECT_EQ(value<uint8_t>(stale, 25), 255);
    EXPECT_EQ(text(stale, 24), "");
    EXPECT_EQ(text(stale, 26), "");
  }
}

}  // namespace
