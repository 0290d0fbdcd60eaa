// The 3D alert list on the kernel test double, over an alert database of the test's own: the two
// orders with the separator, level 3 left out, the colours by level and flash state, the scroll
// position's reset and limits, pinned warnings, the full list, and the two scroll variables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "cdp_fld_3d.h"
#include "cdp_fld_3d_alrt.h"
#include "fld_test_fixture.h"
#include "gauge_test_util.h"
#include "sys_alrt_pvg.h"

namespace {

struct fake_alert {
  uint16_t id;
  std::string text;
  uint8_t lvl, acked, viewed, inverse;
};
// Newest first.
std::vector<fake_alert> g_db;
std::vector<uint16_t> g_viewed;

bool matches(const fake_alert& a, uint8_t lvl, int32_t acked) {
  return (lvl == 5 || a.lvl == lvl) && (acked < 0 || a.acked == acked);
}
uint16_t fake_cnt(uint8_t lvl, int32_t acked, uint8_t mask) {
  EXPECT_EQ(mask, 1);
  uint16_t n = 0;
  for (const auto& a : g_db) n += matches(a, lvl, acked);
  return n;
}
bool fake_get(uint32_t n, uint8_t lvl, int32_t acked, void* out) {
  for (const auto& a : g_db) {
    if (!matches(a, lvl, acked) || n-- != 0) continue;
    SYS_alrt_qry_type q = {};
    uint8_t* b = reinterpret_cast<uint8_t*>(&q);
    memcpy(b, &a.id, 2);
    memcpy(b + 2, a.text.data(), std::min<size_t>(a.text.size(), 17));
    b[70] = a.lvl;
    b[78] = a.inverse ? 0x40 : 0;
    q.acked = a.acked;
    q.viewed = a.viewed;
    memcpy(out, &q, sizeof q);
    return true;
  }
  return false;
}
void fake_viewed(uint16_t id) { g_viewed.push_back(id); }
constexpr cdp_fld_3d_alrt_src FAKE = {fake_cnt, fake_get, fake_viewed};

class AlrtList : public FieldTest {
 protected:
  void SetUp() override {
    FieldTest::SetUp();
    gt::build_tex_store();
    std::vector<cdp_fld_type_row> rows(cdp_fld_3d_type_rows, cdp_fld_3d_type_rows + cdp_fld_3d_type_row_cnt);
    cdp_fld_type_build(rows.data(), static_cast<uint32_t>(rows.size()));
    g_db.clear();
    g_viewed.clear();
    cdp_fld_3d_alrt_set_src(&FAKE);
    kf::clear_gdi_calls();
  }
  void TearDown() override {
    cdp_fld_3d_alrt_set_src(nullptr);
    cdp_mngr_intf_reset();
    FieldTest::TearDown();
  }
  static void add(uint16_t id, uint8_t lvl, uint8_t acked, const char* text = nullptr) {
    g_db.push_back({id, text ? text : "ALERT " + std::to_string(id), lvl, acked, 0, 0});
  }
  // The ids and separators (0xFFFF) of the built list.
  static std::vector<uint32_t> built(uint32_t ftr, uint32_t capacity) {
    static cdp_fld_3d_alrt_entry e[CDP_ALRT_MAX_ENTRIES];
    const uint32_t n = cdp_fld_3d_alrt_build(ftr, capacity, e);
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < n; ++i) out.push_back(e[i].lvl == CDP_ALRT_SEPARATOR ? 0xFFFF : e[i].id);
    return out;
  }
  uint32_t draw(cdp_fld_3d_alrt_state* s, float h = 100, uint8_t framed = 0) {
    const cdp_fld_3d_alrt_desc d = {CDP_FLD_3D_ALRT, 200, h, framed, 0, 0};
    const uint32_t pos = pos_word(10, 10);
    const fld_msg m = ev(CDP_FLD_EV_DRAW);
    g_viewed.clear();
    return cdp_fld_3d_alrt_hndlr(ctx, &d, &pos, s, m.data());
  }
  static uint32_t var(uint32_t idx) {
    const kf::bytes b = kf::var_get(idx);
    uint32_t v = 0;
    memcpy(&v, b.data(), std::min<size_t>(b.size(), 4));
    return v;
  }
};

