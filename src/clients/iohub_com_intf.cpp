// The COM radio client: a radio's status and tuned frequency, tuning, volume levels kept in the
// registry and the rule that sets the two volumes 6 steps apart while both radios are on one
// frequency (the audio panel's state says which one moves); the audio panels' state packets and
// the choice of the panel this display follows; and the label commands and port configuration
// status bytes of I/O process D.
#include "iohub_com_intf.h"

#include <cstring>

#include "iohub_cnfg_unit_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_vld_intf.h"
#include "reg_usr.h"
#include "sys_usr.h"
#include "utl_bytes.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "iohub_com_intf";

enum : uint32_t {
  LINE_DATA_RADIO = 342,
  LINE_TUNE_RADIO = 769,
  LINE_VOL_RADIO = 956,
  LINE_SEND_LVL = 1432,
  LINE_CAL_GET_RADIO = 265,
  LINE_CAL_SET_RADIO = 620,
  LINE_TUNE_STS_RADIO = 844,
  LINE_CMND_RADIO = 1355,
  STS_BIT_RX = 3,
  STS_BIT_TX = 4,
  STS_BIT_SQLCH = 9,
  CAL_VAL_MAX = 63,
  MODE_DEMO = 4,
  PANEL_TYPE_A = 15,
  PANEL_TYPE_B = 8,
  LRU_PFD1 = 1,
  LRU_PFD2 = 2,
  LRU_MFD1 = 4,
};

// This table and the ones below are indexed by radio number, 0 or 1. Nothing here bounds the
// index, so each function tests radio before it picks an entry.
const uint16_t DATA_PKT[2] = {IOP_COM1_DATA, IOP_COM2_DATA};
const uint16_t TUNE_PKT[2] = {IOP_COM1_TUNE_FREQ, IOP_COM2_TUNE_FREQ};
const uint16_t VOL_PKT[2] = {IOP_COM1_VOL_TX, IOP_COM2_VOL_TX};
const uint16_t VOL_TAG[2] = {REG_COM1_VOL, REG_COM2_VOL};
const uint16_t CAL_RX_PKT[2] = {IOP_COM1_CAL_RX, IOP_COM2_CAL_RX};
const uint16_t CAL_TX_PKT[2] = {IOP_COM1_CAL_TX, IOP_COM2_CAL_TX};
const uint16_t CMND_PKT[2] = {IOP_COM1_CMND_TX, IOP_COM2_CMND_TX};
const uint16_t TUNE_STS_PKT[2] = {IOP_COM1_TUNE_STATUS, IOP_COM2_TUNE_STATUS};
// The calibration values of the record, in the order they are exchanged.
const uint8_t CAL_POS[4] = {4, 6, 9, 10};

// Holds the answer of the last iop_hux_sts_slct_pkt call for iop_hux_sts_pkt; until that first
// call it names panel 1's packet.
uint32_t g_hux_pkt = IOP_HUX1_STATE;

// Accepts two separate ranges, ends included; a value that lies in neither is refused.
bool com_freq_ok(uint32_t khz) {
  return (khz >= IOP_COM_FREQ_MIN && khz <= IOP_COM_FREQ_MAX) || (khz >= IOP_WX_FREQ_MIN && khz <= IOP_WX_FREQ_MAX);
}

// The value is stored as four bytes, low byte first; *v stays untouched when the read fails, so
// callers test the result before using it.
bool read_u32(uint32_t tag, uint32_t* v) {
  uint8_t b[4];
  if (REG_read(tag, b, sizeof b) != ERR_OK) return false;
  *v = utl_get_le32(b);
  return true;
}

bool read_u8(uint32_t tag, uint8_t* v) { return REG_read(tag, v, 1) == ERR_OK; }

// Sends one stored-size packet of store C and asks for its transmission.
void send_c(uint16_t id, const void* data, uint16_t len) {
  iohub_c_pkt_send(id, data, 0, len, 1);
  iohub_c_pkt_rqst(id, IOP_TX_ALL_UNITS);
}

