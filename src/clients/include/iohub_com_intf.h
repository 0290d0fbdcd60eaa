// The COM radios of the integrated units (I/O process C): status, tuning and volume levels with
// the rule that keeps the two volumes apart on one frequency; the audio panels' state packets;
// and the helpers that talk to I/O process D (label commands and per-port configuration status).
#pragma once
#include <cstdint>

enum : uint32_t {
  IOP_COM1_DATA = 538, IOP_COM2_DATA = 546,
  IOP_COM1_TUNE_FREQ = 539, IOP_COM2_TUNE_FREQ = 547,
  IOP_COM1_VOL_TX = 541, IOP_COM2_VOL_TX = 549,
  IOP_HUX1_STATE = 552, IOP_HUX2_STATE = 557,
  IOP_COM1_CAL_RX = 534, IOP_COM2_CAL_RX = 542,
  IOP_COM1_CAL_TX = 535, IOP_COM2_CAL_TX = 543,
  IOP_COM1_CMND_TX = 537, IOP_COM2_CMND_TX = 545,
  IOP_COM1_TUNE_STATUS = 540, IOP_COM2_TUNE_STATUS = 548,
  IOP_COM_CAL_SIZE = 13,
  IOP_COM_CMND_33 = 33,
  IOP_COM_CMND_SQLCH = 39,
  IOP_COM_DATA_SIZE = 8,
  IOP_HUX_STATE_SIZE = 4,
  IOP_COM_FREQ_MIN = 118000, IOP_COM_FREQ_MAX = 136990,
  IOP_WX_FREQ_MIN = 162400, IOP_WX_FREQ_MAX = 162550,
  IOP_COM_VOL_MAX = 63,
  IOP_COM_VOL_SEP = 6,
  REG_COM1_VOL = 2010, REG_COM2_VOL = 2011,
  REG_COM1_ACTV = 3032, REG_COM2_ACTV = 3033,
  IOP_LBL_CMD_PKT0 = 210, IOP_LBL_CMD_PKT1 = 223,
  IOP_MSG_LBL_CMD = 0x8009,
  IOP_LBL_CMD_MSG_SIZE = 22,
};

extern "C" {
bool IOP_get_com_data(uint32_t radio, void* buf);
bool IOP_get_com_freq(uint32_t radio, uint32_t* khz);
bool IOP_set_com_freq(uint32_t radio, uint32_t khz);
// The radio's (0 COM1, 1 COM2) tuned frequency as I/O process C reports it; true when valid.
bool iohub_com_get_radio_freq(uint32_t radio, uint32_t* khz);
// Sends the radio's tune status packet (540 or 548) again with the contents of the store; a
// radio other than 0 or 1, or a packet not in the store, sends nothing.
void iohub_com_send_pkt(uint32_t radio);
void iohub_com_send_lvl(uint32_t radio, uint8_t level);
bool IOP_set_com_vol(uint32_t radio, uint8_t level);
void iohub_com_apply_lvl(uint32_t radio);
void iohub_com_apply_lvls(void);
bool iohub_com_sep_lvls(void);
// Calibration values (4 bytes: record bytes 4, 6, 9, 10), status bits and one-byte commands.
bool IOP_get_com_cal_data(uint32_t radio, uint8_t* vals);
bool IOP_set_com_cal_data(uint32_t radio, const uint8_t* vals);
bool IOP_get_com_rx_status(uint32_t radio);
bool IOP_get_com_tx_status(uint32_t radio);
bool IOP_get_com_sqlch_status(uint32_t radio);
void IOP_set_com_tune_status(uint32_t radio, uint8_t status);
// True once the command is sent and its transmission asked for.
bool IOP_send_com_cmnd(uint32_t radio, uint8_t cmnd);
bool IOP_send_com_cmnd_33(uint32_t radio);
bool IOP_toggle_com_sqlch(uint32_t radio);

// The same operations under the names the I/O processes' radio code calls: tuning (118000..136990
// and 162400..162550 kHz) with the level rule, a level set and stored, the level split while both
// radios are on one frequency and its end, and a panel's state showing both COM receivers (byte 0
// not 4) or both NAV receivers selected.
bool iohub_com_tune(uint32_t radio, uint32_t khz);
bool iohub_com_set_lvl(uint32_t radio, uint8_t level);
bool iohub_com_split_set_lvls(void);
void iohub_com_split_restore_lvls(void);
bool iop_hux_com_split_on(uint32_t pkt);
bool iop_hux_nav_split_on(uint32_t pkt);

bool iop_hux_sts_get(uint32_t pkt, uint8_t* buf);
uint8_t iop_hux_sts_get_byte0(uint32_t pkt);
uint8_t iop_hux_sts_get_flags(uint32_t pkt);
bool iop_hux_sts_com_ok(uint32_t pkt);
bool iop_hux_sts_nav_ok(uint32_t pkt);
uint32_t iop_hux_sts_slct_pkt(void);
// The state packet that this display's clients use (552 until selected).
uint32_t iop_hux_sts_pkt(void);

uint32_t iop_send_lbl_cmd(uint32_t side, const uint8_t* cmd);
uint32_t iop_send_lbl_cmd_sim(const uint8_t* cmd, uint32_t side);
bool iohub_d_get_cnfg_sts(uint32_t unit, uint32_t code, uint32_t index, uint8_t* out);
}
