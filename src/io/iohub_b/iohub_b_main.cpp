// I/O process B's task (task 26): its process header, the start-up, the 25 ms tick, the message
// dispatch with its sender filters, registry changes, the ring of remote records and the
// operations that the process's modules call on the bus context.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "iohub_b.h"
#include "iohub_b_data_tx.h"
#include "iohub_b_modules.h"
#include "iop_232_rmt_key.h"
#include "iop_232_rmt_link.h"
#include "iohub_pkt_intf.h"
#include "iop_arfrm_cnfg.h"
#include "fil_usr_stubs.h"
#include "iop_air_intf.h"
#include "iop_sensor_select.h"
#include "iop_xpdr_intf.h"
#include "reg_usr.h"
#include "sys_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  MSG_REG_CHGD = 0x0001,
  MSG_XFIL_ITEM = 0x0002,
  MSG_PKT = 0x8000,
  MSG_SEND_NOW = 0x8001,
  MSG_VLC_RQST = 0x8005,
  MSG_UPLD_RQST = 0x8006,
  MSG_UPLD_RESTART = 0x8007,
  MSG_VAH_DATA = 0x8008,
  MSG_PKT_CNFG = 0x800B,
  MSG_SIM_ADDR = 0x8011,
  MSG_CNFG_RQST = 0x8013,
  MSG_ITEM_STS = 0x8016,
  MSG_AUD_RQST = 0x801D,
  MSG_AUD_VOL = 0x801E,
  MSG_DSPL_VERS = 0x801F,
  MSG_MANIFEST = 0x8020,
  MSG_UPLD_DATA = 0x8030,
  MSG_DRU_BACK = 0x8031,
  MSG_VLC = 0x8035,
  MSG_RMT_REC = 0x8036,
  TAG_LRUS = 6005,
  TAG_BARO_PIL = 2015,
  TAG_BARO_COPIL = 2101,
  VAR_SET_LRUS = 58,
  VAR_SET_ALT = 42,
  VAR_SET_THIS_LRU = 67,
  TSK_INFO_DATA_USE = 5,
  PRODUCT_MAX = 26,
  ITEM_MAX = 29,
  SNSR_REC_SIZE = 36,
  // The countdowns of the tick: every 2nd, every 4th and every 5th of those.
  TICKS_33 = 2,
  // In 25 ms ticks, 4 make 100 ms and 5 of those make 500 ms; the 2 of TICKS_33 makes 50 ms.
  TICKS_100MS = 4,
  TICKS_WATCH = 5,
};

const uint32_t NOTICE_TASKS[] = {IOP_TSK_B, IOP_TSK_C, IOP_TSK_D, IOP_TSK_29};

// Each counter is decremented before it is compared with zero, so it must be loaded with at least
// 1: an unsigned 0 would wrap and hold its work back for 2^32 ticks.
struct tick_state {
  uint32_t cnt_100ms = TICKS_100MS;
  uint32_t cnt_watch = TICKS_WATCH;
  uint32_t cnt_33 = TICKS_33;
};
tick_state g_tick;

// A read index of -1 is the sole mark of an empty ring. That leaves equal read and write indexes
// free to mean a full one, so all slots can be used. Bit 0 of the flags lets a new record push out
// the oldest.
iohub_b_rmt_ring empty_ring() {
  iohub_b_rmt_ring r{};
  r.flags = 1;
  r.cap = IOHUB_B_RMT_RECS;
  r.rec_size = IOHUB_B_RMT_REC_SIZE;
  r.wr = 0;
  r.rd = -1;
  return r;
}
iohub_b_rmt_ring g_rmt = empty_ring();   // empty before the start-up sets it up

bool is_one_of(uint32_t v, std::initializer_list<uint32_t> set) {
  for (uint32_t s : set)
    if (s == v) return true;
  return false;
}

// What a registry change asks of this task. Items taken from another display are written in this
// task, so the registry's change message comes from this task to itself; when more of them arrive
// in one tick than the queue holds for this task, the rest of the messages are dropped. The
// changes taken are therefore also noted here, and the message run applies what its messages did
// not: each kind once, as one message of the kind reads every item of the kind as it now is.
enum : uint8_t { CHG_PKT_CNFG = 1, CHG_LRUS = 2, CHG_BARO = 4 };
uint8_t g_chg_taken;

