// The trainer tests' work on a running unit: route 0 of the user database from airport
// identifiers, built with the database manager's own route record code and written into the
// route's registry tag, registry tags written and read, the simulator's failure items set, and
// the stand-ins of units the trainer does not have: the data-link receiver's weather region and a
// GPS receiver's states of a fix, at rest or in motion, sent to the position task; the navigation
// region's route as its clients read it. Linked as a task library links that code and the client
// library: its copies stay its own.
#include "task_fixture.h"

#include "task_fixture_ovl.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "adb_hdr.h"
#include "adb_srch.h"
#include "adb_wpt.h"
#include "cdp_freq_intf.h"
#include "demo_sttng.h"
#include "gps_pvt.h"
#include "iohub_pkt_intf.h"
#include "iop_gps_state.h"
#include "iop_wyk12_intf.h"
#include "mdb_intf.h"
#include "nav_intf.h"
#include "pvt_intf.h"
#include "reg_usr.h"
#include "rte_intf.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "udb_intf_rte_edit.h"
#include "udb_intf_wpt.h"
#include "udb_rte_edit.h"
#include "udb_rgn.h"
#include "udb_rte.h"

namespace {

enum : uint32_t { MAX_LEGS = 31, IDENT_MAX = 6, LRU_DATALINK = 0x800 };

void* g_wx;
const mem_usr_share_desc WX_DESC = {IOP_WYK12_WX_PATH, MEM_USR_SHARE_PRODUCER, IOP_WYK12_WX_SIZE, 0, &g_wx};
void* g_pvt;
const mem_usr_share_desc PVT_DESC = {"/shr_mem/pvt_intf.shr", MEM_USR_SHARE_READER, PVT_INTF_SIZE, 0, &g_pvt};

bool is_mapping(const void* p) {
  const intptr_t v = reinterpret_cast<intptr_t>(p);
  return p && !(v < 0 && v >= -60);
}


// The airport of the identifier; ADB_WPT_NO_ID when the database holds none.
uint32_t airport_id(const char* ident) {
  uint32_t first = ADB_WPT_NO_ID, list[ADB_WPT_LIST_LEN] = {};
  uint8_t dup = 0, n = 0;
  adb_wpt_find_by_ident(ident, &first, &dup, list, &n);
  for (uint32_t i = 0; i < n && i < ADB_WPT_LIST_LEN; ++i)
    if (adb_wpt_get_cls(list[i]) == ADB_CLS_APT) return list[i];
  return ADB_WPT_NO_ID;
}

bool idents_ok(const char* const* idents, uint32_t count) {
  if (!idents || count == 0 || count > MAX_LEGS) return false;
  for (uint32_t j = 0; j < count; ++j)
    if (!idents[j] || strnlen(idents[j], IDENT_MAX + 1) == 0 || strnlen(idents[j], IDENT_MAX + 1) > IDENT_MAX) return false;
  return true;
}

}  // namespace

int32_t route0_fixture_write(const char* const* idents, uint32_t count) {
  if (!idents_ok(idents, count)) return 0;
  adb_hdr_start();
  static udb_rte_work w;
  udb_rte_make_empty(&w, 0);
  for (uint32_t j = 0; j < count; ++j) {
    const uint32_t id = airport_id(idents[j]);
    if (id == ADB_WPT_NO_ID) return 0;
    // The leg as the manager inserts one: its fix's reference key and check byte, its flags.
    uint8_t leg[UDB_RTE_LEG];
    udb_rte_plain_leg(id, leg);
    if (udb_rte_slot_ins(&w, 0, j, leg, 0, UDB_PT_NONE) != UDB_RTE_OK) return 0;
  }
  ++w.b[UDB_RTE_STORES];
  const int32_t r = REG_write_or_assert(UDB_TAG_RTE0, w.b, UDB_RTE_BYTES);
  return r == 0 ? 1 : r;
}

int32_t fixture_tag_write(uint32_t tag, const void* data, uint32_t size) { return REG_write_or_assert(tag, data, size); }

