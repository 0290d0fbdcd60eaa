// Recording stand-ins of the modules that I/O processes B and C call.
#include "iohub_modules_fake.h"

#include <cstring>

#include "iohub_b_modules.h"
#include "iohub_c_modules.h"
#include "iop_232_rmt_key.h"
#include "iop_232_rmt_link.h"
#include "utl_bytes.h"

namespace iohub_fake {
namespace {
// The log keeps calls in the order they arrive, across both processes, until clear() empties it,
// so a test can check sequence as well as number.
std::vector<call> g_calls;
// An item without an entry makes the lookup fail, which differs from an item whose status byte was
// set to 0.
std::map<uint32_t, uint8_t> g_sts;
void (*g_watch_init)() = nullptr;
void (*g_inputs_step)() = nullptr;
const iop_pkt_list_ent* g_dru_list = nullptr;
void rec(const char* name, int64_t arg = 0) { g_calls.push_back({name, arg}); }
}  // namespace

const std::vector<call>& calls() { return g_calls; }
// This drops the hooks and the packet list together with the log. A test that clears in mid-course
// has to install its hooks, statuses and list again afterwards.
void clear() {
  g_calls.clear();
  g_sts.clear();
  g_watch_init = nullptr;
  g_inputs_step = nullptr;
  g_dru_list = nullptr;
}
// A negative arg matches every call of the name. With fltr_out logged for 2 and 3,
// count("fltr_out") gives 2 and count("fltr_out", 3) gives 1. A logged negative argument therefore
// cannot be picked out by its value.
size_t count(const char* name, int64_t arg) {
  size_t n = 0;
  // The name is a std::string, so == compares text and not pointers. Each match adds 1 to n
  // through the conversion from bool.
  for (const call& c : g_calls) n += c.name == name && (arg < 0 || c.arg == arg);
  return n;
}
void item_sts_set(uint32_t item, uint8_t v) { g_sts[item] = v; }
void on_unit_watch_init(void (*fn)()) { g_watch_init = fn; }
void on_inputs_step(void (*fn)()) { g_inputs_step = fn; }
// The pointer is kept without a copy, so the list has to outlive its use by the code under test.
void dru_list_set(const iop_pkt_list_ent* list) { g_dru_list = list; }
void record(const char* name, int64_t arg) { rec(name, arg); }
bool item_sts_get(uint32_t item, uint8_t* out) {
  auto it = g_sts.find(item);
  // For an unset item *out stays as the caller left it; the caller has to go by the return value.
  if (it == g_sts.end()) return false;
  *out = it->second;
  return true;
}
void run_unit_watch_init_hook() {
  if (g_watch_init) g_watch_init();
}

}  // namespace iohub_fake

using iohub_fake::rec;

