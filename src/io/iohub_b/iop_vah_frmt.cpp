// The attitude units' instrument messages and the glideslope receivers in I/O process B. Each
// unit's last value of every stored message kind is kept with a validity byte in its 108-byte
// record of "/shr_mem/iop_vah_intf.shr" (message 0x8008 writes the same fields by key). A
// glideslope receiver's data raise its failure or service alert; a failed receiver's packet is
// made invalid once; its first packet after a start or a silence sends the tuned NAV frequency
// again; each side's deviation comes from the receiver its navigation source names. G/S 1's
// failure latch holds for the whole run of the unit, across restarts of the process; G/S 2's for
// one start of the process.
#include "iop_vah_frmt.h"

#include <cstring>

#include "iohub_b.h"
#include "iohub_b_alrt.h"
#include "iohub_b_nav.h"
#include "iop_gs_intf.h"
#include "iop_nav_gs_src.h"
#include "iop_vlc.h"
#include "mem_pvg.h"
#include "tsk_sch_starts.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iop_vah_frmt";

enum : uint32_t {
  LINE_KIND = 516,
  LINE_KEY = 604,
  LINE_UNIT = 646,
  LINE_RGN = 692,
  UNITS = 2,
  INST_BUF = 48,
  INST_HDR = 4,
  PKT_PIL_INST = 122,
  PKT_COPIL_INST = 124,
  PKT_GS1 = 170,
  PKT_GS2 = 171,
  PKT_PIL_GS_DEVTN = 186,
  GS_SIZE = 8,
  GS_DEV = 4,
  GS_HEALTH = 0x3,
  GS_NO_SRVC = 0x4,
  GS_MARKED = 0x8,
  GS_RCVRS = 2,
};

constexpr float GS_DEV_SCALE = 0.000024414063f;

// Where a message kind's value goes in a unit's record.
struct field {
  uint8_t kind;
  uint8_t ofst, size, valid;
};
const field FIELDS[] = {{1, 96, 2, 13}, {2, 98, 2, 14}, {3, 64, 4, 2}, {4, 5, 1, 6}, {18, 20, 44, 1}, {21, 68, 28, 8}};

// Message 0x8008's key table: rows with a size and a validity byte store.
struct key_row {
  uint8_t key;
  uint32_t ofst, size, valid;   // valid 0: no validity byte
};
const key_row KEYS[] = {{0, 96, 2, 13}, {1, 64, 4, 2},  {2, 5, 1, 6},   {3, 98, 2, 14}, {4, 0, 0, 0},   {5, 0, 0, 0},
                        {6, 3, 1, 0},   {7, 0, 0, 0},   {8, 9, 1, 0},   {9, 0, 0, 0},   {10, 10, 1, 0}, {11, 11, 1, 0},
                        {12, 0, 0, 0},  {13, 12, 1, 0}, {14, 0, 0, 0},  {15, 0, 1, 0},  {16, 20, 44, 1}, {17, 0, 0, 0},
                        {18, 7, 1, 0},  {19, 68, 28, 8}, {20, 0, 0, 0}, {21, 0, 0, 0},  {22, 0, 0, 0}};

const iohub_b_alrt GS_FAIL[GS_RCVRS] = {{2034, "G/S1 FAIL", "G/S1 is inoperative."},
                                        {2036, "G/S2 FAIL", "G/S2 is inoperative."}};
const iohub_b_alrt GS_SERVICE[GS_RCVRS] = {{2035, "G/S1 SERVICE", "G/S1 needs service. Return unit for repair."},
                                           {2037, "G/S2 SERVICE", "G/S2 needs service. Return unit for repair."}};

void* g_slot = nullptr;
uint8_t* g_rgn = nullptr;
const mem_usr_share_desc RGN_DESC = {IOP_VAH_INTF_PATH, MEM_USR_SHARE_PRODUCER | MEM_USR_SHARE_FILL, IOP_VAH_INTF_SIZE,
                                     0, &g_slot};

struct gs_state {
  uint8_t first[GS_RCVRS];
  uint8_t latch[GS_RCVRS];
  // The scheduler start (TSK_sch_starts) of the run G/S 1's latch belongs to: a boot again in
  // the same program (a power cycle) is a new run of the unit, whose memory starts clear.
  uint32_t gs1_run;
};
gs_state g_gs;

bool is_mapped(void* p) {
  const intptr_t v = reinterpret_cast<intptr_t>(p);
  return p && !(v < 0 && v >= -60);
}

uint8_t* unit_rec(uint32_t unit) { return g_rgn ? g_rgn + unit * IOP_VAH_REC_SIZE : nullptr; }

const key_row* key_of(uint8_t key) {
  for (const key_row& k : KEYS)
    if (k.key == key) return &k;
  return nullptr;
}

}  // namespace

