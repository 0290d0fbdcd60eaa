// The configuration build's own versions of client and runtime functions that only its pages
// need: unit clients of the data concentrators, engine/airframe units and remote channels, the
// transponder code check, the aural-alert owner, the lighting request to the display manager,
// system-variable shortcuts, file and hardware checks, and the video-input data field.
#pragma once
#include <cstdint>

#include "cdp_main.h"

enum : uint32_t {
  CFG_ZOK_UNITS = 3,
  CFG_ZOK_GROUPS = 8,
  CFG_ZOK_ROW_SIZE = 44,
  CFG_QUN_NO_UNIT = 30,
  CFG_MNGR_INPUT_TASK = 7,
  CFG_TEST_FILE_MIN = 100,
  CFG_FLD_VIDEO = 0x5B,
  CFG_STRM_TEXT = 352,
  CFG_STRM_REC = 504,
  CFG_MOQ_CHNLS = 6,
  CFG_MOQ_BLK1 = 168,
  CFG_MOQ_BLK2 = 148,
};

#pragma pack(push, 1)
// The header of a flight-control unit command.
struct cfg_moq_hdr {
  uint8_t type, sub;
  uint16_t len;
};
#pragma pack(pop)

enum : int32_t {
  CFG_TEST_FILE_BAD = -14,   // too short, or the check word does not match
  CFG_TEST_FILE_NO_MAP = -12,
};

#pragma pack(push, 1)
// One engine/airframe unit's channel groups: a 4-byte head and eight rows of the group's channel
// count and its first and last channels in numberings A and B.
struct cfg_zok_grp_row {
  uint8_t count;
  uint8_t a_first, a_last;
  uint8_t b_first, b_last;
};
struct cfg_zok_unit_grps {
  uint8_t unit, zero, kind, rows;
  cfg_zok_grp_row grp[CFG_ZOK_GROUPS];
};
#pragma pack(pop)
static_assert(sizeof(cfg_zok_unit_grps) == CFG_ZOK_ROW_SIZE);

