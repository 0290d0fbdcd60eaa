// The procedure, leg and airway tests' database: an airport KAPT (id 1000) with its detail block
// in section 11, a second airport KBBB without one, an intersection FIXAA and a VOR MKC, the
// size list of the procedure records and the procedure name texts. A test adds its lists and
// sections through its own callback.
#pragma once
#include <cmath>
#include <functional>

#include "adb_hdr.h"
#include "adb_proc_img.h"
#include "adb_wpt.h"
#include "clients_fixture.h"

class AdbProcTest : public ClientsTest {
 protected:
  static constexpr uint32_t DTL_HDR = 4;   // size(11)
  adbw::wpt_img m;
  uint32_t dtl_ofst = 0;                   // region offset of KAPT's detail block
  uint32_t sec11 = 0;                      // region offset of section 11
  bool grids = false;                      // the waypoints' position grids, for the nearest searches
  double apt2_lat = 39.0;                  // KBBB's latitude (degrees; KAPT is at 39 N 95 W)

  static int32_t scir(double deg) {
    return static_cast<int32_t>(std::lround(deg / 180.0 * 2147483648.0 / 128.0)) * 128;
  }

  // Builds and loads the database: KAPT's detail block holds lists (by flag bit); names are the
  // texts of section 12; more adds further sections.
  void load(const std::map<uint32_t, adbp::bytes>& lists, const std::vector<std::string>& names = {},
            std::function<void(adb_img&)> more = nullptr, int32_t apt_elev_ft = 1000) {
    m = adbw::wpt_img();
    m.rgns = {"K3CENTRAL"};
    m.grids = grids;
    adbw::wpt a;
    a.tbl = 0, a.ident = "KAPT", a.lat = scir(39.0), a.lon = scir(-95.0), a.name = "DEMO", a.city = "DEMO",
    a.elev_ft = apt_elev_ft;
    a.extra = [](uint8_t* r) { adbp::point_at_detail(r, 0); };
    m.w.push_back(a);
    a.ident = "KBBB", a.extra = nullptr, a.lat = scir(apt2_lat);
    m.w.push_back(a);
    adbw::wpt f;
    f.tbl = 1, f.ident = "FIXAA", f.lat = scir(39.5), f.lon = scir(-95.5);
    m.w.push_back(f);
    adbw::wpt v;
    v.tbl = 3, v.ident = "MKC", v.lat = scir(39.25), v.lon = scir(-94.75), v.name = "KANSAS", v.city = "KC";
    v.extra = [](uint8_t* r) { r[13] = 30; };   // 109500 kHz
    m.w.push_back(v);
    m.more = [&](adb_img& db) {
      adbp::put_sizes(db);
      adbp::put_names(db, names.empty() ? std::vector<std::string>{"NONE"} : names);
      adbp::put_details(db, DTL_HDR, {adbp::detail(DTL_HDR, lists)});
      sec11 = db.secs[11].ofst;
      dtl_ofst = sec11;
      if (more) more(db);
    };
    kf::rgn_set(ADB_RGN, m.build());
    adb_hdr_read_dir();
    adb_hdr_check();
    adb_hdr_read_size_tbl();
    adb_hdr_reset_marks();
  }
  uint32_t apt() const { return m.id_of("KAPT", 0); }
  uint32_t apt2() const { return m.id_of("KBBB", 0); }
  uint32_t fix() const { return m.id_of("FIXAA", 1); }
  uint32_t vor() const { return m.id_of("MKC", 3); }
  // Start of the list of flag bit within KAPT's detail block, for lists the block holds.
  uint32_t list_start(const std::map<uint32_t, adbp::bytes>& lists, uint32_t bit) const {
    uint32_t at = dtl_ofst + DTL_HDR + static_cast<uint32_t>(lists.size()) * adbp::S(1);
    for (auto& l : lists) {
      if (l.first == bit) return at;
      at += static_cast<uint32_t>(l.second.size());
    }
    return 0xFFFFFF;
  }
};