int32_t fixture_tag_read(uint32_t tag, void* buf, uint32_t size) { return REG_read_or_assert(tag, buf, size); }

int32_t fixture_tag_write_bkup(uint32_t tag, const void* data, uint32_t size) {
  return REG_write_and_bkup_fwd(tag, data, size);
}

uint32_t route0_fixture_leg_cnt(void) { return udb_intf_get_rte_leg_cnt(0); }

uint32_t fixture_apt_id(const char* ident) {
  if (!ident || strnlen(ident, IDENT_MAX + 1) > IDENT_MAX) return ADB_WPT_NO_ID;
  return airport_id(ident);
}

uint32_t fixture_rte_rqst(uint16_t code, uint8_t route, uint8_t a, uint8_t b, uint32_t id, uint8_t k1, uint8_t k2) {
  switch (code) {
    case 0x8001: return udb_intf_rte_copy(route, a, 0);
    case 0x8004: return udb_intf_rte_del_leg(route, a);
    case 0x8005: return udb_intf_rte_clr(route);
    case 0x8006: return udb_intf_rte_rmv_appr(route);
    case 0x8008: return udb_intf_rte_rmv_dprt(route);
    case 0x8009: return udb_intf_rte_rmv_arvl(route);
    case 0x800A: return udb_intf_rte_rqst_800a(route, a);
    case 0x800D: return udb_intf_rte_ins_wpt(route, a, id, 0);
    case 0x8012: return udb_intf_rte_rqst_8012(route, a, id, 0);
    case 0x8014: return udb_intf_rte_set_name(route, "TRAINER PLAN");
    case 0x801A: {
      uint8_t leg[UDB_RTE_LEG];
      udb_rte_plain_leg(id, leg);
      return udb_intf_rte_set_leg(route, a, leg);
    }
    case 0x800E: return udb_intf_rte_load_appr(route, id, a, b, 0, 0);
    case 0x8010: return udb_intf_rte_load_dprt(route, id, a, k1, b, k2, 0, ADB_WPT_NO_ID);
    case 0x8011: return udb_intf_rte_load_arvl(route, id, a, k1, b, k2, 0);
    default: return 0xFFFFFFFFu;
  }
}

uint32_t fixture_rte_leg_cnt(uint8_t r) { return udb_intf_get_rte_leg_cnt(r); }

void fixture_nav_route(uint8_t* state, uint8_t* leg, uint8_t* legs, uint32_t* to_wpt) {
  if (!state || !leg || !legs || !to_wpt) return;
  NAV_state_type st;
  NAV_get_state(&st);
  *state = st.rte_state;
  *leg = st.actv_leg;
  *legs = st.leg_cnt;
  *to_wpt = st.to_wpt;
}

// The scheduled messages' count once it is `want`, looked at every 50 ms for 10 s at most, or the
// last count read. A write or a delete is a message the manager takes in its turn, while a
// request (the count, a read) is taken before any message waiting: a manager slowed on a busy
// machine answers the count before it has taken the change sent just before.
static uint32_t schd_cnt_once(uint32_t want) {
  enum : uint32_t { LOOK_MS = 50, LOOKS = 200 };
  uint32_t n = udb_intf_schd_get_cnt();
  for (uint32_t i = 0; i < LOOKS && n != want; ++i) {
    tsk_usr_suspend(LOOK_MS);
    n = udb_intf_schd_get_cnt();
  }
  return n;
}