// The level 6 steps from the other on the side where it lay (equal counts as not higher), in
// 8-bit arithmetic.
uint8_t sep_from(uint8_t moving, uint8_t fixed) {
  // The result may wrap: moving 1 and fixed 3 give 3 - 6 = 253, and moving 62 with fixed 60 gives
  // 66. Both exceed 63, so the one upper-limit test in iohub_com_sep_lvls catches either
  // direction.
  return static_cast<uint8_t>(moving > fixed ? fixed + IOP_COM_VOL_SEP : fixed - IOP_COM_VOL_SEP);
}

// The record check of a calibration record: 0 when bytes 10, 4, 9, 5 and 6 each lie in 0..63,
// else the position of the first that does not, counted from 1.
int32_t com_cal_vld(const uint8_t* rec) {
  // The result counts places in this list, not bytes of the record: if byte 9 is the first to
  // fail, the answer is 3.
  static const uint8_t ORDER[5] = {10, 4, 9, 5, 6};
  for (int32_t i = 0; i < 5; ++i)
    if (rec[ORDER[i]] > CAL_VAL_MAX) return i + 1;
  return 0;
}

// The radio's calibration record as it reports it, when it reads and passes its check.
bool read_cal(uint32_t radio, uint8_t rec[IOP_COM_CAL_SIZE]) {
  uint8_t buf[IOP_PKT_DATA_MAX];   // room for any size the store's descriptor gives
  // The check runs on the local copy, so rec is written only with a record that passed it.
  if (iohub_c_pkt_get(CAL_RX_PKT[radio], buf) != 1 || com_cal_vld(buf) != 0) return false;
  memcpy(rec, buf, IOP_COM_CAL_SIZE);
  return true;
}

// Numbers the bits from the lowest of the packet's first four bytes, read low byte first. An
// unreadable packet also gives false, so false alone does not prove that the bit is clear.
bool sts_bit(uint32_t radio, uint32_t bit) {
  uint8_t b[IOP_COM_DATA_SIZE];
  return IOP_get_com_data(radio, b) && (utl_get_le32(b) >> bit & 1) != 0;
}

}  // namespace

extern "C" bool IOP_get_com_data(uint32_t radio, void* buf) {
  if (radio > 1) {
    UTL_rpt_err(SRC, LINE_DATA_RADIO, 0, nullptr);
    return false;
  }
  if (!buf) return false;
  // The packet is copied into buf before it is checked, so after a failed check buf holds the
  // refused bytes; callers must go by the result.
  return iohub_c_pkt_get(DATA_PKT[radio], buf) == 1 && iohub_com_vld_sts(buf) == 0;
}

extern "C" bool IOP_get_com_freq(uint32_t radio, uint32_t* khz) {
  uint8_t b[IOP_COM_DATA_SIZE] = {};
  bool ok = IOP_get_com_data(radio, b);
  // *khz is written on failure too. The buffer starts as zeros, so a radio number above 1 yields
  // 0, while a packet that fails its check yields the frequency it carried.
  if (khz) *khz = utl_get_le32(b + 4);
  return ok;
}

extern "C" bool iohub_com_get_radio_freq(uint32_t radio, uint32_t* khz) { return IOP_get_com_freq(radio, khz); }

// Sends the stored status byte again under the same packet id, without asking for transmission.
// When the slot's status cannot be read, nothing is sent.
extern "C" void iohub_com_send_pkt(uint32_t radio) {
  if (radio > 1) return;
  iohub_pkt_slot_sts sts;
  if (!iohub_c_pkt_get_status(TUNE_STS_PKT[radio], &sts)) return;
  uint8_t status = 0;
  iohub_c_pkt_get_part(TUNE_STS_PKT[radio], 0, 1, &status);
  iohub_c_pkt_send(TUNE_STS_PKT[radio], &status, 0, 1, 1);
}

