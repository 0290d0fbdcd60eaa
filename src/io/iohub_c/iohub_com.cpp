// The COM radios of the integrated units and the audio panels behind them, as I/O process C's
// packet handlers see them: the radios' remote commands, their status and service alerts, the
// re-tuning after a radio comes back, the audio panels' failure and crosstalk alerts, the level
// split when a panel selects both COM or both NAV receivers, the panels' configuration check and
// the lighting levels this display publishes for them.
#include "iohub_com.h"

#include <cstring>

#include "cdp_freq_intf.h"
#include "iohub_c.h"
#include "iohub_c_alrt.h"
#include "iohub_cnfg_file_intf.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iohub_cnfg_unit_intf.h"
#include "iohub_com_intf.h"
#include "iop_hux_intf.h"
#include "iop_nav_intf.h"
#include "iop_unit_cnfg_intf.h"
#include "reg_usr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iohub_com";

enum : uint32_t {
  LINE_CMND = 466,
  LINE_DATA = 594,
  LINE_STALE = 704,
  RADIOS = 2,
  PANELS = 2,
  EMERGENCY_KHZ = 121500,
  // Used by retune when the stored level cannot be read.
  DFLT_LVL = 53,
  TUNE_STS_PERIOD_MS = 250,
  CNFG_RQST_MS = 100,
  CNFG_KIND = 16,
  CNFG_MNGR_IDLE = 0,
  // Status word of a radio's data packet.
  STS_OPERATING = 0x1,
  STS_NO_SERVICE = 0x6,        // bits 1 and 2: both set when no service is needed
  STS_RX_TX = 0x18,            // bits 3 and 4, cleared while the radio is not operating
  STS_OVER_TEMP = 0x100,
  // Failure status word of an audio panel.
  HUX_SERVICE_BITS = 0x2603,
  HUX_XTALK_BIT = 0x4,
  // State packet of an audio panel: byte 2 holds the receiver selection.
  HUX_SEL_BYTE = 2,
  // Each selection is a pair of bits, and a split means both are set; see selects.
  HUX_SEL_COM = 0x03,
  HUX_SEL_NAV = 0x30,
  // The configuration word leads the stored 68-byte configuration of a panel.
  HUX_CNFG_WORD_OFST = 0,
  NOTIFY_FREQ_BAR = 11,
};

// In this and the following tables the position is the radio or panel number from 0, as index_of
// returns it. All tables must keep the same order.
const uint16_t CMND_PKT[RADIOS] = {536, 544};
const uint16_t DATA_PKT[RADIOS] = {IOP_COM1_DATA, IOP_COM2_DATA};
const uint16_t TUNE_PKT[RADIOS] = {IOP_COM1_TUNE_FREQ, IOP_COM2_TUNE_FREQ};
const uint16_t TUNE_STS_PKT[RADIOS] = {IOP_COM1_TUNE_STATUS, IOP_COM2_TUNE_STATUS};
const uint32_t ACTV_TAG[RADIOS] = {3032, 3033};
const uint32_t STBY_TAG[RADIOS] = {3036, 3037};
const uint32_t LVL_TAG[RADIOS] = {REG_COM1_VOL, REG_COM2_VOL};

const uint16_t STATE_PKT[PANELS] = {IOP_HUX1_STATE, IOP_HUX2_STATE};
const uint16_t FAIL_PKT[PANELS] = {554, 559};
const uint16_t LGHT_PKT[PANELS] = {IOP_HUX_LVL_PKT0, IOP_HUX_LVL_PKT1};
const uint8_t HUX_PRODUCT[PANELS] = {8, 9};
// Kept apart from the product numbers because the second panel differs: product 9, unit type 15.
const uint8_t HUX_UNIT_TYPE[PANELS] = {8, 15};

const iohub_c_alrt COM_SERVICE[RADIOS] = {{2017, "COM1 SERVICE", "COM1 needs service. Return unit for repair."},
                                          {2018, "COM2 SERVICE", "COM2 needs service. Return unit for repair."}};
const iohub_c_alrt COM_PTT[RADIOS] = {{2019, "COM1 PTT", "COM1 push-to-talk key is stuck."},
                                      {2020, "COM2 PTT", "COM2 push-to-talk key is stuck."}};
