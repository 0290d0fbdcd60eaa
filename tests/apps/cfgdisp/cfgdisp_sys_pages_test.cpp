// The system pages of configuration mode on the kernel test double: SYSTEM STATUS (indicators,
// the unit list, the database rows, the manifest, the unlock sequence), SYSTEM CONFIGURATION
// (toggles, "SET ONLN", storing the configured set) and TIME CONFIGURATION (the split of the
// system date and time, the date-time packet checked against GNU date).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "cdp_fld_sel.h"
#include "cdp_skey.h"
#include "cfgdisp.h"
#include "cfgdisp_pages.h"
#include "cfgdisp_shell.h"
#include "res_bank.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iop_prod_info.h"
#include "mdb_intf.h"
#include "prx_taws_intf.h"
#include "sys_pilot_prof_pvg.h"
#include "sys_usr_ftr.h"
#include "krnl_fake.h"
#include "cfgdisp_text_gap.h"

namespace {

enum : uint32_t { ROW_TIME = 1, ROW_AUDIO = 3, ROW_SYSTEM = 9, ROW_SETUP = 11, ROW_CDU = 14, IOP_B_TASK = 26, IOP_C_TASK = 27 };

cdp_page_hndlr row(uint32_t r) { return cfg_page_tbl[r].handler; }

kf::bytes msg_bytes(const cdp_msg& m) {
  return kf::bytes(reinterpret_cast<const uint8_t*>(&m), reinterpret_cast<const uint8_t*>(&m) + sizeof m);
}

class CfgSysPages : public ::testing::Test {
 protected:
  void SetUp() override {
    kf::reset();
    __atomic_store_n(iop_prod_data_desc.slot, nullptr, __ATOMIC_RELEASE);
    __atomic_store_n(iohub_cnfg_mngr_intf_desc.slot, nullptr, __ATOMIC_RELEASE);
    __atomic_store_n(prx_taws_intf_desc.slot, nullptr, __ATOMIC_RELEASE);
    cdp_cnfg_set_unlock_seq(nullptr);
    kf::reset_lpbk();
    kf::hsdb_set_online(0);
    kf::set_caller(CFG_TASK);
    kf::set_proc_status(1, 5);
    const uint32_t own_unit = 4;   // MFD1
    kf::var_set(35, &own_unit, sizeof own_unit);
    set_u8_var(28, 2);
    std::vector<kf::iop_pkt> pkts;
    for (uint16_t id : {394, 395, 675, 676}) pkts.push_back({id, 1});
    pkts.push_back({5, 8});
    ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_C, pkts), nullptr);
    kf::iop_store_pkt(kf::IOP_STORE_C, 5, kf::bytes(8, 0));
    ground(true);
  }
  void TearDown() override {
    __atomic_store_n(prx_taws_intf_desc.slot, nullptr, __ATOMIC_RELEASE);
    __atomic_store_n(iop_prod_data_desc.slot, nullptr, __ATOMIC_RELEASE);
    __atomic_store_n(iohub_cnfg_mngr_intf_desc.slot, nullptr, __ATOMIC_RELEASE);
    kf::reset();
  }
  static void set_u8_var(uint32_t v, uint8_t x) { kf::var_set(v, &x, sizeof x); }
  // The weight-on-wheels packets of I/O process C: on the ground or in the air.
  static void ground(bool on) {
    for (uint16_t id : {394, 395, 675, 676}) kf::iop_store_pkt(kf::IOP_STORE_C, id, kf::bytes{uint8_t(on)});
  }
  static void start() {
    kf::start_task(CFG_TASK, cdp_main_task, CFG_PROC, "CDP_config");
    ASSERT_TRUE(kf::post(CFG_TASK, 0x10)) << fault();
    ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_SYS_STATUS));
    run();   // the first update
  }
  static cdp_ctx* ctx() { return cdp_main_ctx(); }
  static void run() { ASSERT_TRUE(kf::post(CFG_TASK, 0x2)) << fault(); }
  static std::string fault() {
    if (kf::kills().empty() && kf::logs().empty()) return "";
    const HWM_err_rprt_type& r = kf::kills().empty() ? kf::logs().back() : kf::kills().back().rec;
    return std::string(r.file_name, strnlen(r.file_name, 21)) + " line " + std::to_string(r.line_nmbr);
  }
  static void queue_op(uint16_t op) {
    cdp_msg m{};
    m.op = op;
    m.page = cdp_main_page_ref(ctx()->top);
    kf::push_msg(CFG_TASK, msg_bytes(m));
  }
  static void update() {
    queue_op(CDP_OP_UPDATE);
    run();
  }
  static void key(uint16_t code, int8_t steps = 1) {
    cdp_msg m{};
    m.op = CDP_OP_KEY;
    m.data[0] = uint8_t(steps);
    m.data[2] = uint8_t(code);
    m.data[3] = uint8_t(code >> 8);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  static void softkey(uint8_t index) {
    cdp_msg m{};
    m.op = CDP_OP_SKEY_PRESS;
    m.data[0] = index;
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  static void open_row(uint32_t r) {
    cdp_main_goto_page(ctx(), -1, row(r), 0);
    run();
    ASSERT_EQ(ctx()->top->handler, row(r));
  }
  // A choice of the LIST PAGE for the setting field f of the page on top.
  static void choose(uint8_t f, uint16_t item) {
    ctx()->top->fld_sel = f;
    cdp_msg m{};
    m.op = 0x8047;
    m.page = cdp_main_page_ref(ctx()->top);
    m.data[2] = uint8_t(item);
    m.data[3] = uint8_t(item >> 8);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  }
  static uint8_t reg_u8(uint32_t tag) {
    const kf::bytes b = kf::reg_get(tag);
    return b.empty() ? 0xFF : b[0];
  }
  static uint8_t px(int x, int y) { return kf::wnd(ctx()->stg_wnd).px[size_t(y) * 1024 + x]; }
  template <class T>
  static T* data() {
    return static_cast<T*>(ctx()->top->data);
  }
  // The configuration-manager requests sent to I/O process B.
  static std::vector<iohub_cnfg_mngr_rqst> cnfg_rqsts() {
    std::vector<iohub_cnfg_mngr_rqst> out;
    for (const kf::sent& s : kf::sends())
      if (s.to == IOP_B_TASK && s.op() == IOHUB_CNFG_MNGR_RQST && s.data.size() >= sizeof(iohub_cnfg_mngr_rqst)) {
        iohub_cnfg_mngr_rqst r;
        memcpy(&r, s.data.data(), sizeof r);
        out.push_back(r);
      }
    return out;
  }
  static uint32_t var_u32(uint32_t v) {
    const kf::bytes b = kf::var_get(v);
    uint32_t x = 0;
    memcpy(&x, b.data(), b.size() < 4 ? b.size() : 4);
    return x;
  }
};

// ---- SYSTEM STATUS ----

TEST_F(CfgSysPages, IndicatorsFromTheBusAndThisDisplay) {
  start();
  auto* d = data<cfg_sys_sts_data>();
  EXPECT_EQ(d->ind[0], CFG_IND_ON) << "MFD1: this display";
  for (uint32_t i = 1; i < CFG_SYS_UNIT_CNT; ++i) EXPECT_EQ(d->ind[i], CFG_IND_OFF) << cfg_sys_units[i].label;
  const uint8_t on = px(81 + 6, 54 + 6), off = px(81 + 6, 84 + 6);
  EXPECT_NE(on, off);
  EXPECT_EQ(px(416 + 6, 54 + 6), off);
  kf::hsdb_set_online(0x1 | 0x200);   // PFD1 and PXO2 come online
  update();
  EXPECT_EQ(d->ind[1], CFG_IND_ON);
  EXPECT_EQ(d->ind[4], CFG_IND_ON);
  EXPECT_EQ(d->ind[2], CFG_IND_OFF);
  EXPECT_EQ(px(81 + 6, 84 + 6), on);
  EXPECT_EQ(px(416 + 6, 84 + 6), on);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgSysPages, UnitListSortedByNameWithStatusAndBlanksForAnUnreadableRecord) {
  uint8_t* pd = kf::iop_build_region(IOP_PROD_DATA_PATH, IOP_PROD_DATA_SIZE);
  ASSERT_NE(pd, nullptr);
  pd[1] = 1;    // a unit reporting through store D
  pd[12] = 1;   // PFD1 by its port id: no record readable
  pd[14] = 1;   // PFD2 likewise
  pd[20] = 2;   // not a reporting unit
  pd[74] = 1;   // this display by its product-data slot as well
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_D, {{48, 24}}), nullptr);
  kf::bytes info(24, 0);
  memcpy(info.data(), "011-00123-00", 12);
  memcpy(info.data() + 16, "2.10", 4);
  kf::iop_store_pkt(kf::IOP_STORE_D, 48, info);
  start();
  auto* d = data<cfg_sys_sts_data>();
  ASSERT_EQ(d->count, 4u);
  // Unnamed first, then "MFD 1" once (by its port id 13, though slot 74 names it too), "PFD 1",
  // "PFD 2".
  const uint8_t slots[] = {1, 13, 12, 14};
  const char* status[] = {"UNKNOWN", "OK", "UNKNOWN", "UNKNOWN"};
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(d->rows[i].slot, slots[i]);
    EXPECT_STREQ(std::string(d->rows[i].status, strnlen(d->rows[i].status, 8)).c_str(), status[i]);
  }
  EXPECT_STREQ(d->rows[0].pn, "011-00123-00");
  EXPECT_EQ(std::string(d->rows[1].pn, 12), "417-K4853-6A");
  // This display's notice ends within its copyright field: nothing of it in the serial number.
  const cfg_unit_row& own = d->rows[1];
  EXPECT_GT(strnlen(own.copyright, sizeof own.copyright), 0u);
  EXPECT_LT(strnlen(own.copyright, sizeof own.copyright), sizeof own.copyright);
  EXPECT_EQ(strnlen(own.serial, sizeof own.serial), 0u);
  // PFD1's record cannot be read: single blanks and zeros, its name and status kept.
  const cfg_unit_row& pfd1 = d->rows[2];
  EXPECT_STREQ(pfd1.pn, " ");
  EXPECT_STREQ(pfd1.ver, " ");
  EXPECT_STREQ(pfd1.desc, " ");
  EXPECT_EQ(pfd1.model, 0u);
  EXPECT_EQ(pfd1.funcs, 0u);
  EXPECT_EQ(pfd1.name_txt, 3163);
  EXPECT_EQ(ctx()->top->fld_flags[0], 3) << "a list with units is selectable";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgSysPages, DatabaseRowsOnlyWhileThisDisplayIsSelected) {
  uint8_t* pd = kf::iop_build_region(IOP_PROD_DATA_PATH, IOP_PROD_DATA_SIZE);
  pd[1] = 1;
  start();
  auto* d = data<cfg_sys_sts_data>();
  update();
  EXPECT_EQ(d->list.crsr, 0);
  EXPECT_EQ(d->rows[0].slot, 1);
  EXPECT_EQ(d->db_shown, 0);
  EXPECT_STREQ(d->vals.status, "UNKNOWN");
  // The cursor on this display (port id 13): the rows show from the next update on.
  for (int16_t r = 0; r < d->count; ++r)
    if (d->rows[r].slot == 13) d->list.crsr = r;
  ASSERT_NE(d->list.crsr, 0);
  update();
  EXPECT_EQ(d->db_shown, 1);
  EXPECT_STREQ(d->vals.pn, "417-K4853-6A");
  EXPECT_STREQ(d->vals.status, "OK");
  EXPECT_STREQ(d->db_text[3], "NOT AVAILABLE") << "no map task";
  d->list.crsr = 0;
  update();
  EXPECT_EQ(d->db_shown, 0);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// The map task names its databases in texts of up to 50 characters; the RAMPGLIDE row shows the
// first and the last word of its name, whatever their length.
TEST_F(CfgSysPages, MapDatabaseRowsTakeTheWholeName) {
  kf::set_replier(MDB_MAP_TSK, [](const kf::bytes& rq, tsk_reply_type* rp) -> uint32_t {
    const uint16_t db = uint16_t(rq[6] | rq[7] << 8);
    const char* name = db == 25 ? "DEMOGRAPHIC SAFETYTAXI RAMP AND GLIDE NAVIGATIONAL" : "DEMO BASEMAP 1.00";
    uint8_t out[56] = {1, 0, 100, 0};
    memcpy(out + 4, name, strlen(name));
    const uint32_t k = std::min<uint32_t>(sizeof out, rp->size);
    memcpy(rp->buf, out, k);
    rp->size = k;
    rp->result = 0;
    return 0u;
  });
  uint8_t* pd = kf::iop_build_region(IOP_PROD_DATA_PATH, IOP_PROD_DATA_SIZE);
  ASSERT_NE(pd, nullptr);
  start();
  auto* d = data<cfg_sys_sts_data>();
  kf::set_replier(MDB_MAP_TSK, nullptr);
  EXPECT_STREQ(d->db_text[3], "DEMO BASEMAP 1.00");
  EXPECT_STREQ(d->db_text[4], "DEMOGRAPHIC NAVIGATIONAL");
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// The demo card's basemap name, whole, runs past the DATA box (its edge at x 1002) in the value
// font from the rows' x 513: the row takes the largest smaller font that holds it, so the name
// ends inside the box; a name that fits keeps the value font.
TEST_F(CfgSysPages, ALongBasemapNameEndsWholeInsideTheDataBox) {
  static const char LONG_NAME[] = "DEMO DATA - NOT FOR NAVIGATION BASEMAP 1.00";
  kf::set_replier(MDB_MAP_TSK, [](const kf::bytes& rq, tsk_reply_type* rp) -> uint32_t {
    const uint16_t db = uint16_t(rq[6] | rq[7] << 8);
    const char* name = db == 25 ? "DEMO 1.00" : LONG_NAME;
    uint8_t out[56] = {1, 0, 100, 0};
    memcpy(out + 4, name, strlen(name));
    const uint32_t k = std::min<uint32_t>(sizeof out, rp->size);
    memcpy(rp->buf, out, k);
    rp->size = k;
    rp->result = 0;
    return 0u;
  });
  uint8_t* pd = kf::iop_build_region(IOP_PROD_DATA_PATH, IOP_PROD_DATA_SIZE);
  ASSERT_NE(pd, nullptr);
  pd[1] = 1;
  start();
  kf::set_replier(MDB_MAP_TSK, nullptr);
  auto* d = data<cfg_sys_sts_data>();
  update();
  for (int16_t r = 0; r < d->count; ++r)
    if (d->rows[r].slot == 13) d->list.crsr = r;
  update();
  ASSERT_EQ(d->db_shown, 1);
  EXPECT_STREQ(d->db_text[3], LONG_NAME) << "the name is asked for whole";
  constexpr uint32_t VAL_STYLE = 0x201026;
  constexpr int VAL_X = 513, BOX_EDGE = 216 + 788 - 2, BASEMAP_Y = 463 + 3 * 30, RAMP_Y = BASEMAP_Y + 30;
  auto row_span = [](int y) { return cfg_lit_in(VAL_X - 10, 1024, y - 14, y + 14, {VAL_STYLE}); };
  cfg_clear_canvas();
  update();
  const cfg_lit_span basemap = row_span(BASEMAP_Y), ramp = row_span(RAMP_Y);
  ASSERT_GE(basemap.x0, VAL_X) << "the basemap's name is not drawn at its place";
  EXPECT_LT(basemap.x1, BOX_EDGE - 1) << "the basemap's name runs to or past the DATA box's edge";
  // Drawn alone in the value font, the whole name reaches past the edge: the row's font is smaller.
  cfg_clear_canvas();
  cfg_pg_draw_text(ctx(), VAL_X, BASEMAP_Y, VAL_STYLE, LONG_NAME, 280);
  EXPECT_GE(row_span(BASEMAP_Y).x1, BOX_EDGE) << "the name fits the value font: the case shows nothing";
  // The shorter RAMPGLIDE name keeps the value font.
  cfg_clear_canvas();
  cfg_pg_draw_text(ctx(), VAL_X, RAMP_Y, VAL_STYLE, "DEMO 1.00", 280);
  const cfg_lit_span alone = row_span(RAMP_Y);
  EXPECT_EQ(ramp.x0, alone.x0);
  EXPECT_EQ(ramp.x1, alone.x1);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// A database header record in the regions' production-data layout: the name at 72, the
// version at 118.
kf::bytes db_region(const char* name, const char* version) {
  kf::bytes r(1024, 0);
  memcpy(r.data() + 16 + 72, name, strlen(name));
  memcpy(r.data() + 16 + 118, version, strlen(version));
  return r;
}

TEST_F(CfgSysPages, DatabaseRowsReadTheTerrainAndObstacleHeaders) {
  uint8_t* pd = kf::iop_build_region(IOP_PROD_DATA_PATH, IOP_PROD_DATA_SIZE);
  pd[1] = 1;
  kf::rgn_set(10, db_region("Worldwide Terrain", "2.00"));
  kf::rgn_set(21, db_region("US Obstacles", "2.00"));
  start();
  auto* d = data<cfg_sys_sts_data>();
  update();
  for (int16_t r = 0; r < d->count; ++r)
    if (d->rows[r].slot == 13) d->list.crsr = r;
  update();
  ASSERT_EQ(d->db_shown, 1);
  EXPECT_STREQ(d->db_text[5], "Worldwide 2.00");
  EXPECT_STREQ(d->db_text[7], "US 04B1") << "the obstacle database by its cycle code";
  EXPECT_STREQ(d->db_text[6], "NOT AVAILABLE") << "no airport-terrain database";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// The aviation database's row: this process reads the database's header itself (the shell
// starts no display application's client libraries), so the row shows its name's first word and
// its cycle, as the power-up page does; before, it said NOT AVAILABLE with a database loaded.
TEST_F(CfgSysPages, DatabaseRowsShowTheAviationDatabasesCycle) {
  FILE* f = fopen(DEMO_ADB, "rb");
  ASSERT_NE(f, nullptr) << DEMO_ADB;
  kf::bytes head(8192);
  head.resize(fread(head.data(), 1, head.size(), f));
  fclose(f);
  ASSERT_EQ(head.size(), 8192u);
  uint8_t* pd = kf::iop_build_region(IOP_PROD_DATA_PATH, IOP_PROD_DATA_SIZE);
  pd[1] = 1;
  kf::rgn_set(6, head);
  start();
  auto* d = data<cfg_sys_sts_data>();
  update();
  for (int16_t r = 0; r < d->count; ++r)
    if (d->rows[r].slot == 13) d->list.crsr = r;
  update();
  ASSERT_EQ(d->db_shown, 1);
  const int cycle = head[129] | head[130] << 8;
  EXPECT_EQ(std::string(d->db_text[2]), "DEMO " + std::to_string(cycle));
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

cfg_manifest manifest() {
  const kf::bytes b = kf::reg_get(CFG_MANIFEST_TAG);
  cfg_manifest m{};
  EXPECT_EQ(b.size(), sizeof m);
  memcpy(&m, b.data(), b.size() < sizeof m ? b.size() : sizeof m);
  return m;
}

TEST_F(CfgSysPages, ManifestKeepsItsHeaderAndListsEachPartAndVersionOnce) {
  cfg_manifest old{};
  memcpy(old.sys_pn, "006-B0001-00", 12);
  memcpy(old.sys_ver, "3.00", 4);
  memset(old.ent, 'x', sizeof old.ent);
  kf::reg_set(CFG_MANIFEST_TAG, kf::bytes(reinterpret_cast<uint8_t*>(&old), reinterpret_cast<uint8_t*>(&old) + sizeof old));
  uint8_t* pd = kf::iop_build_region(IOP_PROD_DATA_PATH, IOP_PROD_DATA_SIZE);
  pd[1] = 1;
  pd[12] = 1;   // blanks: no entry
  ASSERT_NE(kf::iop_build_store(kf::IOP_STORE_D, {{48, 24}}), nullptr);
  kf::bytes info(24, 0);
  memcpy(info.data(), "011-00123-00", 12);
  memcpy(info.data() + 16, "2.10", 4);
  kf::iop_store_pkt(kf::IOP_STORE_D, 48, info);
  set_u8_var(13, 1);   // registry backups enabled
  start();
  softkey(0);
  const cfg_manifest m = manifest();
  EXPECT_EQ(std::string(m.sys_pn, 12), "006-B0001-00") << "the header as it was";
  EXPECT_EQ(std::string(m.sys_ver, 4), "3.00");
  // The unit of slot 1, then this display once for its two rows.
  EXPECT_EQ(std::string(m.ent[0].pn), "011-00123-00");
  EXPECT_EQ(std::string(m.ent[0].ver, 4), "2.10");
  EXPECT_EQ(std::string(m.ent[1].pn, 12), "417-K4853-6A");
  for (uint32_t i = 2; i < CFG_MANIFEST_ENTS; ++i) {
    const cfg_manifest_ent zero{};
    EXPECT_EQ(memcmp(&m.ent[i], &zero, sizeof zero), 0) << i;
  }
  EXPECT_EQ(kf::reg_get(CFG_MANIFEST_TAG + 2000).size(), sizeof m) << "its backup";
  // Another softkey index is reported and stores nothing.
  kf::reg_set(CFG_MANIFEST_TAG, kf::bytes(sizeof m, 0));
  const size_t logged = kf::logs().size();
  softkey(1);
  EXPECT_EQ(kf::logs().size(), logged + 1);
  EXPECT_EQ(kf::reg_get(CFG_MANIFEST_TAG), kf::bytes(sizeof m, 0));
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgSysPages, ManifestHoldsThirtyUnits) {
  cfg_unit_row rows[CFG_UNIT_ROWS];
  for (uint32_t i = 0; i < 32; ++i) {
    memset(&rows[i], 0, sizeof rows[i]);
    snprintf(rows[i].pn, sizeof rows[i].pn, "011-%05u-00", i == 7 ? 6u : i);   // rows 6 and 7 alike
    memcpy(rows[i].ver, "1.00", 4);
  }
  cfg_manifest m{};
  memcpy(m.sys_pn, "HDR", 3);
  EXPECT_EQ(cfg_sys_sts_manifest(rows, 32, &m), 30u);
  EXPECT_EQ(std::string(m.sys_pn), "HDR");
  EXPECT_EQ(std::string(m.ent[6].pn), "011-00006-00");
  EXPECT_EQ(std::string(m.ent[7].pn), "011-00008-00") << "the repeat left out";
  EXPECT_EQ(std::string(m.ent[29].pn), "011-00030-00");
  // The 31st distinct unit (row 31) has no place.
}

TEST_F(CfgSysPages, UnlockSequenceLiftsTheInAirLockout) {
  // The sequence is the kernel setting, taken as the application starts.
  kf::set_krnl_setting("cfg_unlock_keys", "20,21,22,23");
  ground(false);
  start();
  kf::set_krnl_setting("cfg_unlock_keys", nullptr);
  uint16_t seq[4];
  ASSERT_TRUE(cdp_cnfg_get_unlock_seq(seq));
  EXPECT_EQ(seq[3], 23);
  ASSERT_TRUE(cdp_cnfg_is_in_air_lockout());
  // Without a sequence nothing unlocks.
  cdp_cnfg_set_unlock_seq("");
  for (uint16_t k : {20, 21, 22, 23}) key(k);
  EXPECT_TRUE(cdp_cnfg_is_in_air_lockout());
  for (const char* bad : {"20,21,22", "20,21,22,23,24", "a,b,c,d", "20;21;22;23", "", "20,21,22,99999"}) {
    cdp_cnfg_set_unlock_seq(bad);
    EXPECT_FALSE(cdp_cnfg_get_unlock_seq(seq)) << bad;
  }
  cdp_cnfg_set_unlock_seq("20,21,22,23");
  // Releases do not count; a wrong key breaks the sequence.
  for (uint16_t k : {20, 21, 0x8000 | 21, 22, 24}) key(k);
  EXPECT_TRUE(cdp_cnfg_is_in_air_lockout());
  for (uint16_t k : {20, 21, 0x4000 | 22, 22, 23}) key(k);
  EXPECT_FALSE(cdp_cnfg_is_in_air_lockout());
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// ---- SYSTEM CONFIGURATION ----

TEST_F(CfgSysPages, ToggleStoresTheConfiguredSet) {
  const uint32_t present = 0x4 | 0x100;
  kf::var_set(25, &present, sizeof present);
  start();
  open_row(ROW_SYSTEM);
  auto* d = data<cfg_system_data>();
  EXPECT_EQ(d->state[0], CFG_IND_ON);
  EXPECT_EQ(d->state[3], CFG_IND_ON);
  EXPECT_EQ(d->state[1], CFG_IND_OFF);
  kf::clear_sends();
  // The cursor onto PFD1 (field 1), then ENT.
  key(40);
  key(57, 1);
  ASSERT_EQ(ctx()->top->fld_sel, 1);
  key(33);
  EXPECT_EQ(d->state[1], CFG_IND_ON);
  const auto rq = cnfg_rqsts();
  ASSERT_EQ(rq.size(), 1u);
  EXPECT_EQ(rq[0].action, 4);
  EXPECT_EQ(rq[0].product, 1);
  EXPECT_EQ(rq[0].side, 0);
  EXPECT_EQ(rq[0].unit, 14);
  EXPECT_EQ(rq[0].len, 4u);
  uint32_t mask = 0;
  memcpy(&mask, rq[0].data, 4);
  EXPECT_EQ(mask, 0x105u);
  EXPECT_EQ(var_u32(58), 0x105u);
  // Toggled again: absent.
  key(33);
  EXPECT_EQ(d->state[1], CFG_IND_OFF);
  EXPECT_EQ(var_u32(58), 0x104u);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgSysPages, SetOnlineTakesTheBusAndThisDisplay) {
  const uint32_t present = 0x3 | 0x4 | 0x2000;
  kf::var_set(25, &present, sizeof present);
  kf::hsdb_set_online(0x100 | 0x800);
  start();
  open_row(ROW_SYSTEM);
  kf::clear_sends();
  softkey(0);
  auto* d = data<cfg_system_data>();
  const uint16_t want[CFG_SYS_UNIT_CNT] = {CFG_IND_ON,  CFG_IND_OFF, CFG_IND_OFF, CFG_IND_ON, CFG_IND_OFF,
                                           CFG_IND_OFF, CFG_IND_OFF, CFG_IND_ON,  CFG_IND_OFF};
  for (uint32_t i = 0; i < CFG_SYS_UNIT_CNT; ++i) EXPECT_EQ(d->state[i], want[i]) << cfg_sys_units[i].label;
  EXPECT_EQ(var_u32(58), 0x904u);
  ASSERT_EQ(cnfg_rqsts().size(), 1u);
  // An index the page does not have: reported, nothing stored.
  kf::clear_sends();
  softkey(3);
  EXPECT_TRUE(cnfg_rqsts().empty());
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgSysPages, InTheAirOnlyTheKnobsPass) {
  const uint32_t present = 0x4;
  kf::var_set(25, &present, sizeof present);
  start();
  open_row(ROW_SYSTEM);
  key(40);
  ASSERT_EQ(ctx()->top->fld_sel, 0);
  ground(false);
  update();
  kf::clear_sends();
  key(33);
  softkey(0);
  EXPECT_TRUE(cnfg_rqsts().empty());
  EXPECT_EQ(data<cfg_system_data>()->state[0], CFG_IND_ON);
  // The knob turns still reach the shell: the outer one steps the cursor.
  key(57, 1);
  EXPECT_EQ(ctx()->top->fld_sel, 1);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// ---- TIME CONFIGURATION ----

std::string gnu_date(uint32_t s) {
  const std::string cmd = "date -u -d @" + std::to_string(uint64_t(s) + 631152000u) + " '+%Y %m %d %H %M %S'";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "";
  char out[64] = {};
  if (!fgets(out, sizeof out, p)) out[0] = 0;
  pclose(p);
  std::string r(out);
  while (!r.empty() && (r.back() == '\n' || r.back() == '\r')) r.pop_back();
  return r;
}

std::string fields_of(uint64_t v) {
  char b[64];
  snprintf(b, sizeof b, "%04u %02u %02u %02u %02u %02u", unsigned(v >> 52 & 0xFFF), unsigned(v >> 48 & 0xF),
           unsigned(v >> 43 & 0x1F), unsigned(v >> 38 & 0x1F), unsigned(v >> 32 & 0x3F), unsigned(v >> 26 & 0x3F));
  return b;
}

// The display units' product-data slots name them; another index is reported.
TEST_F(CfgSysPages, DisplayUnitProductSlotsAndTheirNames) {
  const struct {
    int32_t unit;
    uint32_t slot;
    const char* name;
  } rows[] = {{0, 74, "MFD 1"}, {1, 73, "PFD 1"}, {2, 75, "PFD 2"}};
  for (const auto& r : rows) {
    EXPECT_EQ(iohub_cdu_unit_to_prod_slot(r.unit), r.slot) << r.unit;
    EXPECT_STREQ(TXT_get_string(iop_get_unit_name_txt(r.slot)), r.name) << r.unit;
  }
  EXPECT_TRUE(kf::logs().empty());
  EXPECT_EQ(iohub_cdu_unit_to_prod_slot(3), 0u);
  EXPECT_EQ(iohub_cdu_unit_to_prod_slot(-1), 0u);
  EXPECT_EQ(kf::logs().size(), 2u);
  EXPECT_TRUE(kf::kills().empty());
}

TEST_F(CfgSysPages, DateTimeWordAgreesWithGnuDate) {
  std::mt19937 rng(83);
  std::uniform_int_distribution<uint32_t> any(0, 0x7FFFFFFFu - 86400u);
  std::vector<uint32_t> secs = {0, 59, 86399, 86400, 5 * 365 * 86400u + 86400u * 59};
  for (int i = 0; i < 60; ++i) secs.push_back(any(rng));
  for (uint32_t s : secs) EXPECT_EQ(fields_of(iohub_c_utc_date_time_word(s)), gnu_date(s)) << s;
}

TEST_F(CfgSysPages, TimeSplitsTheSystemClockAndEnterSendsPacketFive) {
  // 2024-03-07 12:34:56 UTC in the kernel's seconds (from 1989-12-31).
  const uint32_t s1990 = 1709814896u - 631152000u, krnl = s1990 + 86400u;
  kf::var_set(9, &krnl, sizeof krnl);
  set_u8_var(10, 1);
  start();
  open_row(ROW_TIME);
  update();
  auto* d = data<cfg_time_data>();
  EXPECT_EQ(d->time, 12 * 3600 + 34 * 60 + 56);
  EXPECT_EQ(uint32_t(d->date), s1990 - uint32_t(d->time));
  // ENT on the time field sends the sum as packet 5, then the packet's request.
  kf::clear_sends();
  key(40);
  key(57, 1);
  ASSERT_EQ(ctx()->top->fld_sel, 1);
  key(33);
  std::vector<kf::sent> to_c;
  for (const kf::sent& s : kf::sends())
    if (s.to == IOP_C_TASK) to_c.push_back(s);
  ASSERT_GE(to_c.size(), 2u);
  ASSERT_GE(to_c[0].data.size(), 24u);
  EXPECT_EQ(to_c[0].data[8], 8) << "8 bytes";
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= uint64_t(to_c[0].data[16 + i]) << (8 * i);
  EXPECT_EQ(fields_of(v), "2024 03 07 12 34 56");
  // Invalid: both values 0x7FFFFFFF; ENT then sends the time of day alone as 0.
  set_u8_var(10, 0);
  update();
  EXPECT_EQ(d->date, int32_t(CFG_TIME_INVALID));
  EXPECT_EQ(d->time, int32_t(CFG_TIME_INVALID));
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// ---- SYSTEM SETUP ----

TEST_F(CfgSysPages, SetupStoresTheCodesOfEachChoice) {
  start();
  open_row(ROW_SETUP);
  const struct {
    uint32_t fld;
    uint16_t item;
    uint32_t tag_a;
    uint8_t a;
    uint32_t tag_b;
    uint8_t b;
  } cases[] = {
      {CFG_SETUP_DIS_SPD, 0, 3001, 21, 3006, 22},  {CFG_SETUP_DIS_SPD, 1, 3001, 30, 3006, 23},
      {CFG_SETUP_ALT_VS, 0, 3000, 12, 3009, 11},   {CFG_SETUP_ALT_VS, 1, 3000, 29, 3009, 28},
      {CFG_SETUP_TEMP, 0, 3007, 4, 0, 0},          {CFG_SETUP_TEMP, 1, 3007, 10, 0, 0},
      {CFG_SETUP_FUEL, 0, 3003, 13, 3002, 14},     {CFG_SETUP_FUEL, 1, 3003, 16, 3002, 17},
      {CFG_SETUP_FUEL, 2, 3003, 19, 3002, 20},     {CFG_SETUP_FUEL, 3, 3003, 26, 3002, 27},
      {CFG_SETUP_FUEL, 4, 3003, 24, 3002, 25},     {CFG_SETUP_WEIGHT, 0, 3163, 19, 0, 0},
      {CFG_SETUP_WEIGHT, 1, 3163, 24, 0, 0},       {CFG_SETUP_TIME_FMT, 2, 3008, 0, 0, 0},
      {CFG_SETUP_VOICE, 0, 3138, 0, 0, 0},         {CFG_SETUP_FD_ALLOWED, 1, 3182, 1, 3186, 1},
      {CFG_SETUP_FIELD_1 + 2, 15, 3042, 15, 0, 0}, {CFG_SETUP_SPACING, 0, 3024, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "field " << c.fld << " item " << c.item);
    choose(uint8_t(c.fld), c.item);
    EXPECT_EQ(reg_u8(c.tag_a), c.a);
    if (c.tag_b) {
      EXPECT_EQ(reg_u8(c.tag_b), c.b);
    }
    EXPECT_EQ(data<cfg_setup_data>()->index[c.fld], c.item);
  }
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgSysPages, SetupListOpensTheListPageAndTheChoiceIsStored) {
  start();
  open_row(ROW_SETUP);
  cdp_page_inst* setup = ctx()->top;
  setup->fld_sel = CFG_SETUP_DIS_SPD;
  key(56, 1);   // the inner knob on a list field opens the list
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_LIST_B)) << fault();
  update();     // the list takes keys from its first update on
  key(56, -1);  // from NAUTICAL (the stored default) up to METRIC
  key(33);
  EXPECT_EQ(ctx()->top, setup);
  EXPECT_EQ(reg_u8(3001), 21) << "METRIC";
  EXPECT_EQ(reg_u8(3006), 22);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// The nearest-airport criteria requests (0x8006) to the proximity task: surface and length.
std::vector<std::pair<uint8_t, float>> nrst_crit_rqsts() {
  std::vector<std::pair<uint8_t, float>> out;
  for (const kf::sent& s : kf::sends())
    if (s.to == 38 && s.op() == 0x8006 && s.data.size() >= 12) {
      float v;
      memcpy(&v, s.data.data() + 8, 4);
      out.push_back({s.data[4], v});
    }
  return out;
}

TEST_F(CfgSysPages, SetupMinLengthAbove25000FeetIsClampedAndStoredWithTheSurface) {
  start();
  open_row(ROW_SETUP);
  auto* d = data<cfg_setup_data>();
  choose(CFG_SETUP_SURFACE, 1);   // HARD ONLY
  auto rq = nrst_crit_rqsts();
  ASSERT_EQ(rq.size(), 1u);
  EXPECT_EQ(rq[0].first, 0);
  // The proximity task stores the criteria (tag 3026), which the page reads back.
  kf::bytes crit(8, 0);
  kf::reg_set(3026, crit);
  update();
  kf::clear_sends();
  ctx()->top->fld_sel = CFG_SETUP_MIN_LEN;
  d->min_len = 8000.0f;
  key(56, 0);   // the value taken as it stands
  rq = nrst_crit_rqsts();
  ASSERT_EQ(rq.size(), 1u);
  EXPECT_EQ(rq[0].first, 0) << "HARD ONLY";
  EXPECT_FLOAT_EQ(rq[0].second, 7620.093f);
  // The defaults: length 0 with HARD/SOFT.
  kf::clear_sends();
  softkey(0);
  rq = nrst_crit_rqsts();
  ASSERT_EQ(rq.size(), 1u);
  EXPECT_EQ(rq[0].first, 1);
  EXPECT_FLOAT_EQ(rq[0].second, 0.0f);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgSysPages, SetupDefaultsKeepTheFuelType) {
  const uint8_t jet_a = 1;
  kf::reg_set(6077, kf::bytes{jet_a});
  start();
  open_row(ROW_SETUP);
  choose(CFG_SETUP_DIS_SPD, 0);
  choose(CFG_SETUP_ALT_VS, 1);
  choose(CFG_SETUP_TIME_FMT, 2);
  choose(CFG_SETUP_SPACING, 0);
  softkey(0);
  EXPECT_EQ(reg_u8(3008), 1) << "LOCAL";
  EXPECT_EQ(reg_u8(3011), 0) << "24hr";
  EXPECT_EQ(reg_u8(3001), 30) << "NAUTICAL";
  EXPECT_EQ(reg_u8(3006), 23);
  EXPECT_EQ(reg_u8(3000), 12) << "FEET";
  EXPECT_EQ(reg_u8(3009), 11);
  const uint8_t bar[4] = {9, 2, 13, 6};   // GS, DTK, TRK, ETE
  for (uint32_t n = 0; n < 4; ++n) EXPECT_EQ(reg_u8(3040 + n), bar[n]) << n;
  EXPECT_EQ(reg_u8(3024), 1) << "25.0 kHz";
  EXPECT_EQ(reg_u8(3192), 0) << "baro alert off";
  EXPECT_FLOAT_EQ(kf::reg_get_f32(3193), 5486.4f);
  EXPECT_EQ(reg_u8(6077), jet_a) << "the fuel type kept";
  bool sua = false;
  for (const kf::sent& m : kf::sends())
    if (m.to == 38 && m.op() == 0x8007 && m.data.size() >= 16) {
      float buffer;
      memcpy(&buffer, m.data.data() + 4, 4);
      EXPECT_FLOAT_EQ(buffer, 60.96f) << "200 ft";
      for (int g = 0; g < 8; ++g) EXPECT_EQ(m.data[8 + g], 0) << "group " << g << " off";
      sua = true;
    }
  EXPECT_TRUE(sua) << "the airspace alerts";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgSysPages, SetupFuelTypeGoesToEachPresentUnitInTurn) {
  const uint32_t present = 0x4 | 0x100 | 0x2000;   // MFD1, PXO1, QUN2
  kf::var_set(25, &present, sizeof present);
  uint8_t* mgr = kf::iop_build_cnfg_mngr();
  ASSERT_NE(mgr, nullptr);
  start();
  open_row(ROW_SETUP);
  cdp_page_inst* setup = ctx()->top;
  kf::clear_sends();
  choose(CFG_SETUP_FUEL_TYPE, 2);   // Jet B
  EXPECT_EQ(reg_u8(6077), 2);
  ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_PROGRESS));
  auto step = [&](uint8_t state) {
    mgr[IOHUB_CNFG_MNGR_STATE_OFS] = state;
    cdp_msg m{};
    m.op = CDP_OP_UPDATE;
    m.page = cdp_main_page_ref(setup);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  };
  step(0);
  auto rq = cnfg_rqsts();
  ASSERT_EQ(rq.size(), 1u);
  EXPECT_EQ(rq[0].product, 6);
  EXPECT_EQ(rq[0].unit, 23);
  EXPECT_EQ(rq[0].len, 1u);
  EXPECT_EQ(rq[0].data[0], 2);
  step(4);   // still working: nothing more is sent
  EXPECT_EQ(cnfg_rqsts().size(), 1u);
  step(7);   // done: the next present unit, QUN2 (product 26)
  rq = cnfg_rqsts();
  ASSERT_EQ(rq.size(), 2u);
  EXPECT_EQ(rq[1].product, 26);
  step(7);
  EXPECT_EQ(cnfg_rqsts().size(), 2u);
  EXPECT_EQ(data<cfg_setup_data>()->prop_step, 0) << "ended";
  EXPECT_NE(ctx()->top->handler, row(CFG_ROW_PROGRESS)) << "PROGRESS closed";
  // The type already set does nothing.
  kf::clear_sends();
  choose(CFG_SETUP_FUEL_TYPE, 2);
  EXPECT_EQ(ctx()->top, setup);
  EXPECT_TRUE(cnfg_rqsts().empty());
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgSysPages, SetupFuelTypeEndsOnAFailureOrWithoutAnAnswer) {
  const uint32_t present = 0x4 | 0x100 | 0x200;
  kf::var_set(25, &present, sizeof present);
  uint8_t* mgr = kf::iop_build_cnfg_mngr();
  start();
  open_row(ROW_SETUP);
  cdp_page_inst* setup = ctx()->top;
  auto step = [&](uint8_t state) {
    mgr[IOHUB_CNFG_MNGR_STATE_OFS] = state;
    cdp_msg m{};
    m.op = CDP_OP_UPDATE;
    m.page = cdp_main_page_ref(setup);
    kf::push_msg(CFG_TASK, msg_bytes(m));
    run();
  };
  for (uint8_t fail : {8, 9}) {
    SCOPED_TRACE(int{fail});
    kf::clear_sends();
    choose(CFG_SETUP_FUEL_TYPE, fail == 8 ? 1 : 3);
    ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_PROGRESS));
    step(0);
    step(fail);
    EXPECT_EQ(cnfg_rqsts().size(), 1u) << "PXO2 is not asked";
    EXPECT_EQ(data<cfg_setup_data>()->prop_step, 0);
    EXPECT_EQ(ctx()->top, setup);
  }
  // No final state: after the time-out the propagation ends as failed, reported.
  choose(CFG_SETUP_FUEL_TYPE, 0);
  step(0);
  step(4);
  EXPECT_EQ(ctx()->top->handler, row(CFG_ROW_PROGRESS));
  const size_t logged = kf::logs().size();
  kf::set_ms(kf::ms() + 30001);
  step(4);
  EXPECT_EQ(ctx()->top, setup);
  EXPECT_EQ(kf::logs().size(), logged + 1);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// The last message of an op to a task.
const kf::sent* last_to(uint32_t task, uint16_t op) {
  const kf::sent* got = nullptr;
  for (const kf::sent& m : kf::sends())
    if (m.to == task && m.op() == op) got = &m;
  return got;
}

TEST_F(CfgSysPages, SetupOnOffFieldsAndEntriesGoToTheirOwners) {
  const uint32_t present = 0x4 | 0x2;   // MFD1, PFD2
  kf::var_set(25, &present, sizeof present);
  kf::ftr_set(25, 1);                   // the arrival alert
  start();
  open_row(ROW_SETUP);
  auto* d = data<cfg_setup_data>();
  cdp_page_inst* p = ctx()->top;
  ASSERT_EQ(p->fld_flags[CFG_SETUP_ARVL_ON], 3);
  ASSERT_EQ(p->fld_flags[CFG_SETUP_BARO_SYNC], 3);
  // ENT on an on/off field flips it; 0x801E does the same for the field under the cursor.
  p->fld_sel = CFG_SETUP_BARO_ON;
  key(33);
  EXPECT_EQ(reg_u8(3192), 1) << "baro transition alert";
  EXPECT_STREQ(static_cast<const char*>(d->tgl[0].ref), "ON");
  p->fld_sel = CFG_SETUP_CDI_SYNC;
  key(33);
  EXPECT_EQ(reg_u8(3190), 1) << "CDI synchronisation";
  kf::clear_sends();
  p->fld_sel = CFG_SETUP_BARO_SYNC;
  queue_op(0x801E);
  run();
  const kf::sent* baro = last_to(11, 0x8061);
  ASSERT_NE(baro, nullptr) << "baro synchronisation to task 11";
  EXPECT_EQ(baro->data[4], 1);
  // The arrival alert with its distance.
  kf::clear_sends();
  p->fld_sel = CFG_SETUP_ARVL_DIST;
  d->arvl_dist = 1852.0f;
  key(56, 0);
  p->fld_sel = CFG_SETUP_ARVL_ON;
  key(33);
  const kf::sent* arvl = last_to(35, 0x8004);
  ASSERT_NE(arvl, nullptr) << "navigation request 0x8004";
  ASSERT_GE(arvl->data.size(), 12u);
  float dist = 0;
  memcpy(&dist, arvl->data.data() + 8, 4);
  EXPECT_EQ(arvl->data[4], 1);
  EXPECT_NEAR(dist, 1852.0f, 0.1f) << "1 nm";
  // The airspace buffer goes with the eight group flags; the time offset and the baro altitude
  // to their tags.
  kf::clear_sends();
  p->fld_sel = CFG_SETUP_SUA_BUF;
  d->sua_buf = 304.8f;   // 1000 ft
  key(56, 0);
  const kf::sent* sua = last_to(38, 0x8007);
  ASSERT_NE(sua, nullptr);
  float buffer = 0;
  memcpy(&buffer, sua->data.data() + 4, 4);
  EXPECT_NEAR(buffer, 304.8f, 0.1f);
  p->fld_sel = CFG_SETUP_TIME_OFST;
  d->time_ofst_h = -5.5f;
  key(56, 0);
  EXPECT_EQ(SYS_get_utc_time_ofst(), -19800);
  p->fld_sel = CFG_SETUP_BARO_ALT;
  d->baro_alt = 3048.0f;   // 10,000 ft
  key(56, 0);
  EXPECT_NEAR(kf::reg_get_f32(3193), 3048.0f, 0.5f);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// The airframe's availability bytes (item 6268, one per option, in the lists' order): a list
// offers the options whose byte has the configuration role's bit 1; bit 2 is the other
// displays'. A data-bar field on an option not offered moves to the first offered one and is
// stored so; the defaults take only what is offered.
TEST_F(CfgSysPages, SetupOffersWhatTheAirframeAllowsThisRole) {
  const struct {
    const char* name;
    std::vector<uint8_t> avail;   // 34 bytes
    std::vector<std::string> fuel;
    uint16_t weights;
    uint8_t bar_moved_to;          // field 1 held BRG, field 3 END: neither offered
    uint8_t dist_after_dflts;      // stored METRIC (21) before the defaults
    uint8_t fd_allowed_dflt;
    uint8_t temp_after_dflts;      // FAHRENHEIT (10) stored; the airframe's unit is CELSIUS
  } cases[] = {
      {"nautical, celsius, single cue",
       {2, 1, 3, 3, 1, 0, 3, 0, 1, 2, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0,
        2, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1},
       {"GALLONS", "KILOGRAMS", "POUNDS"}, 0, 1, 30, 0, 4},
      {"metric only, cross pointer",
       {1, 0, 3, 3, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
       {"GALLONS", "IMP GALS", "KILOGRAMS", "LITERS", "POUNDS"}, 2, 2, 21, 1, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    kf::bytes avail(64, 0);
    std::copy(c.avail.begin(), c.avail.end(), avail.begin());
    kf::reg_set(6268, avail);
    kf::reg_set(3001, kf::bytes{21});   // METRIC
    kf::reg_set(3007, kf::bytes{10});   // FAHRENHEIT
    kf::reg_set(3040, kf::bytes{0});    // BRG
    kf::reg_set(3041, kf::bytes{15});   // XTK
    kf::reg_set(3042, kf::bytes{3});    // END
    kf::ftr_set(6, 4);                  // the airframe's temperature unit: CELSIUS
    start();
    open_row(ROW_SETUP);
    auto* d = data<cfg_setup_data>();
    std::vector<std::string> fuel;
    for (uint32_t k = 0; k < d->offer_cnt[CFG_SETUP_FUEL]; ++k) fuel.push_back(d->texts[CFG_SETUP_FUEL][k]);
    EXPECT_EQ(fuel, c.fuel);
    EXPECT_EQ(d->offer_cnt[CFG_SETUP_WEIGHT], c.weights);
    EXPECT_EQ(d->offer_cnt[CFG_SETUP_POSN], 4u);
    // The current distance unit shows as no option when it is not offered.
    EXPECT_EQ(d->index[CFG_SETUP_DIS_SPD], c.dist_after_dflts == 21 ? 0u : d->offer_cnt[CFG_SETUP_DIS_SPD]);
    EXPECT_EQ(reg_u8(3040), c.bar_moved_to);
    EXPECT_EQ(reg_u8(3041), 15) << "XTK is offered";
    EXPECT_EQ(reg_u8(3042), c.bar_moved_to);
    // DIS (case 1), DTK, ESA (case 1), ETE, GS, TRK, XTK.
    EXPECT_EQ(d->index[CFG_SETUP_FIELD_1 + 1], c.bar_moved_to == 1 ? 6u : 4u) << "XTK among the offered";
    // The list's positions are the offered options: the second fuel option is the second offered.
    choose(CFG_SETUP_FUEL, 1);
    EXPECT_EQ(reg_u8(3003), c.fuel[1] == "KILOGRAMS" ? 19 : 16);
    softkey(0);   // DFLTS
    EXPECT_EQ(reg_u8(3001), c.dist_after_dflts);
    EXPECT_EQ(reg_u8(3182), c.fd_allowed_dflt);
    EXPECT_EQ(reg_u8(3007), c.temp_after_dflts);
    EXPECT_TRUE(kf::kills().empty()) << fault();
  }
}

// A stored unit that no offered option has: its list shows no text (the field elsewhere shows
// "NONE" for an index past its items), and the list opened from it offers only the offered
// options, so the knob's far end is the last of them and ENT stores it.
TEST_F(CfgSysPages, SetupShowsAUnitNotOfferedAsNoTextAndItsListOnlyTheOffered) {
  // Whether any pixel of a value at the right of a DISPLAY UNITS row (its label at y) is lit.
  const auto value_lit = [](int y) {
    const uint8_t bg = px(260, y - 8);
    for (int yy = y - 17; yy < y + 3; ++yy)
      for (int x = 280; x < 356; ++x)
        if (px(x, yy) != bg) return true;
    return false;
  };
  const struct {
    const char* name;
    uint8_t stored;          // tag 3007
    uint8_t celsius_avail;   // the airframe's bytes of CELSIUS and FAHRENHEIT
    uint8_t fahrenheit_avail;
    uint8_t last_offered;    // the code stored by the list's last option
  } cases[] = {
      {"a code no option has", 0, 3, 3, 10},
      {"FAHRENHEIT, not offered", 10, 3, 0, 4},
  };
  constexpr int TEMP_Y = 345, FUEL_Y = 375;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    kf::bytes avail(64, 3);
    avail[4] = c.celsius_avail;
    avail[5] = c.fahrenheit_avail;
    kf::reg_set(6268, avail);
    kf::reg_set(3007, kf::bytes{c.stored});
    kf::reg_set(3003, kf::bytes{13});   // GALLONS
    start();
    open_row(ROW_SETUP);
    update();
    cdp_page_inst* setup = ctx()->top;
    auto* d = data<cfg_setup_data>();
    ASSERT_EQ(d->index[CFG_SETUP_TEMP], d->offer_cnt[CFG_SETUP_TEMP]);
    EXPECT_FALSE(value_lit(TEMP_Y)) << "the unit not offered shows no text";
    EXPECT_TRUE(value_lit(FUEL_Y)) << "GALLONS";
    setup->fld_sel = CFG_SETUP_TEMP;
    key(56, 1);
    ASSERT_EQ(ctx()->top->handler, row(CFG_ROW_LIST_B)) << fault();
    update();
    key(56, 10);   // to the far end of the list
    key(33);
    ASSERT_EQ(ctx()->top, setup);
    EXPECT_EQ(reg_u8(3007), c.last_offered);
    update();
    EXPECT_TRUE(value_lit(TEMP_Y)) << "the chosen unit";
    EXPECT_TRUE(kf::kills().empty()) << fault();
  }
}

TEST_F(CfgSysPages, SetupHidesTheArrivalAlertWithoutItsFeatureAndSynchronizationWithoutPfd2) {
  start();
  open_row(ROW_SETUP);
  const cdp_page_inst* p = ctx()->top;
  for (uint32_t f : {uint32_t(CFG_SETUP_ARVL_ON), uint32_t(CFG_SETUP_ARVL_DIST), uint32_t(CFG_SETUP_CDI_SYNC),
                     uint32_t(CFG_SETUP_BARO_SYNC)})
    EXPECT_EQ(p->fld_flags[f], 0) << f;
  // No aviation database: no airspace group to show.
  for (uint32_t k = 0; k < CFG_SETUP_SUA_GRPS; ++k) EXPECT_EQ(p->fld_flags[CFG_SETUP_SUA_GRP + k], 0) << k;
  EXPECT_EQ(p->fld_flags[CFG_SETUP_BARO_ON], 3);
  // AUDIO ALERT and FLIGHT DIRECTOR moved up by 65.
  const uint32_t* voice_pos =
      reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(p->fld_desc[CFG_SETUP_VOICE]) + sizeof(cdp_fld_pick_list_desc));
  EXPECT_EQ(int16_t(*voice_pos >> 16), 440 - 65);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgSysPages, SetupChangedSettingsLoadBeforeKeysAreTaken) {
  start();
  open_row(ROW_SETUP);
  auto* d = data<cfg_setup_data>();
  cdp_page_inst* p = ctx()->top;
  queue_op(0x8007);
  run();
  EXPECT_TRUE(d->loading);
  p->fld_sel = CFG_SETUP_BARO_ON;
  key(33);
  EXPECT_EQ(reg_u8(3192), 0xFF) << "no key while loading";
  kf::reg_set(3192, kf::bytes{1});
  kf::set_ms(kf::ms() + 500);
  update();
  EXPECT_TRUE(d->loading);
  kf::set_ms(kf::ms() + 600);
  update();
  EXPECT_FALSE(d->loading);
  EXPECT_EQ(d->on[0], 1) << "read again";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// ---- SYSTEM AUDIO ----

// The aural tables: message n in either voice at slot n; slot s's clips s and 255 (clip 2 of odd
// slots 200), clip attenuations 10 and 20, timeout 2500 ms.
void aural_tables() {
  kf::bytes slots(256, 0xFF), entries(10240, 0);
  for (uint32_t n = 0; n < 50; ++n) slots[2 * n] = slots[2 * n + 1] = uint8_t(n);
  for (uint32_t sl = 0; sl < 128; ++sl) {
    uint8_t* e = entries.data() + 80 * sl;
    e[0] = uint8_t(sl);
    e[1] = 10;
    e[2] = 1;
    e[12] = sl % 2 ? 200 : 255;
    e[13] = 20;
    e[24] = 3;
    e[30] = 2;
    const uint32_t to = 2500;
    memcpy(e + 40, &to, 4);
  }
  kf::reg_set(6209, slots);
  kf::reg_set(6208, entries);
}

std::vector<kf::sent> to_iop_b(uint16_t op) {
  std::vector<kf::sent> out;
  for (const kf::sent& s : kf::sends())
    if (s.to == IOP_B_TASK && s.op() == op) out.push_back(s);
  return out;
}

TEST_F(CfgSysPages, AudioListsAndTheMessageEntry) {
  aural_tables();
  start();
  open_row(ROW_AUDIO);
  update();
  const cdp_page_inst* p = ctx()->top;
  auto cnt = [&](uint32_t f) { return static_cast<const cdp_fld_pick_list_desc*>(p->fld_desc[f])->cnt; };
  EXPECT_EQ(cnt(CFG_AUD_FLD_MSG), 50);
  EXPECT_EQ(cnt(CFG_AUD_FLD_CLIP1), 126) << "124 clips and the two entries beyond them";
  auto* d = data<cfg_audio_data>();
  EXPECT_EQ(d->index[CFG_AUD_FLD_CLIP1], 0);
  EXPECT_EQ(d->index[CFG_AUD_FLD_CLIP2], 124) << "clip 255";
  EXPECT_EQ(d->timeout, 2500u);
  choose(CFG_AUD_FLD_MSG, 7);
  EXPECT_EQ(d->index[CFG_AUD_FLD_CLIP1], 7);
  EXPECT_EQ(d->index[CFG_AUD_FLD_CLIP2], 125) << "clip 200";
  EXPECT_EQ(d->atten[1], 20);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// Each clip's test attenuation beside its label: the label drawn alone where the page draws it,
// then the page's fields alone, leave a blank column between the label and the entry; and the
// entry's box stays inside its clip's box, whose right edge the second clip's entry must not
// cover.
TEST_F(CfgSysPages, AudioTestAttenuationsStandClearOfTheirLabelsInsideTheirBoxes) {
  enum : uint32_t { LBL_STYLE = 0x082F, FLD_STYLE = 0x1026, VAL_STYLE = 0x201026 };
  aural_tables();
  start();
  open_row(ROW_AUDIO);
  choose(CFG_AUD_FLD_MSG, 5);
  update();
  const cdp_page_inst* p = ctx()->top;
  // The page as drawn: the second clip's box (rows 117 to 237) has its right edge at x 985 beside
  // the entry's row.
  const GFX_bm* bm = ctx()->cnvs.bm;
  const int edge = CFG_AUD_CLIP2_BOX_X + CFG_AUD_CLIP_BOX_W - 1;
  for (int y = 205; y < 238; ++y)
    EXPECT_FALSE(cfg_pixel_is_blank(bm->pixels[y * bm->stride + edge], {})) << "the box's edge is cut at y " << y;
  const int16_t lbl_x[2] = {CFG_AUD_ATTEN_LBL_X1, CFG_AUD_ATTEN_LBL_X2};
  for (uint32_t c = 0; c < 2; ++c) {
    cfg_clear_canvas();
    cdp_msg m{};
    m.op = CDP_OP_UPDATE;
    m.page = cdp_main_page_ref(p);
    cdp_fld_draw_list(ctx(), &m, p->fld_desc, p->fld_state, p->fld_flags, CDP_FLD_NONE);
    const cfg_lit_span v = cfg_lit_in(lbl_x[c] - 8, c ? 1000 : 500, 211, 239, {FLD_STYLE, VAL_STYLE});
    cfg_clear_canvas();
    cfg_pg_draw_text(ctx(), lbl_x[c], 225, LBL_STYLE, "TEST VOLUME ATTEN", 0);
    const cfg_lit_span l = cfg_lit_in(lbl_x[c] - 8, 1000, 211, 239);
    cfg_expect_blank_column(c ? "clip 2's TEST VOLUME ATTEN" : "clip 1's TEST VOLUME ATTEN", l, v);
    // VOLUME ATTEN's value, in its 60-column box from x 202 or 694, stays left of the label.
    EXPECT_GT(l.x0, (c ? 694 : 202) + 60) << "the label meets VOLUME ATTEN's value";
  }
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgSysPages, AudioPlayTestAndStop) {
  aural_tables();
  start();
  open_row(ROW_AUDIO);
  choose(CFG_AUD_FLD_MSG, 5);
  kf::clear_sends();
  ctx()->top->fld_sel = CFG_AUD_FLD_PLAY;
  key(33);
  auto play = to_iop_b(0x801D);
  ASSERT_EQ(play.size(), 1u);
  EXPECT_EQ(play[0].data[4], 5) << "the message's slot";
  EXPECT_EQ(play[0].data[5], 0);
  kf::clear_sends();
  ctx()->top->fld_sel = CFG_AUD_FLD_TEST;
  key(33);
  auto test = to_iop_b(0x801E);
  ASSERT_EQ(test.size(), 1u);
  EXPECT_EQ(test[0].data[4], 5);
  EXPECT_EQ(test[0].data[5], 10);
  EXPECT_EQ(test[0].data[6], 20);
  kf::clear_sends();
  ctx()->top->fld_sel = CFG_AUD_FLD_STOP;
  key(33);
  auto stop = to_iop_b(0x801D);
  ASSERT_EQ(stop.size(), 1u);
  EXPECT_NE(stop[0].data[5], 0) << "the stop flag";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// The test attenuations start at the entry's and are entered with the value knob within 0..63;
// TEST plays with them, the message entry keeps its own.
TEST_F(CfgSysPages, AudioTestAttenuationsAreEnteredWithinTheirRange) {
  aural_tables();
  start();
  open_row(ROW_AUDIO);
  choose(CFG_AUD_FLD_MSG, 5);
  auto* d = static_cast<cfg_audio_data*>(ctx()->top->data);
  ASSERT_EQ(d->test_atten[0], 10);
  ctx()->top->fld_sel = CFG_AUD_FLD_ATTEN1;
  key(56, 3);
  EXPECT_EQ(d->test_atten[0], 13);
  ctx()->top->fld_sel = CFG_AUD_FLD_ATTEN2;
  for (int i = 0; i < 5; ++i) key(56, 10);
  EXPECT_EQ(d->test_atten[1], 63) << "no further than 63";
  key(56, -1);
  EXPECT_EQ(d->test_atten[1], 62);
  EXPECT_EQ(d->atten[0], 10);
  EXPECT_EQ(d->atten[1], 20);
  kf::clear_sends();
  ctx()->top->fld_sel = CFG_AUD_FLD_TEST;
  key(33);
  auto test = to_iop_b(0x801E);
  ASSERT_EQ(test.size(), 1u);
  EXPECT_EQ(test[0].data[5], 13);
  EXPECT_EQ(test[0].data[6], 62);
  // Another message starts again at its entry's attenuations.
  choose(CFG_AUD_FLD_MSG, 7);
  EXPECT_EQ(d->test_atten[0], d->atten[0]);
  EXPECT_EQ(d->test_ent[1], d->atten[1]);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgSysPages, AudioTonesAreFeaturesAndTawsVariantsPreviewOnTheOwnerOnly) {
  aural_tables();
  uint8_t* taws = kf::iop_build_region(PRX_TAWS_INTF_PATH, PRX_TAWS_INTF_SIZE);
  ASSERT_NE(taws, nullptr);
  taws[301] = 1;
  start();
  open_row(ROW_AUDIO);
  update();
  auto* d = data<cfg_audio_data>();
  EXPECT_EQ(d->taws_shown, 0);
  EXPECT_EQ(ctx()->top->fld_flags[CFG_AUD_FLD_TAWS], 0) << "hidden";
  taws[301] = 2;
  update();
  EXPECT_EQ(d->taws_shown, 1);
  EXPECT_EQ(ctx()->top->fld_flags[CFG_AUD_FLD_TAWS], 3);
  // The alerter tones: TONE 1, TONE 2, OFF are 4, 5, 255 in features 35 to 37.
  const uint8_t codes[3] = {4, 5, 255};
  for (uint16_t i = 0; i < 3; ++i) {
    choose(uint8_t(CFG_AUD_FLD_TONE + i), uint16_t(2 - i));
    uint8_t v = 0;
    ASSERT_EQ(sys_usr_ftr_get(35 + i, &v), 0);
    EXPECT_EQ(v, codes[2 - i]) << i;
  }
  // NCR-CAUTION (row 3, alert 1): variant 1 plays message 20, variant 0 message 11, on MFD1
  // while PFD1 is offline.
  kf::clear_sends();
  choose(CFG_AUD_FLD_TAWS + 3, 1);
  EXPECT_EQ(iop_aud_taws_get_var(1), 1);
  EXPECT_EQ(iop_aud_taws_msg_of(1), 20u);
  auto played = to_iop_b(0x801D);
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].data[4], 20);
  choose(CFG_AUD_FLD_TAWS + 3, 0);
  EXPECT_EQ(iop_aud_taws_msg_of(1), 11u);
  EXPECT_EQ(iop_aud_taws_msg_of(0), 50u);
  EXPECT_EQ(iop_aud_taws_msg_of(14), 50u);
  kf::hsdb_set_online(0x1);   // PFD1 online: it sounds the alerts, this display previews nothing
  kf::clear_sends();
  choose(CFG_AUD_FLD_TAWS + 3, 1);
  EXPECT_TRUE(to_iop_b(0x801D).empty());
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// ---- CDU STATUS ----

TEST_F(CfgSysPages, CduLoopbacksOnlyOnAQuietBusAndFailuresLatch) {
  kf::reg_set(3, kf::bytes(20, 0));   // the RAM test passed
  kf::reg_hw_set(2, 1);               // the logic device answers
  kf::set_lpbk(true, 3, false);       // Ethernet loopback 3 fails
  kf::set_lpbk(false, 3, false);      // one of the infrared loopbacks fails
  start();
  open_row(ROW_CDU);
  auto* d = data<cfg_cdu_data>();
  EXPECT_EQ(d->lpbk_ok, 1);
  EXPECT_EQ(d->ind[CFG_CDU_RAM], CFG_IND_ON);
  EXPECT_EQ(d->ind[CFG_CDU_XILINX], CFG_IND_ON);
  EXPECT_EQ(d->ind[CFG_CDU_ETHR_1], CFG_IND_ON);
  EXPECT_EQ(d->ind[CFG_CDU_ETHR_4], CFG_IND_FAIL);
  EXPECT_EQ(d->ind[CFG_CDU_RS232_2], CFG_IND_ON);
  EXPECT_EQ(d->ind[CFG_CDU_IRDA], CFG_IND_OFF) << "one of two passes";
  EXPECT_EQ(d->ind[CFG_CDU_BASEMAP], CFG_IND_FAIL) << "no map task";
  // A failed test stays failed; the logic device is read anew.
  kf::set_lpbk(true, 3, true);
  kf::reg_set(3, kf::bytes{1, 0, 0, 0});
  kf::reg_hw_set(2, 0);
  update();
  EXPECT_EQ(d->ind[CFG_CDU_ETHR_4], CFG_IND_FAIL);
  EXPECT_EQ(d->ind[CFG_CDU_RAM], CFG_IND_FAIL);
  EXPECT_EQ(d->ind[CFG_CDU_XILINX], CFG_IND_FAIL);
  kf::reg_set(3, kf::bytes(20, 0));
  kf::reg_hw_set(2, 1);
  update();
  EXPECT_EQ(d->ind[CFG_CDU_RAM], CFG_IND_FAIL);
  EXPECT_EQ(d->ind[CFG_CDU_XILINX], CFG_IND_ON);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgSysPages, CduUnitWithThreeEthernetPortsShowsEthernetFourFailed) {
  kf::set_ethr_ports(3);
  start();
  open_row(ROW_CDU);
  auto* d = data<cfg_cdu_data>();
  EXPECT_EQ(d->ind[CFG_CDU_ETHR_3], CFG_IND_ON);
  EXPECT_EQ(d->ind[CFG_CDU_ETHR_4], CFG_IND_FAIL) << "its loopback passes, but there is no fourth port";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgSysPages, CduNoLoopbackWhileAUnitIsOnlineAndAnUnreadableRamRecordIsNotRun) {
  kf::hsdb_set_online(0x100);
  start();
  open_row(ROW_CDU);
  update();
  auto* d = data<cfg_cdu_data>();
  EXPECT_EQ(d->lpbk_ok, 0);
  EXPECT_EQ(kf::lpbk_runs(), 0);
  EXPECT_EQ(d->ind[CFG_CDU_ETHR_1], CFG_IND_OFF);
  EXPECT_EQ(d->ind[CFG_CDU_RAM], CFG_IND_OFF) << "not run";
  EXPECT_TRUE(kf::reg_get(3).empty()) << "nothing written over it";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgSysPages, CduDeviceTestsCycleOutsideConfigurationModeOnly) {
  start();
  open_row(ROW_CDU);
  auto* d = data<cfg_cdu_data>();
  for (int i = 0; i < 4; ++i) {
    update();
    EXPECT_EQ(d->dev_test, 0) << "mode 2";
  }
  EXPECT_EQ(d->ind[CFG_CDU_EEPROM], CFG_IND_OFF);
  set_u8_var(28, 0);
  std::vector<int> seq;
  for (int i = 0; i < 7; ++i) {
    update();
    seq.push_back(d->dev_test);
  }
  EXPECT_EQ(seq, (std::vector<int>{1, 2, 3, 1, 2, 3, 1}));
  EXPECT_EQ(d->ind[CFG_CDU_EEPROM], CFG_IND_FAIL) << "no EEPROM device in this unit";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

// The EEPROM test passes on a unit whose configuration module's device opens; a failed test
// stays failed while the page is open.
TEST_F(CfgSysPages, CduEepromTestPassesWhenTheDeviceOpens) {
  ASSERT_EQ(system(("mkdir -p " + kf::host_path("/dev") + " && : > " + kf::host_path("/dev/eeprom0")).c_str()), 0);
  start();
  open_row(ROW_CDU);
  auto* d = data<cfg_cdu_data>();
  set_u8_var(28, 0);
  update();   // no device test, then the EEPROM's
  update();
  EXPECT_EQ(d->ind[CFG_CDU_EEPROM], CFG_IND_ON);
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

TEST_F(CfgSysPages, CduDataTypeOnOneDisplayOnlyAndTheRecordGoesBackWithItsFirstByte) {
  for (uint32_t tag : {6095u, 6096u, 6097u}) {
    kf::bytes rec(24, 0);
    rec[20] = 0x5A;   // byte 0 of the discrete-input record, not this page's
    kf::reg_set(tag, rec);
  }
  start();
  open_row(ROW_CDU);
  kf::clear_sends();
  choose(0, 5);   // PFD 1: data type 5
  auto rq = cnfg_rqsts();
  ASSERT_EQ(rq.size(), 1u);
  EXPECT_EQ(rq[0].action, 4);
  EXPECT_EQ(rq[0].product, 4) << "PFD 1";
  EXPECT_EQ(rq[0].unit, 3) << "item 3";
  EXPECT_EQ(rq[0].len, 4u);
  EXPECT_EQ(rq[0].data[0], 0x5A);
  EXPECT_EQ(rq[0].data[2], 5);
  // The configuration manager stores it; the next update reads it back.
  kf::bytes pfd1(24, 0);
  pfd1[20] = 0x5A;
  pfd1[22] = 5;
  kf::reg_set(6095, pfd1);
  update();
  EXPECT_EQ(ctx()->top->fld_flags[1], 3) << "inverted selectable with a data type";
  EXPECT_EQ(ctx()->top->fld_flags[3], 2) << "not without one";
  kf::clear_sends();
  choose(2, 5);   // PFD 2 cannot have it
  choose(4, 5);   // nor MFD 1
  EXPECT_TRUE(cnfg_rqsts().empty());
  EXPECT_EQ(data<cfg_cdu_data>()->index[2], 0);
  // Once PFD 1 has another type, PFD 2 may take 5.
  choose(0, 6);
  pfd1[22] = 6;
  kf::reg_set(6095, pfd1);
  update();
  kf::clear_sends();
  choose(2, 5);
  rq = cnfg_rqsts();
  ASSERT_EQ(rq.size(), 1u);
  EXPECT_EQ(rq[0].product, 5) << "PFD 2";
  // A data type above 457 read from a unit counts as none.
  kf::bytes mfd1(24, 0);
  mfd1[22] = uint8_t(600 & 0xFF);
  mfd1[23] = uint8_t(600 >> 8);
  kf::reg_set(6096, mfd1);
  update();
  EXPECT_EQ(data<cfg_cdu_data>()->active_type[2], 457);
  EXPECT_EQ(ctx()->top->fld_flags[5], 2) << "no inverted choice without a data type";
  EXPECT_TRUE(kf::kills().empty()) << fault();
}

}  // namespace