extern "C" void iop_vah_rgn_init(void) {
  g_rgn = nullptr;
  g_slot = nullptr;
  void* p = mem_usr_share_owner_map(&RGN_DESC);
  if (!is_mapped(p)) {
    UTL_rpt_err(SRC, LINE_RGN, UTL_RPT_FATAL, nullptr);
    return;
  }
  g_rgn = static_cast<uint8_t*>(p);
  mem_usr_share_is_valid(&RGN_DESC);   // published
}

extern "C" void iop_gs_init(void) {
  const uint32_t run = TSK_sch_starts.load();
  if (g_gs.gs1_run != run) {   // G/S 1's latch lasts for the unit's run, not past a new boot
    g_gs.gs1_run = run;
    g_gs.latch[0] = 0;
  }
  g_gs.latch[1] = 0;
  for (uint8_t& f : g_gs.first) f = 1;
}

extern "C" void iop_vah_frmt_init(void) {
  iop_vah_rgn_init();
  iop_gs_init();
}

extern "C" void iop_vah_inst_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx) {
  uint32_t unit;
  if (pkt_id == PKT_PIL_INST) {
    unit = 0;
  } else if (pkt_id == PKT_COPIL_INST) {
    unit = 1;
  } else {
    UTL_rpt_err(SRC, LINE_UNIT, UTL_RPT_FATAL, nullptr);
    return;
  }
  uint8_t buf[INST_BUF] = {};
  uint16_t len = 0;
  if (iop_hsdb_get_var(ctx, pkt_id, buf, &len) != 1 || buf[0] != IOP_VAH_INST_CODE) return;
  uint8_t* rec = unit_rec(unit);
  if (!rec || len > INST_BUF) return;
  for (const field& f : FIELDS) {
    if (f.kind != buf[1]) continue;
    if (len < INST_HDR || len - INST_HDR < f.size) return;   // the value does not fit
    memcpy(rec + f.ofst, buf + INST_HDR, f.size);
    rec[f.valid] = 1;
    return;
  }
  UTL_rpt_err(SRC, LINE_KIND, 0, nullptr);
}

extern "C" void iop_vah_data_msg_rcvd(const uint8_t* msg) {
  const uint8_t unit = msg[4];
  const key_row* k = key_of(msg[5]);
  if (!k) return;
  if (k->size == 0) {
    UTL_rpt_err(SRC, LINE_KEY, 0, nullptr);
    return;
  }
  uint8_t* rec = unit < UNITS ? unit_rec(unit) : nullptr;
  if (!rec || k->valid == 0) return;
  memcpy(rec + k->ofst, msg + IOP_VAH_MSG_DATA, k->size);
  rec[k->valid] = msg[IOP_VAH_MSG_VALID];
}

extern "C" void iop_gs_data_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx) {
  if (pkt_id != PKT_GS1 && pkt_id != PKT_GS2) return;
  const uint32_t r = pkt_id - PKT_GS1;
  uint8_t d[GS_SIZE] = {};
  if (iop_hsdb_get(ctx, pkt_id, d) == 0) return;
  if (g_gs.first[r]) {
    g_gs.first[r] = 0;
    iop_vlc_send_tuned(r + IOP_VLC_RADIO_NAV1);
  }
  const uint16_t sts = utl_get_le16(d);
  if ((sts & GS_HEALTH) != GS_HEALTH) {
    if (g_gs.latch[r]) return;
    iohub_b_alrt_set(&GS_FAIL[r]);
    iohub_b_alrt_clr(&GS_SERVICE[r]);
    g_gs.latch[r] = 1;
    utl_put_le16(d, static_cast<uint16_t>(sts | GS_MARKED));
    utl_put_le16(d + GS_DEV, 0);
    iop_hsdb_put(ctx, pkt_id, 0, d, tsk_usr_get_timer());
  } else if (!(sts & GS_NO_SRVC)) {
    iohub_b_alrt_set(&GS_SERVICE[r]);
  }
}

extern "C" void iop_gs_data_tmo_hndlr(uint16_t pkt_id, hsdb_ctx*) { g_gs.first[pkt_id == PKT_GS2 ? 1 : 0] = 1; }

extern "C" void iop_gs_dev_tx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx) {
  const uint8_t side = pkt_id == PKT_PIL_GS_DEVTN ? 0 : 1;
  const uint8_t src = iop_nav_gs_src(side);
  float v = 0.0f;
  uint8_t valid = 0;
  if ((src == IOP_NAV_SRC_NAV1 || src == IOP_NAV_SRC_NAV2) && !iohub_b_nav_gs_inhib_a() && !iohub_b_nav_gs_inhib_b()) {
    uint8_t d[GS_SIZE] = {};
    if (iop_gs_intf_get(src == IOP_NAV_SRC_NAV2 ? 3 : 2, d) && !(utl_get_le16(d) & GS_MARKED)) {
      v = static_cast<float>(static_cast<int16_t>(utl_get_le16(d + GS_DEV))) * GS_DEV_SCALE;
      valid = 1;
    }
  }
  iop_hsdb_put(ctx, pkt_id, valid, &v, tsk_usr_get_timer());
}