// The tags here must stay the same as those in iohub_b_reg_chgd. A tag handled only there would be
// lost when its message is dropped, and one listed only here would have its note cleared by a
// message that did nothing.
uint8_t change_of(uint32_t tag) {
  if ((tag >= 6006 && tag <= 6008) || (tag >= 6093 && tag <= 6097) || is_one_of(tag, {6105, 6106, 6118, 6119, 6280, 6281}))
    return CHG_PKT_CNFG;
  if (tag == TAG_LRUS) return CHG_LRUS | CHG_PKT_CNFG;   // the copy is followed by the notice
  if (tag == TAG_BARO_PIL || tag == TAG_BARO_COPIL) return CHG_BARO;
  return 0;
}

// The changes taken that no message of the run applied.
void apply_taken_changes() {
  const uint8_t chg = g_chg_taken;
  // The notes are cleared before the work starts, so a change noted while it runs is kept for the
  // next message run.
  g_chg_taken = 0;
  if (chg & CHG_BARO) iohub_b_baro_alt_upd();
  // The refresh ends with the packet configuration notice itself, so the else branch keeps a
  // change of both kinds from sending it twice.
  if (chg & CHG_LRUS)
    iop_hsdb_lrus_refresh();
  else if (chg & CHG_PKT_CNFG)
    iohub_b_pkt_cnfg_notify(0);
}

// Configuration requests by product and sender.
bool cnfg_rqst_admitted(uint8_t product, uint32_t from) {
  // The tests go from the widest admission to the narrowest: product 10 is taken from whoever
  // passes the task's message filter, product 8 from task 27 but not 28, and product 0 from
  // neither.
  if (product > PRODUCT_MAX) return false;
  if (is_one_of(product, {10, 11, 17})) return true;
  if (is_one_of(product, {8, 9, 12, 13, 14, 19})) return !is_one_of(from, {28, 44});
  return !is_one_of(from, {28, 44, 27, 1, 9});
}

// Item statuses by item and sender.
bool item_sts_admitted(uint8_t item, uint32_t from) {
  // This comes ahead of the item groups, so tasks 3 and 1 cannot set even items 10, 11 and 17,
  // although they may send configuration requests for those products.
  if (from == 3 || from == 1) return false;
  if (is_one_of(item, {10, 11, 17})) return true;
  if (is_one_of(item, {8, 9, 12, 13, 14, 19, 20, 21, 29})) return !is_one_of(from, {28, 44});
  if ((item >= 3 && item <= 7) || is_one_of(item, {15, 16}) || (item >= 25 && item <= 28))
    return !is_one_of(from, {28, 44, 27});
  // Unlike a configuration request, an item in none of the groups, such as 18 or 22, is refused
  // whoever sends it.
  return false;
}

void rmt_ring_reset() { g_rmt = empty_ring(); }

void rmt_ring_put(const uint8_t* rec) {
  // Full means that the write index has come round to the oldest unread record. Without flag bit 0
  // the new record is dropped and the unread ones stay.
  if (g_rmt.rd >= 0 && g_rmt.wr == static_cast<uint32_t>(g_rmt.rd)) {
    if (!(g_rmt.flags & 1)) return;
    g_rmt.rd = static_cast<int32_t>((g_rmt.rd + 1) % g_rmt.cap);   // the oldest goes
  }
  memcpy(g_rmt.recs[g_rmt.wr], rec, IOHUB_B_RMT_REC_SIZE);
  // The first record into an empty ring makes its own slot the oldest; this must happen before the
  // write index moves on.
  if (g_rmt.rd < 0) g_rmt.rd = static_cast<int32_t>(g_rmt.wr);
  g_rmt.wr = (g_rmt.wr + 1) % g_rmt.cap;
}

