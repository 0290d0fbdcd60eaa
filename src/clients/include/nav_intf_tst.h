// The navigation client's further getters held by the test application: course deviations of the
// GPS and of the VHF navigation receivers, the go-from and OBS positions, holding action, vertical
// deviation, waypoint elevations, the OBS course register and the mode setting.
#pragma once
#include <cstdint>

enum : uint32_t {
  NAV_OBS_REG_ITEM = 2016,
  NAV_OFS_MAP_LEG = 14909,
  NAV_OFS_WIND = 32812,
  NAV_WIND_SIZE = 16,   // byte valid, f32 direction at 4, f32 speed at 8, u32
};

// Course deviation of a VHF navigation receiver.
struct nav_vlc_cdi {
  uint8_t nav_flag;     // 1: no usable deviation
  uint8_t to_from;      // 0 to, 1 from, 2 neither
  uint8_t second_flag;  // status bit 0x200 (a VOR)
  float dev;            // full-scale units
  int32_t brg;          // semicircles
};

struct nav_gs_vdi {
  uint8_t flag;
  float dev;
};

extern "C" {
int32_t NAV_corr_sc(uint8_t hdg_ref);
bool NAV_get_cdi(float* dev);
uint8_t NAV_get_cdi_appr_gain(void);
bool NAV_get_cdi_scale_info(uint8_t* code, uint8_t* sel);
bool NAV_get_forced_obs(float* crs);
bool NAV_get_gofrom(double* out);
bool NAV_get_obs_to(double* out);
uint8_t NAV_get_hold_actn(void);
uint8_t NAV_get_map_leg(void);
bool NAV_get_node_posn(uint8_t leg, float* out);
uint8_t NAV_get_rs_data(float* v, float* rate, float* a, float* b);
uint8_t NAV_get_sts_alert(float* a, float* b, uint8_t* c);
uint8_t NAV_get_to_from(void);
uint8_t NAV_get_waas_vert_dev(float* dev, float* scale, float* ratio, uint8_t* flag);
bool NAV_get_wpt_elev(uint8_t leg, float* elev);
bool NAV_get_xtk(float* xtk);
// The wind record (NAV_WIND_SIZE bytes) and its valid byte; zeros and 0 without data.
uint8_t NAV_get_wind(uint8_t* out);
bool NAV_get_obi(float* crs, float* rate);
// The highest waypoint index below min(w, the copy's count at byte 8) whose float at 176 + 72 i
// is 0; w when there is none.
uint8_t NAV_vnav_prev_rte_wpt(uint8_t w, const uint8_t* actv_rte);
void nav_set_obs_reg(float crs, uint8_t obs);
// Sets the navigation mode (1 OBS) through one write-back of the synchronisation record; the
// parallel track goes off and the change counter counts even when the mode is already in force.
// False, nothing stored, without fresh navigation data or when the record is busy.
bool NAV_set_mode(uint8_t mode);
// The heading reference (0 magnetic, 1 true) and the course-deviation scale code requests to the
// navigation task, which refuses other values; true when sent. Nothing is sent while the
// interface counts as closed.
bool NAV_set_hdg_ref(uint8_t ref);
bool NAV_set_scale(uint8_t scale);
// The selected course (radians, -pi..pi) to the active waypoint wpt, as request 0x8007; false,
// nothing sent, without fresh navigation data, for another waypoint or a course out of range.
bool NAV_set_goto_crs(uint32_t wpt, float crs);
uint8_t NAV_get_cdi_src(void);
void NAV_get_vlc_cdi(nav_vlc_cdi* out);
void nav_vlc_calc_cdi(uint8_t rcvr, nav_vlc_cdi* out, int32_t* diff);
void NAV_get_gs_vdi(uint8_t rcvr, nav_gs_vdi* out);
// 1 when v is finite and lo <= v <= hi; else v = repl and 0.
uint8_t utl_range_or_set_s(float* v, float hi, float lo, float repl);
}