extern "C" {
// A weak definition gives way at link time to a normal one of the same name. A test programme can
// thus link the real module beside this file, and then that call no longer shows up in the log.
__attribute__((weak)) void iop_pvt_intf_reset_mapping(void) { rec("pvt_reset"); }
__attribute__((weak)) void iop_zok_intf_reset_mapping(void) { rec("zok_reset"); }
__attribute__((weak)) void iop_mon_intf_reset_mapping(void) { rec("mon_reset"); }
// This definition is not weak, so linking the real function of the same name into a test programme
// would be a duplicate definition error.
void iohub_b_fltr_clr_inputs(void) { rec("fltr_clr_inputs"); }
void iohub_b_fltr_init(void) { rec("fltr_init"); }
void iohub_b_fltr_out(uint32_t n) { rec("fltr_out", n); }
void iohub_b_fltr_spd_band_chk(void) { rec("spd_band_chk"); }
__attribute__((weak)) void iohub_b_inputs_clr_cnfgd(void) { rec("inputs_clr_cnfgd"); }
__attribute__((weak)) void iohub_b_inputs_cnfg(void) { rec("inputs_cnfg"); }
__attribute__((weak)) void iohub_b_inputs_step(void) {
  // The call is logged before the hook runs, so anything the hook records comes after
  // "inputs_step" in the log.
  rec("inputs_step");
  if (iohub_fake::g_inputs_step) iohub_fake::g_inputs_step();
}
__attribute__((weak)) void iop_a429_init(void) { rec("a429_init"); }   // the ARINC tests link the real one
__attribute__((weak)) void iop_vah_frmt_init(void) { rec("vah_frmt_init"); }
// The data pointer is left unread and unlogged, so a test sees that the call came but not with
// which bytes.
__attribute__((weak)) void iop_vah_data_msg_rcvd(const uint8_t*) { rec("vah_data"); }
__attribute__((weak)) void iop_vlc_init(void) { rec("vlc_init"); }
__attribute__((weak)) void iop_vlc_rqst(uint32_t a, uint32_t) { rec("vlc_rqst", a); }
__attribute__((weak)) void iop_vlc_msg(uint8_t a, uint8_t) { rec("vlc_msg", a); }
__attribute__((weak)) void iop_aud_msg_init(void) { rec("aud_msg_init"); }
__attribute__((weak)) void iop_aud_msg_rqst_put(const uint8_t*) { rec("aud_msg_rqst"); }
__attribute__((weak)) void iop_aud_msg_vol_test_put(const uint8_t*) { rec("aud_msg_vol"); }
// Weak: a test programme that links the registry sharing gets the real exchange.
__attribute__((weak)) void iohub_xfil_init(void) { rec("xfil_init"); }
__attribute__((weak)) void iohub_xfil_send_item(uint32_t item, uint32_t) { rec("xfil_send_item", item); }
// Weak: a test programme that links the serial link work gets the real one.
__attribute__((weak)) void iop_232_rmt_port_start(uint32_t port, uint32_t lnk) { rec("rmt_port_start", lnk << 8 | port); }
__attribute__((weak)) void iop_232_rmt_port_stop(uint32_t port) { rec("rmt_port_stop", port); }
// Link and port share one number: link 2 on port 1 is logged as 2 << 8 | 1 = 513. Tests have to
// build the same value for count().
__attribute__((weak)) void iop_232_rmt_tick(uint32_t port, uint32_t lnk) { rec("rmt_tick", lnk << 8 | port); }
__attribute__((weak)) void iop_232_rmt_upld_rx(uint32_t port, uint32_t, const uint8_t* m, uint32_t) {
  // The first two bytes of the message are read as a little-endian number, so m must hold at least
  // two. Bytes 0x34 0x12 on port 1 give 0x123401.
  rec("rmt_upld_rx", (int64_t{utl_get_le16(m)} << 8) | port);
}
// Weak: a test programme that links the remote controllers' module gets the real handler.
__attribute__((weak)) void iop_232_rmt_key_hndlr(uint32_t port, uint32_t lnk, rmt_key ev, uint8_t) {
  // The fields are packed from the top down: code from bit 32, steps from bit 24, link from 16,
  // flags from 8, port lowest. The code is widened first because a 32-bit value cannot be shifted
  // by 32. The cast keeps steps within eight bits; a negative value, sign-extended, would
  // otherwise overwrite the code, whereas -1 now becomes 0xFF.
  rec("rmt_key", (int64_t{ev.code} << 32) | (int64_t{static_cast<uint8_t>(ev.steps)} << 24) | (lnk << 16) |
                     (ev.flags << 8) | port);
}
__attribute__((weak)) void iohub_b_dspl_vers_chk(uint32_t u) { rec("dspl_vers_chk", u); }
__attribute__((weak)) void iohub_b_manifest_chk(uint32_t id) { rec("manifest_chk", id); }
__attribute__((weak)) void iohub_dru_cnfg_unit_back(void) { rec("dru_back"); }
// The weather radar's mode as the upload manager asks for it: the radar reports none here.
__attribute__((weak)) bool iohub_dru_cnfg_get_rprtd_mode(uint8_t*) { return false; }
__attribute__((weak)) void iohub_dru_cnfg_set_mode_var(uint8_t m) { rec("dru_mode_var", m); }
__attribute__((weak)) void iohub_dru_cnfg_send_mode(uint8_t m) { rec("dru_send_mode", m); }
__attribute__((weak)) void iohub_b_cdu_cnfg_apply(void) { rec("cdu_cnfg_apply"); }

// Weak: the air-data packet tests link the real handlers of these two.
__attribute__((weak)) void iohub_b_aud_msg_tx_hndlr(uint16_t id, hsdb_ctx*) { rec("aud_msg_tx", id); }
__attribute__((weak)) void iohub_b_pxo_sts_rx_hndlr(uint16_t id, hsdb_ctx*) { rec("pxo_sts_rx", id); }
__attribute__((weak)) void iohub_b_sensor_sel_tx_hndlr(uint16_t id, hsdb_ctx*) { rec("sensor_sel_tx", id); }
__attribute__((weak)) void iohub_b_rmt_rx_hndlr(uint16_t id, hsdb_ctx* c) {
  // The value the handler finds: the store holds the new one before the handler runs.
  uint8_t buf[64] = {};
  // Length and buffer start at zero, so whatever the read leaves unwritten is logged as zero and
  // not as stack contents.
  uint16_t n = 0;
  iop_hsdb_get_var(c, id, buf, &n);
  // Packet id, length and first byte go into one number: packet 38 with 4 bytes starting with 7 is
  // logged as 0x260407. The length has eight bits of room, enough for the 64-byte buffer.
  rec("rmt_rx", (int64_t{id} << 16) | (n << 8) | buf[0]);
}
__attribute__((weak)) void iohub_b_xfil_rx_hndlr(uint16_t id, hsdb_ctx*) { rec("xfil_rx", id); }
__attribute__((weak)) void iohub_b_xfil_tmo_hndlr(uint16_t id, hsdb_ctx*) { rec("xfil_tmo", id); }
__attribute__((weak)) void iohub_b_xfil_tx_hndlr(uint16_t id, hsdb_ctx*) { rec("xfil_tx", id); }
__attribute__((weak)) void iohub_b_waas_rx_hndlr(uint16_t id, hsdb_ctx*) { rec("waas_rx", id); }
__attribute__((weak)) void iohub_b_vlc_rx_hndlr(uint16_t id, hsdb_ctx*) { rec("vlc_rx", id); }
__attribute__((weak)) void iohub_b_vlc_tmo_hndlr(uint16_t id, hsdb_ctx*) { rec("vlc_tmo", id); }
__attribute__((weak)) void iohub_b_vlc_dev_tx_hndlr(uint16_t id, hsdb_ctx*) { rec("vlc_dev_tx", id); }
__attribute__((weak)) void iop_vah_dscrt_alrt_updt(uint16_t id, hsdb_ctx*) { rec("vah_dscrt", id); }
__attribute__((weak)) void iop_vah_inst_rx_hndlr(uint16_t id, hsdb_ctx*) { rec("vah_inst_rx", id); }
__attribute__((weak)) void iop_gs_data_rx_hndlr(uint16_t id, hsdb_ctx*) { rec("gs_rx", id); }
__attribute__((weak)) void iop_gs_data_tmo_hndlr(uint16_t id, hsdb_ctx*) { rec("gs_tmo", id); }
__attribute__((weak)) void iop_gs_dev_tx_hndlr(uint16_t id, hsdb_ctx*) { rec("gs_dev_tx", id); }
__attribute__((weak)) void iohub_b_baro_tx(uint16_t id, hsdb_ctx*) { rec("baro_tx", id); }
__attribute__((weak)) void iohub_b_fms_vnav_tx(uint16_t id, hsdb_ctx*) { rec("fms_vnav_tx", id); }
__attribute__((weak)) void iohub_b_data_init(void) { rec("data_init"); }
__attribute__((weak)) void iohub_b_landing_elev_tx(uint16_t id, hsdb_ctx*) { rec("landing_elev_tx", id); }
__attribute__((weak)) void iohub_b_sws_tx(uint16_t id, hsdb_ctx*) { rec("sws_tx", id); }
__attribute__((weak)) void iohub_b_waas_vdev_tx(uint16_t id, hsdb_ctx*) { rec("waas_vdev_tx", id); }
__attribute__((weak)) void iohub_b_fltr_tx_hndlr(uint16_t id, hsdb_ctx*) { rec("fltr_tx", id); }
__attribute__((weak)) void iohub_b_cnfg_id_rx_hndlr(uint16_t id, hsdb_ctx*) { rec("cnfg_id_rx", id); }
__attribute__((weak)) void iohub_b_qun_sts_rx_hndlr(uint16_t id, hsdb_ctx*) { rec("qun_sts_rx", id); }

void iohub_c_forget_client_maps(void) { rec("c_forget_maps"); }
void iop_user_db_reset_mapping(void) { rec("user_db_reset"); }
void iohub_c_wait_db_hdr(void) { rec("wait_db_hdr"); }
void iohub_c_intf_clients_init(void) { rec("intf_clients_init"); }
void iohub_c_prod_data_read(void) { rec("prod_data_read"); }
__attribute__((weak)) void iop_gps_reset(void) { rec("gps_reset"); }   // the GPS tests link the real one
__attribute__((weak)) void iop_gps_rx_hndlr(uint16_t id, hsdb_ctx*) { rec("gps_rx", id); }
__attribute__((weak)) void iop_dru_reset(void) { rec("dru_reset"); }
void iohub_c_lbl_pkt_choose(void) { rec("lbl_pkt_choose"); }
// Weak: a test programme that links process C's registry sharing gets the real one.
__attribute__((weak)) void iohub_c_xfil_init(void) { rec("c_xfil_init"); }
// The c_ prefix keeps process C's calls apart from process B's xfil_send_item, as both go into the
// same log.
__attribute__((weak)) void iohub_c_xfil_send_item(uint32_t item, uint32_t) { rec("c_xfil_send_item", item); }
__attribute__((weak)) void iop_dru_wx_alrt_eval(void) { rec("wx_alrt_eval"); }
__attribute__((weak)) void iop_dru_cmd_set(const uint8_t* r) { rec("dru_cmd", r[0]); }
// The weather radar's packet handlers (iohub_dru.cpp), where a test does not link the module.
__attribute__((weak)) void iohub_dru_rx_hndlr(uint16_t id, hsdb_ctx*) { rec("dru_rx", id); }
__attribute__((weak)) void iohub_dru_tmo_hndlr(uint16_t id, hsdb_ctx*) { rec("dru_tmo", id); }
__attribute__((weak)) void iohub_dru_tx_hndlr(uint16_t id, hsdb_ctx*) { rec("dru_tx", id); }
__attribute__((weak)) void iohub_dru_ack_rx_hndlr(uint16_t id, hsdb_ctx*) { rec("dru_ack", id); }
// This one forwards the lookup and adds no log entry of its own, so process C gets the same answer
// as any direct caller of cnfg_mngr_get_item_sts.
bool iohub_c_cnfg_item_sts(uint32_t item, uint8_t* out) { return cnfg_mngr_get_item_sts(item, out); }
// The same list comes back whatever the argument is, and null until dru_list_set() has been
// called. The call is not logged.
__attribute__((weak)) const iop_pkt_list_ent* iohub_dru_pkt_list(uint32_t) { return iohub_fake::g_dru_list; }
__attribute__((weak)) void iohub_c_xfil_rx_hndlr(uint16_t id, hsdb_ctx*) { rec("c_xfil_rx", id); }
__attribute__((weak)) void iohub_c_xfil_tmo_hndlr(uint16_t id, hsdb_ctx*) { rec("c_xfil_tmo", id); }
__attribute__((weak)) void iohub_c_xfil_tx_hndlr(uint16_t id, hsdb_ctx*) { rec("c_xfil_tx", id); }
}
