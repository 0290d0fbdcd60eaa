// The scale labels of every engine page family's manifold-pressure and fuel-flow dials on the
// kernel test double: the gauge converts each value to the display unit before it prints it, so
// the families' labels name inches of mercury and gallons per hour as the titles do. Converted a
// second time they read "0" all round the manifold-pressure and fuel-pressure dials and "4755" to
// "28531" round a 0 to 30 gal/h fuel-flow dial.
#include <string>

#include "engn_page_fixture.h"

namespace {

using namespace engn_test;

constexpr float INHG = 3386.3867f, GPH = 0.0010515032f;
constexpr uint32_t FTR_FFLOW_UNIT = 28;
constexpr uint8_t UNIT_GPH = 14;
constexpr uint32_t IN_MAP = 24;   // the engine's manifold-pressure input

struct lbl_case {
  const char* name;
  uint8_t arfrm;
  uint32_t map_rec, ff_rec;
};

// The families' records of the two dials (the DA40's manifold pressure is record 7, its fuel flow
// record 4, as the Mooney's).
const lbl_case CASES[] = {
    {"Columbia", 23, 0, 2}, {"experimental", 27, 0, 2}, {"DA40", 1, 7, 4}, {"Mooney", 15, 0, 4}, {"PA-32", 8, 0, 2},
};

class EngnLbls : public EngnPage {};

// 15 to 35 inHg and 0 to 60 gal/h: "35" and "60" are labels of no other gauge of these pages. The
// DA40 shows its manifold-pressure dial with the input wired.
TEST_F(EngnLbls, TheManifoldPressureAndFuelFlowDialsLabelTheirScalesInTheirTitlesUnits) {
  for (const lbl_case& c : CASES) {
    SCOPED_TRACE(c.name);
    kf::ftr_set(FTR_FFLOW_UNIT, UNIT_GPH);
    if (c.arfrm == 1) iop_zok_cnfg_set_cnfgd(IN_MAP);
    start(CDP_ENGN_MFD_TASK, c.arfrm);
    cache.gauge(c.map_rec, 15 * INHG, 35 * INHG);
    cache.gauge(c.ff_rec, 0, 60 * GPH);
    reopen();
    draw();
    EXPECT_TRUE(drew("35")) << "the manifold pressure's top label";
    EXPECT_TRUE(drew("60")) << "the fuel flow's top label";
    EXPECT_FALSE(drew("118524")) << "35 inHg converted twice";
  }
}

// The experimental family's fuel-pressure dial, 0 to 70 psi in steps of 10: "70" at its top.
TEST_F(EngnLbls, TheExperimentalFuelPressureDialLabelsItsScaleInPsi) {
  constexpr float PSI = 6894.7593f;
  start(CDP_ENGN_MFD_TASK, 27);
  cache.gauge(11, 0, 70 * PSI);
  reopen();
  draw();
  EXPECT_TRUE(drew("70"));
}

}  // namespace