TEST_F(AlrtList, OrdersAAndBWithTheSeparatorAndWithoutLevelThree) {
  // Newest first within each pair: 11 before 10.
  add(11, 1, 0);
  add(10, 1, 0);
  add(20, 0, 1);
  add(30, 4, 0);
  add(40, 2, 1);
  add(50, 0, 0);
  add(60, 3, 0);  // never listed
  EXPECT_EQ(built(0, 20), (std::vector<uint32_t>{50, 11, 10, 30, 0xFFFF, 20, 40}));
  EXPECT_EQ(built(CDP_ALRT_FTR_PINNED, 20), (std::vector<uint32_t>{50, 20, 11, 10, 40, 30}));
  // The separator only falls within the first capacity entries.
  EXPECT_EQ(built(0, 4), (std::vector<uint32_t>{50, 11, 10, 30, 20, 40}));
  // Level 3 is not counted: one line of a warning and nothing else.
  g_db = {{60, "L3", 3, 0, 0, 0}};
  cdp_fld_3d_alrt_state s = {0, 12, 0};
  EXPECT_EQ(draw(&s), CDP_FLD_TAKEN);
  EXPECT_TRUE(kf::gdi_calls().empty());
}

TEST_F(AlrtList, ColoursByLevelAndDisplayState) {
  const struct {
    uint8_t lvl, acked, inverse;
    uint32_t ftr;
    bool flash;
    uint8_t state;
  } cases[] = {
      {0, 0, 0, 0x10, false, 1}, {0, 0, 0, 0x10, true, 2}, {1, 0, 0, 0x30, true, 2},
      {0, 0, 0, 0x20, false, 1}, {1, 0, 0, 0x20, false, 2},  // cautions shown inverse, not flashing
      {2, 0, 0, 0x20, true, 0},  {0, 1, 0, 0x10, true, 0},  {2, 1, 1, 0, false, 2},
      {4, 0, 0, 0, true, 0},
  };
  for (const auto& c : cases) {
    cdp_fld_3d_alrt_entry e = {};
    e.lvl = c.lvl;
    e.acked = c.acked;
    e.inverse = c.inverse;
    EXPECT_EQ(cdp_fld_3d_alrt_disp_state(&e, c.ftr, c.flash), c.state) << int(c.lvl) << " " << c.ftr;
  }
  EXPECT_EQ(cdp_fld_3d_alrt_txt_clr(0, 2), 0xFFFFFFFFu);
  EXPECT_EQ(cdp_fld_3d_alrt_bg_clr(0, 1), 0xFFFFFFFFu);
  EXPECT_EQ(cdp_fld_3d_alrt_bg_clr(1, 2), 0xFFFFFF00u);
  EXPECT_EQ(cdp_fld_3d_alrt_txt_clr(1, 2), 0xFF000000u);
  EXPECT_EQ(cdp_fld_3d_alrt_txt_clr(2, 0), 0xFFFFFFFFu);
  // A message looks the same in every state: it never flashes.
  for (uint8_t st = 0; st < 3; ++st) {
    EXPECT_EQ(cdp_fld_3d_alrt_txt_clr(4, st), 0xFF00FF00u);
    EXPECT_EQ(cdp_fld_3d_alrt_bg_clr(4, st), 0u);
  }
  EXPECT_EQ(cdp_fld_3d_alrt_txt_clr(3, 0), 0u);
}