bool rmt_ring_take(uint8_t* rec) {
  if (g_rmt.rd < 0) return false;
  memcpy(rec, g_rmt.recs[g_rmt.rd], IOHUB_B_RMT_REC_SIZE);
  g_rmt.rd = static_cast<int32_t>((g_rmt.rd + 1) % g_rmt.cap);
  // When the read index catches up with the write index after a take, the last record is gone.
  // Left as they are, the equal indexes would read as a full ring, so the empty mark is set.
  if (static_cast<uint32_t>(g_rmt.rd) == g_rmt.wr) g_rmt.rd = -1;
  return true;
}

// The code is in bytes 0 and 1 and the arguments start at byte 4. The caller's buffer must hold a
// whole message of IOHUB_B_MSG_SIZE bytes, as the handlers get the pointer without a length. An
// unknown code is ignored.
void dispatch(const uint8_t* m, uint32_t from) {
  uint16_t code = utl_get_le16(m);
  switch (code) {
    case MSG_REG_CHGD: {
      const uint32_t tag = utl_get_le32(m + 4);
      iohub_b_reg_chgd(tag);
      // The note goes once its kind has been applied. For tag 6005 both of its bits go, as the
      // refresh has also sent the notice. If two barometric changes were taken and one message
      // arrived, nothing is left for apply_taken_changes.
      g_chg_taken &= static_cast<uint8_t>(~change_of(tag));
      break;
    }
    case MSG_XFIL_ITEM: iohub_xfil_send_item(utl_get_le32(m + 4), utl_get_le32(m + 8)); break;
    case MSG_PKT: iop_hsdb_put_msg(iohub_b_ctx(), m); break;
    case MSG_SEND_NOW: iop_hsdb_send_now(iohub_b_ctx(), utl_get_le32(m + 4), utl_get_le32(m + 8)); break;
    case MSG_VLC_RQST: iop_vlc_rqst(utl_get_le32(m + 4), utl_get_le32(m + 8)); break;
    case MSG_UPLD_RQST:
    case MSG_UPLD_RESTART:
    case MSG_UPLD_DATA: iohub_upld_msg(code, m); break;
    case MSG_VAH_DATA: iop_vah_data_msg_rcvd(m); break;
    case MSG_PKT_CNFG: iohub_b_pkt_cnfg_chgd(); break;
    case MSG_SIM_ADDR:
      iop_hsdb_sim_addr(iohub_b_ctx(), m[4], SYS_get_mode(), SYS_get_this_lru());   // a one-byte flag
      break;
    case MSG_CNFG_RQST:
      // The product is in byte 5 here, while an item status carries its item in byte 4 and the
      // status in byte 5.
      if (cnfg_rqst_admitted(m[5], from)) cnfg_mngr_rqst_msg(m);
      break;
    case MSG_ITEM_STS:
      if (item_sts_admitted(m[4], from)) cnfg_mngr_set_item_sts(m[4], m[5]);
      break;
    case MSG_AUD_RQST: iop_aud_msg_rqst_put(m); break;
    case MSG_AUD_VOL: iop_aud_msg_vol_test_put(m); break;
    case MSG_DSPL_VERS: iohub_b_dspl_vers_chk(utl_get_le32(m + 4)); break;
    case MSG_MANIFEST: iohub_b_manifest_chk(utl_get_le32(m + 4)); break;
    case MSG_DRU_BACK: iohub_dru_cnfg_unit_back(); break;
    case MSG_VLC: iop_vlc_msg(m[4], m[5]); break;
    case MSG_RMT_REC: rmt_ring_put(m + 4); break;
    default: break;
  }
}

}  // namespace

extern "C" iohub_b_rmt_ring* iohub_b_rmt(void) { return &g_rmt; }

// At most one record is handled per call, and the tick calls this once, so a burst of five records
// is worked off over five ticks in order of arrival.
extern "C" void iohub_b_rmt_q_step(void) {
  uint8_t rec[IOHUB_B_RMT_REC_SIZE];
  if (!rmt_ring_take(rec)) return;
  // The offsets count from the start of the record, which is byte 4 of the message. Byte 38 is
  // signed: 0xFF is passed on as -1.
  rmt_key ev{utl_get_le16(rec + 34), static_cast<int8_t>(rec[38]), rec[40]};
  iop_232_rmt_key_hndlr(rec[41], rec[39], ev, 1);
}

