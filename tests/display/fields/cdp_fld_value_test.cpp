// The value fields: the pressure field's decimal range descriptor by the pressure unit, and the
// quantity and time field's values, recomputed at most every ten seconds and at once after the
// page opens, handed to the numeric and time fields.
#include "cdp_fld_value.h"

#include <climits>

#include "fld_test_fixture.h"

namespace {

#pragma pack(push, 1)
// rng_evnt copies a descriptor over this byte for byte, so the order and sizes of the fields,
// reserved ones included, must match what the pressure field hands on: 32 bytes in all.
struct flt_rng {
  uint32_t type, style;
  uint16_t fmt;
  uint8_t width;
  int8_t decimals;
  int16_t box_w, rsvd;
  float min, max, step;
  uint8_t wrap, rsvd2[3];
};
struct time_desc {
  uint32_t type, style;
  uint16_t fmt;
  int16_t box_w;
};
#pragma pack(pop)

// What the stand-in handlers of types 81 and 85 were given.
flt_rng g_rng;
time_desc g_time;
int32_t g_time_val;
int g_calls;
// Returns a fixed 3, which the pressure test looks for to see that this handler's result comes
// back through cdp_fld_baro_evnt.
uint32_t rng_evnt(cdp_ctx*, const void* d, const uint32_t*, void*, const cdp_msg*) {
  memcpy(&g_rng, d, sizeof g_rng);
  ++g_calls;
  return 3;
}
// Draws nothing, so the pixels that the quantity test finds on the page do not come from the time.
uint32_t time_evnt(cdp_ctx*, const void* d, const uint32_t*, void* st, const cdp_msg*) {
  memcpy(&g_time, d, sizeof g_time);
  memcpy(&g_time_val, st, 4);
  ++g_calls;
  return 2;
}

class ValueField : public FieldTest {
 protected:
  // A member rather than a local of SetUp, so that the array given to cdp_fld_type_build lives as
  // long as the test.
  std::vector<cdp_fld_type_row> rows;
  void SetUp() override {
    FieldTest::SetUp();
    rows.assign(cdp_fld_mfd_type_tbl, cdp_fld_mfd_type_tbl + CDP_FLD_MFD_TYPES);
    for (auto& r : rows) {
      if (r.type == 81) r.handler = rng_evnt;
      if (r.type == 85) r.handler = time_evnt;
    }
    cdp_fld_type_build(rows.data(), static_cast<uint32_t>(rows.size()));
    g_calls = 0;
  }
  void TearDown() override {
    // Puts the regular table back, since the handlers replaced in SetUp would otherwise still be
    // looked up after rows is gone.
    cdp_fld_type_build(cdp_fld_mfd_type_tbl, CDP_FLD_MFD_TYPES);
    FieldTest::TearDown();
  }
};

TEST_F(ValueField, PressureLimitsAndStepFollowTheUnit) {
  cdp_fld_baro_desc d{45, 1 | 2 << 5};
  float pa = 101325.0f;
  const uint32_t pos = pos_word(50, 30);
  // The step is one unit of the last decimal shown: 1 with no decimals, 0.01 with two. The limits
  // barely differ between the units.
  struct { uint8_t unit; uint8_t width; int8_t dec; float min, max, step; } cases[] = {
      {15, 4, 0, 74500.0f, 110000.0f, 1.0f}, {18, 5, 2, 74500.5078125f, 110057.5703125f, 0.01f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.unit));
    kf::reg_set(3005, {c.unit});
    EXPECT_EQ(cdp_fld_baro_evnt(ctx, &d, &pos, &pa, key(CDP_KEY_FMS_VAL, 1).data()), 3u);
    EXPECT_EQ(g_rng.type & 0x7F, 81u);
    EXPECT_EQ(g_rng.style, d.style);
    EXPECT_EQ(g_rng.fmt, 138);
    EXPECT_EQ(g_rng.width, c.width);
    EXPECT_EQ(g_rng.decimals, c.dec);
    EXPECT_EQ(g_rng.box_w, 0);
    EXPECT_EQ(g_rng.wrap, 0);
    EXPECT_FLOAT_EQ(g_rng.min, c.min);
    EXPECT_FLOAT_EQ(g_rng.max, c.max);
    EXPECT_FLOAT_EQ(g_rng.step, c.step);
  }
}

