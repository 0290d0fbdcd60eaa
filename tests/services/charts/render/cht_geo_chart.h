// A geo-referenced chart file for the tests: the properties 101, 150, 102, 103, 104 and 105
// with a Lambert or Mercator projection, each part switchable, and one point record.
#pragma once
#include <cmath>
#include <vector>

#include "cht_chart_writer.h"
#include "cht_geo.h"

namespace rend_test {

// Written as six bytes. The degrees carry the sign for the whole angle, and frac counts
// ten-thousandths of a second, so 5000 is half a second.
struct Dms {
  int16_t deg;
  int8_t min, sec;
  int16_t frac;
};
Dms dms_of(double v) {  // whole minutes are enough for these charts
  const double a = std::fabs(v);
  int deg = int(a), min = int(std::lround((a - deg) * 60));
  // Rounding can reach a full 60 minutes: 29.995 leaves 59.7, which rounds to 60 and has to become
  // 30 degrees 0 minutes.
  if (min == 60) ++deg, min = 0;
  return {int16_t(v < 0 ? -deg : deg), int8_t(min), 0, 0};
}
void put_dms(Bytes& b, Dms d) { b.u16(uint16_t(d.deg)).u8(uint8_t(d.min)).u8(uint8_t(d.sec)).u16(uint16_t(d.frac)); }

struct Prop {
  int16_t code;
  Bytes b;
};

// Tests change fields before calling file(). The boxes are in reference units with y upward; the
// default s of 10 turns the main box into chart x 0..1000 and y -800..0.
struct GeoChart {
  uint8_t proj_type = 2;  // Lambert
  double lat0 = 23, lon0 = -96, p1 = 33, p2 = 45;
  float s = 10, x0 = 0, y0 = 0;
  int32_t main_box[4] = {0, 0, 10000, 8000};
  double c1lat = 30, c1lon = -105, c2lat = 45, c2lon = -75;
  bool info = true, plan = true, inset = true;
  uint8_t info_byte14 = 0x10;  // high nibble 1: geographically referenced
  int32_t plan_box[4] = {0, 6000, 2000, 8000};
  int32_t inset_box[4] = {8000, 0, 10000, 2000};

  std::vector<uint8_t> file() const {
    std::vector<Prop> props;
    if (info) {
      Prop p{CHT_PROP_INFO, {}};
      // The 14 zeros put info_byte14 at offset 14 and make the payload 16 bytes, the size a
      // reader's buffer needs.
      p.b.zeros(14).u8(info_byte14).u8(inset ? 1 : 0);
      props.push_back(p);
    }
    Prop sc{CHT_PROP_SCALE, {}};
    sc.b.f32(s).f32(x0).f32(y0);
    props.push_back(sc);
    Prop pj{CHT_PROP_PROJ, {}};
    pj.b.u8(proj_type).u8(0);
    for (double a : {0.0, lat0, lon0, p1, p2}) put_dms(pj.b, dms_of(a));
    pj.b.zeros(4);
    props.push_back(pj);
    Prop mn{CHT_PROP_MAIN, {}};
    for (int32_t v : main_box) mn.b.u32(uint32_t(v));
    for (double a : {c1lat, c1lon, c2lat, c2lon}) put_dms(mn.b, dms_of(a));
    props.push_back(mn);
    if (plan) {
      Prop p{CHT_PROP_PLAN, {}};
      for (int32_t v : plan_box) p.b.u32(uint32_t(v));
      props.push_back(p);
    }
    if (inset) {
      Prop p{CHT_PROP_INSET, {}};
      for (int32_t v : inset_box) p.b.u32(uint32_t(v));
      props.push_back(p);
    }
    Page page{"GEO", {}};
    page.b.u8(0x80).u8(0x08).u16(uint16_t(props.size()));
    // Each payload follows its code and byte length, and the count above comes from props, so a
    // part switched off leaves no gap.
    for (const Prop& p : props) page.b.u16(uint16_t(p.code)).u16(uint16_t(p.b.b.size())).b.insert(
        page.b.b.end(), p.b.b.begin(), p.b.b.end());
    page.b.u16(1).u8(1).u8(0).u16(500).u16(uint16_t(-400));
    return chart_file({page});
  }
};

}  // namespace rend_test