const iohub_c_alrt COM_RMT_XFR[RADIOS] = {{2021, "COM1 RMT XFR", "COM1 remote transfer key is stuck."},
                                          {2022, "COM2 RMT XFR", "COM2 remote transfer key is stuck."}};
const iohub_c_alrt COM_TEMP[RADIOS] = {{2023, "COM1 TEMP", "COM1 over temp. Reducing transmitter power."},
                                       {2024, "COM2 TEMP", "COM2 over temp. Reducing transmitter power."}};
const iohub_c_alrt HUX_CONFIG[PANELS] = {{2083, "HUX1 CONFIG", "HUX1 config error. Config service req'd."},
                                         {2084, "HUX2 CONFIG", "HUX2 config error. Config service req'd."}};
const iohub_c_alrt HUX_SERVICE[PANELS] = {{2085, "HUX1 SERVICE", "HUX1 needs service. Return unit for repair."},
                                          {2086, "HUX2 SERVICE", "HUX2 needs service. Return unit for repair."}};
const iohub_c_alrt HUX_FAIL[PANELS] = {{2087, "HUX1 FAIL", "HUX1 is inoperative."},
                                       {2088, "HUX2 FAIL", "HUX2 is inoperative."}};
const iohub_c_alrt HUX_XTALK = {2089, "HUX XTALK", "HUX crosstalk error has occurred."};

// A flag is raised at start-up and when the data packet times out, and lowered by the data packet
// that starts the re-tuning.
struct com_state {
  uint8_t retune[RADIOS];
};

// Holds the last valid state and failure word of each panel, and the progress of the configuration
// check. All zeros is the start condition: nothing stale, nothing settled.
struct hux_state {
  uint8_t state[PANELS][IOP_HUX_STATE_SIZE];
  uint16_t fail_sts[PANELS];
  uint8_t stale[PANELS];
  uint8_t cnfg_settled[PANELS];
  uint32_t cnfg_rqst_ms[PANELS];
  uint8_t cnfg_done;
};

com_state g_com;
hux_state g_hux;

// The radio or panel an id belongs to; RADIOS (PANELS) for none.
uint32_t index_of(const uint16_t* ids, uint32_t n, uint16_t id) {
  // An unknown id gives n, which is one past the tables, so callers must test the result before
  // indexing.
  uint32_t i = 0;
  while (i < n && ids[i] != id) ++i;
  return i;
}

bool read_u32(uint32_t tag, uint32_t* v) {
  uint8_t b[4];
  // On failure *v is left alone and the caller's initial value stands.
  if (REG_read(tag, b, sizeof b) != ERR_OK) return false;
  *v = utl_get_le32(b);
  return true;
}

void write_u32(uint32_t tag, uint32_t v) {
  uint8_t b[4];
  utl_put_le32(b, v);
  REG_write(tag, b, sizeof b);
}

void set_alrt(const iohub_c_alrt& a, bool on) {
  if (on)
    iohub_c_alrt_set(&a);
  else
    iohub_c_alrt_clr(&a);
}

// ---- COM radios ----

void swap_freqs(uint32_t radio) {
  // Both values are read before either is written, otherwise one would be lost. With 118000 active
  // and 121900 on standby, the registry ends with 121900 active and 118000 on standby, and the
  // radio is tuned to 121900.
  uint32_t stby = 0, actv = 0;
  read_u32(STBY_TAG[radio], &stby);
  read_u32(ACTV_TAG[radio], &actv);
  write_u32(ACTV_TAG[radio], stby);
  write_u32(STBY_TAG[radio], actv);
  iohub_com_tune(radio, stby);
}

void tune_emergency(uint32_t radio) {
  // The standby frequency is left as it is.
  write_u32(ACTV_TAG[radio], EMERGENCY_KHZ);
  iohub_com_tune(radio, EMERGENCY_KHZ);
}

// True when this unit sent the radio's tune status within its period.
bool tune_sts_sent_lately(uint32_t radio) {
  pkt_sts s{};
  // A sent time of 0 counts as never sent; without this test the first 250 ms of the timer would
  // look like a recent send.
  if (!iohub_c_pkt_intf_get_sts(TUNE_STS_PKT[radio], &s) || s.sent_time == 0) return false;
  // The unsigned difference survives the timer's wrap: sent at 0xFFFFFF9C and now at 100 gives 200
  // ms, still within the period.
  return tsk_usr_get_timer() - s.sent_time <= TUNE_STS_PERIOD_MS;
}

