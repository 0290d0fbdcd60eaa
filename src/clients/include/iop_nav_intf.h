// The NAV receivers of I/O process B: status and tuned frequency, tuning through the I/O task,
// the receiver byte (level) stored per radio, and the rule that keeps the two levels 6 apart
// while both receivers are on one frequency; the 4-byte VLC region the tuning requires.
#pragma once
#include <cstdint>

#include "mem_pvg.h"

enum : uint32_t {
  IOP_VLC1_DATA = 176, IOP_VLC2_DATA = 183,
  IOP_VLC1_ASYNC_TX = 173, IOP_VLC2_ASYNC_TX = 180,
  IOP_VLC_DATA_SIZE = 20,
  IOP_VLC_CMD_SIZE = 22,
  IOP_MSG_NAV_TUNE = 0x8005,
  IOP_MSG_NAV_RCVR_BYTE = 0x8035,
  REG_NAV1_LVL = 2012, REG_NAV2_LVL = 2013,
  REG_NAV1_ACTV = 3034, REG_NAV2_ACTV = 3035,
  IOP_NAV_LVL_MAX = 63,
  IOP_VLC_INTF_SIZE = 4,
};
#define IOP_VLC_INTF_PATH "/shr_mem/iop_vlc_intf.shr"

extern "C" {
extern const mem_usr_share_desc iop_vlc_intf_desc;

uint8_t IOP_get_vlc_data(uint32_t radio, void* out);
bool iop_nav_get_radio_freq(uint32_t radio, uint32_t* khz);
bool iop_nav_tune(uint32_t radio, uint32_t khz);
void iop_nav_send_rcvr_byte(uint32_t radio, uint8_t value);
void iop_nav_send_stored_byte(uint32_t radio);
void iop_nav_send_stored_bytes(void);
void iop_nav_cmd_rcvr_byte(uint32_t radio, uint8_t value);
bool iop_nav_sep_same_freq(void);
bool iop_vlc_intf_is_attached(void);
void iop_vlc_intf_init(void);
}
