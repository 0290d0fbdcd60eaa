// The flight-phase sources of the engine: when the landing and takeoff phases start and end.
#include <gtest/gtest.h>

#include "mon_src_phase.h"

namespace {

// One evaluation: the readings at a time and the phase's output after it.
struct row {
  uint32_t ms;
  int gnd;     // -1 undecided
  float hgt;   // < -1e6: not valid
  float ias;   // < 0: not valid
  bool out;
};

// Lies below the -1e6 limit that in_of tests, so a row with this height gets hgt_ok false.
const float NONE = -1e9f;

// A ground state of -1 becomes gnd 0 with gnd_ok false. An invalid height or speed is still copied
// as it is, and just its flag marks it.
mon_phase_in in_of(const row& r) {
  mon_phase_in in{};
  in.gnd_ok = r.gnd >= 0;
  in.gnd = static_cast<uint8_t>(r.gnd < 0 ? 0 : r.gnd);
  in.hgt_ok = r.hgt > -1e6f;
  in.hgt = r.hgt;
  in.ias_ok = r.ias >= 0;
  in.ias = r.ias;
  return in;
}

void run_ldg(const char* what, std::initializer_list<row> rows) {
  SCOPED_TRACE(what);
  // One zeroed state is carried through the whole list, so a row's result depends on the rows
  // before it and they must stand in time order.
  mon_phase p{};
  int i = 0;
  for (const row& r : rows) {
    const mon_phase_in in = in_of(r);
    mon_ldg_phase_step(&p, &in, r.ms);
    EXPECT_EQ(p.out, r.out) << "row " << i++;
  }
}

TEST(MonPhase, LandingStartsAtTouchdownOrDescentThrough400FtAndEnds) {
  run_ldg("touchdown, then 25 s on the ground", {{1000, 0, 50, 40, false},
                                                 {2000, 1, 0, 35, true},
                                                 {26000, 1, 0, 30, true},
                                                 {27001, 1, 0, 30, false}});
  // The first row supplies a height above 121.9 m, from which the second can descend through it.
  run_ldg("descent through 121.9 m, then back above 182.9 m", {{1000, 0, 130, 40, false},
                                                              {2000, 0, 120, 40, true},
                                                              {3000, 0, 182, 40, true},
                                                              {4000, 0, 183, 40, false}});
  run_ldg("slow or no airspeed ends it", {{1000, 0, 130, 40, false}, {2000, 0, 120, 20, false}});
  // The limit is inclusive: started at 1000, the phase is exactly 90 s old at 91000 and still on,
  // and 1 ms later it is off.
  run_ldg("at most 90 s", {{0, 0, 130, 40, false}, {1000, 0, 120, 40, true}, {91000, 0, 100, 40, true},
                           {91001, 0, 100, 40, false}});
  run_ldg("no start from an undecided or first sample", {{1000, -1, NONE, 40, false}, {2000, 1, NONE, 40, false}});
}

TEST(MonPhase, TakeoffStartsAtLiftOffOrAcceleration) {
  struct trow {
    uint32_t ms;
    int gnd;
    float alt;
    float ias;
    bool out, started;
  };
  const struct {
    const char* what;
    std::vector<trow> rows;
  } cases[] = {
      {"lift-off, then 25 s airborne", {{1000, 1, 300, 30, false, false}, {2000, 0, 301, 32, true, true},
                                        {27000, 0, 350, 40, true, false}, {27001, 0, 350, 40, false, false}}},
      {"through 50 kt, then 400 ft above the field", {{1000, 1, 300, 20, false, false}, {2000, 1, 300, 26, true, true},
                                                      {3000, 0, 421, 40, true, false}, {4000, 0, 422, 40, false, false}}},
      {"without pressure altitude nothing starts", {{1000, 1, NONE, 20, false, false}, {2000, 0, NONE, 30, false, false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    mon_phase p{};
    float fld = 9.9e24f;
    int i = 0;
    for (const trow& r : c.rows) {
      // The altitude travels in the height field; the last false just fills out, which in_of does
      // not read.
      const mon_phase_in in = in_of({r.ms, r.gnd, r.alt, r.ias, false});
      bool started = false;
      EXPECT_EQ(mon_tkof_phase_step(&p, &in, fld, r.ms, &started), r.ias >= 0);
      // The caller keeps the field altitude, taken from the row that starts the phase. Started at
      // 300 m, the 121.9 m climb ends at 421.9, so 421 is still on and 422 is off.
      if (started) fld = r.alt;
      EXPECT_EQ(p.out, r.out) << "row " << i;
      EXPECT_EQ(started, r.started) << "row " << i++;
    }
  }
}

}  // namespace