// Level and frequency again, once the radio reports after a silence.
void retune(uint32_t radio) {
  uint8_t lvl = DFLT_LVL;
  // The default is assigned again so that it holds whatever a failed read left in lvl.
  if (REG_read(LVL_TAG[radio], &lvl, 1) != ERR_OK) lvl = DFLT_LVL;
  iohub_com_set_lvl(radio, lvl);
  uint8_t f[4];
  utl_put_le32(f, cdp_freq_get_radio_freq(radio == 0 ? CDP_RADIO_COM1 : CDP_RADIO_COM2, 1));
  // The frequency is put into the store first, because send_now takes only the id and the
  // destination and sends what is stored.
  iohub_c_pkt_intf_send(TUNE_PKT[radio], f, 0, sizeof f, 1);
  iohub_c_pkt_intf_send_now(TUNE_PKT[radio], IOP_TX_ALL_UNITS);
}

void eval_com_sts(uint32_t radio, hsdb_ctx* ctx, uint8_t* data) {
  uint16_t sts = utl_get_le16(data);
  // A radio that is not operating has its data stored again as invalid with bits 3 and 4 cleared,
  // so 0x1E becomes 0x06. Readers of the store then see neither receive nor transmit.
  if (!(sts & STS_OPERATING)) {
    utl_put_le16(data, static_cast<uint16_t>(sts & ~STS_RX_TX));
    iop_hsdb_put(ctx, DATA_PKT[radio], 0, data, tsk_usr_get_timer());
    iohub_c_alrt_clr(&COM_SERVICE[radio]);
  } else if ((sts & STS_NO_SERVICE) != STS_NO_SERVICE) {
    // Either bit missing is enough: 0x3 raises the alert, while 0x7 has both bits and does not.
    iohub_c_alrt_set(&COM_SERVICE[radio]);
  }
  // Evaluated in both cases, from the word as received.
  set_alrt(COM_TEMP[radio], (sts & STS_OVER_TEMP) != 0);
}

// ---- audio panels ----

bool panel_shows(uint32_t panel, uint8_t sel) {
  return sel == HUX_SEL_COM ? iop_hux_com_split_on(STATE_PKT[panel]) : iop_hux_nav_split_on(STATE_PKT[panel]);
}

bool any_panel_shows(uint8_t sel) { return panel_shows(0, sel) || panel_shows(1, sel); }

// All bits of the mask must be set: a selection byte of 0x13 selects both COM but not both NAV,
// and 0x01 selects neither pair.
bool selects(const uint8_t* state, uint8_t sel) { return (state[HUX_SEL_BYTE] & sel) == sel; }

// The level rules of a panel's new state, against the state it had.
void run_split_rules(const uint8_t* kept, const uint8_t* now) {
  // Taken over both panels, so that one panel leaving the split does not restore the levels while
  // the other still shows it. Restoring needs three things: this panel had the pair selected, has
  // it no longer, and no panel shows the split.
  const bool com = any_panel_shows(HUX_SEL_COM), nav = any_panel_shows(HUX_SEL_NAV);
  if (com) iohub_com_split_set_lvls();
  if (nav) iop_nav_split_set_lvls();
  if (selects(kept, HUX_SEL_COM) && !selects(now, HUX_SEL_COM) && !com) iohub_com_split_restore_lvls();
  if (selects(kept, HUX_SEL_NAV) && !selects(now, HUX_SEL_NAV) && !nav) iop_nav_split_restore_lvls();
}

