// The map's annunciations: an empty orientation box on a rotated map with the pointer active,
// the pointer banner's distances in feet and nautical miles, a map item named "UNKNOWN" without
// a name, and the duration label's hours and minutes.
#include <cstdio>
#include <string>

#include "mpm_fixture.h"
#include "mpm_nrst.h"
#include "mpm_ovl.h"

namespace {

using MpmAnnc = MpmTest;

TEST_F(MpmAnnc, TheOrientationBoxIsEmptyOnARotatedMapWithThePointerActive) {
  mpm_view* v = view(open(1, 0, 9));
  struct row {
    uint8_t orient, eff, ptr, forced;
    uint32_t txt;
  } rows[] = {{1, 1, 1, 0, 2973}, {1, 1, 0, 0, 4151}, {0, 0, 1, 0, 2952}, {3, 3, 0, 0, 2196},
              {3, 4, 0, 0, 2194}, {2, 2, 0, 0, 1221}, {1, 1, 1, 1, 2952}};
  for (const row& r : rows) {
    v->orient = r.orient, v->orient_eff = r.eff, v->ptr_active = r.ptr, v->north_up_forced = r.forced;
    EXPECT_EQ(mpm_orient_box_txt(v), r.txt) << +r.orient << " " << +r.ptr << " " << +r.forced;
  }
}

TEST_F(MpmAnnc, PointerDistancesInFeetAndNauticalMilesOrMetresAndKilometres) {
  struct row {
    float m;
    uint8_t units;
    const char* text;
  } rows[] = {{150.0f, 0, "492\x80"}, {200.0f, 0, "0.1\x88"}, {185198.9f, 0, "100\x88"},
              {2000000.0f, 0, " 1080\x88"}, {50.0f, 21, " 50\x87"}, {1500.0f, 21, "1.5\x82"}};
  for (const row& r : rows) {
    char t[8];
    mpm_ptr_dist_txt(r.m, r.units, t);
    EXPECT_EQ(std::string(t), r.text) << r.m;
  }
}

TEST_F(MpmAnnc, AnItemNamedUnknownHasNoNameAndDurationsPrintHoursAndMinutes) {
  char n[16] = "x";
  mpm_ptr_item it{};
  it.kind = MPM_ITEM_WPT;
  snprintf(it.text, sizeof it.text, "UNKNOWN");
  mpm_item_name_txt(&it, n, sizeof n);
  EXPECT_STREQ(n, "");
  snprintf(it.text, sizeof it.text, "KMKC");
  mpm_item_name_txt(&it, n, sizeof n);
  EXPECT_STREQ(n, "KMKC");
  // A line item takes its name from the map database: without a map feature there is no name.
  it.kind = MPM_ITEM_LINE;
  mpm_item_name_txt(&it, n, sizeof n);
  EXPECT_STREQ(n, "");
  char d[16];
  mpm_dur_txt(3725.0f, d);
  EXPECT_STREQ(d, "01h 02m");
  mpm_dur_txt(59.4f, d);
  EXPECT_STREQ(d, "00h 00m");
}

}  // namespace
