// The aural message configuration of the integrated units PXO 1 and PXO 2 (product 22, "AUDIO"):
// 128 message records of 80 bytes (registry tag 6208) and the lookup table of the male and female
// message of each generic message (tag 6209). The module loads them from the text file, checks
// the priority rules and fixed clips, sends the messages one by one to each present PXO, reads
// each back and stores the configuration; it also forwards the displays' play and volume-test
// requests to the PXOs.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
  AUD_MSGS = 128,
  AUD_MSG_REC_SIZE = 80,
  AUD_CNFG_BYTES = AUD_MSGS * AUD_MSG_REC_SIZE,   // 10,240
  AUD_LKUP_SIZE = 256,
  AUD_PKT_SIZE = 84,           // index, 3 zero bytes, the record
  AUD_TAG_CNFG = 6208,
  AUD_TAG_LKUP = 6209,
  AUD_PROD = 22,
  AUD_CT_MSG = 20,             // cnfg_type of one message
  AUD_PXO1_ACT = 134, AUD_PXO1_DONE = 136, AUD_PXO1_SET = 137,
  AUD_PXO2_ACT = 138, AUD_PXO2_DONE = 140, AUD_PXO2_SET = 141,
  AUD_MSG_RQST_PKT = 110,
  AUD_MSG_VOL_TEST_PKT = 111,
  AUD_TX_MASK = 0xC0FFFF,
  AUD_PXO1_BIT = 0x100,
  AUD_PXO2_BIT = 0x200,
  AUD_WAIT_MS = 26,
  AUD_RQST_RETRY_MAX = 20,     // a request fails once mod_retries passes this
  AUD_VERIFY_RETRY_MAX = 21,   // a verify fails once mod_retries reaches this
  AUD_VOL_MAX = 64,
  AUD_INI_MSG_ROWS = AUD_MSGS * 17,   // 2,176
  AUD_INI_LKUP_ROWS = AUD_LKUP_SIZE,
};

#pragma pack(push, 1)
struct aud_msg_clip {
  uint8_t id;
  uint8_t vol_atten;
  uint16_t play_cnt;
  uint32_t pause;
  uint32_t flags;
};
struct aud_msg_rec {
  aud_msg_clip clip_1;
  aud_msg_clip clip_2;
  uint8_t msg_priority;
  uint8_t zero0[3];
  uint16_t msg_max_play;
  uint16_t msg_play_cnt;
  uint32_t msg_criticality;
  uint32_t msg_pause;
  uint32_t msg_timeout;
  uint32_t msg_flags;
  uint8_t zero1[32];
};
// One row of the text file's field tables.
struct aud_msg_ini_row {
  char sect[30];
  char key[30];
  uint8_t kind;
  uint8_t pad[3];
  int32_t ofst;
  uint32_t size;
};
#pragma pack(pop)
static_assert(sizeof(aud_msg_rec) == AUD_MSG_REC_SIZE);
static_assert(offsetof(aud_msg_rec, msg_priority) == 24);
static_assert(offsetof(aud_msg_rec, msg_max_play) == 28);
static_assert(offsetof(aud_msg_rec, msg_flags) == 44);
static_assert(sizeof(aud_msg_ini_row) == 72);
static_assert(offsetof(aud_msg_ini_row, kind) == 60);
static_assert(offsetof(aud_msg_ini_row, ofst) == 64);
static_assert(offsetof(aud_msg_ini_row, size) == 68);

extern "C" {
// The field tables of the text file: the 128 message sections and the lookup section.
const aud_msg_ini_row* iop_aud_msg_ini_msg_tbl(void);
const aud_msg_ini_row* iop_aud_msg_ini_lkup_tbl(void);

// Product-table operations of product 22.
uint8_t iop_aud_msg_load(uint8_t prod, const char* file);
uint8_t iop_aud_msg_rqst(uint8_t prod, uint8_t cnfg_type, const uint8_t* item_sel);
uint8_t iop_aud_msg_send(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, const uint8_t* data,
                         uint32_t len);
uint8_t iop_aud_msg_verify(uint8_t prod, uint8_t cnfg_type, const uint8_t* item_sel);
uint8_t iop_aud_msg_wait(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel);
uint8_t iop_aud_msg_store(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, const uint8_t* data,
                          uint32_t len);
bool iop_aud_msg_status(uint8_t prod, uint8_t side, uint8_t cnfg_type, const uint8_t* item_sel, uint8_t state,
                        char* text);

// CRC-32 (start 0xFFFFFFFF, no final inversion) of the stored configuration (zeros when it
// cannot be read): the identification the PXOs must report.
uint32_t iop_aud_msg_cnfg_crc(void);
// Messages 0x801D (play) and 0x801E (volume test) from the displays; the payload starts at 4.
void iop_aud_msg_rqst_put(const uint8_t* msg);
void iop_aud_msg_vol_test_put(const uint8_t* msg);
void iop_aud_msg_init(void);

// Loads the rows of the table (the message table with size 10,240 or the lookup table with size
// 256) from the file over dst: false at the first value that does not convert, true when a key
// was found.
bool iop_aud_msg_cnfg_ini_load(const aud_msg_ini_row* tbl, uint32_t size, const char* file, uint32_t rows,
                               uint8_t* dst);
// The priority rules and fixed clips of a configuration and its lookup table.
bool iop_aud_msg_cnfg_chk(const uint8_t* msgs, const uint8_t* lkup);

// The PXO's packets: the message it reports (ACT), a request for message m, a message sent
// (SET), the end of the configuration (DONE), and a report written on the unit's behalf.
bool iop_aud_msg_act_get(uint32_t pxo, uint8_t* out);
void iop_aud_msg_act_rqst(uint32_t pxo, uint32_t m);
bool iop_aud_msg_set_send(uint32_t pxo, uint32_t m, const uint8_t* rec);
void iop_aud_msg_done_send(uint32_t pxo);
void iop_aud_msg_act_put(uint32_t pxo, const uint8_t* value);
}