TEST_F(AlrtList, ANewCautionResetsTheScrollAndTheVariablesFollow) {
  for (uint16_t i = 0; i < 10; ++i) add(uint16_t(100 + i), 1, 1);
  cdp_fld_3d_alrt_state s = {3, 12, 0};  // pitch 16: capacity 6 of 10
  draw(&s);
  EXPECT_EQ(s.scroll, 3);  // no unacknowledged caution: nothing new
  EXPECT_EQ(g_viewed, (std::vector<uint16_t>{103, 104, 105, 106, 107, 108}));
  EXPECT_EQ(var(43), 1u);  // 109 lies below
  EXPECT_EQ(var(44), 1u);
  s.scroll = 9;
  draw(&s);
  EXPECT_EQ(s.scroll, 4);  // limited to entries - capacity
  EXPECT_EQ(var(43), 0u);
  g_db.insert(g_db.begin(), {200, "NEW", 1, 0, 0, 0});
  draw(&s);
  EXPECT_EQ(s.scroll, 0);
  s.scroll = 2;
  draw(&s);
  EXPECT_EQ(s.scroll, 2);  // the same caution is not new again
  g_db[0].text = "OTHER";   // a different newest caution is
  draw(&s);
  EXPECT_EQ(s.scroll, 0);
  EXPECT_EQ(var(44), 0u);
  g_db.clear();
  draw(&s);
  EXPECT_EQ(var(43), 0u);
  EXPECT_EQ(var(44), 0u);
}

TEST_F(AlrtList, PinnedWarningsStayWhileTheRestScrolls) {
  kf::ftr_set(52, CDP_ALRT_FTR_PINNED | CDP_ALRT_FTR_SCROLL_BAR);
  add(1, 0, 1);
  add(2, 0, 1);
  for (uint16_t i = 0; i < 6; ++i) add(uint16_t(10 + i), 2, 1);
  cdp_fld_3d_alrt_state s = {2, 12, 0};  // capacity 4: two warnings and two of six advisories
  draw(&s, 64);
  EXPECT_EQ(g_viewed, (std::vector<uint16_t>{1, 2, 12, 13}));
  // The scroll bar covers the scrolled part only.
  bool bar = false;
  for (const auto& p : gt::prims())
    if (p.kind == GDI_PRIM_QUADS && p.v.size() == 4 && p.v[0].colour == 0xffffffffu && p.v[0].x == 205) bar = true;
  EXPECT_TRUE(bar);
}

TEST_F(AlrtList, AFullListIsCutAndLogged) {
  for (uint16_t i = 0; i < 160; ++i) add(i, 2, 0);
  EXPECT_EQ(built(0, 0).size(), 150u);
  ASSERT_FALSE(kf::logs().empty());
  EXPECT_EQ(kf::logs().back().line_nmbr, 449u);
  EXPECT_EQ(std::string(kf::logs().back().file_name), "cdp_fld_3d_alrt");
}

TEST_F(AlrtList, LongTextsAreCutAndAPitchOfNoSizeDrawsNothing) {
  add(1, 1, 0, "ABCDEFGHIJKLMNOPQ");
  cdp_fld_3d_alrt_entry e[CDP_ALRT_MAX_ENTRIES];
  ASSERT_EQ(cdp_fld_3d_alrt_build(0, 5, e), 1u);
  EXPECT_STREQ(e[0].text, "ABCDEFGHIJKLMNOP");
  for (float h : {-4.0f, -10.0f, std::nanf("")}) {
    cdp_fld_3d_alrt_state s = {1, h, 0};
    kf::clear_gdi_calls();
    EXPECT_EQ(draw(&s), CDP_FLD_TAKEN);
    EXPECT_TRUE(kf::gdi_calls().empty());
    EXPECT_EQ(s.scroll, 0);
  }
  cdp_fld_3d_alrt_state s = {0, 12, 0};
  const cdp_fld_3d_alrt_desc d = {CDP_FLD_3D_ALRT, 200, 100, 0, 0, 0};
  const uint32_t pos = pos_word(10, 10);
  const fld_msg m = ev(CDP_FLD_EV_OPEN);
  EXPECT_EQ(cdp_fld_3d_alrt_hndlr(ctx, &d, &pos, &s, m.data()), CDP_FLD_NOT_TAKEN);
  // Drawn framed: the box and the alert's line.
  kf::clear_gdi_calls();
  EXPECT_EQ(draw(&s, 100, 1), CDP_FLD_TAKEN);
  EXPECT_EQ(gt::prims().front().kind, GDI_PRIM_LINE_LOOP);
  EXPECT_EQ(g_viewed, (std::vector<uint16_t>{1}));
}

}  // namespace
