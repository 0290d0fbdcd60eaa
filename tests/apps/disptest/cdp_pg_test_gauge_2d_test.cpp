// The 2D GAUGES page on the kernel test double: its 64 records built from the configuration's
// gauge definitions in their order, the hidden records past the definitions, the knob that moves
// v and the pressure p, and the keys it leaves alone.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "disptest_fixture.h"
#include "disptest_pages.h"
#include "iop_arfrm_cnfg.h"

namespace {

using disptest_test::TestCodeApp;

enum : uint16_t { KEY_KNOB = 60 };
enum : uint32_t { ROW_G2D = 1, F_CYL1 = 6, F_CYL2 = 12, F_FURTHER = 13, F_FLAPS = 64, DEFS = 31, TAG_FLAPS = 6163 };

kf::bytes floats(const std::vector<float>& v) {
  kf::bytes b(v.size() * sizeof(float));
  memcpy(b.data(), v.data(), b.size());
  return b;
}
// Definition n's limits: min n, max 100 + n, the bands between.
std::vector<float> def_limits(uint32_t n) {
  const float f = static_cast<float>(n);
  return {f, 100 + f, 10 + f, 20 + f, 30 + f, 70 + f, 80 + f, 90 + f};
}

class Gauge2dPage : public TestCodeApp {
 protected:
  void open_page() {
    for (uint32_t n = 0; n < DEFS; ++n) kf::reg_set(cdp_pg_test_gauge_2d_def_tag(n), floats(def_limits(n)));
    kf::reg_set(TAG_FLAPS, floats({0, 1, 9, 11, 19, 21}));
    iop_arfrm_cnfg_load_cache();
    start();
    inner(static_cast<int8_t>(ROW_G2D) - static_cast<int8_t>(TST_ROW_PICTURE_VIEWER));
    ASSERT_EQ(top_row(), static_cast<int32_t>(ROW_G2D));
  }
  static tst_gauge2d_page_data* data() { return static_cast<tst_gauge2d_page_data*>(ctx()->top->data); }
  static const cdp_utl_gauge_rec* gauge(uint32_t fld) {
    return static_cast<const cdp_utl_gauge_rec*>(data()->data[fld]);
  }
};

TEST(Gauge2dDefs, StoredOrderOfTheDefinitions) {
  const struct {
    uint32_t n, tag;
  } rows[] = {{0, 6016}, {1, 6017}, {27, 6043}, {28, 6190}, {30, 6192}, {31, 0}, {53, 0}};
  for (const auto& r : rows) EXPECT_EQ(cdp_pg_test_gauge_2d_def_tag(r.n), r.tag) << r.n;
}

TEST_F(Gauge2dPage, RecordsFollowTheDefinitionsInTheirOrder) {
  open_page();
  tst_gauge2d_page_data* d = data();
  EXPECT_STREQ(d->heading, "CDP GAUGE 2D TEST PAGE");
  EXPECT_EQ(d->data[0], d->heading);
  EXPECT_EQ(d->flags[0], 3);
  // Fields 1 to 5 from the first definition, 7 to 11 from the second, 13 on from the further
  // ones: shown, step 0.1, both value slots 0.
  struct span {
    uint32_t first, count, def;
    bool same_def;
  };
  for (const span& s : {span{1, 5, 0, true}, span{7, 5, 1, true}, span{F_FURTHER, DEFS - 2, 2, false}}) {
    for (uint32_t i = 0; i < s.count; ++i) {
      const uint32_t f = s.first + i, def = s.same_def ? s.def : s.def + i;
      SCOPED_TRACE(testing::Message() << "field " << f);
      const cdp_utl_gauge_rec* r = gauge(f);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(d->flags[f], 3);
      EXPECT_EQ(r->valid[0], 1);
      const std::vector<float> want = def_limits(def);
      EXPECT_EQ(r->min, want[0]);
      EXPECT_EQ(r->max, want[1]);
      EXPECT_EQ(r->hi_warn_end, want[7]);
      EXPECT_EQ(r->step, 0.1f);
      EXPECT_EQ(r->ptr_val[0], 0.0f);
      EXPECT_EQ(r->rdout_val[0], 0.0f);
    }
  }
  // The records past the configuration's definitions stay empty and hidden.
  for (uint32_t f = F_FURTHER + DEFS - 2; f < F_FLAPS; ++f) {
    EXPECT_EQ(d->flags[f], 0) << f;
    EXPECT_EQ(gauge(f)->valid[0], 0) << f;
    EXPECT_EQ(gauge(f)->max, 0.0f) << f;
  }
  // The bar graphs point to the shared items; the flap record holds the six flap limits.
  for (uint32_t f : {F_CYL1, F_CYL2}) {
    const auto* c = static_cast<const cdp_utl_gauge_cyl_rec*>(d->data[f]);
    EXPECT_EQ(d->flags[f], 3);
    EXPECT_EQ(c->groups, 1);
    EXPECT_EQ(c->bars, 1);
    EXPECT_EQ(c->valid, &d->shared_valid);
    EXPECT_NE(c->values, nullptr) << "the graph's own copy, made on open";
    EXPECT_EQ(c->init, &d->shared_word);
    EXPECT_EQ(c->peak, &d->shared_word);
    EXPECT_LT(c->min, c->max);
  }
  const auto* fl = static_cast<const cdp_utl_gauge_flaps_rec*>(d->data[F_FLAPS]);
  EXPECT_EQ(d->flags[F_FLAPS], 3);
  EXPECT_EQ(fl->up_hi, 1.0f);
  EXPECT_EQ(fl->dn_hi, 21.0f);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(Gauge2dPage, KnobSetsVAndThePressureAndOtherKeysDoNothing) {
  open_page();
  tst_gauge2d_page_data* d = data();
  const struct {
    uint16_t key;
    int8_t steps;
    float v;
  } rows[] = {{KEY_KNOB, 5, 5}, {TST_KEY_ENT, 1, 5}, {TST_KEY_CLR, -3, 5}, {KEY_KNOB, -7, -2}, {KEY_KNOB, 60, 58}};
  for (const auto& r : rows) {
    turn(r.key, r.steps);
    update();
    SCOPED_TRACE(testing::Message() << "key " << r.key << " steps " << int(r.steps));
    const float p = r.v / 10 * 3386.38671875f;
    EXPECT_EQ(d->v, r.v);
    EXPECT_FLOAT_EQ(d->p, p);
    for (uint32_t f = 1; f <= 5; ++f) {
      EXPECT_EQ(gauge(f)->ptr_val[0], r.v) << f;
      EXPECT_EQ(gauge(f)->rdout_val[0], r.v) << f;
    }
    for (uint32_t f = 7; f <= 11; ++f) {
      EXPECT_FLOAT_EQ(gauge(f)->ptr_val[0], p) << f;
      EXPECT_FLOAT_EQ(gauge(f)->rdout_val[0], p) << f;
    }
    EXPECT_FLOAT_EQ(d->shared_word, r.v / 10);
    for (uint32_t f : {F_CYL1, F_CYL2}) EXPECT_FLOAT_EQ(static_cast<const cdp_utl_gauge_cyl_rec*>(d->data[f])->values[0], r.v / 10);
    EXPECT_EQ(gauge(F_FURTHER)->ptr_val[0], 0.0f);
  }
  EXPECT_EQ(top_row(), static_cast<int32_t>(ROW_G2D));
  EXPECT_TRUE(kf::kills().empty());
}

}  // namespace