extern "C" void iohub_b_pkt_cnfg_notify(uint32_t flag) {
  if (flag != 0) return;
  // The notice is a bare code, low byte first: 0x800B goes out as 0B 80 and two zero bytes.
  uint8_t m[4] = {static_cast<uint8_t>(MSG_PKT_CNFG), static_cast<uint8_t>(MSG_PKT_CNFG >> 8), 0, 0};
  for (uint32_t t : NOTICE_TASKS) iop_send_msg(t, m);
}

extern "C" void iop_hsdb_lrus_init(void) {
  uint32_t lrus = 0, zero = 0;
  // When the item cannot be read, the zero default stands for no installed units. No notice is
  // sent here, unlike in the refresh.
  REG_read_or_dflt(TAG_LRUS, &lrus, sizeof lrus, &zero);
  sys_usr_var_ctrl(VAR_SET_LRUS, &lrus);
  uint32_t own = SYS_get_this_lru();
  sys_usr_var_ctrl(VAR_SET_THIS_LRU, &own);
}

extern "C" void iop_hsdb_lrus_refresh(void) {
  uint32_t lrus = 0, zero = 0;
  REG_read_or_dflt(TAG_LRUS, &lrus, sizeof lrus, &zero);
  // The new set is stored before the notice goes out, so a task that acts on the notice at once
  // finds the new units and not the old ones.
  sys_usr_var_ctrl(VAR_SET_LRUS, &lrus);
  iohub_b_pkt_cnfg_notify(0);
}

extern "C" void iohub_b_reg_chgd(uint32_t tag) {
  if ((tag >= 6006 && tag <= 6008) || (tag >= 6093 && tag <= 6097) || is_one_of(tag, {6105, 6106, 6118, 6119, 6280, 6281})) {
    iohub_b_pkt_cnfg_notify(0);
  } else if (tag == TAG_LRUS) {
    iop_hsdb_lrus_refresh();
  } else if (tag == TAG_BARO_PIL || tag == TAG_BARO_COPIL) {
    iohub_b_baro_alt_upd();
  }
}

extern "C" void iohub_b_baro_alt_upd(void) {
  float p = iop_air_get_baro_set();
  // Standard-atmosphere altitude in metres of a pressure in pascals: 101325 gives 0, 100000 gives
  // about 111, and a higher pressure than standard gives a negative altitude.
  float alt = static_cast<float>((1.0 - std::pow(p / 101325.0, 0.19022805639356072)) * 44330.77);
  sys_usr_var_ctrl(VAR_SET_ALT, &alt);
}

extern "C" void iohub_b_sensor_sel_init(void) {
  uint8_t side = iop_utl_get_side();
  uint8_t rec[SNSR_REC_SIZE];
  // Each byte of the record gets this display's side. It is written at each start, so a selection
  // stored under this item earlier does not outlast a restart.
  memset(rec, side, sizeof rec);
  REG_write(iop_sensor_select_get_reg_id(0, side), rec, sizeof rec);
}

extern "C" void iohub_b_core_init(void) {
  iohub_b_inputs_clr_cnfgd();
  iohub_b_fltr_clr_inputs();
  iohub_b_baro_alt_upd();
  cnfg_mngr_init();
  iohub_d_pkt_reset_mapping();
  iohub_b_pkt_init();
  iohub_cnfg_init();
  iop_aud_msg_init();
  iohub_b_fltr_init();
  iohub_b_data_init();
  iohub_c_pkt_reset_mapping();
  iop_mon_intf_reset_mapping();
  iop_pvt_intf_reset_mapping();
  iohub_xfil_init();
  // This starts the serial links only while the configured flag is clear, so
  // iohub_b_inputs_clr_cnfgd must have run before it.
  iohub_b_inputs_cnfg();
  rmt_ring_reset();
}

extern "C" void iohub_b_init(void) {
  cdp_ret_hook();
  iop_pvt_intf_reset_mapping();
  nav_intf_reset_mapping();
  iop_arfrm_cnfg_load_cache();
  iohub_b_core_init();
  iohub_d_pkt_reset_mapping();
  iop_zok_intf_reset_mapping();
  iop_xpdr_intf_init();
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
  iohub_b_sensor_sel_init();
  iohub_upld_init();
  iop_vah_frmt_init();
  iop_a429_init();
  iop_vlc_init();
  // With the counters reloaded, the 100 ms work first runs on the 4th tick and the unit check on
  // the 20th.
  g_tick = {};
  g_chg_taken = 0;
}

