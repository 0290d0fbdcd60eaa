// The data-link receiver's client: the 24 weather products and their status rows in the weather
// region, the satellite-radio audio region, the coverage-area test and the commands to the
// data-link task (task 44).
#pragma once
#include <cstdint>

#include "mem_pvg.h"

#define IOP_WYK12_WX_PATH "/shr_mem/wyk12_xm_wx_intf.shr"
#define IOP_WYK12_AUD_PATH "/shr_mem/wyk12_xm_audio_intf.shr"

enum : uint32_t {
  IOP_WYK12_WX_SIZE = 5450820,
  IOP_WYK12_AUD_SIZE = 15602,
  IOP_WYK12_PRODS = 24,
  IOP_WYK12_BLKS = 16,
  IOP_WYK12_TEXT_SIZE = 17,
  IOP_WYK12_CHNL_REC_SIZE = 39,
  IOP_WYK12_CHNLS = 256,
  IOP_WYK12_RADIO_INFO_SIZE = 19,
  IOP_WYK12_BAD_PROD_ID = 98,
  IOP_WYK12_INFO_PRODUCT = 71,
};

extern "C" {
extern const mem_usr_share_desc iop_wyk12_wx_intf_desc;
extern const mem_usr_share_desc iop_wyk12_aud_intf_desc;
void iop_wyk12_reset_mapping(void);

// Weather products (n below 24).
uint32_t iop_wyk12_get_prod_id(uint32_t n);
const uint32_t* iop_wyk12_get_prod_size(uint32_t n);
int32_t iop_wyk12_get_prod_loc(uint32_t n, uint32_t* size);
uint32_t iop_wyk12_fold_type(uint32_t type);
uint8_t iop_wyk12_wx_get_prod_state(uint32_t n);
uint8_t iop_wyk12_wx_get_prod_byte2(uint32_t n);
uint8_t iop_wyk12_wx_get_prod_byte16(uint32_t n);
uint8_t iop_wyk12_wx_get_prod_byte17(uint32_t n);
uint8_t iop_wyk12_wx_get_prod_type(uint32_t n);
bool iop_wyk12_wx_get_prod_data(uint32_t n, const uint8_t** data);
uint32_t iop_wyk12_wx_get_prod_blk(uint32_t n, uint32_t m);
uint8_t iop_wyk12_wx_get_status(void);
uint8_t iop_wyk12_wx_get_sig_qlty(void);
uint8_t iop_wyk12_wx_get_svc_lvl(void);
// A display item of the weather task on (1) or off (0): message 0x802F {item, on} to task 44.
uint32_t iop_wyk12_wx_set_item(uint8_t item, uint8_t on);
bool iop_wyk12_in_cvrg(int32_t lat, int32_t lon);
uint32_t iop_get_wyk12_dest_mask(void);
bool iop_wyk12_has_info(void);

// Audio.
bool iop_wyk12_aud_get_text0(char out[IOP_WYK12_TEXT_SIZE]);
bool iop_wyk12_aud_get_text17(char out[IOP_WYK12_TEXT_SIZE]);
bool iop_wyk12_aud_get_text35(char out[IOP_WYK12_TEXT_SIZE]);
bool iop_wyk12_aud_get_text53(char out[IOP_WYK12_TEXT_SIZE]);
uint8_t iop_wyk12_aud_get_byte34(void);
uint8_t iop_wyk12_aud_get_byte52(void);
uint8_t iop_wyk12_aud_get_byte70(void);
uint8_t iop_wyk12_aud_get_byte71(void);
bool iop_wyk12_aud_get_chnl_rec(uint32_t n, uint8_t out[IOP_WYK12_CHNL_REC_SIZE]);
bool iop_wyk12_aud_get_cat_text(uint32_t n, char out[IOP_WYK12_TEXT_SIZE]);
uint8_t iop_wyk12_aud_get_entry_byte(uint32_t n);
uint16_t iop_wyk12_aud_get_count(void);
bool iop_wyk12_aud_get_text33(uint32_t n, char out[IOP_WYK12_TEXT_SIZE]);
uint8_t iop_wyk12_aud_get_sel_byte(uint32_t n);
uint8_t iop_wyk12_aud_get_byte15485(void);
uint8_t iop_wyk12_aud_get_byte15486(void);
uint8_t iop_wyk12_aud_get_flag15487(void);
void iop_wyk12_aud_get_level(uint8_t* out);
uint8_t iop_wyk12_intf_get_ch_cnt(void);
bool iop_wyk12_aud_get_radio_info(uint8_t out[IOP_WYK12_RADIO_INFO_SIZE]);
bool iop_wyk12_aud_get_pair_a(uint32_t out[2]);
bool iop_wyk12_aud_get_pair_b(uint32_t out[2]);
bool iop_wyk12_aud_get_chnl(uint16_t* word, uint8_t* byte);
uint8_t iop_wyk12_aud_get_byte15528(void);

// Further readers: the product code (0xFFFF for 24 and above), the mappings, the audio region's
// last 72 bytes (cleared first), pointers to three blocks of the weather region, and the state
// byte of a product type.
uint16_t iop_wyk12_wx_get_prod_code(uint32_t n);
bool iop_wyk12_audio_attach(void);
bool iop_wyk12_wx_attach(void);
bool iop_wyk12_audio_get_rec(uint8_t out[72]);
bool iop_wyk12_wx_get_blk_a(const uint8_t** out);
bool iop_wyk12_wx_get_blk_b(const uint8_t** out);
bool iop_wyk12_wx_get_blk_c(const uint8_t** out);
uint8_t iop_wyk12_wx_get_type_state(uint32_t type);
// The overlay-icon bitmap of catalogue row n (0xFFFF for none or n >= 24); the precipitation
// coverage mask and the receiver status text (32 characters) of the weather region.
uint16_t iop_wyk12_get_prod_icon(uint32_t n);
bool iop_wyk12_wx_get_cov_mask(const uint8_t** out);
bool iop_wyk12_wx_get_status_text(const uint8_t** out);
// The data radio's five diagnostic texts of 8 characters, at the weather region's last block.
bool iop_wyk12_wx_get_diag_txt(const uint8_t** out);

// Commands to the data-link task; the payload bytes follow the code at offset 4.
void iop_wyk12_send_8027(uint8_t a);
void iop_wyk12_send_8028(uint8_t a);
void iop_wyk12_send_8029(void);
void iop_wyk12_send_802a(uint8_t a);
void iop_wyk12_send_802b(uint8_t a);
void iop_wyk12_send_802c(uint8_t a);
void iop_wyk12_send_802d(uint8_t a, uint8_t b);
void iop_wyk12_send_802e(uint8_t a, uint8_t b, uint8_t c);
void iop_wyk12_send_802f(uint8_t a, uint8_t b);
}