extern "C" bool IOP_set_com_freq(uint32_t radio, uint32_t khz) {
  // A bad frequency is refused silently and before the radio number is looked at; only a bad radio
  // number is reported.
  if (!com_freq_ok(khz)) return false;
  if (radio > 1) {
    UTL_rpt_err(SRC, LINE_TUNE_RADIO, 0, nullptr);
    return false;
  }
  uint8_t b[4];
  utl_put_le32(b, khz);
  send_c(TUNE_PKT[radio], b, sizeof b);
  uint32_t f1, f2;
  // The two active frequencies in the registry decide here, not khz. When equal, the levels are
  // set apart; otherwise the registry levels are sent again, which undoes an earlier separation.
  // If either cannot be read, the levels stay as they are, and the tuning still counts as done.
  if (read_u32(REG_COM1_ACTV, &f1) && read_u32(REG_COM2_ACTV, &f2)) {
    if (f1 == f2)
      iohub_com_sep_lvls();
    else
      iohub_com_apply_lvls();
  }
  return true;
}

// Sends to the radio only and leaves the registry alone. The separation relies on this: the levels
// it moves are never stored, so iohub_com_apply_lvls can bring the chosen ones back.
extern "C" void iohub_com_send_lvl(uint32_t radio, uint8_t level) {
  if (level > IOP_COM_VOL_MAX || radio > 1) {
    UTL_rpt_err(SRC, LINE_SEND_LVL, 0, nullptr);
    return;
  }
  send_c(VOL_PKT[radio], &level, 1);
}

extern "C" bool IOP_set_com_vol(uint32_t radio, uint8_t level) {
  if (level > IOP_COM_VOL_MAX) return false;
  if (radio > 1) {
    UTL_rpt_err(SRC, LINE_VOL_RADIO, 0, nullptr);
    return false;
  }
  iohub_c_pkt_send(VOL_PKT[radio], &level, 0, 1, 1);
  // The registry must hold the new level before iohub_com_sep_lvls runs, because that function
  // takes both levels from there. The request for transmission waits until it is known that no
  // separation was made, so the plain level is not requested first and then replaced.
  REG_write(VOL_TAG[radio], &level, 1);
  if (iohub_com_sep_lvls()) return true;
  iohub_c_pkt_rqst(VOL_PKT[radio], IOP_TX_ALL_UNITS);
  return true;
}

extern "C" void iohub_com_apply_lvl(uint32_t radio) {
  if (radio > 1) return;
  uint8_t v = 0;
  // A level that cannot be read from the registry is sent as 0.
  if (!read_u8(VOL_TAG[radio], &v)) v = 0;
  iohub_com_send_lvl(radio, v);
}

extern "C" void iohub_com_apply_lvls(void) {
  iohub_com_apply_lvl(0);
  iohub_com_apply_lvl(1);
}

// Returns true only when a separation was made: a panel passes iop_hux_sts_com_ok, both active
// frequencies are equal and both levels can be read and lie less than 6 apart. Panel 2 is
// consulted only when panel 1 does not pass.
extern "C" bool iohub_com_sep_lvls(void) {
  uint32_t pkt;
  if (iop_hux_sts_com_ok(IOP_HUX1_STATE))
    pkt = IOP_HUX1_STATE;
  else if (iop_hux_sts_com_ok(IOP_HUX2_STATE))
    pkt = IOP_HUX2_STATE;
  else
    return false;
  uint8_t byte0 = iop_hux_sts_get_byte0(pkt);
  uint32_t f1, f2;
  if (!read_u32(REG_COM1_ACTV, &f1) || !read_u32(REG_COM2_ACTV, &f2) || f1 != f2) return false;
  uint8_t c1, c2;
  if (!read_u8(REG_COM1_VOL, &c1) || !read_u8(REG_COM2_VOL, &c2)) return false;
  // Subtracts the smaller from the larger so that the difference cannot go negative. Levels
  // exactly 6 apart are already separated and are left alone.
  if (static_cast<uint32_t>(c1 > c2 ? c1 - c2 : c2 - c1) >= IOP_COM_VOL_SEP) return false;
  // Bit 0 set moves the second radio, clear moves the first. With levels 40 and 42, a set bit
  // gives 40 and 46, a clear bit 36 and 42. With 40 and 40, the moving radio goes down to 34.
  if (byte0 & 1)
    c2 = sep_from(c2, c1);
  else
    c1 = sep_from(c1, c2);
  // A level pushed out of 0..63 is left as it is on the radio.
  if (c2 <= IOP_COM_VOL_MAX) iohub_com_send_lvl(1, c2);
  // The radio that did not move is sent its registry level as well, so that a level left from an
  // earlier separation does not remain on it.
  if (c1 <= IOP_COM_VOL_MAX) iohub_com_send_lvl(0, c1);
  return true;
}

