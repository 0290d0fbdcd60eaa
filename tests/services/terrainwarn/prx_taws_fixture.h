// The terrain-awareness task on the kernel test double as its tests drive it: a multi-function
// display with both integrated units online, the terrain databases' regions ready, terrain at a
// settable elevation, a three-dimensional fix at 39 N 95 W, and one cycle per second of the
// double's clock.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "fake_fixture.h"
#include "mem_pvg.h"
#include "prx_taws.h"
#include "pvt_intf.h"
#include "pvt_io_prj.h"
#include "utl_bytes.h"

namespace taws_test {

inline int16_t g_elev = 200;
inline int16_t terrain_at(const int32_t*) { return g_elev; }
// The search's points for the next passes (terrain, obstacles).
inline prx_taws_flta_list g_flta[2] = {};
inline prx_taws_flta_rqst g_last_rq = {};
inline void flta_at(const prx_taws_flta_rqst* rq, int16_t, uint32_t, prx_taws_flta_list* lists) {
  g_last_rq = *rq;
  lists[0] = g_flta[0];
  lists[1] = g_flta[1];
}
inline const prx_taws_terr_src TERRAIN = {terrain_at, nullptr, nullptr, flta_at};


class TawsTask : public FakeKernelTest {
 protected:
  void SetUp() override {
    FakeKernelTest::SetUp();
    kf::set_caller(PRX_TAWS_TASK_ID);
    kf::set_msg_size(PRX_TAWS_TASK_ID, PRX_TAWS_MSG_SIZE);
    // The terrain databases' regions ready; the aviation database's (6) keeps the double's rule.
    for (uint32_t rgn : {10u, 21u, 23u}) kf::rgn_status_set(rgn, 0);
    set_var32(35, 4);   // the multi-function display
    kf::ftr_set(45, 2);
    kf::ftr_set(59, 3);
    kf::hsdb_set_online(0x100);
    g_elev = 200;
    memset(g_flta, 0, sizeof g_flta);
    prx_taws_terr_set_src(&TERRAIN);
    pvt = nullptr;
    now = 0;
    kf::set_ms(now);
  }
  void TearDown() override {
    prx_taws_terr_set_src(nullptr);
    FakeKernelTest::TearDown();
  }
  static void set_var32(uint32_t idx, uint32_t v) { kf::var_set(idx, &v, 4); }
  static void set_mode(uint8_t m) { kf::var_set(28, &m, 1); }

  void start() {
    prx_taws_lib_init();
    prx_taws_init();
  }
  // A three-dimensional fix at 39 N 95 W, 1000 m, 61.7 m/s on track 0, level, accuracy figure fom.
  void fix(float fom = 20.0f, float vs = 0.0f) {
    if (!pvt) pvt = kf::pvt_build_region();
    kf::put_u16(pvt, PVT_OFS_FIX, PVT_THREE_D);
    kf::put_f64(pvt, PVT_OFS_LAT, 0.680678);
    kf::put_f64(pvt, PVT_OFS_LON, -1.658063);
    kf::put_f32(pvt, PVT_OFS_ALT, 1000.0f);
    kf::put_f32(pvt, PVT_OFS_GS, 61.7f);
    kf::put_u8(pvt, PVT_OFS_GS_VALID, 1);
    kf::put_u8(pvt, PVT_OFS_MOTION_VALID, 1);
    kf::put_f32(pvt, PVT_OFS_TRK, 0.0f);
    kf::put_f32(pvt, PVT_OFS_VEL, 0.0f);
    kf::put_f32(pvt, PVT_OFS_VEL + 4, 61.7f);
    kf::put_f32(pvt, PVT_OFS_VEL_UP, vs);
    kf::put_f32(pvt, PVT_OFS_F1476, 2 * fom);
    kf::put_u32(pvt, PVT_OFS_TIME, now);
  }
  // Altitude (m), ground speed (m/s, northward) and vertical speed of the fix.
  void fly(float alt, float gs, float vs = 0.0f) {
    kf::put_f32(pvt, PVT_OFS_ALT, alt);
    kf::put_f32(pvt, PVT_OFS_GS, gs);
    kf::put_f32(pvt, PVT_OFS_VEL + 4, gs);
    kf::put_f32(pvt, PVT_OFS_VEL_UP, vs);
  }
  void move_north(double metres) { kf::put_f64(pvt, PVT_OFS_LAT, 0.680678 + metres / 6378137.0); }
  void lose_fix() { kf::put_u16(pvt, PVT_OFS_FIX, PVT_NO_SOLN); }
  // Cycles every second up to the time t (ms).
  void run_to(uint32_t t) {
    while (now < t) {
      now += 1000;
      kf::set_ms(now);
      if (pvt) kf::put_u32(pvt, PVT_OFS_TIME, now);
      ran = prx_taws_tick_and_msgs();
    }
  }
  uint8_t prx_taws_tick_and_msgs() {
    prx_taws_tick();
    prx_taws_proc_msgs();
    return prx_taws_state_get()->cycle_ran;
  }
  // The region as a display maps it.
  static const uint8_t* rgn() {
    static void* slot = nullptr;
    static const mem_usr_share_desc d = {"/shr_mem/prx_taws_intf.shr", MEM_USR_SHARE_READER, 308, 0, &slot};
    slot = nullptr;
    return mem_usr_share_attach(&d) ? static_cast<const uint8_t*>(slot) : nullptr;
  }
  static float f32_at(uint32_t at) {
    float v;
    memcpy(&v, rgn() + at, 4);
    return v;
  }
  static uint8_t status() { return rgn()[TAWS_STATUS]; }
  static void request(uint16_t code, uint8_t data, uint32_t tag = 0) {
    kf::bytes m(PRX_TAWS_MSG_SIZE, 0);
    m[0] = static_cast<uint8_t>(code);
    m[1] = static_cast<uint8_t>(code >> 8);
    m[2] = data;
    utl_put_le32(m.data() + 4, tag);
    prx_taws_handle_msg(m.data());
  }
  static size_t writes_of(uint32_t tag) {
    size_t n = 0;
    for (const kf::reg_wr& w : kf::reg_writes()) n += w.tag == tag;
    return n;
  }
  // Brings the task to status 1 after the start-up inhibit with good accuracy for more than 10 s.
  void to_available() {
    start();
    fix();
    run_to(20000);
    ASSERT_EQ(status(), TAWS_STS_AVAIL);
    ASSERT_TRUE(prx_taws_state_get()->acc_good);
  }

  uint8_t* pvt = nullptr;
  uint32_t now = 0;
  uint8_t ran = 0;
};

}  // namespace taws_test