// One panel's part of the configuration check; true once it counts as settled.
bool check_panel_cnfg(uint32_t panel) {
  // Once settled, the panel is not compared again until iop_hux_reset.
  if (g_hux.cnfg_settled[panel]) return true;
  // A panel that is not connected counts as settled, otherwise it would keep the check open for
  // ever. This is not recorded, so it is asked again while the other panel is pending.
  if (!iohub_cnfg_is_unit_type_cnctd(HUX_UNIT_TYPE[panel])) return true;
  uint32_t rprtd = 0;
  if (iop_hux_get_cnfg_val(panel, &rprtd)) {
    uint8_t stored[IOP_HUX_CNFG_SIZE] = {};
    iop_hux_read_stored_cnfg(panel, stored);
    // Only the leading word is compared. A mismatch raises the alert and sends the item to the
    // configuration manager; the panel is settled either way.
    if (rprtd != utl_get_le32(stored + HUX_CNFG_WORD_OFST)) {
      iohub_c_alrt_set(&HUX_CONFIG[panel]);
      iohub_cnfg_mngr_send_item_val(HUX_PRODUCT[panel], 0);
    }
    g_hux.cnfg_settled[panel] = 1;
    return true;
  }
  const uint32_t now = tsk_usr_get_timer();
  // Until the panel has reported its value, it is asked at most once every 100 ms, however often
  // state packets arrive.
  if (now - g_hux.cnfg_rqst_ms[panel] >= CNFG_RQST_MS) {
    // The time is noted even if the manager turns out to be busy, so the next try also waits the
    // full period.
    g_hux.cnfg_rqst_ms[panel] = now;
    uint8_t st = CNFG_MNGR_IDLE;
    // A manager state that cannot be read is treated as idle, so the request still goes out.
    if (!iohub_cnfg_mngr_get_state(&st) || st == CNFG_MNGR_IDLE)
      iohub_cnfg_mngr_send_action2(HUX_PRODUCT[panel], CNFG_KIND, nullptr);
  }
  return false;
}

void check_cnfg(void) {
  // Both results are taken before they are combined; a direct && would skip the second panel while
  // the first is pending.
  const bool a = check_panel_cnfg(0);
  const bool b = check_panel_cnfg(1);
  if (a && b) g_hux.cnfg_done = 1;
}

}  // namespace

// ---- start-up ----

extern "C" void iop_com_retune(void) {
  // Only marks the radios. The re-tuning itself happens in iohub_com_data_rx_hndlr.
  for (uint8_t& f : g_com.retune) f = 1;
}

extern "C" void iop_hux_reset(void) {
  // Also forgets the kept states, so the first valid state that is not all zeros counts as a
  // change and runs the split rules.
  memset(&g_hux, 0, sizeof g_hux);
}

// ---- COM radio callbacks ----

extern "C" void iohub_com_cmnd_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx) {
  const uint32_t radio = index_of(CMND_PKT, RADIOS, pkt_id);
  if (radio >= RADIOS) {
    UTL_rpt_err(SRC, LINE_CMND, UTL_RPT_FATAL, nullptr);
    // The return protects the tables below from an index of RADIOS, should the error report come
    // back.
    return;
  }
  uint8_t cmnd = 0;
  // The command is a single byte, and anything but a valid packet is ignored.
  if (iop_hsdb_get(ctx, pkt_id, &cmnd) != 1) return;
  switch (cmnd) {
    case '#': swap_freqs(radio); break;
    // Key alerts come in set and clear pairs: '$' and '+' for push-to-talk, ')' and '(' for remote
    // transfer.
    case '$': iohub_c_alrt_set(&COM_PTT[radio]); break;
    case '+': iohub_c_alrt_clr(&COM_PTT[radio]); break;
    case ')': iohub_c_alrt_set(&COM_RMT_XFR[radio]); break;
    case '(': iohub_c_alrt_clr(&COM_RMT_XFR[radio]); break;
    case '*': tune_emergency(radio); break;
    default: break;
  }
}

extern "C" void iohub_com_data_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx) {
  const uint32_t radio = index_of(DATA_PKT, RADIOS, pkt_id);
  if (radio >= RADIOS) {
    UTL_rpt_err(SRC, LINE_DATA, UTL_RPT_FATAL, nullptr);
    return;
  }
  uint8_t data[IOP_COM_DATA_SIZE];
  if (iop_hsdb_get(ctx, pkt_id, data) != 1) return;
  // If the tune status has not been sent lately, the flag stays up and the next data packet tries
  // again.
  if (g_com.retune[radio] && tune_sts_sent_lately(radio)) {
    // Lowered before re-tuning, so one silence leads to one re-tuning.
    g_com.retune[radio] = 0;
    retune(radio);
  }
  eval_com_sts(radio, ctx, data);
}