// ---- the calls of the I/O processes' radio code ----

extern "C" bool iohub_com_tune(uint32_t radio, uint32_t khz) { return IOP_set_com_freq(radio, khz); }
extern "C" bool iohub_com_set_lvl(uint32_t radio, uint8_t level) { return IOP_set_com_vol(radio, level); }
extern "C" bool iohub_com_split_set_lvls(void) { return iohub_com_sep_lvls(); }
extern "C" void iohub_com_split_restore_lvls(void) { iohub_com_apply_lvls(); }
extern "C" bool iop_hux_com_split_on(uint32_t pkt) { return iop_hux_sts_com_ok(pkt); }
extern "C" bool iop_hux_nav_split_on(uint32_t pkt) { return iop_hux_sts_nav_ok(pkt); }

// ---- audio panels ----

extern "C" bool iop_hux_sts_get(uint32_t pkt, uint8_t* buf) {
  // The id is compared at its full 32 bits before the cast below, so a larger number cannot be cut
  // down to a valid id.
  if ((pkt != IOP_HUX1_STATE && pkt != IOP_HUX2_STATE) || !buf) return false;
  return iohub_c_pkt_get(static_cast<uint16_t>(pkt), buf) == 1 && iop_hux_sts_vld(buf) == 0;
}

extern "C" uint8_t iop_hux_sts_get_byte0(uint32_t pkt) {
  uint8_t b[IOP_HUX_STATE_SIZE];
  return iop_hux_sts_get(pkt, b) ? b[0] : 0;
}

extern "C" uint8_t iop_hux_sts_get_flags(uint32_t pkt) {
  uint8_t b[IOP_HUX_STATE_SIZE];
  return iop_hux_sts_get(pkt, b) ? b[2] : 0;
}

extern "C" bool iop_hux_sts_com_ok(uint32_t pkt) {
  uint8_t b[IOP_HUX_STATE_SIZE];
  // Both low bits of byte 2 must be set, so 0x01 is not enough, and a byte 0 of 4 rules the panel
  // out even then.
  return iop_hux_sts_get(pkt, b) && (b[2] & 0x03) == 0x03 && b[0] != 4;
}

extern "C" bool iop_hux_sts_nav_ok(uint32_t pkt) {
  uint8_t b[IOP_HUX_STATE_SIZE];
  // The same test on bits 4 and 5, but byte 0 has no say here.
  return iop_hux_sts_get(pkt, b) && (b[2] & 0x30) == 0x30;
}