TEST_F(ValueField, QuantityAndTimeAreCachedForTenSeconds) {
  cdp_fld_qty_time_desc d{63, 1 | 2 << 5 | 2 << 10};
  cdp_fld_qty_time_state st{600, 100.0f, 0.125f, 0, 0, 0};
  const uint32_t pos = pos_word(150, 30);
  kf::set_ms(50000);
  auto draw = [&] { return cdp_fld_qty_time_evnt(ctx, &d, &pos, &st, ev(CDP_FLD_EV_DRAW).data()); };
  EXPECT_EQ(draw(), CDP_FLD_TAKEN);
  // 600 at a rate of 0.125 uses 75 of the 100, leaving 25, and 25 / 0.125 gives a time of 200.
  EXPECT_FLOAT_EQ(st.remaining, 25.0f);
  EXPECT_EQ(st.time_left, 200);
  EXPECT_EQ(g_time_val, 200);
  EXPECT_EQ(g_time.fmt, 39);
  EXPECT_EQ((g_time.style >> 14) & 3, 0u);
  // The quantity is drawn: a page with it differs from one without.
  const std::vector<uint8_t> with(page->bitmap, page->bitmap + cdp_mem_bm_size(W, H));
  EXPECT_GT(count(150, 0, W - 1, H - 1, 1), 20);
  {
    cdp_fld_qty_time_state none{0xFFFFFFFF, 100.0f, 0.125f, 0, 0, 0};
    clear_page();
    cdp_fld_qty_time_evnt(ctx, &d, &pos, &none, ev(CDP_FLD_EV_DRAW).data());
    EXPECT_NE(std::vector<uint8_t>(page->bitmap, page->bitmap + cdp_mem_bm_size(W, H)), with);
  }
  // Changed state within ten seconds: the old values.
  st.rate = 0.0005f;
  // Exactly 10000 ms after the first draw still counts as within the ten seconds; one millisecond
  // more recomputes.
  kf::set_ms(60000);
  draw();
  EXPECT_EQ(g_time_val, 200);
  kf::set_ms(60001);
  draw();
  EXPECT_FLOAT_EQ(st.remaining, 99.7f);
  EXPECT_EQ(g_time_val, INT_MAX);  // a rate below 0.001 gives no time
  st.elapsed = 0xFFFFFFFF;
  // The open event is not taken, yet it makes the next draw recompute although the clock stays at
  // 60001.
  EXPECT_EQ(cdp_fld_qty_time_evnt(ctx, &d, &pos, &st, ev(CDP_FLD_EV_OPEN).data()), CDP_FLD_NOT_TAKEN);
  draw();
  EXPECT_EQ(st.remaining, 9.9e24f);
  EXPECT_EQ(g_time_val, INT_MAX);
  // Negative remaining quantity: no time.
  st = {3000, 100.0f, 0.125f, 0, 0, 0};
  // 3000 * 0.125 is 375, so the remaining quantity is -275 and the time is INT_MAX instead of a
  // negative number.
  draw();
  EXPECT_EQ(g_time_val, INT_MAX);
  EXPECT_EQ(cdp_fld_qty_time_evnt(ctx, &d, &pos, &st, key(CDP_KEY_ENT).data()), CDP_FLD_NOT_TAKEN);
}

TEST_F(ValueField, QuantityAndTimeMeasureByAlignment) {
  const uint32_t pos = pos_word(150, 30);
  int32_t widths[3];
  // Bits 14 and 15 of the style choose the side at the position: 0 the left edge, 1 the right
  // edge, 2 the centre, within a pixel for the integer halving.
  for (uint32_t a = 0; a < 3; ++a) {
    cdp_fld_qty_time_desc d{63, 1 | 2 << 5 | 2 << 10 | a << 14};
    cdp_fld_qty_time_state st{0, 1, 1, 0, 0, 0};
    cdp_fld_qty_time_evnt(ctx, &d, &pos, &st, ev(CDP_FLD_EV_MEASURE).data());
    const int16_t* r = ctx->fld_extent;
    widths[a] = r[2] - r[0];
    if (a == 0) {
      EXPECT_EQ(r[0], 150);
    } else if (a == 1) {
      EXPECT_EQ(r[2], 150);
    } else {
      EXPECT_LE(std::abs((r[0] + r[2]) / 2 - 150), 1);
    }
    EXPECT_EQ(r[3], 30);
    EXPECT_LT(r[1], 30);
  }
  EXPECT_EQ(widths[0], widths[1]);
  EXPECT_GT(widths[0], 40);
}

}  // namespace