void fixture_wpt_schd_rqsts(uint32_t* out) {
  if (!out) return;
  // A user waypoint at 39 N 95 W: created, made again, given a comment, renamed and deleted.
  const double posn[2] = {0.68067840827778847, -1.6580627893946132};
  udb_wpt_rec rec;
  udb_intf_wpt_new_rec("TRNR1", posn, &rec);
  uint32_t id = ADB_WPT_NO_ID, again = 0;
  udb_intf_wpt_create(&rec, &id, &out[0]);
  double back[2] = {};
  udb_intf_wpt_get_posn(id, back);
  out[1] = std::fabs(back[0] - posn[0]) < 1e-8 && std::fabs(back[1] - posn[1]) < 1e-8;
  udb_intf_wpt_create(&rec, &again, &out[2]);
  out[3] = again == id;   // an identifier in use: status 8 with the id of the waypoint that has it
  snprintf(rec.cmnt, sizeof rec.cmnt, "%s", "TRAINER COMMENT");
  out[4] = udb_intf_wpt_modify(id, &rec);
  snprintf(rec.ident, sizeof rec.ident, "%s", "TRNR2");
  uint8_t answer = 0xFF;
  udb_intf_wpt_rename(id, &rec, &answer);
  out[5] = answer;
  out[6] = udb_intf_wpt_find("TRNR2") == id && udb_intf_wpt_find("TRNR1") == ADB_WPT_NO_ID;
  out[7] = udb_intf_wpt_delete(id);
  out[8] = udb_intf_wpt_find("TRNR2") == ADB_WPT_NO_ID;
  // A periodic scheduled message written after those in use, read back and deleted.
  const uint32_t before = udb_intf_schd_get_cnt();
  uint8_t s[UDB_SCHD_REC_SIZE] = {};
  const uint32_t start = 1000, period = 600;
  memcpy(s, &start, 4);
  memcpy(s + 4, &period, 4);
  memcpy(s + 8, "TRAINER", 8);
  memcpy(s + 32, &period, 4);
  s[36] = 2;
  udb_intf_schd_set(before, s);
  out[9] = schd_cnt_once(before + 1) - before;
  uint8_t got[UDB_SCHD_REC_SIZE] = {};
  out[10] = udb_intf_schd_get(before, got) && strcmp(reinterpret_cast<const char*>(got + 8), "TRAINER") == 0 && got[36] == 2;
  udb_intf_schd_clr(before);
  out[11] = schd_cnt_once(before) == before;
}

int32_t fixture_wx_publish(const uint8_t* image, uint32_t size) {
  if (!image || size != IOP_WYK12_WX_SIZE) return 0;
  void* d = mem_usr_share_owner_map(&WX_DESC);
  if (!is_mapping(d)) return -1;
  memcpy(d, image, size);
  mem_usr_share_is_valid(&WX_DESC);
  return 1;
}

bool fixture_demo_item_works(uint32_t item, bool works) {
  if (item >= DEMO_FAIL_FLAGS) return false;
  uint8_t flags[DEMO_FAIL_FLAGS];
  demo_get_2116(flags);
  flags[item] = works ? 1 : 0;
  demo_set_2116(flags);
  return true;
}

void fixture_nav_tune(uint32_t radio, uint32_t khz) { cdp_freq_set_radio_freq(radio, 1, khz); }

uint32_t fixture_datalink_present(void) {
  const uint32_t now = SYS_get_lrus_present();
  if (!(now & LRU_DATALINK)) SYS_set_lrus_present(now | LRU_DATALINK);
  return SYS_get_lrus_present();
}

namespace {

struct solution_motion {
  float alt_m, trk, gs;
};

// The solution's fields as the position task published them: under the region's semaphore, the
// fix and the position of the last state sent.
bool solution_shows(uint16_t fix, double lat, double lon) {
  const uint8_t* d = static_cast<const uint8_t*>(g_pvt);
  if (tsk_usr_reserve_smphr(PVT_SMPHR, -1) != 0) return false;
  double p[2];
  memcpy(&p[0], d + PVT_OFS_LAT, 8);
  memcpy(&p[1], d + PVT_OFS_LON, 8);
  const uint16_t got = static_cast<uint16_t>(d[PVT_OFS_FIX] | d[PVT_OFS_FIX + 1] << 8);
  tsk_usr_release_smphr(PVT_SMPHR);
  return got == fix && p[0] == lat && p[1] == lon;
}

// A GPS receiver's state sent to the position task, as I/O process C hands the selected
// receiver's state on: at rest (no velocity vector, so that the position does not move between
// renewals), without motion a two-dimensional fix, with it a three-dimensional one at its
// altitude, track and ground speed. True once the region shows the fix at the position.
bool write_solution(double lat, double lon, const solution_motion* motion) {
  if (!mem_usr_share_attach(&PVT_DESC) || !is_mapping(g_pvt)) return false;
  IOP_gps_state_data_type st{};
  st.fix = motion ? PVT_THREE_D : PVT_TWO_D;
  st.posn[0] = lat;
  st.posn[1] = lon;
  if (motion) {
    st.alt = motion->alt_m;
    st.trk = motion->trk;
    st.gs = motion->gs;
  }
  uint8_t rec[sizeof st];
  memcpy(rec, &st, sizeof rec);
  if (gps_pvt_send_state(rec) != TSK_OK) return false;
  return solution_shows(st.fix, lat, lon);
}

}  // namespace