// Chooses the packet for this display and stores it for iop_hux_sts_pkt; the return value is the
// number of panel types found, 0 to 2, not the packet.
extern "C" uint32_t iop_hux_sts_slct_pkt(void) {
  uint32_t present = SYS_get_lrus_present() & 7;
  // Counts the three lowest presence bits: a mask of 5 gives two displays.
  uint32_t displays = (present & 1) + (present >> 1 & 1) + (present >> 2 & 1);
  // The configuration query answers false when its semaphore is not obtained or a record cannot be
  // read, so a panel then counts as not connected.
  uint32_t panels = (iohub_cnfg_is_unit_type_cnctd(PANEL_TYPE_A) ? 1 : 0) + (iohub_cnfg_is_unit_type_cnctd(PANEL_TYPE_B) ? 1 : 0);
  uint32_t me = SYS_get_this_lru();
  uint32_t pkt = IOP_HUX1_STATE;
  if (displays == 2) {
    // With two displays and two panels, LRU_PFD1 follows panel 1 and LRU_MFD1 panel 2; with one
    // panel the choice is panel 1.
    if (panels == 1 || (panels == 2 && (me == LRU_PFD1 || me == LRU_MFD1)))
      pkt = panels == 1 || me == LRU_PFD1 ? IOP_HUX1_STATE : IOP_HUX2_STATE;
  } else if (displays == 3 && panels == 2) {
    // With three displays and two panels only LRU_PFD2 follows panel 2. Combinations not named
    // here keep the default, panel 1.
    pkt = me == LRU_PFD2 ? IOP_HUX2_STATE : IOP_HUX1_STATE;
  }
  g_hux_pkt = pkt;
  return panels;
}

extern "C" uint32_t iop_hux_sts_pkt(void) { return g_hux_pkt; }

// ---- I/O process D ----

extern "C" uint32_t iop_send_lbl_cmd(uint32_t side, const uint8_t* cmd) {
  // A side out of range gives a nonzero result, for example 1 for side 2. Zero is returned both
  // for a command that was sent and for a null one.
  if (side > 1) return side - 1;
  if (!cmd) return 0;
  uint16_t id = side ? IOP_LBL_CMD_PKT1 : IOP_LBL_CMD_PKT0;
  iohub_d_pkt_send(id, cmd, 0, 2, 1);
  iohub_d_pkt_rqst(id, IOP_TX_ALL_UNITS);
  // In this mode the command also goes to the simulator, after the normal send, and the
  // simulator's result becomes the answer.
  if (SYS_get_mode() == MODE_DEMO) return iop_send_lbl_cmd_sim(cmd, side);
  return 0;
}

extern "C" uint32_t iop_send_lbl_cmd_sim(const uint8_t* cmd, uint32_t side) {
  if (!cmd) return 0;
  // The message code fills bytes 0 and 1, the side byte 4 and the two command bytes 5 and 6; the
  // rest stays zero.
  uint8_t m[IOP_LBL_CMD_MSG_SIZE] = {};
  utl_put_le16(m, IOP_MSG_LBL_CMD);
  m[4] = static_cast<uint8_t>(side);
  m[5] = cmd[0];
  m[6] = cmd[1];
  return iosim_send_msg(m);
}

// Turns unit, code and index into one packet and one byte position, then reads and checks that
// packet. Unit 7, code 2, index 3 leads to packet 86, byte 3 + 13 = 16; unit 4, code 2, index 1 to
// packet 81, byte 3.
extern "C" bool iohub_d_get_cnfg_sts(uint32_t unit, uint32_t code, uint32_t index, uint8_t* out) {
  uint16_t pkt;
  uint32_t size, pos;
  int32_t (*vld)(const void*);
  switch (unit) {
    case 3: case 4: case 5:
      pkt = unit == 3 ? 82 : unit == 4 ? 81 : 83;
      size = 4;
      vld = iohub_d_vld_sts4;
      if (code == 0) pos = index;
      else if (code == 2) pos = index + 2;
      else return false;
      break;
    case 6: case 7:
      pkt = unit == 6 ? 85 : 86;
      size = 23;
      vld = iohub_d_vld_sts23;
      if (code == 0) pos = index;
      else if (code == 1) pos = index + 8;
      else if (code == 2 && index < 8) pos = index + 13;
      else if (code == 9) pos = index + 21;
      else return false;
      break;
    case 25: case 26:
      pkt = unit == 25 ? 349 : 350;
      size = 56;
      vld = iohub_d_vld_sts56;
      // For these units the index is the byte position itself; index 16 belongs to neither code
      // and is refused.
      if (code == 1 && index <= 15) pos = index;
      else if (code == 2 && index >= 17 && index <= 41) pos = index;
      else return false;
      break;
    default:
      return false;
  }
  // Testing pos alone would not do, since the additions above can wrap: index 0xFFFFFFFF with code
  // 2 on unit 3 gives position 1. The test of index stops that.
  if (index >= size || pos >= size || !out) return false;
  // Read by the size this client knows: the store's descriptor is I/O process D's.
  uint8_t b[56];
  // The whole packet is read although one byte is wanted, because the check needs all of it; *out
  // is written only after it passes.
  if (iohub_d_pkt_get_part(pkt, 0, static_cast<uint16_t>(size), b) != 1 || vld(b) != 0) return false;
  *out = b[pos];
  return true;
}

