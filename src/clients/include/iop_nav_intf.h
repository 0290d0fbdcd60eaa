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
// The receiver's (2 NAV1, 3 NAV2) 20-byte status record of packet 176 or 183; true when it reads
// valid (the record is zero otherwise).
bool iop_nav_get_radio_sts(uint32_t radio, void* out);
bool iop_nav_get_radio_freq(uint32_t radio, uint32_t* khz);
bool iop_nav_tune(uint32_t radio, uint32_t khz);
void iop_nav_send_rcvr_byte(uint32_t radio, uint8_t value);
void iop_nav_send_stored_byte(uint32_t radio);
void iop_nav_send_stored_bytes(void);
void iop_nav_cmd_rcvr_byte(uint32_t radio, uint8_t value);
bool iop_nav_sep_same_freq(void);
// The same rule and its end (the stored bytes sent again) under the names of the audio panels' code.
bool iop_nav_split_set_lvls(void);
void iop_nav_split_restore_lvls(void);
bool iop_vlc_intf_is_attached(void);
void iop_vlc_intf_init(void);
// Items of a receiver's (2 NAV1, 3 NAV2) status record. The identifier (at most 6 characters,
// out of 7 bytes) when the record reads, is not empty and is valid; else "___" for a VOR and
// "____" for a localizer, and false.
bool IOP_get_vlc_ident(uint32_t radio, char* out);
// Status bits 4 (ident filter), 5 (OBS status) and 9 (VOR mode) as 0 / 1: the read's result.
uint8_t IOP_get_vlc_ident_flt(uint32_t radio, uint8_t* out);
uint8_t IOP_get_vlc_obs_status(uint32_t radio, uint8_t* out);
uint8_t IOP_get_vlc_vor_mode(uint32_t radio, uint8_t* out);
// The VOR radial, always written; true only for a valid VOR record.
bool IOP_get_vlc_vor_rad(uint32_t radio, int16_t* out);
// Command byte 34 to the receiver and a request for it: 0; another receiver sends nothing: 1.
uint32_t IOP_send_vlc_cmnd_34(uint32_t radio);
}

enum : uint32_t {
  IOP_VLC1_CMND_TX = 175, IOP_VLC2_CMND_TX = 182,
  IOP_VLC_STS_IDENT_FLT = 0x10,
  IOP_VLC_STS_OBS = 0x20,
  IOP_VLC_STS_INVALID = 0x100,
  IOP_VLC_STS_VOR = 0x200,
  IOP_VLC_IDENT_SIZE = 7,
  IOP_VLC_ALL_UNITS = 0xC0FFFF,
};
