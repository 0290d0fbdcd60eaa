// The airport weather texts and chart tabs over an aviation database with identifiers: the WX
// view of KDEN shows its station's decoded METAR and its TAF from the data-link products, a
// 3-character airport takes the station of one letter and its identifier unless that 4-character
// identifier is itself a database airport, and the chart chosen on the INFO chart tab is the one
// the WX chart tab opens with, and back. The WX view and the WX chart tab of KDEN as pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "adb_hdr.h"
#include "adb_wpt_img.h"
#include "cdp_apt_sel.h"
#include "cdp_apt_wx.h"
#include "cdp_pg_apt.h"
#include "cdp_pg_apt_chrt_apt.h"
#include "cdp_pg_apt_wx.h"
#include "cht_task_stand_in.h"
#include "iop_wyk12_intf.h"
#include "mfd_pages_fixture.h"
#include "mpm_task_fake.h"
#include "page_picture.h"
#include "prx_intf.h"
#include "prx_rgn_writer.h"
#include "wx_prod_pack.h"

using mfd::row;

namespace {

// The largest use is -100 * DEG = -1193036800, which still fits int32_t; a longitude near 180
// degrees would come close to the limit.
constexpr int32_t DEG = 11930368;   // a multiple of 128 near one degree

// Copies the bytes in host order, so the target need not be aligned: the second block offset that
// install() writes is not on a 4-byte boundary.
void put32(uint8_t* p, uint32_t v) { memcpy(p, &v, 4); }

// Fixture holding the doubles that the airport page reads: the database image, the proximity
// region, the chart task and the weather region. SetUp() builds them all before a page opens; each
// test then adds products or charts, selects an airport and opens a view.
class AptWxDb : public MfdTask {
 protected:
  adbw::wpt_img img;
  stand_in::prx_rgn prx;
  stand_in::cht_task cht;
  uint8_t* rgn = nullptr;
  void SetUp() override {
    MfdTask::SetUp();
    prx_intf_reset_mapping();
    iop_wyk12_reset_mapping();
    cht_intf_reset_map();
    cht_intf_clr_avbl();
    prx.install();
    mpmf::install();
    // The group state is global and outlives a test, so a view, tab or chart choice left by an
    // earlier test would otherwise decide what the next one opens with.
    memset(&cdp_apt_grp_state, 0, sizeof cdp_apt_grp_state);
    cdp_apt_view_hndlrs[CDP_APT_VIEW_WX] = cdp_pg_apt_wx;
    cdp_apt_tab_hndlrs[CDP_APT_TAB_INFO] = cdp_pg_apt_chrt_info;
    cdp_apt_tab_hndlrs[CDP_APT_TAB_WX] = cdp_pg_apt_chrt_wx;
    img.rgns = {"K3CENTRAL"};
    // KDEN and DEN are both airports here, so the station KDEN belongs to the first and must not
    // be taken for the second. The latitudes differ to keep the three apart.
    const struct {
      const char* id;
      int32_t lat;
    } apts[] = {{"KDEN", 40}, {"DEN", 41}, {"KORD", 42}};
    for (const auto& a : apts) {
      adbw::wpt x;
      x.tbl = 0, x.ident = a.id, x.name = a.id, x.city = "TOWN";
      x.lat = a.lat * DEG;
      x.lon = -100 * DEG;
      img.w.push_back(x);
    }
    // The image has to be in place before adb_hdr_start(), whose result the assertion below
    // checks; the airport ids used by the tests come from this same image.
    kf::rgn_set(ADB_RGN, img.build());
    adb_hdr_start();
    ASSERT_EQ(adb_hdr_get_state(), ADB_HDR_PRESENT);
    prx.set_list(0, {img.id_of("KDEN", 0)});
    rgn = kf::iop_build_region(IOP_WYK12_WX_PATH, IOP_WYK12_WX_SIZE);
  }
  void TearDown() override {
    prx_intf_reset_mapping();
    iop_wyk12_reset_mapping();
    cht_intf_reset_map();
    MfdTask::TearDown();
  }
  // Writes product n where the reader looks for it: data at its own location, block offsets in the
  // 112-byte entries from 492, status in the 20-byte entries from 0. For n = 2 the offsets go to
  // 716 and 722 and the status bytes are 42, 56 and 57.
  void install(uint32_t n, const wxprod::product& p) {
    uint32_t size = 0;
    const int32_t at = iop_wyk12_get_prod_loc(n, &size);
    memcpy(rgn + at, p.data.data(), p.data.size());
    put32(rgn + 492 + 112 * n, p.blk0);
    put32(rgn + 492 + 112 * n + 6, p.blk1);
    rgn[20 * n + 2] = rgn[20 * n + 16] = rgn[20 * n + 17] = 1;
  }
  // KDEN's METAR and TAF in the first products.
  void install_kden() {
    wxprod::product m, t;
    std::string err;
    // KORD comes first, so KDEN's report is the second record and a reader that just took the
    // first one would show the wrong wind.
    ASSERT_TRUE(wxprod::pack_metar({"KORD 121851Z 00000KT 10SM CLR 15/M02 A3001",
                                    "KDEN 121853Z 27015G25KT 10SM -TSRA FEW040 BKN250CB 22/18 A2992"},
                                   &m, &err));
    ASSERT_TRUE(wxprod::pack_taf({"TAF KDEN 121720Z 1218/1324 27012KT P6SM SCT080 FM122100 30015G25KT P6SM BKN060"},
                                 &t, &err));
    install(CDP_APT_WX_METAR_A, m);
    install(CDP_APT_WX_TAF_A, t);
  }
  // n airport charts in the chart task's region.
  void charts(int n) {
    uint8_t* r = cht.region();
    for (int i = 0; i < n; ++i) {
      // Entries are 142 bytes apart. The name starts at 32 and is limited to 109 bytes with its
      // terminator, so it ends by byte 140 and stays inside its entry.
      uint8_t* e = r + 142 * i;
      memset(e, 0, 142);
      e[0] = 3;
      utl_put_le32(e + 2, static_cast<uint32_t>(100 + i));
      snprintf(reinterpret_cast<char*>(e + 32), 109, "AIRPORT DIAGRAM %d", i);
    }
    // The count answered here must match the entries written above, since the page's chart count
    // is checked against it.
    cht.answer_code(0x8002, stand_in::cht_task::i32(n));
    cht.answer_code(0x8004, stand_in::cht_task::i32(0));
  }
  static cdp_page_hndlr page() { return row("AIRPORT INFORMATION"); }
  void open(uint8_t view, uint8_t tab = 0) {
    // Root and stacked values are set alike and before the page change, so the page opens directly
    // on the wanted view and tab.
    cdp_apt_grp_state.root_view = cdp_apt_grp_state.stk_view = view;
    cdp_apt_grp_state.root_tab = cdp_apt_grp_state.stk_tab = tab;
    cdp_main_goto_page(ctx(), -1, page(), 0);
    run();
    ASSERT_NE(ctx()->top, nullptr);
    ASSERT_EQ(ctx()->top->handler, page());
  }
  static void to_page(uint16_t op, const void* payload, size_t n) {
    cdp_msg m;
    memset(&m, 0, sizeof m);
    m.op = op;
    // The message is addressed to the page on top at this moment, so a page must already be open;
    // run() then lets the task handle it before the caller checks anything.
    m.page = cdp_main_page_ref(ctx()->top);
    if (payload) memcpy(m.data, payload, n);
    queue(&m, sizeof m);
    run();
  }
};

TEST_F(AptWxDb, WxViewShowsTheStationsMetarAndTaf) {
  install_kden();
  cdp_apt_set_sel_wpt(0, img.id_of("KDEN", 0));
  open(CDP_APT_VIEW_WX);
  cdp_apt_wx_view v{};
  ASSERT_TRUE(cdp_pg_apt_wx_view_of(ctx()->top, &v));
  EXPECT_EQ(v.apt, img.id_of("KDEN", 0));
  const std::string metar = v.metar;
  // rfind() with position 0 matches only at the start, so this is a prefix test: 27015G25KT must
  // give direction 270, speed 15 and gusts 25 as the first lines. \x83 is the display font's knots
  // character.
  EXPECT_EQ(metar.rfind("WIND DIR: 270\nWIND SPD: 15\x83\nWIND GUSTS: 25\x83\nVISIBILITY: 10SM\n", 0), 0u) << metar;
  EXPECT_NE(metar.find("\nORIGINAL METAR TEXT:\nKDEN"), std::string::npos) << metar;
  EXPECT_EQ(v.metar_lines, static_cast<int32_t>(std::count(metar.begin(), metar.end(), '\n')));
  EXPECT_NE(std::string(v.taf).find("\nFM122100"), std::string::npos) << v.taf;
  // Field 3 is the list with the METAR lines; its count must equal the number of newlines, or rows
  // would be missing or empty at the end.
  auto* list = static_cast<cdp_fld_list_state*>(ctx()->top->fld_state[3]);
  EXPECT_EQ(list->count, v.metar_lines);
  to_page(CDP_OP_UPDATE, nullptr, 0);
  apt_picture::expect_page_picture(WX_REF_DIR, WX_OUT_DIR, "apt_wx_view");
}

// The WX chart tab of KDEN: its chart list, the METAR and TAF lists and the chart window.
TEST_F(AptWxDb, WxChartTabShowsTheChartAndTheTexts) {
  install_kden();
  charts(2);
  cdp_apt_set_sel_wpt(0, img.id_of("KDEN", 0));
  open(CDP_APT_VIEW_CHRT, CDP_APT_TAB_WX);
  cdp_apt_chrt_tab_view v{};
  ASSERT_TRUE(cdp_pg_apt_chrt_tab_view_of(ctx()->top, &v));
  EXPECT_EQ(v.wx, 1);
  EXPECT_EQ(v.count, 2);
  EXPECT_EQ(std::string(v.metar).rfind("WIND DIR: 270\n", 0), 0u) << v.metar;
  to_page(CDP_OP_UPDATE, nullptr, 0);
  apt_picture::expect_page_picture(WX_REF_DIR, WX_OUT_DIR, "apt_wx_chrt_tab");
}

TEST_F(AptWxDb, ThreeCharacterAirportSkipsAStationThatIsADatabaseAirport) {
  wxprod::product p;
  std::string err;
  ASSERT_TRUE(wxprod::pack_metar({"KDEN 121853Z 27015KT 10SM 22/18 A2992", "PDEN 121853Z 09005KT 10SM 22/18 A2992"},
                                 &p, &err));
  adb_apt_info a;
  adb_apt_get_info(img.id_of("DEN", 0), &a);
  ASSERT_EQ(a.ident[3], 0) << "a 3-character identifier";
  // DEN matches the last three letters of both stations. Record 0, KDEN, is skipped because the
  // database has an airport of that name, which leaves PDEN at index 1. KDEN itself, checked
  // below, matches record 0 in full.
  EXPECT_EQ(cdp_apt_wx_find_stn(p.data.data() + p.blk0, wxprod::METAR_REC, &a, 2), 1) << "KDEN is an airport";
  adb_apt_get_info(img.id_of("KDEN", 0), &a);
  EXPECT_EQ(cdp_apt_wx_find_stn(p.data.data() + p.blk0, wxprod::METAR_REC, &a, 2), 0);
}

TEST_F(AptWxDb, ChartChosenOnTheInfoTabIsTheWxTabsAndBack) {
  // Three charts make index 2 valid, and it differs from the first chart, so a tab that merely
  // started at 0 would fail the checks.
  charts(3);
  cdp_apt_set_sel_wpt(0, img.id_of("KORD", 0));
  // Both tabs have shown KORD once.
  open(CDP_APT_VIEW_CHRT, CDP_APT_TAB_WX);
  cdp_apt_chrt_tab_view v{};
  ASSERT_TRUE(cdp_pg_apt_chrt_tab_view_of(ctx()->top, &v));
  EXPECT_EQ(v.wx, 1);
  EXPECT_EQ(v.apt, img.id_of("KORD", 0));
  open(CDP_APT_VIEW_CHRT, CDP_APT_TAB_INFO);
  // The chart list is made the selected field before the choice is sent; the payload is the 16-bit
  // list index.
  ctx()->top->fld_sel = 3;
  const uint16_t chosen = 2;
  to_page(0x8047, &chosen, 2);
  ASSERT_TRUE(cdp_pg_apt_chrt_tab_view_of(ctx()->top, &v));
  EXPECT_EQ(v.index, 2);
  open(CDP_APT_VIEW_CHRT, CDP_APT_TAB_WX);
  ASSERT_TRUE(cdp_pg_apt_chrt_tab_view_of(ctx()->top, &v));
  EXPECT_EQ(v.index, 2) << "the WX tab opens with the chart chosen on the INFO tab";
  // Going back shows that opening the WX tab in between has not changed the choice; wx = 0
  // confirms that the view read is the INFO tab's.
  open(CDP_APT_VIEW_CHRT, CDP_APT_TAB_INFO);
  ASSERT_TRUE(cdp_pg_apt_chrt_tab_view_of(ctx()->top, &v));
  EXPECT_EQ(v.wx, 0);
  EXPECT_EQ(v.index, 2);
}

}  // namespace