extern "C" {
extern const cfg_zok_unit_grps cfg_zok_grp_tbl[CFG_ZOK_UNITS];

// True when each of the four decimal digits of the code (0..9999) is below 8.
bool iop_xpdr_is_valid_code(uint32_t code);
// The remote channel of a port code (2, 4, 3, 5, 8 -> 0, 2, 1, 3, 4; others the last row's).
uint8_t iop_rmt_chnl_map(uint32_t code);
// The channel of a group's offset in numbering A or B; false for a unit, group or offset that
// names none.
bool iop_zok_cnfg_chnl_a(uint32_t unit, uint32_t group, uint32_t offset, uint8_t* out);
bool iop_zok_cnfg_chnl_b(uint32_t unit, uint32_t group, uint32_t offset, uint8_t* out);
// The data concentrator's unit id (25, 26) and request mask (4096, 8192); another unit is
// reported and gives 30 or 0.
uint32_t iop_qun_data_unit_pkt(uint32_t unit);
uint32_t iop_qun_unit_mask(uint32_t unit);
// Asks the display manager's input task to set a lighting item; the send's result.
uint32_t cdp_mngr_set_lighting(uint16_t item, uint8_t value);
// Plays aural message n only on the display that sounds the alerts (PFD1, else MFD1 while PFD1
// is offline, else PFD2 while both are offline): 0 when played, else this display's unit bit.
uint32_t iop_aud_msg_play_owner(uint32_t n);
// The configuration manager's state byte at 124012 of its region; false when not attached.
bool iohub_cnfg_mngr_get_byte(uint8_t* out);
// The COM radio command (radio 0 or 1; the packet carries the data's first byte) and command 34.
bool iohub_com_send_cmd(uint32_t radio, const uint8_t data[4]);
bool iohub_com_send_cmd34(uint32_t radio);
// System variables 5 (read) and 49 (written).
int32_t sys_usr_get_var5(void* out);
int32_t sys_usr_set_var49(uint32_t value);
// The card's hardware test file "/mnt/card<0|1>/hwm_test.dat": 0 when the CRC-32 of all bytes
// but the last four matches those four (little-endian); -14 too short or not matching; the
// open's error.
int32_t hwm_test_file_ok(uint16_t slot);
// Opens the ARINC 429 channel of the word's high byte (speed 1, receiving), runs its
// synchronisation check and closes it: the check's result, or the open's error.
int32_t hwm_arnc_chnl_test(uint16_t chnl_word);
// The value as digits upper-case hexadecimal digits and a terminator; false when it did not fit.
bool utl_to_hex(uint32_t value, uint32_t digits, char* buf);

// The attitude/heading unit by item: the item's validity byte (the value copied when it is 1),
// its command, and a region item sent through I/O process B.
uint8_t iop_vah_get_item(uint32_t item, uint32_t unit, void* out);
bool iop_vah_set_item(uint32_t item, uint32_t unit, const void* value);
bool iop_vah_send_rqst(uint32_t unit, uint8_t chnl, const uint8_t* data44, uint8_t value);
// The second word of the unit's packet 94 (unit 0) or 95 (unit 1).
bool iop_vah_get_pkt94(uint32_t unit, uint32_t* out);
// The data concentrator's configuration packet (68 bytes) and its received mark; the request of
// a fresh one; its activation through the configuration manager. Another unit is a fault.
bool iop_qun_cnfg_is_rcvd(uint32_t unit, uint8_t* buf68);
void iop_qun_cnfg_rqst(uint32_t unit);
void iop_qun_cnfg_actv(uint32_t unit);
// The clear command of an integrated avionics unit (0, 1): packet 5 with a zero word, requested
// from the unit (0x100, 0x200). Another unit is a fatal report.
void iop_pxo_cnfg_clr_nv(uint32_t unit);
// The same packet read whole as the unit's status record: as many of its IOP_QUN_STS_MAX bytes as
// the store carries, zeros past them; the number of bytes read (0 unread or another unit). The
// record counts when it reaches its status-valid byte (68) and that byte is set.
enum : uint32_t { IOP_QUN_STS_MAX = 86 };
uint32_t iop_qun_cnfg_read_sts(uint32_t unit, uint8_t* buf);
bool iop_qun_cnfg_get_sts(uint32_t unit, uint8_t* buf);
// The air data computer's (unit 0 or 1) configuration item: the 324 bytes of its answer packet
// when the answer is of that item, and the 16-bit value sent to it; false for another unit.
bool iop_pyb_get_cnfg(uint32_t unit, uint8_t* buf324);
bool iop_pyb_set_cnfg(uint32_t unit, uint16_t value);
// A remote channel's packet and status (4 bytes); false for a channel above 3 or no valid packet.
bool iop_rmt_get_pkt(uint32_t chnl, void* buf);
bool iop_rmt_get_stat(uint32_t chnl, void* buf);
// The chart task's database information (request 0x8013): 0x7FFF and -1 without a 10-byte reply.
void cht_rqst_db_info(int16_t* a, int32_t* b);
// The header region of the terrain (0), obstacle (1) or airport-terrain (2) database; the buffer
// cleared on failure.
bool hwm_db_hdr_rgn_read(uint32_t kind, void* buf, uint32_t size);
int32_t sys_usr_ftr_set(uint32_t item, const void* value);
// Drops the region mappings that the next use maps again (at every application start).
void cdp_cnfg_reset_rgns(void);
bool iohub_dru_intf_attach(void);
bool wyk12_xm_audio_intf_attach(void);
bool wyk12_xm_wx_intf_attach(void);
bool prx_taws_intf_attach(void);
// The lightning sensor stream (under semaphore 25; fixed test data in the test-data mode): the
// region's first two words, the last strike's bearing in radians (1e25 without one, 0 when the
// region cannot be read), the sensor's text (terminated), the newest record (zeros when there is
// none) and the state; the stream commands 2 and 3.
bool iop_strm_get_word(uint32_t out[2]);
float iop_strm_get_angle(void);
bool iop_strm_get_text(char out[CFG_STRM_TEXT + 1]);
bool iop_strm_get_rec(uint8_t out[CFG_STRM_REC]);
bool iop_strm_get_state(uint32_t* out);
bool iop_strm_send_cmd2(const uint8_t* data);
bool iop_strm_send_cmd3(const uint8_t* data);
// The flight-control unit (0 or 1): a command to a channel (0..5) as its command packet, with the
// channel's on bit in the mask, and its off bit too when the flag is 0; the fixed commands a..e;
// the channel packet (true when it names the channel; with flag 0 whether its value is on);
// the two block packets (the second with one more byte); the raw packets.
bool iop_moq_send_cmd(const uint8_t* payload, const cfg_moq_hdr* hdr, uint32_t unit, uint32_t chnl, uint8_t flag);
bool iop_moq_cmd_a(uint32_t unit, uint32_t chnl, uint8_t flag);
bool iop_moq_cmd_b(uint32_t unit, uint32_t chnl, uint8_t flag);
bool iop_moq_cmd_c(uint32_t unit, uint32_t chnl, uint8_t flag);
bool iop_moq_cmd_d(uint32_t unit, uint32_t chnl, uint8_t flag);
bool iop_moq_cmd_e(uint32_t unit, uint32_t chnl, uint8_t flag, const uint8_t payload[4]);
bool iop_moq_get_chnl(uint32_t unit, uint32_t chnl, uint8_t flag, uint8_t* out);
bool iop_moq_get_blk1(uint32_t unit, uint8_t out[CFG_MOQ_BLK1]);
bool iop_moq_get_blk2(uint32_t unit, uint8_t out[CFG_MOQ_BLK2], uint8_t* extra);
bool iop_moq_send_pkt2(uint32_t unit, const void* data, uint16_t len);
bool iop_moq_send_pkt3(uint32_t unit, const void* data, uint16_t len);
// The packet validators of the packets below: 0 when the packet holds all size bytes its store
// declares (len is the stored length), else a validator code (1 no packet, 2 a wrong length).
uint32_t iohub_dru_cnfg_verify(const void* pkt, uint16_t len, uint16_t size);
uint32_t iop_kvr_data_pkt_verify(const void* pkt, uint16_t len, uint16_t size);
uint32_t iop_moq_status_verify(const void* pkt, uint16_t len, uint16_t size);
// The weather radar's configuration packet 291 of I/O process C; a display unit's (ids 3..5,
// others as 4) data packet 338..340 of I/O process D; a flight-control unit's status byte (the
// first of packet 289 / 290). True when present, valid and within cap bytes of the buffer.
bool iohub_dru_get_cnfg_pkt(void* buf, uint16_t cap);
// The CRC-32 register (from 0xFFFFFFFF, not inverted) of the radar's stored 60-byte
// configuration; the radar's own CRC (the word of packet 293), or the stored one's on a unit of
// simulated units while the radar is offline.
bool iohub_dru_stored_cnfg_crc(uint32_t* out);
bool iohub_dru_cnfg_crc(uint32_t* out);
bool iop_kvr_unit_has_data(uint32_t unit_id, void* buf, uint16_t cap);
bool iop_moq_get_status(uint32_t unit, uint8_t* out);
// True when the standard CRC-32 of a region's data in a region file (group item, region
// sub_item) equals expected.
bool fil_item_crc_ok(const char* path, uint32_t item, uint32_t sub_item, uint32_t expected);
// Plays terrain-awareness alert n's message in its current phrase variant on the display that
// sounds the alerts (iop_aud_msg_play_owner's result).
uint32_t iop_aud_taws_preview(uint32_t n);
// True while slewing is allowed: system variable 29 set, or one of bits 23..31 of the third key word.
bool sys_usr_slew_ok(void);
// The video-input data field (type 0x5B).
uint32_t cfg_fld_video_evnt(cdp_ctx* ctx, const void* desc, const uint32_t* pos, void* state, const cdp_msg* msg);
}

// The video field's settings, its state.
struct cfg_video_sttng {
  uint8_t busy;
  float scale, step, scale_min, scale_max;
  int32_t x, y, w, h;
  int32_t home_x, home_y;
  uint8_t source;
  uint8_t level[3];
  uint8_t src_enbl[3];
  uint8_t mode;   // the video standard, 0..3
};
struct cfg_video_state {
  cfg_video_sttng now;
  cfg_video_sttng applied;
  uint8_t has_applied;
};