// ---- calibration, status bits and commands ----

extern "C" bool IOP_get_com_cal_data(uint32_t radio, uint8_t* vals) {
  if (radio > 1) {
    UTL_rpt_err(SRC, LINE_CAL_GET_RADIO, 0, nullptr);
    return false;
  }
  uint8_t rec[IOP_COM_CAL_SIZE];
  if (!vals || !read_cal(radio, rec)) return false;
  for (uint32_t i = 0; i < 4; ++i) vals[i] = rec[CAL_POS[i]];
  return true;
}

extern "C" bool IOP_set_com_cal_data(uint32_t radio, const uint8_t* vals) {
  if (radio > 1) {
    UTL_rpt_err(SRC, LINE_CAL_SET_RADIO, 0, nullptr);
    return false;
  }
  uint8_t rec[IOP_COM_CAL_SIZE];
  if (!vals || !read_cal(radio, rec)) return false;
  // Only these four bytes change; the others go back as the radio reported them. That is why a
  // valid reported record is needed before anything can be set.
  for (uint32_t i = 0; i < 4; ++i) rec[CAL_POS[i]] = vals[i];
  iohub_c_pkt_send(CAL_TX_PKT[radio], rec, 0, IOP_COM_CAL_SIZE, 1);
  iohub_c_pkt_rqst(CAL_TX_PKT[radio], IOP_TX_ALL_UNITS);
  return true;
}

extern "C" bool IOP_get_com_rx_status(uint32_t radio) { return sts_bit(radio, STS_BIT_RX); }
extern "C" bool IOP_get_com_tx_status(uint32_t radio) { return sts_bit(radio, STS_BIT_TX); }
extern "C" bool IOP_get_com_sqlch_status(uint32_t radio) { return sts_bit(radio, STS_BIT_SQLCH); }

extern "C" void IOP_set_com_tune_status(uint32_t radio, uint8_t status) {
  if (radio > 1) {
    UTL_rpt_err(SRC, LINE_TUNE_STS_RADIO, 0, nullptr);
    return;
  }
  // Puts the status into the store without asking for transmission, unlike the commands below.
  iohub_c_pkt_send(TUNE_STS_PKT[radio], &status, 0, 1, 1);
}

extern "C" bool IOP_send_com_cmnd(uint32_t radio, uint8_t cmnd) {
  if (radio > 1) {
    UTL_rpt_err(SRC, LINE_CMND_RADIO, 0, nullptr);
    return false;
  }
  iohub_c_pkt_send(CMND_PKT[radio], &cmnd, 0, 1, 1);
  iohub_c_pkt_rqst(CMND_PKT[radio], IOP_TX_ALL_UNITS);
  return true;
}

extern "C" bool IOP_send_com_cmnd_33(uint32_t radio) { return IOP_send_com_cmnd(radio, IOP_COM_CMND_33); }
extern "C" bool IOP_toggle_com_sqlch(uint32_t radio) { return IOP_send_com_cmnd(radio, IOP_COM_CMND_SQLCH); }