bool fixture_posn_fix(double lat, double lon) { return write_solution(lat, lon, nullptr); }

namespace {
void* g_pkt_b;
const mem_usr_share_desc PKT_B_DESC = {IOHUB_B_PKT_PATH, MEM_USR_SHARE_READER, IOHUB_B_PKT_SIZE, 0, &g_pkt_b};
void* g_pkt_c;
const mem_usr_share_desc PKT_C_DESC = {IOHUB_C_PKT_PATH, MEM_USR_SHARE_READER, IOHUB_C_PKT_SIZE, 0, &g_pkt_c};
constexpr uint16_t PKT_HDG = 96;

// A packet of a store, of exactly its slot's size, stored valid at the kernel's present time under
// the store's semaphore, as its I/O process stores a packet received from a unit.
bool store_pkt(const mem_usr_share_desc& share, void*& region, const iohub_pkt_layout& L, uint32_t max_id,
               uint32_t smphr, uint16_t id, const void* data, uint32_t size) {
  if (id > max_id || !data || !mem_usr_share_attach(&share) || !is_mapping(region)) return false;
  uint8_t* d = static_cast<uint8_t*>(region);
  uint16_t slot;
  memcpy(&slot, d + L.slot_of_id + 2 * id, sizeof slot);
  if (slot >= L.slots) return false;
  iohub_pkt_desc desc;
  memcpy(&desc, d + L.desc + IOHUB_PKT_DESC_SIZE * slot, sizeof desc);
  if (desc.size != size || desc.data_ofst + desc.size > L.desc - L.data) return false;
  if (tsk_usr_reserve_smphr(smphr, -1) != 0) return false;
  memcpy(d + L.data + desc.data_ofst, data, size);
  iohub_pkt_slot_sts st;
  uint8_t* sp = d + L.status + IOHUB_PKT_STS_SIZE * slot;
  memcpy(&st, sp, sizeof st);
  st.blocked = 0;
  st.state = 1;
  st.stored = 1;
  st.cur_size = desc.size;
  st.store_ms = tsk_usr_get_timer();
  memcpy(sp, &st, sizeof st);
  tsk_usr_release_smphr(smphr);
  return true;
}
}  // namespace

bool fixture_ahrs_hdg(int32_t hdg_scir) {
  return store_pkt(PKT_B_DESC, g_pkt_b, IOHUB_B_PKT_LAYOUT, IOHUB_B_PKT_MAX_ID, IOHUB_B_PKT_SMPHR, PKT_HDG, &hdg_scir,
                   sizeof hdg_scir);
}

bool fixture_store_c_pkt(uint16_t id, const void* data, uint32_t size) {
  return store_pkt(PKT_C_DESC, g_pkt_c, IOHUB_C_PKT_LAYOUT, IOHUB_C_PKT_MAX_ID, IOHUB_C_PKT_SMPHR, id, data, size);
}

bool fixture_posn_fix_3d(double lat, double lon, float alt_m, float trk, float gs) {
  const solution_motion motion = {alt_m, trk, gs};
  return write_solution(lat, lon, &motion);
}