extern "C" void iohub_com_data_tmo_hndlr(uint16_t pkt_id, hsdb_ctx*) {
  const uint32_t radio = index_of(DATA_PKT, RADIOS, pkt_id);
  if (radio >= RADIOS) {
    UTL_rpt_err(SRC, LINE_STALE, UTL_RPT_FATAL, nullptr);
    return;
  }
  g_com.retune[radio] = 1;
}

// ---- audio-panel callbacks ----

extern "C" void iop_hux_fail_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx) {
  const uint32_t s = index_of(FAIL_PKT, PANELS, pkt_id);
  if (s >= PANELS) return;
  // Gives the other panel, 1 for 0 and 0 for 1; this works for exactly two panels.
  const uint32_t o = 1 - s;
  // Cleared before the validity test: the arrival of the packet is enough to show that the panel
  // is not silent.
  iohub_c_alrt_clr(&HUX_FAIL[s]);
  uint8_t w[2];
  if (iop_hsdb_get(ctx, pkt_id, w) != 1) return;
  const uint16_t sts = utl_get_le16(w);
  g_hux.fail_sts[s] = sts;
  g_hux.stale[s] = 0;
  set_alrt(HUX_SERVICE[s], (sts & HUX_SERVICE_BITS) != 0);
  // Crosstalk counts only while the other panel is not stale. If this panel reports 0x4 and the
  // other is stale, the test below fails as well and the alert is cleared.
  if ((sts & HUX_XTALK_BIT) && !g_hux.stale[o]) {
    iohub_c_alrt_set(&HUX_XTALK);
    return;
  }
  // Without the bit from this panel, the alert stays as long as the other one reports it and is
  // not stale.
  if (!((g_hux.fail_sts[o] & HUX_XTALK_BIT) && !g_hux.stale[o])) iohub_c_alrt_clr(&HUX_XTALK);
}

extern "C" void iop_hux_fail_tmo_hndlr(uint16_t pkt_id, hsdb_ctx*) {
  const uint32_t s = index_of(FAIL_PKT, PANELS, pkt_id);
  if (s >= PANELS) return;
  g_hux.stale[s] = 1;
  iohub_c_alrt_clr(&HUX_SERVICE[s]);
  // Cleared whichever panel went silent, since crosstalk is judged only with both panels
  // reporting.
  iohub_c_alrt_clr(&HUX_XTALK);
  // A panel with its configuration alert set does not get the failure alert on top.
  if (!iohub_c_alrt_is_set(&HUX_CONFIG[s])) iohub_c_alrt_set(&HUX_FAIL[s]);
}

extern "C" void iop_hux_state_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx) {
  const uint32_t s = index_of(STATE_PKT, PANELS, pkt_id);
  if (s >= PANELS) return;
  uint8_t st[IOP_HUX_STATE_SIZE];
  if (iop_hsdb_get(ctx, pkt_id, st) == 1) {
    uint8_t kept[IOP_HUX_STATE_SIZE];
    // The old state is saved before it is overwritten, because the split rules compare the two.
    memcpy(kept, g_hux.state[s], sizeof kept);
    if (st[0] != kept[0]) iohub_c_notify(NOTIFY_FREQ_BAR);
    memcpy(g_hux.state[s], st, sizeof st);
    // Repeated identical packets stop here, so the levels are not set again each time.
    if (memcmp(st, kept, sizeof st) != 0) run_split_rules(kept, st);
  }
  // Outside the validity test, so each state packet moves the check forward, valid or not, until
  // both panels are settled.
  if (!g_hux.cnfg_done) check_cnfg();
}

extern "C" void iop_hux_lght_tx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx) {
  const uint32_t s = index_of(LGHT_PKT, PANELS, pkt_id);
  if (s >= PANELS) return;
  int16_t lvls[3] = {};
  const bool ok = iop_hux_calc_lvls(s, lvls);
  uint8_t b[6];
  // Three little-endian 16-bit levels at bytes 0, 2 and 4. When they cannot be calculated, zeros
  // go out marked invalid, whatever the call left in lvls.
  for (uint32_t i = 0; i < 3; ++i) utl_put_le16(b + 2 * i, static_cast<uint16_t>(ok ? lvls[i] : 0));
  iop_hsdb_put(ctx, pkt_id, ok ? 1 : 0, b, tsk_usr_get_timer());
}