extern "C" void iohub_b_tick(void) {
  hsdb_ctx* c = iohub_b_ctx();
  iohub_b_rmt_q_step();
  iop_hsdb_rx(c);
  iohub_b_inputs_step();
  iop_hsdb_tx_prdc(c);
  iop_hsdb_rx_tmo(c);
  // The band check comes before the filter steps, so a band change has its new coefficients in use
  // for the outputs of this same tick.
  iohub_b_fltr_spd_band_chk();
  if (--g_tick.cnt_100ms == 0) {
    g_tick.cnt_100ms = TICKS_100MS;
    if (--g_tick.cnt_watch == 0) {
      iohub_cnfg_chk_units();
      g_tick.cnt_watch = TICKS_WATCH;
    }
    // Output 30 filters item 29, so 29 is stepped here, ahead of 30 at the end of the tick.
    iohub_b_fltr_out(29);
    iohub_b_fltr_out(31);
    iohub_b_fltr_out(32);
    uint32_t use = 0;
    tsk_usr_get_tsk_info(&use, TSK_INFO_DATA_USE, IOHUB_B_TASK, sizeof use);
  }
  if (--g_tick.cnt_33 == 0) {
    g_tick.cnt_33 = TICKS_33;
    iohub_b_fltr_out(33);
  }
  iohub_upld_tick();
  cnfg_mngr_step();
  iohub_b_fltr_out(30);
}

extern "C" void iohub_b_msg_hndlr(void) {
  uint8_t m[IOHUB_B_MSG_SIZE];
  uint32_t from = 0;
  while (tsk_usr_get_msg(m, &from) == TSK_OK) dispatch(m, from);
  // This must follow the emptied queue: only then do the remaining notes stand for changes that no
  // message has applied.
  apply_taken_changes();
}

// This only notes the kind, which costs the caller nothing; the work waits for the message run. A
// tag of no kind adds no bit.
extern "C" void iohub_b_reg_taken(uint32_t tag) { g_chg_taken |= change_of(tag); }

extern "C" void iohub_b_main_loop(void) {
  uint32_t bits = 0;
  fil_usr_dyn_linker();
  iohub_b_init();
  iohub_b_cdu_cnfg_apply();
  // The events of this first wait are not looked at; ticks and messages are handled from the next
  // wake on.
  tsk_usr_wait_evnt(&bits);
  for (;;) {
    bits = 0;
    tsk_usr_wait_evnt(&bits);
    // One wake can carry both bits, so they are tested separately, and the tick runs before the
    // messages.
    if (bits & TSK_EVNT_PERIODIC) iohub_b_tick();
    if (bits & TSK_EVNT_MSG) iohub_b_msg_hndlr();
  }
}

extern "C" uint8_t iohub_b_hsdb_get_pkt(uint32_t pkt_id, void* out) { return iop_hsdb_get(iohub_b_ctx(), pkt_id, out); }

extern "C" uint8_t iohub_b_hsdb_get_var_pkt(uint32_t pkt_id, void* out, uint16_t* out_size) {
  return iop_hsdb_get_var(iohub_b_ctx(), pkt_id, out, out_size);
}

extern "C" void iohub_b_hsdb_send_pkt(uint32_t pkt_id, const void* data, uint8_t var, uint32_t size, uint8_t valid) {
  uint32_t now = tsk_usr_get_timer();
  // Only exactly 1 selects the variable-size form; with another value the size argument is not
  // used.
  if (var == 1)
    iop_hsdb_put_var(iohub_b_ctx(), pkt_id, size, valid, data, now);
  else
    iop_hsdb_put(iohub_b_ctx(), pkt_id, valid, data, now);
}

extern "C" uint32_t iohub_b_hsdb_send_now(uint32_t pkt_id, uint32_t dst) {
  return iop_hsdb_send_now(iohub_b_ctx(), pkt_id, dst);
}
